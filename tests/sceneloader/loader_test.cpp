// The loader on a small hand-written file that uses every kind of element, with real mesh,
// skeleton and material files beside it.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "support/tiny_mesh.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own holding the scene file with its mesh, skeleton and
// materials. The folder carries the running test's name, so a test that deletes tri.mesh does not
// take it from the others.
class SceneLoaderTest : public SceneManagerFixture {
protected:
    void SetUp() override {
        SceneManagerFixture::SetUp();
        folder =
            fs::path(::testing::TempDir()) /
            ("scene_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an earlier run must go first: copy_file below reports an error when its
        // destination already exists.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The material and skeleton names given here are what BuildsNodesObjectsAndSettings later
        // finds on the entity of Box.
        writeTriangleMesh(folder.string(), "tri.mesh", "Test/Red", "tri.skeleton");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads the scene.
        std::ofstream(folder / "test.material")
            << "material Test/Red\n{\n technique\n {\n  pass\n  {\n"
               "   diffuse 1 0 0\n  }\n }\n}\n"
               "material Test/Sky\n{\n technique\n {\n  pass\n  {\n  }\n }\n}\n";
        fs::copy_file(fs::path(TEST_DATA_DIR) / "sceneloader/features.osm", folder / "features.osm");
    }

    fs::path folder;
};

TEST_F(SceneLoaderTest, BuildsNodesObjectsAndSettings) {
    sceneloader::LoadedScene loaded = sceneloader::loadScene((folder / "features.osm").string(), *scene);
    // Derived transforms are brought up to date down the whole tree before the world positions are
    // read.
    scene->getRootSceneNode()->_update(true, false);
    EXPECT_TRUE(loaded.warnings.empty());

    Ogre::SceneNode* box = loaded.nodes.at("Box");
    EXPECT_EQ(box->getParentSceneNode(), scene->getRootSceneNode());
    EXPECT_TRUE(box->_getDerivedPosition().positionEquals({1, 2, 3}));
    // The lamp comes first in the file but hangs below the box: its world position is the
    // box's scale (2) applied to its local offset.
    Ogre::SceneNode* lamp = loaded.nodes.at("Lamp");
    EXPECT_EQ(lamp->getParentSceneNode(), box);
    // The box's y of 2 plus its scale 2 times a local offset of 1 gives 4; x and z stay the box's
    // own.
    EXPECT_TRUE(lamp->_getDerivedPosition().positionEquals({1, 4, 3}));

    Ogre::Entity* entity = scene->getEntity("Box");
    EXPECT_EQ(entity->getParentSceneNode(), box);
    EXPECT_TRUE(entity->hasSkeleton());
    EXPECT_EQ(entity->getSubEntity(0)->getMaterialName(), "Test/Red");
    EXPECT_FALSE(entity->getCastShadows());
    EXPECT_TRUE(entity->getVisible());
    // getEntity throws for an unknown name, so this also proves that a hidden entity is still
    // created.
    EXPECT_FALSE(scene->getEntity("Ghost")->getVisible());

    Ogre::Light* light = scene->getLight("Lamp");
    EXPECT_EQ(light->getType(), Ogre::Light::LT_SPOTLIGHT);
    EXPECT_EQ(light->getDiffuseColour(), Ogre::ColourValue(0.5f, 0.25f, 1.0f));
    // The engine keeps angles in radians, so the way back to degrees may round; hence a tolerance
    // instead of equality.
    EXPECT_NEAR(light->getSpotlightOuterAngle().valueDegrees(), 40.0f, 1e-4f);
    EXPECT_NEAR(light->getSpotlightInnerAngle().valueDegrees(), 30.0f, 1e-4f);
    EXPECT_TRUE(light->getCastShadows());

    EXPECT_EQ(scene->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    EXPECT_EQ(scene->getShadowColour(), Ogre::ColourValue(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(scene->getAmbientLight(), Ogre::ColourValue(0.5f, 0.5f, 0.5f));
    EXPECT_TRUE(scene->isSkyPlaneEnabled());
}

// The engine resets an animated node to its initial state and then adds the key's translation,
// rotation and scale to it. Keys that hold full local transforms therefore must not be added to
// the placement again: at time 0 that would give position (2, 4, 6) and scale 4 instead of (1, 2,
// 3) and 2.
TEST_F(SceneLoaderTest, AnimationKeysAreTheNodesLocalTransforms) {
    sceneloader::LoadedScene loaded = sceneloader::loadScene((folder / "features.osm").string(), *scene);
    // Must stop the test on failure, because front() on an empty list is undefined.
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    Ogre::AnimationState* state = loaded.animationStates.front();
    EXPECT_EQ(state->getAnimationName(), "slide");
    EXPECT_FALSE(state->getLoop());
    EXPECT_FLOAT_EQ(state->getLength(), 1.0f);
    // The scene manager applies enabled states only; without this the box would not follow the
    // time set below.
    state->setEnabled(true);
    Ogre::SceneNode* box = loaded.nodes.at("Box");

    struct Pose {
        float time;
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        Ogre::Vector3 scale;
    };
    // The middle pose lies halfway between the outer ones: x is (1 + 5) / 2 = 3, the turn 45 of 90
    // degrees and the x scale (2 + 4) / 2 = 3. Scale changes along x alone, so swapped axes would
    // show.
    const Pose poses[] = {
        {0.0f, {1, 2, 3}, Ogre::Quaternion::IDENTITY, {2, 2, 2}},
        {0.5f, {3, 2, 3}, Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Y), {3, 2, 2}},
        {1.0f, {5, 2, 3}, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y), {4, 2, 2}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.time);
        state->setTimePosition(pose.time);
        // Each call starts again from the initial state, so the poses do not add up over the loop.
        // Local values are compared, so no _update is needed.
        scene->_applySceneAnimations();
        EXPECT_TRUE(box->getPosition().positionEquals(pose.position, 1e-4f));
        EXPECT_TRUE(box->getOrientation().equals(pose.rotation, Ogre::Degree(0.01f)));
        EXPECT_TRUE(box->getScale().positionEquals(pose.scale, 1e-4f));
    }
}

// The game may not have the sky's material: the scene loads without a sky.
TEST_F(SceneLoaderTest, MissingSkyMaterialIsAWarning) {
    // Reading and building are separate calls here so that the description can be changed in
    // between.
    sceneloader::SceneDescription description =
        sceneloader::readSceneDescription((folder / "features.osm").string());
    // Relies on features.osm holding a sky element.
    description.sky->material = "Test/Absent";
    sceneloader::LoadedScene loaded = sceneloader::buildScene(description, *scene);
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find("no sky"), std::string::npos) << loaded.warnings[0];
    EXPECT_NE(loaded.warnings[0].find("Test/Absent"), std::string::npos) << loaded.warnings[0];
    EXPECT_FALSE(scene->isSkyPlaneEnabled());
}

// A blank sky material name (a sky material the export could not convert) means the default.
TEST(SceneDescription, BlankSkyMaterialIsTheDefault) {
    // Parsing needs no scene manager, so this test has no fixture. The second argument is the file
    // name that messages quote.
    sceneloader::SceneDescription d = sceneloader::parseSceneDescription(
        "<tl_scene><skyTechnique type=\"2\" material=\" \" /></tl_scene>", "inline.osm");
    ASSERT_TRUE(d.sky);
    EXPECT_EQ(d.sky->material, "");
}

TEST_F(SceneLoaderTest, MeshesCanBeSkipped) {
    // With the mesh gone, the load can succeed only if it never needs the file; the same removal
    // makes MissingMeshFailsCleanly fail.
    fs::remove(folder / "tri.mesh");
    sceneloader::LoadOptions options;
    options.loadMeshes = false;
    sceneloader::LoadedScene loaded =
        sceneloader::loadScene((folder / "features.osm").string(), *scene, options);
    EXPECT_TRUE(loaded.entities.empty());
    // Nodes are still built when their entities are left out.
    EXPECT_EQ(loaded.nodes.size(), 3u);
}

// A scene that fails half-way leaves nothing behind and names the entity and its mesh.
TEST_F(SceneLoaderTest, MissingMeshFailsCleanly) {
    fs::remove(folder / "tri.mesh");
    try {
        sceneloader::loadScene((folder / "features.osm").string(), *scene);
        FAIL() << "a missing mesh must fail";
    } catch (const sceneloader::SceneFileError& e) {
        // The line of the element in features.osm; adding or removing lines above it there changes
        // this number.
        EXPECT_EQ(e.line(), 19);
        EXPECT_NE(e.elementPath().find("tri.mesh"), std::string::npos) << e.what();
        EXPECT_NE(e.reason().find("tri.mesh"), std::string::npos) << e.what();
    }
    // Nodes, light and animation must all be gone, which also frees their names for another load.
    EXPECT_EQ(scene->getRootSceneNode()->numChildren(), 0u);
    EXPECT_FALSE(scene->hasSceneNode("Box"));
    EXPECT_FALSE(scene->hasLight("Lamp"));
    EXPECT_FALSE(scene->hasAnimation("slide"));
}

// Names are the scene manager's: a second load of the same file fails on them and leaves the
// first one whole.
TEST_F(SceneLoaderTest, LoadingTwiceKeepsTheFirstScene) {
    const std::string file = (folder / "features.osm").string();
    sceneloader::LoadedScene first = sceneloader::loadScene(file, *scene);
    try {
        sceneloader::loadScene(file, *scene);
        FAIL() << "the names are taken";
    } catch (const sceneloader::SceneFileError& e) {
        EXPECT_NE(e.reason().find("Box"), std::string::npos) << e.what();
    }
    // Comparing pointers shows that this is still the first load's node and not a new one of the
    // same name. Undoing the failed load must therefore remove just what that load made, not
    // whatever bears a name from the file.
    EXPECT_EQ(scene->getSceneNode("Box"), first.nodes.at("Box"));
    EXPECT_EQ(scene->getEntity("Box")->getParentSceneNode(), first.nodes.at("Box"));
    EXPECT_TRUE(scene->hasAnimation("slide"));
    EXPECT_TRUE(scene->hasLight("Lamp"));
}

// A parent that no element defines is no error: the node goes below the root and the warning names
// the parent.
TEST_F(SceneLoaderTest, ParentsMissingFromTheFileAreWarnedAbout) {
    const std::string xml = "<tl_scene><cameras><camera name=\"Cam\" parent=\"Dummy01\" FOV=\"1\" />"
                            "</cameras></tl_scene>";
    sceneloader::LoadedScene loaded =
        sceneloader::buildScene(sceneloader::parseSceneDescription(xml, "inline.osm"), *scene);
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find("Dummy01"), std::string::npos);
    EXPECT_EQ(loaded.nodes.at("Cam")->getParentSceneNode(), scene->getRootSceneNode());
}

