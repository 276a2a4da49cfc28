#pragma once
// Qt keys and buttons as the kit's virtual keys, and the key state the kit reads.

#include <QObject>
#include <map>

#include "host/ui/win_types.h"

namespace workbench::qt {

// The kit's virtual key for a Qt key; 0 for keys without one.
int VirtualKeyOf(int qtKey);
// The MK_* flags of Qt buttons and modifiers, as mouse messages carry them.
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// Watches every key and button of the application and answers GetKeyState.
class KeyTracker : public QObject {
public:
    KeyTracker();
    ~KeyTracker() override;
    SHORT State(int virtualKey) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void set(int virtualKey, bool down);
    std::map<int, SHORT> state_;
};

} // namespace workbench::qt
