#pragma once
// The host progress bar. It draws a one-line bar on stderr only when stderr is a terminal, so
// batch runs and tests print nothing; the last state is kept for callers to inspect.

#include <string>

namespace workbench {

class ProgressBar {
public:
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

    bool running_ = false;
    bool terminal_ = false; // stderr is a terminal, asked once a run
    bool cancel_ = false;
    int percent_ = 0;
    std::string title_;
};

} // namespace workbench
