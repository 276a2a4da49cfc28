#include "exporter/animation/skeletal_sampler.h"

#include <algorithm>
#include <cmath>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreSkeleton.h>

#include "common/engine_axes.h"
#include "exporter/animation/engine_forms.h"
#include "exporter/animation/key_thinning.h"
#include "host/math/decomp.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"

namespace {

// The pose of a bone at one frame relative to its binding pose, host values.
struct BonePose {
    Point3 d; // local translation minus the binding translation, parent space
    Quat r;   // local rotation relative to the binding rotation
};

Quat rotationOf(const Matrix3& m) {
    Point3 t;
    Quat q;
    Point3 s;
    DecomposeMatrix(m, t, q, s);
    return q;
}

Matrix3 parentWorld(INode* parent, TimeValue t) {
    if (parent) {
        return parent->GetNodeTM(t);
    }
    Matrix3 identity;
    identity.IdentityMatrix();
    return identity;
}

class BoneSampler {
public:
    explicit BoneSampler(INode* bone) : bone_(bone), parent_(bone->GetParentNode()) {
        bind_ = bone_->GetNodeTM(0) * Inverse(parentWorld(parent_, 0));
        bindRotation_ = rotationOf(bind_).Conjugate();
    }

    // The rotation is taken as the local rotation times the inverse binding rotation (the same
    // rotation as that of local * Inverse(binding) for frames without shear), so that a bone at
    // rest reads exactly the identity and gets no track.
    BonePose at(TimeValue t) const {
        const Matrix3 local = bone_->GetNodeTM(t) * Inverse(parentWorld(parent_, t));
        return {local.GetTrans() - bind_.GetTrans(), rotationOf(local) * bindRotation_};
    }

private:
    INode* bone_;
    INode* parent_;
    Matrix3 bind_;
    Quat bindRotation_;
};

bool moves(const BonePose& pose) {
    const Ogre::Quaternion r = engineRotation(pose.r);
    return pose.d.x != 0 || pose.d.y != 0 || pose.d.z != 0 || r.x != 0 || r.y != 0 || r.z != 0;
}

bool within(float a, float b) {
    return std::abs(a - b) <= 0.0001f;
}

bool samePose(const BonePose& a, const BonePose& b) {
    return within(a.d.x, b.d.x) && within(a.d.y, b.d.y) && within(a.d.z, b.d.z) && within(a.r.x, b.r.x) &&
           within(a.r.y, b.r.y) && within(a.r.z, b.r.z) && within(a.r.w, b.r.w);
}

void addKey(Ogre::NodeAnimationTrack& track, float time, const BonePose& pose) {
    Ogre::TransformKeyFrame* key = track.createNodeKeyFrame(time);
    key->setTranslate(toOgrePosition(pose.d));
    key->setRotation(engineRotation(pose.r));
}

// Thins in one pass by rebuilding the track from the keys that stay.
void thinTrack(Ogre::NodeAnimationTrack& track, const KeyTolerances& tolerances) {
    struct Key {
        float time;
        Ogre::Vector3 translate;
        Ogre::Quaternion rotation;
        Ogre::Vector3 scale;
    };
    std::vector<Key> keys;
    keys.reserve(track.getNumKeyFrames());
    for (unsigned short i = 0; i < track.getNumKeyFrames(); ++i) {
        const Ogre::TransformKeyFrame* k = track.getNodeKeyFrame(i);
        keys.push_back({k->getTime(), k->getTranslate(), k->getRotation(), k->getScale()});
    }
    const std::vector<std::size_t> removed = keysToThin(keys.size(), [&](std::size_t i, std::size_t ref) {
        return keysMatch(keys[i].translate, keys[i].rotation, keys[i].scale, keys[ref].translate,
                         keys[ref].rotation, keys[ref].scale, tolerances);
    });
    if (removed.empty()) {
        return;
    }
    track.removeAllKeyFrames();
    std::size_t next = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (next < removed.size() && removed[next] == i) {
            ++next;
            continue;
        }
        Ogre::TransformKeyFrame* k = track.createNodeKeyFrame(keys[i].time);
        k->setTranslate(keys[i].translate);
        k->setRotation(keys[i].rotation);
        k->setScale(keys[i].scale);
    }
}

