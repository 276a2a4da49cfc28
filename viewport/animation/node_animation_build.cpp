#include "viewport/animation/node_animation_build.h"

#include <vector>

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreKeyFrame.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/animation_clip.h"
#include "common/exporter_interface.h"
#include "common/node_animation.h"

namespace {
constexpr unsigned short OWN_TRACK = 0;
} // namespace

Ogre::Quaternion keyTurn(AnimatedKind kind, bool hasTarget) {
    if (kind == AnimatedKind::entity)
        return Ogre::Quaternion::IDENTITY;
    if (hasTarget)
        return Ogre::Quaternion(Ogre::Degree(-90.0f), Ogre::Vector3::UNIT_X);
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
    if (animation->hasNodeTrack(OWN_TRACK))
        animation->destroyNodeTrack(OWN_TRACK);
    if (animation->getNumNodeTracks() == 0)
        sceneManager.destroyAnimation(name);
}

void buildNodeAnimation(ITallow& exporter, Ogre::SceneManager& sceneManager, INode& node,
                        Ogre::SceneNode& sceneNode, const Interval& range, int ticksPerFrame,
                        const Ogre::Quaternion& turn) {
    if (ticksPerFrame <= 0)
        return;
    const std::string name = nodeAnimationName(sceneNode);
    const AnimationClipList request{
        {name, range.Start() / ticksPerFrame, range.End() / ticksPerFrame, false, 0, false, 0}};
    std::vector<NodeAnimation> sampled;
    exporter.compileAnimation(&node, &request, &sampled);
    if (sampled.empty() || sampled.front().keys.empty()) {
        dropNodeAnimation(sceneManager, sceneNode);
        return;
    }
    const NodeAnimation& clip = sampled.front();
    // A track keeps its keys' times; under another length they would play at the wrong speed
    // or be cut.
    if (sceneManager.hasAnimation(name) && sceneManager.getAnimation(name)->getLength() != clip.length)
        sceneManager.destroyAnimation(name);
    Ogre::Animation* animation = sceneManager.hasAnimation(name)
                                     ? sceneManager.getAnimation(name)
                                     : sceneManager.createAnimation(name, clip.length);
    animation->setInterpolationMode(Ogre::Animation::IM_LINEAR);
    Ogre::NodeAnimationTrack* track = nullptr;
    if (animation->hasNodeTrack(OWN_TRACK)) {
        track = animation->getNodeTrack(OWN_TRACK);
        track->removeAllKeyFrames();
        track->setAssociatedNode(&sceneNode);
    } else {
        track = animation->createNodeTrack(OWN_TRACK, &sceneNode);
    }
    for (const NodeKey& key : clip.keys) {
        Ogre::TransformKeyFrame* frame = track->createNodeKeyFrame(key.time);
        frame->setTranslate(key.translation);
        frame->setRotation(key.rotation * turn);
        frame->setScale(key.scale);
    }
}
