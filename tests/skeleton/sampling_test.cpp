// What the samplers write for the clip list: key times, lengths, tracks of moving bones only,
// the closing key of looped clips, the "_KEY_" tolerances, and node clips with their skip rules
// and offsets.

#include <gtest/gtest.h>

#include "exporter/animation/key_tolerances.h"
#include "exporter/animation/node_sampler.h"
#include "exporter/frame/exporter_state.h"
#include "skin_rig.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/skin_modifier.h"

namespace {

using namespace skeleton_test;
using workbench::Scene;
using workbench::SceneNode;

// Checks which keys the exporter keeps when it samples moving bones and nodes. The skeletal tests
// build a small rig, set the shared clip list and sampling options, compile the mesh and read the
// tracks back from the written skeleton; the node tests call the sampler directly and look at the
// list it fills. Positions and motions are simple enough to work out by hand, so most expectations
// are exact frames, counts or coordinates. Clips and options must be set before the compile, which
// is when they are used.
struct ClipCase {
    const char* name;
    AnimationClip clip;
    int step;
    std::vector<int> frames; // the frames that become keys, in order
    // Set for looped clips, where one more key after the last sampled frame repeats the first
    // pose.
    bool closingKey;
    float length; // seconds
};

class SkeletalClips : public SkinExportTest, public ::testing::WithParamInterface<ClipCase> {
protected:
    // "Mover" turns all the time from frame 0 to 40; "Still" is weighted but never moves.
    SceneNode* rig() {
        SceneNode* mover = node("Mover", nullptr, {0, 0, 1});
        Scene::keyframes(mover)->addRotationKey(0, Quat());
        Scene::keyframes(mover)->addRotationKey(40 * tpf(), hostRotation(120, {0, 0, 1}));
        SceneNode* still = node("Still", nullptr, {2, 0, 1});
        auto* skin = scene().add<workbench::SkinModifier>();
        skin->setBones({mover, still});
        // The first number of each pair is an index into the bone list above: 0 is the mover, 1
        // the still bone. The third vertex hangs on both by halves.
        skin->setWeights({{{0, 1.0f}}, {{1, 1.0f}}, {{0, 0.5f}, {1, 0.5f}}});
        return skinnedNode("Body", strip(3, 1.0f), {skin});
    }
};

TEST_P(SkeletalClips, KeysAtTheSampledFrames) {
    const ClipCase& c = GetParam();
    SceneNode* body = rig();
    animationClips() = {c.clip};
    exportOptions().sampleStep = c.step;
    const Compiled compiled = compile(body);
    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    ASSERT_TRUE(skeleton->hasAnimation(c.clip.name));
    Ogre::Animation* animation = skeleton->getAnimation(c.clip.name);
    EXPECT_NEAR(animation->getLength(), c.length, 1e-5f);
    // The bone itself must be in the skeleton, since getBone() throws for an unknown name; only
    // its track is left out.
    EXPECT_FALSE(animation->hasNodeTrack(skeleton->getBone("Still")->getHandle()));
    ASSERT_TRUE(animation->hasNodeTrack(skeleton->getBone("Mover")->getHandle()));
    Ogre::NodeAnimationTrack* track = animation->getNodeTrack(skeleton->getBone("Mover")->getHandle());

    // Frames 0 to 30 by twos are 16 keys, and the closing key of the looped case makes 17.
    const std::size_t keys = c.frames.size() + (c.closingKey ? 1 : 0);
    ASSERT_EQ(track->getNumKeyFrames(), keys);
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        // Key times count from the clip's start: in the case that starts at frame 10, the key for
        // frame 12 sits at 2/30 seconds.
        EXPECT_NEAR(track->getNodeKeyFrame(static_cast<unsigned short>(i))->getTime(),
                    static_cast<float>(c.frames[i] - c.clip.start) / 30.0f, 1e-5f)
            << "key " << i;
    }
    if (c.closingKey) {
        const Ogre::TransformKeyFrame* last = track->getNodeKeyFrame(static_cast<unsigned short>(keys - 1));
        const Ogre::TransformKeyFrame* first = track->getNodeKeyFrame(0);
        // The closing key sits at the very end of the animation with the pose of the first key, so
        // playback can wrap around without a jump.
        EXPECT_NEAR(last->getTime(), c.length, 1e-5f);
        EXPECT_TRUE(last->getRotation().equals(first->getRotation(), Ogre::Radian(1e-5f)));
        EXPECT_TRUE(last->getTranslate().positionEquals(first->getTranslate(), 1e-5f));
    }
    EXPECT_NE(logText().find(" == Animations == (1)\r\n  " + c.clip.name + "\r\n"), std::string::npos)
        << logText();
}

