#include "exporter/state/exported_objects.h"

void ExportedObjects::add(Object* baseObject, Mtl* material, INode* node) {
    firstEntry_.emplace(std::make_pair(baseObject, material), static_cast<int>(baseObjects.size()));
    baseObjects.push_back(baseObject);
    materials.push_back(material);
    nodes.push_back(node);
}

int ExportedObjects::find(const Object* baseObject, const Mtl* material) const {
    const auto it = firstEntry_.find(std::make_pair(baseObject, material));
    return it == firstEntry_.end() ? -1 : it->second;
}

void ExportedObjects::clear() {
    baseObjects.clear();
    materials.clear();
    nodes.clear();
    firstEntry_.clear();
}
