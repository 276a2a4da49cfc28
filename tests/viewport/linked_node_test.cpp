// Linked nodes in the live view: a child under a turned parent stands where the host has it,
// whether the link was made before the view opened or while it is open, at the frame of the link
// and after the time moves on; unlinking keeps it there too.

#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/engine_axes.h"
#include "scripted_view_fixture.h"
#include "workbench/scene/keyframe_controller.h"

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
    // Over frames 0 to 30 both boxes move, the parent turning further.
    void animate() {
        const int tpf = core_->GetTicksPerFrame();
        auto* parentKeys = workbench::Scene::keyframes(parent_);
        parentKeys->addPositionKey(0, Point3(-40, 0, 10));
        parentKeys->addPositionKey(30 * tpf, Point3(-10, 20, 40));
        parentKeys->addRotationKey(0, turn_);
        parentKeys->addRotationKey(30 * tpf, turn_ * Quat(AngAxis(Point3(0, 0, 1), 0.5f)));
        auto* childKeys = workbench::Scene::keyframes(child_);
        childKeys->addPositionKey(0, Point3(60, 0, 0));
        childKeys->addPositionKey(30 * tpf, Point3(20, -30, 50));
        core_->scene().setAnimationRange(Interval(0, 30 * tpf));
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

} // namespace
} // namespace viewport_test
