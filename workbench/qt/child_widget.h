#pragma once
// A child window of the kit as a native Qt widget: its Qt events become the window's messages.
// It paints nothing itself (an engine renders into it through its native window id), unless the
// host gave it a frame (SetWindowFrame): from then on it paints the frame and its background
// (child windows keep their own pixels).

#include <QWidget>

#include "host/ui/win_types.h"

class QPainter;

namespace workbench::qt {

// Paints the frame the host gave window (SetWindowFrame) along the edges of a widget of size
// width by height; nothing for a window without one.
void PaintWindowFrame(QPainter& painter, HWND window, int width, int height);

class ChildWidget : public QWidget {
public:
    ChildWidget(HWND window, QWidget* parent);
    QPaintEngine* paintEngine() const override;
    // The window's frame changed: paint it.
    void frameChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void mouse(QMouseEvent* e, UINT left, UINT right, UINT middle);
    HWND window_;
};

} // namespace workbench::qt
