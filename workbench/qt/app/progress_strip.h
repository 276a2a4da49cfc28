#pragma once
// The host progress bar in the main window's status bar: the work's title, the bar and its
// Cancel button. While the bar shows, the window keeps answering (so Cancel can be pressed)
// while the rest of the window (`guarded`) is disabled, so that nothing else starts meanwhile.

#include <QPointer>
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
    // `guarded` (borrowed, may be null) is disabled while work runs.
    ProgressStrip(ProgressBar& bar, QWidget* guarded, QWidget* parent = nullptr);
    ~ProgressStrip() override;

    QPushButton* cancelButton() { return cancel_; }
    QProgressBar* bar() { return progress_; }

    void progressShown(const std::string& title) override;
    void progressChanged(int percent, const std::string& title) override;
    void progressHidden() override;

private:
    ProgressBar& model_;
    QPointer<QWidget> guarded_;
    QLabel* title_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

} // namespace workbench::qt
