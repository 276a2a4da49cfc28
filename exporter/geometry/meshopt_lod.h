#pragma once
// Levels of detail by meshoptimizer's edge-collapse simplifier, the fast alternative to the
// engine's MeshLodGenerator. The levels are those the generator would make of the same request
// (distances, reductions, the LOD strategy and usage values in the file); only the triangles of
// each level differ.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <OgreMesh.h>

// What the simplifier may do with vertices on an open edge (an edge of one triangle only).
enum class Borders {
    locked, // they stay: the outline of an open surface and the lines where lists meet are kept
    free,   // they collapse along the border
};

// The index lists of successive levels of one triangle list. Level j + 1 keeps about
// 1 - `reductions[j]` of the triangles (reductions relative to the full list, 0 to 1, each at
// least the one before); the simplifier stops short where the topology allows no further
// collapse. Each level is simplified from the one before it: cheaper than from the full list,
// and the levels stay nested. Vertices that share a position without sharing an index (texture
// seams) only collapse together, so the levels open no crack along a seam; with `borders`
// locked, vertices on an open edge stay where they are, so that the list still meets another one
// simplified apart and keeps its outline (on the bench's height fields the largest errors of
// free borders lie there).
// `positions`: 3 floats per vertex, `stride` bytes apart (a multiple of 4, at most 256);
// every index below `vertexCount`.
std::vector<std::vector<std::uint32_t>> simplifyLevels(const std::vector<std::uint32_t>& indices,
                                                       const float* positions, std::size_t vertexCount,
                                                       std::size_t stride,
                                                       const std::vector<float>& reductions, Borders borders);

// Replaces the levels of detail of `mesh` with one generated level per distance (`distances`
// and `reductions` of the same length, distances growing), as MeshLodGenerator::generateLodLevels
// does for a LodConfig with `strategy` and one proportional level per distance. Each submesh is
// simplified on its own with its borders locked (so the lines where submeshes meet stay closed);
// when that stops more than 1% short of a level's share (a mesh of many open edges), the
// submeshes with vertices of their own are simplified again together with free borders, the
// vertices where they meet collapsing together. A submesh on the shared vertices always keeps its
// borders. A level
// that removes nothing beyond the one before is skipped, as the generator skips it. A submesh
// left with no triangle at a level draws one degenerate triangle there, as the generator's do.
// Must run before the edge list is built. Throws std::invalid_argument on mismatched lists and
// std::runtime_error on vertex data without 3-float positions.
void generateMeshoptLodLevels(const Ogre::MeshPtr& mesh, Ogre::LodStrategy* strategy,
                              const std::vector<float>& distances, const std::vector<float>& reductions);
