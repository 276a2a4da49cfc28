#pragma once
// The meshes exported so far in one run, for instance detection: entry i of the three lists
// describes one exported mesh. Filled in export order, emptied at the end of every run (file
// export or live walk). None of the pointers is owned; they point into the host scene, which
// outlives the run.

#include <vector>

class INode;
class Mtl;
class Object;

struct ExportedObjects {
    std::vector<Object*> baseObjects; // the object of the node's world state at time 0
    std::vector<Mtl*> materials;      // the node's material, may be null
    std::vector<INode*> nodes;

    void add(Object* baseObject, Mtl* material, INode* node);
    // The first entry with this very object and this very material, or -1.
    int find(const Object* baseObject, const Mtl* material) const;
    void clear();
};

// The library's one list.
ExportedObjects& exportedObjects();
