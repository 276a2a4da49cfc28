// Faults of the export as an engine user sees them, each shown by a small scene document: the
// workbench exports it, the engine reads the written files back.

#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "support/read_file.h"
#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;

class ExportFault : public SceneManagerFixture {
protected:
    void TearDown() override {
        SceneManagerFixture::TearDown();
        Ogre::MeshManager::getSingleton().removeAll();
        Ogre::MaterialManager::getSingleton().removeAll();
        Ogre::MaterialManager::getSingleton().initialise();
    }

    // `workbench export` of a test scene into a folder of its own; the written scene file.
    fs::path exportScene(const std::string& document) {
        const fs::path folder =
            fs::path(::testing::TempDir()) / ("fault_" + fs::path(document).stem().string());
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path osm = folder / "scene.osm";
        output = runWorkbench("export '" + std::string(TEST_DATA_DIR) + "/scenes/" + document + "' '" +
                              osm.string() + "'");
        EXPECT_EQ(output.code, 0) << output.output;
        return osm;
    }

    Outcome output;
};

// A bitmap without a file: the engine refuses an empty texture name, and the object was lost
// (its mesh never written while the scene file named it). The unit stays, without a texture.
TEST_F(ExportFault, BitmapWithoutAFileKeepsItsObject) {
    const fs::path osm = exportScene("empty_bitmap.json");
    EXPECT_EQ(output.output.find("exception"), std::string::npos) << output.output;
    ASSERT_TRUE(fs::exists(osm.parent_path() / "Panel.mesh")) << output.output;
    const sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene);
    ASSERT_EQ(loaded.entities.size(), 1u);
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        loaded.entities[0]->getSubEntity(0)->getMaterialName(), loaded.entities[0]->getMesh()->getGroup());
    ASSERT_TRUE(material) << readFile(osm.parent_path() / "scene.material");
    const Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass->getTextureUnitState(0)->getTextureName(), "");
}

} // namespace
