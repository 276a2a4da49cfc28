/*
 * Reads and changes the state of windows and controls: check marks, text, enabled and visible
 * flags, and user data. Functions that take a dialog and an id resolve the control first, and the
 * text ones then delegate to SetWindowText and GetWindowText. Setters that alter what is shown
 * update the ui::Window record before they report the kind of change through ui::detail::Changed.
 */
#include <limits>

#include "host/ui/dialogs.h"
#include "host/ui/registry.h"

namespace {

// Cuts text to the window's limit, counted in char units; a limit of 0 keeps it whole. With
// maxChars 4, "abcdef" becomes "abcd".
std::string limited(const ui::Window& w, const std::string& text) {
    return w.maxChars > 0 && text.size() > static_cast<std::size_t>(w.maxChars)
               ? text.substr(0, static_cast<std::size_t>(w.maxChars))
               : text;
}

} // namespace

BOOL CheckDlgButton(HWND dialog, int id, UINT state) {
    ui::Window* c = ui::FindControl(dialog, id);
    if (!c)
        return 0;
    // A state other than BST_CHECKED clears the mark.
    bool checked = state == BST_CHECKED;
    if (c->checked != checked) {
        c->checked = checked;
        ui::detail::Changed(*c, ui::Change::Checked);
    }
    return 1;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    ui::Window* c = ui::FindControl(dialog, id);
    return c && c->checked ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!ui::FromHandle(dialog))
        return 0;
    // Both ends are included. Ids that the dialog lacks are skipped, since CheckDlgButton just
    // returns 0 for them, and a check outside the range clears the whole group.
    for (int id = first; id <= last; ++id)
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

BOOL SetWindowText(HWND h, const std::string& text) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    w->text = limited(*w, text);
    ui::detail::Changed(*w, ui::Change::Text);
    // Sent even when the new text equals the old one, as nothing compares them.
    if (ui::detail::IsEdit(*w))
        ui::detail::NotifyCommand(*w, EN_CHANGE);
    return 1;
}

std::string GetWindowText(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    return w ? w->text : std::string();
}

BOOL SetDlgItemText(HWND dialog, int id, const std::string& text) {
    return SetWindowText(GetDlgItem(dialog, id), text);
}

std::string GetDlgItemText(HWND dialog, int id) {
    return GetWindowText(GetDlgItem(dialog, id));
}

UINT GetDlgItemText(HWND dialog, int id, char* buf, int size) {
    return ui::detail::CopyOut(GetDlgItemText(dialog, id), buf, size);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits read differently: 0xFFFFFFFF is written as "-1" when signed and as
    // "4294967295" when not.
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
    // Cleared first, so that every early return below reports failure.
    if (ok)
        *ok = 0;
    ui::Window* c = ui::FindControl(dialog, id);
    if (!c)
        return 0;
    double v = 0;
    if (!ui::detail::ParseNumber(c->text, true, v))
        return 0;
    // A minus sign is refused outright, so even "-0" fails as an unsigned number.
    if (!isSigned && c->text.find('-') != std::string::npos)
        return 0;
    double lo = isSigned ? std::numeric_limits<int>::min() : 0.0;
    double hi = isSigned ? std::numeric_limits<int>::max() : std::numeric_limits<UINT>::max();
    if (v < lo || v > hi)
        return 0;
    if (ok)
        *ok = 1;
    // A signed result passes through int, so -5 is returned as 4294967291 and the caller casts it
    // back to int.
    return isSigned ? static_cast<UINT>(static_cast<int>(v)) : static_cast<UINT>(v);
}

BOOL EnableWindow(HWND h, BOOL enable) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // The result is the state before the call: nonzero when the window was disabled.
    BOOL wasDisabled = !w->enabled;
    if (w->enabled != (enable != 0)) {
        w->enabled = enable != 0;
        ui::detail::Changed(*w, ui::Change::Enabled);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    return w && w->enabled;
}

BOOL ShowWindow(HWND h, int how) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    BOOL wasVisible = w->visible;
    if (w->visible != (how != SW_HIDE)) {
        w->visible = how != SW_HIDE;
        ui::detail::Changed(*w, ui::Change::Visible);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND h) {
    // A window counts as visible only if its whole parent chain is, so a visible control in a
    // hidden dialog gives 0.
    for (ui::Window* w = ui::FromHandle(h); w; w = ui::FromHandle(w->parent))
        if (!w->visible)
            return 0;
    // The loop also falls through for a handle that resolves to nothing, which must give 0.
    return ui::FromHandle(h) != nullptr;
}

void Edit_LimitText(HWND edit, int n) {
    ui::Window* w = ui::FromHandle(edit);
    if (!w || !ui::detail::IsEdit(*w))
        return;
    w->maxChars = n > 0 ? n : 0;
    // Only text that is too long is touched, and unlike SetWindowText this sends no EN_CHANGE.
    if (w->maxChars && w->text.size() > static_cast<std::size_t>(n)) {
        w->text.resize(static_cast<std::size_t>(n));
        ui::detail::Changed(*w, ui::Change::Text);
    }
}

// Only GWLP_USERDATA is supported. A result of 0 can mean failure or that the previous value was
// 0.
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR value) {
    ui::Window* w = ui::FromHandle(h);
    if (!w || index != GWLP_USERDATA)
        return 0;
    LONG_PTR previous = w->userData;
    w->userData = value;
    return previous;
}

LONG_PTR GetWindowLongPtr(HWND h, int index) {
    ui::Window* w = ui::FromHandle(h);
    return w && index == GWLP_USERDATA ? w->userData : 0;
}
