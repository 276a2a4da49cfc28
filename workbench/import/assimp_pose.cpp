/*
 * Evaluates a node's pose at one moment, without state. A world transform climbs the parent chain
 * and asks for a local one at each step; the local one finds the node's channel by name, samples
 * its three tracks and recombines them. Keys are expected in rising time order, and times are in
 * ticks, not seconds or frames.
 */
#include "workbench/import/assimp_pose.h"

#include <cstring>

namespace workbench::import {

namespace {

// A track's value at t: the two keys around t blended by `blend`, the node's own value when the
// track has no keys.
template <typename Key, typename Value, typename Blend>
Value sample(const Key* keys, unsigned count, double t, const Value& own, Blend blend) {
    if (count == 0)
        return own;
    if (t <= keys[0].mTime || count == 1)
        return keys[0].mValue;
    // The first later key closes the span, so of several keys sharing a time past the first key
    // the last one wins. With keys at 0 and 10, t = 4 gives f = 0.4.
    for (unsigned i = 0; i + 1 < count; ++i)
        if (t < keys[i + 1].mTime) {
            const double span = keys[i + 1].mTime - keys[i].mTime;
            const double f = span > 0 ? (t - keys[i].mTime) / span : 0;
            // On a key its stored value is returned untouched, with no rounding from the blend.
            if (f == 0)
                return keys[i].mValue;
            return blend(keys[i].mValue, keys[i + 1].mValue, static_cast<float>(f));
        }
    return keys[count - 1].mValue;
}

aiVector3D lerp(const aiVectorKey* keys, unsigned count, double t, const aiVector3D& own) {
    return sample(keys, count, t, own,
                  [](const aiVector3D& a, const aiVector3D& b, float f) { return a + (b - a) * f; });
}

aiQuaternion slerp(const aiQuatKey* keys, unsigned count, double t, const aiQuaternion& own) {
    return sample(keys, count, t, own, [](const aiQuaternion& a, const aiQuaternion& b, float f) {
        aiQuaternion out;
        // Interpolate blends linearly when the two rotations nearly agree, which shortens the
        // quaternion; hence the Normalize.
        aiQuaternion::Interpolate(out, a, b, f);
        return out.Normalize();
    });
}

} // namespace

const aiNodeAnim* channelFor(const aiAnimation& animation, const aiNode& node) {
    for (unsigned c = 0; c < animation.mNumChannels; ++c)
        if (animation.mChannels[c]->mNodeName == node.mName)
            return animation.mChannels[c];
    return nullptr;
}

aiMatrix4x4 localTransform(const aiNode& node, const aiAnimation* animation, double ticks) {
    const aiNodeAnim* ch = animation ? channelFor(*animation, node) : nullptr;
    if (!ch)
        return node.mTransformation;
    aiVector3D scale, position;
    aiQuaternion rotation;
    // The parts serve as fallbacks for tracks without keys, so a channel that only rotates keeps
    // the node's position and scale.
    node.mTransformation.Decompose(scale, rotation, position);
    const aiVector3D p = lerp(ch->mPositionKeys, ch->mNumPositionKeys, ticks, position);
    const aiQuaternion q = slerp(ch->mRotationKeys, ch->mNumRotationKeys, ticks, rotation);
    const aiVector3D s = lerp(ch->mScalingKeys, ch->mNumScalingKeys, ticks, scale);
    // Translation * rotation * scale, scale along the node's own axes (Assimp's own
    // scaling-rotation-position constructor scales along the parent's axes instead).
    aiMatrix4x4 scaling, translation;
    aiMatrix4x4::Scaling(s, scaling);
    aiMatrix4x4::Translation(p, translation);
    return translation * aiMatrix4x4(q.GetMatrix()) * scaling;
}

aiMatrix4x4 worldTransform(const aiNode& node, const aiAnimation* animation, double ticks) {
    aiMatrix4x4 world = localTransform(node, animation, ticks);
    // Ancestors multiply from the left, up to and including the root; a caller that has folded the
    // root into its axes must cancel it.
    for (const aiNode* p = node.mParent; p; p = p->mParent)
        world = localTransform(*p, animation, ticks) * world;
    return world;
}

} // namespace workbench::import
