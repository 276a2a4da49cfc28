/*
 * Implements the item calls of combo boxes and list boxes with one set of helpers, told apart by
 * the ControlKind passed in. Both keep an item as a row whose first cell is the text, and the
 * chosen index in selection, -1 for none. The calls send the dialog no notification themselves,
 * unlike the artist's actions on the same controls.
 */
#include "host/ui/combo_box.h"

#include "host/ui/registry.h"

namespace {

ui::Window* itemList(HWND h, ControlKind kind) {
    return ui::detail::ControlOf(h, {kind});
}

int addString(HWND h, ControlKind kind, const std::string& text) {
    ui::Window* w = itemList(h, kind);
    if (!w)
        return -1;
    // Appending leaves the indices of earlier items, and so the selection, valid.
    w->rows.push_back({text});
    ui::detail::Changed(*w, ui::Change::Rows);
    return static_cast<int>(w->rows.size()) - 1;
}

int count(HWND h, ControlKind kind) {
    ui::Window* w = itemList(h, kind);
    return w ? static_cast<int>(w->rows.size()) : -1;
}

int currentSelection(HWND h, ControlKind kind) {
    ui::Window* w = itemList(h, kind);
    // -1 stands both for no selection and for a handle that is not of this kind.
    return w ? w->selection : -1;
}

int select(HWND h, ControlKind kind, int index) {
    ui::Window* w = itemList(h, kind);
    // With three items, -1 to 2 pass; 3 returns -1 and keeps the old selection. Clearing with -1
    // returns -1 as well, so the result does not tell the two apart.
    if (!w || index < -1 || index >= static_cast<int>(w->rows.size()))
        return -1;
    w->selection = index;
    if (kind == ControlKind::ComboBox)
        w->text = index >= 0 ? w->rows[static_cast<std::size_t>(index)][0] : std::string();
    ui::detail::Changed(*w, ui::Change::Selection);
    return index;
}

std::string itemText(HWND h, ControlKind kind, int index) {
    ui::Window* w = itemList(h, kind);
    // A bad index gives the same empty string as an item without text.
    if (!w || index < 0 || index >= static_cast<int>(w->rows.size()))
        return {};
    return w->rows[static_cast<std::size_t>(index)][0];
}

void reset(HWND h, ControlKind kind) {
    ui::Window* w = itemList(h, kind);
    if (!w)
        return;
    w->rows.clear();
    // The selection goes with the rows, or it would point at an item that no longer exists.
    w->selection = -1;
    if (kind == ControlKind::ComboBox)
        w->text.clear();
    ui::detail::Changed(*w, ui::Change::Rows);
}

} // namespace

int ComboBox_AddString(HWND combo, const std::string& text) {
    return addString(combo, ControlKind::ComboBox, text);
}
int ComboBox_GetCount(HWND combo) {
    return count(combo, ControlKind::ComboBox);
}
int ComboBox_GetCurSel(HWND combo) {
    return currentSelection(combo, ControlKind::ComboBox);
}
int ComboBox_SetCurSel(HWND combo, int index) {
    return select(combo, ControlKind::ComboBox, index);
}
std::string ComboBox_GetLBText(HWND combo, int index) {
    return itemText(combo, ControlKind::ComboBox, index);
}
void ComboBox_ResetContent(HWND combo) {
    reset(combo, ControlKind::ComboBox);
}

int ComboBox_FindStringExact(HWND combo, const std::string& text) {
    ui::Window* w = itemList(combo, ControlKind::ComboBox);
    if (!w)
        return CB_ERR;
    // The whole text must match, case included, and the first of several equal items wins: in "a",
    // "b", "b", the text "b" gives 1.
    for (std::size_t i = 0; i < w->rows.size(); ++i)
        if (w->rows[i][0] == text)
            return static_cast<int>(i);
    return CB_ERR;
}

int ListBox_AddString(HWND list, const std::string& text) {
    return addString(list, ControlKind::ListBox, text);
}
int ListBox_GetCount(HWND list) {
    return count(list, ControlKind::ListBox);
}
int ListBox_GetCurSel(HWND list) {
    return currentSelection(list, ControlKind::ListBox);
}
int ListBox_SetCurSel(HWND list, int index) {
    return select(list, ControlKind::ListBox, index);
}
std::string ListBox_GetText(HWND list, int index) {
    return itemText(list, ControlKind::ListBox, index);
}
void ListBox_ResetContent(HWND list) {
    reset(list, ControlKind::ListBox);
}

int ListBox_DeleteString(HWND list, int index) {
    ui::Window* w = itemList(list, ControlKind::ListBox);
    if (!w || index < 0 || index >= static_cast<int>(w->rows.size()))
        return LB_ERR;
    ui::detail::EraseRow(*w, index);
    // Read after the erase, this is the number of items left: deleting from three gives 2, and 0
    // means that the last one went, not a failure.
    return static_cast<int>(w->rows.size());
}