// The end frame is included only when the step lands on it: 0 to 10 by threes gives 0, 3, 6, 9.
// The exporter also keys the end frame, so that case below lists its frames by hand.
std::vector<int> frames(int from, int to, int step) {
    std::vector<int> out;
    for (int f = from; f <= to; f += step)
        out.push_back(f);
    return out;
}

// The looped case is longer than its frame range by one sampling step: two frames after frame 30
// makes 32/30 seconds. The unlooped cases last exactly from start to end frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletalClips,
    ::testing::Values(
        ClipCase{"EveryFrame", {"run", 0, 30, false, 0, false, 0}, 1, frames(0, 30, 1), false, 1.0f},
        ClipCase{"LoopedStepTwo",
                 {"cycle", 0, 30, true, 0, false, 0},
                 2,
                 frames(0, 30, 2),
                 true,
                 1.0f + 2.0f / 30.0f},
        ClipCase{"StepThreeEndsAtTheEndFrame",
                 {"short", 0, 10, false, 0, false, 0},
                 3,
                 {0, 3, 6, 9, 10},
                 false,
                 10.0f / 30.0f},
        ClipCase{
            "LaterStart", {"late", 10, 20, false, 0, false, 0}, 2, frames(10, 20, 2), false, 1.0f / 3.0f}),
    [](const ::testing::TestParamInfo<ClipCase>& param) { return std::string(param.param.name); });

