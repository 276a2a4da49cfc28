// The DotScene file of an export, loaded by OGRE's own Plugin_DotScene, builds the scene our
// loader builds from the .osm of the same export: every node at the same world transform, the
// same entities, cameras and lights.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <OGRE/OgreCodec.h>
#include <OGRE/OgrePlugin.h>

#include "sceneloader/dotscene_writer.h"
#include "sceneloader/scene_loader.h"
#include "support/case_name.h"
#include "support/headless_ogre.h"
#include "support/read_file.h"
#include "support/tiny_mesh.h"
#include "tests/scenefile/world_compare.h"

namespace {

namespace fs = std::filesystem;
using scenefile_test::near;

// Used both to load and to unload: Root finds the library to unload by the string it was loaded
// with, so the two calls have to share it.
const std::string kDotScenePlugin = std::string(OGRE_PLUGIN_FOLDER) + "/Plugin_DotScene";

// OGRE 1.12's SceneNode::loadChildren, which its 1.12.10 release lacks: the plug-in's "scene"
// codec decodes the file of the world resource group into `node`.
void loadChildren(Ogre::SceneNode& node, const std::string& file) {
    Ogre::Codec* codec = Ogre::Codec::getCodec("scene");
    ASSERT_NE(codec, nullptr) << "Plugin_DotScene registered no \"scene\" codec";
    // The file is looked up in the world resource group, which useFolder() points at the export's
    // folder; that call has to come first.
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(
        file, Ogre::ResourceGroupManager::getSingleton().getWorldResourceGroupName());
    // The node travels in the Any as a pointer and receives the children directly. The built scene
    // is this side effect, so the return value of decode() is not needed.
    codec->decode(stream, Ogre::Any(&node));
}

::testing::AssertionResult near(const Ogre::Quaternion& actual, const Ogre::Quaternion& expected) {
    // Compares the angle between the two rotations, not their components: q and -q turn alike, so
    // (1, 0, 0, 0) and (-1, 0, 0, 0) count as equal.
    if (actual.equals(expected, Ogre::Degree(0.05f)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "DotScene " << actual << ", scene loader " << expected;
}

::testing::AssertionResult near(float actual, float expected) {
    // The tolerance is relative above 1 and absolute below it: an expected 5000 allows a
    // difference of 0.05, an expected 0.3 one of 0.00001. Without the floor of 1, values near zero
    // would have to match almost exactly.
    if (std::abs(actual - expected) <= 1e-5f * std::max(1.0f, std::abs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "DotScene " << actual << ", scene loader " << expected;
}

// Derived values include every parent, so the two graphs may nest their nodes differently as long
// as things end up in the same place. For example, under a node at (1, 2, 3) with rotation y 0.6,
// w 0.8 and scale (2, -1, 3), a child at (0, 0, 1) is scaled to (0, 0, 3), turned to (2.88, 0,
// 0.84) and stands at (3.88, 2, 3.84).
void expectSameTransform(const Ogre::Node& dot, const Ogre::Node& ours) {
    EXPECT_TRUE(near(dot._getDerivedPosition(), ours._getDerivedPosition()));
    EXPECT_TRUE(near(dot._getDerivedOrientation(), ours._getDerivedOrientation()));
    EXPECT_TRUE(near(dot._getDerivedScale(), ours._getDerivedScale()));
}

void expectSameEntity(const Ogre::Entity& dot, const Ogre::Entity& ours) {
    SCOPED_TRACE("entity " + ours.getName());
    EXPECT_EQ(dot.getMesh()->getName(), ours.getMesh()->getName());
    // OGRE 1.12's plug-in reads no entity visibility: a hidden entity shows there.
    if (ours.isVisible()) {
        EXPECT_TRUE(dot.isVisible());
    }
    EXPECT_EQ(dot.getCastShadows(), ours.getCastShadows());
    // Fatal, because the loop below indexes the plug-in's sub-entities by our count.
    ASSERT_EQ(dot.getNumSubEntities(), ours.getNumSubEntities());
    for (unsigned i = 0; i < ours.getNumSubEntities(); ++i)
        EXPECT_EQ(dot.getSubEntity(i)->getMaterialName(), ours.getSubEntity(i)->getMaterialName());
    expectSameTransform(*dot.getParentSceneNode(), *ours.getParentSceneNode());
}

// Type, flags and colours must match exactly; angles, falloff and placement get the tolerance of
// near(). Unlike an entity, a light that is off has to be off on both sides.
void expectSameLight(const Ogre::Light& dot, const Ogre::Light& ours) {
    SCOPED_TRACE("light " + ours.getName());
    EXPECT_EQ(dot.getType(), ours.getType());
    EXPECT_EQ(dot.isVisible(), ours.isVisible());
    EXPECT_EQ(dot.getCastShadows(), ours.getCastShadows());
    EXPECT_EQ(dot.getDiffuseColour(), ours.getDiffuseColour());
    EXPECT_EQ(dot.getSpecularColour(), ours.getSpecularColour());
    EXPECT_TRUE(
        near(dot.getSpotlightInnerAngle().valueRadians(), ours.getSpotlightInnerAngle().valueRadians()));
    EXPECT_TRUE(
        near(dot.getSpotlightOuterAngle().valueRadians(), ours.getSpotlightOuterAngle().valueRadians()));
    EXPECT_TRUE(near(dot.getSpotlightFalloff(), ours.getSpotlightFalloff()));
    EXPECT_TRUE(near(dot.getDerivedDirection(), ours.getDerivedDirection()));
    EXPECT_TRUE(near(dot.getDerivedPosition(), ours.getDerivedPosition()));
}

// The 1.12 plug-in takes no field of view: the file carries it as the camera's user data.
void expectSameCamera(const Ogre::Camera& dot, const Ogre::Camera& ours) {
    SCOPED_TRACE("camera " + ours.getName());
    EXPECT_TRUE(near(dot.getRealDirection(), ours.getRealDirection()));
    EXPECT_TRUE(near(dot.getRealUp(), ours.getRealUp()));
    EXPECT_TRUE(near(dot.getDerivedPosition(), ours.getDerivedPosition()));
    EXPECT_TRUE(near(dot.getAspectRatio(), ours.getAspectRatio()));
    EXPECT_TRUE(near(dot.getNearClipDistance(), ours.getNearClipDistance()));
    EXPECT_TRUE(near(dot.getFarClipDistance(), ours.getFarClipDistance()));
    // Camera inherits getUserObjectBindings() from both MovableObject and Renderable, so the cast
    // names the base whose bindings are meant; the bare call would be ambiguous.
    const Ogre::Any& fovY =
        static_cast<const Ogre::MovableObject&>(dot).getUserObjectBindings().getUserAny("fovY");
    // The cast below throws on an empty Any, so a missing value has to end the check here. It also
    // needs the stored type to be float exactly.
    ASSERT_TRUE(fovY.has_value());
    EXPECT_TRUE(near(Ogre::any_cast<float>(fovY), ours.getFOVy().valueRadians()));
}

// Two scene managers, one per loader, over one resource group that holds the export.
class DotScene : public ::testing::TestWithParam<std::string> {
protected:
    // A plug-in loaded into a root that is never initialised is installed only: its codec
    // comes with initialise().
    static void SetUpTestSuite() {
        // Runs once per suite, and the fixture serves two: the parameterised tests form
        // "Exports/DotScene", the TEST_F forms "DotScene". Each tear-down therefore has to undo
        // everything, or the next suite would load the plug-in on top of the last one.
        Ogre::Root& root = Ogre::Root::getSingleton();
        root.loadPlugin(kDotScenePlugin);
        // loadPlugin() hands back no plug-in object, so it is picked out of the installed ones by
        // name. If none matches, plugin_ stays null and SetUp() fails each test with a message.
        for (Ogre::Plugin* plugin : root.getInstalledPlugins())
            if (plugin->getName() == "DotScene Loader") {
                plugin->initialise();
                plugin_ = plugin;
            }
    }
    static void TearDownTestSuite() {
        // Shut down before unloading: the plug-in's code lives in the library, and the pointer is
        // of no use once that is gone.
        if (plugin_)
            plugin_->shutdown();
        plugin_ = nullptr;
        Ogre::Root::getSingleton().unloadPlugin(kDotScenePlugin);
    }

    void SetUp() override {
        ASSERT_NE(plugin_, nullptr) << kDotScenePlugin << " is not the DotScene plug-in";
        ours_ = Ogre::Root::getSingleton().createSceneManager();
        dot_ = Ogre::Root::getSingleton().createSceneManager();
    }
    void TearDown() override {
        // The scene managers go first, since their entities still use meshes from the group
        // destroyed below. The world group name is reset before that too, so that it does not name
        // a group that no longer exists. A skipped test never reached useFolder(), which leaves
        // group_ empty and nothing to destroy.
        Ogre::Root::getSingleton().destroySceneManager(dot_);
        Ogre::Root::getSingleton().destroySceneManager(ours_);
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.setWorldResourceGroupName(Ogre::RGN_DEFAULT);
        if (!group_.empty())
            groups.destroyResourceGroup(group_);
    }

    // Call it once the folder's files are written and before either loader runs: initialising the
    // group parses the material scripts found there. Our loader is given the group through
    // LoadOptions, while loadChildren() finds it as the world group.
    void useFolder(const fs::path& folder) {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        group_ = "DotSceneTest:" + folder.string();
        groups.createResourceGroup(group_);
        groups.addResourceLocation(folder.string(), "FileSystem", group_);
        groups.initialiseResourceGroup(group_);
        groups.setWorldResourceGroupName(group_);
    }

    // Every node, entity, light and camera our loader built against the plug-in's, and nothing
    // more in the plug-in's scene.
    void expectSameScene(const sceneloader::LoadedScene& loaded) {
        ours_->getRootSceneNode()->_update(true, false);
        dot_->getRootSceneNode()->_update(true, false);
        // With no nodes the loop below would compare nothing and pass.
        ASSERT_FALSE(loaded.nodes.empty());
        for (const auto& [name, node] : loaded.nodes) {
            SCOPED_TRACE("node " + name);
            // Checked first because getSceneNode() throws on an unknown name; the lookups of
            // entities, lights and cameras below follow the same pattern.
            ASSERT_TRUE(dot_->hasSceneNode(name));
            expectSameTransform(*dot_->getSceneNode(name), *node);
        }
        for (Ogre::Entity* entity : loaded.entities) {
            ASSERT_TRUE(dot_->hasEntity(entity->getName())) << entity->getName();
            expectSameEntity(*dot_->getEntity(entity->getName()), *entity);
        }
        for (Ogre::Light* light : loaded.lights) {
            ASSERT_TRUE(dot_->hasLight(light->getName())) << light->getName();
            expectSameLight(*dot_->getLight(light->getName()), *light);
        }
        for (Ogre::Camera* camera : loaded.cameras) {
            ASSERT_TRUE(dot_->hasCamera(camera->getName())) << camera->getName();
            expectSameCamera(*dot_->getCamera(camera->getName()), *camera);
        }
        EXPECT_EQ(dot_->getAmbientLight(), ours_->getAmbientLight());
        // Nothing the file does not hold: its own nodes are the placed things and their facing nodes.
        EXPECT_EQ(dot_->getMovableObjects("Entity").size(), ours_->getMovableObjects("Entity").size());
        // The loops above show that each of our objects has its match; equal counts then rule out
        // extras, such as a third camera beside two matched ones. Entities are counted over both
        // whole managers, so one that is not listed in loaded.entities still counts.
        EXPECT_EQ(dot_->getCameras().size(), loaded.cameras.size());
        EXPECT_EQ(dot_->getMovableObjects("Light").size(), loaded.lights.size());
        // Only whether each kind of sky is on is compared, not its material or measurements.
        EXPECT_EQ(dot_->isSkyPlaneEnabled(), ours_->isSkyPlaneEnabled());
        EXPECT_EQ(dot_->isSkyBoxEnabled(), ours_->isSkyBoxEnabled());
        EXPECT_EQ(dot_->isSkyDomeEnabled(), ours_->isSkyDomeEnabled());
    }

    Ogre::SceneManager* ours_ = nullptr;
    Ogre::SceneManager* dot_ = nullptr;
    // Empty until useFolder() names the group; TearDown() relies on that.
    std::string group_;
    // Static because the suite's set-up fills it before any fixture object exists.
    static Ogre::Plugin* plugin_;
};

Ogre::Plugin* DotScene::plugin_ = nullptr;

// One run of the workbench writes both files, so a difference found here comes from the writing or
// reading of a format, not from two separate exports.
TEST_P(DotScene, BuildsWhatTheSceneLoaderBuilds) {
    const fs::path source = GetParam();
    if (!fs::exists(source))
        GTEST_SKIP() << source << " is not installed";
    const fs::path folder = fs::path(::testing::TempDir()) / ("dotscene_" + source.stem().string());
    // Files left by an earlier run could otherwise satisfy the check for the .scene file or be
    // picked up by the resource group.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path osm = folder / (source.stem().string() + ".osm");
    // Paths are quoted because they may hold spaces. Both output streams land in stdout.txt, which
    // becomes the failure message if the export does not return 0.
    const std::string command = std::string("\"") + WORKBENCH_EXE + "\" export \"" + source.string() +
                                "\" \"" + osm.string() + "\" --dotscene >\"" +
                                (folder / "stdout.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(folder / "stdout.txt");
    // The .scene file takes the stem of the .osm: courtyard.json gives courtyard.osm and
    // courtyard.scene.
    const std::string sceneFile = source.stem().string() + ".scene";
    ASSERT_TRUE(fs::exists(folder / sceneFile));

    useFolder(folder);
    sceneloader::LoadOptions options;
    options.resourceGroup = group_;
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *ours_, options);
    loadChildren(*dot_->getRootSceneNode(), sceneFile);

    expectSameScene(loaded);
}

INSTANTIATE_TEST_SUITE_P(Exports, DotScene,
                         ::testing::Values(std::string(SAMPLES_DIR) + "/courtyard.json",
                                           "/usr/share/assimp/models/Collada/duck.dae",
                                           "/usr/share/assimp/models/3DS/CameraRollAnimWithChildObject.3ds",
                                           "/usr/share/assimp/models/FBX/spider.fbx"),
                         fileStemCaseName<std::string>);

} // namespace

namespace {

// What real exports rarely have: a spot light below an entity, a hidden entity, a sky plane, a
// parent the file does not hold, a target two cameras share, clip distances the engine cannot
// take, a light without state and a directional one.
const char* const kEdgeCases = R"(<tl_scene>
    <lightColor r="0.25" g="0.5" b="0.75" />
    <skyTechnique type="1" material="Test/Sky" drawFirst="yes" tiling="10" scale="1000" dist="5000" bow="0" xSegments="4" ySegments="4" />
    <lights>
        <light name="Spot" parent="Box" type="spot" on="false" CastShadows="yes" hotspot="30" falloff="40" intensity="2">
            <position x="0" y="1" z="0" /><rotation x="0.3" y="0.1" z="0" w="0.9" /><scale x="1" y="1" z="1" />
            <color r="0.5" g="0.25" b="1" /><specular r="0.5" g="0.25" b="1" />
        </light>
        <light name="Sun" type="directional" on="true" CastShadows="no" hotspot="1" falloff="2" intensity="1">
            <rotation x="0.5" y="0.5" z="0.5" w="0.5" />
        </light>
        <light name="Plain"><position x="4" y="5" z="6" /></light>
    </lights>
    <entities>
        <entity name="Box" hidden="false" filename="tri.mesh" CastShadows="no" ReceiveShadows="yes">
            <position x="1" y="2" z="3" /><rotation x="0" y="0.6" z="0" w="0.8" /><scale x="2" y="-1" z="3" />
        </entity>
        <entity name="Ghost" hidden="true" filename="tri.mesh" parent="Box" CastShadows="yes" ReceiveShadows="no">
            <position x="0" y="0" z="1" />
        </entity>
        <entity name="Orphan" filename="tri.mesh" parent="NotWritten"><position x="7" y="0" z="0" /></entity>
    </entities>
    <cameras>
        <camera name="Near0" FOV="1.2">
            <position x="0" y="10" z="20" /><rotation x="-0.2" y="0" z="0" w="0.98" />
            <clipPlane NEAR="0" FAR="50" />
            <target name="Aim" parent="Box"><position x="0" y="0" z="0" /></target>
        </camera>
        <camera name="FarBeforeNear" FOV="0.5">
            <position x="5" y="1" z="2" />
            <clipPlane NEAR="10" FAR="5" />
            <target name="Aim" parent="Box"><position x="0" y="0" z="0" /></target>
        </camera>
    </cameras>
</tl_scene>
)";

// Needs no workbench process: one parsed description is written out as a .scene file for the
// plug-in and also built directly by our loader. As a plain TEST_F on a parameterised fixture, it
// must not call GetParam().
TEST_F(DotScene, BuildsEdgeCasesAsTheSceneLoaderDoes) {
    const fs::path folder = fs::path(::testing::TempDir()) / "dotscene_edge_cases";
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeTriangleMesh(folder.string(), "tri.mesh", "Test/Red");
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before useFolder() parses it. The same holds for edge.scene below.
    std::ofstream(folder / "test.material")
        << "material Test/Red\n{\n technique\n {\n  pass\n  {\n  }\n }\n}\n"
           "material Test/Sky\n{\n technique\n {\n  pass\n  {\n  }\n }\n}\n";
    // The .osm path only goes along with the text; no file is written there.
    const sceneloader::SceneDescription description =
        sceneloader::parseSceneDescription(kEdgeCases, (folder / "edge.osm").string());
    sceneloader::DotSceneOptions dotOptions;
    dotOptions.entityMaterials = {{"Box", "Test/Red"}};
    std::ofstream(folder / "edge.scene") << sceneloader::dotSceneDocument(description, dotOptions);

    useFolder(folder);
    sceneloader::LoadOptions options;
    options.resourceGroup = group_;
    sceneloader::LoadedScene loaded = sceneloader::buildScene(description, *ours_, options);
    loadChildren(*dot_->getRootSceneNode(), "edge.scene");
    expectSameScene(loaded);
    // expectSameScene() would also pass if both sides had no sky plane or shared a wrong material,
    // so these two checks pin the actual values.
    EXPECT_TRUE(ours_->isSkyPlaneEnabled());
    EXPECT_EQ(dot_->getEntity("Box")->getSubEntity(0)->getMaterialName(), "Test/Red");
}

} // namespace
