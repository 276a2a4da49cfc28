/*
 * Builds the edge data of stencil shadows: triangles with their face normals, and edges that each
 * know up to two triangles. buildEdgeLists() fills every level of detail through buildEdgeData(),
 * or leaves the whole mesh to the engine when it has strips, fans or manual levels. Builder first
 * merges corners at equal positions into common vertices, then pairs triangle sides over those
 * numbers. The order of triangles and edges is part of the result, and edgeDataDifference()
 * compares two results element by element in that order.
 */
#include "exporter/geometry/edge_lists.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <OgreEdgeListBuilder.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMath.h>
#include <OgreSubMesh.h>

namespace {

// Marks a free hash slot as well as a vertex whose common number has not been looked up yet.
constexpr std::uint32_t kNone = ~0u;

// Spreads every input bit into the low bits, which alone choose the hash slot. Each step can be
// undone, so different inputs never give the same output.
std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb53fca80ce53ULL;
    return h ^ (h >> 33);
}

// The common vertices: one per exact position, numbered in the order the triangles first reach
// them. Positions compare as the engine's tree compares them, so -0 and +0 are one position.
class CommonVertices {
public:
    // Picks a power of two that stays at most three quarters full. For 1,000 expected positions,
    // 1,024 slots are too few (3,072 < 4,000), so it takes 2,048.
    explicit CommonVertices(size_t expected) {
        size_t size = 16;
        while (3 * size < 4 * expected) {
            size *= 2;
        }
        slots_.assign(size, Slot{});
    }

    // Returns the number of the position, giving it the next free number when it is new.
    std::uint32_t find(const float* position) {
        Slot probe;
        for (int k = 0; k < 3; ++k) {
            const float value = position[k] + 0.0f; // -0 becomes +0
            std::memcpy(&probe.bits[k], &value, sizeof(float));
        }
        // Checked before it is known whether the position is new. It keeps free slots in the
        // table, without which the probing in insert() might never end; 16 slots hold 12 positions
        // before they double.
        if (4 * (count_ + 1) > 3 * slots_.size()) {
            grow();
        }
        const std::uint32_t id = insert(probe, static_cast<std::uint32_t>(count_));
        // Known positions have numbers below count_, so getting count_ back means that the probe
        // was inserted.
        if (id == count_) {
            ++count_;
        }
        return id;
    }

    size_t count() const { return count_; }

private:
    struct Slot {
        std::uint32_t bits[3] = {0, 0, 0};
        std::uint32_t id = kNone;
    };

    // Returns the number already stored for the position, or stores the probe under `id` in the
    // first free slot after its hash. The mask works as a modulo because the table size is a power
    // of two.
    std::uint32_t insert(const Slot& probe, std::uint32_t id) {
        const size_t mask = slots_.size() - 1;
        const std::uint64_t key = (std::uint64_t(probe.bits[0]) << 32 | probe.bits[1]) ^ mix(probe.bits[2]);
        for (size_t i = mix(key) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.id == kNone) {
                slot = probe;
                slot.id = id;
                return id;
            }
            if (std::memcmp(slot.bits, probe.bits, sizeof(slot.bits)) == 0) {
                return slot.id;
            }
        }
    }

    // After the swap, slots_ is the empty table of twice the size and `old` holds the entries.
    // They keep their numbers, so numbers already handed out stay valid.
    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.id != kNone) {
                insert(slot, slot.id);
            }
        }
    }

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

// The edges made so far, found by their common-vertex pair: each filed under the pair's lower
// vertex in the order it was made, so that the first open edge found is the oldest, as the
// engine's multimap returns them. Common vertices are numbered in the order the triangles reach
// them, so a triangle's search reads the few edges of vertices that the triangles just before
// it filed: memory still in the cache, where a hash table would miss it every time. An edge a
// second triangle took stays filed, marked taken.
class EdgeBuckets {
public:
    // An edge is named by its indices, not by a pointer, because the edge lists may move as they
    // grow.
    struct Ref {
        std::uint32_t group;
        std::uint32_t edge;
    };

