#pragma once
// The smooth test surface of the benchmarks: a rolling height field of cols x rows cells, two
// triangles a cell, one vertex per grid point (host axes, Z up), analytic normals, one UV set
// without seams, and two materials (the lower half of the rows material 0, the upper half 1).

#include <cmath>
#include <cstdint>
#include <vector>

struct GridMesh {
    int cols = 0, rows = 0;
    std::vector<float> positions;         // 3 per grid point
    std::vector<float> normals;           // 3 per grid point, unit length
    std::vector<float> uvs;               // 2 per grid point
    std::vector<std::uint32_t> triangles; // 3 per triangle, grid point indices
    std::vector<std::uint16_t> materials; // per triangle

    int vertexCount() const { return (cols + 1) * (rows + 1); }
    int triangleCount() const { return 2 * cols * rows; }
};

// A grid of about `triangles` triangles: 100 columns below 100k triangles, 1000 below 2M,
// else 2000.
inline GridMesh makeGridMesh(int triangles) {
    GridMesh g;
    g.cols = triangles < 100000 ? 100 : triangles < 2000000 ? 1000 : 2000;
    g.rows = triangles / (2 * g.cols);
    const float step = 1.0f;
    const float k = 0.05f; // waves a grid point apart; smooth at every size
    for (int r = 0; r <= g.rows; ++r) {
        for (int c = 0; c <= g.cols; ++c) {
            const float x = c * step, y = r * step;
            const float z = 2.0f * std::sin(k * x) * std::cos(k * y);
            const float dzdx = 2.0f * k * std::cos(k * x) * std::cos(k * y);
            const float dzdy = -2.0f * k * std::sin(k * x) * std::sin(k * y);
            const float len = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0f);
            g.positions.insert(g.positions.end(), {x, y, z});
            g.normals.insert(g.normals.end(), {-dzdx / len, -dzdy / len, 1.0f / len});
            g.uvs.insert(g.uvs.end(), {static_cast<float>(c) / g.cols, static_cast<float>(r) / g.rows});
        }
    }
    const std::uint32_t stride = static_cast<std::uint32_t>(g.cols + 1);
    for (int r = 0; r < g.rows; ++r) {
        const std::uint16_t material = r < g.rows / 2 ? 0 : 1;
        for (int c = 0; c < g.cols; ++c) {
            const std::uint32_t a = r * stride + c, b = a + 1, d = a + stride, e = d + 1;
            g.triangles.insert(g.triangles.end(), {a, b, e, a, e, d});
            g.materials.insert(g.materials.end(), {material, material});
        }
    }
    return g;
}
