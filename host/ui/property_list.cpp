/*
 * Keeps the rows of a property list in the model of an ordinary dialog control.
 * PropertyList_Attach has to come first, since the other list functions accept only a control it
 * has converted. An open in-place edit is a row index and an edited copy beside the rows, and
 * PropertyList_EndEdit moves that copy into the list or drops it. Changes made by code are
 * reported to the backend, while an accepted edit also notifies the dialog.
 */
#include "host/ui/property_list.h"

#include "host/ui/backend.h"
#include "host/ui/dialogs.h"
#include "host/ui/registry.h"
#include "host/ui/system_metrics.h"

namespace {

ui::Window* propertyList(HWND h) {
    return ui::detail::ControlOf(h, {ControlKind::PropertyList});
}

bool validRow(const ui::Window& w, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < w.properties.size();
}

} // namespace

BOOL PropertyList_Attach(HWND control) {
    ui::Window* w = ui::FromHandle(control);
    // Any kind of control can be converted; attaching a property list again empties it.
    if (!w || w->kind != ui::WindowKind::Control)
        return 0;
    w->control = ControlKind::PropertyList;
    w->properties.clear();
    w->rows.clear();
    w->pendingRow = -1;
    ui::detail::Changed(*w, ui::Change::Kind);
    return 1;
}

int PropertyList_AddRow(HWND list, const PropertyRow& row) {
    ui::Window* w = propertyList(list);
    if (!w)
        return -1;
    w->properties.push_back(row);
    ui::detail::Changed(*w, ui::Change::Properties);
    return static_cast<int>(w->properties.size()) - 1;
}

BOOL PropertyList_SetRow(HWND list, int index, const PropertyRow& row) {
    ui::Window* w = propertyList(list);
    if (!w || !validRow(*w, index))
        return 0;
    w->properties[static_cast<std::size_t>(index)] = row;
    // Replacing the row under edit drops the edit; otherwise a later PropertyList_EndEdit would
    // overwrite the new row with the old edit.
    if (w->pendingRow == index)
        w->pendingRow = -1;
    ui::detail::Changed(*w, ui::Change::Properties);
    return 1;
}

int PropertyList_GetCount(HWND list) {
    ui::Window* w = propertyList(list);
    return w ? static_cast<int>(w->properties.size()) : 0;
}

PropertyRow PropertyList_GetRow(HWND list, int index) {
    ui::Window* w = propertyList(list);
    return w && validRow(*w, index) ? w->properties[static_cast<std::size_t>(index)] : PropertyRow{};
}

void PropertyList_ResetContent(HWND list) {
    ui::Window* w = propertyList(list);
    if (!w)
        return;
    w->properties.clear();
    // An open edit goes with its row, so it cannot land on a row added later at the same index.
    w->pendingRow = -1;
    ui::detail::Changed(*w, ui::Change::Properties);
}

void PropertyList_SetNameWidth(HWND list, int pixels) {
    if (ui::Window* w = propertyList(list)) {
        w->nameWidth = pixels;
        ui::detail::Changed(*w, ui::Change::Properties);
    }
}

int PropertyList_GetNameWidth(HWND list) {
    ui::Window* w = propertyList(list);
    return w ? w->nameWidth : 0;
}

BOOL PropertyList_EndEdit(HWND list, BOOL accept) {
    ui::Window* w = propertyList(list);
    if (!w || w->pendingRow < 0)
        return 0;
    int row = w->pendingRow;
    // Closed before the dialog is notified, so a PLN_COMMIT handler that calls
    // PropertyList_EndEdit gets 0 and does not commit twice.
    w->pendingRow = -1;
    if (accept && validRow(*w, row)) {
        // Stored before the notification, so the handler reads the new value with
        // PropertyList_GetRow.
        w->properties[static_cast<std::size_t>(row)] = w->pending;
        ui::detail::Changed(*w, ui::Change::Properties);
        ui::detail::NotifyPropertyList(*w, PLN_COMMIT, row, {});
    }
    return 1;
}

int GetSystemMetrics(int which) {
    return ui::ActiveBackend().SystemMetric(which);
}

namespace ui::detail {

void NotifyPropertyList(const Window& list, UINT code, int row, POINT pt) {
    NMPROPERTYLIST info;
    // The header is the first member, so a handler can read lParam as an NMHDR, check the code and
    // then use the full structure. It lives on this stack frame and must not be kept after the
    // call.
    info.hdr = {list.handle, static_cast<UINT_PTR>(list.id), code};
    info.row = row;
    info.pt = pt;
    ::SendMessage(list.parent, WM_NOTIFY, static_cast<WPARAM>(list.id), reinterpret_cast<LPARAM>(&info));
}

} // namespace ui::detail
