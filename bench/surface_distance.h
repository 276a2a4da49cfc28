#pragma once
// The geometric error of a simplified surface: the symmetric Hausdorff distance between two
// triangle surfaces, estimated from points sampled uniformly by area on each and measured to
// the nearest point of the other.

#include <cstddef>
#include <cstdint>
#include <vector>

struct Surface {
    std::vector<float> positions;       // 3 per vertex
    std::vector<std::uint32_t> indices; // 3 per triangle
};

// Distances between two surfaces from `samples` points of a measured to b and as many of b to a
// (fixed seed, so the same surfaces give the same figures), in the units of the positions.
struct SurfaceDistance {
    double hausdorff = 0; // the largest: one spot decides it
    double mean = 0;      // over all the points of both sides: how far the surface is as a whole
};
SurfaceDistance sampledDistance(const Surface& a, const Surface& b, std::size_t samples);

// The diagonal of the bounding box of the surface's vertices.
double boundingDiagonal(const Surface& surface);
