#pragma once
// The host progress bar. It draws a one-line bar on stderr only when stderr is a terminal, so
// batch runs and tests print nothing; the last state is kept for callers to inspect. A window
// may show it too (ProgressView): its cancel button calls setCancel(true).

#include <string>

namespace workbench {

// Where a window shows the bar. Called on the thread that runs the long work, which is the
// window's own: a view keeps its window answering (its cancel button) while it is shown.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void progressShown(const std::string& title) = 0;
    virtual void progressChanged(int percent, const std::string& title) = 0;
    virtual void progressHidden() = 0;
};

class ProgressBar {
public:
    // The window that shows the bar (borrowed, null: none); it must outlive the setting.
    void setView(ProgressView* view) { view_ = view; }

    // Starting while a bar runs restarts it with the new title.
    void start(const std::string& title);
    // Percentages are clamped to 0..100; a non-empty title replaces the shown one.
    void update(int percent, const std::string& title = {});
    void end();

    bool running() const { return running_; }
    int lastPercent() const { return percent_; }
    const std::string& title() const { return title_; }
    bool cancelled() const { return cancel_; }
    void setCancel(bool on) { cancel_ = on; }

private:
    void draw() const;

    ProgressView* view_ = nullptr;
    bool running_ = false;
    bool terminal_ = false; // stderr is a terminal, asked once a run
    bool cancel_ = false;
    int percent_ = 0;
    std::string title_;
};

} // namespace workbench
