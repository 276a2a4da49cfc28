// Cameras and lights with a target in the live view: a camera view looks at its target, follows it
// when it moves or plays its keys, and lets go of it when the host unlinks or deletes it or aims
// the camera at another node; a spot light with a target lights the place the target marks.

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>

#include "common/engine_axes.h"
#include "host/scene/light.h"
#include "host/scene/object.h"
#include "scripted_view_fixture.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"

namespace viewport_test {
namespace {

constexpr float kCentreX = 160.0f, kCentreY = 120.0f;

class TargetAim : public ScriptedViewFixture {
protected:
    // A target object (no entity of its own) at `at`.
    workbench::SceneNode* targetAt(const std::string& name, const Point3& at) {
        workbench::Scene& scene = core_->scene();
        workbench::SceneNode* node = scene.createNode(name);
        node->setObject(scene.add<TargetObject>());
        workbench::Scene::keyframes(node)->setConstant(at, Quat());
        return node;
    }
    // A red box and a green one apart, and a target camera aimed at the red one, shown in the view.
    void aimedCamera() {
        box("Red", red_, Color(1, 0, 0));
        box("Green", green_, Color(0, 1, 0));
        workbench::Scene& scene = core_->scene();
        aim_ = targetAt("Cam.Target", red_);
        cam_ = scene.createNode("Cam");
        cam_->setObject(scene.add<workbench::CameraObject>(CameraState{}, true));
        workbench::Scene::keyframes(cam_)->setConstant(Point3(0, -300, 80), Quat());
        cam_->setTarget(aim_);
        viewport_->setCamera(cam_, CameraState{}.fov);
    }
    // Over a range of frames 0 to 30, the target moves from the red box to the green one until
    // frame aimEnd, and the camera, when flyEnd is above 0, flies forward until frame flyEnd.
    void animate(int aimEnd, int flyEnd) {
        const int tpf = core_->GetTicksPerFrame();
        auto* moving = workbench::Scene::keyframes(aim_);
        moving->addPositionKey(0, red_);
        moving->addPositionKey(aimEnd * tpf, green_);
        if (flyEnd > 0) {
            auto* flying = workbench::Scene::keyframes(cam_);
            flying->addPositionKey(0, Point3(0, -300, 80));
            flying->addPositionKey(flyEnd * tpf, Point3(40, -260, 20));
        }
        core_->scene().setAnimationRange(Interval(0, 30 * tpf));
    }
    // At the frame the engine camera stands and looks where the host camera does.
    void expectAsHostCamera(int frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        setFrame(frame);
        Ogre::Image image = this->frame();
        const Matrix3 host = cam_->GetNodeTM(frame * core_->GetTicksPerFrame());
        EXPECT_TRUE(shown()->getDerivedPosition().positionEquals(toOgrePosition(host.GetTrans()), 1e-2f))
            << shown()->getDerivedPosition();
        const Ogre::Vector3 looking = -toOgrePosition(host.GetRow(2)).normalisedCopy();
        EXPECT_GT(shown()->getDerivedDirection().dotProduct(looking), 0.99999f)
            << shown()->getDerivedDirection();
    }
    Ogre::SceneManager& sm() { return *vpi().getSceneMgr(); }
    Ogre::Camera* shown() { return view_->renderWindow()->getViewport(0)->getCamera(); }
    void setFrame(int frame) {
        ASSERT_TRUE(run("workbench.setTime(" + std::to_string(frame * core_->GetTicksPerFrame()) + ")"))
            << errors.str();
    }
    // The colour shows in the middle of the view.
    void expectCentred(const Ogre::ColourValue& colour, const std::string& picture) {
        Ogre::Image image = frame();
        const auto [x, y] = centreOf(image, colour);
        EXPECT_NEAR(x, kCentreX, 2.0f) << colour;
        EXPECT_NEAR(y, kCentreY, 2.0f) << colour;
        image.save(picturePath(picture));
        if (HasFailure())
            keep(image, picture);
    }

