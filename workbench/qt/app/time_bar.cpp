/*
 * Ties a slider that counts frames to a workspace time that counts ticks. A slider move sets the
 * time, and a time change from elsewhere moves the slider; setting a slider to the value it
 * already has emits nothing, which ends the loop. Playback only moves the slider, so it reaches
 * the workspace by the same path as a drag.
 */
#include "workbench/qt/app/time_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include "workbench/qt/app/workspace.h"

namespace workbench::qt {

TimeBar::TimeBar(Workspace& workspace, QWidget* parent) : QWidget(parent), workspace_(workspace) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    play_ = new QToolButton;
    play_->setObjectName("play");
    play_->setText("Play");
    play_->setCheckable(true);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName("timeSlider");
    frame_ = new QLabel;
    frame_->setMinimumWidth(90);
    layout->addWidget(play_);
    layout->addWidget(slider_, 1);
    layout->addWidget(frame_);
    timer_ = new QTimer(this);

    connect(slider_, &QSlider::valueChanged, this, [this](int frame) {
        workspace_.setTime(frame * workspace_.scene().ticksPerFrame());
        frame_->setText(QString("%1 / %2").arg(frame).arg(slider_->maximum()));
    });
    connect(play_, &QToolButton::toggled, this, [this](bool on) {
        play_->setText(on ? "Stop" : "Play");
        // The rate is read when play starts. At 30 frames a second the timer fires every 33 ms.
        if (on)
            timer_->start(1000 / workspace_.scene().frameRate());
        else
            timer_->stop();
    });
    connect(timer_, &QTimer::timeout, this, &TimeBar::step);
    connect(&workspace_, &Workspace::sceneReplaced, this, &TimeBar::showRange);
    connect(&workspace_, &Workspace::timeChanged, this,
            [this] { slider_->setValue(workspace_.time() / workspace_.scene().ticksPerFrame()); });
    showRange();
}

bool TimeBar::playing() const {
    return timer_->isActive();
}

void TimeBar::showRange() {
    // Unchecking the button stops the timer through the toggled handler.
    play_->setChecked(false);
    const int tpf = workspace_.scene().ticksPerFrame();
    const Interval range = workspace_.scene().animationRange();
    // Changing the range can clamp the value; with signals blocked, that does not set the
    // workspace time. The label's handler is silent too, so the text is set here.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(range.Start() / tpf, range.End() / tpf);
    slider_->setValue(workspace_.time() / tpf);
    frame_->setText(QString("%1 / %2").arg(slider_->value()).arg(slider_->maximum()));
}

void TimeBar::step() {
    const int next = slider_->value() + 1;
    slider_->setValue(next > slider_->maximum() ? slider_->minimum() : next);
}

} // namespace workbench::qt
