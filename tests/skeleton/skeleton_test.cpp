// The written skeleton against the host: hierarchy, binding pose and, at sampled frames of every
// clip, the bones' world transforms and the skinned vertex positions (software skinning of the
// written weights against the host's own skinning of the same vertices).

#include <gtest/gtest.h>

#include <filesystem>

#include "exporter/frame/exporter_state.h"
#include "skin_rig.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/skin_modifier.h"

namespace {

using namespace skeleton_test;
using workbench::Scene;
using workbench::SceneNode;

// Host axes (z up) to engine axes (y up): {10, 0, 5} becomes (10, 5, 0). This is a pure rotation,
// so lengths and handedness stay as they were.
Ogre::Vector3 engine(const Point3& p) {
    return {p.x, p.z, -p.y};
}

// The bones' world placement against the host's at t: position (the skeleton sits at `anchor`)
// and where each unit axis goes.
void expectBonesMatchHost(Ogre::Skeleton& skeleton, Scene& scene, const Ogre::Vector3& anchor, TimeValue t) {
    for (unsigned short h = 0; h < skeleton.getNumBones(); ++h) {
        Ogre::Bone* bone = skeleton.getBone(h);
        INode* host = scene.findNode(bone->getName());
        // A missing host node ends this helper only, not the calling test, and keeps the null
        // pointer from being used below.
        ASSERT_NE(host, nullptr) << bone->getName();
        SCOPED_TRACE(bone->getName() + " at tick " + std::to_string(t));
        const Matrix3 world = host->GetNodeTM(t);
        EXPECT_TRUE(near(bone->_getDerivedPosition() + anchor, engine(world.GetTrans())));
        for (int axis = 0; axis < 3; ++axis) {
            Ogre::Vector3 unit = Ogre::Vector3::ZERO;
            unit[axis] = 1;
            // The inverse of engine(): the engine's unit z (0, 0, 1) is the host's (0, -1, 0), and
            // engine() turns that back into (0, 0, 1). Comparing all three axes checks rotation
            // and scale together, with the bone's scale applied before its rotation.
            const Point3 hostAxis = world.VectorTransform(Point3(unit.x, -unit.z, unit.y));
            EXPECT_TRUE(
                near(bone->_getDerivedOrientation() * (bone->_getDerivedScale() * unit), engine(hostAxis)));
        }
    }
}

void expectSkinMatchesHost(Ogre::Skeleton& skeleton, INode& body, const std::vector<SkinnedVertex>& vertices,
                           const Ogre::Vector3& anchor, TimeValue t) {
    // The file's vertices are relative to the mesh node's position, so the anchor is added to the
    // engine side below; hostSkinned() already returns world positions.
    const std::vector<Ogre::Vector3> engineSide = skin(skeleton, vertices);
    const std::vector<Ogre::Vector3> hostSide = hostSkinned(body, t, vertices, anchor);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        EXPECT_TRUE(near(engineSide[i] + anchor, hostSide[i])) << "vertex " << i << " at tick " << t;
}

class SkeletonBuild : public SkinExportTest {
protected:
    // Hip (below the scene root) -> Thigh -> Calf; only Calf has weights.
    SceneNode* chain(const Point3& hip, const Point3& thigh, const Point3& calf, const Point3& body) {
        SceneNode* h = node("Hip", nullptr, hip);
        SceneNode* th = node("Thigh", h, thigh);
        SceneNode* c = node("Calf", th, calf);
        auto* skin = scene().add<workbench::SkinModifier>();
        skin->setBones({h, th, c});
        // Weights name bones by their place in the setBones() list, so index 2 is Calf. The four
        // weight lists match the four vertices of strip(4, 1.0f).
        skin->setWeights({{{2, 1.0f}}, {{2, 1.0f}}, {{2, 1.0f}}, {{2, 1.0f}}});
        return skinnedNode("Leg", strip(4, 1.0f), {skin}, body);
    }
};

// The weighted bone comes first in the table and its ancestors follow, nearest first, so here a
// child has a lower handle than its parent: Calf 0, Thigh 1, Hip 2. Code that walks the handles
// can't assume that parents come first.
TEST_F(SkeletonBuild, AncestorsJoinAfterTheWeightedBones) {
    SceneNode* leg = chain({10, 0, 5}, {0, 0, 2}, {0, 0, -3}, {10, 0, 0});
    const Compiled compiled = compile(leg);
    EXPECT_EQ(compiled.boneTable, (std::vector<std::string>{"Calf", "Thigh", "Hip"}));

    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    ASSERT_EQ(skeleton->getNumBones(), 3u);
    EXPECT_EQ(skeleton->getBone(0)->getName(), "Calf");
    EXPECT_EQ(skeleton->getBone(1)->getName(), "Thigh");
    EXPECT_EQ(skeleton->getBone(2)->getName(), "Hip");
    // Hip at {10, 0, 5} less the leg's {10, 0, 0} leaves {0, 0, 5}, which is (0, 5, 0) in engine
    // axes.
    Ogre::Bone* hip = skeleton->getBone("Hip");
    EXPECT_EQ(hip->getParent(), nullptr);
    // A root bone sits relative to the mesh node's world position, in world orientation.
    EXPECT_TRUE(near(hip->getPosition(), {0, 5, 0}, 1e-6f));
    // A child bone is stored relative to its parent, with no anchor involved: Thigh's {0, 0, 2}
    // becomes (0, 2, 0).
    Ogre::Bone* thigh = skeleton->getBone("Thigh");
    EXPECT_EQ(thigh->getParent(), hip);
    EXPECT_TRUE(near(thigh->getPosition(), {0, 2, 0}, 1e-6f));
    EXPECT_TRUE(thigh->getOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Radian(1e-6f)));
    // The count includes the two ancestors that carry no weights. This test sets no clip and
    // SetUp() empties the list, so the log shows zero animations.
    EXPECT_NE(logText().find("Compiled 3 skinbones to model\r\n"), std::string::npos);
    EXPECT_NE(logText().find(" Skeleton: Leg_mesh_skel.... exported \r\n == Animations == (0)\r\n"),
              std::string::npos)
        << logText();

