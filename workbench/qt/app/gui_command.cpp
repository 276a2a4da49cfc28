// `workbench gui [SCENE]`: the desktop workbench, a Qt main window on the scene.

#include <cstdlib>
#include <iostream>
#include <memory>

#include "workbench/app/host_root.h"
#include "workbench/app/paths.h"
#include "workbench/cli/commands.h"
#include "workbench/core/core.h"
#include "workbench/import/model_import.h"
#include "workbench/qt/app/main_window.h"
#include "workbench/qt/app/workspace.h"
#include "workbench/qt/qt_session.h"

namespace workbench {

namespace {

struct GuiArguments {
    std::string scene;
    std::string root;
};

// Qt ends the process when it finds no display; the artist gets a sentence instead.
bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

int runGui(const GuiArguments& args) {
    if (!haveDisplay()) {
        std::cerr << "workbench gui: no display to open the window on (DISPLAY is not set; "
                     "QT_QPA_PLATFORM=offscreen runs without one)\n";
        return 2;
    }
    std::unique_ptr<Scene> scene;
    if (!args.scene.empty()) {
        // Embedded textures of a model go beside it (the options' default), where a document
        // saved there finds them.
        scene = openSceneFor("gui", args.scene, ImportOptions{});
        if (!scene)
            return 2;
    }
    // The engine view boots from the host root: it is laid out on first use.
    const std::string rootDir = resolveRootDir(args.root);
    if (std::string why = layOutHostRoot(rootDir); !why.empty())
        std::cerr << "workbench gui: " << why << " (the engine view will not start)\n";
    Core core(std::move(scene), rootDir);
    core.install();
    // Qt keeps argc and argv for the session's life; its own options are not ours to pass on.
    static int argc = 1;
    static char name[] = "workbench";
    static char* argv[] = {name, nullptr};
    qt::QtSession session(argc, argv);
    qt::Workspace workspace(core);
    workspace.setScenePath(args.scene);
    qt::MainWindow window(workspace);
    session.Backend().AdoptMainWidget(&window);
    window.show();
    return session.App().exec();
}

} // namespace

void registerGuiCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<GuiArguments>();
    CLI::App* cmd = app.add_subcommand("gui", "Open the desktop workbench window on a scene");
    cmd->add_option("scene", args->scene,
                    "The scene to open: a scene document (.json) or any model Assimp reads (none: an empty "
                    "scene)")
        ->type_name("SCENE");
    cmd->add_option("--root", args->root, "The host root folder with the engine configuration files")
        ->type_name("DIR");
    cmd->callback([args, &exitCode] { exitCode = runGui(*args); });
}

} // namespace workbench
