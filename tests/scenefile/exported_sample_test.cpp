// The whole pipeline on the bundled sample: the workbench exports it with the Tallow plug-in,
// the scene loader rebuilds the files with their meshes and materials, and every placed thing
// stands where the host puts it.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/world_compare.h"
#include "workbench/document/scene_document.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;

class ExportedSample : public SceneManagerFixture {};

TEST_F(ExportedSample, RebuildsWhereTheHostPlacesIt) {
    fs::path folder = fs::path(::testing::TempDir()) / "scenefile_exported_sample";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string sample = std::string(SAMPLES_DIR) + "/courtyard.json";
    const fs::path osm = folder / "courtyard.osm";
    std::string command = std::string("\"") + WORKBENCH_EXE + "\" export \"" + sample + "\" \"" + osm.string() +
                          "\" >\"" + (folder / "stdout.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::unique_ptr<workbench::Scene> host = workbench::loadScene(sample);
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    scene->getRootSceneNode()->_update(true, false);
    EXPECT_TRUE(loaded.warnings.empty());

    ASSERT_FALSE(loaded.entities.empty());
    for (Ogre::Entity* entity : loaded.entities) {
        SCOPED_TRACE(entity->getName());
        for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
            EXPECT_NE(entity->getSubEntity(i)->getMaterialName(), "BaseWhite") << "the material script was not found";
    }
    ASSERT_FALSE(loaded.nodes.empty());
    for (const auto& [name, node] : loaded.nodes) {
        workbench::SceneNode* hostNode = host->findNode(name);
        ASSERT_NE(hostNode, nullptr) << name;
        expectSamePlacement(*hostNode, *node, 0);
    }
    ASSERT_FALSE(loaded.cameras.empty());
    for (Ogre::Camera* camera : loaded.cameras)
        expectSameView(*host->findNode(camera->getName()), *camera, 0);
    ASSERT_FALSE(loaded.lights.empty());
    for (Ogre::Light* light : loaded.lights)
        expectSameBeam(*host->findNode(light->getName()), *light, 0);
}

} // namespace
