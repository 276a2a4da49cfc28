#pragma once
// Plain records the mesh compiler gathers from a host mesh before it builds the engine mesh.
// Positions are in engine axes (Y up) with the export's axis flips applied; corner normals stay
// in host axes until the buffers are filled.

#include <array>
#include <cstdint>
#include <memory>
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

// One host vertex, in host order; its bone weights are held beside it by the compiler, only
// for skinned objects.
struct SourceVertex {
    Point3 position; // engine axes, flips applied
};

// A colour with alpha, each channel 0 to 1.
struct CornerColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const CornerColour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// The texture coordinates of a corner, one (u, v) per texture set. The first two sets live in
// place and the rest on the heap, so that the usual corner costs no allocation: a big mesh
// makes one corner copy per output vertex. Compares and indexes like a vector.
class TextureCoordList {
public:
    TextureCoordList() = default;
    TextureCoordList(const TextureCoordList& o)
        : first_(o.first_), size_(o.size_), more_(o.more_ ? std::make_unique<std::vector<Point2>>(*o.more_) : nullptr) {}
    TextureCoordList& operator=(const TextureCoordList& o) {
        if (this != &o) {
            first_ = o.first_;
            size_ = o.size_;
            more_ = o.more_ ? std::make_unique<std::vector<Point2>>(*o.more_) : nullptr;
        }
        return *this;
    }
    TextureCoordList(TextureCoordList&&) noexcept = default;
    TextureCoordList& operator=(TextureCoordList&&) noexcept = default;

    void clear() {
        size_ = 0;
        if (more_)
            more_->clear();
    }
    void emplace_back(float u, float v) {
        if (size_ < kInPlace) {
            first_[size_] = Point2(u, v);
        } else {
            if (!more_)
                more_ = std::make_unique<std::vector<Point2>>();
            more_->emplace_back(u, v);
        }
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Point2& operator[](std::size_t i) const { return i < kInPlace ? first_[i] : (*more_)[i - kInPlace]; }
    bool operator==(const TextureCoordList& o) const {
        if (size_ != o.size_)
            return false;
        for (std::size_t i = 0; i < size_; ++i)
            if ((*this)[i] != o[i])
                return false;
        return true;
    }

private:
    static constexpr std::size_t kInPlace = 2;
    std::array<Point2, kInPlace> first_{};
    std::uint32_t size_ = 0;
    std::unique_ptr<std::vector<Point2>> more_;
};

// The attributes of one triangle corner. Welding compares them exactly, component by component
// (CompiledVertex::sameAttributes): it must never merge corners that a renderer could tell apart.
struct FaceCorner {
    Point3 normal{0.0f, 0.0f, 1.0f};    // host axes, object space
    CornerColour colour;                // opaque white without vertex colours
    TextureCoordList textureCoords;     // one (u, v) per texture set, host convention (v up)
};

// One vertex of a submesh: the attributes of the corner that made it and its source vertex,
// whose position and bone weights are the vertex's (held once, by the compiler). Its output
// index is its place in the submesh's list. Laid out in one cache line: a big mesh holds one
// per output vertex, and welding reads them at random.
struct CompiledVertex {
    Point3 normal;
    CornerColour colour;
    int source = 0;
    TextureCoordList textureCoords;

    CompiledVertex(const FaceCorner& corner, int sourceIndex)
        : normal(corner.normal), colour(corner.colour), source(sourceIndex), textureCoords(corner.textureCoords) {}
    bool sameAttributes(const FaceCorner& o) const {
        return normal == o.normal && colour == o.colour && textureCoords == o.textureCoords;
    }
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
