#pragma once
// How the scene file writer gets a node's animation: the node sampler appends one record per
// clip in which the node moves. Empty (no sampler) means no node animations are written.

#include <functional>

#include "common/animation_clip.h"
#include "common/node_animation.h"

class INode;

// Samples `node` for every clip of `clips` relative to `relativeTo` (the node it is placed under
// in the file; null: the world) and appends the results to `out`, in clip order.
using NodeAnimationSampler = std::function<void(INode& node, INode* relativeTo,
                                                const AnimationClipList& clips, NodeAnimationList& out)>;
