#pragma once
// Dialog templates as data: what a dialog resource holds (caption, size, font and controls).
//
// Sizes and positions are in dialog units: a quarter of the font's average character width
// horizontally and an eighth of its height vertically. A backend turns them into pixels with
// its base units for the template's font (MapDialogRect). Templates are plain values; the kit
// copies what it needs when a dialog is created.

#include <string>
#include <vector>

#include "host/ui/win_types.h"

enum class ControlKind {
    Static,       // a label; text is its caption
    Frame,        // a grey frame or etched rectangle, no text
    Button,       // a push button; a click sends WM_COMMAND (id, BN_CLICKED)
    CheckBox,     // an automatic check box: a click toggles it, then sends BN_CLICKED
    RadioButton,  // an automatic radio button: a click checks it and clears the others of its group
    GroupBox,     // a titled frame around other controls
    Edit,         // a text field; typing sends EN_CHANGE (see the Edit* flags)
    IntegerEdit,  // a custom edit box that holds an integer (usually linked to a spinner)
    FloatEdit,    // a custom edit box that holds a real (usually linked to a spinner)
    Spinner,      // a custom spinner; its changes send CC_SPINNER_CHANGE to the dialog
    ListView,     // a report-style list view with columns; a double click sends WM_NOTIFY NM_DBLCLK
    ComboBox,     // a drop-down list; a choice sends CBN_SELCHANGE
    ListBox,      // a list of strings; a choice sends LBN_SELCHANGE
    ColorSwatch,  // a custom colour swatch; a change sends CC_COLOR_CHANGE
    CustomButton, // a custom button (ICustButton); a click sends BN_CLICKED
    PropertyList, // a grid of named values (property_list.h)
    Custom,       // a control drawn by its owner
};

// Style flags of a control; which apply depends on the kind.
namespace ControlStyle {
constexpr unsigned None = 0;
constexpr unsigned MultiLine = 1u << 0;  // Edit: several lines
constexpr unsigned HScroll = 1u << 1;    // Edit, ListBox, Custom: horizontal scroll bar
constexpr unsigned VScroll = 1u << 2;    // Edit, ListBox, Custom: vertical scroll bar
constexpr unsigned ReadOnly = 1u << 3;   // Edit: the artist cannot type
constexpr unsigned Editable = 1u << 4;   // ComboBox: a drop-down with an edit field
constexpr unsigned Notify = 1u << 5;     // Static: clicks send BN_CLICKED
constexpr unsigned Border = 1u << 6;     // a sunken border (list boxes and edits always have one in Qt)
constexpr unsigned GroupStart = 1u << 8; // RadioButton: begins a new group
constexpr unsigned OwnerDraw = 1u << 9;  // ListBox, Custom: items drawn by the dialog
} // namespace ControlStyle

constexpr int IDC_STATIC = -1; // the id of controls that nobody addresses

// One control of a template. Rectangles are (x, y, width, height) in dialog units.
struct ControlTemplate {
    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool enabled = true;
    bool checked = false; // CheckBox, RadioButton
    bool visible = true;
    unsigned style = ControlStyle::None;
    int maxChars = 0; // Edit: longest text kept (0: no limit); longer text is cut
};

struct DialogFont {
    std::string face = "MS Sans Serif";
    int points = 8;
};

// A dialog resource. A caption of "" shows no title text.
struct DialogTemplate {
    int resourceId = 0; // what the dialog is known by (records of the headless backend, logs)
    std::string caption;
    int cx = 0, cy = 0; // client size in dialog units
    DialogFont font;
    bool visible = true;  // false: created hidden (modeless dialogs shown later with ShowWindow)
    bool closeBox = true; // a system menu with a close box
    std::vector<ControlTemplate> controls; // in tab and creation order
};
