// The viewport plug-in's life with the host: registrations, one view at a time, the engine objects
// it lends the exporter, the host notifications it passes on, the render system choice in
// "Kestrel.cfg" and a configuration the engine cannot restore.

#include <cmath>
#include <fstream>
#include <sstream>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreViewport.h>

#include "host/math/quat.h"
#include "host/ui/ui_colors.h"
#include "recording_exporter.h"
#include "view_fixture.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"

namespace viewport_test {
namespace {

// A file that cannot be opened yields an empty string, not an error, so a missing file shows up as
// a failed text comparison. Binary mode keeps the bytes exact, which matters to the checks on the
// tab and on the absent final newline.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The exporter is a member, so it exists before SetUp runs and is destroyed only after TearDown,
// ahead of the ViewFixture base.
class WithExporter : public ViewFixture {
protected:
    RecordingExporter exporter_;
};

TEST_F(WithExporter, OpenViewCompilesTheSceneWithLentEngineObjectsAndShowsIt) {
    exporter_.boxNode = core_->scene().createNode("Box");
    // The view aims at the origin, so whatever stands there covers the centre pixel (160, 120) of
    // the 320 by 240 picture read below.
    viewport_->setPerspective(Point3(0.0f, -100.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    // Exactly one compile per opening; the two flags after it were recorded while that compile
    // ran, since live mode is already off again once open() returns.
    EXPECT_EQ(exporter_.updateSceneCalls, 1);
    EXPECT_TRUE(exporter_.liveModeDuringUpdate);
    EXPECT_TRUE(exporter_.viewportKnownDuringUpdate);
    // After the compile: the switches and the borrowed managers are taken back, the interface stays.
    EXPECT_FALSE(exporter_.liveMode);
    EXPECT_EQ(exporter_.sceneManager, nullptr);
    EXPECT_EQ(exporter_.viewportInterface, &vpi());
    EXPECT_NE(exporter_.liveHardwareBufferManager, nullptr);
    Ogre::Image image = frame();
    EXPECT_EQ(image.getColourAt(160, 120, 0), Ogre::ColourValue::Red);

    // Outside a compile, configure() lends the managers again, and they must be the running
    // engine's own singletons and scene manager, not copies.
    vpi().configure();
    EXPECT_EQ(exporter_.sceneManager, vpi().getSceneMgr());
    EXPECT_EQ(exporter_.meshManager, Ogre::MeshManager::getSingletonPtr());
    EXPECT_EQ(exporter_.materialManager, Ogre::MaterialManager::getSingletonPtr());
    EXPECT_NE(exporter_.logManager, nullptr);

    // Closing has to withdraw the interface, or the exporter would keep a pointer into a view that
    // is gone.
    view_->close();
    EXPECT_EQ(exporter_.viewportInterface, nullptr);
    // Reopened, the interface is handed over again.
    ASSERT_EQ(view_->open(), "");
    EXPECT_EQ(exporter_.viewportInterface, &vpi());
}

// A host camera at (0, -100, 0) looking along +Y (its -Z), Y up along the world's Z.
workbench::SceneNode* addCameraNode(workbench::Scene& scene) {
    workbench::SceneNode* node = scene.createNode("Cam");
    CameraState state;
    state.fov = 0.6f;
    // Without a target, the rotation set below is the only thing that aims the camera.
    node->setObject(scene.add<workbench::CameraObject>(state, false));
    auto* keys = static_cast<workbench::KeyframeController*>(node->GetTMController());
    // A quarter turn about X carries the camera's own Z axis onto the world's -Y, so its line of
    // sight, -Z, runs along +Y from (0, -100, 0) to the origin.
    keys->setConstant(Point3(0.0f, -100.0f, 0.0f), Quat(AngAxis(Point3(1.0f, 0.0f, 0.0f), 1.5707963f)));
    return node;
}

TEST_F(WithExporter, CameraViewportShowsTheCompiledHostCamera) {
    exporter_.boxNode = core_->scene().createNode("Box");
    workbench::SceneNode* cam = addCameraNode(core_->scene());
    // Row 2 of the node's matrix is the camera's Z axis in world space. Checking it first
    // separates a wrongly built host camera from a wrongly compiled one.
    ASSERT_NEAR(cam->GetNodeTM(0).GetRow(2).y, -1.0f, 1e-5) << "the camera looks along its -Z";
    // Set before the view opens, because opening runs the compile that turns this node into an
    // engine camera.
    exporter_.cameraNode = cam;
    viewport_->setCamera(cam, 0.6f);
    ASSERT_EQ(view_->open(), "");
    Ogre::Camera* shown = view_->renderWindow()->getViewport(0)->getCamera();
    EXPECT_EQ(shown->getName(), "_HLY_CAM_Cam");
    // The host's angle is horizontal: the engine's vertical one gives it across the 320 by 240 view.
    EXPECT_NEAR(shown->getFOVy().valueRadians(), 2.0f * std::atan(std::tan(0.3f) * 240.0f / 320.0f), 1e-6);
    // The engine has Y up, so the host's -Y becomes the engine's +Z: position y = -100 turns into
    // z = 100, and looking along +Y turns into looking along -Z.
    EXPECT_NEAR(shown->getDerivedPosition().z, 100.0f, 1e-3);
    EXPECT_NEAR(shown->getDerivedDirection().z, -1.0f, 1e-5);
    Ogre::Image image = frame();
    EXPECT_EQ(image.getColourAt(160, 120, 0), Ogre::ColourValue::Red);
    view_->close();
    // Without the compile there is no such camera: the main camera shows.
    vpi().setAutoUpdateScene(false);
    ASSERT_EQ(view_->open(), "");
    EXPECT_EQ(view_->renderWindow()->getViewport(0)->getCamera()->getName(), "Camera_1");
}

TEST_F(WithExporter, HostNotificationsReachTheExportersSettings) {
    core_->openScene(nullptr);
    EXPECT_EQ(exporter_.loadSettingsCalls, (std::vector<int>{1, 0}));
    core_->resetScene();
    core_->newScene(nullptr);
    // The list accumulates over the whole test, so the order of the host calls matters: the open
    // left 1, 0, and the reset and new scene together add two more 1s.
    EXPECT_EQ(exporter_.loadSettingsCalls, (std::vector<int>{1, 0, 1, 1}));
    workbench::saveSceneWithPlugins(core_->scene(), (root_ / "saved.json").string());
    EXPECT_EQ(exporter_.saveSettingsCalls, 1);
}

TEST_F(WithExporter, AutoUpdateSceneOffOpensAnEmptyView) {
    exporter_.boxNode = core_->scene().createNode("Box");
    vpi().setAutoUpdateScene(false);
    ASSERT_EQ(view_->open(), "");
    EXPECT_EQ(exporter_.updateSceneCalls, 0);
    // The switch governs only the compile at opening; a direct request still reaches the exporter.
    vpi().updateScene(false);
    EXPECT_EQ(exporter_.updateSceneCalls, 1);
}

TEST_F(ViewFixture, StartRegistersTheViewWindowAndItOpensOnceAtATime) {
    ViewWindow* vw = core_->viewports().viewWindow("Ogre ViewWindow");
    ASSERT_NE(vw, nullptr);
    EXPECT_EQ(vw->NumberCanCreate(), -1);
    ASSERT_EQ(view_->open(), "");
    // A separate viewport, so the refusal comes from the view already open elsewhere and not from
    // this viewport being occupied.
    workbench::HostViewport& second = core_->viewports().add(0, 240, 320, 240);
    EXPECT_EQ(core_->viewports().openViewWindow(second, "Ogre ViewWindow"), nullptr);
    // The open view is the active viewport.
    EXPECT_EQ(core_->viewports().active(), viewport_);
    // Stopped while the view is still open: the plug-in has to shut the engine down as well as
    // withdraw its registration.
    plugins_->StopUtilities();
    EXPECT_EQ(core_->viewports().viewWindow("Ogre ViewWindow"), nullptr);
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
}

TEST_F(ViewFixture, BackgroundIsTheHostViewportColourTakenOnce) {
    const COLORREF before = GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND);
    SetUIColor(UI_COLOR_VIEWPORT_BACKGROUND, RGB(10, 20, 30));
    ASSERT_EQ(view_->open(), "");
    // Put back before the colour is read, so a value re-read from the host, now or at the second
    // opening, would no longer match 10, 20, 30.
    SetUIColor(UI_COLOR_VIEWPORT_BACKGROUND, before);
    const Color bg = vpi().getBkgColor();
    view_->close();
    ASSERT_EQ(view_->open(), "");
    EXPECT_NEAR(vpi().getBkgColor().r, bg.r, 1e-6);
    EXPECT_NEAR(bg.r, 10 / 255.0f, 1e-6);
    Ogre::Image image = frame();
    const Ogre::ColourValue corner = image.getColourAt(0, 0, 0);
    // The pixel passes through 8-bit channels, hence a tolerance of about two and a half steps of
    // 1/255.
    EXPECT_NEAR(corner.g, 20 / 255.0f, 0.01);
}

TEST_F(WithExporter, OpenedSceneFileAppliesTheStoredShadows) {
    ASSERT_EQ(view_->open(), "");
    // The view stays open across both scene openings, so each stored type must reach the running
    // engine: 7 ends as no shadows, 3 as modulative texture shadows.
    exporter_.shadowType = 7;
    core_->openScene(nullptr);
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    exporter_.shadowType = 3;
    core_->openScene(nullptr);
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE);
    EXPECT_EQ(vpi().getSceneMgr()->getShadowColour(), Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
}

TEST_F(ViewFixture, StencilShadowsWithoutTheEnginesProgramsAreAnEngineError) {
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the view opens.
    std::ofstream(root_ / "resources.cfg") << "[General]\nFileSystem=" << (root_ / "..").string() << "\n";
    ASSERT_EQ(view_->open(), "");
    const size_t before = headless_->MessageBoxes().size();
    vpi().setShadowType(1);
    ASSERT_EQ(headless_->MessageBoxes().size(), before + 1);
    EXPECT_NE(headless_->MessageBoxes().back().text.find("ShadowVolume"), std::string::npos);
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    // A frame must still render after the failed switch.
    frame();
}

TEST_F(ViewFixture, BackgroundBeforeAnyViewIsTheHostColour) {
    const COLORREF bg = GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND);
    EXPECT_NEAR(vpi().getBkgColor().g, GetGValue(bg) / 255.0f, 1e-6);
}

TEST_F(ViewFixture, RenderSystemChoiceLivesInKestrelCfg) {
    const std::filesystem::path kestrel = root_ / "Kestrel.cfg";
    EXPECT_EQ(vpi().getRenderSystem(), 1);
    // The current one: nothing changes, nothing is shown.
    vpi().setRenderSystem(1);
    EXPECT_TRUE(headless_->MessageBoxes().empty());
    vpi().setRenderSystem(3);
    ASSERT_EQ(headless_->MessageBoxes().size(), 1u);
    EXPECT_EQ(headless_->MessageBoxes()[0].text, "Render Device Type Id not valid.");
    EXPECT_EQ(headless_->MessageBoxes()[0].caption, "Kestrel Message");
    // The rejected id 3 left the file naming OpenGL.
    EXPECT_EQ(readAll(kestrel), "Render System\tOpenGL Rendering Subsystem");
    vpi().setRenderSystem(2);
    EXPECT_EQ(readAll(kestrel), "Render System\tDirect3D9 Rendering SubSystem");
    EXPECT_EQ(vpi().getRenderSystem(), 2);
    // Names are matched with case: a small first letter makes the entry unknown, reported as 0.
    std::ofstream(kestrel) << "Render System\topenGL Rendering Subsystem";
    EXPECT_EQ(vpi().getRenderSystem(), 0);
    // While an engine runs, the change waits for the next view.
    std::ofstream(kestrel) << "Render System\tOpenGL Rendering Subsystem";
    ASSERT_EQ(view_->open(), "");
    vpi().setRenderSystem(2);
    EXPECT_EQ(headless_->MessageBoxes().back().text,
              "New Render System will be used at the next Kestrel Viewport activation");
}

TEST_F(ViewFixture, UnrestorableConfigurationFallsBackToTheEnginesChoiceOrWarns) {
    // No render system the engine knows: the engine's own choice takes the GL render system.
    std::ofstream(root_ / "Kestrel.cfg") << "Render System\tDirect3D9 Rendering SubSystem";
    EXPECT_EQ(view_->open(), "");
    view_->close();
    // No render system at all: nothing to choose, a warning in the host's system log.
    std::ofstream(root_ / "plugins.cfg") << "PluginFolder=/nowhere\n";
    EXPECT_NE(view_->open(), "");
    ASSERT_EQ(core_->SystemLog().size(), 1u);
    EXPECT_EQ(core_->SystemLog()[0].title, "Ogre Viewport");
    EXPECT_EQ(core_->SystemLog()[0].text, "Ogre Render Window failed to initialize");
    // A failed opening must not leave a half-started engine behind.
    EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
}

} // namespace
} // namespace viewport_test
