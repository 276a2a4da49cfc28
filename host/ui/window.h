#pragma once
// The window model of the kit: every dialog, control, child window and the host main window is a
// Window owned by the kit and named by its handle. Backends read and show this model; the state of
// the controls (texts, checks, rows, selections) lives here, so both backends behave alike.
//
// Plug-in code never touches Window directly: it uses the handle functions of dialogs.h,
// child_window.h and the control headers. Backends and the headless test driver use it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/api.h"
#include "host/ui/dialog_template.h"
#include "host/ui/messages.h"
#include "host/ui/property_row.h"

class ISpinnerControl;
class IColorSwatch;
class ICustButton;
class ICustEdit;

// A dialog procedure: returns non-zero when it handled the message (for WM_INITDIALOG: whether the
// kit should focus the suggested control). Function pointers of the classic form convert to it.
// The window keeps a copy of its procedure or handler until it is destroyed (it still gets
// WM_DESTROY), so whatever they capture must outlive the window.
using DLGPROC = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
// The message handler of a child window; unhandled messages go to DefWindowProc.
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

namespace ui {

enum class WindowKind {
    Main,    // the host main window: owner of top-level dialogs
    Dialog,  // modal or modeless, built from a template
    Control, // a control of a dialog (see ControlKind)
    Child,   // a child window with a message handler
};

// One column of a list view. Width in pixels.
enum class ColumnAlign { Left, Right, Center };
struct ListColumn {
    std::string text;
    ColumnAlign align = ColumnAlign::Left;
    int width = 0;
};

// Spinner state; values are held as reals, integer spinners round on every change.
struct SpinnerState {
    bool integer = true;
    double min = 0, max = 100;
    double value = 0;
    HWND linkedEdit = nullptr;
    double scale = 0.1; // one arrow step of a real spinner (integer spinners step by 1)
};

class HOST_API Window {
public:
    Window(HWND handle, WindowKind kind);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND handle;
    WindowKind kind;
    ControlKind control = ControlKind::Static; // for WindowKind::Control
    unsigned style = ControlStyle::None;
    int id = 0;                 // control id in its dialog, child window id
    HWND parent = nullptr;      // the dialog of a control, the parent of a child window
    HWND owner = nullptr;       // the owner of a top-level dialog
    std::vector<HWND> children; // controls and child windows, in creation order

    std::string text; // caption, label, edit contents, combo edit text
    RECT rect;        // pixels, relative to the parent's client area (to the screen for top levels)
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    bool invalid = false; // waits for WM_PAINT
    int maxChars = 0;
    LONG_PTR userData = 0; // GWLP_USERDATA
    // A border the host draws along the inside of the client area (SetWindowFrame): this many
    // pixels wide, in frameColour; none or width 0: no border.
    int frameWidth = 0;
    std::optional<COLORREF> frameColour;

    // Dialogs.
    int resourceId = 0;
    DialogFont font;
    DLGPROC dialogProc;
    bool modal = false;
    bool closeBox = true;
    bool ended = false; // EndDialog was called
    INT_PTR result = 0;
    INT_PTR* modalResult = nullptr; // where a modal dialog's result goes when it is destroyed early

    // Child windows, and controls given a handler of their own (SetWindowProc); when set it takes
    // every message in place of the dialog procedure or the kit's default.
    WNDPROC handler;

    // List views, combo boxes and list boxes. Rows hold one cell per column (list view) or one
    // string (combo and list box); selection is -1 for none.
    std::vector<ListColumn> columns;
    std::vector<std::vector<std::string>> rows;
    int selection = -1;

    // Property lists: the rows, the name column's width in pixels, and an in-place edit that is
    // open (pendingRow -1: none) with the value typed so far.
    std::vector<PropertyRow> properties;
    int nameWidth = 0;
    int pendingRow = -1;
    PropertyRow pending;

    // Custom controls. Interfaces are created on first request and live as long as the window.
    SpinnerState spinner;
    COLORREF colour = 0;
    std::unique_ptr<ISpinnerControl> spinnerInterface;
    std::unique_ptr<IColorSwatch> swatchInterface;
    std::unique_ptr<ICustButton> buttonInterface;
    std::unique_ptr<ICustEdit> editInterface;
};

// The live window behind a handle; null for null, unknown or destroyed handles.
HOST_API Window* FromHandle(HWND h);
// Every live window, in creation order (the main window first when it exists).
HOST_API std::vector<HWND> AllWindows();
// The control with this id among the dialog's controls; null when there is none.
HOST_API Window* FindControl(HWND dialog, int id);

// What changed in a window, for backends that show the model.
enum class Change {
    Kind,
    Focus,
    Text,
    Enabled,
    Visible,
    Checked,
    Geometry,
    Rows,
    Columns,
    Selection,
    Colour,
    Spinner,
    Properties,
    Frame
};

} // namespace ui
