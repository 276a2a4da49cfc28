/*
 * Keeps three parallel lists of exported meshes, so that a later node with the same object and
 * material can become an instance of the first.
 */
#include "exporter/frame/exported_objects.h"

void ExportedObjects::add(Object* baseObject, Mtl* material, INode* node) {
    baseObjects.push_back(baseObject);
    materials.push_back(material);
    nodes.push_back(node);
}

// Compares pointers, not contents; two null materials match.
int ExportedObjects::find(const Object* baseObject, const Mtl* material) const {
    for (std::size_t i = 0; i < baseObjects.size(); ++i)
        if (baseObjects[i] == baseObject && materials[i] == material)
            return static_cast<int>(i);
    return -1;
}

void ExportedObjects::clear() {
    baseObjects.clear();
    materials.clear();
    nodes.clear();
}

ExportedObjects& exportedObjects() {
    static ExportedObjects objects;
    return objects;
}
