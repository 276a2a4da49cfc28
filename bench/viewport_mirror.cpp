// What the live view's mirror costs the engine: the redraw after one node's transform changed and
// after every node's did, on a scene of 100 boxes; the redraw after a change of the host's time
// with every one of the 100 boxes animated; and the rebuild of a 100k-triangle mesh after a
// geometry edit with autoUpdate on, against the same mesh's compile in a file export.
//
//     bench_viewport_mirror ROOT_DIR [ROUNDS]
//
// Runs under an X display (xvfb-run). Prints one figure a line.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "common/viewport_interface.h"
#include "grid_mesh.h"
#include "host/ui/headless/headless_backend.h"
#include "viewport/animation/playback.h"
#include "workbench/app/host_root.h"
#include "workbench/cli/export_command.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/scene/box_mesh.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"
#include "workbench/viewports/engine_view.h"

#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Mesh gridMesh(int triangles) {
    const GridMesh g = makeGridMesh(triangles);
    Mesh mesh;
    mesh.setNumVerts(g.vertexCount());
    for (int i = 0; i < g.vertexCount(); ++i)
        mesh.setVert(i, Point3(g.positions[3 * i], g.positions[3 * i + 1], g.positions[3 * i + 2]));
    mesh.setNumFaces(g.triangleCount());
    for (int f = 0; f < g.triangleCount(); ++f) {
        Face& face = mesh.getFace(f);
        face.setVerts(static_cast<int>(g.triangles[3 * f]), static_cast<int>(g.triangles[3 * f + 1]),
                      static_cast<int>(g.triangles[3 * f + 2]));
        face.setSmGroup(1);
    }
    return mesh;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: bench_viewport_mirror ROOT_DIR [ROUNDS]\n";
        return 2;
    }
    const std::string rootDir = argv[1];
    const int rounds = argc > 2 ? std::stoi(argv[2]) : 20;
    if (std::string why = workbench::layOutHostRoot(rootDir); !why.empty()) {
        std::cerr << why << "\n";
        return 1;
    }
    ui::headless::ScopedHeadless headless;
    headless->SetDefaultFinalCommand(IDOK);
    workbench::Core core(nullptr, rootDir);
    core.install();
    auto plugins = workbench::loadPlugins({});
    workbench::Scene& scene = core.scene();

    // The big mesh alone, exported to files first.
    workbench::SceneNode* grid = scene.createNode("Grid");
    auto* gridObject = scene.add<workbench::MeshObject>(gridMesh(100000));
    grid->setObject(gridObject);
    const std::filesystem::path exportPath = std::filesystem::path(rootDir) / "bench_export" / "grid.osm";
    std::filesystem::create_directories(exportPath.parent_path());
    auto start = Clock::now();
    workbench::runExportCommand(core, exportPath.string(), "osm", false);
    const double exportMs = millisecondsSince(start);

    workbench::HostViewport& vp = core.viewports().add(0, 0, 800, 600);
    vp.setPerspective(Point3(50, -400, 300), Point3(50, 50, 0), 0.785398f);
    workbench::EngineView view(core, vp);
    if (std::string why = view.open(); !why.empty()) {
        std::cerr << "bench_viewport_mirror: " << why << "\n";
        return 1;
    }
    IOgreViewPort* vpi = workbench::findViewportInterface();
    vpi->setAutoUpdate(true);
    double rebuildMs = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < gridObject->mesh.getNumVerts(); ++i)
            gridObject->mesh.setVert(i, gridObject->mesh.getVert(i) + Point3(0.0f, 0.0f, 0.01f));
        gridObject->meshChanged();
        start = Clock::now();
        core.RedrawViews(core.GetTime());
        rebuildMs += millisecondsSince(start);
    }
    rebuildMs /= rounds;
    vpi->setAutoUpdate(false);

    // 100 boxes, compiled into the view.
    std::vector<workbench::SceneNode*> boxes;
    auto* paint = scene.add<workbench::StandardMaterial>("Paint");
    for (int i = 0; i < 100; ++i) {
        workbench::SceneNode* node = scene.createNode("Box" + std::to_string(i));
        node->setObject(scene.add<workbench::MeshObject>(workbench::boxMesh(4.0f, 4.0f, 4.0f)));
        node->SetMtl(paint);
        workbench::Scene::keyframes(node)->setConstant(Point3(10.0f * (i % 10), 10.0f * (i / 10), 0.0f),
                                                       Quat());
        boxes.push_back(node);
    }
    vpi->updateScene(false);
    core.RedrawViews(core.GetTime());

    double oneMs = 0, allMs = 0;
    for (int r = 0; r < rounds; ++r) {
        workbench::SceneNode* node = boxes[static_cast<std::size_t>(r) % boxes.size()];
        workbench::Scene::keyframes(node)->setConstant(Point3(1.0f * r, 0.0f, 5.0f), Quat());
        start = Clock::now();
        core.RedrawViews(core.GetTime());
        oneMs += millisecondsSince(start);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            workbench::Scene::keyframes(boxes[i])->setConstant(
                Point3(10.0f * (i % 10), 10.0f * (i / 10), 0.1f * r), Quat());
        start = Clock::now();
        core.RedrawViews(core.GetTime());
        allMs += millisecondsSince(start);
    }
    // Every box animated over 30 frames and compiled again, so that the view holds 100 node
    // animations; then the host's time moves a frame at a time, each change drawn.
    const int tpf = core.GetTicksPerFrame();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto* keys = workbench::Scene::keyframes(boxes[i]);
        const Point3 at(10.0f * (i % 10), 10.0f * (i / 10), 0.0f);
        keys->addPositionKey(0, at);
        keys->addPositionKey(30 * tpf, at + Point3(0.0f, 0.0f, 20.0f));
        keys->addRotationKey(0, Quat());
        keys->addRotationKey(30 * tpf, Quat(AngAxis(Point3(0.0f, 0.0f, 1.0f), 1.0f)));
    }
    scene.setAnimationRange(Interval(0, 30 * tpf));
    vpi->updateScene(false);
    double timeMs = 0;
    for (int r = 0; r < rounds; ++r) {
        start = Clock::now();
        core.SetTime((r % 30 + 1) * tpf);
        timeMs += millisecondsSince(start);
    }
    timeMs /= rounds;
    // The engine work of a time change alone: every node animation reset and applied, the
    // skeletal states moved (none here), without the frame.
    Ogre::SceneManager* live = vpi->getSceneMgr();
    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        applyAnimationTime(*live, static_cast<float>(r % 30 + 1) / static_cast<float>(core.GetFrameRate()));
    const double applyMs = millisecondsSince(start) / rounds;

    // The render window's update alone: what every redraw with a change pays for the picture.
    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        view.renderWindow()->update();
    const double frameMs = millisecondsSince(start) / rounds;
    std::cout << "grid_triangles " << gridObject->mesh.getNumFaces() << "\n"
              << "file_export_of_grid_milliseconds " << exportMs << "\n"
              << "autoupdate_rebuild_of_grid_milliseconds " << rebuildMs << "\n"
              << "rebuild_to_export_ratio " << rebuildMs / exportMs << "\n"
              << "redraw_after_one_transform_change_milliseconds " << oneMs / rounds << "\n"
              << "redraw_after_100_transform_changes_milliseconds " << allMs / rounds << "\n"
              << "redraw_after_time_change_100_animated_nodes_milliseconds " << timeMs << "\n"
              << "node_animations_in_view " << live->getAnimations().size() << "\n"
              << "time_change_animation_apply_milliseconds " << applyMs << "\n"
              << "render_window_update_alone_milliseconds " << frameMs << "\n";
    return 0;
}
