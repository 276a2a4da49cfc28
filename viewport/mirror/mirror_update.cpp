// The redraw-time update of the live scene and the mirror's compile operations: a node's
// recompile, a material's recompile, and the release of the materials a node used.

#include <algorithm>
#include <cctype>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSkeletonManager.h>

#include "common/engine_axes.h"
#include "common/exporter_interface.h"
#include "host/math/decomp.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/scene/node.h"
#include "host/ui/child_window.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/exporter_link.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/frame/working_dir.h"

namespace {

constexpr Class_ID MULTI_MATERIAL_CLASS(0x200, 0);

// The engine name of a host material in the live scene (the exporter's rule).
std::string liveMaterialName(Mtl& mtl) {
    // Each whitespace character becomes an underscore, so "Red Brick 2" gives
    // "__HALYARD_Red_Brick_2". The lambda takes an unsigned char because std::isspace is undefined
    // for negative values, which non-ASCII letters can have as plain char.
    std::string name = mtl.GetName();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }, '_');
    return "__HALYARD_" + name;
}

} // namespace

void ViewportUtility::addEntity(INode* node) {
    rebuildNode(node);
    if (window_.handle())
        InvalidateRect(window_.handle(), nullptr, 0);
}

// Gives back one use of each material the node's entity shows. The scene node itself and its map
// entry stay; dropAim calls this first and then unmirrorNode to drop the entry.
void ViewportUtility::removeSceneNode(INode* node) {
    Ogre::SceneNode* sceneNode = mirror_.sceneNodeOf(node);
    if (!sceneNode || sceneNode->numAttachedObjects() == 0)
        return;
    auto* entity = dynamic_cast<Ogre::Entity*>(sceneNode->getAttachedObject(0));
    Mtl* mtl = node->GetMtl();
    if (!mtl)
        return;
    std::vector<Mtl*> used;
    if (mtl->ClassID() == MULTI_MATERIAL_CLASS) {
        const int subEntities = entity ? static_cast<int>(entity->getNumSubEntities()) : 0;
        // Each sub-entity stands for one sub-material, so slots beyond the entity's count are left
        // alone: 5 sub-materials on 3 sub-entities release slots 0 to 2. When the first attached
        // object is no entity the count is 0 and nothing is released.
        for (int i = 0; i < std::min(mtl->NumSubMtls(), subEntities); ++i)
            used.push_back(mtl->GetSubMtl(i));
    } else {
        used.push_back(mtl);
    }
    for (Mtl* m : used)
        if (m && mirror_.useCounts().count(m))
            removeMaterial(m);
}

void ViewportUtility::removeMaterial(Mtl* mtl) {
    auto& counts = mirror_.useCounts();
    auto it = counts.find(mtl);
    // With a count of 3, two calls only lower it to 1; the third falls through and drops the map
    // entries and the host reference.
    if (it != counts.end() && it->second > 1) {
        --it->second;
        return;
    }
    counts.erase(mtl);
    mirror_.materials().erase(mtl);
    // The slot has to be looked up by target, since the maps do not store its index; -1 means no
    // reference is held.
    const int index = mtl ? mirror_.indexOf(mtl) : -1;
    if (index >= 0)
        DeleteReference(index);
}

void ViewportUtility::updateMaterial(Mtl* mtl) {
    ITallow* exporter = findExporter();
    if (!exporter || !mtl || !window_.root())
        return;
    ScopedWorkingDir inRoot(hostRootDir());
    // These switches are the exporter's own, reached through pointers. They are turned on for this
    // one compile and reset right after it, so that a later export does not write into the live
    // scene.
    ExporterPointers* p = exporter->getExporterPtr();
    *p->liveMaterialMode = true;
    *p->materialManager = Ogre::MaterialManager::getSingletonPtr();
    guardEngine([&] { exporter->updateMaterial(mtl, liveMaterialName(*mtl), nullptr); });
    *p->liveMaterialMode = false;
    *p->materialManager = nullptr;
}

