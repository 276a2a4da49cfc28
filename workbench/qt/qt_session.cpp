/*
 * Ties the backend's installation to the session's life.
 */
#include "workbench/qt/qt_session.h"

#include "host/ui/dialogs.h"

namespace workbench::qt {

// app_ is declared before backend_, because the backend's key tracker needs the application.
QtSession::QtSession(int& argc, char** argv) : app_(argc, argv) {
    ui::SetBackend(&backend_);
}

QtSession::~QtSession() {
    for (HWND h : ui::AllWindows())
        DestroyWindow(h);
    QCoreApplication::processEvents(); // the widgets' deferred deletions
    ui::SetBackend(nullptr);
}

} // namespace workbench::qt
