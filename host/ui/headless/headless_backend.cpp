/*
 * Stands in for a desktop: it plays queued scripts into modal dialogs, answers message boxes and
 * file dialogs from queues, and serves keys, colours and metrics from values set in advance.
 * RunModal opens a record, takes a script and performs its actions, while ModalEnded fills in that
 * record through running_ when the dialog ends. Queues must be filled before the dialog or box
 * opens, since an empty queue gives the default answer at once. ScopedHeadless installs such a
 * backend and puts the previous one back.
 */
#include "host/ui/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/message_box.h"
#include "host/ui/system_metrics.h"

namespace ui::headless {

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

unsigned long HeadlessBackend::NativeHandle(HWND window) {
    // Created on first request, so a run that asks for no native handle keeps native_ null and the
    // two notifications below do nothing.
    if (!native_)
        native_ = std::make_unique<NativeWindows>();
    return native_->HandleOf(window);
}

void HeadlessBackend::WindowChanged(HWND window, Change change) {
    if (native_ && change == Change::Geometry)
        native_->Moved(window);
}

void HeadlessBackend::WindowDestroying(HWND window) {
    if (native_)
        native_->Destroying(window);
}

void HeadlessBackend::QueueDialog(int resourceId, DialogScript script) {
    byId_[resourceId].push_back(std::move(script));
}

void HeadlessBackend::QueueDialog(DialogScript script) {
    inOrder_.push_back(std::move(script));
}

void HeadlessBackend::SetDefaultFinalCommand(std::optional<int> command) {
    defaultFinal_ = command;
}

// A count above zero at the end of a test means that fewer dialogs took scripts than were queued.
std::size_t HeadlessBackend::PendingScripts() const {
    std::size_t n = inOrder_.size();
    for (const auto& [id, q] : byId_)
        n += q.size();
    return n;
}

// The pointers lead into dialogs_, which grows when another modal dialog runs, so use them before
// that happens.
std::vector<const DialogRecord*> HeadlessBackend::DialogsWithId(int resourceId) const {
    std::vector<const DialogRecord*> found;
    for (const DialogRecord& r : dialogs_)
        if (r.resourceId == resourceId)
            found.push_back(&r);
    return found;
}

DialogScript HeadlessBackend::takeScript(int resourceId) {
    auto it = byId_.find(resourceId);
    // A queue stays in the map after its last script is taken, hence the test for empty. With one
    // script queued for id 101 and one without an id, dialog 101 takes its own and leaves the
    // other for the next dialog.
    if (it != byId_.end() && !it->second.empty()) {
        DialogScript s = std::move(it->second.front());
        it->second.pop_front();
        return s;
    }
    if (!inOrder_.empty()) {
        DialogScript s = std::move(inOrder_.front());
        inOrder_.pop_front();
        return s;
    }
    // The default final command applies only here; a queued script without a final command gets
    // the close box instead.
    return DialogScript{{}, defaultFinal_};
}

void HeadlessBackend::RunModal(HWND dialog) {
    Window* d = FromHandle(dialog);
    if (!d)
        return;
    std::size_t index = dialogs_.size();
    dialogs_.push_back({});
    dialogs_[index].resourceId = d->resourceId;
    dialogs_[index].owner = d->owner;
    // Registered before any message is pumped, because the dialog may end during the first pump
    // and ModalEnded finds the record through this entry.
    running_[dialog] = index;
    auto open = [&] {
        // Looked up afresh on each call, since an action or a pumped message may have destroyed
        // the window.
        Window* w = FromHandle(dialog);
        return w && !w->ended;
    };
    // Records are addressed by index: nested dialogs append to dialogs_ while this one runs.
    auto refuse = [&](const Action& a, const std::string& why) {
        dialogs_[index].refused.push_back(a.Describe() + ": " + why);
    };

    // Taken before pumping, so that a nested dialog opened by a posted message cannot take the
    // script meant for this one.
    DialogScript script = takeScript(d->resourceId);
    // What the procedure posted while it initialised arrives before the artist's first action.
    PumpMessages();
    for (const Action& a : script.actions) {
        if (!open()) {
            // The remaining actions are recorded one by one, so the record shows each step that
            // was not reached.
            refuse(a, "the dialog had already ended");
            continue;
        }
        if (std::string why = Perform(dialog, a); !why.empty())
            refuse(a, why);
        PumpMessages();
    }
    if (open()) {
        // Without a final command the artist closes the dialog: its close box, or Escape
        // (IDCANCEL) when it has none.
        Window* w = FromHandle(dialog);
        Action last = script.finalCommand ? Press(*script.finalCommand)
                      : w->closeBox       ? Close()
                                          : Press(IDCANCEL);
        if (std::string why = Perform(dialog, last); !why.empty())
            refuse(last, why);
        PumpMessages();
    }
    if (open()) {
        dialogs_[index].forcedEnd = true;
        EndDialog(dialog, 0);
    }
    // Removed last, so that an end forced just above can still reach the record.
    running_.erase(dialog);
}

void HeadlessBackend::ModalEnded(HWND dialog) {
    auto it = running_.find(dialog);
    Window* d = FromHandle(dialog);
    // A dialog that RunModal is not running has no entry and is ignored.
    if (it == running_.end() || !d)
        return;
    DialogRecord& r = dialogs_[it->second];
    r.ended = true;
    r.result = d->result;
    // The snapshot copies the controls, so the record stays readable after the window is gone.
    r.final = TakeSnapshot(dialog);
}

int HeadlessBackend::DefaultAnswer(UINT type) {
    // The mask strips the icon and default button bits, so MB_YESNO | MB_ICONQUESTION is still
    // matched as MB_YESNO.
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

void HeadlessBackend::QueueMessageBoxAnswer(int answer) {
    boxAnswers_.push_back(answer);
}

int HeadlessBackend::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                                    UINT type) {
    MessageBoxRecord r{owner, text, caption, type, DefaultAnswer(type), false};
    if (!boxAnswers_.empty()) {
        int queued = boxAnswers_.front();
        // The answer is used up even when it does not fit, so later boxes keep their own answers.
        // IDYES queued for an MB_OK box leaves the answer at IDOK and sets queuedAnswerRefused.
        boxAnswers_.pop_front();
        std::vector<int> buttons = MessageBoxButtons(type);
        if (std::find(buttons.begin(), buttons.end(), queued) != buttons.end())
            r.answer = queued;
        else
            r.queuedAnswerRefused = true;
    }
    boxes_.push_back(r);
    return r.answer;
}

void HeadlessBackend::QueueFileAnswer(std::vector<std::string> paths) {
    fileAnswers_.push_back(std::move(paths));
}

std::vector<std::string> HeadlessBackend::ChooseFiles(const FileDialogRequest& request) {
    fileDialogs_.push_back(request);
    if (fileAnswers_.empty())
        return {};
    std::vector<std::string> answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    // A single-selection request gets only the first of several queued paths.
    if (!request.multiSelect && answer.size() > 1)
        answer.resize(1);
    return answer;
}

void HeadlessBackend::SetKeyDown(int virtualKey, bool down) {
    SHORT& state = keys_[virtualKey];
    bool wasDown = (state & 0x8000) != 0;
    SHORT toggle = static_cast<SHORT>(state & 1);
    // Only a change from up to down flips the toggle bit; repeating down leaves it alone. From 0,
    // press, release, press and release give 0x8001, 0x0001, 0x8000 and 0.
    if (down && !wasDown)
        toggle = static_cast<SHORT>(toggle ^ 1);
    state = static_cast<SHORT>((down ? 0x8000 : 0) | toggle);
}

SHORT HeadlessBackend::KeyState(int virtualKey) {
    auto it = keys_.find(virtualKey);
    return it == keys_.end() ? 0 : it->second;
}

POINT HeadlessBackend::DialogBaseUnits(const DialogFont& font) {
    // The classic 8-point dialog font measures 6 by 13 pixels; other sizes scale with it.
    int points = font.points > 0 ? font.points : 8;
    // Rounded to the nearest pixel: 10 points give 7.5 by 16.25, hence 8 by 16.
    return {static_cast<int>(std::lround(6.0 * points / 8)),
            static_cast<int>(std::lround(13.0 * points / 8))};
}

void HeadlessBackend::SetWindowColour(HWND window, std::optional<COLORREF> colour) {
    if (colour)
        colours_[window] = *colour;
    else
        colours_.erase(window);
}

std::optional<COLORREF> HeadlessBackend::PixelAt(HWND window, POINT client) {
    if (const Window* w = FromHandle(window); w && w->frameColour && w->frameWidth > 0) {
        const int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
        const int f = w->frameWidth;
        // The frame takes precedence over the set colour. In a 100 wide window with a frame of 2,
        // columns 0, 1, 98 and 99 belong to it.
        if (client.x < f || client.y < f || client.x >= width - f || client.y >= height - f)
            return w->frameColour;
    }
    auto it = colours_.find(window);
    if (it == colours_.end())
        return std::nullopt;
    return it->second;
}

int HeadlessBackend::SystemMetric(int which) {
    switch (which) {
    case SM_CXSCREEN:
        return workArea_.right - workArea_.left;
    case SM_CYSCREEN:
        return workArea_.bottom - workArea_.top;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    default:
        return 0;
    }
}

// The previous backend and the existing windows are noted before the switch; the destructor needs
// both to tell what to undo.
ScopedHeadless::ScopedHeadless() : previous_(InstalledBackend()), before_(AllWindows()) {
    SetBackend(&backend_);
}

ScopedHeadless::~ScopedHeadless() {
    for (HWND h : AllWindows())
        if (std::find(before_.begin(), before_.end(), h) == before_.end())
            DestroyWindow(h);
    // Restored after the windows are destroyed, so they go while this backend is still installed,
    // and before backend_ itself is destroyed.
    SetBackend(previous_);
}

} // namespace ui::headless
