#pragma once
// The deformation a node's skin or physique modifier applies to its mesh at a time: linear blend
// skinning of the mesh's object-space vertices against the bones' node transforms.
//
// For an influence of bone b with weight w, a vertex v (object space) moves to
//     w * (v * Bind_b * BoneTM_b(t)) * Inverse(ObjectTM(t))
// summed over its influences, weights normalised to sum 1. Bind_b takes the mesh's object space
// into the bone's own space at binding time: the skin modifier's stored bind transform of that
// bone-list entry when it has one, otherwise (and always for physique) the scene at time 0,
// ObjectTM(0) * Inverse(BoneTM_b(0)). A vertex without influences, an influence naming no bone
// and physique floating bones move nothing. Specified normals are turned by the same blend.
// With both modifiers in the pipeline physique wins, as it does for exporters.

#include "host/mesh/mesh.h"
#include "host/scene/node.h"

namespace workbench {

// Deforms `mesh` (the node's undeformed mesh) in place. False, with the mesh untouched, when the
// node has no deformer with influences or when nothing has moved since the binding.
bool deformBySkin(INode* node, TimeValue t, Mesh& mesh);

} // namespace workbench
