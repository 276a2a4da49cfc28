#pragma once
// The triangle-mesh part of scene documents: vertices, faces, map channels and specified normals.

#include <nlohmann/json.hpp>

#include "host/mesh/mesh.h"
#include "workbench/document/binary_sidecar.h"
#include "workbench/document/json_cursor.h"

namespace workbench {

// Reads the mesh members of an object ("vertices", "faces", "maps", "normals"), each array in
// its plain form or as a binary reference; binary reads are charged to `budget`, the document's.
void readMesh(const Cursor& c, Mesh& mesh, BinaryReadBudget& budget);
// Writes them into `out`; a mesh above kBinaryMeshThreshold puts its arrays into `sidecar` when
// one is given (null: always the plain form).
void writeMesh(const Mesh& mesh, nlohmann::json& out, SidecarWriter* sidecar = nullptr);

// The shortest decimal that reads back as the same float, as a JSON number.
nlohmann::json number(float f);
nlohmann::json point(const Point3& p);

} // namespace workbench
