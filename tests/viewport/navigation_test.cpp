// Camera navigation of the engine view: the host's view commands, an orbit around the selection
// by scripted mouse input, the wheel's orthographic zoom, and the view state saved with the
// scene and read back.

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>
#include <OGRE/Overlay/OgreOverlayElement.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/gup.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"
#include "host/ui/ui_colors.h"
#include "scripted_view_fixture.h"
#include "viewport/window/debug_overlay.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"

// The main camera is placed by itself, as the view places it.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace viewport_test {
namespace {

class Navigation : public ScriptedViewFixture {
protected:
    Ogre::Camera* shown() { return view_->renderWindow()->getViewport(0)->getCamera(); }
    std::string viewName() {
        return Ogre::OverlayManager::getSingleton()
            .getOverlayElement("__HALYARD_/VpName")
            ->getCaption()
            .asUTF8();
    }
    void send(UINT msg, WPARAM w, int x, int y) { SendMessage(view_->window(), msg, w, MAKELPARAM(x, y)); }
    // The utility as the host holds it (its class's one object).
    GUP& utility() {
        ClassDesc* cd = GetClassDirectory().FindClass(GUP_CLASS_ID, HALYARD_CLASS_ID);
        return *static_cast<GUP*>(cd->Create(false));
    }
};

struct CommandCase {
    const char* command;
    const char* viewName;
    Ogre::ProjectionType projection;
    Ogre::Vector3 position;
    Ogre::Vector3 direction;
};

class ViewCommands : public Navigation, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ViewCommands, SwitchTheEngineViewWhileItIsActive) {
    const CommandCase& c = GetParam();
    ASSERT_TRUE(run("workbench.createBox('Box', 20, 20, 20)")) << errors.str();
    viewport_->setPerspective(Point3(100, -300, 100), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run("assert(workbench.viewCommand('" + std::string(c.command) + "'))")) << errors.str();
    EXPECT_EQ(viewName(), c.viewName);
    Ogre::Camera* camera = shown();
    EXPECT_EQ(camera->getName(), "Camera_1");
    EXPECT_EQ(camera->getProjectionType(), c.projection);
    if (c.projection == Ogre::PT_ORTHOGRAPHIC) {
        EXPECT_TRUE(camera->getDerivedPosition().positionEquals(c.position, 1e-2f))
            << camera->getDerivedPosition();
        EXPECT_TRUE(camera->getDerivedDirection().positionEquals(c.direction, 1e-4f))
            << camera->getDerivedDirection();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Host, ViewCommands,
    ::testing::Values(CommandCase{"Left View", "Left", Ogre::PT_ORTHOGRAPHIC, {-5000, 0, 0}, {1, 0, 0}},
                      CommandCase{"Right View", "Right", Ogre::PT_ORTHOGRAPHIC, {5000, 0, 0}, {-1, 0, 0}},
                      CommandCase{"Top View", "Top", Ogre::PT_ORTHOGRAPHIC, {0, 5000, 0}, {0, -1, 0}},
                      CommandCase{"Front View", "Front", Ogre::PT_ORTHOGRAPHIC, {0, 0, 5000}, {0, 0, -1}},
                      CommandCase{"Perspective User View", "Perspective", Ogre::PT_PERSPECTIVE, {}, {}}),
    [](const auto& c) { return std::string(c.param.viewName); });

TEST_F(Navigation, CameraViewCommandStepsToTheHostCameraAndAnotherViewportKeepsTheCommands) {
    workbench::Scene& scene = core_->scene();
    workbench::SceneNode* cam = scene.createNode("Cam");
    cam->setObject(scene.add<workbench::CameraObject>(CameraState{}));
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run("assert(workbench.viewCommand('Camera View'))")) << errors.str();
    EXPECT_EQ(shown()->getName(), "_HLY_CAM_Cam");
    EXPECT_EQ(viewName(), "Cam");
    // Another viewport becomes active: the host handles its commands itself.
    workbench::HostViewport& other = core_->viewports().add(320, 0, 320, 240);
    core_->viewports().setActive(&other);
    ASSERT_TRUE(run("assert(not workbench.viewCommand('Left View'))")) << errors.str();
    EXPECT_EQ(shown()->getName(), "_HLY_CAM_Cam");
}

