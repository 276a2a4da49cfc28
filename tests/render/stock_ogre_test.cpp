// The README's main command leaves a folder that stock OGRE renders as it is: a plain OGRE GL
// window, one resource location on the export folder, the scene loaded by OGRE's own
// Plugin_DotScene, and the ground shows its flagstone texture (OGRE's missing-texture pattern,
// yellow and black stripes, when the texture is not beside the export).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>
#include <OGRE/OgreCodec.h>

#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 360;

struct Rgb {
    float r, g, b;
};

class StockOgre : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "rendering needs an X display (scripts/test runs the tests under Xvfb)";
        logs_ = std::make_unique<Ogre::LogManager>();
        logs_->createLog((fs::path(::testing::TempDir()) / "stock_ogre.log").string(), true, false, false);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        for (const char* plugin : {"RenderSystem_GL", "Codec_STBI", "Plugin_DotScene"})
            root_->loadPlugin(std::string(OGRE_PLUGIN_FOLDER) + "/" + plugin);
        ASSERT_FALSE(root_->getAvailableRenderers().empty());
        root_->setRenderSystem(root_->getAvailableRenderers().front());
        root_->initialise(false);
        Ogre::NameValuePairList hidden{{"hidden", "true"}};
        window_ = root_->createRenderWindow("stock", kWidth, kHeight, false, &hidden);
    }
    void TearDown() override {
        root_.reset();
        logs_.reset();
    }

    // The colour of the window's pixel (x, y), 0 to 1.
    Rgb pixel(const Ogre::Image& image, int x, int y) const {
        Ogre::ColourValue c = image.getColourAt(x, y, 0);
        return {c.r, c.g, c.b};
    }

    // The README's main command with `options`, into the folder `out` of a folder of the
    // test's own, rendered from the scene's camera by a plain OGRE application: one resource
    // location on the export folder, the scene loaded by Plugin_DotScene.
    Ogre::Image renderSample(const std::string& out, const std::string& options) {
        const fs::path folder = fs::path(::testing::TempDir()) / "stock_ogre";
        fs::create_directories(folder / out);
        const std::string command = "cd \"" + folder.string() + "\" && \"" + WORKBENCH_EXE + "\" export \"" +
                                    SAMPLES_DIR + "/courtyard.json\" " + out + "/courtyard.osm --dotscene " +
                                    options + " >log.txt 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(folder / "log.txt");

        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        const std::string group = "Render:" + out;
        groups.createResourceGroup(group);
        groups.addResourceLocation((folder / out).string(), "FileSystem", group);
        groups.initialiseResourceGroup(group);
        groups.setWorldResourceGroupName(group);
        Ogre::SceneManager* scene = root_->createSceneManager();
        Ogre::DataStreamPtr file = groups.openResource("courtyard.scene", group);
        Ogre::Codec::getCodec("scene")->decode(file, Ogre::Any(scene->getRootSceneNode()));
        Ogre::Camera* camera = scene->getCamera("Camera01");
        camera->setAspectRatio(float(kWidth) / kHeight);
        window_->addViewport(camera);
        root_->renderOneFrame();

        Ogre::Image image(Ogre::PF_BYTE_RGB, kWidth, kHeight);
        window_->copyContentsToMemory(image.getPixelBox(), image.getPixelBox());
        image.save((folder / (out + ".png")).string());
        window_->removeAllViewports();
        root_->destroySceneManager(scene);
        groups.setWorldResourceGroupName(Ogre::RGN_DEFAULT);
        groups.destroyResourceGroup(group);
        return image;
    }

    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    Ogre::RenderWindow* window_ = nullptr;
};

TEST_F(StockOgre, RendersTheSampleExportWithItsTexture) {
    const Ogre::Image image = renderSample("out", "");

    // The ground fills the bottom of the view: flagstone grey-brown in two tones, never the
    // missing texture's saturated yellow or black.
    float darkest = 1, lightest = 0;
    for (int y = kHeight - 40; y < kHeight - 4; y += 4)
        for (int x = 8; x < kWidth - 8; x += 8) {
            const Rgb c = pixel(image, x, y);
            SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
            ASSERT_GT(c.r, 0.05f);
            EXPECT_GT(c.b / c.r, 0.6f) << c.r << " " << c.g << " " << c.b;
            EXPECT_GE(c.r + 0.02f, c.g);
            EXPECT_GE(c.g + 0.02f, c.b);
            darkest = std::min(darkest, c.r);
            lightest = std::max(lightest, c.r);
        }
    EXPECT_GT(lightest / darkest, 1.25f) << "one tone only: the checker of the texture is not there";
}

// The render systems read packed normals as they read float ones: the lit scene looks the same.
TEST_F(StockOgre, CompactBuffersRenderAsTheDefaultDoes) {
    const Ogre::Image plain = renderSample("plain", "");
    const Ogre::Image compact = renderSample("compact", "--compact-buffers");
    int differing = 0;
    float worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb a = pixel(plain, x, y), b = pixel(compact, x, y);
            const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            worst = std::max(worst, d);
            differing += d > 2.5f / 255;
        }
    EXPECT_LT(differing, kWidth * kHeight / 1000) << "worst difference " << worst;
}

} // namespace