    const Point3 red_{60, 0, 0}, green_{-60, 0, 40};
    workbench::SceneNode* cam_ = nullptr;
    workbench::SceneNode* aim_ = nullptr;
};

TEST_F(TargetAim, ACameraViewLooksAtItsTargetAndFollowsItsMoves) {
    aimedCamera();
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    unlit();
    ASSERT_EQ(shown()->getName(), "_HLY_CAM_Cam");
    ASSERT_TRUE(sm().hasSceneNode("_HLY_CAM_TNODE_Cam"));
    Ogre::SceneNode* target = sm().getSceneNode("_HLY_CAM_TNODE_Cam");
    EXPECT_EQ(target->getParentSceneNode(), sm().getRootSceneNode());
    EXPECT_TRUE(target->getPosition().positionEquals(toOgrePosition(red_), 1e-3f)) << target->getPosition();
    expectCentred(Ogre::ColourValue::Red, "target_camera_red.png");

    // The target moves; the next redraw moves its scene node and the camera turns after it.
    workbench::Scene::keyframes(aim_)->setConstant(green_, Quat());
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    EXPECT_TRUE(target->getPosition().positionEquals(toOgrePosition(green_), 1e-3f)) << target->getPosition();
    expectCentred(Ogre::ColourValue::Green, "target_camera_green.png");
    // The engine camera keeps the host camera's up: the host's aim levels its side axis.
    const Ogre::Vector3 side = shown()->getDerivedRight();
    EXPECT_NEAR(side.y, 0.0f, 1e-4f) << side;
    EXPECT_GT(side.dotProduct(toOgrePosition(cam_->GetNodeTM(0).GetRow(0))), 0.9999f) << side;
}

TEST_F(TargetAim, AnimatedTargetMovesTrackOneAndTheCameraFollowsIt) {
    aimedCamera();
    animate(30, 0);
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    unlit();
    // The host camera turns after its target (track 0); track 1 moves the target.
    ASSERT_TRUE(sm().hasAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam"));
    Ogre::Animation* animation = sm().getAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam");
    EXPECT_TRUE(animation->hasNodeTrack(0));
    ASSERT_TRUE(animation->hasNodeTrack(1));
    EXPECT_EQ(animation->getNodeTrack(1)->getAssociatedNode(), sm().getSceneNode("_HLY_CAM_TNODE_Cam"));
    setFrame(0);
    expectCentred(Ogre::ColourValue::Red, "target_animated_0.png");
    setFrame(30);
    expectCentred(Ogre::ColourValue::Green, "target_animated_30.png");
    // Between the keys too the camera looks where the host camera looks.
    for (int frame : {0, 13, 30})
        expectAsHostCamera(frame);
}

// The target hangs below a dummy that carries it from the red box to the green one: the target
// node, under the engine root, plays its keys in world space.
TEST_F(TargetAim, ATargetBelowAnAnimatedDummyMovesWithIt) {
    aimedCamera();
    workbench::Scene& scene = core_->scene();
    workbench::SceneNode* rig = scene.createNode("Rig");
    rig->setObject(scene.add<workbench::HelperObject>());
    const int tpf = core_->GetTicksPerFrame();
    auto* carrying = workbench::Scene::keyframes(rig);
    carrying->addPositionKey(0, Point3(0, 0, 0));
    carrying->addPositionKey(30 * tpf, green_ - red_);
    scene.setAnimationRange(Interval(0, 30 * tpf));
    ASSERT_TRUE(aim_->setParent(rig));
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    unlit();
    setFrame(30);
    expectCentred(Ogre::ColourValue::Green, "target_below_dummy_30.png");
    for (int frame : {0, 13, 30})
        expectAsHostCamera(frame);
}

TEST_F(TargetAim, TheTrackThatEndsFirstHoldsItsLastPoseToTheAnimationsEnd) {
    aimedCamera();
    // The target arrives at frame 10 and stays; the camera flies on to frame 30.
    animate(10, 30);
    ASSERT_EQ(view_->open(), "");
    Ogre::Animation* animation = sm().getAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam");
    EXPECT_FLOAT_EQ(animation->getLength(), 30.0f / core_->GetFrameRate());
    for (int frame : {5, 10, 20, 30})
        expectAsHostCamera(frame);
}

TEST_F(TargetAim, ACameraThatLosesItsTargetLosesTheTargetNodeAndTrackOne) {
    aimedCamera();
    animate(30, 30);
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(sm().hasAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam"));
    Ogre::Animation* animation = sm().getAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam");
    ASSERT_TRUE(animation->hasNodeTrack(0));
    ASSERT_TRUE(animation->hasNodeTrack(1));

    cam_->setTarget(nullptr);
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    EXPECT_FALSE(sm().hasSceneNode("_HLY_CAM_TNODE_Cam"));
    ASSERT_TRUE(sm().hasAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam"));
    EXPECT_TRUE(animation->hasNodeTrack(0)) << "the camera's own motion stays";
    EXPECT_FALSE(animation->hasNodeTrack(1));
    EXPECT_EQ(sm().getSceneNode("_HLY_CAM_NODE_Cam")->getAutoTrackTarget(), nullptr);
    // The old target is no longer mirrored: its moves and the time reach nothing that went.
    EXPECT_TRUE(aim_->Dependents().empty());
    workbench::Scene::keyframes(aim_)->setConstant(green_, Quat());
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    setFrame(20);
    Ogre::Image image = frame();
    EXPECT_GT(image.getWidth(), 0u);
}

TEST_F(TargetAim, DeletingTheTargetNodeTakesTheAimWithIt) {
    aimedCamera();
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(sm().hasSceneNode("_HLY_CAM_TNODE_Cam"));
    ASSERT_TRUE(run("workbench.deleteNode(workbench.findNode('Cam.Target'))\nworkbench.redraw()"))
        << errors.str();
    EXPECT_FALSE(sm().hasSceneNode("_HLY_CAM_TNODE_Cam"));
    EXPECT_EQ(sm().getSceneNode("_HLY_CAM_NODE_Cam")->getAutoTrackTarget(), nullptr);
    Ogre::Image image = frame();
    EXPECT_GT(image.getWidth(), 0u);
}

TEST_F(TargetAim, AimingAtAnotherNodeHandsTheTargetNodeOver) {
    aimedCamera();
    workbench::SceneNode* other = targetAt("Other", green_);
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    unlit();
    cam_->setTarget(other);
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    Ogre::SceneNode* target = sm().getSceneNode("_HLY_CAM_TNODE_Cam");
    EXPECT_TRUE(target->getPosition().positionEquals(toOgrePosition(green_), 1e-3f)) << target->getPosition();
    expectCentred(Ogre::ColourValue::Green, "target_other.png");
    // The first target no longer moves it.
    EXPECT_TRUE(aim_->Dependents().empty());
    workbench::Scene::keyframes(aim_)->setConstant(Point3(0, 0, 0), Quat());
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    EXPECT_TRUE(target->getPosition().positionEquals(toOgrePosition(green_), 1e-3f)) << target->getPosition();
}

TEST_F(TargetAim, EveryCameraAimedAtAMovedTargetTurnsAfterIt) {
    aimedCamera();
    workbench::Scene& scene = core_->scene();
    // A second camera on the same target, and a third aimed at the green box itself.
    auto aimedAt = [&](const std::string& name, const Point3& at, workbench::SceneNode* target) {
        workbench::SceneNode* cam = scene.createNode(name);
        cam->setObject(scene.add<workbench::CameraObject>(CameraState{}, true));
        workbench::Scene::keyframes(cam)->setConstant(at, Quat());
        cam->setTarget(target);
    };
    aimedAt("Cam2", Point3(-200, -250, 60), aim_);
    aimedAt("Cam3", Point3(200, -250, 100), core_->scene().findNode("Green"));
    ASSERT_EQ(view_->open(), "");
    auto expectLooking = [&](const std::string& cam, const Point3& at) {
        Ogre::Camera* camera = sm().getCamera("_HLY_CAM_" + cam);
        const Ogre::Vector3 toTarget = (toOgrePosition(at) - camera->getDerivedPosition()).normalisedCopy();
        EXPECT_GT(camera->getDerivedDirection().dotProduct(toTarget), 0.9999f)
            << cam << " looks along " << camera->getDerivedDirection() << ", not at " << toOgrePosition(at);
    };
    frame();
    expectLooking("Cam", red_);
    expectLooking("Cam2", red_);
    expectLooking("Cam3", green_);

    const Point3 moved(-30, 20, 50), boxMoved(10, 0, -40);
    workbench::Scene::keyframes(aim_)->setConstant(moved, Quat());
    ASSERT_TRUE(run("workbench.findNode('Green'):setPosition(10, 0, -40)\nworkbench.redraw()"))
        << errors.str();
    frame();
    expectLooking("Cam", moved);
    expectLooking("Cam2", moved);
    expectLooking("Cam3", boxMoved);
}

TEST_F(TargetAim, ASpotLightWithATargetLightsThePlaceOfItsTarget) {
    // A row of tiles seen from above, lit only by the spot, which shines from the front at the
    // tile at x 60, then at the one at x -60.
    for (int i = -3; i <= 3; ++i)
        box("Tile" + std::to_string(i + 3), Point3(30.0f * i, 0.0f, 0.0f), Color(1, 1, 1), 28.0f);
    workbench::Scene& scene = core_->scene();
    LightState spot;
    spot.type = SPOT_LGT;
    spot.hotsize = 16.0f;
    spot.fallsize = 20.0f;
    workbench::SceneNode* lamp = scene.createNode("Lamp");
    lamp->setObject(scene.add<workbench::LightObject>(spot, true));
    workbench::Scene::keyframes(lamp)->setConstant(Point3(0, -150, 150), Quat());
    workbench::SceneNode* aim = targetAt("Lamp.Target", Point3(60, 0, 14));
    lamp->setTarget(aim);
    viewport_->setPerspective(Point3(0.0f, -1.0f, 420.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    vpi().setAmbientLight(0, 0, 0);
    ASSERT_TRUE(sm().hasSceneNode("_HLY_LIGHT_TNODE_Lamp"));
    EXPECT_TRUE(sm().hasEntity("_HLY_LIGHT_TNODE_Lamp_debug"));
    Ogre::Light* light = sm().getLight("_HLY_LIGHT_Lamp");
    for (float x : {60.0f, -60.0f}) {
        SCOPED_TRACE("target at x " + std::to_string(x));
        workbench::Scene::keyframes(aim)->setConstant(Point3(x, 0.0f, 14.0f), Quat());
        ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
        Ogre::Image image = frame();
        const Ogre::Vector3 toTarget =
            (toOgrePosition(Point3(x, 0.0f, 14.0f)) - light->getDerivedPosition()).normalisedCopy();
        EXPECT_GT(light->getDerivedDirection().dotProduct(toTarget), 0.9999f) << light->getDerivedDirection();
        // Brightness where the view shows the lit tile and the tile on the other side (beside the
        // target's marker).
        Ogre::Camera* camera = shown();
        auto brightness = [&](const Point3& host) {
            const Ogre::Vector3 ndc =
                camera->getProjectionMatrix() * (camera->getViewMatrix() * toOgrePosition(host));
            const Ogre::ColourValue c =
                image.getColourAt(static_cast<size_t>((ndc.x + 1.0f) * 0.5f * 320),
                                  static_cast<size_t>((1.0f - ndc.y) * 0.5f * 240), 0);
            return std::max({c.r, c.g, c.b});
        };
        EXPECT_GT(brightness(Point3(x, -9.0f, 14.0f)), 0.3f);
        EXPECT_LT(brightness(Point3(-x, -9.0f, 14.0f)), 0.05f);
        const std::string picture = x > 0 ? "target_spot_right" : "target_spot_left";
        image.save(picturePath(picture + ".png"));
        if (HasFailure())
            keep(image, picture);
    }
}

} // namespace
} // namespace viewport_test
