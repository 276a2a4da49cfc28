#pragma once
// Node animations of the live scene: the host's keyframed motion of a mirrored node, sampled by the
// exporter over the host's animation range and kept as an engine animation of the scene manager,
// "_HLY_ANIM_" followed by the scene node's name, with linear interpolation. Its track 0 moves the
// scene node, track 1 the node a camera or light aims at. The animations belong to the scene
// manager and go with its scene.

#include <string>

#include <OGRE/OgreQuaternion.h>

#include "host/types.h"

class INode;
class ITallow;
namespace Ogre {
class SceneManager;
class SceneNode;
} // namespace Ogre

// What a mirrored scene node shows: what the rotations of its keys mean depends on it.
enum class AnimatedKind { entity, camera, light };

// The turn after a key's rotation that gives the scene node the axes the mirror gives it (an
// engine camera looks and an engine light shines along its node's -Z). The exporter's keys of a
// camera or light without target are look rotations (+Z backwards for a camera, +Z along the
// light); every other key is the host rotation, under which the host's -Z is the engine's -Y.
Ogre::Quaternion keyTurn(AnimatedKind kind, bool hasTarget);

// "_HLY_ANIM_" + the scene node's name.
std::string nodeAnimationName(const Ogre::SceneNode& sceneNode);

// A host node a track of a node animation moves, the scene node that shows it and the turn that
// follows every key's rotation (keyTurn). Both nodes are borrowed.
struct AnimatedNode {
    INode& node;
    Ogre::SceneNode& sceneNode;
    Ogre::Quaternion turn;
    // The scene node hangs under the engine root (its host parent, if any, has no engine node):
    // its keys are asked for in world space.
    bool worldKeys = false;
};

// Asks the exporter to sample own.node (and target.node when given) over range (whole frames of
// ticksPerFrame ticks) and makes track 0 of own.sceneNode's animation hold own's keys and track 1
// the target's, replacing what they held; an animation whose length changed is made anew. The
// animation lasts as long as its longer track; the shorter one holds its last pose to the end. A
// node that does not move loses its track (track 1 is only touched when target is given), and
// the animation goes when no track is left. Engine errors are thrown to the caller.
void buildNodeAnimation(ITallow& exporter, Ogre::SceneManager& sceneManager, const AnimatedNode& own,
                        const AnimatedNode* target, const Interval& range, int ticksPerFrame);

// Track 0 of sceneNode's animation goes, and the animation with it when no track is left; nothing
// happens when it has none.
void dropNodeAnimation(Ogre::SceneManager& sceneManager, const Ogre::SceneNode& sceneNode);

// The tracks of sceneNode's animation that move `moved` go, and the animation with them when no
// track is left.
void dropTracksMoving(Ogre::SceneManager& sceneManager, const Ogre::SceneNode& sceneNode,
                      const Ogre::SceneNode& moved);
