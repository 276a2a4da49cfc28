/*
 * Carries out the artist's actions on the window model. Apart from ArtistClose, an action starts
 * with reachable(), then tests the control's kind and its arguments, and returns a reason text at
 * the first failure. Past that point the new state goes into the Window before the dialog is
 * notified, so a handler that reads the control sees the new value. Notifications run the dialog's
 * code before they return. The property list actions keep an open edit in pending and pendingRow.
 */
#include "host/ui/artist_input.h"

#include <algorithm>

#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/property_list.h"
#include "host/ui/registry.h"

namespace ui {
namespace {

std::string describe(const Window& w) {
    return "control " + std::to_string(w.id);
}

// The artist can only reach a control that is shown and enabled, in a dialog that is.
std::string reachable(HWND h, Window*& w) {
    w = FromHandle(h);
    if (!w)
        return "no such control";
    if (!IsWindowVisible(h))
        return describe(*w) + " is hidden";
    // Walks from the control up through its parents, so control 5 in a disabled dialog is refused
    // as "control 5 is disabled" even though its own flag is set.
    for (Window* v = w; v; v = FromHandle(v->parent))
        if (!v->enabled)
            return describe(*w) + " is disabled";
    return {};
}

// The spinner of the dialog that shows its value in edit, if any.
Window* spinnerLinkedTo(const Window& edit) {
    // Only direct children of the edit's own parent are searched, and the first match wins.
    Window* d = FromHandle(edit.parent);
    if (!d)
        return nullptr;
    for (HWND c : d->children) {
        Window* s = FromHandle(c);
        if (s && s->control == ControlKind::Spinner && s->spinner.linkedEdit == edit.handle)
            return s;
    }
    return nullptr;
}

void notifySpinner(Window& s) {
    // The zero high word means the spinner is not being dragged; lParam carries its interface.
    SendMessage(s.parent, CC_SPINNER_CHANGE, MAKEWPARAM(static_cast<unsigned>(s.id), 0),
                reinterpret_cast<LPARAM>(GetISpinner(s.handle)));
}

void sendNotify(Window& list, UINT code, int row) {
    // The struct lives on this stack frame, which is enough because SendMessage returns only after
    // the handler has run; a handler must not keep the pointer.
    NMITEMACTIVATE info;
    info.hdr = {list.handle, static_cast<UINT_PTR>(list.id), code};
    info.iItem = row;
    SendMessage(list.parent, WM_NOTIFY, static_cast<WPARAM>(list.id), reinterpret_cast<LPARAM>(&info));
}

} // namespace

std::string ArtistClick(HWND control) {
    Window* w = nullptr;
    if (std::string why = reachable(control, w); !why.empty())
        return why;
    switch (w->control) {
    case ControlKind::CheckBox:
        w->checked = !w->checked;
        detail::Changed(*w, Change::Checked);
        break;
    case ControlKind::RadioButton: {
        // The group runs from the closest GroupStart radio button up to the next one.
        Window* d = FromHandle(w->parent);
        auto& siblings = d->children;
        auto self = std::find(siblings.begin(), siblings.end(), control);
        auto first = self;
        // Without a GroupStart before it, the group begins at the dialog's first child. With
        // children A (GroupStart), B, C, D (GroupStart), a click on C walks back to A, and the
        // loop below stops at D.
        while (first != siblings.begin() && !(FromHandle(*first)->style & ControlStyle::GroupStart))
            --first;
        for (auto it = first; it != siblings.end(); ++it) {
            Window* s = FromHandle(*it);
            if (it != first && (s->style & ControlStyle::GroupStart))
                break;
            // Only buttons whose state differs are written and reported. Clicking a radio button
            // that is already checked changes nothing here, yet still sends BN_CLICKED.
            if (s->control == ControlKind::RadioButton && s->checked != (s == w)) {
                s->checked = s == w;
                detail::Changed(*s, Change::Checked);
            }
        }
        break;
    }
    // Push buttons hold no state to change, so they go straight to the shared BN_CLICKED below.
    case ControlKind::Button:
    case ControlKind::CustomButton:
        break;
    case ControlKind::Static:
        if (!(w->style & ControlStyle::Notify))
            return describe(*w) + " is a label that takes no clicks";
        break;
    default:
        return describe(*w) + " is not a button";
    }
    detail::NotifyCommand(*w, BN_CLICKED);
    return {};
}

std::string ArtistType(HWND control, const std::string& text) {
    Window* w = nullptr;
    if (std::string why = reachable(control, w); !why.empty())
        return why;
    // The combo's field text is stored directly and has its own notification code, so this case
    // ends before the edit and spinner handling.
    if (w->control == ControlKind::ComboBox && (w->style & ControlStyle::Editable)) {
        w->text = text;
        detail::Changed(*w, Change::Text);
        detail::NotifyCommand(*w, CBN_EDITCHANGE);
        return {};
    }
    if (!detail::IsEdit(*w))
        return describe(*w) + " is not an edit";
    if (w->style & ControlStyle::ReadOnly)
        return describe(*w) + " is read-only";
    SetWindowText(control, text);
    if (Window* s = spinnerLinkedTo(*w)) {
        double v = 0;
        // Text that is no number sets the spinner's present value again, which puts that value
        // back in the edit: with the spinner at 5, typing "abc" brings 5 back. CC_SPINNER_CHANGE
        // follows in both cases.
        if (detail::ParseNumber(text, s->spinner.integer, v))
            detail::SetSpinnerValue(*s, v);
        else
            detail::SetSpinnerValue(*s, s->spinner.value);
        notifySpinner(*s);
    }
    return {};
}

std::string ArtistSpin(HWND spinner, double value) {
    Window* w = nullptr;
    if (std::string why = reachable(spinner, w); !why.empty())
        return why;
    if (w->control != ControlKind::Spinner)
        return describe(*w) + " is not a spinner";
    // An out-of-range value is not refused; SetSpinnerValue limits it.
    detail::SetSpinnerValue(*w, value);
    notifySpinner(*w);
    return {};
}

std::string ArtistDoubleClick(HWND list, int row) {
    Window* w = nullptr;
    if (std::string why = reachable(list, w); !why.empty())
        return why;
    if (w->control != ControlKind::ListView && w->control != ControlKind::ListBox)
        return describe(*w) + " is not a list";
    // With three rows, -1 to 2 pass. The cast keeps the comparison signed; against the unsigned
    // size, -1 would turn into a huge number and be refused.
    if (row < -1 || row >= static_cast<int>(w->rows.size()))
        return describe(*w) + " has no row " + std::to_string(row);
    if (w->control == ControlKind::ListBox) {
        if (row < 0)
            return describe(*w) + ": a list box takes double clicks on rows only";
        // A list box's notification carries no row, so the selection must be set first for the
        // handler to find it. The list view below passes the row along and keeps its selection.
        w->selection = row;
        detail::Changed(*w, Change::Selection);
        detail::NotifyCommand(*w, LBN_DBLCLK);
        return {};
    }
    sendNotify(*w, NM_DBLCLK, row);
    return {};
}

std::string ArtistSelect(HWND control, int index) {
    Window* w = nullptr;
    if (std::string why = reachable(control, w); !why.empty())
        return why;
    if (w->control != ControlKind::ComboBox && w->control != ControlKind::ListBox &&
        w->control != ControlKind::ListView)
        return describe(*w) + " has no items";
    // Unlike ComboBox_SetCurSel, -1 is refused: the artist can pick an item but not clear the
    // selection.
    if (index < 0 || index >= static_cast<int>(w->rows.size()))
        return describe(*w) + " has no item " + std::to_string(index);
    w->selection = index;
    // A combo box shows its choice in the field, so text must follow the selection.
    if (w->control == ControlKind::ComboBox)
        w->text = w->rows[static_cast<std::size_t>(index)][0];
    detail::Changed(*w, Change::Selection);
    if (w->control == ControlKind::ListView)
        sendNotify(*w, NM_CLICK, index);
    else
        detail::NotifyCommand(*w, w->control == ControlKind::ComboBox ? CBN_SELCHANGE : LBN_SELCHANGE);
    return {};
}

std::string ArtistPickColour(HWND swatch, COLORREF colour) {
    Window* w = nullptr;
    if (std::string why = reachable(swatch, w); !why.empty())
        return why;
    if (w->control != ControlKind::ColorSwatch)
        return describe(*w) + " is not a colour swatch";
    // SetColor sends the notification itself, asked for by the 1.
    GetIColorSwatch(swatch)->SetColor(colour, 1);
    return {};
}

std::string ArtistClose(HWND dialog) {
    Window* w = FromHandle(dialog);
    if (!w || w->kind != WindowKind::Dialog)
        return "no such dialog";
    if (!w->closeBox)
        return "dialog " + std::to_string(w->resourceId) + " has no close box";
    // An empty result means that WM_CLOSE was delivered, not that the dialog closed; its procedure
    // decides that.
    SendMessage(dialog, WM_CLOSE, 0, 0);
    return {};
}

} // namespace ui

