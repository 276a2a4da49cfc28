#pragma once
// What the artist does to controls, as the kit carries it out: the control's state changes first,
// then the dialog gets the notification a real control sends. Backends call these for real input
// and the headless driver for queued actions, so both behave alike.
//
// Each returns "" when done, or why the action was refused (a disabled or hidden control, a
// control of another kind, a row that does not exist); a refused action changes nothing.

#include <string>

#include "host/api.h"
#include "host/ui/window.h"

namespace ui {

// Buttons, custom buttons: BN_CLICKED. Check boxes toggle, radio buttons check (and clear the
// others of their group), then BN_CLICKED. Statics with the Notify style: BN_CLICKED.
HOST_API std::string ArtistClick(HWND control);
// Edits: the text replaces the contents (cut to the control's limit), then EN_CHANGE. When a
// spinner is linked to the edit, it takes the typed value (unparsable text leaves it unchanged;
// the value is clamped, and the edit shows it), then CC_SPINNER_CHANGE. Editable combo boxes:
// the field text, then CBN_EDITCHANGE.
HOST_API std::string ArtistType(HWND control, const std::string& text);
// Spinners: the value, clamped and rounded for integer spinners, shown in the linked edit, then
// CC_SPINNER_CHANGE with dragging false.
HOST_API std::string ArtistSpin(HWND spinner, double value);
// List views: WM_NOTIFY NM_DBLCLK with the row, or -1 for a double click on empty space.
// List boxes: the row is selected, then LBN_DBLCLK.
HOST_API std::string ArtistDoubleClick(HWND list, int row);
// Combo and list boxes: the item is selected, then CBN_SELCHANGE / LBN_SELCHANGE. List views:
// the row is selected, then NM_CLICK.
HOST_API std::string ArtistSelect(HWND control, int index);
// Colour swatches: the colour, then CC_COLOR_CHANGE.
HOST_API std::string ArtistPickColour(HWND swatch, COLORREF colour);
// Property lists: the artist edits a row's value in place. The new value must keep the row's
// form (kind, number of values, choices); only values, selection, extra and colour change. With
// commit the row takes it and the dialog gets PLN_COMMIT; without, the edit stays open
// (PropertyList_EndEdit decides). An open edit of another row is committed first.
HOST_API std::string ArtistEditRow(HWND list, int row, const PropertyRow& value, bool commit = true);
// Property lists: a click or double click on a row at a point of the control (NM_CLICK,
// NM_DBLCLK with the row and the point); an open edit is committed first.
HOST_API std::string ArtistClickRow(HWND list, int row, POINT pt, bool doubleClick);
// The close box of a dialog: WM_CLOSE; a procedure that does not handle it gets
// WM_COMMAND IDCANCEL, as the desktop's default dialog handling does.
HOST_API std::string ArtistClose(HWND dialog);

} // namespace ui
