#pragma once
// Widgets for the kit's dialogs and controls: made from the window model, refreshed from it, and
// reporting what the artist does through the kit's artist functions.

#include <QDialog>

#include "host/ui/window.h"

namespace workbench::qt {

// A dialog of the kit. Its close box and Escape become WM_CLOSE / IDCANCEL for the procedure and
// Enter IDOK; the procedure decides when the dialog ends.
class KitDialog : public QDialog {
public:
    KitDialog(HWND dialog, QWidget* parent);
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    HWND dialog_;
};

// The widget of a control (a child of its dialog's widget), showing the model's current state.
QWidget* CreateControlWidget(const ui::Window& control, QWidget* dialog);
// Shows one changed aspect of the control's model (text, checks, rows, colours, properties).
void SyncControlWidget(const ui::Window& control, QWidget* widget, ui::Change what);

} // namespace workbench::qt
