/*
 * Builds a closure that steps through a clip frame by frame, takes the node's matrix relative to
 * its parent, splits it into position, rotation and scale, and converts these to engine axes. A
 * clip reaches the output list when some key differs from its first one, so a node at rest adds
 * nothing. The closure holds its tick and frame rates by value and keeps no state between calls.
 */
#pragma once
// A plain node sampler for the round-trip tests: one key per frame of each clip in which the
// node moves relative to the node it is placed under, no thinning, the key forms the scene file promises
// (look rotations for cameras and lights without target).

#include <OGRE/OgreQuaternion.h>

#include "common/engine_axes.h"
#include "exporter/scene/node_animation_sampler.h"
#include "host/math/decomp.h"
#include "host/scene/node.h"

namespace scenefile_test {

// Host (x, y, z) becomes engine (x, z, -y), negated for a light, and the other two axes come from
// cross products with world up. The small x offset matters for a vertical light: d = (0, 0, 1)
// gives z = (0.00001, -1, 0), so the cross product with UNIT_Y isn't zero and can be normalised.
inline Ogre::Quaternion lookRotation(const Point3& d, bool isLight) {
    Ogre::Vector3 z = isLight ? Ogre::Vector3(0.00001f - d.x, -d.z, d.y) : Ogre::Vector3(d.x, d.z, -d.y);
    z.normalise();
    Ogre::Vector3 x = Ogre::Vector3::UNIT_Y.crossProduct(z);
    x.normalise();
    Ogre::Vector3 y = z.crossProduct(x);
    y.normalise();
    return Ogre::Quaternion(x, y, z);
}

inline NodeAnimationSampler frameSampler(int ticksPerFrame, int fps) {
    return [=](INode& node, INode* relativeTo, const AnimationClipList& clips, NodeAnimationList& out) {
        for (const AnimationClip& clip : clips) {
            NodeAnimation animation{clip.name, float(clip.end - clip.start) / fps, clip.loop, {}};
            // Both ends count: frames 10 to 40 at 30 fps give 31 keys, timed 0 to 1 second.
            for (int f = clip.start; f <= clip.end; ++f) {
                TimeValue t = f * ticksPerFrame;
                Matrix3 local =
                    relativeTo ? node.GetNodeTM(t) * Inverse(relativeTo->GetNodeTM(t)) : node.GetNodeTM(t);
                Point3 position, scale;
                Quat q;
                DecomposeMatrix(local, position, q, scale);
                NodeKey key;
                key.time = float(f - clip.start) / fps;
                key.translation = toOgrePosition(position);
                key.scale = toOgreScale(scale);
                SClass_ID kind = node.EvalWorldState(t).obj ? node.EvalWorldState(t).obj->SuperClassID() : 0;
                // The plain branch swaps axes and negates w alone, which yields the inverse
                // rotation, as negating the vector part would.
                if ((kind == CAMERA_CLASS_ID || kind == LIGHT_CLASS_ID) && !node.GetTarget())
                    key.rotation = lookRotation(local.GetRow(2), kind == LIGHT_CLASS_ID);
                else
                    key.rotation = Ogre::Quaternion(-q.w, q.x, q.z, -q.y);
                animation.keys.push_back(key);
            }
            // Needs at least one key, so a clip must not end before it starts. Comparing with the
            // first key, not the previous one, also catches slow drift.
            const NodeKey& first = animation.keys.front();
            for (const NodeKey& key : animation.keys)
                if (!key.translation.positionEquals(first.translation, 1e-4f) ||
                    !key.rotation.equals(first.rotation, Ogre::Radian(1e-4f)) ||
                    !key.scale.positionEquals(first.scale, 1e-4f)) {
                    out.push_back(animation);
                    break;
                }
        }
    };
}

} // namespace scenefile_test
