#pragma once
// What the headless backend does in a dialog on the artist's behalf: clicks, typing, spinner
// values, list double clicks, choices, colours, the close box and command buttons.

#include <string>

#include "host/api.h"
#include "host/ui/property_row.h"
#include "host/ui/window.h"

namespace ui::headless {

struct HOST_API Action {
    enum class Kind {
        Click,
        Type,
        Spin,
        DoubleClick,
        Select,
        PickColour,
        Close,
        Press,
        EditRow,
        ClickRow,
        SetCheck
    };
    Kind kind = Kind::Click;
    int id = 0;           // the control (Press: the command id)
    std::string text;     // Type
    double value = 0;     // Spin
    int index = 0;        // DoubleClick: row, -1 for empty space; Select: item; EditRow, ClickRow: row
    COLORREF colour = 0;  // PickColour
    PropertyRow property; // EditRow: the edited value
    bool flag = false;    // EditRow: commit; ClickRow: double click; SetCheck: checked
    POINT pt;             // ClickRow

    // "click 1004", "type 1019 \"Run\"", ... for records and failure messages.
    std::string Describe() const;
};

// Clicks a button, toggles a check box, checks a radio button (WM_COMMAND BN_CLICKED follows).
HOST_API Action Click(int id);
// Replaces an edit's text (EN_CHANGE; a linked spinner takes the value).
HOST_API Action Type(int id, std::string text);
// Leaves a check box checked or unchecked as asked, clicking it only when it is not so already,
// as an artist does who sees the box; a box already in that state is not clicked.
HOST_API Action SetCheck(int id, bool checked);
// Sets a spinner's value (CC_SPINNER_CHANGE).
HOST_API Action Spin(int id, double value);
// Double-clicks a list row, or empty space with row -1 (WM_NOTIFY NM_DBLCLK).
HOST_API Action DoubleClick(int listId, int row);
// Chooses an item of a combo box, list box or list view.
HOST_API Action Select(int id, int index);
HOST_API Action PickColour(int id, COLORREF colour);
// The dialog's close box (WM_CLOSE, then IDCANCEL when the procedure leaves it unhandled).
HOST_API Action Close();
// A command button, typically the final one (IDOK, IDCANCEL, a dialog's own id): WM_COMMAND
// (id, BN_CLICKED). When the dialog has a control with that id it must be shown and enabled; a
// dialog without one gets the command as from the keyboard (Enter for IDOK, Escape for IDCANCEL).
HOST_API Action Press(int id);

// Edits a property-list row's value in place; without commit the edit stays open.
HOST_API Action EditRow(int listId, int row, PropertyRow value, bool commit = true);
// Clicks (or double-clicks) a property-list row at a point of the list.
HOST_API Action ClickRow(int listId, int row, POINT pt, bool doubleClick = false);

// Carries out one action in a dialog (modal or modeless). Returns "" when done, otherwise why it
// was refused (no such control, disabled, hidden, wrong kind, no such row).
HOST_API std::string Perform(HWND dialog, const Action& action);

} // namespace ui::headless