namespace ui {
namespace {

// On an empty result, w is a property list and row a valid index into its properties.
std::string propertyListReachable(HWND list, Window*& w, int row) {
    if (std::string why = reachable(list, w); !why.empty())
        return why;
    if (w->control != ControlKind::PropertyList)
        return describe(*w) + " is not a property list";
    if (row < 0 || row >= static_cast<int>(w->properties.size()))
        return describe(*w) + " has no row " + std::to_string(row);
    return {};
}

// A negative pendingRow means that no edit is open.
void commitPending(Window& w) {
    if (w.pendingRow >= 0)
        PropertyList_EndEdit(w.handle, 1);
}

} // namespace

std::string ArtistEditRow(HWND list, int row, const PropertyRow& value, bool commit) {
    Window* w = nullptr;
    if (std::string why = propertyListReachable(list, w, row); !why.empty())
        return why;
    const PropertyRow& current = w->properties[static_cast<std::size_t>(row)];
    std::string where = describe(*w) + " row " + std::to_string(row);
    if (!current.enabled)
        return where + " is disabled";
    if (current.kind == PropertyRowKind::Heading || current.kind == PropertyRowKind::Text)
        return where + " holds no value to edit";
    // Comparing the number of values keeps the row's shape, so a row of three values cannot be
    // given two.
    if (value.kind != current.kind || value.values.size() != current.values.size())
        return where + " has another form";
    // With three choices, 0 to 2 pass. Rows of other kinds skip this test.
    if (current.kind == PropertyRowKind::Choice &&
        (value.selected < 0 || static_cast<std::size_t>(value.selected) >= current.choices.size()))
        return where + " has no choice " + std::to_string(value.selected);
    // An open edit of the same row is not committed; the new one replaces it.
    if (w->pendingRow != row)
        commitPending(*w);
    // Committing runs dialog code that may destroy the list; the new edit is then dropped.
    if (!FromHandle(list))
        return {};
    PropertyRow edited = current;
    edited.values = value.values;
    edited.selected = value.selected;
    edited.extra = value.extra;
    // The row itself keeps its old value until PropertyList_EndEdit commits the pending copy.
    // Without commit, the edit stays open until that call or until an action on the list commits
    // it.
    w->pending = edited;
    w->pendingRow = row;
    if (commit)
        PropertyList_EndEdit(list, 1);
    return {};
}

std::string ArtistClickRow(HWND list, int row, POINT pt, bool doubleClick) {
    Window* w = nullptr;
    if (std::string why = propertyListReachable(list, w, row); !why.empty())
        return why;
    commitPending(*w);
    // The handle is looked up again because the commit may have destroyed the list, in which case
    // the click goes nowhere.
    if (Window* still = FromHandle(list))
        detail::NotifyPropertyList(*still, doubleClick ? NM_DBLCLK : NM_CLICK, row, pt);
    return {};
}

} // namespace ui
