/*
 * Translates Qt events on a widget into messages for the kit window whose handle it holds. Mouse
 * events go through ui::DeliverMouse, while keys, sizes and paints go out with SendMessage. The
 * widget starts in on-screen mode, where Qt draws nothing on it; frameChanged() moves it to
 * ordinary Qt painting, and nothing here moves it back. Painting and resizing look the window up
 * from its handle each time and do nothing if there is none.
 */
#include "workbench/qt/child_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "workbench/qt/key_map.h"

namespace workbench::qt {

void PaintWindowFrame(QPainter& painter, HWND window, int width, int height) {
    const ui::Window* w = ui::FromHandle(window);
    if (!w || !w->frameColour || w->frameWidth <= 0)
        return;
    const QColor colour(GetRValue(*w->frameColour), GetGValue(*w->frameColour), GetBValue(*w->frameColour));
    const int f = w->frameWidth;
    // Four strips inside the edges. At 100 by 50 with f = 2 they cover rows 0-1 and 48-49 and
    // columns 0-1 and 98-99; the corners are painted twice in the same colour.
    painter.fillRect(0, 0, width, f, colour);
    painter.fillRect(0, height - f, width, f, colour);
    painter.fillRect(0, 0, f, height, colour);
    painter.fillRect(width - f, 0, f, height, colour);
}

ChildWidget::ChildWidget(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
    // What an engine render window embedded in the widget needs.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    // This and the next attribute keep Qt from erasing the background before a paint, which would
    // wipe what the engine drew.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Qt expects a null engine from a widget that paints on screen. Once that attribute is off, the
// normal engine is needed for QPainter to work.
QPaintEngine* ChildWidget::paintEngine() const {
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void ChildWidget::frameChanged() {
    // A window with a frame is a panel that the host draws, not an engine's target.
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
}

void ChildWidget::paintEvent(QPaintEvent*) {
    ui::Window* w = ui::FromHandle(window_);
    if (w && !testAttribute(Qt::WA_PaintOnScreen)) {
        // The painter ends with this block, before WM_PAINT goes out, so what the window draws
        // comes after the background and frame.
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        PaintWindowFrame(painter, window_, width(), height());
    }
    if (w) {
        // Cleared before the message, so a flag set again during WM_PAINT is kept.
        w->invalid = false;
        SendMessage(window_, WM_PAINT, 0, 0);
    }
}

void ChildWidget::resizeEvent(QResizeEvent*) {
    ui::Window* w = ui::FromHandle(window_);
    if (!w)
        return;
    // Sizes set through the kit (MoveWindow) were sent already; this is a size from the layout.
    if (w->rect.right - w->rect.left == width() && w->rect.bottom - w->rect.top == height())
        return;
    // The rectangle holds edges, not a size: a 300 by 200 widget at (10, 20) gives {10, 20, 310,
    // 220}. It is stored first, so the WM_SIZE handler reads the new size.
    w->rect = {x(), y(), x() + width(), y() + height()};
    SendMessage(window_, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<unsigned>(width()), static_cast<unsigned>(height())));
}

void ChildWidget::mouse(QMouseEvent* e, UINT left, UINT right, UINT middle) {
    UINT msg = e->button() == Qt::LeftButton ? left : e->button() == Qt::RightButton ? right : middle;
    if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton && e->button() != Qt::MiddleButton)
        return;
    QPoint p = e->position().toPoint();
    // On a release, e->buttons() no longer holds the button that went up; msg still names it.
    ui::DeliverMouse(window_, msg, {p.x(), p.y()}, MouseKeyFlags(e->buttons(), e->modifiers()));
}

void ChildWidget::mousePressEvent(QMouseEvent* e) {
    setFocus();
    mouse(e, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
}

void ChildWidget::mouseReleaseEvent(QMouseEvent* e) {
    mouse(e, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP);
}

void ChildWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    mouse(e, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
}

void ChildWidget::mouseMoveEvent(QMouseEvent* e) {
    QPoint p = e->position().toPoint();
    ui::DeliverMouse(window_, WM_MOUSEMOVE, {p.x(), p.y()}, MouseKeyFlags(e->buttons(), e->modifiers()));
}

void ChildWidget::wheelEvent(QWheelEvent* e) {
    QPoint p = e->position().toPoint();
    // The vertical delta goes through unscaled, as Qt and Windows both count 120 for one notch.
    ui::DeliverMouse(window_, WM_MOUSEWHEEL, {p.x(), p.y()}, MouseKeyFlags(e->buttons(), e->modifiers()),
                     e->angleDelta().y());
}

void ChildWidget::keyPressEvent(QKeyEvent* e) {
    int vk = VirtualKeyOf(e->key());
    // The low bits are a repeat count of 1; bit 30 says that the key was already down, which marks
    // an auto-repeat.
    if (vk)
        SendMessage(window_, WM_KEYDOWN, static_cast<WPARAM>(vk), e->isAutoRepeat() ? (1 | (1 << 30)) : 1);
    // The key-down handler may have destroyed the window, so the handle is checked again before
    // the character goes out.
    if (!e->text().isEmpty() && IsWindow(window_))
        SendMessage(window_, WM_CHAR, static_cast<WPARAM>(e->text().at(0).unicode()), 1);
}

void ChildWidget::keyReleaseEvent(QKeyEvent* e) {
    // Qt also reports releases during auto-repeat. Skipping them leaves one WM_KEYUP, for when the
    // key really goes up.
    if (int vk = VirtualKeyOf(e->key()); vk && !e->isAutoRepeat())
        SendMessage(window_, WM_KEYUP, static_cast<WPARAM>(vk), 1);
}

} // namespace workbench::qt
