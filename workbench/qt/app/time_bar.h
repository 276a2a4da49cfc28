#pragma once
// The time slider under the viewports: one step a frame over the scene's animation range, the
// current frame, and a play button that runs the range at the scene's frame rate, looping.

#include <QWidget>

class QLabel;
class QSlider;
class QTimer;
class QToolButton;

namespace workbench::qt {

class Workspace;

class TimeBar : public QWidget {
    Q_OBJECT
public:
    // The workspace outlives the bar.
    explicit TimeBar(Workspace& workspace, QWidget* parent = nullptr);

    QSlider* slider() { return slider_; }
    QToolButton* playButton() { return play_; }
    bool playing() const;

private:
    void showRange();
    void step();

    Workspace& workspace_;
    QSlider* slider_;
    QLabel* frame_;
    QToolButton* play_;
    QTimer* timer_;
};

} // namespace workbench::qt
