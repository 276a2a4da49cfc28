/*
 * Creates dialogs from templates, runs modal ones and takes windows apart again. Both creation
 * functions build the records with buildDialog and then send WM_INITDIALOG; a modal dialog goes on
 * to the backend's loop until EndDialog stops it. EndDialog only records the result, while
 * destroyTree removes the windows. A dialog procedure may destroy its own window during a message,
 * so handles are resolved again after a message instead of keeping old pointers.
 */
#include "host/ui/dialogs.h"

#include <algorithm>

#include "host/ui/child_window.h"
#include "host/ui/registry.h"

namespace {

RECT dialogUnitsToPixels(const DialogFont& font, int x, int y, int cx, int cy) {
    POINT base = ui::ActiveBackend().DialogBaseUnits(font);
    // Multiplying before dividing keeps the precision: with a base width of 6, x = 10 gives 60 / 4
    // = 15, while 10 / 4 * 6 would give 12.
    int left = x * base.x / 4, top = y * base.y / 8;
    return {left, top, left + cx * base.x / 4, top + cy * base.y / 8};
}

HWND buildDialog(const DialogTemplate& tmpl, HWND parent, DLGPROC proc, bool modal) {
    ui::Window& d = ui::detail::NewWindow(ui::WindowKind::Dialog);
    HWND dialog = d.handle;
    // A parent that does not resolve is replaced by the main window.
    d.owner = ui::FromHandle(parent) ? parent : GetMainWindow();
    d.text = tmpl.caption;
    d.resourceId = tmpl.resourceId;
    d.font = tmpl.font;
    d.dialogProc = std::move(proc);
    d.modal = modal;
    d.visible = modal || tmpl.visible;
    d.closeBox = tmpl.closeBox;
    RECT size = dialogUnitsToPixels(tmpl.font, 0, 0, tmpl.cx, tmpl.cy);
    RECT owner;
    GetWindowRect(d.owner, &owner);
    // The dialog starts at its owner's top left corner. size was converted from origin 0, 0, so
    // its right and bottom are the width and height.
    d.rect = {owner.left, owner.top, owner.left + size.right, owner.top + size.bottom};
    for (const ControlTemplate& ct : tmpl.controls) {
        // d is still used after this call, so the registry must keep existing records in place
        // when it adds one.
        ui::Window& c = ui::detail::NewWindow(ui::WindowKind::Control);
        c.control = ct.kind;
        c.style = ct.style;
        c.id = ct.id;
        c.parent = dialog;
        c.maxChars = ct.maxChars;
        c.text = ct.maxChars > 0 ? ct.text.substr(0, static_cast<std::size_t>(ct.maxChars)) : ct.text;
        c.rect = dialogUnitsToPixels(tmpl.font, ct.x, ct.y, ct.cx, ct.cy);
        c.enabled = ct.enabled;
        c.visible = ct.visible;
        c.checked = ct.checked;
        c.spinner.integer = true;
        d.children.push_back(c.handle);
    }
    // The backend hears of the dialog once its controls exist and before WM_INITDIALOG is sent.
    ui::ActiveBackend().WindowCreated(dialog);
    return dialog;
}

HWND firstControl(HWND dialog) {
    ui::Window* d = ui::FromHandle(dialog);
    return d && !d->children.empty() ? d->children.front() : nullptr;
}

void destroyTree(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return;
    // A modal dialog destroyed before EndDialog ends its loop with the result it has.
    if (w->modal && !w->ended) {
        w->ended = true;
        ui::ActiveBackend().ModalEnded(h);
    }
    SendMessage(h, WM_DESTROY, 0, 0);
    // The WM_DESTROY handler may already have destroyed this window.
    w = ui::FromHandle(h);
    if (!w)
        return;
    // Iterates over a copy, because each destroyed child erases itself from its parent's list.
    std::vector<HWND> children = w->children;
    for (HWND c : children)
        destroyTree(c);
    w = ui::FromHandle(h);
    if (!w)
        return;
    // Hands the result to a waiting DialogBoxParam, which can no longer read it from the record
    // afterwards.
    if (w->modalResult)
        *w->modalResult = w->result;
    ui::ActiveBackend().WindowDestroying(h);
    ui::detail::WindowGone(h);
    if (ui::Window* p = ui::FromHandle(w->parent))
        p->children.erase(std::remove(p->children.begin(), p->children.end(), h), p->children.end());
    // Must come last, since w is read up to this point.
    ui::detail::Forget(h);
}

} // namespace

INT_PTR DialogBoxParam(const DialogTemplate& tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    if (!proc)
        return -1;
    HWND dialog = buildDialog(tmpl, parent, std::move(proc), true);
    INT_PTR result = 0;
    // Points at a local variable, so it must not outlive this call; it is cleared below before the
    // dialog is destroyed.
    ui::FromHandle(dialog)->modalResult = &result;
    SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl(dialog)), param);
    ui::Window* d = ui::FromHandle(dialog);
    // If WM_INITDIALOG already ended or destroyed the dialog, the loop is not entered.
    if (d && !d->ended)
        ui::ActiveBackend().RunModal(dialog);
    // If the dialog is already gone, destroyTree has stored its result through modalResult.
    if (ui::Window* still = ui::FromHandle(dialog)) {
        result = still->result;
        still->modalResult = nullptr;
        DestroyWindow(dialog);
    }
    return result;
}

HWND CreateDialogParam(const DialogTemplate& tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    if (!proc)
        return nullptr;
    HWND dialog = buildDialog(tmpl, parent, std::move(proc), false);
    SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstControl(dialog)), param);
    // The procedure may have destroyed the dialog during WM_INITDIALOG; the caller then gets null.
    ui::Window* d = ui::FromHandle(dialog);
    if (!d)
        return nullptr;
    // Backends show a dialog once it is initialised.
    ui::detail::Changed(*d, ui::Change::Visible);
    return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    ui::Window* d = ui::FromHandle(dialog);
    if (!d || d->kind != ui::WindowKind::Dialog)
        return 0;
    d->result = result;
    // The loop is told to end only once; a second EndDialog just replaces the result.
    if (d->modal && !d->ended) {
        d->ended = true;
        ui::ActiveBackend().ModalEnded(dialog);
    }
    d->ended = true;
    return 1;
}

BOOL DestroyWindow(HWND h) {
    if (!ui::FromHandle(h))
        return 0;
    destroyTree(h);
    return 1;
}

BOOL IsWindow(HWND h) {
    return ui::FromHandle(h) != nullptr;
}

HWND GetDlgItem(HWND dialog, int id) {
    ui::Window* c = ui::FindControl(dialog, id);
    return c ? c->handle : nullptr;
}

int GetDlgCtrlID(HWND control) {
    ui::Window* c = ui::FromHandle(control);
    return c ? c->id : 0;
}