void ViewportUtility::rebuildNode(INode* node) {
    ITallow* exporter = findExporter();
    if (!exporter || !node || !window_.root() || !window_.sceneManager())
        return;
    ScopedWorkingDir inRoot(hostRootDir());
    ExporterPointers* p = exporter->getExporterPtr();
    *p->viewportInterface = interface_;
    *p->liveMode = true;
    *p->sceneManager = window_.sceneManager();
    *p->meshManager = Ogre::MeshManager::getSingletonPtr();
    *p->skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
    *p->liveMaterialMode = true;
    *p->materialManager = Ogre::MaterialManager::getSingletonPtr();
    // The rebuilt scene node keeps the parent it has in the live scene.
    Ogre::SceneNode* sceneNode = mirror_.sceneNodeOf(node);
    // Remembered before the compile, because the exporter's call back into registerSceneNode can
    // move the node under the root. A node not mirrored yet has no parent to remember, and the
    // step that restores it is skipped.
    Ogre::SceneNode* parent = sceneNode ? sceneNode->getParentSceneNode() : nullptr;
    guardEngine([&] { exporter->addNode(node, 0, interface_); });
    // The exporter lets go of the viewport after a single compile; the view still stands.
    *p->viewportInterface = interface_;
    *p->liveMode = false;
    *p->sceneManager = nullptr;
    *p->meshManager = nullptr;
    *p->skeletonManager = nullptr;
    *p->liveMaterialMode = false;
    *p->materialManager = nullptr;
    // registerSceneNode notes a parent link for each child of a host node. The remembered parent
    // is restored directly below, so the notes from this compile are dropped instead of being left
    // for a later linkPending.
    pendingLinks_.clear();
    if (sceneNode && parent && sceneNode->getParentSceneNode() != parent)
        guardEngine([&] {
            // OGRE refuses to add a child that still has a parent, so the node is detached from
            // its present one first.
            if (Ogre::SceneNode* now = sceneNode->getParentSceneNode())
                now->removeChild(sceneNode);
            parent->addChild(sceneNode);
        });
    showCurrentTime();
    renderOneFrame();
}

void ViewportUtility::placeChangedNode(INode* node, Ogre::SceneNode* sceneNode) {
    Interface* ip = GetCOREInterface();
    const TimeValue t = ip ? ip->GetTime() : 0;
    // A light's node carries the axes marker first and the light second, so with two objects led
    // by an entity the second one names the type. A node with nothing attached gets an empty type
    // and is placed by the general path below.
    const std::string type = sceneNode->numAttachedObjects() == 0 ? std::string()
                             : sceneNode->numAttachedObjects() == 2 &&
                                     sceneNode->getAttachedObject(0)->getMovableType() == "Entity"
                                 ? sceneNode->getAttachedObject(1)->getMovableType()
                                 : sceneNode->getAttachedObject(0)->getMovableType();
    // Cameras and lights are placed by their own refresh, turned the way the host object looks.
    if (type == "Camera") {
        // With the switch off the refresh moves the node without building its animations again; it
        // is turned back on for nodes added later.
        mirror_.animation = false;
        addCamera(node);
        mirror_.animation = true;
        return;
    }
    if (type == "Light") {
        mirror_.animation = false;
        addLight(node);
        mirror_.animation = true;
        return;
    }
    const Matrix3 tm = transformInEngineParent(*node, *sceneNode, t);
    Point3 position;
    Quat q;
    Point3 scale;
    DecomposeMatrix(tm, position, q, scale);
    // Host z goes to engine y and host y to engine -z, and the vector part is then negated to
    // reverse the sense of the turn. A host quaternion with w 0.7 and z 0.7 becomes w 0.7 and y
    // -0.7, a turn about the engine's up axis.
    const Ogre::Quaternion rotation(q.w, -q.x, -q.z, q.y);
    if (settings_.sceneManagerType == 4) {
        sceneNode->setPosition(position.x, position.y, position.z);
        sceneNode->setOrientation(rotation);
        sceneNode->setScale(scale.x, scale.y, scale.z);
        // This turn is applied on top of the orientation, so it must follow setOrientation, which
        // would overwrite it.
        sceneNode->pitch(Ogre::Degree(90.0f), Ogre::Node::TS_LOCAL);
    } else {
        sceneNode->setPosition(toOgrePosition(position));
        sceneNode->setOrientation(rotation);
        sceneNode->setScale(toOgreScale(scale));
    }
    // Brings the derived transforms of the node and its children up to date now, so code that
    // reads them before the next frame gets the new placement.
    sceneNode->_update(true, false);
}

