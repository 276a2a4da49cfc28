#pragma once
// The box the workbench makes (scripts' createBox, test and bench scenes): centred on its node's
// origin, sides along the axes, 12 triangles wound outwards, a smoothing group per side (so each
// side keeps its own normals) and material ID 0 on every face.

#include "host/mesh/mesh.h"

namespace workbench {

// width along X, length along Y, height along Z, in host units.
Mesh boxMesh(float width, float length, float height);

} // namespace workbench
