#pragma once
// The Qt 6 backend of the windowing kit: dialogs become QDialogs with one widget per control,
// child windows become native QWidgets that forward their events as window messages, message
// boxes and file dialogs are Qt's own. The kit's window model stays the truth: widgets show it,
// and what the artist does goes back through the kit's artist functions (host/ui/artist_input.h).
//
// Create it after the QApplication and install it with ui::SetBackend before the first window;
// destroy it (after ui::SetBackend(nullptr)) before the QApplication goes.

#include <QPointer>
#include <QWidget>
#include <map>

#include "host/ui/backend.h"

class QEventLoop;

namespace workbench::qt {

class KeyTracker;

class QtBackend : public ui::Backend {
public:
    QtBackend();
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // The widget that shows a window of the kit; null when there is none (yet).
    QWidget* WidgetOf(HWND h) const;
    // The window of the kit that a widget shows; null for other widgets.
    HWND WindowOf(const QWidget* w) const;
    // Makes the application's own main widget (not owned) the host main window of the kit, so
    // that dialogs are owned by it and child windows of GetMainWindow() appear inside it.
    void AdoptMainWidget(QWidget* widget);

    void RunModal(HWND dialog) override;
    void WindowCreated(HWND h) override;
    void WindowDestroying(HWND h) override;
    void WindowChanged(HWND h, ui::Change what) override;
    void ModalEnded(HWND dialog) override;
    void MessagePosted() override;
    void CaptureChanged(HWND h) override;
    int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    std::vector<std::string> ChooseFiles(const FileDialogRequest& request) override;
    SHORT KeyState(int virtualKey) override;
    POINT DialogBaseUnits(const DialogFont& font) override;
    RECT WorkArea() override;
    std::optional<COLORREF> PixelAt(HWND window, POINT client) override;
    int SystemMetric(int which) override;
    unsigned long NativeHandle(HWND h) override;

private:
    QWidget* parentWidget(const ui::Window& w) const;
    void place(const ui::Window& w, QWidget* widget);

    std::map<HWND, QPointer<QWidget>> widgets_;
    std::map<HWND, QEventLoop*> loops_;
    std::unique_ptr<KeyTracker> keys_;
    QPointer<QWidget> adopted_; // the application's main widget, not ours to delete
    HWND captured_ = nullptr;
    bool pumpScheduled_ = false;
};

} // namespace workbench::qt
