#pragma once
// What the live scene mirrors of the host scene: which engine scene node belongs to which host
// node and which engine material to which host material, and the reference slots the viewport
// holds on them (so that a deleted host object leaves the maps). Engine objects are owned by the
// engine's scene manager and material manager; host objects by the scene.

#include <map>
#include <set>

class INode;
class Mtl;
class ReferenceTarget;
namespace Ogre {
class Material;
class SceneNode;
} // namespace Ogre

// What the change messages since the last redraw touched.
struct ChangeFlags {
    bool any = false; // also set by transform changes
    bool camera = false;
    bool geometry = false;
    bool light = false;
};

// Work recorded by change messages and done at the next host redraw: the changed nodes and
// materials, the last target accepted (repeats of it are absorbed) and what kind of change it was.
struct PendingChanges {
    std::set<INode*> nodes;
    std::set<Mtl*> materials;
    const void* lastTarget = nullptr;
    ChangeFlags flags;
    void clear() { *this = PendingChanges(); }
};

class SceneMirror {
public:
    std::map<INode*, Ogre::SceneNode*>& nodes() { return nodes_; }
    const std::map<INode*, Ogre::SceneNode*>& nodes() const { return nodes_; }
    std::map<Mtl*, Ogre::Material*>& materials() { return materials_; }
    // How many compiled objects use each mirrored host material.
    std::map<Mtl*, int>& useCounts() { return useCounts_; }
    PendingChanges& pending() { return pending_; }
    const PendingChanges& pending() const { return pending_; }
    // True while the mirror itself recompiles a material (the exporter's hand-backs then count
    // a use); the animation switch: node animations are built for new nodes (off during the
    // redraw's rebuilds).
    bool materialCompile = false;
    bool animation = true;
    // The engine scene node of a host node, or null.
    Ogre::SceneNode* sceneNodeOf(INode* node) const;

    // Reference slots: the next free index, the target in a slot (null when empty), and the
    // slot write the host's reference operations make (a target takes the next index; null
    // frees the slot).
    int referenceCount() const { return referenceCount_; }
    ReferenceTarget* reference(int i) const;
    void setReference(int i, ReferenceTarget* target);
    // The slot holding target, or -1.
    int indexOf(ReferenceTarget* target) const;

    // Forgets a target the host deleted; its engine objects stay in the live scene.
    void forget(ReferenceTarget* target);
    // Empties the maps, the use counts and the slots (the caller deletes its references first);
    // pending changes stay until the next redraw or the view's end.
    void clear();

private:
    std::map<INode*, Ogre::SceneNode*> nodes_;
    std::map<Mtl*, Ogre::Material*> materials_;
    std::map<Mtl*, int> useCounts_;
    PendingChanges pending_;
    std::map<int, ReferenceTarget*> references_;
    int referenceCount_ = 0;
};
