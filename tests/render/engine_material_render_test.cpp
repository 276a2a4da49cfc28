// The GLSL sample material, exported by a file export, drawn by the engine's GL render system:
// its fragment program paints the constant the pass stores, so the pixel proves that the stored
// parameters reached the exported script and the engine compiled the programs it names.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "support/read_file.h"
#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;

class GlslSampleRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the GL render system needs a display (scripts/test runs under Xvfb)";
        // The test's own scratch folder (test_main.cpp), kept when a test fails.
        folder = fs::temp_directory_path() / "glsl-sample";
        fs::create_directories(folder);
    }
    void TearDown() override {
        if (root) {
            root->destroySceneManager(scene);
            root.reset();
        }
        logs.reset();
    }

    fs::path folder;
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    Ogre::SceneManager* scene = nullptr;
};

TEST_F(GlslSampleRender, QuadShowsTheStoredTint) {
    // The export reads the program declarations of the samples' resource locations.
    const Outcome exported = runWorkbench("export " SAMPLES_DIR "/engine_material.json " +
                                              (folder / "quad.osm").string() + " --export-materials",
                                          "WORKBENCH_ROOT=" SAMPLES_DIR);
    ASSERT_EQ(exported.code, 0) << exported.output;
    const std::string script = readFile((folder / "quad.material").string());
    ASSERT_NE(script.find("param_named tint float4 0.9 0.3 0.1 1"), std::string::npos) << script;

    logs = std::make_unique<Ogre::LogManager>();
    logs->createLog((folder / "ogre.log").string(), true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    root->loadPlugin(OGRE_PLUGIN_FOLDER "/RenderSystem_GL");
    root->loadPlugin(OGRE_PLUGIN_FOLDER "/Codec_STBI");
    root->setRenderSystem(root->getAvailableRenderers().front());
    root->initialise(false);
    Ogre::RenderWindow* window = root->createRenderWindow("render test", 64, 64, false);
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    resources.addResourceLocation(SAMPLES_DIR "/media", "FileSystem");
    resources.addResourceLocation(folder.string(), "FileSystem");
    resources.initialiseAllResourceGroups();

    Ogre::MaterialPtr glow = Ogre::MaterialManager::getSingleton().getByName("Glow");
    ASSERT_TRUE(glow);
    glow->load();
    ASSERT_FALSE(glow->getSupportedTechniques().empty());
    ASSERT_EQ(glow->getSupportedTechniques().front(), glow->getTechnique(0))
        << "the GLSL technique did not compile";

    scene = root->createSceneManager();
    scene->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f));
    scene->getRootSceneNode()
        ->createChildSceneNode(Ogre::Vector3(0, 5, 0))
        ->attachObject(scene->createLight("lamp"));
    // The host's quad lies in its XY plane, facing +Z: in engine axes it faces +Y.
    scene->getRootSceneNode()->attachObject(scene->createEntity("quad", "quad.mesh"));
    Ogre::Camera* camera = scene->createCamera("camera");
    camera->setNearClipDistance(0.1f);
    Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 3, 0));
    eye->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    eye->lookAt(Ogre::Vector3::ZERO, Ogre::Node::TS_WORLD);
    eye->attachObject(camera);
    Ogre::Viewport* viewport = window->addViewport(camera);
    viewport->setBackgroundColour(Ogre::ColourValue(0, 0, 0.5f));
    camera->setAspectRatio(1.0f);

    root->renderOneFrame();
    Ogre::Image image(Ogre::PF_BYTE_RGBA, window->getWidth(), window->getHeight());
    window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
    image.save((folder / "quad.png").string());
    const Ogre::ColourValue centre = image.getColourAt(32, 32, 0);
    EXPECT_NEAR(centre.r, 0.9f, 0.02f);
    EXPECT_NEAR(centre.g, 0.3f, 0.02f);
    EXPECT_NEAR(centre.b, 0.1f, 0.02f);
    // The quad covers the middle only: the corner shows the background.
    const Ogre::ColourValue corner = image.getColourAt(1, 1, 0);
    EXPECT_NEAR(corner.b, 0.5f, 0.02f);
    EXPECT_NEAR(corner.r, 0.0f, 0.02f);
}

} // namespace