// Host cameras may clip at 0; the engine cannot, so the camera keeps the engine's default.
TEST_F(SceneLoaderTest, ClipDistancesTheEngineCannotTakeAreWarnedAbout) {
    const std::string xml =
        "<tl_scene><cameras>\n<camera name=\"A\" FOV=\"1\">\n<clipPlane NEAR=\"0\" FAR=\"500\" />"
        "</camera>\n<camera name=\"B\" FOV=\"1\">\n<clipPlane NEAR=\"5\" FAR=\"2\" /></camera>\n"
        "</cameras></tl_scene>";
    sceneloader::LoadedScene loaded =
        sceneloader::buildScene(sceneloader::parseSceneDescription(xml, "clip.osm"), *scene);
    // Each distance is judged by itself. A loses its near value 0 but keeps far 500; B keeps near
    // 5 but loses far 2, which is not beyond 5.
    ASSERT_EQ(loaded.warnings.size(), 2u);
    EXPECT_EQ(loaded.warnings[0],
              "clip.osm:3: camera \"A\": near clip distance 0 is not above 0; the default near "
              "clip is kept");
    EXPECT_EQ(loaded.warnings[1],
              "clip.osm:5: camera \"B\": far clip distance 2 is not beyond the near one; the "
              "default far clip is kept");
    // Checks just that the default is usable, without tying the test to the engine's value.
    EXPECT_GT(scene->getCamera("A")->getNearClipDistance(), 0.0f);
    EXPECT_FLOAT_EQ(scene->getCamera("A")->getFarClipDistance(), 500.0f);
    EXPECT_FLOAT_EQ(scene->getCamera("B")->getNearClipDistance(), 5.0f);
}

