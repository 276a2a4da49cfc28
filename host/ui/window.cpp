/*
 * Keeps the one table of live windows behind the kit's handles, plus helpers that control code
 * shares. detail::NewWindow creates a window and enters it, FromHandle finds it again, and
 * detail::Forget destroys it by removing its entry. EraseRow changes the model first and then
 * reports through Changed to the active backend, while NotifyCommand sends WM_COMMAND to the
 * control's parent.
 */
#include "host/ui/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/registry.h"

namespace ui {
namespace {

// Handles are serial numbers that are never reused, so a stale handle can never reach a newer
// window. The map keeps creation order.
struct Registry {
    std::map<std::uintptr_t, std::unique_ptr<Window>> windows;
    std::uintptr_t next = 0x100;
};

Registry& registry() {
    // Built on the first call, so code that runs during static initialisation can already create
    // windows.
    static Registry r;
    return r;
}

} // namespace

Window::Window(HWND h, WindowKind k) : handle(h), kind(k) {}
// Defined here because the unique_ptr members need complete interface types, which window.h only
// declares.
Window::~Window() = default;

Window* FromHandle(HWND h) {
    auto& windows = registry().windows;
    auto it = windows.find(reinterpret_cast<std::uintptr_t>(h));
    return it == windows.end() ? nullptr : it->second.get();
}

std::vector<HWND> AllWindows() {
    std::vector<HWND> all;
    for (auto& [key, w] : registry().windows)
        all.push_back(w->handle);
    return all;
}

Window* FindControl(HWND dialog, int id) {
    Window* d = FromHandle(dialog);
    if (!d)
        return nullptr;
    // Children whose handle is no longer live are skipped; with duplicate ids the earliest created
    // control wins.
    for (HWND c : d->children) {
        Window* w = FromHandle(c);
        if (w && w->kind == WindowKind::Control && w->id == id)
            return w;
    }
    return nullptr;
}

namespace detail {

Window& NewWindow(WindowKind kind) {
    auto& r = registry();
    std::uintptr_t key = r.next++;
    auto w = std::make_unique<Window>(reinterpret_cast<HWND>(key), kind);
    // Taken before the move; the Window stays at its heap address, so the reference holds.
    Window& ref = *w;
    r.windows.emplace(key, std::move(w));
    return ref;
}

void Forget(HWND h) {
    registry().windows.erase(reinterpret_cast<std::uintptr_t>(h));
}

Window* ControlOf(HWND h, std::initializer_list<ControlKind> kinds) {
    Window* w = FromHandle(h);
    // The kind is checked first because control reads Static on other kinds of window too.
    if (!w || w->kind != WindowKind::Control)
        return nullptr;
    return std::find(kinds.begin(), kinds.end(), w->control) != kinds.end() ? w : nullptr;
}

bool IsEdit(const Window& w) {
    return w.kind == WindowKind::Control &&
           (w.control == ControlKind::Edit || w.control == ControlKind::IntegerEdit ||
            w.control == ControlKind::FloatEdit);
}

// The row must exist. With selection 5, erasing row 2 leaves selection 4, and erasing row 5 leaves
// -1.
void EraseRow(Window& list, int row) {
    list.rows.erase(list.rows.begin() + row);
    if (list.selection == row)
        list.selection = -1;
    else if (list.selection > row)
        --list.selection;
    Changed(list, Change::Rows);
}

UINT CopyOut(const std::string& text, char* buf, int size) {
    if (!buf || size <= 0)
        return 0;
    // One byte is kept for the terminator: "hello" into size 4 gives "hel" and returns 3.
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<UINT>(n);
}

void Changed(const Window& w, Change what) {
    ActiveBackend().WindowChanged(w.handle, what);
}

void NotifyCommand(const Window& control, WORD code) {
    ::SendMessage(control.parent, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(control.id), code),
                  reinterpret_cast<LPARAM>(control.handle));
}

std::string FormatNumber(double value, bool integer) {
    char buf[64];
    if (integer)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(std::llround(value)));
    else
        std::snprintf(buf, sizeof buf, "%g", value);
    return buf;
}

// On failure out keeps its old value. Trailing blanks are accepted, but "12x" fails, and so does
// "1.5" as an integer.
bool ParseNumber(const std::string& text, bool integer, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    double v = 0;
    if (integer) {
        long long i = std::strtoll(begin, &end, 10);
        v = static_cast<double>(i);
    } else {
        v = std::strtod(begin, &end);
    }
    if (end == begin)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace detail
} // namespace ui
