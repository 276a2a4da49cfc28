#pragma once
// Child windows with a message handler, posted messages, painting, focus, mouse capture and key
// state.
//
// Messages are delivered synchronously on the user-interface thread: SendMessage calls the handler
// at once; PostMessage queues the message and PumpMessages delivers the queue in posting order,
// then WM_PAINT to every invalidated window. Posted messages of a destroyed window are dropped.

#include <optional>
#include <string>

#include "host/api.h"
#include "host/ui/window.h"

// The host main window (the owner of top-level dialogs), created on first use; never null.
HOST_API HWND GetMainWindow();

// Creates a child window of parent at (x, y, width, height) in the parent's client pixels
// (parent null: a top-level window at screen pixels). Sends WM_CREATE with createParam in the
// CREATESTRUCT, then WM_SIZE with the client size. Returns null when WM_CREATE answered -1.
HOST_API HWND CreateChildWindow(HWND parent, const std::string& title, int x, int y, int width, int height,
                                WNDPROC handler, void* createParam, int id = 0);
// Gives a window (typically a Custom control) a handler that takes its messages from now on;
// returns the previous one (empty when there was none).
HOST_API WNDPROC SetWindowProc(HWND w, WNDPROC handler);
// The backend's native window id (an X11 window for the Qt backend), 0 when there is none (the
// headless backend). Engine render windows are embedded through it.
HOST_API unsigned long GetNativeWindowHandle(HWND w);
// Why GetNativeWindowHandle answered 0 ("no X display: ..."), empty when the backend has no
// reason to give.
HOST_API std::string GetNativeWindowError();
// What a handler returns for messages it does not handle: 0 (painting is validated by the kit).
HOST_API LRESULT DefWindowProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);

// Queues a message; returns false for a dead window.
HOST_API BOOL PostMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
// Delivers the posted messages in order (also the ones posted meanwhile), then pending paints.
// Returns the number of messages delivered, paints included.
HOST_API int PumpMessages();

// Marks the window for painting at the next pump.
HOST_API BOOL InvalidateRect(HWND w, const RECT* r, BOOL erase);
// Sends WM_PAINT now when the window is invalid.
HOST_API BOOL UpdateWindow(HWND w);

HOST_API BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint);
HOST_API BOOL GetClientRect(HWND w, RECT* r); // (0, 0, width, height)
HOST_API BOOL GetWindowRect(HWND w, RECT* r); // screen pixels
HOST_API BOOL ScreenToClient(HWND w, POINT* p);
HOST_API BOOL ClientToScreen(HWND w, POINT* p);
HOST_API HWND GetParent(HWND w);
HOST_API BOOL BringWindowToTop(HWND w);

// Keyboard focus: the window that receives key messages. Returns the previous focus.
HOST_API HWND SetFocus(HWND w);
HOST_API HWND GetFocus();

// Mouse capture: while a window holds it, mouse messages go to it (coordinates in its client
// area) wherever the pointer is. The window losing the capture gets WM_CAPTURECHANGED.
HOST_API HWND SetCapture(HWND w); // returns the previous holder
HOST_API BOOL ReleaseCapture();
HOST_API HWND GetCapture();

// Key state at the time of the current message (high bit: down; low bit: toggled) and now.
// The kit has no separate asynchronous state: both read the backend's current state.
HOST_API SHORT GetKeyState(int virtualKey);
HOST_API SHORT GetAsyncKeyState(int virtualKey);

// The colour shown at a client point of a window, none when the point is not visible (outside
// the window, or hidden). Stands for reading a pixel of the window's device context.
HOST_API std::optional<COLORREF> GetWindowPixel(HWND w, POINT client);

// The host draws a border of width pixels in colour along the inside of the window's client area
// (none or width 0: no border); child windows placed inside it stay uncovered. Stands for the host
// painting its own frame, such as the one around the active viewport. False for a dead window.
HOST_API BOOL SetWindowFrame(HWND w, int width, std::optional<COLORREF> colour);

namespace ui {
// Delivers a mouse message as the pointer would: to the capture holder when there is one
// (coordinates converted to its client area), otherwise to target. Backends call this for real
// input; tests call it to simulate the pointer. pt is in target's client pixels.
HOST_API LRESULT DeliverMouse(HWND target, UINT msg, POINT pt, WPARAM keys, int wheelDelta = 0);
// Scripted input: while held, GetKeyState reports the key down whatever the backend says (a
// script's Alt during a drag). Released keys read the backend's state again.
HOST_API void HoldKey(int virtualKey, bool down);
} // namespace ui