TEST_F(SceneLoaderTest, TopNodesGoBelowTheGivenNode) {
    sceneloader::LoadOptions options;
    // Lifted by 100 so that the box's world y tells the two roots apart: 2 + 100 = 102 below this
    // node, 2 below the scene's root.
    options.rootNode = scene->getRootSceneNode()->createChildSceneNode("Level", {0, 100, 0});
    sceneloader::LoadedScene loaded =
        sceneloader::loadScene((folder / "features.osm").string(), *scene, options);
    scene->getRootSceneNode()->_update(true, false);
    EXPECT_EQ(loaded.nodes.at("Box")->getParentSceneNode(), options.rootNode);
    EXPECT_TRUE(loaded.nodes.at("Box")->_getDerivedPosition().positionEquals({1, 102, 3}));
}

} // namespace

namespace {

// Needs a scene manager but no files, since its XML stands in the test.
class InlineScene : public SceneManagerFixture {};

// A camera and a light may aim at one target: it is one node, placed where it first appears.
TEST_F(InlineScene, SharedTargetIsOneNode) {
    const std::string xml = "<tl_scene><cameras><camera name=\"Cam\" FOV=\"1\"><target "
                            "name=\"Aim\"><position x=\"1\" y=\"2\" z=\"3\" />"
                            "</target></camera></cameras><lights><light name=\"Lamp\"><target "
                            "name=\"Aim\"><position x=\"1\" y=\"2\" "
                            "z=\"3\" /></target></light></lights></tl_scene>";
    sceneloader::LoadedScene loaded =
        sceneloader::buildScene(sceneloader::parseSceneDescription(xml, "inline.osm"), *scene);
    // Cam, Lamp and one Aim: the second mention of the target must find the existing node, as the
    // scene manager refuses a second node of the same name.
    EXPECT_EQ(loaded.nodes.size(), 3u);
    EXPECT_TRUE(loaded.nodes.at("Aim")->getPosition().positionEquals({1, 2, 3}));
}

} // namespace
