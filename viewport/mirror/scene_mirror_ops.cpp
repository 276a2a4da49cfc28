// The mirror's operations that the exporter calls back during a live compile, and the camera
// the viewport makes itself for a host camera.

#include <algorithm>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>

#include "common/engine_axes.h"
#include "host/scene/camera.h"
#include "host/scene/interface.h"
#include "host/scene/light.h"
#include "host/scene/material.h"
#include "host/scene/node.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/window/camera_pose.h"

void ViewportUtility::mirrorClear() {
    DeleteAllRefs();
    mirror_.clear();
}

void ViewportUtility::addSceneNode(Ogre::SceneNode* sceneNode, INode* node) {
    registerSceneNode(sceneNode, node);
    animateMirroredNode(node, sceneNode, AnimatedKind::entity, nullptr, nullptr);
}

void ViewportUtility::registerSceneNode(Ogre::SceneNode* sceneNode, INode* node) {
    if (!sceneNode || !node)
        return;
    auto& nodes = mirror_.nodes();
    if (!nodes.count(node)) {
        MakeRefByID(FOREVER, mirror_.referenceCount(), node);
        nodes[node] = sceneNode;
        sceneNode->showBoundingBox(node->Selected());
    }
    if (!sceneNode->getAttachedObjects().empty() && !node->CastShadows())
        sceneNode->getAttachedObject(0)->setCastShadows(false);
    INode* parent = node->GetParentNode();
    if (parent && !parent->IsRootNode()) {
        pendingLinks_[sceneNode] = "__HALYARD_" + parent->GetName() + "_node";
        return;
    }
    Ogre::SceneNode* root = window_.sceneManager() ? window_.sceneManager()->getRootSceneNode() : nullptr;
    if (root && sceneNode->getParentSceneNode() != root) {
        if (Ogre::SceneNode* old = sceneNode->getParentSceneNode())
            old->removeChild(sceneNode);
        root->addChild(sceneNode);
    }
}

Ogre::SceneNode* ViewportUtility::engineParentOf(INode& node) const {
    Ogre::SceneManager* sm = window_.sceneManager();
    INode* parent = node.GetParentNode();
    // Made under the parent's scene node at once, the node is placed in the parent's space from
    // the start; moved there after the compile it would take the parent's compiled pose, which
    // need not be the pose at the host's current time.
    if (parent && !parent->IsRootNode() && sm->hasSceneNode("__HALYARD_" + parent->GetName() + "_node"))
        return sm->getSceneNode("__HALYARD_" + parent->GetName() + "_node");
    return sm->getRootSceneNode();
}

void ViewportUtility::linkPending() {
    Ogre::SceneManager* sm = window_.sceneManager();
    if (!sm)
        return;
    for (const auto& [child, parentName] : pendingLinks_) {
        if (!sm->hasSceneNode(parentName))
            continue;
        Ogre::SceneNode* parent = sm->getSceneNode(parentName);
        // The compile placed both nodes in the world at one time: the child keeps its world
        // placement under a parent that may be turned and scaled, not only moved.
        const Ogre::Vector3 position = child->_getDerivedPosition();
        const Ogre::Quaternion orientation = child->_getDerivedOrientation();
        const Ogre::Vector3 scale = child->_getDerivedScale();
        if (Ogre::SceneNode* old = child->getParentSceneNode())
            old->removeChild(child);
        parent->addChild(child);
        child->setPosition(parent->convertWorldToLocalPosition(position));
        child->setOrientation(parent->convertWorldToLocalOrientation(orientation));
        child->setScale(scale / parent->_getDerivedScale());
    }
}

void ViewportUtility::addMaterial(Ogre::Material* material, Mtl* mtl) {
    if (!mtl || !material)
        return;
    auto& materials = mirror_.materials();
    auto& counts = mirror_.useCounts();
    if (!mirror_.pending().flags.any && !materials.count(mtl)) {
        // An engine material compiled anew under a name another host material had.
        for (auto it = materials.begin(); it != materials.end(); ++it)
            if (it->second == material) {
                Mtl* previous = it->first;
                counts.erase(previous);
                materials.erase(it);
                const int index = mirror_.indexOf(previous);
                if (index >= 0)
                    DeleteReference(index);
                break;
            }
        MakeRefByID(FOREVER, mirror_.referenceCount(), mtl);
        materials[mtl] = material;
        counts[mtl] = 1;
        return;
    }
    // A recompile of a known material: the use the mirror's own recompile gives it.
    if (mirror_.materialCompile && counts.count(mtl))
        ++counts[mtl];
}