// The host draws its active-viewport colour around the active viewport only: a view command
// while the engine view is not known to be active goes to the engine view exactly when that
// frame shows around it.
TEST_F(Navigation, TheHostFrameAroundTheViewTellsWhetherTheViewCommandsAreItsOwn) {
    ASSERT_EQ(view_->open(), "");
    // The first paint learns the colour around the view.
    InvalidateRect(view_->window(), nullptr, 0);
    PumpMessages();
    const COLORREF active = GetUIColor(UI_COLOR_VIEWPORT_ACTIVE);
    HWND panel = viewport_->GetHWnd();
    RECT view{};
    GetWindowRect(view_->window(), &view);
    RECT outer{};
    GetWindowRect(panel, &outer);
    // The view window sits inside the frame; the frame shows the host colour, the view does not
    // belong to the panel's pixels.
    EXPECT_EQ(view.left - outer.left, workbench::HostViewport::FRAME_WIDTH);
    EXPECT_EQ(outer.right - view.right, workbench::HostViewport::FRAME_WIDTH);
    EXPECT_EQ(GetWindowPixel(panel, {0, 0}), active);
    EXPECT_EQ(GetWindowPixel(panel, {view.left - outer.left, view.bottom - outer.top + 1}), active);
    EXPECT_NE(GetWindowPixel(panel, {outer.right / 2 - outer.left / 2, 100}), active);

    workbench::HostViewport& other = core_->viewports().add(400, 0, 200, 150);
    core_->viewports().setActive(&other);
    EXPECT_EQ(GetWindowPixel(other.GetHWnd(), {1, 1}), active);
    EXPECT_NE(GetWindowPixel(panel, {0, 0}), active);
    ASSERT_TRUE(run("assert(not workbench.viewCommand('Left View'))")) << errors.str();
    EXPECT_EQ(viewName(), "Perspective");

    // Active again: the host's change message forgot that the view is active; the frame tells.
    core_->viewports().setActive(viewport_);
    ASSERT_TRUE(run("assert(workbench.viewCommand('Left View'))")) << errors.str();
    EXPECT_EQ(viewName(), "Left");
}

