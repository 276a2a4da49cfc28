#include "viewport/animation/playback.h"

#include <algorithm>

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSceneManager.h>

const char* const VIEWPORT_ANIMATION = "viewport_animation";

namespace {

Ogre::AnimationState* viewportState(Ogre::Entity& entity) {
    if (!entity.hasSkeleton())
        return nullptr;
    Ogre::AnimationStateSet* states = entity.getAllAnimationStates();
    return states && states->hasAnimationState(VIEWPORT_ANIMATION)
               ? states->getAnimationState(VIEWPORT_ANIMATION)
               : nullptr;
}

} // namespace

void applyAnimationTime(Ogre::SceneManager& sceneManager, float seconds) {
    for (const auto& [name, animation] : sceneManager.getAnimations()) {
        // A track moves its node by its keys from where the node started: from its initial
        // state, so that the pose does not depend on the time shown before.
        for (const auto& [handle, track] : animation->_getNodeTrackList())
            if (Ogre::Node* node = track->getAssociatedNode())
                node->resetToInitialState();
        // A track past its last key would turn back towards its first (the engine assumes a
        // loop): past the length the last pose holds.
        animation->apply(std::clamp(seconds, 0.0f, animation->getLength()), 1.0f, 1.0f);
    }
    // The engine keeps each object's lights until a light moves: a spot light that only turns
    // would go on lighting what it lit before.
    sceneManager._notifyLightsDirty();
    for (const auto& [name, object] : sceneManager.getMovableObjects("Entity"))
        if (Ogre::AnimationState* state = viewportState(*static_cast<Ogre::Entity*>(object)))
            state->setTimePosition(seconds);
}

void startSkeletalState(Ogre::Entity& entity, float seconds) {
    Ogre::AnimationState* state = viewportState(entity);
    if (!state)
        return;
    state->setEnabled(true);
    // Not looping before the time is set: a time past the end then holds the last pose instead
    // of wrapping round to an early one.
    state->setLoop(false);
    state->setTimePosition(seconds);
    entity._updateAnimation();
}
