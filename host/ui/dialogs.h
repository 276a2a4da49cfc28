#pragma once
// Dialogs built from templates and driven by a dialog procedure, and their controls addressed by
// id. Every function accepts null or stale handles and then does nothing and returns 0, false or
// "" (a control id that the dialog lacks counts as a stale handle).

#include <string>

#include "host/api.h"
#include "host/ui/dialog_template.h"
#include "host/ui/window.h"

// A modal dialog: creates it from the template, sends WM_INITDIALOG with param, runs the backend's
// modal loop and returns the value given to EndDialog. parent owns the dialog (null: top level).
// Returns -1 when the dialog could not be created.
HOST_API INT_PTR DialogBoxParam(const DialogTemplate& tmpl, HWND parent, DLGPROC proc, LPARAM param);
// A modeless dialog: created, initialised and returned at once; it lives until DestroyWindow.
// Shown unless the template says it starts hidden.
HOST_API HWND CreateDialogParam(const DialogTemplate& tmpl, HWND parent, DLGPROC proc, LPARAM param);
// Ends a modal dialog with result; the dialog goes away when its procedure returns to the loop.
// For a modeless dialog it only records the result (use DestroyWindow).
HOST_API BOOL EndDialog(HWND dialog, INT_PTR result);

HOST_API HWND GetDlgItem(HWND dialog, int id);
HOST_API int GetDlgCtrlID(HWND control);

// Check boxes and radio buttons: BST_* states.
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
HOST_API BOOL CheckDlgButton(HWND dialog, int id, UINT state);
HOST_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other radio buttons with ids from first to last.
HOST_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

// Control texts. Setting an edit's text sends EN_CHANGE, like typing does.
HOST_API BOOL SetDlgItemText(HWND dialog, int id, const std::string& text);
HOST_API std::string GetDlgItemText(HWND dialog, int id);
// Copies at most size - 1 characters and a terminator into buf; returns the characters copied.
HOST_API UINT GetDlgItemText(HWND dialog, int id, char* buf, int size);
HOST_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The text read as a decimal integer; *ok (when given) tells whether it was one. Unparsable text
// and numbers out of range give 0.
HOST_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);

// Any window: text, state and placement.
HOST_API BOOL SetWindowText(HWND w, const std::string& text);
HOST_API std::string GetWindowText(HWND w);
HOST_API BOOL EnableWindow(HWND w, BOOL enable);
HOST_API BOOL IsWindowEnabled(HWND w);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
HOST_API BOOL ShowWindow(HWND w, int how);
HOST_API BOOL IsWindowVisible(HWND w);
HOST_API BOOL IsWindow(HWND w);
// Destroys the window and its children (WM_DESTROY to each, children first).
HOST_API BOOL DestroyWindow(HWND w);
// Limits an edit's text to n characters (0: no limit); longer text is cut.
HOST_API void Edit_LimitText(HWND edit, int n);

// Per-window storage of one pointer-sized value (a dialog's object, typically).
constexpr int GWLP_USERDATA = -21;
HOST_API LONG_PTR SetWindowLongPtr(HWND w, int index, LONG_PTR value);
HOST_API LONG_PTR GetWindowLongPtr(HWND w, int index);

// Places the window centred over parent, kept inside the desktop work area; with a null, hidden
// parent it centres over the work area. Size, z-order and activation do not change.
HOST_API void CenterWindow(HWND w, HWND parent);
// Converts a rectangle from the dialog's dialog units to pixels in place.
HOST_API BOOL MapDialogRect(HWND dialog, RECT* r);

// Sends a message to a window now: a dialog's procedure or a child window's handler. Returns the
// handler's result (for dialogs: the procedure's), 0 for unknown windows.
HOST_API LRESULT SendMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
HOST_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
