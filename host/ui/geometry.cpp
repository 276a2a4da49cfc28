/*
 * Keeps window positions in the rect of each ui::Window and answers the Win32 geometry calls from
 * it. A rect is relative to the window's parent, so screen positions come from walking the parent
 * chain in ClientToScreen, which the other screen conversions build on. MoveWindow and
 * CenterWindow store the new rect first and then report it through ui::detail::Changed. The BOOL
 * calls return 0 when FromHandle does not resolve the handle.
 */
#include <algorithm>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/registry.h"

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    // Compared before rect is overwritten, since WM_SIZE goes out only when the size differs; a
    // pure move sends none.
    bool resized = w->rect.right - w->rect.left != width || w->rect.bottom - w->rect.top != height;
    w->rect = {x, y, x + width, y + height};
    ui::detail::Changed(*w, ui::Change::Geometry);
    if (resized)
        SendMessage(h, WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM(static_cast<unsigned>(width), static_cast<unsigned>(height)));
    if (repaint)
        InvalidateRect(h, nullptr, 1);
    return 1;
}

BOOL GetClientRect(HWND h, RECT* r) {
    ui::Window* w = ui::FromHandle(h);
    if (!w || !r)
        return 0;
    *r = {0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    return 1;
}

BOOL ClientToScreen(HWND h, POINT* p) {
    if (!ui::FromHandle(h) || !p)
        return 0;
    // Each pass adds one window's offset within its parent: for a child at (10, 20) in a top level
    // at (100, 200), the point (5, 5) becomes (115, 225).
    for (ui::Window* w = ui::FromHandle(h); w; w = ui::FromHandle(w->parent)) {
        p->x += w->rect.left;
        p->y += w->rect.top;
    }
    return 1;
}

BOOL ScreenToClient(HWND h, POINT* p) {
    POINT origin;
    if (!p || !ClientToScreen(h, &origin))
        return 0;
    p->x -= origin.x;
    p->y -= origin.y;
    return 1;
}

BOOL GetWindowRect(HWND h, RECT* r) {
    POINT origin;
    RECT client;
    if (!r || !ClientToScreen(h, &origin) || !GetClientRect(h, &client))
        return 0;
    *r = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    return 1;
}

HWND GetParent(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return nullptr;
    return w->parent ? w->parent : w->owner;
}

BOOL BringWindowToTop(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return 0;
    ui::detail::Changed(*w, ui::Change::Visible);
    return 1;
}

void CenterWindow(HWND h, HWND parent) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return;
    RECT area = ui::ActiveBackend().WorkArea();
    RECT over = area;
    RECT pr;
    if (IsWindowVisible(parent) && GetWindowRect(parent, &pr))
        over = pr;
    int width = w->rect.right - w->rect.left;
    int height = w->rect.bottom - w->rect.top;
    // With a work area 1920 wide, a 400 wide window over a parent spanning 1700 to 1900 gets x =
    // 1600, which the clamp below pulls back to 1520.
    int x = (over.left + over.right - width) / 2;
    int y = (over.top + over.bottom - height) / 2;
    // Kept inside the work area; a window larger than it keeps its top left corner visible.
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    // The placement is in the coordinates of the window's own parent (screen for top levels).
    POINT origin;
    if (w->parent && ClientToScreen(w->parent, &origin)) {
        x -= origin.x;
        y -= origin.y;
    }
    w->rect = {x, y, x + width, y + height};
    ui::detail::Changed(*w, ui::Change::Geometry);
}

BOOL MapDialogRect(HWND dialog, RECT* r) {
    ui::Window* d = ui::FromHandle(dialog);
    if (!d || !r || d->kind != ui::WindowKind::Dialog)
        return 0;
    POINT base = ui::ActiveBackend().DialogBaseUnits(d->font);
    // Four horizontal or eight vertical dialog units make one base unit, and the division
    // truncates: with a 6 by 13 base, 50 across gives 75 and 14 down gives 22.
    r->left = r->left * base.x / 4;
    r->right = r->right * base.x / 4;
    r->top = r->top * base.y / 8;
    r->bottom = r->bottom * base.y / 8;
    return 1;
}
