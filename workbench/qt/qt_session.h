#pragma once
// The desktop session of the workbench: the QApplication and the Qt backend of the windowing kit,
// installed for the session's life. Create one at start to run with windows on screen; without
// one the kit stays headless.

#include <QApplication>

#include "workbench/qt/qt_backend.h"

namespace workbench::qt {

class QtSession {
public:
    // argc and argv must outlive the session (Qt keeps them).
    QtSession(int& argc, char** argv);
    // Destroys the windows still open, then gives the kit its headless backend back.
    ~QtSession();
    QtSession(const QtSession&) = delete;
    QtSession& operator=(const QtSession&) = delete;

    QApplication& App() { return app_; }
    QtBackend& Backend() { return backend_; }

private:
    QApplication app_;
    QtBackend backend_;
};

} // namespace workbench::qt
