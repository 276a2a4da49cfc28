/*
 * Three parallel lists grow together while a map from object and material to list position answers
 * lookups; file names are claimed in a separate map, independently of add().
 */
#include "exporter/state/exported_objects.h"

void ExportedObjects::add(Object* baseObject, Mtl* material, INode* node) {
    // Must precede the push_backs, so that the size is the new entry's index; emplace keeps an
    // existing pair's first index.
    firstEntry_.emplace(std::make_pair(baseObject, material), static_cast<int>(baseObjects.size()));
    baseObjects.push_back(baseObject);
    materials.push_back(material);
    nodes.push_back(node);
}

int ExportedObjects::find(const Object* baseObject, const Mtl* material) const {
    const auto it = firstEntry_.find(std::make_pair(baseObject, material));
    return it == firstEntry_.end() ? -1 : it->second;
}

std::string ExportedObjects::claimFileBase(INode* node, const std::string& name,
                                           std::string (*fileNameOf)(const std::string&), INode*& holder) {
    holder = nullptr;
    std::string base = name;
    for (int suffix = 2;; ++suffix) {
        // Keyed by file name, not base: if fileNameOf turns both "a:b" and "a?b" into "a_b", the
        // second claims "a?b_2".
        const auto [it, fresh] = fileNameHolders_.emplace(fileNameOf(base), node);
        if (fresh)
            break;
        // Later collisions, on "_2" and up, leave the first holder in place.
        if (!holder)
            holder = it->second;
        base = name + "_" + std::to_string(suffix);
    }
    fileBases_[node] = base;
    return base;
}

std::string ExportedObjects::fileBaseOf(INode* node) const {
    const auto it = fileBases_.find(node);
    return it == fileBases_.end() ? std::string() : it->second;
}

void ExportedObjects::clear() {
    fileNameHolders_.clear();
    fileBases_.clear();
    baseObjects.clear();
    materials.clear();
    nodes.clear();
    firstEntry_.clear();
}
