#pragma once
// Inside the kit: creating and forgetting windows of the model, and telling the backend.

#include <initializer_list>

#include "host/ui/backend.h"
#include "host/ui/window.h"

namespace ui::detail {

// A new live window with a fresh handle, owned by the registry.
Window& NewWindow(WindowKind kind);
// Forgets a window (after WM_DESTROY); its handle stays invalid.
void Forget(HWND h);
// Drops the capture and focus of a window that is being destroyed, without messages to it.
void WindowGone(HWND h);
// The window behind h when it is a control of one of the kinds, otherwise null.
Window* ControlOf(HWND h, std::initializer_list<ControlKind> kinds);
// Whether w is a plain, integer or real edit: the controls that take typed text.
bool IsEdit(const Window& w);
// Removes a row of a list; the selection stays on its row, or goes when its row is the one removed.
void EraseRow(Window& list, int row);
// Copies at most size - 1 characters and a terminator into buf; returns the characters copied.
UINT CopyOut(const std::string& text, char* buf, int size);
// Tells the backend about a change of the window's model.
void Changed(const Window& w, Change what);
// Sends WM_COMMAND (id, code) from a control to its dialog.
void NotifyCommand(const Window& control, WORD code);
// Sends WM_NOTIFY with an NMPROPERTYLIST from a property list to its dialog.
void NotifyPropertyList(const Window& list, UINT code, int row, POINT pt);
// Sets a spinner's value (clamped, rounded for integer spinners) and shows it in its linked edit,
// without notifications.
void SetSpinnerValue(Window& spinner, double value);
// Text of an integer or real value as edits and spinners show it.
std::string FormatNumber(double value, bool integer);
// Parses decimal text fully (surrounding blanks allowed); false when it is not a number.
bool ParseNumber(const std::string& text, bool integer, double& out);

} // namespace ui::detail
