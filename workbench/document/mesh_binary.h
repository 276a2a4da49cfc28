#pragma once
// The binary forms of a mesh's big arrays (binary_sidecar.h): points are 3 float32 words,
// corner triples 3 uint32 words, mesh faces 6 uint32 words (v0, v1, v2, smoothing, material id,
// edge bits). Reading checks what the plain form checks: finite numbers, indices in range.

#include <vector>

#include <nlohmann/json.hpp>

#include "host/mesh/mesh.h"
#include "workbench/document/binary_sidecar.h"
#include "workbench/document/json_cursor.h"

namespace workbench {

// Each read is charged to `budget`, the document's (binary_sidecar.h).
std::vector<Point3> readBinaryPoints(const Cursor& c, BinaryReadBudget& budget);
// Corner triples whose indices lie below `count`.
std::vector<TVFace> readBinaryCorners(const Cursor& c, size_t count, BinaryReadBudget& budget);
// Sets the mesh's faces; their vertex indices must lie below the mesh's vertex count.
void readBinaryFaces(const Cursor& c, Mesh& mesh, BinaryReadBudget& budget);

nlohmann::json binaryPoints(const std::vector<Point3>& points, SidecarWriter& sidecar);
nlohmann::json binaryCorners(const std::vector<TVFace>& corners, SidecarWriter& sidecar);
nlohmann::json binaryFaces(const Mesh& mesh, SidecarWriter& sidecar);

} // namespace workbench