    // Room under each vertex for every triangle side whose lower vertex it is.
    void prepare(const Ogre::EdgeData::TriangleList& triangles, size_t vertices) {
        // Counts are stored one place up, so that the running sum turns them into start offsets.
        // Triangles (0,1,2) and (0,2,3) have four sides with lower vertex 0, one with 1 and one
        // with 2, which gives the starts 0, 4, 5, 6, 6.
        start_.assign(vertices + 1, 0);
        for (const Ogre::EdgeData::Triangle& t : triangles) {
            for (int c = 0; c < 3; ++c) {
                ++start_[std::min(t.sharedVertIndex[c], t.sharedVertIndex[(c + 1) % 3]) + 1];
            }
        }
        for (size_t v = 0; v < vertices; ++v) {
            start_[v + 1] += start_[v];
        }
        // Every run begins empty: end_ moves up from start_ as add() files edges.
        end_.assign(start_.begin(), start_.end() - 1);
        // The entries are left uninitialised; take() reads just the part below end_, which add()
        // has written.
        entries_.reset(new Entry[start_.back()]);
    }

    // The first open edge from b to a, marked taken; false when there is none.
    bool take(std::uint32_t a, std::uint32_t b, Ref& found) {
        const std::uint32_t lower = std::min(a, b), upper = std::max(a, b);
        // The stored edge must run the opposite way, from b to a, so it starts at the lower vertex
        // exactly when b is lower. If triangle (0,1,2) filed its side 2 to 0, the side 0 to 2 of
        // triangle (0,2,3) looks under vertex 0 for upper 2 and fromLower 0, and finds it.
        const std::uint8_t fromLower = b < a ? 1 : 0;
        for (std::uint32_t i = start_[lower], n = end_[lower]; i < n; ++i) {
            Entry& e = entries_[i];
            if (e.open && e.upper == upper && e.fromLower == fromLower) {
                // A taken edge never matches again, so a third triangle on the same side opens a
                // new edge.
                e.open = 0;
                found = Ref{e.group, e.edge};
                --open_;
                return true;
            }
        }
        return false;
    }

    // A new open edge from a to b.
    void add(std::uint32_t a, std::uint32_t b, Ref ref) {
        const std::uint32_t lower = std::min(a, b);
        // This cannot run into the next vertex's entries, since prepare() counted every side and
        // each side is added at most once.
        entries_[end_[lower]++] = Entry{std::max(a, b), ref.edge, static_cast<std::uint16_t>(ref.group),
                                        static_cast<std::uint8_t>(a < b ? 1 : 0), 1};
        ++open_;
    }

    size_t open() const { return open_; }

private:
    // 12 bytes. Groups are vertex sets: at most one per submesh and the shared one.
    struct Entry {
        std::uint32_t upper;
        std::uint32_t edge;
        std::uint16_t group;
        std::uint8_t fromLower;
        std::uint8_t open;
    };

    // Vertex v owns the entries from start_[v] up to start_[v + 1], of which those below end_[v]
    // are in use.
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> end_;
    std::unique_ptr<Entry[]> entries_;
    size_t open_ = 0;
};

// The index list of one submesh, with the position of its vertices in the list of sets and its own
// number in submesh order.
struct Geometry {
    const Ogre::IndexData* indexData;
    size_t vertexSet;
    size_t indexSet;
};

// Serves for a single build(): the common vertices, the open edges and the lookup table carry over
// from one submesh to the next, which lets edges join across submeshes and vertex sets.
class Builder {
public:
    // The position table sized for `vertices` positions; it grows past that.
    Builder(std::vector<const Ogre::VertexData*> vertexSets, std::vector<Geometry> geometries,
            size_t vertices)
        : sets_(std::move(vertexSets)), geometries_(std::move(geometries)), common_(vertices) {}

