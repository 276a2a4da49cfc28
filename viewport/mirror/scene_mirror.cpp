/*
 * Keeps the lookups between host objects and their engine counterparts, and the numbered reference
 * slots held on the host objects. The maps and the slots are separate records: forgetting a target
 * leaves its slot filled, so a caller that needs the slot index frees it through the host's
 * reference calls.
 */
#include "viewport/mirror/scene_mirror.h"

#include "host/scene/material.h"
#include "host/scene/node.h"

Ogre::SceneNode* SceneMirror::sceneNodeOf(INode* node) const {
    auto it = nodes_.find(node);
    return it == nodes_.end() ? nullptr : it->second;
}

ReferenceTarget* SceneMirror::reference(int i) const {
    auto it = references_.find(i);
    return it == references_.end() ? nullptr : it->second;
}

void SceneMirror::setReference(int i, ReferenceTarget* target) {
    if (target) {
        references_[i] = target;
        // The count grows with each target written and freeing does not lower it, so after slots 0
        // to 2, with 1 freed, the next index is 3.
        ++referenceCount_;
    } else {
        references_.erase(i);
    }
}

int SceneMirror::indexOf(ReferenceTarget* target) const {
    for (const auto& [i, t] : references_)
        if (t == target)
            return i;
    return -1;
}

void SceneMirror::forget(ReferenceTarget* target) {
    for (auto it = nodes_.begin(); it != nodes_.end(); ++it)
        if (static_cast<ReferenceTarget*>(it->first) == target) {
            pending_.nodes.erase(it->first);
            nodes_.erase(it);
            break;
        }
    for (auto it = materials_.begin(); it != materials_.end(); ++it)
        if (static_cast<ReferenceTarget*>(it->first) == target) {
            useCounts_.erase(it->first);
            pending_.materials.erase(it->first);
            materials_.erase(it);
            break;
        }
}

void SceneMirror::clear() {
    nodes_.clear();
    materials_.clear();
    useCounts_.clear();
    references_.clear();
    referenceCount_ = 0;
}
