// The live view's cost: time from opening the engine view on a scene (engine bootstrap, render
// window, the whole-scene compile through the exporter's live mode) to its first frame, and the
// time of one redraw without changes (a host redraw and a paint of the view).
// Usage: bench_viewport SCENE ROOT_DIR [FRAMES]; needs an X display (xvfb-run). Prints
// "triangles N", "open_to_first_frame_seconds S" and "redraw_frame_milliseconds M".

#include <chrono>
#include <iostream>
#include <string>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreSubMesh.h>

#include "common/viewport_interface.h"
#include "host/ui/child_window.h"
#include "host/ui/headless/headless_backend.h"
#include "workbench/app/host_root.h"
#include "workbench/cli/commands.h"
#include "workbench/core/core.h"
#include "workbench/import/model_import.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/viewports/engine_view.h"

namespace {

// Triangles the engine scene holds (what reached the view).
size_t engineTriangles(Ogre::SceneManager& sm) {
    size_t n = 0;
    for (const auto& [name, movable] : sm.getMovableObjects("Entity")) {
        auto* entity = static_cast<Ogre::Entity*>(movable);
        for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
            if (Ogre::IndexData* indices = entity->getSubEntity(i)->getSubMesh()->indexData)
                n += indices->indexCount / 3;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: bench_viewport SCENE ROOT_DIR [FRAMES]\n";
        return 2;
    }
    const int frames = argc > 3 ? std::stoi(argv[3]) : 50;
    if (std::string why = workbench::layOutHostRoot(argv[2]); !why.empty()) {
        std::cerr << why << "\n";
        return 1;
    }
    ui::headless::ScopedHeadless headless;
    std::unique_ptr<workbench::Scene> scene =
        workbench::openSceneFor("bench", argv[1], workbench::ImportOptions{});
    if (!scene)
        return 2;
    workbench::Core core(std::move(scene), argv[2]);
    core.install();
    auto plugins = workbench::loadPlugins({});
    workbench::HostViewport& vp = core.viewports().add(0, 0, 800, 600);
    vp.frame(workbench::sceneBounds(core, 0), VIEW_PERSP_USER);
    workbench::EngineView view(core, vp);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    if (std::string why = view.open(); !why.empty()) {
        std::cerr << "bench_viewport: " << why << "\n";
        return 1;
    }
    Ogre::RenderWindow* rw = view.renderWindow();
    rw->update();
    const double open = std::chrono::duration<double>(Clock::now() - start).count();

    const auto redrawStart = Clock::now();
    for (int i = 0; i < frames; ++i) {
        core.RedrawViews(core.GetTime());
        InvalidateRect(view.window(), nullptr, 0);
        UpdateWindow(view.window());
    }
    const double redraw =
        std::chrono::duration<double, std::milli>(Clock::now() - redrawStart).count() / frames;
    std::cout << "triangles " << engineTriangles(*workbench::findViewportInterface()->getSceneMgr()) << "\n"
              << "open_to_first_frame_seconds " << open << "\n"
              << "redraw_frame_milliseconds " << redraw << "\n";
    return 0;
}
