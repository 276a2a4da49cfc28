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
        std::snprintf(buf, sizeof buf, "%g", value);
        return "spin " + std::to_string(id) + " to " + buf;
    }
    case Kind::DoubleClick:
        return "double-click " + std::to_string(id) + (index < 0 ? " on empty space" : " row " + std::to_string(index));
    case Kind::Select:
        return "select item " + std::to_string(index) + " of " + std::to_string(id);
    case Kind::PickColour:
        return "pick colour of " + std::to_string(id);
    case Kind::Close:
        return "close box";
    case Kind::Press:
        return "press " + std::to_string(id);
    }
    return "unknown action";
}

Action Click(int id) { return {Action::Kind::Click, id, {}, 0, 0, 0}; }
Action Type(int id, std::string text) { return {Action::Kind::Type, id, std::move(text), 0, 0, 0}; }
Action Spin(int id, double value) { return {Action::Kind::Spin, id, {}, value, 0, 0}; }
Action DoubleClick(int listId, int row) { return {Action::Kind::DoubleClick, listId, {}, 0, row, 0}; }
Action Select(int id, int index) { return {Action::Kind::Select, id, {}, 0, index, 0}; }
Action PickColour(int id, COLORREF colour) { return {Action::Kind::PickColour, id, {}, 0, 0, colour}; }
Action Close() { return {Action::Kind::Close, 0, {}, 0, 0, 0}; }
Action Press(int id) { return {Action::Kind::Press, id, {}, 0, 0, 0}; }

std::string Perform(HWND dialog, const Action& action) {
    if (!IsWindow(dialog))
        return "the dialog is gone";
    if (action.kind == Action::Kind::Close)
        return ArtistClose(dialog);
    HWND control = GetDlgItem(dialog, action.id);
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
    case Action::Kind::Close:
        break;
    }
    return "unknown action";
}

} // namespace ui::headless