void ViewportUtility::addCamera(INode* node) {
    Ogre::SceneManager* sm = window_.sceneManager();
    Interface* ip = GetCOREInterface();
    if (!node || !sm || !ip)
        return;
    ObjectState os = node->EvalWorldState(0);
    if (!os.obj || os.obj->SuperClassID() != CAMERA_CLASS_ID)
        return;
    CameraState cs;
    Interval valid = FOREVER;
    static_cast<GenCamera*>(os.obj)->EvalCameraState(0, valid, &cs);
    const std::string n = node->GetName();
    guardEngine([&] {
        Ogre::Camera* camera = nullptr;
        Ogre::SceneNode* cameraNode = nullptr;
        if (sm->hasCamera("_HLY_CAM_" + n) && sm->hasSceneNode("_HLY_CAM_NODE_" + n)) {
            camera = sm->getCamera("_HLY_CAM_" + n);
            cameraNode = sm->getSceneNode("_HLY_CAM_NODE_" + n);
        } else {
            cameraNode = engineParentOf(*node)->createChildSceneNode("_HLY_CAM_NODE_" + n);
            camera = sm->createCamera("_HLY_CAM_" + n);
            cameraNode->attachObject(camera);
            camera->setAutoAspectRatio(true);
            registerSceneNode(cameraNode, node);
        }
        camera->setNearClipDistance(cs.manualClip ? cs.hither : 1.0f);
        camera->setFarClipDistance(cs.manualClip ? cs.yon : 100000.0f);
        // The camera node takes the host camera's placement in the space of the scene node it
        // hangs under: its axes in engine axes, looking along its -Z like the host camera.
        const Matrix3 tm = transformInEngineParent(*node, *cameraNode, ip->GetTime());
        auto axis = [&](int row) { return toOgrePosition(tm.GetRow(row)).normalisedCopy(); };
        cameraNode->setPosition(toOgrePosition(tm.GetTrans()));
        cameraNode->setOrientation(Ogre::Quaternion(axis(0), axis(1), axis(2)));
        setHorizontalFieldOfView(*camera, cs.fov);
        Ogre::SceneNode* aim = aimAtTarget(*node, *cameraNode, "_HLY_CAM_TNODE_" + n, false);
        animateMirroredNode(node, cameraNode, AnimatedKind::camera, node->GetTarget(), aim);
    });
}

