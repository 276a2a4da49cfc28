#pragma once
// What the live scene mirrors of the host scene: which engine scene node belongs to which host
// node and which engine material to which host material, and the reference slots the viewport
// holds on them (so that a deleted host object leaves the maps). Engine objects are owned by the
// engine's scene manager and material manager; host objects by the scene.

#include <map>

class INode;
class Mtl;
class ReferenceTarget;
namespace Ogre {
class Material;
class SceneNode;
} // namespace Ogre

class SceneMirror {
public:
    std::map<INode*, Ogre::SceneNode*>& nodes() { return nodes_; }
    std::map<Mtl*, Ogre::Material*>& materials() { return materials_; }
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
    // Empties the maps and the slots (the caller deletes its references first).
    void clear();

private:
    std::map<INode*, Ogre::SceneNode*> nodes_;
    std::map<Mtl*, Ogre::Material*> materials_;
    std::map<int, ReferenceTarget*> references_;
    int referenceCount_ = 0;
};