    Ogre::EdgeData* build() {
        // Allocated with the engine's own allocator and handed to the caller.
        auto* data = OGRE_NEW Ogre::EdgeData();
        data_ = data;
        data->edgeGroups.resize(sets_.size());
        for (size_t s = 0; s < sets_.size(); ++s) {
            data->edgeGroups[s].vertexSet = s;
            data->edgeGroups[s].vertexData = sets_[s];
            data->edgeGroups[s].triStart = 0;
            data->edgeGroups[s].triCount = 0;
        }
        // Room for the edges of a closed surface and a little border, so that the lists are not
        // moved while they grow: each move touches new memory, which costs more than the copy.
        std::vector<size_t> groupTriangles(sets_.size());
        for (const Geometry& geometry : geometries_) {
            groupTriangles[geometry.vertexSet] += geometry.indexData->indexCount / 3;
        }
        for (size_t s = 0; s < sets_.size(); ++s) {
            // On a closed surface each triangle has three sides and each edge serves two, hence
            // 3/2 edges per triangle. For 1,000 triangles this reserves 1,500 + 62 + 16 = 1,578.
            data->edgeGroups[s].edges.reserve(groupTriangles[s] * 3 / 2 + groupTriangles[s] / 16 + 16);
        }
        // The triangles of every submesh at once: reserved per submesh, each one after the first
        // would move the lists into new memory.
        size_t allTriangles = 0;
        for (size_t t : groupTriangles) {
            allTriangles += t;
        }
        data->triangles.reserve(allTriangles);
        data->triangleFaceNormals.reserve(allTriangles);
        // A group describes its triangles as one run, triStart and triCount, so submeshes of the
        // same vertex set must follow each other. The index set settles the order within a set, as
        // std::sort alone would not.
        std::sort(geometries_.begin(), geometries_.end(), [](const Geometry& a, const Geometry& b) {
            return a.vertexSet != b.vertexSet ? a.vertexSet < b.vertexSet : a.indexSet < b.indexSet;
        });
        for (const Geometry& geometry : geometries_) {
            addTriangles(geometry);
        }
        // The edges once every triangle has its common vertices, in the same triangle order.
        open_.prepare(data->triangles, common_.count());
        for (size_t t = 0; t < data->triangles.size(); ++t) {
            const Ogre::EdgeData::Triangle& triangle = data->triangles[t];
            const size_t* shared = triangle.sharedVertIndex;
            for (size_t c = 0; c < 3; ++c) {
                const size_t d = (c + 1) % 3;
                connectOrCreate(triangle.vertexSet, t, triangle.vertIndex[c], triangle.vertIndex[d],
                                shared[c], shared[d]);
            }
        }
        data->triangleLightFacings.resize(data->triangles.size());
        // Each edge still open has a triangle on one side only. A mesh left without triangles has
        // no open edges and counts as closed.
        data->isClosed = open_.open() == 0;
        return data;
    }

private:
    // Appends the triangles of one submesh and extends the run of its group. Edges have to wait,
    // because EdgeBuckets::prepare() needs the common vertices of all triangles.
    void addTriangles(const Geometry& geometry) {
        Ogre::EdgeData& data = *data_;
        const Ogre::VertexData& vertices = *sets_[geometry.vertexSet];
        Ogre::EdgeData::EdgeGroup& group = data.edgeGroups[geometry.vertexSet];
        size_t triangleIndex = data.triangles.size();
        // The first submesh of a group sets the start. If all its triangles were dropped, triCount
        // is still 0 and the next one sets the same start again.
        if (group.triCount == 0) {
            group.triStart = triangleIndex;
        }
        const size_t count = geometry.indexData->indexCount / 3;

        const Ogre::VertexElement* position =
            vertices.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        const Ogre::HardwareVertexBufferSharedPtr& vertexBuffer =
            vertices.vertexBufferBinding->getBuffer(position->getSource());
        const size_t stride = vertexBuffer->getVertexSize();
        Ogre::HardwareBufferLockGuard vertexLock(vertexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* base = static_cast<const unsigned char*>(vertexLock.pData) + position->getOffset();

        const Ogre::HardwareIndexBufferSharedPtr& indexBuffer = geometry.indexData->indexBuffer;
        Ogre::HardwareBufferLockGuard indexLock(indexBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const bool wide = indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        // Both pointers are formed, but `wide` decides which is read; indexStart counts indices,
        // so each pointer advances in its own width.
        const auto* indices32 =
            static_cast<const std::uint32_t*>(indexLock.pData) + geometry.indexData->indexStart;
        const auto* indices16 =
            static_cast<const std::uint16_t*>(indexLock.pData) + geometry.indexData->indexStart;

        std::vector<std::uint32_t>& known = commonOf(geometry.vertexSet, vertices.vertexCount);
        for (size_t t = 0; t < count; ++t) {
            Ogre::EdgeData::Triangle triangle;
            triangle.indexSet = geometry.indexSet;
            triangle.vertexSet = geometry.vertexSet;
            Ogre::Vector3 corner[3];
            for (size_t c = 0; c < 3; ++c) {
                const std::uint32_t index = wide ? indices32[3 * t + c] : indices16[3 * t + c];
                const float* p = reinterpret_cast<const float*>(base + stride * index);
                corner[c] = Ogre::Vector3(p[0], p[1], p[2]);
                triangle.vertIndex[c] = index;
                // A vertex is hashed at its first use only; the other triangles around it read the
                // stored number.
                if (known[index] == kNone) {
                    known[index] = common_.find(p);
                }
                triangle.sharedVertIndex[c] = known[index];
            }
            const size_t* shared = triangle.sharedVertIndex;
            // Two corners at one position leave no area and would make an edge from a vertex to
            // itself. Such a triangle is dropped even when its vertex indices differ, so triangle
            // numbers can fall behind those of the index buffer.
            if (shared[0] == shared[1] || shared[1] == shared[2] || shared[2] == shared[0]) {
                continue;
            }
            // Pushed together with the triangle, so that one index serves both lists. A skipped
            // triangle must reach neither.
            data.triangleFaceNormals.push_back(
                Ogre::Math::calculateFaceNormalWithoutNormalize(corner[0], corner[1], corner[2]));
            data.triangles.push_back(triangle);
            ++triangleIndex;
        }
        group.triCount = triangleIndex - group.triStart;
    }

    // Gives the side to an edge waiting for its second triangle, or opens a new one. The edge
    // stays in the group of its first triangle with that triangle's vertex indices, even when the
    // second comes from another vertex set.
    void connectOrCreate(size_t vertexSet, size_t triangle, size_t vertex0, size_t vertex1, size_t shared0,
                         size_t shared1) {
        const auto a = static_cast<std::uint32_t>(shared0), b = static_cast<std::uint32_t>(shared1);
        EdgeBuckets::Ref waiting{};
        if (open_.take(a, b, waiting)) {
            Ogre::EdgeData::Edge& edge = data_->edgeGroups[waiting.group].edges[waiting.edge];
            edge.triIndex[1] = triangle;
            edge.degenerate = false;
            return;
        }
        Ogre::EdgeData::EdgeList& edges = data_->edgeGroups[vertexSet].edges;
        // The size is taken before push_back() and is thus the index of the new edge.
        open_.add(a, b,
                  EdgeBuckets::Ref{static_cast<std::uint32_t>(vertexSet),
                                   static_cast<std::uint32_t>(edges.size())});
        Ogre::EdgeData::Edge edge;
        // Here degenerate means that the edge has one triangle so far. The flag and the all-ones
        // second index stay that way on a border, unless a later triangle takes the edge.
        edge.degenerate = true;
        edge.triIndex[0] = triangle;
        edge.triIndex[1] = static_cast<size_t>(~0);
        edge.sharedVertIndex[0] = shared0;
        edge.sharedVertIndex[1] = shared1;
        edge.vertIndex[0] = vertex0;
        edge.vertIndex[1] = vertex1;
        edges.push_back(edge);
    }

    // The table of a vertex set is filled at first use and kept for later submeshes of that set.
    // The reference holds until a call for a higher set resizes the outer list.
    std::vector<std::uint32_t>& commonOf(size_t vertexSet, size_t vertexCount) {
        if (known_.size() <= vertexSet) {
            known_.resize(vertexSet + 1);
        }
        if (known_[vertexSet].empty()) {
            known_[vertexSet].assign(vertexCount, kNone);
        }
        return known_[vertexSet];
    }

    std::vector<const Ogre::VertexData*> sets_;
    std::vector<Geometry> geometries_;
    CommonVertices common_;
    EdgeBuckets open_;
    std::vector<std::vector<std::uint32_t>> known_;
    Ogre::EdgeData* data_ = nullptr;
};

bool isTriangles(const Ogre::SubMesh& sub) {
    return sub.operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST ||
           sub.operationType == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
           sub.operationType == Ogre::RenderOperation::OT_TRIANGLE_FAN;
}

// The engine keeps its flag protected; a pointer to the member, taken in a derived class, reaches it.
struct EdgeListFlag : Ogre::Mesh {
    // The expression has the type of a member of Ogre::Mesh itself, so it can be applied to any
    // mesh without a cast.
    static bool Ogre::Mesh::*member() { return &EdgeListFlag::mEdgeListsBuilt; }
};

} // namespace

// Returns new edge data that the caller owns, and leaves the mesh as it is. Throws
// std::invalid_argument for strips and fans; points and lines are passed over.
Ogre::EdgeData* buildEdgeData(const Ogre::Mesh& mesh, unsigned short lod) {
    std::vector<const Ogre::VertexData*> sets;
    std::vector<Geometry> geometries;
    if (mesh.sharedVertexData) {
        // Shared vertices are set 0 whenever they exist, which the fixed 0 for submeshes using
        // them relies on.
        sets.push_back(mesh.sharedVertexData);
    }
    bool anyIndexSet = false;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh.getSubMesh(s);
        if (!isTriangles(*sub)) {
            continue;
        }
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST) {
            throw std::invalid_argument("mesh " + mesh.getName() + ": submesh " + std::to_string(s) +
                                        " draws triangle strips or fans");
        }
        // The list holds the reduced levels only, so level 2 is found at entry 1.
        const Ogre::IndexData* indices = lod == 0 ? sub->indexData : sub->mLodFaceList[lod - 1];
        if (sub->useSharedVertices) {
            // Index sets number the submeshes that are included. With shared vertices, and
            // submeshes that use own, shared and own vertices in turn, the index sets are 0, 1, 2
            // and the vertex sets 1, 0, 2; Builder then handles them in the order 1, 0, 2.
            geometries.push_back(Geometry{indices, 0, geometries.size()});
        } else if (sub->isBuildEdgesEnabled()) {
            sets.push_back(sub->vertexData);
            geometries.push_back(Geometry{indices, sets.size() - 1, geometries.size()});
        }
        anyIndexSet = true;
    }
    // A mesh without triangles still gets an empty object instead of a null pointer.
    if (!anyIndexSet) {
        return OGRE_NEW Ogre::EdgeData();
    }
    // There cannot be more common vertices than vertices, so a table sized by this sum does not
    // have to grow.
    size_t vertices = 0;
    for (const Ogre::VertexData* set : sets) {
        vertices += set->vertexCount;
    }
    return Builder(std::move(sets), std::move(geometries), vertices).build();
}

