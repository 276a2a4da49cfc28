#pragma once
// Property lists: a two-column grid of named rows (property_row.h) edited in place.
//
// A dialog turns one of its controls into a property list with PropertyList_Attach. Rows are
// changed by code without notification; the artist's edits change the row first and then send
// WM_NOTIFY PLN_COMMIT; clicks and double clicks on a row send NM_CLICK / NM_DBLCLK with the row
// and the pointer's position, so the dialog can convert rows (for instance by an icon strip).
// All functions do nothing and return -1, 0 or false on another kind of window.

#include "host/api.h"
#include "host/ui/property_row.h"
#include "host/ui/window.h"

constexpr UINT PLN_COMMIT = static_cast<UINT>(-1000);

// The WM_NOTIFY parameter of a property list: the row (-1 for none) and the pointer position in
// the control's client pixels (0, 0 for PLN_COMMIT).
struct NMPROPERTYLIST {
    NMHDR hdr;
    int row = -1;
    POINT pt;
};

// Turns a control (typically an owner-drawn list box of the template) into an empty property list.
HOST_API BOOL PropertyList_Attach(HWND control);
HOST_API int PropertyList_AddRow(HWND list, const PropertyRow& row);             // returns its index
HOST_API BOOL PropertyList_SetRow(HWND list, int index, const PropertyRow& row); // replaces in place
HOST_API int PropertyList_GetCount(HWND list);
// A copy of the row; a default row for an index out of range.
HOST_API PropertyRow PropertyList_GetRow(HWND list, int index);
HOST_API void PropertyList_ResetContent(HWND list);
// Width of the name column in pixels.
HOST_API void PropertyList_SetNameWidth(HWND list, int pixels);
HOST_API int PropertyList_GetNameWidth(HWND list);
// Ends an in-place edit that is still open: with accept the row takes the edited value and the
// dialog gets PLN_COMMIT, otherwise the value is dropped. Returns whether an edit was open.
HOST_API BOOL PropertyList_EndEdit(HWND list, BOOL accept);
