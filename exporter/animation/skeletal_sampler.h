#pragma once
// The skeletal animation sampler: one engine animation per clip in the object's skeleton, one
// track per bone that moves in the clip, keys relative to the binding pose (the scene at time 0).
// Bone k of `boneTable` is the skeleton's bone with handle k and gets track handle k.
//
// Sample times are whole frames: frames start, start + step, ... up to end; host time = frame *
// ticks per frame, key time = (frame - start) / fps seconds; a clip that does not loop is also
// sampled at its end frame. Every track lasts to the clip's end: a bone at rest there keeps a key
// at the end. A looped clip gets a closing key one step after the end holding the pose of its
// first frame. The animation keeps the clip's length (end - start frames, plus the step when
// looped) whatever its tracks do. The work is linear in frames times bones.

#include <vector>

#include "common/animation_clip.h"
#include "exporter/animation/key_tolerances.h"

class INode;
namespace Ogre {
class Skeleton;
}

// step >= 1. fps and ticksPerFrame are the host's. Throws what the engine throws (for instance
// for a clip name already taken in the skeleton).
void sampleSkeleton(Ogre::Skeleton& skeleton, const std::vector<INode*>& boneTable,
                    const KeyTolerances& tolerances, int step, const AnimationClipList& clips, int fps,
                    int ticksPerFrame);

// The single clip of the live viewport: the host's animation range in whole frames, not looped.
AnimationClip viewportAnimationClip();
