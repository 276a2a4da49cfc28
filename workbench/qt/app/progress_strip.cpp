/*
 * Shows a progress model as a title, a bar and a button, and passes Cancel back to it. The model
 * reports through the three progress methods; the first two process pending events, which lets a
 * click through while the work occupies the thread.
 */
#include "workbench/qt/app/progress_strip.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace workbench::qt {

ProgressStrip::ProgressStrip(ProgressBar& bar, QWidget* parent) : QWidget(parent), model_(bar) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    title_ = new QLabel;
    progress_ = new QProgressBar;
    progress_->setObjectName("progress");
    progress_->setRange(0, 100);
    progress_->setMinimumWidth(200);
    cancel_ = new QPushButton("Cancel");
    cancel_->setObjectName("cancelProgress");
    layout->addWidget(title_);
    layout->addWidget(progress_);
    layout->addWidget(cancel_);
    // Only marks the model as cancelled; the work ends when it next asks.
    connect(cancel_, &QPushButton::clicked, this, [this] { model_.setCancel(true); });
    setVisible(false);
    model_.setView(this);
}

ProgressStrip::~ProgressStrip() {
    // The model outlives the strip and must not call a destroyed view.
    model_.setView(nullptr);
}

void ProgressStrip::progressShown(const std::string& title) {
    title_->setText(QString::fromStdString(title));
    progress_->setValue(0);
    setVisible(true);
    // Comes before processEvents, so the window has locked its other controls when waiting clicks
    // are delivered.
    Q_EMIT busyChanged(true);
    QApplication::processEvents();
}

void ProgressStrip::progressChanged(int percent, const std::string& title) {
    title_->setText(QString::fromStdString(title));
    progress_->setValue(percent);
    QApplication::processEvents();
}

void ProgressStrip::progressHidden() {
    setVisible(false);
    Q_EMIT busyChanged(false);
}

} // namespace workbench::qt
