#pragma once
// The node animation sampler: for one scene node, one NodeAnimation per clip in which the node
// moves, with a key per whole frame (thinned) of its transform relative to a node it is placed
// under (its parent, or the nearest ancestor written when its parent is not) in engine axes. Key time =
// (frame - start + offset) / fps seconds. Clips that end before they start, clips in which the node does not
// move and clips left without keys are not appended.

#include "common/animation_clip.h"
#include "common/node_animation.h"

class INode;

// Tolerances come from the node's "_KEY_"; frame rate and ticks per frame from the host. Keys are
// relative to `relativeTo`, the world when it is null, so that they carry the motion of every
// node in between.
void sampleNodeAnimations(INode& node, INode* relativeTo, const AnimationClipList& clips,
                          NodeAnimationList& out);
