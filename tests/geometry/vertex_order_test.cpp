// Vertex-cache and fetch order: the same triangles drawn, each corner the same vertex record,
// fewer cache misses, and bone assignments that follow their vertices.

#include <algorithm>
#include <numeric>
#include <random>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreSubMesh.h>

#include "compile_support.h"
#include "exporter/geometry/engine_arrays.h"
#include "exporter/geometry/vertex_order.h"
#include "host_meshes.h"

namespace {

// The faces of `mesh` in a shuffled order, so that the order the compiler writes is poor for a
// vertex cache.
Mesh shuffledFaces(const Mesh& mesh) {
    Mesh out = mesh;
    std::vector<int> order(static_cast<size_t>(mesh.getNumFaces()));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (size_t f = 0; f < order.size(); ++f) {
        out.getFace(static_cast<int>(f)) = mesh.getFace(order[f]);
        out.Map(1).tf[f] = mesh.Map(1).tf[static_cast<size_t>(order[f])];
    }
    return out;
}

double meshAcmr(const Ogre::MeshPtr& mesh) {
    const Ogre::SubMesh* sub = mesh->getSubMesh(0);
    return averageCacheMissRatio(readIndices(*sub->indexData), sub->vertexData->vertexCount);
}

class VertexOrderTest : public FileExportTest {};

// Plain arrays: the remap is a permutation of the used vertices, unused ones dropped, and the
// reordered list names the same corners.
TEST(VertexOrderArrays, RemapKeepsEveryTriangle) {
    const std::vector<std::uint32_t> indices = {4, 2, 0, 0, 2, 3, 3, 2, 4};
    const VertexOrder order = vertexOrder(indices, 6);
    EXPECT_EQ(order.vertexCount, 4u);
    EXPECT_EQ(order.remap[1], ~0u);
    EXPECT_EQ(order.remap[5], ~0u);
    std::vector<std::uint32_t> back(order.vertexCount);
    for (std::uint32_t old = 0; old < 6; ++old) {
        if (order.remap[old] != ~0u) {
            back[order.remap[old]] = old;
        }
    }
    std::multiset<std::array<std::uint32_t, 3>> before, after;
    for (size_t t = 0; t < indices.size(); t += 3) {
        // Rotated so that the smallest comes first: the same triangle in the same winding.
        std::array<std::uint32_t, 3> a{indices[t], indices[t + 1], indices[t + 2]};
        std::array<std::uint32_t, 3> b{back[order.indices[t]], back[order.indices[t + 1]],
                                       back[order.indices[t + 2]]};
        std::rotate(a.begin(), std::min_element(a.begin(), a.end()), a.end());
        std::rotate(b.begin(), std::min_element(b.begin(), b.end()), b.end());
        before.insert(a);
        after.insert(b);
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(averageCacheMissRatio({}, 0), 0.0);
}

// A written mesh reordered and written again draws the same triangles, each corner the same
// record (position, normal, texture coordinates), with fewer cache misses.
TEST_F(VertexOrderTest, SameTrianglesFewerMisses) {
    Mesh grid = gridMesh(30);
    const Ogre::MeshPtr mesh = readBack(compile(meshNode("Shuffled", shuffledFaces(grid))));
    const std::vector<ReadSubmesh> before = submeshTriangles(mesh);
    const double acmrBefore = meshAcmr(mesh);

    optimizeVertexOrder(mesh);
    const std::string path = folder() + "/reordered.mesh";
    Ogre::MeshSerializer().exportMesh(mesh.get(), path);
    const Ogre::MeshPtr reread = readMeshFile(path, "reordered");
    const std::vector<ReadSubmesh> after = submeshTriangles(reread);

    ASSERT_EQ(after.size(), before.size());
    std::string why;
    EXPECT_TRUE(sameTriangles(before[0].triangles, after[0].triangles, 0.0f, why)) << why;
    EXPECT_EQ(after[0].vertexCount, before[0].vertexCount);
    EXPECT_LT(meshAcmr(reread), 0.8 * acmrBefore) << "before " << acmrBefore;
    EXPECT_THROW(
        {
            reread->buildEdgeList();
            optimizeVertexOrder(reread);
        },
        std::logic_error);
}

// Bone assignments are keyed by vertex: after the reorder each still belongs to the vertex at
// the same position, and those of vertices no triangle uses go with them.
TEST_F(VertexOrderTest, BoneAssignmentsFollowTheirVertices) {
    const Ogre::MeshPtr mesh = readBack(compile(meshNode("Skinned", shuffledFaces(gridMesh(8)))));
    Ogre::SubMesh* sub = mesh->getSubMesh(0);
    const std::vector<float> positions = readPositions(*sub->vertexData);
    for (size_t v = 0; v < positions.size() / 3; ++v) {
        // Weight recognisable from the position alone.
        sub->addBoneAssignment(Ogre::VertexBoneAssignment{static_cast<unsigned>(v), 0,
                                                          positions[3 * v] + 100.0f * -positions[3 * v + 2]});
    }
    optimizeVertexOrder(mesh);
    const std::vector<float> moved = readPositions(*sub->vertexData);
    ASSERT_EQ(sub->getBoneAssignments().size(), moved.size() / 3);
    for (const auto& entry : sub->getBoneAssignments()) {
        const size_t v = entry.second.vertexIndex;
        EXPECT_FLOAT_EQ(entry.second.weight, moved[3 * v] + 100.0f * -moved[3 * v + 2]) << "vertex " << v;
    }
}

} // namespace
