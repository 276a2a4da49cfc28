#pragma once
// The backend of the windowing kit: what differs between the headless run and a desktop. The kit
// keeps the window model (window.h) and calls the active backend to show it, run modal loops and
// ask the artist questions.
//
// One backend is active per process. It is set by the host application at start; until then
// (and after SetBackend(nullptr)) the kit uses a built-in headless backend with default answers.

#include <optional>
#include <string>
#include <vector>

#include "host/api.h"
#include "host/ui/dialog_template.h"
#include "host/ui/file_dialog.h"
#include "host/ui/window.h"

namespace ui {

class HOST_API Backend {
public:
    virtual ~Backend();

    // Runs the modal loop of a dialog whose WM_INITDIALOG has been handled; returns once the
    // dialog's EndDialog has been called (Window::ended). Dialogs may nest.
    virtual void RunModal(HWND dialog) = 0;

    // The model changed: a window was created (after WM_CREATE / WM_INITDIALOG), is about to be
    // destroyed, or one of its properties changed.
    virtual void WindowCreated(HWND) {}
    virtual void WindowDestroying(HWND) {}
    virtual void WindowChanged(HWND, Change) {}
    // EndDialog was called on a modal dialog: its loop should return.
    virtual void ModalEnded(HWND) {}
    // A message was posted (PostMessage): the backend calls ui::PumpMessages soon.
    virtual void MessagePosted() {}
    // The mouse capture moved to this window (null: released).
    virtual void CaptureChanged(HWND) {}

    // Message box answer (IDOK, IDYES, ...) for MB_* type flags.
    virtual int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                               UINT type) = 0;
    // The chosen files, empty when cancelled.
    virtual std::vector<std::string> ChooseFiles(const FileDialogRequest& request) = 0;

    // Key state in the form of GetKeyState: high bit set while down, low bit toggled per press.
    virtual SHORT KeyState(int virtualKey) = 0;

    // Pixels per dialog unit base: average character width and height of the font.
    virtual POINT DialogBaseUnits(const DialogFont& font) = 0;
    // The desktop area that windows are kept inside, in screen pixels.
    virtual RECT WorkArea() = 0;
    // A desktop size (system_metrics.h SM_*); 0 for an unknown one.
    virtual int SystemMetric(int which) = 0;
    // The native window id behind a window, 0 for none.
    virtual unsigned long NativeHandle(HWND) { return 0; }
    // Why the last NativeHandle answered 0 (no display, ...); empty when it did not.
    virtual std::string NativeError() { return {}; }
    // The colour shown at a point of a window's client area, none when that point is not visible.
    virtual std::optional<COLORREF> PixelAt(HWND window, POINT client) = 0;
};

// Makes backend the active one (not owned; it must outlive its use). Null restores the built-in
// headless backend.
HOST_API void SetBackend(Backend* backend);
// The backend set with SetBackend; null while the built-in one serves.
HOST_API Backend* InstalledBackend();
// The active backend, never null.
HOST_API Backend& ActiveBackend();

} // namespace ui
