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
    draw();
}

void ProgressBar::update(int percent, const std::string& title) {
    percent_ = std::clamp(percent, 0, 100);
    if (!title.empty())
        title_ = title;
    if (running_)
        draw();
}

void ProgressBar::end() {
    if (running_ && onTerminal())
        std::fputs("\n", stderr);
    running_ = false;
}

void ProgressBar::draw() const {
    if (!onTerminal())
        return;
    constexpr int width = 40;
    const int filled = percent_ * width / 100;
    std::fprintf(stderr, "\r%-30.30s [%.*s%*s] %3d%%", title_.c_str(), filled,
                 "========================================", width - filled, "", percent_);
    std::fflush(stderr);
}

} // namespace workbench
