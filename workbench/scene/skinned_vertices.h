#pragma once
// The host's own evaluation of a deformed mesh, the reference that exported skins are checked
// against.
//
// evaluateSkinnedVertices gives the world-space position of every vertex of the node's mesh at
// time t: its world state at t (deformed by a skin or physique modifier in its pipeline, see
// skin_deformation.h) carried by the object transform at t. Without a deformer every vertex is
// v * ObjectTM(t). A node without a mesh gives an empty list.

#include <vector>

#include "host/scene/node.h"

namespace workbench {

std::vector<Point3> evaluateSkinnedVertices(INode* node, TimeValue t);

} // namespace workbench
