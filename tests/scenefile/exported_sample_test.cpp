// The whole pipeline on the bundled sample and on real models: the workbench exports them with
// the Tallow plug-in, the scene loader rebuilds the files with their meshes, skeletons and
// materials, and every placed thing stands where the host puts it.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/frame/settings_store.h"
#include "sceneloader/scene_loader.h"
#include "support/case_name.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/world_compare.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;

const std::string kSources[] = {
    std::string(SAMPLES_DIR) + "/courtyard.json",
    "/usr/share/assimp/models/Collada/duck.dae",
    "/usr/share/assimp/models/FBX/spider.fbx",
    "/usr/share/assimp/models/3DS/CameraRollAnimWithChildObject.3ds",
};

// The host scene the export saw: a scene document, or a model as the workbench imports it.
std::unique_ptr<workbench::Scene> hostScene(const fs::path& source, const fs::path& folder) {
    if (source.extension() == ".json")
        return workbench::loadScene(source.string());
    workbench::ImportOptions options;
    options.textureFolder = (folder / "textures").string();
    return std::move(workbench::importModel(source.string(), options).scene);
}

// Whether the workbench exports `source` to `osm`, its messages kept in folder/stdout.txt.
::testing::AssertionResult workbenchExports(const fs::path& source, const fs::path& osm,
                                            const fs::path& folder) {
    const std::string command = std::string("\"") + WORKBENCH_EXE + "\" export \"" + source.string() +
                                "\" \"" + osm.string() + "\" >\"" + (folder / "stdout.txt").string() +
                                "\" 2>&1";
    const int status = std::system(command.c_str());
    if (status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command << " ended with " << status;
}

class ExportedScene : public SceneManagerFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExportedScene, RebuildsWhereTheHostPlacesIt) {
    const fs::path source = GetParam();
    if (!fs::exists(source))
        GTEST_SKIP() << source << " is not installed";
    fs::path folder = fs::path(::testing::TempDir()) / ("scenefile_exported_" + source.stem().string());
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path osm = folder / (source.stem().string() + ".osm");
    ASSERT_TRUE(workbenchExports(source, osm, folder));

    std::unique_ptr<workbench::Scene> host = hostScene(source, folder);
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    scene->getRootSceneNode()->_update(true, false);
    // Host cameras that clip at 0 are the only thing the engine cannot take as it is.
    for (const std::string& warning : loaded.warnings)
        EXPECT_NE(warning.find("clip distance"), std::string::npos) << warning;

    ASSERT_FALSE(loaded.entities.empty());
    for (Ogre::Entity* entity : loaded.entities) {
        SCOPED_TRACE(entity->getName());
        for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
            EXPECT_NE(entity->getSubEntity(i)->getMaterialName(), "BaseWhite")
                << "the material script was not found";
    }
    ASSERT_FALSE(loaded.nodes.empty());
    for (const auto& [name, node] : loaded.nodes) {
        workbench::SceneNode* hostNode = host->findNode(name);
        ASSERT_NE(hostNode, nullptr) << name;
        expectSamePlacement(*hostNode, *node, 0);
    }
    for (Ogre::Camera* camera : loaded.cameras)
        expectSameView(*host->findNode(camera->getName()), *camera, 0);
    for (Ogre::Light* light : loaded.lights)
        expectSameBeam(*host->findNode(light->getName()), *light, 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, ExportedScene, ::testing::ValuesIn(kSources),
                         fileStemCaseName<std::string>);

} // namespace

namespace {

// An animated model saved as a scene document with animation export switched on, exported by
// the workbench, and played back by the engine at frames through its animation range.
class ExportedAnimation : public SceneManagerFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void TearDown() override {
        nearTolerance() = 1e-4f;
        SceneManagerFixture::TearDown();
    }
};

TEST_P(ExportedAnimation, PlaysBackWhereTheHostMoves) {
    const fs::path model = GetParam();
    if (!fs::exists(model))
        GTEST_SKIP() << model << " is not installed";
    fs::path folder =
        fs::path(::testing::TempDir()) / ("scenefile_exported_animation_" + model.stem().string());
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::unique_ptr<workbench::Scene> host = hostScene(model, folder);
    const int tpf = host->ticksPerFrame(), fps = host->frameRate();
    const int start = host->animationRange().Start() / tpf, end = host->animationRange().End() / tpf;
    ExportOptions options;
    options.flags = ExportFlag::sceneDefaults | ExportFlag::exportAnimations;
    saveExportSettings(*host->root(), options, {AnimationClip{"take", start, end, false, 0, false, 0}});
    const fs::path document = folder / "scene.json";
    workbench::saveScene(*host, document.string());

    const fs::path osm = folder / "scene.osm";
    ASSERT_TRUE(workbenchExports(document, osm, folder));
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    playAtFrames(*scene, *loaded.animationStates.front(), start, end, tpf, fps, [&](TimeValue t) {
        for (Ogre::Entity* entity : loaded.entities)
            expectSamePlacement(*host->findNode(entity->getName()), *entity->getParentSceneNode(), t);
        for (Ogre::Camera* camera : loaded.cameras) {
            INode* node = host->findNode(camera->getName());
            expectSameView(*node, *camera, t, node->GetTarget() != nullptr);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Models, ExportedAnimation,
                         ::testing::Values("/usr/share/assimp/models/3DS/RotatingCube.3DS",
                                           "/usr/share/assimp/models/3DS/CameraRollAnim.3ds"),
                         fileStemCaseName<std::string>);

} // namespace
