#pragma once
// The scene's geometry as the viewport panels draw it: each shown node's mesh in world space at
// one time, or its pivot for nodes without a mesh (cameras, lights, helpers).

#include <functional>

#include "host/math/box3.h"
#include "host/math/matrix3.h"
#include "host/mesh/mesh.h"
#include "workbench/scene/scene.h"

namespace workbench::qt {

// Calls `draw` for every node that is not hidden, with its object transform and its mesh (null
// for nodes without one). The mesh is borrowed for the call.
void forEachShownNode(
    Scene& scene, TimeValue t,
    const std::function<void(SceneNode& node, const Matrix3& objectTM, const Mesh* mesh)>& draw);

// The world box of every shown node's mesh and pivot.
Box3 sceneBounds(Scene& scene, TimeValue t);

} // namespace workbench::qt
