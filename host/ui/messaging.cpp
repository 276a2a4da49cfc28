/*
 * Carries messages to windows and keeps the focus, the mouse capture and the main window.
 * SendMessage calls the handler at once, while PostMessage queues and PumpMessages later delivers
 * the queue and paints invalid windows. A handler may destroy windows, its own included, so the
 * code keeps handles across calls and looks them up again afterwards. The focus, capture and held
 * keys are shared by all windows, and their handles may be stale until checked.
 */
#include <algorithm>
#include <deque>
#include <set>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/registry.h"

namespace {

struct Posted {
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Built on first use, so it is ready even for a message posted during static initialisation.
std::deque<Posted>& postQueue() {
    static std::deque<Posted> q;
    return q;
}

HWND g_capture = nullptr;
// Keys a script holds down on top of the backend's state (ui::HoldKey).
std::set<int> g_heldKeys;
HWND g_focus = nullptr;
HWND g_main = nullptr;

int deliverPosted() {
    int delivered = 0;
    auto& q = postQueue();
    // Runs until the queue is empty, so messages that handlers post meanwhile are delivered in the
    // same call.
    while (!q.empty()) {
        Posted p = q.front();
        // Removed before delivery, so a handler that pumps messages itself does not get this one
        // again.
        q.pop_front();
        // The window may have gone since the message was posted; the message is then dropped and
        // not counted.
        if (ui::FromHandle(p.window)) {
            SendMessage(p.window, p.msg, p.wParam, p.lParam);
            ++delivered;
        }
    }
    return delivered;
}

} // namespace

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // Copies: the handler may destroy its own window while it runs.
    if (w->handler) {
        WNDPROC handler = w->handler;
        return handler(h, msg, wParam, lParam);
    }
    if (w->kind == ui::WindowKind::Dialog && w->dialogProc) {
        DLGPROC proc = w->dialogProc;
        INT_PTR r = proc(h, msg, wParam, lParam);
        // The desktop's default dialog handling turns an unhandled close into Cancel.
        if (msg == WM_CLOSE && r == 0 && ui::FromHandle(h))
            SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(h, IDCANCEL)));
        // The answer to the message itself; the result of the Cancel command sent for an unhandled
        // close is not passed on.
        return r;
    }
    return DefWindowProc(h, msg, wParam, lParam);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) {
    return 0;
}

WNDPROC SetWindowProc(HWND h, WNDPROC handler) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return {};
    // The old handler is handed back so that the new one can forward messages to it.
    WNDPROC previous = std::move(w->handler);
    w->handler = std::move(handler);
    return previous;
}

unsigned long GetNativeWindowHandle(HWND h) {
    return ui::FromHandle(h) ? ui::ActiveBackend().NativeHandle(h) : 0;
}

std::string GetNativeWindowError() {
    return ui::ActiveBackend().NativeError();
}

HWND GetMainWindow() {
    // Also true after the main window has been destroyed, so a new one is made then.
    if (!ui::FromHandle(g_main)) {
        ui::Window& w = ui::detail::NewWindow(ui::WindowKind::Main);
        RECT area = ui::ActiveBackend().WorkArea();
        w.rect = area;
        w.text = "workbench";
        // Stored before the backend is told, so a backend that asks for the main window gets this
        // one instead of creating another.
        g_main = w.handle;
        ui::ActiveBackend().WindowCreated(g_main);
    }
    return g_main;
}

HWND CreateChildWindow(HWND parent, const std::string& title, int x, int y, int width, int height,
                       WNDPROC handler, void* createParam, int id) {
    ui::Window* p = ui::FromHandle(parent);
    // A null parent is allowed and gives a window without one; a stale parent handle is refused.
    if (parent && !p)
        return nullptr;
    ui::Window& w = ui::detail::NewWindow(ui::WindowKind::Child);
    HWND h = w.handle;
    w.parent = p ? parent : nullptr;
    w.text = title;
    w.id = id;
    w.rect = {x, y, x + width, y + height};
    w.handler = std::move(handler);
    if (p)
        p->children.push_back(h);
    ui::ActiveBackend().WindowCreated(h);
    CREATESTRUCT cs{createParam, parent, x, y, width, height};
    if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    // The WM_CREATE handler may have destroyed the window, and the WM_SIZE handler may do so too,
    // hence the check here and again at the return.
    if (ui::FromHandle(h))
        SendMessage(h, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    return ui::FromHandle(h) ? h : nullptr;
}

BOOL PostMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!ui::FromHandle(h))
        return 0;
    // Parameters are stored as they are, so anything lParam points to must live until the message
    // is delivered.
    postQueue().push_back({h, msg, wParam, lParam});
    ui::ActiveBackend().MessagePosted();
    return 1;
}

int PumpMessages() {
    int delivered = deliverPosted();
    // One round of paints per pump, so that a window that invalidates itself while painting
    // cannot keep the pump from returning.
    for (HWND h : ui::AllWindows()) {
        ui::Window* w = ui::FromHandle(h);
        // A hidden window keeps its mark and is painted by a pump after it becomes visible.
        if (w && w->invalid && IsWindowVisible(h)) {
            // Cleared before the paint, so an InvalidateRect from the handler counts for the next
            // round.
            w->invalid = false;
            SendMessage(h, WM_PAINT, 0, 0);
            ++delivered;
        }
    }
    // Delivers what the paint handlers posted. The result counts posted messages and paints
    // together.
    return delivered + deliverPosted();
}

