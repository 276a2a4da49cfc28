#pragma once
// The meshes exported so far in one run, for instance detection: entry i of the three lists
// describes one exported mesh. Filled in export order, emptied at the end of every run (file
// export or live walk). None of the pointers is owned; they point into the host scene, which
// outlives the run. One instance per loaded library (LibraryState, library_state.h).

#include <map>
#include <string>
#include <utility>
#include <vector>

class INode;
class Mtl;
class Object;

struct ExportedObjects {
    std::vector<Object*> baseObjects; // the object of the node's world state at time 0
    std::vector<Mtl*> materials;      // the node's material, may be null
    std::vector<INode*> nodes;

    // Entries are added through add() only, which keeps the lookup index in step.
    void add(Object* baseObject, Mtl* material, INode* node);
    // The first entry with this very object and this very material, or -1; a lookup, not a
    // search, so that a scene of many objects is not quadratic in them.
    int find(const Object* baseObject, const Mtl* material) const;

    // The base of the names of the node's mesh file and engine mesh in this run. `name` itself
    // when no node before gave the same file name (`fileNameOf(name)`); else name + "_2",
    // "_3"..., the first free one, so that the same scene gets the same names on every run.
    // `holder` is set to the node that has the name already then, else to null.
    std::string claimFileBase(INode* node, const std::string& name,
                              std::string (*fileNameOf)(const std::string&), INode*& holder);
    // The base claimed for the node, or empty.
    std::string fileBaseOf(INode* node) const;
    void clear();

private:
    std::map<std::pair<const Object*, const Mtl*>, int> firstEntry_;
    std::map<std::string, INode*> fileNameHolders_;
    std::map<INode*, std::string> fileBases_;
};
