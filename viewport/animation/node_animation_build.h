#pragma once
// Node animations of the live scene: the host's keyframed motion of a mirrored node, sampled by the
// exporter over the host's animation range and kept as an engine animation of the scene manager,
// "_HLY_ANIM_" followed by the scene node's name, with linear interpolation. Its track 0 moves the
// scene node. The animations belong to the scene manager and go with its scene.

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

// Asks the exporter to sample node over range (whole frames of ticksPerFrame ticks) and makes
// track 0 of sceneNode's animation hold the keys, replacing what it held; an animation whose
// length changed is made anew. A node that does not move loses track 0, and the animation goes
// when no track is left. turn follows every key's rotation (keyTurn).
// Engine errors are thrown to the caller.
void buildNodeAnimation(ITallow& exporter, Ogre::SceneManager& sceneManager, INode& node,
                        Ogre::SceneNode& sceneNode, const Interval& range, int ticksPerFrame,
                        const Ogre::Quaternion& turn);

// Track 0 of sceneNode's animation goes, and the animation with it when no track is left; nothing
// happens when it has none.
void dropNodeAnimation(Ogre::SceneManager& sceneManager, const Ogre::SceneNode& sceneNode);
