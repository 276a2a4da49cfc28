/*
 * Checks how meshes follow bones through the two kinds of deformer, skin and physique, and how a
 * derived object stacks them over its base mesh. A shared rig supplies a bone chain, a mesh and a
 * modifier stack; a test adds its modifier to that stack and then asks for world-space vertices at
 * tick 0 or tick 100, where the middle bone has turned a quarter circle. The plugin-facing export
 * interfaces are read from the same modifiers, with the body node as the key to their context. The
 * last test covers what remains in a deformer when one of its bones is deleted.
 */
#include <gtest/gtest.h>

#include "host/math/quat.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/scene.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/skinned_vertices.h"

using namespace workbench;

namespace {

constexpr float kPi = 3.14159265358979f;

// A three-bone chain along X (bones at x = 0, 10, 20) and a mesh of three vertices on it, the
// mesh node itself moved so that object and world space differ.
struct Rig {
    Scene scene;
    SceneNode* bones[3];
    SceneNode* body;
    MeshObject* mesh;
    DerivedObject* stack;

    Rig() {
        SceneNode* parent = nullptr;
        for (int i = 0; i < 3; ++i) {
            bones[i] = scene.createNode("bone" + std::to_string(i), parent);
            // Each bone hangs under the one before it, so a local step of 10 puts them at world x
            // = 0, 10 and 20.
            Scene::keyframes(bones[i])->setConstant(Point3(i == 0 ? 0.0f : 10.0f, 0.0f, 0.0f), Quat());
            parent = bones[i];
        }
        Mesh m;
        m.setNumVerts(3);
        // The body is moved up by 1, so z = -1 here becomes world z = 0 and each vertex lies
        // exactly on the pivot of its bone.
        m.setVert(0, {0, 0, -1});
        m.setVert(1, {10, 0, -1});
        m.setVert(2, {20, 0, -1});
        m.setNumFaces(1);
        m.getFace(0).setVerts(0, 1, 2);
        mesh = scene.add<MeshObject>(m);
        stack = scene.add<DerivedObject>(mesh);
        body = scene.createNode("body");
        Scene::keyframes(body)->setConstant({0, 0, 1}, Quat());
        // The node holds the stack and not the mesh, so modifiers added later take part in its
        // evaluation.
        body->setObject(stack);
        // Bone 1 turns +90 degrees about Z between tick 0 and tick 100.
        KeyframeController* k = Scene::keyframes(bones[1]);
        k->addRotationKey(0, Quat());
        k->addRotationKey(100, QFromAngAxis(kPi / 2, Point3::ZAxis));
    }
};

void expectNear(const Point3& a, const Point3& b) {
    EXPECT_TRUE(a.Equals(b, 1e-4f)) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                    << b.y << ", " << b.z << ")";
}

TEST(SkinnedVertices, SkinBlendsBoneMotionFromTheBindingPose) {
    Rig rig;
    auto* skin = rig.scene.add<SkinModifier>();
    skin->setBones({rig.bones[0], rig.bones[1], rig.bones[2]});
    // One list per vertex, as pairs of bone index and weight. The weights of a vertex need not add
    // up to 1: the lone 2.0 of the last vertex acts as a full weight.
    skin->setWeights({{{0, 1.0f}}, {{1, 0.5f}, {0, 0.5f}}, {{2, 2.0f}}});
    rig.stack->addModifier(skin);

    auto* iskin = static_cast<ISkin*>(skin->GetInterface(I_SKIN));
    ASSERT_NE(iskin, nullptr);
    ISkinContextData* data = iskin->GetContextInterface(rig.body);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetNumAssignedBones(1), 2);
    // A context exists for the node that carries the modifier; a bone which the modifier merely
    // uses gets null.
    EXPECT_EQ(iskin->GetContextInterface(rig.bones[0]), nullptr);
    EXPECT_EQ(iskin->GetBone(3), nullptr);

    auto rest = evaluateSkinnedVertices(rig.body, 0);
    ASSERT_EQ(rest.size(), 3u);
    expectNear(rest[2], {20, 0, 0});
    auto bent = evaluateSkinnedVertices(rig.body, 100);
    expectNear(bent[0], {0, 0, 0});
    // Vertex 1 sits on bone 1's pivot: it does not move whatever the blend.
    expectNear(bent[1], {10, 0, 0});
    // Vertex 2 rides bone 2, which swings round bone 1's pivot onto +Y (weight 2 normalised to 1).
    expectNear(bent[2], {10, 10, 0});
}