Matrix3 ViewportUtility::transformInEngineParent(INode& node, const Ogre::SceneNode& sceneNode,
                                                 TimeValue t) const {
    // The engine parent of a mirrored child shows the host parent: the child's transform is
    // relative to it, as the node animations' keys are.
    const Matrix3 world = node.GetNodeTM(t);
    const Ogre::SceneNode* parentScene = sceneNode.getParentSceneNode();
    INode* parent = node.GetParentNode();
    // Both sides must agree: a node with a host parent whose scene node still hangs under the
    // engine root keeps its world transform. Otherwise, with no rotation, a child at x 15 under a
    // parent at x 10 gets x 5.
    if (parent && !parent->IsRootNode() && parentScene &&
        parentScene != window_.sceneManager()->getRootSceneNode())
        return world * Inverse(parent->GetNodeTM(t));
    return world;
}

// Several cameras or lights may aim at one host target, each through an aim node of its own, while
// the map holds a single scene node per host node. The others are found through the nodes that
// track them.
void ViewportUtility::placeOtherAims(INode* target) {
    Ogre::SceneNode* mirrored = mirror_.sceneNodeOf(target);
    for (const auto& [host, sceneNode] : mirror_.nodes()) {
        if (host->GetTarget() != target)
            continue;
        Ogre::SceneNode* aim = sceneNode->getAutoTrackTarget();
        if (aim && aim != mirrored)
            placeChangedNode(target, aim);
    }
}

void ViewportUtility::redrawUpdate() {
    PendingChanges& pending = mirror_.pending();
    if (!window_.renderWindow() || !pending.flags.any)
        return;
    // The sets are taken first: a rebuild hands scene nodes back, which must not disturb the walk.
    const std::set<INode*> nodes = pending.nodes;
    const std::set<Mtl*> materials = pending.materials;
    const ChangeFlags flags = pending.flags;
    // Cleared before the work, not after: changes recorded while it runs stay for the next redraw,
    // and addMaterial registers new materials only while no change is pending.
    pending.clear();
    guardEngine([&] {
        for (INode* node : nodes) {
            Ogre::SceneNode* sceneNode = mirror_.sceneNodeOf(node);
            // Placing an earlier light or camera may have dropped its aim node and the host target
            // with it, so a node from the copied set can be gone by now.
            if (!sceneNode)
                continue;
            const bool entity = sceneNode->numAttachedObjects() > 0 &&
                                sceneNode->getAttachedObject(0)->getMovableType() == "Entity" &&
                                sceneNode->numAttachedObjects() == 1;
            // The flags cover the whole batch: one geometry change rebuilds every node here that
            // carries a lone entity, even one that only moved. Lights, with marker and light
            // attached, are placed instead.
            if (flags.geometry && entity) {
                mirror_.animation = false;
                rebuildNode(node);
                mirror_.animation = true;
            } else {
                placeChangedNode(node, sceneNode);
            }
            placeOtherAims(node);
        }
        for (Mtl* mtl : materials)
            if (mirror_.materials().count(mtl))
                updateMaterial(mtl);
        // The engine keeps each object's lights until a light moves; a spot light that only turns
        // (to a moved target, say) would go on lighting what it lit before.
        window_.sceneManager()->_notifyLightsDirty();
        window_.renderWindow()->update();
    });
    // Repeated outside the guarded block, because an engine error inside it can skip the line that
    // turns the switch back on.
    mirror_.animation = true;
}
