#include <gtest/gtest.h>

#include "host/math/quat.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/scene.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/skinned_vertices.h"

using namespace workbench;

namespace {

constexpr float kPi = 3.14159265358979f;

void expectNear(const Point3& a, const Point3& b) {
    EXPECT_TRUE(a.Equals(b, 1e-4f)) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                    << b.y << ", " << b.z << ")";
}

// One bone at (2, 0, 0) turning +90 degrees about Z from tick 0 to tick 100, and a mesh node at
// (0, 0, 3) with two vertices rigidly bound to it; the second vertex has a specified normal.
struct OneBone {
    Scene scene;
    SceneNode* bone = scene.createNode("bone");
    SceneNode* body = scene.createNode("body");
    SkinModifier* skin = scene.add<SkinModifier>();
    DerivedObject* stack;

    OneBone() {
        KeyframeController* k = Scene::keyframes(bone);
        k->setConstant({2, 0, 0}, Quat());
        k->addRotationKey(0, Quat());
        k->addRotationKey(100, QFromAngAxis(kPi / 2, Point3::ZAxis));
        Scene::keyframes(body)->setConstant({0, 0, 3}, Quat());
        Mesh m;
        m.setNumVerts(3);
        m.setVert(0, {3, 0, 0});
        m.setVert(1, {2, 1, 0});
        m.setVert(2, {0, 0, 0});
        m.setNumFaces(1);
        m.getFace(0).setVerts(0, 1, 2);
        m.specifiedNormals.normals = {{1, 0, 0}};
        m.specifiedNormals.faces.resize(1);
        m.specifiedNormals.faces[0].setTVerts(0, 0, 0);
        stack = scene.add<DerivedObject>(scene.add<MeshObject>(m));
        body->setObject(stack);
        skin->setBones({bone});
        skin->setWeights({{{0, 1.0f}}, {{0, 1.0f}}, {}});
        stack->addModifier(skin);
    }
    const Mesh& worldMesh(TimeValue t) {
        return static_cast<TriObject*>(body->EvalWorldState(t).obj)->GetMesh();
    }
};

TEST(SkinBinding, WithoutStoredBindTheMeshIsBoundAtTimeZero) {
    OneBone rig;
    Object* base = rig.stack->GetObjRef();
    EXPECT_EQ(rig.body->EvalWorldState(0).obj, base);
    // At tick 100 the world state itself is deformed: vertex 0, one unit along the bone in world
    // (3, 0, 3), swings onto (2, 1, 3); in the node's object space that is (2, 1, 0).
    ObjectState bent = rig.body->EvalWorldState(100);
    ASSERT_NE(bent.obj, base);
    expectNear(static_cast<TriObject*>(bent.obj)->GetMesh().getVert(0), {2, 1, 0});
    expectNear(rig.worldMesh(100).specifiedNormals.normals[0], {0, 1, 0});
    // Unweighted vertices follow the node.
    expectNear(rig.worldMesh(100).getVert(2), {0, 0, 0});
    auto world = evaluateSkinnedVertices(rig.body, 100);
    expectNear(world[0], {2, 1, 3});
    // The deformed object of a node is one object, refilled by each evaluation.
    EXPECT_EQ(rig.body->EvalWorldState(50).obj, bent.obj);
    EXPECT_EQ(static_cast<TriObject*>(base)->GetMesh().getVert(0), Point3(3, 0, 0));
}

TEST(SkinBinding, StoredBindTransformsDeformTheRestPose) {
    OneBone rig;
    // Bound while the bone stood turned +90 degrees about Z at the world origin, with the mesh
    // node where it is now: object to bone space = ObjectTM * Inverse(bone at binding).
    Matrix3 boneAtBinding = RotateZMatrix(kPi / 2);
    rig.skin->setBindTransform(0, TransMatrix({0, 0, 3}) * Inverse(boneAtBinding));
    rig.skin->setBindTransform(7, Matrix3());
    EXPECT_EQ(rig.skin->bindTransform(7), nullptr);
    ASSERT_NE(rig.skin->bindTransform(0), nullptr);

    // At time 0 the bone is unturned at (2, 0, 0): vertex 0 turns -90 degrees about Z round the
    // origin, (3, 0) -> (0, -3), and moves along with the bone by (2, 0).
    auto rest = evaluateSkinnedVertices(rig.body, 0);
    ASSERT_EQ(rest.size(), 3u);
    expectNear(rest[0], {2, -3, 3});
    expectNear(rest[1], {3, -2, 3});
    expectNear(rest[2], {0, 0, 3});
    expectNear(rig.worldMesh(0).specifiedNormals.normals[0], {0, -1, 0});
    // At tick 100 the bone is turned as it was at binding: the mesh is back in its bound shape,
    // carried by the bone's move to (2, 0, 0).
    auto bent = evaluateSkinnedVertices(rig.body, 100);
    expectNear(bent[0], {5, 0, 3});
    expectNear(bent[1], {4, 1, 3});
    rig.skin->clearBindTransforms();
    expectNear(evaluateSkinnedVertices(rig.body, 0)[0], {3, 0, 3});
}

} // namespace
