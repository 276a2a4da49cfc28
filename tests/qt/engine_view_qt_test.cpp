// The live viewport in the desktop workbench: the engine's GL render window embedded in a viewport
// panel's native child widget, drawing real pixels. Needs an X display (skipped without one).

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreRenderWindow.h>

#include "common/viewport_interface.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/ui_colors.h"
#include "support/qt_test_session.h"
#include "workbench/app/host_root.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/qt/qt_session.h"
#include "workbench/viewports/engine_view.h"

namespace {

TEST(QtEngineView, RendersIntoTheViewportPanelsNativeWidget) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    workbench::qt::QtSession session(test_support::qtArguments().argc, test_support::qtArguments().argv);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("halyard_qt_" + std::to_string(::getpid()));
    ASSERT_EQ(workbench::layOutHostRoot(root.string()), "");
    {
        workbench::Core core(nullptr, root.string());
        core.install();
        workbench::PluginLoader plugins([](const std::string&) {});
        ASSERT_TRUE(plugins.LoadLibrary(std::string(PLUGIN_DIR) + "/Halyard.so"));
        plugins.StartUtilities();
        // A view of 240 by 180 inside the host's frame.
        const int frame2 = 2 * workbench::HostViewport::FRAME_WIDTH;
        workbench::HostViewport& vp = core.viewports().add(0, 0, 240 + frame2, 180 + frame2);
        ShowWindow(GetMainWindow(), SW_SHOW);
        QApplication::processEvents();
        workbench::EngineView view(core, vp);
        ASSERT_EQ(view.open(), "");
        // The render window is a child of the panel widget's own X window.
        EXPECT_NE(GetNativeWindowHandle(vp.GetHWnd()), 0u);
        EXPECT_EQ(view.renderWindow()->getWidth(), 240u);
        Ogre::Image image;
        view.renderFrame(image);
        const COLORREF bg = GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND);
        const Ogre::ColourValue corner = image.getColourAt(239, 0, 0);
        EXPECT_NEAR(corner.r, GetRValue(bg) / 255.0f, 0.02);
        // The view name is drawn at the top left.
        bool text = false;
        for (size_t y = 5; y < 30 && !text; ++y)
            for (size_t x = 5; x < 50 && !text; ++x)
                text = std::abs(image.getColourAt(x, y, 0).r - GetRValue(bg) / 255.0f) > 0.1f;
        EXPECT_TRUE(text);
        view.close();
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace
