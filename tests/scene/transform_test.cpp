/*
 * Pins down how a node's world transform comes about: keys are interpolated to a local transform,
 * which is then combined with the parent's, or replaced in its rotation by aiming at a target.
 * Vectors are rows, so a matrix product applies its left factor first, and rows 0 to 2 of a result
 * are the node's axes in world space. Nodes remember computed transforms, so several tests ask,
 * edit and ask again to catch a stale answer. The rest covers the hierarchy itself: very deep
 * chains, refused cycles, and what happens to children and aiming nodes when a node is deleted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/math/quat.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/scene.h"

using namespace workbench;

namespace {

constexpr float kPi = 3.14159265358979f;

// The tolerance absorbs the rounding of float trigonometry; a caller may pass a wider one.
void expectNear(const Point3& a, const Point3& b, float eps = 1e-4f) {
    EXPECT_TRUE(a.Equals(b, eps)) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                  << b.y << ", " << b.z << ")";
}

TEST(SceneTransforms, RootIsIdentityAndNamed) {
    Scene scene;
    EXPECT_EQ(scene.root()->GetName(), "Scene Root");
    EXPECT_TRUE(scene.root()->IsRootNode());
    EXPECT_TRUE(scene.root()->GetNodeTM(0).IsIdentity());
}

TEST(SceneTransforms, ChildWorldIsLocalTimesParentWorld) {
    Scene scene;
    SceneNode* parent = scene.createNode("parent");
    SceneNode* child = scene.createNode("child", parent);
    // Parent: turned +90 degrees about Z and moved to x = 10; child one unit along the parent's X.
    Scene::keyframes(parent)->setConstant({10, 0, 0}, QFromAngAxis(kPi / 2, Point3::ZAxis));
    Scene::keyframes(child)->setConstant({1, 0, 0}, Quat(), {2, 2, 2});
    EXPECT_EQ(child->GetParentNode(), parent);
    EXPECT_EQ(parent->GetChildNode(0), child);
    // The child's (1, 0, 0) is turned by the parent to (0, 1, 0) and then moved by (10, 0, 0). Its
    // own scale of 2 does not affect its position.
    expectNear(child->GetNodeTM(0).GetTrans(), {10, 1, 0});
    expectNear(child->GetParentTM(0).GetTrans(), {10, 0, 0});
    // The child's X axis is the parent's Y axis, scaled by two.
    expectNear(child->GetNodeTM(0).GetRow(0), {0, 2, 0});
}

TEST(SceneTransforms, ObjectOffsetComesBeforeTheNodeTransform) {
    Scene scene;
    SceneNode* node = scene.createNode("n");
    Scene::keyframes(node)->setConstant({0, 0, 5}, QFromAngAxis(kPi / 2, Point3::ZAxis));
    node->setObjectOffset({1, 0, 0}, Quat(), ScaleValue(Point3(3, 3, 3)));
    const Matrix3 obj = node->GetObjectTM(0);
    // The offset (1, 0, 0) turns with the node onto +Y.
    expectNear(obj.GetTrans(), {0, 1, 5});
    // Step by step: (1, 0, 0) is scaled to (3, 0, 0), moved by the offset to (4, 0, 0), turned to
    // (0, 4, 0) and raised by the node to (0, 4, 5).
    expectNear(obj.PointTransform({1, 0, 0}), {0, 4, 5});
    // The node transform leaves the offset out; it belongs to the object alone and children would
    // not inherit it.
    expectNear(node->GetNodeTM(0).GetTrans(), {0, 0, 5});
}

TEST(SceneTransforms, KeysInterpolateAndHoldOutsideTheirRange) {
    Scene scene;
    SceneNode* node = scene.createNode("n");
    KeyframeController* c = Scene::keyframes(node);
    c->addPositionKey(100, {0, 0, 0});
    c->addPositionKey(200, {10, 0, 0});
    c->addRotationKey(100, Quat());
    c->addRotationKey(200, QFromAngAxis(kPi / 2, Point3::ZAxis));
    c->addScaleKey(150, {2, 2, 2});

    struct Case {
        TimeValue t;
        Point3 pos;
        float angle;
    };
    // Times before the first key and after the last one hold the nearest key instead of
    // extrapolating. Tick 150 is halfway between 100 and 200, giving x = 5 and 45 degrees.
    const Case cases[] = {{0, {0, 0, 0}, 0},
                          {100, {0, 0, 0}, 0},
                          {150, {5, 0, 0}, kPi / 4},
                          {200, {10, 0, 0}, kPi / 2},
                          {900, {10, 0, 0}, kPi / 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        const Matrix3 tm = node->GetNodeTM(k.t);
        expectNear(tm.GetTrans(), k.pos);
        // Scale has one key: constant 2 everywhere.
        expectNear(tm.GetRow(0), Point3(std::cos(k.angle), std::sin(k.angle), 0.0f) * 2.0f);
    }
    // The times of the three tracks are merged in rising order, and 100 and 200 appear once
    // although position and rotation both have keys there.
    EXPECT_EQ(c->KeyTimes(), (std::vector<TimeValue>{100, 150, 200}));
}

TEST(SceneTransforms, AddingAKeyAtAnExistingTimeReplacesIt) {
    KeyframeController c;
    c.addPositionKey(10, {1, 0, 0});
    // Added after the key at 10 but stored in front of it: keys are kept sorted by time, whatever
    // the order of the calls.
    c.addPositionKey(0, {0, 0, 0});
    c.addPositionKey(10, {4, 0, 0});
    ASSERT_EQ(c.positionKeys().size(), 2u);
    EXPECT_EQ(c.positionKeys()[0].time, 0);
    // Halfway between 0 and the replacing value 4 is 2. Had the first value 1 survived, the result
    // would be 0.5.
    expectNear(c.positionAt(5), {2, 0, 0});
}

// Each level would take a stack frame if ancestors were asked for their transforms in turn.
TEST(SceneTransforms, AHierarchyOfAnyDepthEvaluates) {
    Scene scene;
    SceneNode* node = nullptr;
    constexpr int kDepth = 300000;
    for (int i = 0; i < kDepth; ++i) {
        // The first pass hands over null and so hangs the chain under the root; each later node
        // goes under the one before.
        node = scene.createNode("n" + std::to_string(i), node);
        Scene::keyframes(node)->setConstant({1, 0, 0}, Quat(), {1, 1, 1});
    }
    // One unit per level adds up to 300000, which a float still holds exactly, as whole numbers
    // are exact up to 2^24. The fixed tolerance is therefore usable even at this size.
    expectNear(node->GetNodeTM(0).GetTrans(), Point3(float(kDepth), 0.0f, 0.0f));
    expectNear(node->GetNodeTM(10).GetTrans(), Point3(float(kDepth), 0.0f, 0.0f));
}

// The span of these keys, 2^31 ticks, does not fit an int.
TEST(SceneTransforms, KeysAtTheEndsOfTheTimeRangeInterpolate) {
    KeyframeController c;
    c.addPositionKey(-(1 << 30), {0, 0, 0});
    c.addPositionKey(1 << 30, {10, 0, 0});
    // Tick 0 is the exact middle of the two keys, so position gives half of 10 and rotation,
    // below, half of 90 degrees.
    expectNear(c.positionAt(0), {5, 0, 0});
    c.addRotationKey(-(1 << 30), Quat());
    c.addRotationKey(1 << 30, QFromAngAxis(kPi / 2, Point3(0, 0, 1)));
    EXPECT_TRUE(c.rotationAt(0).Equals(QFromAngAxis(kPi / 4, Point3(0, 0, 1)), 1e-4f));
}

TEST(SceneTransforms, TargetedNodeLooksAtItsTarget) {
    Scene scene;
    SceneNode* cam = scene.createNode("cam");
    SceneNode* target = scene.createNode("cam.Target");
    Scene::keyframes(cam)->setConstant({0, -10, 0}, Quat());
    Scene::keyframes(target)->setConstant({0, 0, 0}, Quat());
    // From now on the direction to the target decides the rotation, in place of the identity set
    // in the keys. The position still comes from the keys.
    cam->setTarget(target);
    const Matrix3 tm = cam->GetNodeTM(0);
    // Local -Z points at the target, Y leans towards world Z.
    expectNear(tm.GetRow(2), {0, -1, 0});
    expectNear(tm.GetRow(1), {0, 0, 1});
    expectNear(tm.GetTrans(), {0, -10, 0});
    // Two nodes aiming at each other do not recurse forever.
    target->setTarget(cam);
    expectNear(cam->GetNodeTM(0).GetTrans(), {0, -10, 0});
}

// A node keeps its last transform for speed; every edit above it, of any kind, must show.
TEST(SceneTransforms, EditsAboveANodeShowInItsNextTransform) {
    Scene scene;
    SceneNode* grand = scene.createNode("grand");
    SceneNode* parent = scene.createNode("parent", grand);
    SceneNode* child = scene.createNode("child", parent);
    Scene::keyframes(child)->setConstant({1, 0, 0}, Quat());
    // This first query is needed: it makes the node remember a transform, which each edit below
    // must then invalidate.
    expectNear(child->GetNodeTM(0).GetTrans(), {1, 0, 0});
    Scene::keyframes(grand)->setConstant({0, 5, 0}, Quat());
    // The edit is two levels up, so invalidation has to reach beyond the direct children of the
    // edited node.
    expectNear(child->GetNodeTM(0).GetTrans(), {1, 5, 0});
    Scene::keyframes(parent)->addPositionKey(0, {0, 0, 2});
    expectNear(child->GetNodeTM(0).GetTrans(), {1, 5, 2});
    ASSERT_TRUE(child->setParent(grand));
    // Changing the parent keeps the local transform, not the world position: the 2 in z came from
    // the old parent and is gone.
    expectNear(child->GetNodeTM(0).GetTrans(), {1, 5, 0});
    ASSERT_TRUE(child->setParent(parent));
    ASSERT_TRUE(scene.deleteNode(parent));
    // The child moves up to the deleted node's own parent, again with its local transform
    // untouched, so z drops from 2 to 0.
    expectNear(child->GetNodeTM(0).GetTrans(), {1, 5, 0});
    // Nodes aiming at each other answer the same whichever is asked first.
    SceneNode* a = scene.createNode("a");
    SceneNode* b = scene.createNode("b");
    Scene::keyframes(a)->setConstant({0, -10, 0}, Quat());
    Scene::keyframes(b)->setConstant({3, 0, 0}, Quat());
    a->setTarget(b);
    b->setTarget(a);
    const Matrix3 bFirst = b->GetNodeTM(0);
    const Matrix3 aAfter = a->GetNodeTM(0);
    // Sets the value it already has. The point is the edit itself, which makes both nodes compute
    // afresh, this time with the other one asked first.
    Scene::keyframes(a)->setConstant({0, -10, 0}, Quat());
    const Matrix3 aFirst = a->GetNodeTM(0);
    const Matrix3 bAfter = b->GetNodeTM(0);
    // Compares all four rows, the three axes and the position, as a dependence on the order of
    // asking could show in the axes alone.
    for (int r = 0; r < 4; ++r) {
        expectNear(aFirst.GetRow(r), aAfter.GetRow(r));
        expectNear(bFirst.GetRow(r), bAfter.GetRow(r));
    }
}

TEST(SceneTransforms, ReparentingRefusesCycles) {
    Scene scene;
    SceneNode* a = scene.createNode("a");
    SceneNode* b = scene.createNode("b", a);
    // A node may go neither under its own descendant nor under itself, and the root may not be
    // moved at all. Any of these would leave a loop that a walk up the parents never leaves.
    EXPECT_FALSE(a->setParent(b));
    EXPECT_FALSE(a->setParent(a));
    EXPECT_FALSE(scene.root()->setParent(a));
    // Null stands for the root, so this detaches b from a and succeeds.
    EXPECT_TRUE(b->setParent(nullptr));
    EXPECT_EQ(b->GetParentNode(), scene.root());
    EXPECT_EQ(a->NumberOfChildren(), 0);
}

} // namespace

namespace {

TEST(SceneEditing, DeletingANodeLeavesNothingPointingAtIt) {
    Scene scene;
    SceneNode* parent = scene.createNode("parent");
    SceneNode* doomed = scene.createNode("doomed", parent);
    SceneNode* child = scene.createNode("child", doomed);
    SceneNode* aimer = scene.createNode("aimer");
    aimer->setTarget(doomed);
    // The root holds the rest of the hierarchy and cannot be deleted.
    EXPECT_FALSE(scene.deleteNode(scene.root()));
    ASSERT_TRUE(scene.deleteNode(doomed));
    EXPECT_EQ(child->GetParentNode(), parent);
    // Still one child: the deleted node's place is taken by the child it left behind.
    EXPECT_EQ(parent->NumberOfChildren(), 1);
    EXPECT_EQ(aimer->GetTarget(), nullptr);
    EXPECT_EQ(scene.findNode("doomed"), nullptr);
    // Parent, child and aimer remain; the root is not counted in this list.
    EXPECT_EQ(scene.nodes().size(), 3u);
    // A node that the scene no longer holds is refused with false.
    EXPECT_FALSE(scene.deleteNode(doomed));
}

} // namespace
