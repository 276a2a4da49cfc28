#pragma once
// Levels of detail by meshoptimizer's edge-collapse simplifier, the fast alternative to the
// engine's MeshLodGenerator. The levels are those the generator would make of the same request
// (distances, reductions, the LOD strategy and usage values in the file); only the triangles of
// each level differ.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <OgreMesh.h>

// The index lists of successive levels of one triangle list. Level j + 1 keeps about
// 1 - `reductions[j]` of the triangles (reductions relative to the full list, 0 to 1, each at
// least the one before); the simplifier stops short where the topology allows no further
// collapse. Each level is simplified from the one before it: cheaper than from the full list,
// and the levels stay nested. Vertices that share a position without sharing an index (texture
// seams) only collapse together, and vertices on an open edge stay where they are: the levels
// open no cracks along seams, nor where the list meets another one simplified apart, and keep
// the outline of an open surface (the largest errors of a free border, measured on the bench
// surfaces, lie there).
// `positions`: 3 floats per vertex, `stride` bytes apart (a multiple of 4, at most 256);
// every index below `vertexCount`.
std::vector<std::vector<std::uint32_t>> simplifyLevels(const std::vector<std::uint32_t>& indices,
                                                       const float* positions, std::size_t vertexCount,
                                                       std::size_t stride,
                                                       const std::vector<float>& reductions);

// Replaces the levels of detail of `mesh` with one generated level per distance (`distances`
// and `reductions` of the same length, distances growing), as MeshLodGenerator::generateLodLevels
// does for a LodConfig with `strategy` and one proportional level per distance. Each submesh is
// simplified on its own (its borders, and so the lines where submeshes meet, kept). A level
// that removes nothing beyond the one before is skipped, as the generator skips it. A submesh
// left with no triangle at a level draws one degenerate triangle there, as the generator's do.
// Must run before the edge list is built. Throws std::invalid_argument on mismatched lists and
// std::runtime_error on vertex data without 3-float positions.
void generateMeshoptLodLevels(const Ogre::MeshPtr& mesh, Ogre::LodStrategy* strategy,
                              const std::vector<float>& distances, const std::vector<float>& reductions);
