#pragma once
// The host progress bar in the main window's status bar: the work's title, the bar and its
// Cancel button. While the bar shows, the window keeps answering (so Cancel can be pressed);
// busyChanged lets the window disable everything else meanwhile, so that nothing else starts
// (opening a scene under a running export, say).

#include <QWidget>

#include "workbench/core/progress_bar.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace workbench::qt {

class ProgressStrip : public QWidget, public ProgressView {
    Q_OBJECT
public:
    // Shows `bar` (borrowed; it must outlive the strip, which detaches itself when it goes).
    explicit ProgressStrip(ProgressBar& bar, QWidget* parent = nullptr);
    ~ProgressStrip() override;

    QPushButton* cancelButton() { return cancel_; }
    QProgressBar* bar() { return progress_; }

    void progressShown(const std::string& title) override;
    void progressChanged(int percent, const std::string& title) override;
    void progressHidden() override;

Q_SIGNALS:
    // True when long work starts, false when it ends.
    void busyChanged(bool busy);

private:
    ProgressBar& model_;
    QLabel* title_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

} // namespace workbench::qt
