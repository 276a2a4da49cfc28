// The shader parameter editor in the desktop workbench: its grid is the Qt backend's property list
// widget, filled with the compiled program's constants, and an edit committed there reaches the
// engine view's pixels at once. Needs an X display (skipped without one).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>

#include "common/viewport_interface.h"
#include "host/ui/artist_input.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/property_list.h"
#include "host/ui/window.h"
#include "support/qt_test_session.h"
#include "workbench/app/host_root.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/qt/qt_session.h"
#include "workbench/scene/scene.h"
#include "workbench/viewports/engine_view.h"

namespace {

// Takes a shader parameter from its grid row to a rendered pixel. It lays out a temporary host
// root, adds the sample media to its resource configuration, loads the plug-ins and then the
// scene, and opens the editor on one material through the engine view. An edit committed to the
// grid is followed by a rendered frame whose centre pixel must have turned green. The nested
// scopes set the teardown order: view first, then scene and plug-ins, and the root folder last.
TEST(QtShaderEditor, TheGridIsAPropertyListWidgetAndEditsReachTheView) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    workbench::qt::QtSession session(test_support::qtArguments().argc, test_support::qtArguments().argv);
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("halyard_qt_shader_" + std::to_string(::getpid()));
    ASSERT_EQ(workbench::layOutHostRoot(root.string()), "");
    {
        // The sample's programs are declared in samples/media.
        std::stringstream cfg;
        cfg << std::ifstream((root / "resources.cfg").string()).rdbuf();
        std::string text = cfg.str();
        // 10 is the length of the header with its newline, so the new line lands directly under
        // it. Without that header find gives npos and replace throws out_of_range.
        text.replace(text.find("[General]\n"), 10, "[General]\nFileSystem=" SAMPLES_DIR "/media\n");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Core is given the folder.
        std::ofstream((root / "resources.cfg").string()) << text;

        workbench::Core core(nullptr, root.string());
        core.install();
        workbench::PluginLoader plugins([](const std::string&) {});
        for (const char* plugin : {"/Halyard.so", "/Gesso.so", "/Tallow.so"})
            ASSERT_TRUE(plugins.LoadLibrary(std::string(PLUGIN_DIR) + plugin));
        plugins.StartUtilities();
        core.openScene(workbench::loadSceneWithPlugins(std::string(SAMPLES_DIR) + "/engine_material.json"));
        Mtl* pass = nullptr;
        // If several materials had this name, the last one would be used.
        for (ReferenceTarget* t : core.scene().owned())
            if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == "Tint Pass")
                pass = m;
        ASSERT_NE(pass, nullptr);

        workbench::HostViewport& vp = core.viewports().add(0, 0, 240, 180);
        vp.setPerspective(Point3(0.0f, -2.0f, 2.5f), Point3(0.0f, 0.0f, 0.0f), 0.8f);
        ShowWindow(GetMainWindow(), SW_SHOW);
        QApplication::processEvents();
        {
            workbench::EngineView view(core, vp);
            ASSERT_EQ(view.open(), "");
            IOgreViewPort& vpi = *workbench::findViewportInterface();
            vpi.debugOverlay(false);
            vpi.editShader(pass, 1);
            QApplication::processEvents();

            HWND editor = nullptr;
            // editShader's result is not used here, so the editor is found among the open windows
            // by its kind and resource id.
            for (HWND h : ui::AllWindows())
                if (const ui::Window* w = ui::FromHandle(h);
                    w && w->kind == ui::WindowKind::Dialog && w->resourceId == 107)
                    editor = h;
            ASSERT_NE(editor, nullptr);
            HWND grid = GetDlgItem(editor, 1032);
            auto* tree = dynamic_cast<QTreeWidget*>(session.Backend().WidgetOf(grid));
            ASSERT_NE(tree, nullptr) << "the list box became the property list widget";
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "Parameters");
            EXPECT_EQ(tree->topLevelItem(1)->text(0).toStdString(), "tint");
            EXPECT_FALSE(tree->topLevelItem(1)->icon(0).isNull()); // the float4 row's icon
            EXPECT_TRUE(session.Backend().WidgetOf(editor)->isVisible());

            // Starts from a copy of the current row, so only the values differ in what is
            // committed. Row 0 is the heading, row 1 the constant.
            PropertyRow tint = PropertyList_GetRow(grid, 1);
            tint.values = {0.1, 0.9, 0.1, 1.0};
            EXPECT_EQ(ui::ArtistEditRow(grid, 1, tint), ""); // what the widget's editor commits
            QApplication::processEvents();
            Ogre::Image image;
            view.renderFrame(image);
            // The centre of the 240 by 180 viewport.
            const Ogre::ColourValue c = image.getColourAt(120, 90, 0);
            // The committed tint has green 0.9 against red 0.1, a gap of 0.8, so 0.3 leaves room
            // for shading.
            EXPECT_GT(c.g, c.r + 0.3f);
            EXPECT_EQ(ui::ArtistClose(editor), "");
            // Host messages and Qt events are both worked off before the handle is checked.
            PumpMessages();
            QApplication::processEvents();
            EXPECT_FALSE(IsWindow(editor));
            view.close();
        }
        core.resetScene(); // the engine-material objects go before their plug-in
    }
    // With an error code remove_all reports a failed cleanup there instead of throwing.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

} // namespace
