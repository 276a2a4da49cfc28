// Bone weights as the exporter writes them, read back from the mesh file: the skin threshold,
// the limit of four, renormalisation, physique vertex kinds and the deformer order.

#include <gtest/gtest.h>

#include "skin_rig.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/skin_modifier.h"

namespace {

using namespace skeleton_test;
using workbench::SceneNode;

// One row drives one test. The two bone numbers differ in meaning: `influences` indexes the
// modifier's bone list, while `expected` holds handles in the written skeleton, given out in order
// of first use. In EmptyBoneEntrySkipped list entry 2 is the second bone used and so becomes
// handle 1.
struct SkinCase {
    const char* name;
    std::vector<workbench::SkinInfluence> influences; // of vertex 0; vertices 1 and 2 follow bone 0
    std::vector<std::pair<unsigned short, float>> expected;
    std::size_t bones;  // bones in the skeleton
    const char* logged; // a line the log must hold, or null for no removal line
};

// SkinExportTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SkinWeights : public SkinExportTest, public ::testing::WithParamInterface<SkinCase> {};

TEST_P(SkinWeights, WrittenAsTheHostGaveThem) {
    const SkinCase& c = GetParam();
    std::vector<INode*> bones;
    // Five bones cover list indices 0 to 4. EmptyBoneEntrySkipped relies on index 7 lying outside
    // them.
    for (int i = 0; i < 5; ++i)
        bones.push_back(node("B" + std::to_string(i), nullptr, Point3(static_cast<float>(i), 0.0f, 0.0f)));
    auto* skin = scene().add<workbench::SkinModifier>();
    skin->setBones(bones);
    // Vertices 1 and 2 keep bone 0 in use, so the skeleton has one bone even where vertex 0 ends
    // up with no weights.
    skin->setWeights({c.influences, {{0, 1.0f}}, {{0, 1.0f}}});
    SceneNode* body = skinnedNode("Body", strip(3, 1.0f), {skin});

    const Compiled compiled = compile(body);
    Ogre::MeshPtr mesh = readMesh(compiled.meshPath);
    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    EXPECT_EQ(skeleton->getNumBones(), c.bones);

    ASSERT_EQ(compiled.weights.size(), 3u);
    const std::vector<BoneWeight>& written = compiled.weights[0];
    ASSERT_EQ(written.size(), c.expected.size());
    // Compared entry by entry, so the order of the written weights counts as well as their values.
    for (std::size_t k = 0; k < written.size(); ++k) {
        EXPECT_EQ(written[k].bone, c.expected[k].first) << k;
        EXPECT_NEAR(written[k].weight, c.expected[k].second, 1e-6f) << k;
    }
    // The file holds the same assignments for the corner made of vertex 0.
    bool seen = false;
    // The file's vertices are matched by position, not by host index; vertex 0 is the only one of
    // the strip at x = 0. Without `seen` the loop would pass without checking anything if no
    // vertex matched.
    for (const SkinnedVertex& v : meshVertices(mesh)) {
        if (v.position.positionEquals(Ogre::Vector3(0, -0.25f, 0.5f), 1e-5f)) {
            seen = true;
            EXPECT_EQ(v.weights.size(), c.expected.size());
        }
    }
    EXPECT_TRUE(seen);
    // Checked both ways: the rows that lose weights only to the threshold or to a missing bone
    // must log no removal at all.
    const bool removalLogged = logText().find("Removing boneweight") != std::string::npos;
    EXPECT_EQ(removalLogged, c.logged != nullptr);
    if (c.logged) {
        EXPECT_NE(logText().find(c.logged), std::string::npos) << logText();
    }
    EXPECT_NE(logText().find("skinbones to model\r\n"), std::string::npos);
}

// In the first row bones 3 and 4 tie at 0.05 and the earlier one goes; the rest sum to 0.95, so
// 0.5 becomes about 0.526. Bone 3 still counts among the five bones, although its only weight was
// removed. In the second row 0.009 is dropped and the remaining 0.5 is scaled to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinWeights,
    ::testing::Values(
        SkinCase{"FiveWeightsLoseTheFirstLightest",
                 {{0, 0.5f}, {1, 0.3f}, {2, 0.1f}, {3, 0.05f}, {4, 0.05f}},
                 {{0, 0.5f / 0.95f}, {1, 0.3f / 0.95f}, {2, 0.1f / 0.95f}, {4, 0.05f / 0.95f}},
                 5,
                 "Removing boneweight 0.05 (to ensure max 4 weight per vertex)\r\n"},
        SkinCase{"BelowThresholdNeverEnters", {{1, 0.009f}, {0, 0.5f}}, {{0, 1.0f}}, 1, nullptr},
        SkinCase{"AllBelowThresholdGiveNoAssignment", {{1, 0.009f}, {2, 0.005f}}, {}, 1, nullptr},
        SkinCase{"EmptyBoneEntrySkipped",
                 {{0, 0.25f}, {7, 0.5f}, {2, 0.25f}},
                 {{0, 0.5f}, {1, 0.5f}},
                 2,
                 nullptr}),
    [](const ::testing::TestParamInfo<SkinCase>& param) { return std::string(param.param.name); });

