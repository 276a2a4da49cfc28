// Compact buffers (`--compact-buffers`): 16-bit indices wherever the vertices fit, no colour
// stream that is all white and opaque, packed normals. Proven by reconstruction: the compact
// file draws the same triangles with the same positions and texture coordinates as the default
// one, its normals within 0.5 degrees.

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "compile_support.h"
#include "exporter/frame/exporter_state.h"
#include "host_meshes.h"

namespace {

// A wavy grid of 120 x 120 cells: 28800 triangles (more than 16-bit indices count) over 14641
// vertices (which 16-bit indices reach), normals in every direction.
Mesh wavyGrid() {
    Mesh mesh = gridMesh(120);
    for (int i = 0; i < mesh.getNumVerts(); ++i) {
        const Point3 p = mesh.getVert(i);
        mesh.setVert(i, Point3(p.x, p.y, 3.0f * std::sin(0.3f * p.x) * std::cos(0.2f * p.y)));
    }
    mesh.buildNormals();
    return mesh;
}

class CompactBuffers : public FileExportTest {};

TEST_F(CompactBuffers, DrawTheSameTrianglesFromSmallerFiles) {
    const Mesh grid = wavyGrid();
    const CompileResult plain = compile(meshNode("Plain", grid));
    exportOptions().compactBuffers = true;
    const CompileResult compact = compile(meshNode("Compact", grid));

    const std::vector<ReadSubmesh> a = submeshTriangles(readBack(plain));
    const std::vector<ReadSubmesh> b = submeshTriangles(readBack(compact));
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(a[0].wideIndices) << "the default rule counts indices";
    EXPECT_FALSE(b[0].wideIndices);
    ASSERT_EQ(a[0].triangles.size(), 28800u);
    ASSERT_EQ(b[0].triangles.size(), a[0].triangles.size());
    EXPECT_EQ(b[0].vertexCount, a[0].vertexCount);
    float worst = 0;
    for (std::size_t t = 0; t < a[0].triangles.size(); ++t)
        for (int c = 0; c < 3; ++c) {
            const EngineCorner& x = a[0].triangles[t][static_cast<std::size_t>(c)];
            const EngineCorner& y = b[0].triangles[t][static_cast<std::size_t>(c)];
            ASSERT_EQ(x.position, y.position) << "triangle " << t;
            ASSERT_EQ(x.uvs, y.uvs) << "triangle " << t;
            EXPECT_TRUE(x.hasColour) << "the default writes a white colour stream";
            EXPECT_FALSE(y.hasColour);
            worst = std::max(worst, x.normal.angleBetween(y.normal.normalisedCopy()).valueDegrees());
        }
    EXPECT_LT(worst, 0.5f);
    EXPECT_LT(std::filesystem::file_size(compact.path), std::filesystem::file_size(plain.path) * 3 / 4);
}

} // namespace
