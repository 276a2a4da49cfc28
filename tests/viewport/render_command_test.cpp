// `workbench render` as a pipeline runs it: the real binary, a frame written as PNG, and the
// failures a batch run meets (no display, a bad view, a bad size).

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <OGRE/OgreConfigFile.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRoot.h>
#include <gtest/gtest.h>

#include "support/workbench_process.h"

namespace viewport_test {
namespace {

namespace fs = std::filesystem;

class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("halyard_render_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string render(const std::string& options) {
        return std::string("render ") + SAMPLES_DIR + "/courtyard.json -o " + (dir_ / "out.png").string() +
               " --root " + (dir_ / "root").string() + " " + options;
    }
    // A written PNG read back with the engine's own codec.
    Ogre::Image readPng(const fs::path& path) {
        Ogre::LogManager logs;
        logs.createLog("", true, false, true);
        Ogre::Root root("", "", "");
        Ogre::ConfigFile plugins;
        plugins.load((dir_ / "root" / "plugins.cfg").string());
        root.loadPlugin(plugins.getSetting("PluginFolder") + "/Codec_STBI");
        Ogre::Image image;
        std::ifstream png(path, std::ios::binary);
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&png, false));
        image.load(stream, "png");
        return image;
    }
    fs::path dir_;
};

TEST_F(RenderCommand, WritesTheFrameAtTheAskedSize) {
    const Outcome run = runWorkbench(render("--size 200x150 --view top"));
    ASSERT_EQ(run.code, 0) << run.output;
    ASSERT_TRUE(fs::exists(dir_ / "out.png"));
    const Ogre::Image image = readPng(dir_ / "out.png");
    EXPECT_EQ(image.getWidth(), 200u);
    EXPECT_EQ(image.getHeight(), 150u);
    // The host root was laid out on first use.
    for (const char* file : {"plugins.cfg", "resources.cfg", "Kestrel.cfg", "Ogre.log"})
        EXPECT_TRUE(fs::exists(dir_ / "root" / file)) << file;
}

// The live view names the ground's texture by its full path; the engine shows the flagstones
// (grey-brown, in light and dark tones), not its yellow and black pattern of a missing texture.
TEST_F(RenderCommand, TheLiveGroundShowsItsTexture) {
    const Outcome run = runWorkbench(render("--size 240x180 --view top"));
    ASSERT_EQ(run.code, 0) << run.output;
    Ogre::Image image = readPng(dir_ / "out.png");
    int samples = 0, stone = 0;
    float darkest = 1, lightest = 0;
    // The ground fills the middle of the top view (the overlay's captions and the logo are
    // below, the background around it).
    const size_t w = image.getWidth(), h = image.getHeight();
    for (size_t y = h / 8; y < h * 5 / 8; y += 4)
        for (size_t x = w / 4; x < w * 3 / 4; x += 4) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            ++samples;
            if (c.r < 0.05f || c.b / c.r < 0.6f || c.g > c.r + 0.02f || c.b > c.g + 0.02f)
                continue; // not a flagstone's colour: an object on the ground, or the missing pattern
            ++stone;
            darkest = std::min(darkest, c.r);
            lightest = std::max(lightest, c.r);
        }
    EXPECT_GT(stone, samples * 8 / 10) << stone << " of " << samples << " pixels look like the ground";
    EXPECT_GT(lightest / darkest, 1.25f) << "one tone only: the texture's pattern is not there";
    if (HasFailure()) // kept beside the test binary for a look
        fs::copy_file(dir_ / "out.png", "live_ground.png", fs::copy_options::overwrite_existing);
}

// --frame sets the host's time, and the view plays the skinned model there: two frames of its
// run show two poses, and a frame rendered twice is the same picture.
TEST_F(RenderCommand, TheFrameShowsThePoseOfThatFrame) {
    const fs::path model = "/usr/share/assimp/models/X/Testwuson.X";
    if (!fs::exists(model))
        GTEST_SKIP() << model << " is not installed (assimp-testmodels)";
    auto renderFrame = [&](int frame, const std::string& name) {
        const Outcome run =
            runWorkbench("render " + model.string() + " -o " + (dir_ / name).string() + " --root " +
                         (dir_ / "root").string() + " --size 160x120 --frame " + std::to_string(frame));
        EXPECT_EQ(run.code, 0) << run.output;
    };
    renderFrame(1, "a.png");
    renderFrame(15, "b.png");
    renderFrame(15, "c.png");
    const Ogre::Image a = readPng(dir_ / "a.png"), b = readPng(dir_ / "b.png"), c = readPng(dir_ / "c.png");
    int moved = 0, again = 0;
    for (size_t y = 0; y < a.getHeight(); ++y)
        for (size_t x = 0; x < a.getWidth(); ++x) {
            moved += a.getColourAt(x, y, 0) != b.getColourAt(x, y, 0);
            again += b.getColourAt(x, y, 0) != c.getColourAt(x, y, 0);
        }
    EXPECT_GT(moved, 20);
    EXPECT_EQ(again, 0);
}

TEST_F(RenderCommand, WithoutDisplayFailsWithOneClearMessage) {
    const std::string cmd = "env -u DISPLAY " + std::string(WORKBENCH_EXE) + " " + render("") + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_EQ(out, "workbench render: no X display: DISPLAY is not set (run under xvfb-run)\n");
    EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

TEST_F(RenderCommand, BadArgumentsAreNamed) {
    struct Case {
        const char* options;
        const char* message;
    } cases[] = {{"--size 20", "--size 20: expected WIDTHxHEIGHT"},
                 {"--view side", "--view side: expected perspective, front, left, top or camera:NODE"},
                 {"--view camera:Nobody", "the scene has no camera node \"Nobody\""}};
    for (const Case& c : cases) {
        const Outcome run = runWorkbench(render(c.options));
        EXPECT_EQ(run.code, 2) << c.options;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace viewport_test