BOOL InvalidateRect(HWND h, const RECT*, BOOL) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // The rectangle is not used: the whole window is marked, and repeated calls before a paint
    // lead to a single one.
    w->invalid = true;
    ui::ActiveBackend().MessagePosted();
    return 1;
}

BOOL UpdateWindow(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // Paints at once instead of waiting for the pump, and does not look at visibility.
    if (w->invalid) {
        w->invalid = false;
        SendMessage(h, WM_PAINT, 0, 0);
    }
    return 1;
}

HWND SetFocus(HWND h) {
    HWND previous = g_focus;
    if (h && !ui::FromHandle(h))
        return ui::FromHandle(previous) ? previous : nullptr;
    if (previous == h)
        return previous;
    // Set before any message goes out, so GetFocus already returns the new window inside the
    // WM_KILLFOCUS handler.
    g_focus = h;
    if (ui::FromHandle(previous))
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
    // Looked up only now because the WM_KILLFOCUS handler may have destroyed it. A null h ends
    // here, with the focus cleared.
    if (ui::Window* w = ui::FromHandle(h)) {
        ui::detail::Changed(*w, ui::Change::Focus);
        SendMessage(h, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return ui::FromHandle(previous) ? previous : nullptr;
}

HWND GetFocus() {
    return ui::FromHandle(g_focus) ? g_focus : nullptr;
}

HWND SetCapture(HWND h) {
    HWND previous = GetCapture();
    // A null or stale handle leaves the capture as it is; ReleaseCapture is the way to end it.
    if (!ui::FromHandle(h))
        return previous;
    g_capture = h;
    if (previous && previous != h)
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(h));
    ui::ActiveBackend().CaptureChanged(h);
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = GetCapture();
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // does not recurse.
    g_capture = nullptr;
    if (previous) {
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
        ui::ActiveBackend().CaptureChanged(nullptr);
    }
    return 1;
}

HWND GetCapture() {
    return ui::FromHandle(g_capture) ? g_capture : nullptr;
}

SHORT GetKeyState(int virtualKey) {
    const SHORT state = ui::ActiveBackend().KeyState(virtualKey);
    // The high bit means down. It is added to the backend's state, so 0x0001 becomes 0x8001,
    // negative as a SHORT.
    return g_heldKeys.count(virtualKey) ? static_cast<SHORT>(state | 0x8000) : state;
}

SHORT GetAsyncKeyState(int virtualKey) {
    return GetKeyState(virtualKey);
}

std::optional<COLORREF> GetWindowPixel(HWND h, POINT client) {
    RECT r;
    if (!GetClientRect(h, &r) || !IsWindowVisible(h))
        return std::nullopt;
    // The right and bottom edges are outside: a client area 100 wide accepts x from 0 to 99.
    if (client.x < r.left || client.y < r.top || client.x >= r.right || client.y >= r.bottom)
        return std::nullopt;
    return ui::ActiveBackend().PixelAt(h, client);
}

BOOL SetWindowFrame(HWND h, int width, std::optional<COLORREF> colour) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // No colour means no frame whatever the width, and a negative width counts as 0.
    const int newWidth = colour ? std::max(0, width) : 0;
    if (w->frameWidth == newWidth && w->frameColour == colour)
        return 1;
    w->frameWidth = newWidth;
    w->frameColour = colour;
    ui::detail::Changed(*w, ui::Change::Frame);
    return 1;
}

namespace ui {

void HoldKey(int virtualKey, bool down) {
    // Holds do not add up: one release ends any number of holds of the same key.
    if (down)
        g_heldKeys.insert(virtualKey);
    else
        g_heldKeys.erase(virtualKey);
}

LRESULT DeliverMouse(HWND target, UINT msg, POINT pt, WPARAM keys, int wheelDelta) {
    HWND holder = GetCapture();
    if (holder && holder != target) {
        // The point goes through screen coordinates to the holder's own. With client origins at
        // (100, 50) for the target and (80, 50) for the holder, (10, 10) becomes (110, 60) and
        // then (30, 10).
        ClientToScreen(target, &pt);
        ScreenToClient(holder, &pt);
        target = holder;
    }
    // A wheel message carries the keys in the low word and the delta in the high one: MK_CONTROL
    // with 120 gives 0x00780008.
    WPARAM wParam = msg == WM_MOUSEWHEEL
                        ? MAKEWPARAM(static_cast<unsigned>(keys), static_cast<unsigned>(wheelDelta))
                        : keys;
    return SendMessage(target, msg, wParam,
                       MAKELPARAM(static_cast<unsigned>(pt.x), static_cast<unsigned>(pt.y)));
}

namespace detail {

// The focus is not passed to another window; it stays empty until the next SetFocus.
void WindowGone(HWND h) {
    if (g_capture == h) {
        g_capture = nullptr;
        ActiveBackend().CaptureChanged(nullptr);
    }
    if (g_focus == h)
        g_focus = nullptr;
}

} // namespace detail
} // namespace ui