// Opening a scene empties the live scene, the orbit rig and the host cameras' engine cameras
// with it: the rig comes back for orbiting the opened scene's selection, and a camera view read
// from the file shows the opened scene's camera, at the next compile when not at once.
TEST_F(Navigation, AfterOpeningASceneTheOrbitAndTheSavedCameraViewWork) {
    ASSERT_TRUE(run("local b = workbench.createBox('Box', 20, 20, 20)\n"
                    "b:setPosition(50, 0, 0)\n"
                    "b:setMaterial(workbench.createMaterial('Paint', {1, 0, 0}))"))
        << errors.str();
    workbench::Scene& scene = core_->scene();
    workbench::SceneNode* cam = scene.createNode("Cam");
    cam->setObject(scene.add<workbench::CameraObject>(CameraState{}));
    ASSERT_TRUE(run("workbench.findNode('Cam'):setPosition(0, -200, 30)")) << errors.str();
    viewport_->setPerspective(Point3(50, -300, 0), Point3(50, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    const std::string perspectivePath = (root_ / "perspective.json").string();
    const std::string cameraPath = (root_ / "camera.json").string();
    ASSERT_TRUE(run("workbench.save('" + perspectivePath + "')")) << errors.str();
    ASSERT_TRUE(run("assert(workbench.viewCommand('Camera View'))")) << errors.str();
    ASSERT_TRUE(run("workbench.save('" + cameraPath + "')")) << errors.str();
    Ogre::SceneManager* sm = vpi().getSceneMgr();

    // The camera view: the engine camera of the opened scene's camera, where the file has it,
    // not the one the scene before had (moved meanwhile).
    ASSERT_TRUE(run("workbench.findNode('Cam'):setPosition(300, -50, 0)\n"
                    "assert(workbench.viewCommand('Left View'))"))
        << errors.str();
    ASSERT_TRUE(run("workbench.load('" + cameraPath + "')")) << errors.str();
    EXPECT_EQ(viewName(), "Cam");
    ASSERT_TRUE(sm->hasCamera("_HLY_CAM_Cam"));
    EXPECT_EQ(shown(), sm->getCamera("_HLY_CAM_Cam"));
    EXPECT_TRUE(shown()->getDerivedPosition().positionEquals(Ogre::Vector3(0, 30, 200), 1e-2f))
        << shown()->getDerivedPosition();
    // Without the compile at open the camera view waits for the next one.
    vpi().setAutoUpdateScene(false);
    ASSERT_TRUE(run("assert(workbench.viewCommand('Left View'))\nworkbench.load('" + cameraPath + "')"))
        << errors.str();
    EXPECT_FALSE(sm->hasCamera("_HLY_CAM_Cam"));
    EXPECT_EQ(shown()->getName(), "Camera_1");
    vpi().updateScene(false);
    EXPECT_EQ(viewName(), "Cam");
    EXPECT_EQ(shown()->getName(), "_HLY_CAM_Cam");
    vpi().setAutoUpdateScene(true);

    // The orbit around the opened scene's selected box.
    ASSERT_TRUE(run("workbench.load('" + perspectivePath + "')\nworkbench.select(workbench.findNode('Box'))"))
        << errors.str();
    ASSERT_TRUE(sm->hasSceneNode("_HLY_camera_y_node_"));
    ASSERT_TRUE(sm->hasSceneNode("_HLY_camera_node_"));
    const Ogre::Vector3 pivot(50, 0, 0);
    ASSERT_TRUE((shown()->getDerivedPosition() - pivot).positionEquals(Ogre::Vector3(0, 0, 300), 1e-2f))
        << shown()->getDerivedPosition();
    ASSERT_TRUE(run("workbench.viewDrag('middle', 500, 100, 50, 100, 'alt', 2)")) << errors.str();
    const Ogre::Vector3 offset = shown()->getDerivedPosition() - pivot;
    EXPECT_NEAR(offset.length(), 300.0f, 0.1f);
    EXPECT_NEAR(std::abs(offset.x), 300.0f, 0.1f) << offset;
    EXPECT_NEAR(shown()->getDerivedDirection().dotProduct(-offset.normalisedCopy()), 1.0f, 1e-3f);
}

TEST_F(Navigation, NinetyDegreeOrbitAroundTheSelectedBoxTurnsItsSideToTheCamera) {
    ASSERT_TRUE(run("local b = workbench.createBox('Box', 20, 20, 20)\n"
                    "b:setPosition(50, 0, 0)\n"
                    "b:setMaterial(workbench.createMaterial('Paint', {1, 0, 0}))\n"
                    "workbench.select(b)"))
        << errors.str();
    viewport_->setPerspective(Point3(50, -300, 0), Point3(50, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    vpi().setAmbientLight(255, 255, 255);
    const Ogre::Vector3 pivot(50, 0, 0);
    ASSERT_TRUE((shown()->getDerivedPosition() - pivot).positionEquals(Ogre::Vector3(0, 0, 300), 1e-2f));
    // Middle button with Alt, from a script: an orbit. 450 pixels at mouse speed 0.2 are 90
    // degrees.
    ASSERT_TRUE(run("workbench.viewDrag('middle', 500, 100, 50, 100, 'alt', 2)")) << errors.str();
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000) << "the script's Alt is released after the drag";
    Ogre::Camera* camera = shown();
    EXPECT_FALSE(camera->isAttached());
    const Ogre::Vector3 offset = camera->getDerivedPosition() - pivot;
    // The camera circled the box at the same distance and looks at it along the X axis now.
    EXPECT_NEAR(offset.length(), 300.0f, 0.1f);
    EXPECT_NEAR(std::abs(offset.x), 300.0f, 0.1f) << offset;
    EXPECT_NEAR(std::abs(camera->getDerivedDirection().x), 1.0f, 1e-3f) << camera->getDerivedDirection();
    EXPECT_NEAR(camera->getDerivedDirection().dotProduct(-offset.normalisedCopy()), 1.0f, 1e-3f);
    Ogre::Image image;
    view_->renderFrame(image);
    image.save(picturePath("navigation_orbit.png"));
    // The box is still in the middle of the view.
    const Ogre::ColourValue centre = image.getColourAt(160, 120, 0);
    EXPECT_GT(centre.r, 0.8f);
    EXPECT_LT(centre.g, 0.2f);
}

TEST_F(Navigation, WheelZoomsAnOrthographicViewByItsNearDistance) {
    viewport_->setOrthographic(VIEW_FRONT, Point3(0, 0, 0), 1.0f);
    ASSERT_EQ(view_->open(), "");
    Ogre::Camera* camera = shown();
    camera->setNearClipDistance(100.0f);
    send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(120))), 10, 10);
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 1.0f);
    camera->setNearClipDistance(100.0f);
    ASSERT_TRUE(run("workbench.viewWheel(-120)")) << errors.str();
    EXPECT_FLOAT_EQ(camera->getNearClipDistance(), 220.0f);
    // The arrows move only a perspective main camera.
    const Ogre::Vector3 before = camera->getPosition();
    ASSERT_TRUE(run("workbench.viewKey('up')")) << errors.str();
    EXPECT_EQ(camera->getPosition(), before);
}

