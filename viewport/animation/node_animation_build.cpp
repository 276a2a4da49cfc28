/*
 * Turns the exporter's sampled keys into tracks of an engine animation, and takes those tracks
 * away again. A build samples the host nodes first, settles one common length, clears what no
 * longer fits and then fills the tracks. Nothing is remembered here between calls: the scene
 * manager holds the state, and every function finds the animation again by the name derived from
 * its scene node. The functions that remove tracks end by destroying an animation left without
 * any.
 */
#include "viewport/animation/node_animation_build.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreKeyFrame.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/animation_clip.h"
#include "common/exporter_interface.h"
#include "common/node_animation.h"

namespace {

// The handles are the only link between a track and its role, so building and dropping must use
// the same numbers.
constexpr unsigned short OWN_TRACK = 0;
constexpr unsigned short TARGET_TRACK = 1;

// A pointer to the animation taken before this call may dangle after it.
void destroyWhenEmpty(Ogre::SceneManager& sceneManager, const std::string& name) {
    if (sceneManager.hasAnimation(name) && sceneManager.getAnimation(name)->getNumNodeTracks() == 0)
        sceneManager.destroyAnimation(name);
}

// The first clip the exporter samples for node over the request, or none when the node does not
// move in it.
std::optional<NodeAnimation> sampled(ITallow& exporter, INode& node, const AnimationClipList& request) {
    std::vector<NodeAnimation> clips;
    exporter.compileAnimation(&node, &request, &clips);
    if (clips.empty() || clips.front().keys.empty())
        return std::nullopt;
    // A returned clip has at least one key, which fillTrack relies on when it reads the last one.
    return std::move(clips.front());
}

// One track of the animation holds the clip's keys, and its last pose from its last key to the
// animation's end: past its last key the engine would turn it back towards its first.
void fillTrack(Ogre::Animation& animation, unsigned short handle, const AnimatedNode& moved,
               const NodeAnimation& clip) {
    Ogre::NodeAnimationTrack* track = nullptr;
    if (animation.hasNodeTrack(handle)) {
        track = animation.getNodeTrack(handle);
        // Without this the old keys would stay mixed with the new ones.
        track->removeAllKeyFrames();
        track->setAssociatedNode(&moved.sceneNode);
    } else {
        track = animation.createNodeTrack(handle, &moved.sceneNode);
    }
    auto addKey = [&](float time, const NodeKey& key) {
        Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(time);
        frame->setTranslate(key.translation);
        // The turn stands on the right, so it acts in the node's own axes before the key's
        // rotation.
        frame->setRotation(key.rotation * moved.turn);
        frame->setScale(key.scale);
    };
    for (const NodeKey& key : clip.keys)
        addKey(key.time, key);
    // With keys up to 0.5 s in an animation of 1 s, the pose of 0.5 s is added again at 1 s. A
    // clip that already reaches the end gets no second key there.
    if (clip.keys.back().time < animation.getLength())
        addKey(animation.getLength(), clip.keys.back());
}

} // namespace

Ogre::Quaternion keyTurn(AnimatedKind kind, bool hasTarget) {
    if (kind == AnimatedKind::entity)
        return Ogre::Quaternion::IDENTITY;
    // -90 degrees about X takes -Z to -Y, for cameras and lights alike.
    if (hasTarget)
        return Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
    // Half a turn about Y takes -Z to +Z, the way a light's key points; a camera's key already has
    // +Z backwards and needs no turn.
    return kind == AnimatedKind::light ? Ogre::Quaternion(Ogre::Degree(180.0f), Ogre::Vector3::UNIT_Y)
                                       : Ogre::Quaternion::IDENTITY;
}

std::string nodeAnimationName(const Ogre::SceneNode& sceneNode) {
    return "_HLY_ANIM_" + sceneNode.getName();
}

void dropNodeAnimation(Ogre::SceneManager& sceneManager, const Ogre::SceneNode& sceneNode) {
    const std::string name = nodeAnimationName(sceneNode);
    if (!sceneManager.hasAnimation(name))
        return;
    Ogre::Animation* animation = sceneManager.getAnimation(name);
    // Only the node's own track goes; a target's track keeps the animation alive.
    if (animation->hasNodeTrack(OWN_TRACK))
        animation->destroyNodeTrack(OWN_TRACK);
    destroyWhenEmpty(sceneManager, name);
}

void dropTracksMoving(Ogre::SceneManager& sceneManager, const Ogre::SceneNode& sceneNode,
                      const Ogre::SceneNode& moved) {
    const std::string name = nodeAnimationName(sceneNode);
    if (!sceneManager.hasAnimation(name))
        return;
    Ogre::Animation* animation = sceneManager.getAnimation(name);
    // Handles are collected first, because destroying a track changes the list the loop walks.
    std::vector<unsigned short> handles;
    for (const auto& [handle, track] : animation->_getNodeTrackList())
        if (track->getAssociatedNode() == &moved)
            handles.push_back(handle);
    for (unsigned short handle : handles)
        animation->destroyNodeTrack(handle);
    destroyWhenEmpty(sceneManager, name);
}

void buildNodeAnimation(ITallow& exporter, Ogre::SceneManager& sceneManager, const AnimatedNode& own,
                        const AnimatedNode* target, const Interval& range, int ticksPerFrame) {
    // Guards the divisions below against zero.
    if (ticksPerFrame <= 0)
        return;
    const std::string name = nodeAnimationName(own.sceneNode);
    auto request = [&](const AnimatedNode& moved) {
        // Ticks become whole frames by integer division: at 160 ticks a frame, a range of 0 to
        // 4800 asks for frames 0 to 30.
        AnimationClip clip{name, range.Start() / ticksPerFrame, range.End() / ticksPerFrame, false, 0, false,
                           0};
        clip.worldSpace = moved.worldKeys;
        return AnimationClipList{clip};
    };
    struct Track {
        unsigned short handle;
        const AnimatedNode* moved;
        std::optional<NodeAnimation> clip;
    };
    // Sampling comes before any change to the scene manager, so an exception from it leaves the
    // existing animation as it was.
    std::vector<Track> tracks{{OWN_TRACK, &own, sampled(exporter, own.node, request(own))}};
    if (target)
        tracks.push_back({TARGET_TRACK, target, sampled(exporter, target->node, request(*target))});
    float length = 0;
    bool anyKeys = false;
    for (const Track& t : tracks)
        if (t.clip) {
            // The first clip sets the length and a second can only raise it: 0.5 and 1.0 give 1.0.
            length = anyKeys ? std::max(length, t.clip->length) : t.clip->length;
            anyKeys = true;
        }
    if (sceneManager.hasAnimation(name)) {
        Ogre::Animation* old = sceneManager.getAnimation(name);
        for (const Track& t : tracks)
            if (!t.clip && old->hasNodeTrack(t.handle))
                old->destroyNodeTrack(t.handle);
        // A track keeps its keys' times; under another length they would play at the wrong speed
        // or be cut.
        if (anyKeys && old->getLength() != length)
            sceneManager.destroyAnimation(name);
    }
    // Nothing moves, so no animation is created; an old one goes only if no other track is left in
    // it.
    if (!anyKeys) {
        destroyWhenEmpty(sceneManager, name);
        return;
    }
    // An animation still present here has exactly the wanted length, so its tracks can be refilled
    // in place.
    Ogre::Animation* animation = sceneManager.hasAnimation(name) ? sceneManager.getAnimation(name)
                                                                 : sceneManager.createAnimation(name, length);
    animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    for (const Track& t : tracks)
        if (t.clip)
            fillTrack(*animation, t.handle, *t.moved, *t.clip);
}
