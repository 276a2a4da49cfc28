#include "workbench/import/assimp_pose.h"

#include <cstring>

namespace workbench::import {

namespace {

template <typename Key>
const Key* bracket(const Key* keys, unsigned count, double t, double& f) {
    f = 0;
    if (count == 0)
        return nullptr;
    if (t <= keys[0].mTime || count == 1)
        return &keys[0];
    for (unsigned i = 0; i + 1 < count; ++i)
        if (t < keys[i + 1].mTime) {
            const double span = keys[i + 1].mTime - keys[i].mTime;
            f = span > 0 ? (t - keys[i].mTime) / span : 0;
            return &keys[i];
        }
    return &keys[count - 1];
}

aiVector3D lerp(const aiVectorKey* keys, unsigned count, double t, const aiVector3D& own) {
    double f = 0;
    const aiVectorKey* k = bracket(keys, count, t, f);
    if (!k)
        return own;
    if (f == 0)
        return k->mValue;
    return k->mValue + (k[1].mValue - k->mValue) * static_cast<float>(f);
}

aiQuaternion slerp(const aiQuatKey* keys, unsigned count, double t, const aiQuaternion& own) {
    double f = 0;
    const aiQuatKey* k = bracket(keys, count, t, f);
    if (!k)
        return own;
    if (f == 0)
        return k->mValue;
    aiQuaternion out;
    aiQuaternion::Interpolate(out, k->mValue, k[1].mValue, static_cast<float>(f));
    return out.Normalize();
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
    for (const aiNode* p = node.mParent; p; p = p->mParent)
        world = localTransform(*p, animation, ticks) * world;
    return world;
}

} // namespace workbench::import
