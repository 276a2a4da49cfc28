#pragma once
// Playing the live scene's animations at one animation time (seconds from the start of the host's
// animation range): the scene manager's node animations and the skeletal state
// "viewport_animation" that every skinned live entity carries (its skeleton's one animation,
// sampled by the exporter over the host's animation range). Engine errors are thrown.

namespace Ogre {
class Entity;
class SceneManager;
} // namespace Ogre

// The name of a live skinned entity's animation state.
extern const char* const VIEWPORT_ANIMATION;

// Every node animation of the scene manager puts its nodes where it has them at seconds, held
// at its first pose before 0 and at its last after its length; every skinned entity's
// "viewport_animation" state moves to seconds (the state holds its ends itself).
void applyAnimationTime(Ogre::SceneManager& sceneManager, float seconds);

// A skinned entity just compiled: its "viewport_animation" state enabled, not looping, at
// seconds, and the pose updated at once. Entities without it are left alone.
void startSkeletalState(Ogre::Entity& entity, float seconds);
