#pragma once
// Plain records the mesh compiler gathers from a host mesh before it builds the engine mesh.
// Positions are in engine axes (Y up) with the export's axis flips applied; corner normals stay
// in host axes until the buffers are filled.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/math/point.h"

// One bone influence on a vertex: the engine bone handle (its index in the bone table) and
// the weight, 0 to 1.
struct BoneWeight {
    std::uint16_t bone = 0;
    float weight = 0.0f;
};

// One host vertex, in host order.
struct SourceVertex {
    Point3 position;                 // engine axes, flips applied
    std::vector<BoneWeight> weights; // in the order the influences were read; empty when unskinned
};

// A colour with alpha, each channel 0 to 1.
struct CornerColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const CornerColour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The attributes of one triangle corner. Equality is exact, component by component: welding
// must never merge corners that a renderer could tell apart.
struct FaceCorner {
    Point3 normal{0.0f, 0.0f, 1.0f};    // host axes, object space
    CornerColour colour;                // opaque white without vertex colours
    std::vector<Point2> textureCoords;  // one (u, v) per texture set, host convention (v up)
    int outputIndex = -1;

    bool sameAttributes(const FaceCorner& o) const {
        return normal == o.normal && colour == o.colour && textureCoords == o.textureCoords;
    }
};

// One vertex of a submesh: the position of its source vertex, the corner that made it and a
// copy of the source vertex's bone weights.
struct CompiledVertex {
    Point3 position;
    FaceCorner corner;
    std::vector<BoneWeight> weights;
};

// Everything gathered for one material ID.
struct SubmeshBuild {
    int materialId = 0;
    std::string materialName;
    // The weld index: the output vertices made of each source vertex, in insertion order, as a
    // chain through the output vertices (firstOutput per source vertex, nextOutput per output
    // vertex, -1 ending a chain), so that a corner is compared only with earlier corners of the
    // same host vertex, and finding the chain costs no search.
    std::vector<int> firstOutput;
    std::vector<int> nextOutput;
    std::vector<CompiledVertex> vertices;
    std::vector<std::array<int, 3>> faces; // output indices, host face order and winding

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int faceCount() const { return static_cast<int>(faces.size()); }
};

// An axis-aligned box in engine axes; null until bounds are set.
struct MeshBounds {
    Point3 min{-0.5f, -0.5f, -0.5f};
    Point3 max{0.5f, 0.5f, 0.5f};
    bool null = true;

    void grow(const Point3& p);
};