class PhysiqueWeights : public SkinExportTest {};

TEST_F(PhysiqueWeights, RigidBlendedAndFloatingVertices) {
    std::vector<SceneNode*> bones;
    for (int i = 0; i < 7; ++i)
        bones.push_back(node("P" + std::to_string(i), nullptr, Point3(static_cast<float>(i), 0.0f, 0.0f)));
    std::vector<workbench::PhysiqueInfluence> six;
    for (int i = 0; i < 6; ++i)
        six.push_back({bones[static_cast<std::size_t>(i)], 1.0f / 6.0f});
    // A single rigid bone is expected to come out with weight 1, whatever the host gave: here 0.4.
    workbench::PhysiqueVertex rigid{RIGID_TYPE, {{bones[2], 0.4f}}, {}};
    // Six influences exceed the limit of four on purpose: the compiled physique weights must keep
    // all six at 1/6.
    workbench::PhysiqueVertex blended{RIGID_BLENDED_TYPE, six, {}};
    // Floating bones only make sure the bone exists.
    workbench::PhysiqueVertex floating{RIGID_TYPE, {{bones[0], 1.0f}}, {{bones[6], 0.5f}}};
    auto* physique = scene().add<workbench::PhysiqueModifier>();
    physique->setVertices({rigid, blended, floating});
    // A skin below the physique is ignored.
    auto* skin = scene().add<workbench::SkinModifier>();
    // The skin ties all three vertices to P5, so reading it in place of the physique would show at
    // once in vertex 0, which has to be P2.
    skin->setBones({bones[5]});
    skin->setWeights({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    SceneNode* body = skinnedNode("Body", strip(3, 1.0f), {skin, physique});

    const Compiled compiled = compile(body);
    ASSERT_EQ(compiled.weights.size(), 3u);
    ASSERT_EQ(compiled.weights[0].size(), 1u);
    EXPECT_EQ(compiled.boneTable.at(compiled.weights[0][0].bone), "P2");
    EXPECT_EQ(compiled.weights[0][0].weight, 1.0f);
    ASSERT_EQ(compiled.weights[1].size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(compiled.boneTable.at(compiled.weights[1][k].bone), "P" + std::to_string(k));
        EXPECT_FLOAT_EQ(compiled.weights[1][k].weight, 1.0f / 6.0f);
    }
    ASSERT_EQ(compiled.weights[2].size(), 1u);
    EXPECT_EQ(compiled.boneTable.at(compiled.weights[2][0].bone), "P0");
    // First use: P2, then P0, P1, P3, P4, P5 of the blended vertex, then the floating P6.
    EXPECT_EQ(compiled.boneTable, (std::vector<std::string>{"P2", "P0", "P1", "P3", "P4", "P5", "P6"}));
    EXPECT_NE(logText().find("Compiled 7 physiquebones to model\r\n"), std::string::npos);
    // Every context the export opened on the modifier has to be released again.
    EXPECT_EQ(physique->openContexts(), 0);
    // P6 carries no weight in any vertex, yet it has to reach the file as the seventh bone.
    EXPECT_EQ(readSkeleton(compiled.skeletonPath)->getNumBones(), 7u);
}

} // namespace
