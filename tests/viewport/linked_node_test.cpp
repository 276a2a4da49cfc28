// Linked nodes in the live view: a child under a turned parent stands where the host has it,
// whether the link was made before the view opened or while it is open, at the frame of the link
// and after the time moves on; unlinking keeps it there too. A camera or light under a turned,
// animated parent stands and looks where the host has it, compiled, moved and played.

#include <algorithm>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/engine_axes.h"
#include "host/scene/camera.h"
#include "host/scene/light.h"
#include "scripted_view_fixture.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"

namespace viewport_test {
namespace {

// A parent box turned about the host's Z (and X) and a child box beside it, seen from the front.
class LinkedNodes : public ScriptedViewFixture {
protected:
    void SetUp() override {
        ScriptedViewFixture::SetUp();
        viewport_->setPerspective(Point3(0.0f, -400.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
        parent_ = box("Parent", Point3(-40, 0, 10), Color(1, 0, 0));
        child_ = box("Child", Point3(60, 0, 0), Color(0, 0, 1));
        workbench::Scene::keyframes(parent_)->setConstant(Point3(-40, 0, 10), turn_);
    }
    // Over frames 0 to 30 the parent moves and turns further.
    void animateParent() {
        const int tpf = core_->GetTicksPerFrame();
        auto* parentKeys = workbench::Scene::keyframes(parent_);
        parentKeys->addPositionKey(0, Point3(-40, 0, 10));
        parentKeys->addPositionKey(30 * tpf, Point3(-10, 20, 40));
        parentKeys->addRotationKey(0, turn_);
        parentKeys->addRotationKey(30 * tpf, turn_ * Quat(AngAxis(Point3(0, 0, 1), 0.5f)));
        core_->scene().setAnimationRange(Interval(0, 30 * tpf));
    }
    // Over the same frames the child moves too.
    void animate() {
        animateParent();
        const int tpf = core_->GetTicksPerFrame();
        auto* childKeys = workbench::Scene::keyframes(child_);
        childKeys->addPositionKey(0, Point3(60, 0, 0));
        childKeys->addPositionKey(30 * tpf, Point3(20, -30, 50));
    }
    void setFrame(int frame) {
        ASSERT_TRUE(run("workbench.setTime(" + std::to_string(frame * core_->GetTicksPerFrame()) + ")"))
            << errors.str();
    }
    Ogre::SceneNode* engineNode(const std::string& name) {
        return vpi().getSceneMgr()->getSceneNode("__HALYARD_" + name + "_node");
    }
    // The engine child stands, turned and scaled, as the host child is at the frame.
    void expectChildAsHost(int frame, const std::string& when) {
        SCOPED_TRACE(when + ", frame " + std::to_string(frame));
        const Matrix3 host = child_->GetNodeTM(frame * core_->GetTicksPerFrame());
        Ogre::SceneNode* child = engineNode("Child");
        EXPECT_TRUE(child->_getDerivedPosition().positionEquals(toOgrePosition(host.GetTrans()), 1e-2f))
            << child->_getDerivedPosition() << " against " << toOgrePosition(host.GetTrans());
        const Ogre::Quaternion q = child->_getDerivedOrientation();
        for (int row = 0; row < 3; ++row) {
            // Engine axes: the host's X, Y and Z axes are the engine's X, -Z and Y.
            const Ogre::Vector3 engineAxis = row == 0 ? q.xAxis() : row == 1 ? -q.zAxis() : q.yAxis();
            EXPECT_GT(engineAxis.dotProduct(toOgrePosition(host.GetRow(row)).normalisedCopy()), 0.9999f)
                << "axis " << row << ": " << engineAxis;
        }
        EXPECT_TRUE(child->_getDerivedScale().positionEquals(Ogre::Vector3::UNIT_SCALE, 1e-3f))
            << child->_getDerivedScale();
    }

    const Quat turn_{AngAxis(Normalize(Point3(0.3f, 0.0f, 1.0f)), 0.8f)};
    workbench::SceneNode* parent_ = nullptr;
    workbench::SceneNode* child_ = nullptr;
};

TEST_F(LinkedNodes, AChildCompiledUnderATurnedParentStandsWhereTheHostHasIt) {
    ASSERT_TRUE(child_->setParent(parent_));
    ASSERT_EQ(view_->open(), "");
    ASSERT_EQ(engineNode("Child")->getParentSceneNode(), engineNode("Parent"));
    expectChildAsHost(0, "compiled");
}

TEST_F(LinkedNodes, AnAnimatedChildCompiledUnderItsAnimatedParentFollowsTheHost) {
    animate();
    ASSERT_TRUE(child_->setParent(parent_));
    setFrame(10);
    ASSERT_EQ(view_->open(), "");
    expectChildAsHost(10, "compiled");
    for (int frame : {25, 0, 10}) {
        setFrame(frame);
        expectChildAsHost(frame, "played");
    }
}

TEST_F(LinkedNodes, LinkingAndUnlinkingAnAnimatedChildKeepsItWhereTheHostHasIt) {
    animate();
    ASSERT_EQ(view_->open(), "");
    setFrame(10);
    expectChildAsHost(10, "before the link");

    ASSERT_TRUE(run("workbench.findNode('Child'):setParent(workbench.findNode('Parent'))")) << errors.str();
    ASSERT_EQ(engineNode("Child")->getParentSceneNode(), engineNode("Parent"));
    expectChildAsHost(10, "linked");
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    expectChildAsHost(10, "linked, redrawn");
    setFrame(25);
    expectChildAsHost(25, "linked");
    setFrame(10);
    expectChildAsHost(10, "linked, back");

    ASSERT_TRUE(run("workbench.findNode('Child'):setParent(nil)")) << errors.str();
    ASSERT_EQ(engineNode("Child")->getParentSceneNode(), vpi().getSceneMgr()->getRootSceneNode());
    expectChildAsHost(10, "unlinked");
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    expectChildAsHost(10, "unlinked, redrawn");
    setFrame(25);
    expectChildAsHost(25, "unlinked");
}

// A dummy has no engine node: its child hangs under the engine root and plays in world space.
TEST_F(LinkedNodes, AnAnimatedChildOfAnAnimatedDummyFollowsTheHost) {
    parent_->setObject(core_->scene().add<workbench::HelperObject>());
    animate();
    ASSERT_TRUE(child_->setParent(parent_));
    setFrame(10);
    ASSERT_EQ(view_->open(), "");
    ASSERT_FALSE(vpi().getSceneMgr()->hasSceneNode("__HALYARD_Parent_node"));
    ASSERT_EQ(engineNode("Child")->getParentSceneNode(), vpi().getSceneMgr()->getRootSceneNode());
    expectChildAsHost(10, "compiled");
    for (int frame : {25, 0, 10}) {
        setFrame(frame);
        expectChildAsHost(frame, "played");
    }
}

// A camera or a light below the parent box: the cases share one walk.
struct ViewObjectCase {
    const char* name;
    bool light;
};

void PrintTo(const ViewObjectCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkedViewObject : public LinkedNodes, public ::testing::WithParamInterface<ViewObjectCase> {
protected:
    // The object hangs below the parent, placed and turned relative to it.
    workbench::SceneNode* viewObject(const Point3& at, const Quat& turn) {
        workbench::Scene& scene = core_->scene();
        workbench::SceneNode* node = scene.createNode("Seer");
        if (GetParam().light) {
            LightState spot;
            spot.type = SPOT_LGT;
            node->setObject(scene.add<workbench::LightObject>(spot, false));
        } else {
            node->setObject(scene.add<workbench::CameraObject>(CameraState{}));
        }
        workbench::Scene::keyframes(node)->setConstant(at, turn);
        EXPECT_TRUE(node->setParent(parent_));
        return node;
    }
    Ogre::SceneNode* seerNode() {
        return vpi().getSceneMgr()->getSceneNode(GetParam().light ? "_HLY_LIGHT_NODE_Seer"
                                                                  : "_HLY_CAM_NODE_Seer");
    }
    // The engine camera or light stands where the host evaluates the object in the world at the
    // frame and looks or shines along the host object's -Z.
    void expectAsHost(workbench::SceneNode& seer, int frame, const std::string& when) {
        SCOPED_TRACE(when + ", frame " + std::to_string(frame));
        const Matrix3 host = seer.GetNodeTM(frame * core_->GetTicksPerFrame());
        const Ogre::Vector3 place = toOgrePosition(host.GetTrans());
        const Ogre::Vector3 looking = -toOgrePosition(host.GetRow(2)).normalisedCopy();
        Ogre::SceneManager& sm = *vpi().getSceneMgr();
        Ogre::Vector3 position, direction;
        if (GetParam().light) {
            Ogre::Light* light = sm.getLight("_HLY_LIGHT_Seer");
            position = light->getDerivedPosition();
            direction = light->getDerivedDirection();
        } else {
            Ogre::Camera* camera = sm.getCamera("_HLY_CAM_Seer");
            position = camera->getDerivedPosition();
            direction = camera->getDerivedDirection();
        }
        EXPECT_LE(position.distance(place), 1e-3f * std::max(1.0f, place.length()))
            << position << " against " << place;
        EXPECT_LE(direction.distance(looking), 1e-3f) << direction << " against " << looking;
    }
};

TEST_P(LinkedViewObject, StandsAndLooksWhereTheHostHasItCompiledMovedAndPlayed) {
    animateParent();
    workbench::SceneNode* seer =
        viewObject(Point3(50, -30, 20), Quat(AngAxis(Normalize(Point3(1.0f, 0.4f, 0.2f)), 1.1f)));
    setFrame(10);
    ASSERT_EQ(view_->open(), "");
    ASSERT_EQ(seerNode()->getParentSceneNode(), engineNode("Parent"));
    expectAsHost(*seer, 10, "compiled");

    workbench::Scene::keyframes(seer)->setConstant(Point3(-20, 40, 70),
                                                   Quat(AngAxis(Normalize(Point3(-0.3f, 1.0f, 0.5f)), 0.7f)));
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    ASSERT_EQ(seerNode()->getParentSceneNode(), engineNode("Parent"));
    expectAsHost(*seer, 10, "moved, redrawn");

    for (int frame : {25, 0}) {
        setFrame(frame);
        expectAsHost(*seer, frame, "played");
    }
}

std::string caseName(const ::testing::TestParamInfo<ViewObjectCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(CameraAndLight, LinkedViewObject,
                         ::testing::Values(ViewObjectCase{"Camera", false}, ViewObjectCase{"Light", true}),
                         caseName);

} // namespace
} // namespace viewport_test