// A bone that comes to rest before its clip ends holds that rest to the end, looped or not,
// rather than drifting back towards the first pose over the hold (after a track's last key the
// engine interpolates towards its first). The animation keeps the clip's own length.
class SkeletalHolds : public SkinExportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SkeletalHolds, RestBeforeTheEndIsHeldToTheEnd) {
    const bool loop = GetParam();
    SceneNode* arm = node("Arm", nullptr, {0, 0, 1});
    Scene::keyframes(arm)->addRotationKey(0, Quat());
    // The arm turns up to frame 10 and then rests for the remaining 20 frames of the clip.
    Scene::keyframes(arm)->addRotationKey(10 * tpf(), hostRotation(90, {0, 0, 1}));
    auto* skin = scene().add<workbench::SkinModifier>();
    skin->setBones({arm});
    skin->setWeights({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    SceneNode* body = skinnedNode("Body", strip(3, 1.0f), {skin});
    animationClips() = {{"wave", 0, 30, loop, 0, false, 0}};
    const Compiled compiled = compile(body);
    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    // Looping adds one frame for the closing key, so 31/30 seconds instead of 30/30.
    EXPECT_NEAR(skeleton->getAnimation("wave")->getLength(), (loop ? 31.0f : 30.0f) / 30.0f, 1e-5f);
    const std::vector<SkinnedVertex> vertices = meshVertices(readMesh(compiled.meshPath));
    // Covers the turn itself (5), the frame it stops (10), the hold (20 and 29) and the clip's end
    // frame (30), where a drift towards the first pose would show.
    for (int f : {5, 10, 20, 29, 30}) {
        pose(*skeleton, "wave", static_cast<float>(f) / 30.0f);
        // The namespace is spelled out because the local modifier named skin hides the function of
        // that name.
        const std::vector<Ogre::Vector3> engine = skeleton_test::skin(*skeleton, vertices);
        const std::vector<Ogre::Vector3> host = hostSkinned(*body, f * tpf(), vertices, compiled.anchor);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            EXPECT_TRUE(near(engine[i], host[i])) << "frame " << f << " vertex " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoopedOrNot, SkeletalHolds, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Looped" : "NotLooped");
                         });

TEST(KeyTolerances, ReadFromTheNodeText) {
    struct Case {
        const char* text;
        KeyTolerances expected;
    };
    // Missing fields keep the default of 0.001, so "0.01" changes the translation alone. A field
    // that is there but is not a number counts as 0: "x,0.1" gives 0 for translation, 0.1 for
    // rotation and the default for scale.
    for (const Case& c : {Case{"0.01", {0.01f, 0.001f, 0.001f}}, Case{"0.5,0.25,2", {0.5f, 0.25f, 2.0f}},
                          Case{"", {0.001f, 0.001f, 0.001f}}, Case{"x,0.1", {0.0f, 0.1f, 0.001f}}}) {
        const KeyTolerances t = parseKeyTolerances(c.text);
        EXPECT_FLOAT_EQ(t.translation, c.expected.translation) << c.text;
        EXPECT_FLOAT_EQ(t.rotation, c.expected.rotation) << c.text;
        EXPECT_FLOAT_EQ(t.scale, c.expected.scale) << c.text;
    }
}

class NodeClips : public SkinExportTest {};

TEST_F(NodeClips, SkipRulesOffsetsAndHolds) {
    SceneNode* box = node("Box", nullptr, {0, 0, 0});
    workbench::KeyframeController* keys = Scene::keyframes(box);
    // Moves along x up to frame 10, rests until frame 20, then rises by 5 up to frame 30.
    keys->addPositionKey(0, {0, 0, 0});
    keys->addPositionKey(10 * tpf(), {10, 0, 0});
    keys->addPositionKey(20 * tpf(), {10, 0, 0});
    keys->addPositionKey(30 * tpf(), {10, 0, 5});

    NodeAnimationList out;
    // The first clip ends before it starts and has to be skipped without an entry in the output.
    // The second is shifted by 15 frames.
    sampleNodeAnimations(
        *box, nullptr, {{"backwards", 20, 10, false, 0, false, 0}, {"late", 0, 30, true, 15, false, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    const NodeAnimation& late = out[0];
    EXPECT_EQ(late.name, "late");
    EXPECT_TRUE(late.loop);
    // The offset of 15 frames is half a second. It is added to the length and to the key times
    // alike, so the keys run from 0.5 to 1.5 seconds.
    EXPECT_NEAR(late.length, 1.0f + 0.5f, 1e-5f);
    EXPECT_NEAR(late.keys.front().time, 0.5f, 1e-6f);
    EXPECT_NEAR(late.keys.back().time, 1.5f, 1e-5f);
    // The hold from frame 10 to 20 keeps a key where it ends, so the rise after it starts there.
    bool holdEnd = false;
    for (const NodeKey& k : late.keys) {
        // Frame 20 falls at 0.5 + 20/30 seconds. Without a key there, interpolation from an
        // earlier key would start the rise during the rest.
        if (std::abs(k.time - (0.5f + 20.0f / 30.0f)) < 1e-5f) {
            holdEnd = true;
            EXPECT_TRUE(k.translation.positionEquals({10, 0, 0}, 1e-4f));
        }
    }
    EXPECT_TRUE(holdEnd);
    // Times must grow strictly; a frame written twice, as the end of a hold and as an ordinary
    // sample, would fail here.
    for (std::size_t i = 1; i < late.keys.size(); ++i)
        EXPECT_GT(late.keys[i].time, late.keys[i - 1].time);
}

// A clip that starts late counts its time from its own start: its first key is the pose at
// that frame, and motion before it does not make a node move within it.
TEST_F(NodeClips, LateClipStartsAtItsFirstFrame) {
    SceneNode* box = node("Box", nullptr, {0, 0, 0});
    workbench::KeyframeController* keys = Scene::keyframes(box);
    keys->addPositionKey(0, {0, 0, 0});
    // The box covers 1 unit in x and 0.2 in z per frame, so each frame has a position of its own.
    keys->addPositionKey(30 * tpf(), {30, 0, 6});
    SceneNode* early = node("Early", nullptr, {0, 0, 0});
    Scene::keyframes(early)->addPositionKey(0, {0, 0, 0});
    // All of this motion is over by frame 10, two frames before the clip begins.
    Scene::keyframes(early)->addPositionKey(10 * tpf(), {4, 0, 0});

    const AnimationClipList clips = {{"late", 12, 30, false, 0, false, 0}};
    NodeAnimationList out;
    sampleNodeAnimations(*box, nullptr, clips, out);
    ASSERT_EQ(out.size(), 1u);
    const NodeAnimation& late = out[0];
    EXPECT_NEAR(late.length, 18.0f / 30.0f, 1e-5f);
    ASSERT_FALSE(late.keys.empty());
    EXPECT_NEAR(late.keys.front().time, 0.0f, 1e-6f);
    EXPECT_NEAR(late.keys.back().time, 18.0f / 30.0f, 1e-5f);
    for (const NodeKey& k : late.keys) {
        // Turns the key time back into a host frame, with 0.5 added to round: 0.2 seconds is 6
        // frames into the clip, so frame 18.
        const TimeValue t = (12 + static_cast<int>(k.time * 30.0f + 0.5f)) * tpf();
        const Point3 host = box->GetNodeTM(t).GetTrans();
        EXPECT_TRUE(k.translation.positionEquals({host.x, host.z, -host.y}, 1e-4f)) << "at " << k.time;
    }
    // At frame 12 the host position is (12, 0, 2.4), which is (12, 2.4, 0) with the engine's y up.
    EXPECT_TRUE(late.keys.front().translation.positionEquals({12, 12.0f / 5.0f, 0}, 1e-4f));

    NodeAnimationList none;
    // The node rests at one place for the whole clip, so it gets no animation at all, not one with
    // a single key.
    sampleNodeAnimations(*early, nullptr, clips, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(NodeClips, ScaleAloneKeepsOnlyTheFirstKeyAndStillNodesNone) {
    SceneNode* grower = node("Grower", nullptr, {1, 2, 3});
    Scene::keyframes(grower)->addScaleKey(0, {1, 1, 1});
    // Growing counts as motion, so the clip is kept, but position and rotation never change and
    // the keys after the first are dropped.
    Scene::keyframes(grower)->addScaleKey(30 * tpf(), {2, 2, 2});
    SceneNode* still = node("Still", nullptr, {1, 2, 3});
    NodeAnimationList out;
    sampleNodeAnimations(*grower, nullptr, {{"grow", 0, 30, false, 0, false, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].keys.size(), 1u);
    // The host position (1, 2, 3) becomes (1, 3, -2) in the engine.
    EXPECT_TRUE(out[0].keys[0].translation.positionEquals({1, 3, -2}, 1e-5f));
    NodeAnimationList none;
    sampleNodeAnimations(*still, nullptr, {{"grow", 0, 30, false, 0, false, 0}}, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(NodeClips, FreeCameraKeysTurnLocalZOntoItsBackwardAxis) {
    SceneNode* cam = node("Cam", nullptr, {0, 0, 0}, hostRotation(30, {1, 0, 0}));
    cam->setObject(scene().add<workbench::CameraObject>());
    Scene::keyframes(cam)->addRotationKey(0, hostRotation(30, {1, 0, 0}));
    // The second key turns about a slanted axis, so a mistake in converting the axes cannot cancel
    // out.
    Scene::keyframes(cam)->addRotationKey(10 * tpf(), hostRotation(80, Point3(0, 1, 1).Normalize()));
    NodeAnimationList out;
    sampleNodeAnimations(*cam, nullptr, {{"pan", 0, 10, false, 0, false, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    for (const NodeKey& k : out[0].keys) {
        const TimeValue t = static_cast<TimeValue>(k.time * 30.0f + 0.5f) * tpf();
        // Row 2 of the node's matrix is its local z axis in world space. The camera looks along
        // the opposite direction, so this is its backward axis, normalised and then converted to
        // the engine's axes for the comparison.
        const Point3 back = cam->GetNodeTM(t).GetRow(2).Normalize();
        EXPECT_TRUE(near(k.rotation * Ogre::Vector3::UNIT_Z, Ogre::Vector3(back.x, back.z, -back.y), 1e-4f))
            << "at " << k.time;
    }
}

} // namespace

namespace {

// A bone creeping 0.0002 a frame: every key passes the frame test, so only thinning can drop
// keys, and "_KEY_" decides how many.
class Thinning : public SkinExportTest,
                 public ::testing::WithParamInterface<std::pair<const char*, std::size_t>> {};

TEST_P(Thinning, TranslationToleranceFromTheNode) {
    SceneNode* creeper = node("Creeper", nullptr, {0, 0, 1});
    Scene::keyframes(creeper)->addPositionKey(0, {0, 0, 1});
    // 0.006 spread over 30 frames is the 0.0002 per frame that the thinning has to judge.
    Scene::keyframes(creeper)->addPositionKey(30 * tpf(), Point3(0.006f, 0.0f, 1.0f));
    auto* skinModifier = scene().add<workbench::SkinModifier>();
    skinModifier->setBones({creeper});
    skinModifier->setWeights({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    SceneNode* body = skinnedNode("Body", strip(3, 1.0f), {skinModifier});
    // The tolerance is set on the skinned node, not on the bone, and has to be there before the
    // compile.
    if (*GetParam().first)
        body->SetUserPropString("_KEY_", GetParam().first);
    animationClips() = {{"creep", 0, 30, false, 0, false, 0}};
    const Compiled compiled = compile(body);
    Ogre::SkeletonPtr skeleton = readSkeleton(compiled.skeletonPath);
    // The rig has one bone, so its track has handle 0.
    Ogre::NodeAnimationTrack* track = skeleton->getAnimation("creep")->getNodeTrack(0);
    ASSERT_EQ(track->getNumKeyFrames(), GetParam().second);
    // The ends stay where they were sampled.
    EXPECT_NEAR(track->getNodeKeyFrame(0)->getTime(), 0.0f, 1e-6f);
    const Ogre::TransformKeyFrame* last =
        track->getNodeKeyFrame(static_cast<unsigned short>(GetParam().second - 1));
    EXPECT_NEAR(last->getTime(), 1.0f, 1e-5f);
    // Thinning must not lose the end pose: the last key carries the full 0.006 even though the
    // tolerance of 0.01 is larger than the whole movement.
    EXPECT_NEAR(last->getTranslate().x, 0.006f, 1e-6f);
}

// Within 0.01 the whole track matches its first key: the first two keys and the last five stay.
// A tolerance of 0 keeps every key.
INSTANTIATE_TEST_SUITE_P(Tolerances, Thinning,
                         ::testing::Values(std::pair<const char*, std::size_t>{"0.01", 7},
                                           std::pair<const char*, std::size_t>{"1,0.001,0.001", 7},
                                           std::pair<const char*, std::size_t>{"0", 31}));

} // namespace
