/*
 * Translates Qt keys, buttons and modifiers into the kit's VK_* and MK_* codes, and keeps a table
 * of key states fed by an application-wide event filter. Key and mouse events pass through
 * eventFilter into set, which records them under their virtual key. State reads that table back,
 * except for Shift, Control and Alt, which it asks of Qt at the moment of the call.
 */
#include "workbench/qt/key_map.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "host/ui/messages.h"

namespace workbench::qt {

int VirtualKeyOf(int key) {
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // the same codes
    // Relies on both F-key ranges being consecutive: F5 is Key_F1 + 4 and becomes VK_F1 + 4.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    default:
        return 0;
    }
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    WPARAM flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

KeyTracker::KeyTracker() {
    // The application object must already exist here; a filter installed on it sees events before
    // their receivers do.
    QCoreApplication::instance()->installEventFilter(this);
}

KeyTracker::~KeyTracker() {
    // The application may already be gone, and its filter list with it.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void KeyTracker::set(int virtualKey, bool down) {
    if (!virtualKey)
        return;
    // A key not seen before starts as 0: up, toggle bit clear.
    SHORT& s = state_[virtualKey];
    // Bit 0 flips only when the key goes from up to down. From 0, a press gives 0x8001, the
    // release 0x0001, the next press 0x8000 and its release 0. A repeated press leaves the bit
    // alone, which matters because Qt can deliver one press to several objects in turn.
    SHORT toggle = static_cast<SHORT>((s & 1) ^ (down && !(s & 0x8000) ? 1 : 0));
    s = static_cast<SHORT>((down ? 0x8000 : 0) | toggle);
}

SHORT KeyTracker::State(int virtualKey) const {
    // Modifiers are asked of the window system: their releases can happen outside our windows.
    Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    auto down = [](bool d) { return static_cast<SHORT>(d ? 0x8000 : 0); };
    switch (virtualKey) {
    case VK_SHIFT:
        return down(mods & Qt::ShiftModifier);
    case VK_CONTROL:
        return down(mods & Qt::ControlModifier);
    case VK_MENU:
        return down(mods & Qt::AltModifier);
    default:
        break;
    }
    auto it = state_.find(virtualKey);
    return it == state_.end() ? 0 : it->second;
}

bool KeyTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Auto-repeat can arrive as release and press pairs, which would flip the toggle bit while
        // the key is held.
        if (!k->isAutoRepeat())
            set(VirtualKeyOf(k->key()), event->type() == QEvent::KeyPress);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        bool down = event->type() == QEvent::MouseButtonPress;
        if (m->button() == Qt::LeftButton)
            set(VK_LBUTTON, down);
        else if (m->button() == Qt::RightButton)
            set(VK_RBUTTON, down);
        else if (m->button() == Qt::MiddleButton)
            set(VK_MBUTTON, down);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace workbench::qt