void sampleClip(Ogre::Skeleton& skeleton, const std::vector<BoneSampler>& bones,
                const KeyTolerances& tolerances, int step, const AnimationClip& clip, int fps,
                int ticksPerFrame) {
    const float l0 = static_cast<float>(clip.end - clip.start) / static_cast<float>(fps);
    const float length = clip.loop ? l0 + static_cast<float>(step) / static_cast<float>(fps) : l0;
    Ogre::Animation* animation = skeleton.createAnimation(clip.name, length);
    if (!animation) {
        return;
    }
    // Every bone at one frame before the next frame: the host keeps the last transform of each
    // node, so a bone's ancestors are worked out once a frame instead of once for every bone
    // below them, which keeps sampling linear in bones times frames. A clip that does not loop
    // is also sampled at its end frame when the step passes over it: its tracks end there.
    std::vector<int> sampled;
    for (int f = clip.start; f <= clip.end; f += step) {
        sampled.push_back(f);
    }
    if (!clip.loop && sampled.back() != clip.end) {
        sampled.push_back(clip.end);
    }
    std::vector<std::vector<BonePose>> posesOf(bones.size());
    for (int f : sampled) {
        for (std::size_t k = 0; k < bones.size(); ++k) {
            posesOf[k].push_back(bones[k].at(static_cast<TimeValue>(f) * ticksPerFrame));
        }
    }
    for (std::size_t k = 0; k < bones.size(); ++k) {
        const std::vector<BonePose>& poses = posesOf[k];
        bool anyMotion = false;
        for (const BonePose& pose : poses) {
            if (moves(pose)) {
                anyMotion = true;
                break;
            }
        }
        if (!anyMotion) {
            continue;
        }
        const auto handle = static_cast<unsigned short>(k);
        Ogre::NodeAnimationTrack* track = animation->createNodeTrack(handle, skeleton.getBone(handle));
        auto keyTime = [&](std::size_t i) {
            return std::min(static_cast<float>(static_cast<int>(i) * step) / static_cast<float>(fps), l0);
        };
        const BonePose* last = nullptr;
        std::size_t held = 0; // the last frame skipped as equal to the last key, 0 for none
        for (std::size_t i = 0; i < poses.size(); ++i) {
            if (last && samePose(poses[i], *last)) {
                held = i;
                continue;
            }
            // A hold ends with a key of its own, or the motion after it would be spread back
            // over the frames that held still.
            if (held != 0) {
                addKey(*track, keyTime(held), poses[held]);
                held = 0;
            }
            addKey(*track, keyTime(i), poses[i]);
            last = &poses[i];
        }
        // A rest that lasts to the end of the clip is held there: after a track's last key the
        // engine interpolates towards its first, up to the animation's length.
        if (held != 0) {
            addKey(*track, keyTime(held), poses[held]);
        }
        if (clip.loop) {
            addKey(*track, length, poses.front());
        }
    }
    std::vector<unsigned short> identityTracks;
    for (const auto& [handle, track] : animation->_getNodeTrackList()) {
        if (track->hasNonZeroKeyFrames()) {
            thinTrack(*track, tolerances);
        } else {
            identityTracks.push_back(handle);
        }
    }
    for (unsigned short handle : identityTracks) {
        animation->destroyNodeTrack(handle);
    }
}

} // namespace

void sampleSkeleton(Ogre::Skeleton& skeleton, const std::vector<INode*>& boneTable,
                    const KeyTolerances& tolerances, int step, const AnimationClipList& clips, int fps,
                    int ticksPerFrame) {
    std::vector<BoneSampler> bones;
    bones.reserve(boneTable.size());
    for (INode* bone : boneTable) {
        bones.emplace_back(bone);
    }
    for (const AnimationClip& clip : clips) {
        sampleClip(skeleton, bones, tolerances, step, clip, fps, ticksPerFrame);
    }
}

AnimationClip viewportAnimationClip() {
    Interface* core = GetCOREInterface();
    const Interval range = core->GetAnimRange();
    const int ticksPerFrame = core->GetTicksPerFrame();
    AnimationClip clip;
    clip.name = "viewport_animation";
    clip.start = range.Start() / ticksPerFrame;
    clip.end = range.End() / ticksPerFrame;
    return clip;
}