    pose(*skeleton, "", 0);
    expectBonesMatchHost(*skeleton, scene(), compiled.anchor, 0);
    EXPECT_EQ(readMesh(compiled.meshPath)->getSkeletonName(), "Leg_mesh.skeleton");
}

TEST_F(SkeletonBuild, SkeletonFileNamedByTheNodeProperty) {
    SceneNode* leg = chain({0, 0, 5}, {0, 0, 2}, {0, 0, -3}, {});
    leg->SetUserPropString("_SK_", "shared/rig");
    const Compiled compiled = compile(leg);
    // Made safe like every file name from host text: it stays in the export folder.
    EXPECT_EQ(compiled.skeletonPath, folder() + "/shared_rig.skeleton");
    EXPECT_TRUE(std::filesystem::exists(compiled.skeletonPath));
    // The mesh refers to the skeleton by file name alone, without the folder, so a custom name
    // must reach both files.
    EXPECT_EQ(readMesh(compiled.meshPath)->getSkeletonName(), "shared_rig.skeleton");
}

// A rotated, scaled and moved skinned node over a chain that bends, twists and travels, with a
// physique twin; every clip compared with the host at several frames.
class SkinnedMotion : public SkinExportTest, public ::testing::WithParamInterface<bool> {
protected:
    // Builds the same animated bones and body for both deformers, so one test covers them. Only
    // the modifier and its weights differ: with Skin, Hip has no weight and becomes a bone as an
    // ancestor, while Physique also weights it directly.
    SceneNode* rig(bool physique) {
        SceneNode* hip = node("Hip", nullptr, {1, 2, 3}, hostRotation(30, {0, 0, 1}));
        SceneNode* thigh = node("Thigh", hip, {0, 0, -2}, hostRotation(20, {1, 0, 0}));
        SceneNode* calf = node("Calf", thigh, {0, 0, -2});
        node("Rest", hip, {2, 0, 0});
        const int f = tpf();
        Scene::keyframes(hip)->addPositionKey(0, {1, 2, 3});
        Scene::keyframes(hip)->addPositionKey(30 * f, {4, 2, 3});
        Scene::keyframes(thigh)->addRotationKey(0, hostRotation(20, {1, 0, 0}));
        Scene::keyframes(thigh)->addRotationKey(30 * f, hostRotation(-60, {1, 0, 0}));
        // Calf holds still until frame 10, then turns.
        Scene::keyframes(calf)->addRotationKey(10 * f, hostRotation(45, {0, 1, 0}));
        Scene::keyframes(calf)->addRotationKey(30 * f, hostRotation(-30, Point3(0, 1, 1).Normalize()));

        Mesh m = strip(8, 0.5f);
        std::vector<Modifier*> stack;
        if (physique) {
            auto* phy = scene().add<workbench::PhysiqueModifier>();
            std::vector<workbench::PhysiqueVertex> vertices;
            for (int i = 0; i < 8; ++i) {
                // Vertices 0 and 3 follow Thigh alone and 6 follows Calf; the other five blend
                // three bones with weights 0.2 + 0.5 + 0.3 = 1.
                if (i % 3 == 0)
                    vertices.push_back({RIGID_TYPE, {{i < 4 ? thigh : calf, 1.0f}}, {}});
                else
                    vertices.push_back({RIGID_BLENDED_TYPE, {{hip, 0.2f}, {thigh, 0.5f}, {calf, 0.3f}}, {}});
            }
            phy->setVertices(vertices);
            stack.push_back(phy);
        } else {
            auto* skin = scene().add<workbench::SkinModifier>();
            skin->setBones({hip, thigh, calf});
            std::vector<std::vector<workbench::SkinInfluence>> weights;
            // The weights go from 0.25 and 0.75 at vertex 0 to 0.6 and 0.4 at vertex 7, and each
            // pair adds up to 1.
            for (int i = 0; i < 8; ++i)
                weights.push_back(
                    {{1, 0.25f + 0.05f * static_cast<float>(i)}, {2, 0.75f - 0.05f * static_cast<float>(i)}});
            skin->setWeights(weights);
            stack.push_back(skin);
        }
        return skinnedNode("Body", m, stack, {-1, 3, 2}, hostRotation(40, Point3(1, 2, 3).Normalize()),
                           {2, 2, 2});
    }
};

