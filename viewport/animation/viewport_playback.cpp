// The viewport's side of animation playback: the host's time changes move the live scene, and
// the nodes the mirror receives get their animations.

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "viewport/animation/animation_time.h"
#include "viewport/animation/node_animation_build.h"
#include "viewport/animation/playback.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/exporter_link.h"
#include "viewport/frame/viewport_utility.h"

namespace {

// The entity a skinned node's scene node shows, or null.
Ogre::Entity* skinnedEntity(Ogre::SceneNode& sceneNode) {
    if (sceneNode.numAttachedObjects() == 0)
        return nullptr;
    auto* entity = dynamic_cast<Ogre::Entity*>(sceneNode.getAttachedObject(0));
    return entity && entity->hasSkeleton() ? entity : nullptr;
}

} // namespace

void ViewportUtility::timeChanged(TimeValue t) {
    Ogre::SceneManager* sm = window_.sceneManager();
    Interface* ip = GetCOREInterface();
    if (!sm || !window_.renderWindow() || !ip)
        return;
    if (guardEngine([&] { applyAnimationTime(*sm, animationSeconds(t, ip->GetAnimRange())); }))
        renderOneFrame();
}

void ViewportUtility::showCurrentTime() {
    Ogre::SceneManager* sm = window_.sceneManager();
    Interface* ip = GetCOREInterface();
    if (sm && ip)
        guardEngine([&] { applyAnimationTime(*sm, animationSeconds(ip->GetTime(), ip->GetAnimRange())); });
}

void ViewportUtility::animateMirroredNode(INode* node, Ogre::SceneNode* sceneNode, AnimatedKind kind,
                                          INode* target, Ogre::SceneNode* targetSceneNode) {
    Ogre::SceneManager* sm = window_.sceneManager();
    Interface* ip = GetCOREInterface();
    if (!node || !sceneNode || !sm || !ip)
        return;
    Ogre::Entity* skinned = skinnedEntity(*sceneNode);
    if (skinned)
        guardEngine(
            [&] { startSkeletalState(*skinned, animationSeconds(ip->GetTime(), ip->GetAnimRange())); });
    ITallow* exporter = findExporter();
    if (!mirror_.animation || !exporter)
        return;
    guardEngine([&] {
        // A skinned mesh is placed without its node's rotation and scale, and its bones carry
        // the motion: a node animation would move it a second time.
        if (skinned) {
            dropNodeAnimation(*sm, *sceneNode);
            return;
        }
        // A node whose host parent has no engine node hangs under the root, as target nodes do.
        const AnimatedNode own{*node, *sceneNode, keyTurn(kind, node->GetTarget() != nullptr),
                               engineParentOf(*node) == sm->getRootSceneNode()};
        if (target && targetSceneNode) {
            const AnimatedNode aim{*target, *targetSceneNode, keyTurn(AnimatedKind::entity, false), true};
            buildNodeAnimation(*exporter, *sm, own, &aim, ip->GetAnimRange(), ip->GetTicksPerFrame());
        } else {
            buildNodeAnimation(*exporter, *sm, own, nullptr, ip->GetAnimRange(), ip->GetTicksPerFrame());
        }
    });
}
