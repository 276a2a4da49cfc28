#pragma once
// A workbench core with the Halyard plug-in loaded and started, a host root directory laid out in
// a fresh folder, and one host viewport; the engine view opens in it. Renders for real (GL under
// the X display the test runs on).

#include <filesystem>
#include <memory>
#include <string>

#include <OGRE/OgreImage.h>
#include <gtest/gtest.h>

#include "common/viewport_interface.h"
#include "host/ui/headless/headless_backend.h"
#include "workbench/app/host_root.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/viewports/engine_view.h"

namespace viewport_test {

class ViewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("halyard_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        ASSERT_EQ(workbench::layOutHostRoot(root_.string()), "");
        core_ = std::make_unique<workbench::Core>(nullptr, root_.string());
        core_->install();
        plugins_ = std::make_unique<workbench::PluginLoader>([](const std::string&) {});
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Halyard.so"));
        plugins_->StartUtilities();
        // A view of 320 by 240 inside the host's frame.
        viewport_ = &core_->viewports().add(0, 0, 320 + 2 * workbench::HostViewport::FRAME_WIDTH,
                                            240 + 2 * workbench::HostViewport::FRAME_WIDTH);
        view_ = std::make_unique<workbench::EngineView>(*core_, *viewport_);
    }
    void TearDown() override {
        view_.reset();
        plugins_.reset();
        core_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    IOgreViewPort& vpi() { return *workbench::findViewportInterface(); }
    Ogre::Image frame() {
        Ogre::Image image;
        view_->renderFrame(image);
        return image;
    }
    // Pictures for a look: in the folder HALYARD_TEST_PICTURES names, else in the test run's
    // scratch folder (kept when a test fails).
    static std::string picturePath(const std::string& name) {
        const char* chosen = std::getenv("HALYARD_TEST_PICTURES");
        const std::filesystem::path folder =
            chosen ? std::filesystem::path(chosen) : std::filesystem::temp_directory_path() / "pictures";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
    // A failing picture is kept beside the test binary for a look.
    void keep(Ogre::Image& image, const std::string& name) { image.save(name + ".png"); }

    ui::headless::ScopedHeadless headless_;
    std::filesystem::path root_;
    std::unique_ptr<workbench::Core> core_;
    std::unique_ptr<workbench::PluginLoader> plugins_;
    workbench::HostViewport* viewport_ = nullptr;
    std::unique_ptr<workbench::EngineView> view_;
};

} // namespace viewport_test
