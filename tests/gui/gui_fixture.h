#pragma once
// The desktop workbench's main window on the sample scene, shown for real (on the X display when
// there is one, else on Qt's offscreen platform), with the plug-ins of the build loaded; and a
// way to answer the modal dialogs a menu command opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin/notify.h"
#include "host/ui/ui_colors.h"
#include "support/qt_test_session.h"
#include "workbench/app/host_root.h"
#include "workbench/core/core.h"
#include "workbench/document/scene_document.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/qt/app/main_window.h"
#include "workbench/qt/app/scene_tree.h"
#include "workbench/qt/app/viewport_panel.h"
#include "workbench/qt/app/workspace.h"
#include "workbench/qt/qt_session.h"
#include "workbench/viewports/host_viewport.h"

namespace guitest {

class MainWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        session =
            new workbench::qt::QtSession(test_support::qtArguments().argc, test_support::qtArguments().argv);
        plugins = new workbench::PluginLoader([](const std::string&) {});
        plugins->LoadFolder(PLUGIN_DIR);
        plugins->StartUtilities(); // the live viewport, with each core
        hostRoot = new std::string(std::filesystem::current_path() / "host_root");
        if (std::string why = workbench::layOutHostRoot(*hostRoot); !why.empty())
            FAIL() << why;
    }
    static void TearDownTestSuite() {
        delete plugins;
        plugins = nullptr;
        delete hostRoot;
        hostRoot = nullptr;
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        core =
            std::make_unique<workbench::Core>(workbench::loadScene(SAMPLES_DIR "/courtyard.json"), *hostRoot);
        core->install();
        workspace = std::make_unique<workbench::qt::Workspace>(*core);
        workspace->setScenePath(SAMPLES_DIR "/courtyard.json");
        window = std::make_unique<workbench::qt::MainWindow>(*workspace);
        session->Backend().AdoptMainWidget(window.get());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Menu shortcuts (Ctrl+Z, Delete) reach only the active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        workspace.reset();
        core.reset();
        QApplication::processEvents();
    }

    static inline workbench::qt::QtSession* session = nullptr;
    static inline workbench::PluginLoader* plugins = nullptr;
    static inline std::string* hostRoot = nullptr;
    std::unique_ptr<workbench::Core> core;
    std::unique_ptr<workbench::qt::Workspace> workspace;
    std::unique_ptr<workbench::qt::MainWindow> window;
};

// Where the tests keep their screenshots: build/artefacts/gui, beside build/bin.
inline std::filesystem::path artefactDir() {
    std::filesystem::path dir =
        std::filesystem::path(WORKBENCH_EXE).parent_path().parent_path() / "artefacts" / "gui";
    std::filesystem::create_directories(dir);
    return dir;
}

// Answers the modal windows that open while `command` runs, one step each in order: a step gets
// the modal widget and acts on it (a click, a typed file name). A modal window beyond the steps is
// rejected and its title kept in `unexpected`, so that a test fails instead of hanging.
struct ModalScript {
    std::vector<std::function<void(QWidget*)>> steps;
    std::vector<QString> seen;
    std::vector<QString> unexpected;

    void runWhile(const std::function<void()>& command) {
        QTimer timer;
        QWidget* last = nullptr;
        std::size_t next = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == last || !modal->isVisible())
                return;
            last = modal;
            seen.push_back(modal->windowTitle());
            if (next < steps.size())
                steps[next++](modal);
            else {
                unexpected.push_back(modal->windowTitle());
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            }
        });
        timer.start(20);
        command();
        timer.stop();
    }
};

// The centre of the panel's pure white pixels (the selection's wire colour) and their count.
struct WhitePixels {
    double x = 0, y = 0;
    int count = 0;
};
inline WhitePixels whitePixels(const QImage& image) {
    WhitePixels w;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
                w.x += x;
                w.y += y;
                ++w.count;
            }
    if (w.count) {
        w.x /= w.count;
        w.y /= w.count;
    }
    return w;
}

inline void selectInTree(workbench::qt::SceneTree* tree, const workbench::SceneNode* node) {
    QTreeWidgetItem* item = tree->itemOf(node);
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Types a value into a spin box of the property panel and confirms it with Enter.
inline void typeValue(QWidget* window, const char* field, const QString& value) {
    auto* spin = window->findChild<QDoubleSpinBox*>(field);
    ASSERT_NE(spin, nullptr) << field;
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, value);
    QTest::keyClick(spin, Qt::Key_Return);
}

inline QImage grabPanel(workbench::qt::ViewportPanel* panel) {
    panel->repaint();
    return panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the image of a panel shows the host's active-viewport frame (UI_COLOR_VIEWPORT_ACTIVE)
// along every edge, inside the frame's width.
inline bool showsActiveFrame(const QImage& image) {
    const COLORREF active = GetUIColor(UI_COLOR_VIEWPORT_ACTIVE);
    const QColor colour(GetRValue(active), GetGValue(active), GetBValue(active));
    const int w = image.width(), h = image.height(), f = workbench::HostViewport::FRAME_WIDTH;
    for (QPoint p : {QPoint(0, 0), QPoint(w / 2, f - 1), QPoint(w - 1, h / 2), QPoint(w / 3, h - f),
                     QPoint(f - 1, h - 1), QPoint(w - f, h / 4)})
        if (image.pixelColor(p) != colour)
            return false;
    return true;
}

// Counts the host's active-viewport changes while it lives.
struct ViewportChanges {
    int count = 0;
    ViewportChanges() { RegisterNotification(&heard, this, NOTIFY_VIEWPORT_CHANGE); }
    ~ViewportChanges() { UnRegisterNotification(&heard, this, NOTIFY_VIEWPORT_CHANGE); }
    ViewportChanges(const ViewportChanges&) = delete;
    ViewportChanges& operator=(const ViewportChanges&) = delete;
    static void heard(void* self, NotifyInfo*) { ++static_cast<ViewportChanges*>(self)->count; }
};

} // namespace guitest