TEST(SkinnedVertices, PhysiqueRigidAndBlendedVertices) {
    Rig rig;
    auto* phy = rig.scene.add<PhysiqueModifier>();
    std::vector<PhysiqueVertex> v(3);
    v[0] = {RIGID_TYPE, {{rig.bones[0], 1.0f}}, {}};
    // The second list holds the floating bones, apart from the rigid influence. Bone 0 does not
    // move, so it cannot shift the expected position either.
    v[1] = {RIGID_TYPE, {{rig.bones[1], 1.0f}}, {{rig.bones[0], 1.0f}}};
    v[2] = {RIGID_BLENDED_TYPE, {{rig.bones[0], 0.5f}, {rig.bones[2], 0.5f}}, {}};
    phy->setVertices(v);
    rig.stack->addModifier(phy);

    auto bent = evaluateSkinnedVertices(rig.body, 100);
    ASSERT_EQ(bent.size(), 3u);
    expectNear(bent[1], {10, 0, 0});
    // Half of (20, 0, 0) and half of (10, 10, 0).
    expectNear(bent[2], {15, 5, 0});

    auto* exp = static_cast<IPhysiqueExport*>(phy->GetInterface(I_PHYINTERFACE));
    IPhyContextExport* ctx = exp->GetContextInterface(rig.body);
    ASSERT_NE(ctx, nullptr);
    // Contexts are counted while they are out. Each one obtained has to be released, which brings
    // the count back to 0 at the end.
    EXPECT_EQ(phy->openContexts(), 1);
    // With blending off, the blended vertex is presented as rigid with a single node, although its
    // stored data has two influences of 0.5.
    ctx->AllowBlending(false);
    IPhyVertexExport* vx = ctx->GetVertexInterface(2);
    EXPECT_EQ(vx->GetVertexType(), RIGID_TYPE);
    EXPECT_EQ(vx->GetNumberNodes(), 1);
    ctx->ReleaseVertexInterface(vx);
    // Vertex 0 has no floating bones and so yields null, while vertex 1 has one. Index 3 below is
    // past the last vertex and also gives null.
    EXPECT_EQ(ctx->GetFloatingBoneInterface(0), nullptr);
    IPhyFloatingVertex* fl = ctx->GetFloatingBoneInterface(1);
    ASSERT_NE(fl, nullptr);
    EXPECT_EQ(fl->GetNode(0), rig.bones[0]);
    ctx->ReleaseFloatingBoneInterface(fl);
    EXPECT_EQ(ctx->GetVertexInterface(3), nullptr);
    exp->ReleaseContextInterface(ctx);
    EXPECT_EQ(phy->openContexts(), 0);
}

TEST(SkinnedVertices, UndeformedMeshFollowsTheObjectTransform) {
    Rig rig;
    // No modifier is on the stack, so the turn of bone 1 at tick 100 has no effect; only the
    // body's own offset is applied.
    auto moved = evaluateSkinnedVertices(rig.body, 100);
    expectNear(moved[0], {0, 0, 0});
    expectNear(moved[2], {20, 0, 0});
    // A bone node carries no object, which gives an empty result and not an error.
    EXPECT_TRUE(evaluateSkinnedVertices(rig.bones[0], 0).empty());
}

TEST(DerivedObjects, EvaluateToTheirBaseAndKeepModifierOrder) {
    Rig rig;
    auto* skin = rig.scene.add<SkinModifier>();
    auto* phy = rig.scene.add<PhysiqueModifier>();
    rig.stack->addModifier(skin);
    rig.stack->addModifier(phy);
    // Index 0 is the modifier added first, and an index equal to the count gives null.
    EXPECT_EQ(rig.stack->GetModifier(0), skin);
    EXPECT_EQ(rig.stack->GetModifier(1), phy);
    EXPECT_EQ(rig.stack->GetModifier(2), nullptr);
    // Neither modifier has been given bones or vertices, so evaluation passes the base mesh
    // through as the very same object.
    EXPECT_EQ(rig.body->EvalWorldState(0).obj, rig.mesh);
    EXPECT_EQ(rig.stack->SuperClassID(), GEN_DERIVOB_CLASS_ID);
}

} // namespace

namespace {

TEST(SkinnedVertices, DeletedBoneLeavesItsDeformers) {
    Rig rig;
    auto* skin = rig.scene.add<SkinModifier>();
    skin->setBones({rig.bones[0], rig.bones[2]});
    auto* phy = rig.scene.add<PhysiqueModifier>();
    phy->setVertices(
        {{RIGID_BLENDED_TYPE, {{rig.bones[0], 0.5f}, {rig.bones[2], 0.5f}}, {{rig.bones[2], 1.0f}}}});
    ASSERT_TRUE(rig.scene.deleteNode(rig.bones[2]));
    EXPECT_EQ(skin->GetBone(1), nullptr);
    // The influence of the deleted bone is removed from the vertex altogether, leaving bone 0
    // alone, and the floating list loses its only entry.
    EXPECT_EQ(phy->vertices()[0].influences.size(), 1u);
    EXPECT_TRUE(phy->vertices()[0].floating.empty());
}

} // namespace
