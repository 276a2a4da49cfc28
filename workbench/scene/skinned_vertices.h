#pragma once
// The host's own evaluation of a deformed mesh, the reference that exported skins are checked
// against.
//
// evaluateSkinnedVertices gives the world-space position of every vertex of the node's mesh at
// time t. With a skin or physique modifier in the node's pipeline (physique wins, as it does for
// exporters) each vertex is moved by linear blend skinning:
//     p(t) = sum over influences b of  w_b * (v * ObjectTM(0) * inverse(BoneTM_b(0)) * BoneTM_b(t))
// where v is the object-space vertex, ObjectTM(0) the mesh node's object transform at time 0 and
// BoneTM_b the bone node's node transform: the binding pose is the scene at time 0. Weights are
// normalised to sum 1; skin influences naming no bone are ignored; physique floating bones move
// nothing; a vertex without influences follows the node (v * ObjectTM(t)). Without a deformer
// every vertex is v * ObjectTM(t). A node without a mesh gives an empty list.

#include <vector>

#include "host/scene/node.h"

namespace workbench {

std::vector<Point3> evaluateSkinnedVertices(INode* node, TimeValue t);

} // namespace workbench