void buildEdgeLists(Ogre::Mesh& mesh) {
    if (mesh.isEdgeListBuilt()) {
        return;
    }
    // One such submesh or level sends the whole mesh to the engine: buildEdgeData() refuses strips
    // and fans, and a manual level takes its geometry from another mesh.
    bool engineOnly = false;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh.getSubMesh(s);
        engineOnly = engineOnly ||
                     (isTriangles(*sub) && sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST);
    }
    for (unsigned short lod = 1; lod < mesh.getNumLodLevels(); ++lod) {
        engineOnly = engineOnly || !mesh.getLodLevel(lod).manualName.empty();
    }
    if (engineOnly) {
        mesh.buildEdgeList();
        return;
    }
    for (unsigned short lod = 0; lod < mesh.getNumLodLevels(); ++lod) {
        mesh.getLodLevel(lod).edgeData = buildEdgeData(mesh, lod);
    }
    // Tells the engine that the lists exist; it also makes a second call of this function return
    // at once.
    mesh.*EdgeListFlag::member() = true;
}

// Describes the first difference found, or returns an empty string when there is none. Sizes are
// compared before the elements, so indices valid in one list are valid in the other.
std::string edgeDataDifference(const Ogre::EdgeData& a, const Ogre::EdgeData& b) {
    const auto n = [](size_t v) { return std::to_string(v); };
    if (a.isClosed != b.isClosed) {
        return "closed flag " + n(a.isClosed) + " against " + n(b.isClosed);
    }
    if (a.triangles.size() != b.triangles.size()) {
        return n(a.triangles.size()) + " triangles against " + n(b.triangles.size());
    }
    if (a.triangleFaceNormals.size() != b.triangleFaceNormals.size() ||
        a.triangleLightFacings.size() != b.triangleLightFacings.size()) {
        return "face normal or light facing counts differ";
    }
    for (size_t t = 0; t < a.triangles.size(); ++t) {
        const Ogre::EdgeData::Triangle &x = a.triangles[t], &y = b.triangles[t];
        bool same = x.indexSet == y.indexSet && x.vertexSet == y.vertexSet;
        for (int c = 0; c < 3; ++c) {
            same = same && x.vertIndex[c] == y.vertIndex[c] && x.sharedVertIndex[c] == y.sharedVertIndex[c];
        }
        if (!same) {
            return "triangle " + n(t) + " differs";
        }
        // Compares bits, not values: a normal with -0 differs from one with +0.
        if (std::memcmp(&a.triangleFaceNormals[t], &b.triangleFaceNormals[t], sizeof(Ogre::Vector4)) != 0) {
            return "face normal " + n(t) + " differs";
        }
    }
    if (a.edgeGroups.size() != b.edgeGroups.size()) {
        return n(a.edgeGroups.size()) + " edge groups against " + n(b.edgeGroups.size());
    }
    for (size_t g = 0; g < a.edgeGroups.size(); ++g) {
        const Ogre::EdgeData::EdgeGroup &x = a.edgeGroups[g], &y = b.edgeGroups[g];
        // Vertex data of the same count: the two may describe copies of one mesh.
        if (x.vertexSet != y.vertexSet || (x.vertexData == nullptr) != (y.vertexData == nullptr) ||
            (x.vertexData && x.vertexData->vertexCount != y.vertexData->vertexCount) ||
            x.triStart != y.triStart || x.triCount != y.triCount) {
            return "edge group " + n(g) + " has other vertices or triangles";
        }
        if (x.edges.size() != y.edges.size()) {
            return "edge group " + n(g) + ": " + n(x.edges.size()) + " edges against " + n(y.edges.size());
        }
        for (size_t e = 0; e < x.edges.size(); ++e) {
            const Ogre::EdgeData::Edge &p = x.edges[e], &q = y.edges[e];
            // The same edges in another order count as different, and so does an edge stored in
            // the opposite direction.
            bool same = p.degenerate == q.degenerate;
            for (int k = 0; k < 2; ++k) {
                same = same && p.triIndex[k] == q.triIndex[k] && p.vertIndex[k] == q.vertIndex[k] &&
                       p.sharedVertIndex[k] == q.sharedVertIndex[k];
            }
            if (!same) {
                return "edge group " + n(g) + ": edge " + n(e) + " differs";
            }
        }
    }
    return {};
}
