#pragma once
// Report-style list views: columns, rows of cells addressed by (row, column), both 0-based.
// Functions take the list view control's handle (GetDlgItem); on another window or a stale
// handle they do nothing and return -1, 0, false or "".

#include <string>

#include "host/api.h"
#include "host/ui/window.h"

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Inserts a column before position index (clamped to the column count); width in pixels.
// Existing rows get an empty cell for it. Returns the new column's index.
HOST_API int ListView_InsertColumn(HWND list, int index, const std::string& text, int format, int width);
HOST_API int ListView_GetColumnCount(HWND list);
// Inserts a row before position index (clamped: past the end appends) with text in column 0 and
// empty other cells. Returns the new row's index.
HOST_API int ListView_InsertItem(HWND list, int index, const std::string& text);
// Sets one cell of an existing row; false when row or column does not exist.
HOST_API BOOL ListView_SetItemText(HWND list, int row, int column, const std::string& text);
HOST_API std::string ListView_GetItemText(HWND list, int row, int column);
// Copies at most size - 1 characters of the cell and a terminator into buf.
HOST_API void ListView_GetItemText(HWND list, int row, int column, char* buf, int size);
HOST_API int ListView_GetItemCount(HWND list);
HOST_API BOOL ListView_DeleteItem(HWND list, int row);
HOST_API BOOL ListView_DeleteAllItems(HWND list);
// The selected row, -1 for none; selecting -1 clears the selection.
HOST_API int ListView_GetSelection(HWND list);
HOST_API BOOL ListView_SetSelection(HWND list, int row);
