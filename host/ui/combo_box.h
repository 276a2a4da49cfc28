#pragma once
// Combo boxes (drop-down lists, optionally with an edit field) and list boxes: a list of strings
// and a selected index (-1 for none). Functions take the control's handle (GetDlgItem); on another
// kind of window or a stale handle they do nothing and return CB_ERR / LB_ERR, 0 or "".
// Changes made by code send no notification; the artist's choices send CBN_SELCHANGE and
// LBN_SELCHANGE.

#include <string>

#include "host/api.h"
#include "host/ui/window.h"

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// Appends a string; returns its index.
HOST_API int ComboBox_AddString(HWND combo, const std::string& text);
HOST_API int ComboBox_GetCount(HWND combo);
HOST_API int ComboBox_GetCurSel(HWND combo);
// Selects index (-1 clears); an editable combo shows the item's text in its field. Returns the
// index, CB_ERR when out of range.
HOST_API int ComboBox_SetCurSel(HWND combo, int index);
HOST_API std::string ComboBox_GetLBText(HWND combo, int index);
// The index of the first item equal to text, CB_ERR when none.
HOST_API int ComboBox_FindStringExact(HWND combo, const std::string& text);
HOST_API void ComboBox_ResetContent(HWND combo);

HOST_API int ListBox_AddString(HWND list, const std::string& text);
HOST_API int ListBox_GetCount(HWND list);
HOST_API int ListBox_GetCurSel(HWND list);
HOST_API int ListBox_SetCurSel(HWND list, int index);
HOST_API std::string ListBox_GetText(HWND list, int index);
HOST_API int ListBox_DeleteString(HWND list, int index); // returns the count left, LB_ERR
HOST_API void ListBox_ResetContent(HWND list);
