#pragma once
// Vertex-cache and vertex-fetch order (meshoptimizer): triangles ordered so that a GPU's
// post-transform cache hits more often, then vertices laid out in the order those triangles
// first use them. The triangles drawn stay the same: each names the same vertex records with
// its corners in the same order, only where they sit changes.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <OgreMesh.h>

// One triangle list in vertex-cache order and the new place of each vertex.
struct VertexOrder {
    std::vector<std::uint32_t> indices; // the triangles reordered, naming the new places
    std::vector<std::uint32_t> remap;   // per old vertex its new place; ~0u for one no triangle uses
    std::size_t vertexCount = 0;        // vertices kept (those some triangle uses)
};

// The order of the triangle list `indices` over `vertexCount` vertices (indices below it).
VertexOrder vertexOrder(const std::vector<std::uint32_t>& indices, std::size_t vertexCount);

// Average cache miss ratio of a triangle list: vertices transformed per triangle drawn through
// a 16-entry FIFO cache (0.5 at best for a regular grid, 3 at worst); 0 for no triangle.
double averageCacheMissRatio(const std::vector<std::uint32_t>& indices, std::size_t vertexCount);

// Reorders every submesh of `mesh` with vertices of its own: its triangles for the vertex cache,
// then its vertices (every vertex buffer and the bone assignments alike) in fetch order.
// Vertices no triangle uses are dropped. Submeshes on the shared vertices get their triangles
// reordered and the shared vertices follow all of them. Run before levels of detail and the edge
// list are made (a mesh that has either is refused with std::logic_error).
void optimizeVertexOrder(const Ogre::MeshPtr& mesh);