TEST_F(Navigation, ScriptedArrowKeysMoveThePerspectiveCameraByTheKeyboardSpeedAndCombine) {
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    vpi().setCamSpeed(2.0f, 0.2f);
    Ogre::Camera* camera = shown();
    const Ogre::Vector3 start = camera->getPosition();
    // Looking along engine -Z: up goes forward (-Z), right goes +X.
    ASSERT_TRUE(run("workbench.viewKey('up')\nworkbench.viewKey('right', {'up'})")) << errors.str();
    EXPECT_TRUE(camera->getPosition().positionEquals(start + Ogre::Vector3(2, 0, -4), 1e-3f))
        << camera->getPosition();
    EXPECT_FALSE(run("workbench.viewKey('pageup')"));
    EXPECT_NE(errors.str().find("unknown key \"pageup\""), std::string::npos) << errors.str();
    // Without an engine view in the active viewport the input has nowhere to go.
    core_->viewports().setActive(&core_->viewports().add(320, 0, 100, 100));
    EXPECT_FALSE(run("workbench.viewDrag('left', 1, 1, 5, 5)"));
    EXPECT_NE(errors.str().find("shows no view window"), std::string::npos) << errors.str();
}

TEST_F(Navigation, ViewStateSurvivesSaveAndLoad) {
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run("assert(workbench.viewCommand('Front View'))")) << errors.str();
    Ogre::Camera* camera = shown();
    camera->setPosition(12, 34, 5000);
    ISave save;
    ASSERT_EQ(utility().Save(&save), IO_OK);
    ASSERT_TRUE(run("assert(workbench.viewCommand('Perspective User View'))")) << errors.str();
    ASSERT_EQ(viewName(), "Perspective");
    ILoad load(save.TakeBuffer());
    ASSERT_EQ(utility().Load(&load), IO_OK);
    EXPECT_EQ(viewName(), "Front");
    EXPECT_EQ(shown()->getProjectionType(), Ogre::PT_ORTHOGRAPHIC);
    EXPECT_TRUE(shown()->getPosition().positionEquals(Ogre::Vector3(12, 34, 5000), 1e-3f));
    EXPECT_TRUE(shown()->getDirection().positionEquals(Ogre::Vector3(0, 0, -1), 1e-4f));
    // A chunk cut short is an error of the load, not a silent default.
    ISave broken;
    broken.BeginChunk(0x4020);
    broken.WriteFloat(1.0f);
    broken.EndChunk();
    ILoad cut(broken.TakeBuffer());
    EXPECT_EQ(utility().Load(&cut), IO_ERROR);
}

struct DocumentCase {
    const char* name;
    const char* command;
    const char* viewName;
};

