/*
 * Keeps the columns, cells and selection of a list view in the vectors of its window model. The
 * handle is resolved anew on each call, so a caller never holds a pointer into the model.
 * Functions that change something edit the vectors first and report to the backend last, so the
 * backend sees the finished state. The selection is a plain row index, so code that adds or
 * removes rows has to adjust it too.
 */
#include "host/ui/list_view.h"

#include <algorithm>

#include "host/ui/registry.h"

namespace {

ui::Window* listView(HWND h) {
    return ui::detail::ControlOf(h, {ControlKind::ListView});
}

bool validCell(const ui::Window& w, int row, int column) {
    return row >= 0 && static_cast<std::size_t>(row) < w.rows.size() && column >= 0 &&
           static_cast<std::size_t>(column) < w.rows[static_cast<std::size_t>(row)].size();
}

// At least 1, so a row inserted before any column exists still has the cell that
// ListView_InsertItem fills.
std::size_t cellCount(const ui::Window& w) {
    return std::max<std::size_t>(w.columns.size(), 1);
}

} // namespace

int ListView_InsertColumn(HWND list, int index, const std::string& text, int format, int width) {
    ui::Window* w = listView(list);
    if (!w)
        return -1;
    // Clamped as an int before the cast: a negative index cast directly would become a huge number
    // and append instead. With 3 columns, -5 gives 0 and 9 gives 3.
    std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), w->columns.size());
    ui::ColumnAlign align = format == LVCFMT_RIGHT    ? ui::ColumnAlign::Right
                            : format == LVCFMT_CENTER ? ui::ColumnAlign::Center
                                                      : ui::ColumnAlign::Left;
    // Read before the insert below, after which the column list is never empty.
    bool first = w->columns.empty();
    w->columns.insert(w->columns.begin() + static_cast<std::ptrdiff_t>(at), {text, align, width});
    // Rows made before any column had their one cell already; that cell belongs to the first column.
    if (!first)
        for (auto& row : w->rows)
            row.insert(row.begin() + static_cast<std::ptrdiff_t>(std::min(at, row.size())), std::string());
    ui::detail::Changed(*w, ui::Change::Columns);
    return static_cast<int>(at);
}

int ListView_GetColumnCount(HWND list) {
    ui::Window* w = listView(list);
    return w ? static_cast<int>(w->columns.size()) : 0;
}

int ListView_InsertItem(HWND list, int index, const std::string& text) {
    ui::Window* w = listView(list);
    if (!w)
        return -1;
    std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), w->rows.size());
    std::vector<std::string> row(cellCount(*w));
    row[0] = text;
    w->rows.insert(w->rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // The selection stays on its row: with row 2 selected, an insert at 1 moves it to 3 and an
    // insert at 3 leaves it. No selection, -1, is below every position and stays -1.
    if (w->selection >= static_cast<int>(at))
        ++w->selection;
    ui::detail::Changed(*w, ui::Change::Rows);
    return static_cast<int>(at);
}

BOOL ListView_SetItemText(HWND list, int row, int column, const std::string& text) {
    ui::Window* w = listView(list);
    if (!w || !validCell(*w, row, column))
        return 0;
    w->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    ui::detail::Changed(*w, ui::Change::Rows);
    return 1;
}

std::string ListView_GetItemText(HWND list, int row, int column) {
    ui::Window* w = listView(list);
    // A missing cell and an empty one both read as an empty string; compare with the row and
    // column counts to tell them apart.
    if (!w || !validCell(*w, row, column))
        return {};
    return w->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void ListView_GetItemText(HWND list, int row, int column, char* buf, int size) {
    ui::detail::CopyOut(ListView_GetItemText(list, row, column), buf, size);
}

int ListView_GetItemCount(HWND list) {
    ui::Window* w = listView(list);
    return w ? static_cast<int>(w->rows.size()) : 0;
}

BOOL ListView_DeleteItem(HWND list, int row) {
    ui::Window* w = listView(list);
    if (!w || row < 0 || static_cast<std::size_t>(row) >= w->rows.size())
        return 0;
    // EraseRow also looks after the selection, so it is not adjusted here.
    ui::detail::EraseRow(*w, row);
    return 1;
}

BOOL ListView_DeleteAllItems(HWND list) {
    ui::Window* w = listView(list);
    if (!w)
        return 0;
    w->rows.clear();
    // No index is valid without rows, so the selection is cleared before the backend hears of the
    // change.
    w->selection = -1;
    ui::detail::Changed(*w, ui::Change::Rows);
    return 1;
}

int ListView_GetSelection(HWND list) {
    ui::Window* w = listView(list);
    return w ? w->selection : -1;
}

BOOL ListView_SetSelection(HWND list, int row) {
    ui::Window* w = listView(list);
    // The row count is cast to int to keep the comparison signed; against an unsigned size, -1
    // would count as huge and clearing the selection would be refused.
    if (!w || row < -1 || row >= static_cast<int>(w->rows.size()))
        return 0;
    w->selection = row;
    ui::detail::Changed(*w, ui::Change::Selection);
    return 1;
}
