#pragma once
// Plain records the mesh compiler gathers from a host mesh before it builds the engine mesh.
// Corners are in host axes; the written vertices in engine axes (Y up) with the export's axis
// flips applied.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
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

// A colour with alpha, each channel 0 to 1.
struct CornerColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// How the attributes of a mesh's corners lie in floats, the same for every corner of one mesh:
// the normal (x, y, z; host axes, object space), then the colour (r, g, b, a, each 0 to 1) when
// the mesh has vertex colours, then one (u, v) per texture set (host convention, v up). Without
// vertex colours every corner is opaque white. A big mesh holds one such record per output
// vertex, so it holds nothing the mesh does not carry.
struct CornerLayout {
    bool colours = false;
    int textureSets = 0;

    std::size_t stride() const { return 3 + (colours ? 4 : 0) + 2 * static_cast<std::size_t>(textureSets); }
    std::size_t textureOffset() const { return colours ? 7 : 3; }
};

// The attributes of one triangle corner: a view of its layout's floats.
class FaceCorner {
public:
    FaceCorner(const float* values, const CornerLayout& layout) : values_(values), layout_(&layout) {}

    Point3 normal() const { return Point3(values_[0], values_[1], values_[2]); }
    // Opaque white without vertex colours.
    CornerColour colour() const {
        if (!layout_->colours)
            return {};
        return {values_[3], values_[4], values_[5], values_[6]};
    }
    int textureSetCount() const { return layout_->textureSets; }
    Point2 textureCoord(int set) const {
        const float* uv = values_ + layout_->textureOffset() + 2 * static_cast<std::size_t>(set);
        return Point2(uv[0], uv[1]);
    }
    // Exact, float by float: welding must never merge corners that a renderer could tell apart.
    bool sameAttributes(const float* other) const {
        for (std::size_t i = 0, n = layout_->stride(); i < n; ++i)
            if (values_[i] != other[i])
                return false;
        return true;
    }

private:
    const float* values_;
    const CornerLayout* layout_;
};

// An allocator whose resize leaves new items unwritten: the compiler writes every item of the
// arrays it sizes this way itself, and zeroing them first would touch the memory twice.
template <class T> struct UnsetAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnsetAllocator<U>; };
    UnsetAllocator() = default;
    template <class U> UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
template <class T> using UnsetArray = std::vector<T, UnsetAllocator<T>>;

// The faces of one material ID and the range of vertices they name, for MeshCompiler::reserve.
struct MaterialFaces {
    int faces = 0;
    std::size_t lowestVertex = 0;
    std::size_t highestVertex = 0;

    // One more face, of vertices a, b and c.
    void add(std::size_t a, std::size_t b, std::size_t c) {
        if (faces++ == 0) {
            lowestVertex = highestVertex = a;
        }
        lowestVertex = std::min({lowestVertex, a, b, c});
        highestVertex = std::max({highestVertex, a, b, c});
    }
};

// Everything gathered for one material ID. The output vertices are written in the mesh file's
// form once the faces are in (MeshCompiler::writeVertices), and the engine buffers of a file
// export take those arrays over.
struct SubmeshBuild {
    int materialId = 0;
    std::string materialName;
    // The weld index: the output vertices made of each source vertex, in insertion order, as a
    // chain through the output vertices (firstOutput per source vertex, nextOutput per output
    // vertex, -1 ending a chain), so that a corner is compared only with earlier corners of the
    // same host vertex, and finding the chain costs no search. Welding by vertex needs firstOutput
    // only. firstOutput covers the source vertices from firstSource on: the range the submesh's
    // faces name when reserve told it, else every one, so that a mesh of many materials does
    // not hold an entry per vertex for each.
    std::vector<int> firstOutput;
    std::size_t firstSource = 0;
    std::vector<int> nextOutput;
    // Per output vertex: its source vertex, whose position and bone weights are the vertex's,
    // and, when corners are welded by comparing, the corner that made it, one layout record
    // after the other.
    std::vector<int> sources;
    std::vector<float> corners;
    // Per output vertex in the file's form: position and normal (engine axes), the packed
    // colour when the mesh has a colour element, two floats per texture set (v flipped).
    UnsetArray<float> positionsAndNormals;
    UnsetArray<std::uint32_t> colours;
    UnsetArray<float> textureCoords;
    // Three output indices per face, host face order and winding.
    UnsetArray<std::uint32_t> indices;

    // Output vertices made so far; kept when the lists that made them are released.
    int outputVertices = 0;

    int vertexCount() const { return outputVertices; }
};

// An axis-aligned box in engine axes; null until bounds are set.
struct MeshBounds {
    Point3 min{-0.5f, -0.5f, -0.5f};
    Point3 max{0.5f, 0.5f, 0.5f};
    bool null = true;

    void grow(const Point3& p);
};
