#pragma once
// An editable triangle mesh: the host's triangle object with the mesh it holds.

#include "host/scene/object.h"

namespace workbench {

class MeshObject : public TriObject {
public:
    MeshObject() = default;
    explicit MeshObject(const Mesh& m) : TriObject(m) {}
    // Call after editing `mesh` so that watchers of the nodes that show it hear of the change.
    void meshChanged() { NotifyDependents(FOREVER, PART_OBJ, REFMSG_CHANGE); }
};

} // namespace workbench
