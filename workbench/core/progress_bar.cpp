/*
 * Keeps the state of one progress run and shows it on a terminal line and in an optional view.
 * start() resets the state and settles whether there is a terminal, update() changes it, and end()
 * closes both displays; outside a run update() still records its values but shows nothing.
 */
#include "workbench/core/progress_bar.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace workbench {

namespace {
bool onTerminal() {
    return isatty(STDERR_FILENO) == 1;
}
} // namespace

void ProgressBar::start(const std::string& title) {
    running_ = true;
    cancel_ = false;
    percent_ = 0;
    title_ = title;
    terminal_ = onTerminal();
    draw();
    if (view_)
        view_->progressShown(title_);
}

void ProgressBar::update(int percent, const std::string& title) {
    const int clamped = std::clamp(percent, 0, 100);
    const bool changed = clamped != percent_ || (!title.empty() && title != title_);
    percent_ = clamped;
    if (!title.empty())
        title_ = title;
    // A long export updates once an object: the line is drawn again only when it changes.
    if (running_ && changed)
        draw();
    if (running_ && view_)
        view_->progressChanged(percent_, title_);
}

void ProgressBar::end() {
    // draw() leaves the cursor on the bar's line, so a newline is needed before other output.
    if (running_ && terminal_)
        std::fputs("\n", stderr);
    if (running_ && view_)
        view_->progressHidden();
    running_ = false;
}

void ProgressBar::draw() const {
    if (!terminal_)
        return;
    constexpr int width = 40;
    // At 50 percent filled is 20: the precision prints 20 signs and the field width adds 20
    // spaces. The fixed widths make each drawing cover the one before it.
    const int filled = percent_ * width / 100;
    std::fprintf(stderr, "\r%-30.30s [%.*s%*s] %3d%%", title_.c_str(), filled,
                 "========================================", width - filled, "", percent_);
    std::fflush(stderr);
}

} // namespace workbench