class ViewStateInTheDocument : public Navigation, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(ViewStateInTheDocument, SurvivesWorkbenchSaveAndLoad) {
    const DocumentCase& c = GetParam();
    workbench::Scene& scene = core_->scene();
    workbench::SceneNode* cam = scene.createNode("Cam");
    cam->setObject(scene.add<workbench::CameraObject>(CameraState{}));
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run(std::string("assert(workbench.viewCommand('") + c.command + "'))")) << errors.str();
    // A place of its own, by a scripted pan (middle drag) in the saved view.
    ASSERT_TRUE(run("workbench.viewDrag('middle', 100, 100, 120, 90)")) << errors.str();
    const Ogre::Vector3 position = view_->renderWindow()->getViewport(0)->getCamera()->getPosition();
    const Ogre::Vector3 direction = view_->renderWindow()->getViewport(0)->getCamera()->getDirection();
    const std::string camera = shown()->getName();
    const std::string path = (root_ / "view.json").string();
    ASSERT_TRUE(run("workbench.save('" + path + "')")) << errors.str();
    {
        // The utility's record in the document's scene-wide plug-in data.
        std::ifstream in(path);
        const nlohmann::json doc = nlohmann::json::parse(in);
        ASSERT_EQ(doc["plugins"].size(), 1u) << doc.dump();
        EXPECT_EQ(doc["plugins"][0]["super_class"], 0x10E0);
        EXPECT_EQ(doc["plugins"][0]["chunks"][0]["id"], 0x4010);
    }
    ASSERT_TRUE(run("assert(workbench.viewCommand('" +
                    std::string(std::string(c.command) == "Left View" ? "Top View" : "Left View") + "'))"))
        << errors.str();
    ASSERT_NE(viewName(), c.viewName);
    ASSERT_TRUE(run("workbench.load('" + path + "')")) << errors.str();
    EXPECT_EQ(viewName(), c.viewName);
    EXPECT_EQ(shown()->getName(), camera);
    if (camera == "Camera_1") {
        EXPECT_TRUE(shown()->getPosition().positionEquals(position, 1e-3f)) << shown()->getPosition();
        EXPECT_TRUE(shown()->getDirection().positionEquals(direction, 1e-4f)) << shown()->getDirection();
    }
    EXPECT_TRUE(std::none_of(core_->SystemLog().begin(), core_->SystemLog().end(),
                             [](const auto& r) { return r.type == SYSLOG_WARN; }));
}

INSTANTIATE_TEST_SUITE_P(
    Views, ViewStateInTheDocument,
    ::testing::Values(DocumentCase{"Front", "Front View", "Front"}, DocumentCase{"Left", "Left View", "Left"},
                      DocumentCase{"Perspective", "Perspective User View", "Perspective"},
                      DocumentCase{"Camera", "Camera View", "Cam"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Navigation, AViewRecordTheUtilityCannotReadIsAWarningAndTheSceneStillOpens) {
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run("workbench.createBox('Box', 10, 10, 10)")) << errors.str();
    const std::string path = (root_ / "broken.json").string();
    ASSERT_TRUE(run("workbench.save('" + path + "')")) << errors.str();
    nlohmann::json doc;
    {
        std::ifstream in(path);
        doc = nlohmann::json::parse(in);
    }
    // A position chunk of one float instead of three.
    doc["plugins"][0]["chunks"] =
        nlohmann::json::array({{{"id", 0x4010}, {"data", "UA=="}}, {{"id", 0x4020}, {"data", "AACAPw=="}}});
    std::ofstream(path) << doc.dump();
    ASSERT_TRUE(run("workbench.load('" + path + "')")) << errors.str();
    EXPECT_TRUE(run("assert(workbench.findNode('Box'))")) << errors.str();
    const auto& log = core_->SystemLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().type, SYSLOG_WARN);
    EXPECT_NE(log.back().text.find("/plugins/0/chunks/1/data"), std::string::npos)
        << log.back().title << ": " << log.back().text;
}

} // namespace
} // namespace viewport_test
