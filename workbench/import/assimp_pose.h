#pragma once
// Assimp's own reading of a node's transform during an animation, the reference that the
// imported keys (and, in tests, the exported engine data) are compared with.
//
// The local transform of a node at a time of an animation comes from the animation's channel for
// the node when it has one (linear interpolation of positions and scales, spherical of rotations,
// each track holding its first and last key outside them, a track without keys the node's own
// value); other nodes keep their own transform. Times are in the animation's ticks.

#include <assimp/scene.h>

namespace workbench::import {

// animation may be null: every node keeps its own transform.
aiMatrix4x4 localTransform(const aiNode& node, const aiAnimation* animation, double ticks);
aiMatrix4x4 worldTransform(const aiNode& node, const aiAnimation* animation, double ticks);
// The channel of the animation that moves the node; null when none does.
const aiNodeAnim* channelFor(const aiAnimation& animation, const aiNode& node);

} // namespace workbench::import
