#pragma once
// The headless backend: no windows on screen, answers given in advance.
//
// Modal dialogs run their procedure for real: WM_INITDIALOG, then the actions of the dialog's
// script in order (posted messages are pumped before the first and after each), then, when the
// dialog is still open, the script's final command, or when it has none the close box (Escape,
// IDCANCEL, for a dialog without a close box). A procedure that ignores even that is ended with 0
// and its record marked forcedEnd, so a batch run never hangs.
//
// Scripts are queued per template resource id, or in the order dialogs open; a dialog takes the
// oldest script queued for its id, else the oldest script queued without one, else the default
// script (no actions, then the default final command). After a dialog ends its record holds the
// result and a snapshot of its controls as they were at EndDialog.
//
// Message boxes are recorded and answered from a queue; without a queued answer they get the
// answer that does not go on: IDOK for MB_OK, IDNO for MB_YESNO, IDCANCEL for boxes with a Cancel
// button, IDABORT for MB_ABORTRETRYIGNORE. File dialogs are recorded and answered from a queue,
// cancelled without one. Keys and pixels are what the test sets.

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/backend.h"
#include "host/ui/headless/actions.h"
#include "host/ui/headless/native_windows.h"
#include "host/ui/headless/snapshot.h"

namespace ui::headless {

struct DialogScript {
    std::vector<Action> actions;
    // The command sent when the actions ran out and the dialog is still open (IDOK, IDCANCEL,
    // any id, as Press does); none: the close box (IDCANCEL without one).
    std::optional<int> finalCommand = std::nullopt;
};

struct DialogRecord {
    int resourceId = 0;
    HWND owner = nullptr;
    INT_PTR result = 0;
    bool ended = false;               // EndDialog was called (or the dialog was destroyed)
    bool forcedEnd = false;           // the procedure ignored the final command and the close box
    std::vector<std::string> refused; // actions that could not be carried out, with the reason
    DialogSnapshot final;             // the controls when the dialog ended
};

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
    int answer = 0;
    bool queuedAnswerRefused = false; // the queued answer was not one of the box's buttons
};

class HOST_API HeadlessBackend : public Backend {
public:
    HeadlessBackend();
    ~HeadlessBackend() override;

    // Dialog scripts.
    void QueueDialog(int resourceId, DialogScript script);
    void QueueDialog(DialogScript script);
    // The final command of dialogs that find no script; none (the start): the close box.
    void SetDefaultFinalCommand(std::optional<int> command);
    // Scripts no dialog has taken yet.
    std::size_t PendingScripts() const;
    // Modal dialogs in the order they opened (nested ones after their parent). A dialog that
    // ends during WM_INITDIALOG never runs: it takes no script and leaves no record.
    const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
    // The records of dialogs with this resource id, in opening order.
    std::vector<const DialogRecord*> DialogsWithId(int resourceId) const;

    // Message boxes.
    void QueueMessageBoxAnswer(int answer);
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return boxes_; }
    // The answer given without a queued one.
    static int DefaultAnswer(UINT type);

    // File dialogs: each answer is the list of chosen paths (empty: cancel).
    void QueueFileAnswer(std::vector<std::string> paths);
    const std::vector<FileDialogRequest>& FileDialogs() const { return fileDialogs_; }

    // Keys and mouse buttons (VK_*): down or up from now on; each press flips the toggle bit.
    void SetKeyDown(int virtualKey, bool down);
    // Every client pixel of the window shows this colour (PixelAt), except those of the frame
    // the host draws (SetWindowFrame); none: unknown.
    void SetWindowColour(HWND window, std::optional<COLORREF> colour);
    void SetWorkArea(RECT area) { workArea_ = area; }

    // Backend.
    void RunModal(HWND dialog) override;
    void ModalEnded(HWND dialog) override;
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;
    SHORT KeyState(int virtualKey) override;
    POINT DialogBaseUnits(const DialogFont& font) override;
    RECT WorkArea() override { return workArea_; }
    std::optional<COLORREF> PixelAt(HWND window, POINT client) override;
    // The work area's size for the screen; 16 for small icons, 13 for menu check marks.
    int SystemMetric(int which) override;
    // A real X window behind a child window, made on first request (native_windows.h); 0 when
    // no X display can be opened (NativeError() says why).
    unsigned long NativeHandle(HWND window) override;
    void WindowChanged(HWND window, Change change) override;
    void WindowDestroying(HWND window) override;
    std::string NativeError() override { return native_ ? native_->LastError() : std::string(); }

private:
    DialogScript takeScript(int resourceId);

    std::map<int, std::deque<DialogScript>> byId_;
    std::deque<DialogScript> inOrder_;
    std::optional<int> defaultFinal_;
    std::vector<DialogRecord> dialogs_;
    std::map<HWND, std::size_t> running_; // open modal dialog -> its record
    std::deque<int> boxAnswers_;
    std::vector<MessageBoxRecord> boxes_;
    std::deque<std::vector<std::string>> fileAnswers_;
    std::vector<FileDialogRequest> fileDialogs_;
    std::map<int, SHORT> keys_;
    std::map<HWND, COLORREF> colours_;
    RECT workArea_{0, 0, 1920, 1080};
    std::unique_ptr<NativeWindows> native_;
};

// Installs a headless backend for the life of a scope (a test), restoring the previous one; windows
// created in the scope and still open at its end are destroyed.
class HOST_API ScopedHeadless {
public:
    ScopedHeadless();
    ~ScopedHeadless();
    ScopedHeadless(const ScopedHeadless&) = delete;
    ScopedHeadless& operator=(const ScopedHeadless&) = delete;
    HeadlessBackend& operator*() { return backend_; }
    HeadlessBackend* operator->() { return &backend_; }

private:
    HeadlessBackend backend_;
    Backend* previous_;
    std::vector<HWND> before_;
};

} // namespace ui::headless
