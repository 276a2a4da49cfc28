// The bulk conversion sample (samples/engine_materials.lua) on a real model with several
// textured materials: the export with engine materials renders the same picture as the export
// of the host materials, drawn by the GL render system in a plain engine window.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>

#include "sceneloader/scene_loader.h"
#include "support/read_file.h"
#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kModelFolder = "/usr/share/assimp/models/OBJ";
const std::string kModel = kModelFolder + "/spider.obj";

class BulkConversionRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, with `root` and
        // `logs` null.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the GL render system needs a display (scripts/test runs under Xvfb)";
        if (!fs::exists(kModel))
            GTEST_SKIP() << kModel << " is not installed (assimp-testmodels)";
        folder = fs::temp_directory_path() / "bulk-render";
        fs::create_directories(folder);
    }
    void TearDown() override {
        // Root logs while it shuts down, so it goes before the log manager.
        if (root)
            root.reset();
        logs.reset();
    }

    void startEngine() {
        // Root makes a log manager of its own if it finds none, so this one has to come first. The
        // last argument of createLog suppresses file output, so ogre.log is not written.
        logs = std::make_unique<Ogre::LogManager>();
        logs->createLog((folder / "ogre.log").string(), true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        root->loadPlugin(OGRE_PLUGIN_FOLDER "/RenderSystem_GL");
        root->loadPlugin(OGRE_PLUGIN_FOLDER "/Codec_STBI");
        // The GL plug-in is the one render system loaded, so the front of the list is GL. It has
        // to be chosen before initialise(), which makes no window here because of `false`.
        root->setRenderSystem(root->getAvailableRenderers().front());
        root->initialise(false);
        window = root->createRenderWindow("bulk render", 160, 160, false);
    }

    // Renders the exported scene `osm` (its textures looked up beside the model) from a camera
    // that frames `bounds`; the picture, also written next to the export.
    Ogre::Image render(const fs::path& osm, const std::string& group, Ogre::AxisAlignedBox& bounds) {
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        // A group name can be created once, so the two calls pass different names; the groups also
        // keep apart the two exports, whose files have the same names.
        groups.createResourceGroup(group);
        groups.addResourceLocation(osm.parent_path().string(), "FileSystem", group);
        groups.addResourceLocation(kModelFolder, "FileSystem", group);
        groups.initialiseResourceGroup(group);

        Ogre::SceneManager* scene = root->createSceneManager();
        scene->setAmbientLight(Ogre::ColourValue(0.5f, 0.5f, 0.5f));
        Ogre::Light* sun = scene->createLight("sun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        scene->getRootSceneNode()->createChildSceneNode()->attachObject(sun);
        sun->getParentSceneNode()->setDirection(Ogre::Vector3(-0.3f, -1.0f, -0.5f), Ogre::Node::TS_WORLD);
        sceneloader::LoadOptions options;
        options.resourceGroup = group;
        options.applySceneSettings = false;
        options.aspectRatio = 1.0f;
        const sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene, options);
        EXPECT_FALSE(loaded.entities.empty());
        // No frame has been rendered yet, so the node transforms are derived by hand; the world
        // boxes below depend on them.
        scene->getRootSceneNode()->_update(true, false);
        // Empty bounds are filled by the first picture and reused by the second, so both are seen
        // by the same camera and can be compared pixel by pixel.
        if (bounds.isNull())
            for (Ogre::Entity* e : loaded.entities)
                bounds.merge(e->getWorldBoundingBox(true));

        Ogre::Camera* camera = scene->createCamera("camera");
        // Distances follow the size of the model: for a box diagonal of 100 the near plane is at 1
        // and the eye 110 from the centre, so the box, reaching at most 50 from its centre, lies
        // wholly beyond the near plane.
        camera->setNearClipDistance(bounds.getSize().length() * 0.01f);
        camera->setAspectRatio(1.0f);
        Ogre::SceneNode* eye = scene->getRootSceneNode()->createChildSceneNode(
            bounds.getCenter() +
            Ogre::Vector3(0.4f, 0.8f, 1.0f).normalisedCopy() * bounds.getSize().length() * 1.1f);
        eye->lookAt(bounds.getCenter(), Ogre::Node::TS_WORLD);
        eye->attachObject(camera);
        window->removeAllViewports();
        window->addViewport(camera)->setBackgroundColour(Ogre::ColourValue(0, 0, 0.5f));

        root->renderOneFrame();
        Ogre::Image image(Ogre::PF_BYTE_RGBA, window->getWidth(), window->getHeight());
        // A pixel box is also a plain box, so the first argument names the region to copy (the
        // whole window) and the second the memory to fill.
        window->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        image.save((osm.parent_path() / "render.png").string());
        // The viewport points to a camera that belongs to the scene manager, so it goes first.
        window->removeAllViewports();
        root->destroySceneManager(scene);
        return image;
    }

    fs::path folder;
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    Ogre::RenderWindow* window = nullptr;
};

TEST_F(BulkConversionRender, EngineMaterialsRenderTheSamePicture) {
    const fs::path original = folder / "original" / "spider.osm";
    const fs::path engine = folder / "engine" / "spider.osm";
    fs::create_directories(original.parent_path());
    const Outcome plain = runWorkbench("export " + kModel + " " + original.string() + " --export-materials");
    ASSERT_EQ(plain.code, 0) << plain.output;
    const Outcome converted =
        runWorkbench("run " SAMPLES_DIR "/engine_materials.lua " + kModel + " --arg " + engine.string());
    ASSERT_EQ(converted.code, 0) << converted.output;
    EXPECT_NE(converted.output.find("material(s) converted"), std::string::npos) << converted.output;
    // The engine materials are what the export wrote: every script material is an "ogre_" one.
    const std::string script = readFile((engine.parent_path() / "spider.material").string());
    EXPECT_NE(script.find("material ogre_"), std::string::npos) << script;

    startEngine();
    Ogre::AxisAlignedBox bounds;
    const Ogre::Image a = render(original, "original", bounds);
    const Ogre::Image b = render(engine, "engine", bounds);

    // Covered pixels are those of the first picture that are off the background (0, 0, 0.5). In 8
    // bits that blue reads back as about 0.50, and the 0.02 tolerance is about 5 steps of 255.
    // Without the coverage check two empty pictures would pass; more than 2560 of 25600 pixels
    // must be covered.
    int covered = 0, different = 0;
    for (std::size_t y = 0; y < a.getHeight(); ++y)
        for (std::size_t x = 0; x < a.getWidth(); ++x) {
            const Ogre::ColourValue ca = a.getColourAt(x, y, 0), cb = b.getColourAt(x, y, 0);
            if (std::abs(ca.b - 0.5f) > 0.02f || ca.r > 0.02f || ca.g > 0.02f)
                ++covered;
            if (std::abs(ca.r - cb.r) > 0.02f || std::abs(ca.g - cb.g) > 0.02f ||
                std::abs(ca.b - cb.b) > 0.02f)
                ++different;
        }
    // The model fills a good part of the picture, and both pictures agree pixel by pixel.
    EXPECT_GT(covered, 160 * 160 / 10);
    EXPECT_EQ(different, 0);
}

} // namespace