void ViewportUtility::addLight(INode* node) {
    Ogre::SceneManager* sm = window_.sceneManager();
    Interface* ip = GetCOREInterface();
    if (!node || !sm || !ip)
        return;
    ObjectState os = node->EvalWorldState(0);
    if (!os.obj || os.obj->SuperClassID() != LIGHT_CLASS_ID)
        return;
    LightState ls;
    Interval valid = FOREVER;
    static_cast<GenLight*>(os.obj)->EvalLightState(0, valid, &ls);
    const std::string n = node->GetName();
    guardEngine([&] {
        Ogre::Light* light = nullptr;
        Ogre::SceneNode* lightNode = nullptr;
        if (sm->hasLight("_HLY_LIGHT_" + n) && sm->hasSceneNode("_HLY_LIGHT_NODE_" + n)) {
            light = sm->getLight("_HLY_LIGHT_" + n);
            lightNode = sm->getSceneNode("_HLY_LIGHT_NODE_" + n);
        } else {
            lightNode = engineParentOf(*node)->createChildSceneNode("_HLY_LIGHT_NODE_" + n);
            Ogre::Entity* marker = sm->createEntity("_HLY_LIGHT_NODE_" + n + "_debug", "axes.mesh");
            // The marker shows where the light is; it is no part of the scene to cast shadows.
            marker->setCastShadows(false);
            lightNode->attachObject(marker);
            light = sm->createLight("_HLY_LIGHT_" + n);
            lightNode->attachObject(light);
            registerSceneNode(lightNode, node);
        }
        switch (ls.type) {
        case OMNI_LGT:
            light->setType(Ogre::Light::LT_POINT);
            break;
        case DIRECT_LGT:
            light->setType(Ogre::Light::LT_DIRECTIONAL);
            break;
        default:
            light->setType(Ogre::Light::LT_SPOTLIGHT);
            break;
        }
        // The light node takes the host light's placement now (a redraw after a move at another
        // frame must not put it back to frame 0) in the space of the scene node it hangs under; an
        // OGRE 1.12 light shines along its node's -Z, which is turned along the host light's -Z.
        const Matrix3 tm = transformInEngineParent(*node, *lightNode, ip->GetTime());
        const Ogre::Vector3 shine = -toOgrePosition(tm.GetRow(2)).normalisedCopy();
        lightNode->setPosition(toOgrePosition(tm.GetTrans()));
        lightNode->setDirection(shine + Ogre::Vector3(0.00001f, 0.0f, 0.0f), Ogre::Node::TS_PARENT);
        light->setVisible(ls.on);
        light->setCastShadows(ls.shadow);
        const float m = std::clamp(ls.intens, 0.0f, 1.0f);
        const Ogre::ColourValue colour(ls.color.r * m, ls.color.g * m, ls.color.b * m, m);
        light->setDiffuseColour(colour);
        light->setSpecularColour(colour);
        if (light->getType() == Ogre::Light::LT_SPOTLIGHT)
            light->setSpotlightRange(Ogre::Degree(ls.hotsize), Ogre::Degree(ls.fallsize), 1.0f);
        Ogre::SceneNode* aim = aimAtTarget(*node, *lightNode, "_HLY_LIGHT_TNODE_" + n, true);
        animateMirroredNode(node, lightNode, AnimatedKind::light, node->GetTarget(), aim);
    });
}

Ogre::SceneNode* ViewportUtility::aimAtTarget(INode& node, Ogre::SceneNode& own,
                                              const std::string& targetName, bool marker) {
    Ogre::SceneManager* sm = window_.sceneManager();
    INode* target = node.GetTarget();
    if (!target) {
        dropAim(own);
        return nullptr;
    }
    Ogre::SceneNode* aim = nullptr;
    if (sm->hasSceneNode(targetName)) {
        aim = sm->getSceneNode(targetName);
    } else {
        aim = sm->getRootSceneNode()->createChildSceneNode(targetName);
        if (marker) {
            Ogre::Entity* axes = sm->createEntity(targetName + "_debug", "axes.mesh");
            axes->setCastShadows(false);
            aim->attachObject(axes);
        }
    }
    // The target scene node stands for one host node: a camera aimed at another node hands it
    // over, or the old target's moves would still move it.
    if (INode* previous = hostNodeOf(aim); previous && previous != target)
        unmirrorNode(previous);
    registerSceneNode(aim, target);
    placeChangedNode(target, aim);
    // Up stays the world's up, as the host's own aim keeps it.
    own.setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
    own.setAutoTracking(true, aim, Ogre::Vector3::NEGATIVE_UNIT_Z);
    return aim;
}

void ViewportUtility::dropAim(Ogre::SceneNode& own) {
    Ogre::SceneManager* sm = window_.sceneManager();
    Ogre::SceneNode* aim = own.getAutoTrackTarget();
    if (!aim)
        return;
    own.setAutoTracking(false);
    own.setFixedYawAxis(false);
    if (INode* host = hostNodeOf(aim)) {
        removeSceneNode(host);
        // The scene node goes: the mirror must not move it any more.
        unmirrorNode(host);
    }
    dropTracksMoving(*sm, own, *aim);
    const std::string name = aim->getName();
    // The marker belongs to the target scene node; a new target makes its own.
    if (sm->hasEntity(name + "_debug"))
        sm->destroyEntity(name + "_debug");
    sm->destroySceneNode(name);
}

INode* ViewportUtility::hostNodeOf(const Ogre::SceneNode* sceneNode) const {
    for (const auto& [host, mirrored] : mirror_.nodes())
        if (mirrored == sceneNode)
            return host;
    return nullptr;
}

void ViewportUtility::unmirrorNode(INode* node) {
    const int index = mirror_.indexOf(node);
    mirror_.forget(node);
    if (mirror_.pending().lastTarget == node)
        mirror_.pending().lastTarget = nullptr;
    if (index >= 0)
        DeleteReference(index);
}