TEST_P(SkinnedMotion, EveryClipMatchesTheHost) {
    SceneNode* body = rig(GetParam());
    animationClips() = {{"walk", 0, 30, false, 0, false, 0}, {"loop", 5, 25, true, 0, false, 0}};
    const Compiled compiled = compile(body);
    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    Ogre::MeshPtr mesh = readMesh(compiled.meshPath);
    const std::vector<SkinnedVertex> vertices = meshVertices(mesh);
    ASSERT_FALSE(vertices.empty());
    ASSERT_EQ(skeleton->getNumAnimations(), 2u);
    pose(*skeleton, "", 0);
    expectBonesMatchHost(*skeleton, scene(), compiled.anchor, 0);
    expectSkinMatchesHost(*skeleton, *body, vertices, compiled.anchor, 0);
    for (const AnimationClip& clip : animationClips()) {
        for (int frame : {clip.start, clip.start + 3, (clip.start + clip.end) / 2, clip.end}) {
            // Clip time starts at zero, host time does not. Frame 8 of loop is (8 - 5) / 30 = 0.1
            // s for the skeleton but tick 8 * tpf() for the host.
            pose(*skeleton, clip.name, static_cast<float>(frame - clip.start) / 30.0f);
            const TimeValue t = frame * tpf();
            expectBonesMatchHost(*skeleton, scene(), compiled.anchor, t);
            expectSkinMatchesHost(*skeleton, *body, vertices, compiled.anchor, t);
        }
    }
    // A node below a bone that no vertex uses does not become a bone.
    EXPECT_FALSE(skeleton->hasBone("Rest"));
}

// Runs the suite twice, false as Skin and true as Physique. The full test name then contains
// slashes, which SetUp() replaces before it makes a folder.
INSTANTIATE_TEST_SUITE_P(Deformers, SkinnedMotion, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Physique" : "Skin");
                         });

} // namespace
