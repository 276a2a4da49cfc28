#pragma once
// Plain copies of an engine mesh's positions and indices, and index data made from plain
// indices: the form in which meshoptimizer takes and gives them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <OgreVertexIndexData.h>

// The positions of `data`, 3 floats a vertex in vertex order. Throws std::runtime_error when
// the declaration has no 3-float position element.
std::vector<float> readPositions(const Ogre::VertexData& data);

// The indices of `data` from its index start, widened to 32 bits.
std::vector<std::uint32_t> readIndices(const Ogre::IndexData& data);

// New index data holding `indices` in a static buffer of the manager that made `like`'s, of the
// same index width (caller owns the result). Indices must fit that width.
Ogre::IndexData* makeIndexData(const std::vector<std::uint32_t>& indices, const Ogre::IndexData& like);

// Rewrites the indices of `data` in place from `indices` (same count as `data` holds).
void writeIndices(Ogre::IndexData& data, const std::vector<std::uint32_t>& indices);
