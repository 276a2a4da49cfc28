/*
 * Describes an artist's step as plain data and carries it out later against an open dialog. The
 * factory functions fill an Action with its kind, its control id and the fields that kind uses;
 * Perform then finds the control and hands over to the matching Artist function. An empty string
 * from Perform means the step was done, and other text is the reason it was refused. Describe
 * gives the wording that RunModal puts in front of that reason in a dialog's record.
 */
#include "host/ui/headless/actions.h"

#include <cstdio>

#include "host/ui/artist_input.h"
#include "host/ui/dialogs.h"

namespace ui::headless {

std::string Action::Describe() const {
    switch (kind) {
    case Kind::Click:
        return "click " + std::to_string(id);
    case Kind::Type:
        return "type " + std::to_string(id) + " \"" + text + "\"";
    case Kind::Spin: {
        char buf[64];
        // %g drops trailing zeros, so 0.5 reads "0.5" where std::to_string would give "0.500000";
        // it keeps six significant digits.
        std::snprintf(buf, sizeof buf, "%g", value);
        return "spin " + std::to_string(id) + " to " + buf;
    }
    case Kind::DoubleClick:
        return "double-click " + std::to_string(id) +
               (index < 0 ? " on empty space" : " row " + std::to_string(index));
    case Kind::Select:
        return "select item " + std::to_string(index) + " of " + std::to_string(id);
    case Kind::PickColour:
        return "pick colour of " + std::to_string(id);
    case Kind::Close:
        return "close box";
    case Kind::Press:
        return "press " + std::to_string(id);
    case Kind::EditRow:
        return std::string(flag ? "edit" : "start editing") + " row " + std::to_string(index) + " of " +
               std::to_string(id);
    case Kind::SetCheck:
        return (flag ? "check " : "uncheck ") + std::to_string(id);
    case Kind::ClickRow:
        return std::string(flag ? "double-click" : "click") + " row " + std::to_string(index) + " of " +
               std::to_string(id) + " at " + std::to_string(pt.x) + ", " + std::to_string(pt.y);
    }
    return "unknown action";
}

namespace {
// Fields not set here keep their defaults from the struct, so each factory adds only what Perform
// reads for its kind.
Action make(Action::Kind kind, int id) {
    Action a;
    a.kind = kind;
    a.id = id;
    return a;
}
} // namespace

Action Click(int id) {
    return make(Action::Kind::Click, id);
}
Action Close() {
    // The id is a filler: Perform handles Close before it looks up a control.
    return make(Action::Kind::Close, 0);
}
Action Press(int id) {
    return make(Action::Kind::Press, id);
}

Action SetCheck(int id, bool checked) {
    Action a = make(Action::Kind::SetCheck, id);
    a.flag = checked;
    return a;
}

Action Type(int id, std::string text) {
    Action a = make(Action::Kind::Type, id);
    a.text = std::move(text);
    return a;
}

Action Spin(int id, double value) {
    Action a = make(Action::Kind::Spin, id);
    a.value = value;
    return a;
}

Action DoubleClick(int listId, int row) {
    Action a = make(Action::Kind::DoubleClick, listId);
    a.index = row;
    return a;
}

Action Select(int id, int index) {
    Action a = make(Action::Kind::Select, id);
    a.index = index;
    return a;
}

Action PickColour(int id, COLORREF colour) {
    Action a = make(Action::Kind::PickColour, id);
    a.colour = colour;
    return a;
}

Action EditRow(int listId, int row, PropertyRow value, bool commit) {
    Action a = make(Action::Kind::EditRow, listId);
    a.index = row;
    a.property = std::move(value);
    a.flag = commit;
    return a;
}

Action ClickRow(int listId, int row, POINT pt, bool doubleClick) {
    Action a = make(Action::Kind::ClickRow, listId);
    a.index = row;
    a.pt = pt;
    a.flag = doubleClick;
    return a;
}

std::string Perform(HWND dialog, const Action& action) {
    if (!IsWindow(dialog))
        return "the dialog is gone";
    // Comes before the control lookup, because the close box belongs to the dialog itself and has
    // no control id.
    if (action.kind == Action::Kind::Close)
        return ArtistClose(dialog);
    HWND control = GetDlgItem(dialog, action.id);
    // Only Press may go on without a control. The command is sent with a zero lParam, as there is
    // no control handle to pass, and counts as done whether or not the procedure reacts to it.
    // When the control exists, Press takes the same path as Click below and can be refused.
    if (action.kind == Action::Kind::Press && !control) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(action.id), BN_CLICKED), 0);
        return {};
    }
    if (!control)
        return "the dialog has no control " + std::to_string(action.id);
    switch (action.kind) {
    case Action::Kind::Click:
    case Action::Kind::Press:
        return ArtistClick(control);
    case Action::Kind::SetCheck:
        if (FromHandle(control)->control != ControlKind::CheckBox)
            return "control " + std::to_string(action.id) + " is not a check box";
        // Only BST_CHECKED counts as checked. A box in the indeterminate state therefore already
        // satisfies a request to uncheck and is not clicked, while a request to check it leads to
        // a single click.
        if ((IsDlgButtonChecked(dialog, action.id) == BST_CHECKED) == action.flag)
            return {};
        return ArtistClick(control);
    case Action::Kind::Type:
        return ArtistType(control, action.text);
    case Action::Kind::Spin:
        return ArtistSpin(control, action.value);
    case Action::Kind::DoubleClick:
        return ArtistDoubleClick(control, action.index);
    case Action::Kind::Select:
        return ArtistSelect(control, action.index);
    case Action::Kind::PickColour:
        return ArtistPickColour(control, action.colour);
    case Action::Kind::EditRow:
        return ArtistEditRow(control, action.index, action.property, action.flag);
    case Action::Kind::ClickRow:
        return ArtistClickRow(control, action.index, action.pt, action.flag);
    // Already handled above; the case is listed so that the switch names each kind.
    case Action::Kind::Close:
        break;
    }
    return "unknown action";
}

} // namespace ui::headless
