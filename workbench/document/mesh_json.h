#pragma once
// The triangle-mesh part of scene documents: vertices, faces, map channels and specified normals.

#include <nlohmann/json.hpp>

#include "host/mesh/mesh.h"
#include "workbench/document/json_cursor.h"

namespace workbench {

// Reads the mesh members of an object ("vertices", "faces", "maps", "normals").
void readMesh(const Cursor& c, Mesh& mesh);
// Writes them into `out`.
void writeMesh(const Mesh& mesh, nlohmann::json& out);

// The shortest decimal that reads back as the same float, as a JSON number.
nlohmann::json number(float f);
nlohmann::json point(const Point3& p);

} // namespace workbench
