/*
 * Samples a node's transform at each frame of a clip and turns it into engine keys. A clip first
 * has to show motion in movesWithin; its frames are then decomposed, converted to engine axes and
 * stored, while frames that repeat the last key are held back. thinKeys drops further keys within
 * the node's tolerances before the animation joins the output list. Cameras and lights without a
 * target take their rotation from lookRotation instead of the decomposed quaternion.
 */
#include "exporter/animation/node_sampler.h"

#include <cmath>
#include <optional>

#include "common/engine_axes.h"
#include "exporter/animation/key_thinning.h"
#include "exporter/animation/key_tolerances.h"
#include "host/math/decomp.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/scene/object.h"

namespace {

// One fixed limit for positions, angles, axes, scales and quaternion components alike; the node's
// own tolerances act only later, in thinKeys.
constexpr float kStill = 0.0001f;

// The node's transform relative to `relativeTo` (the world for null).
Matrix3 relativeTransform(INode& node, INode* relativeTo, TimeValue t) {
    return relativeTo ? node.GetNodeTM(t) * Inverse(relativeTo->GetNodeTM(t)) : node.GetNodeTM(t);
}

bool differs(const Point3& a, const Point3& b) {
    return std::abs(a.x - b.x) > kStill || std::abs(a.y - b.y) > kStill || std::abs(a.z - b.z) > kStill;
}

// Compares component by component, so q and -q count as different, which at worst gives an extra
// key.
bool within(const Quat& a, const Quat& b) {
    return std::abs(a.x - b.x) <= kStill && std::abs(a.y - b.y) <= kStill && std::abs(a.z - b.z) <= kStill &&
           std::abs(a.w - b.w) <= kStill;
}

struct AffinePose {
    Point3 t;
    float angle = 0;
    Point3 axis;
    Point3 k;
};

AffinePose affinePose(const Matrix3& m) {
    AffineParts parts;
    decomp_affine(m, &parts);
    AffinePose pose;
    pose.t = parts.t;
    AngAxisFromQ(parts.q, &pose.angle, pose.axis);
    pose.k = parts.k;
    return pose;
}

// Compares with the clip's first frame, not the preceding one, so a drift too slow to show between
// neighbours still counts once it adds up.
bool movesWithin(INode& node, INode* relativeTo, const AnimationClip& clip, int ticksPerFrame) {
    const AffinePose first = affinePose(relativeTransform(node, relativeTo, clip.start * ticksPerFrame));
    for (int f = clip.start + 1; f <= clip.end; ++f) {
        const AffinePose pose = affinePose(relativeTransform(node, relativeTo, f * ticksPerFrame));
        if (differs(pose.t, first.t) || std::abs(pose.angle - first.angle) > kStill ||
            differs(pose.axis, first.axis) || differs(pose.k, first.k)) {
            return true;
        }
    }
    return false;
}

// A near-zero vector comes back unchanged, which avoids a division by zero.
Ogre::Vector3 unitAbove(const Ogre::Vector3& v) {
    const float length = v.length();
    return length > 1e-8f ? v / length : v;
}

// A camera or light without target turns its local Z onto its view axis: backward for a camera,
// the beam for a light.
Ogre::Quaternion lookRotation(const Point3& d, bool camera) {
    // For a light this is the engine form of d negated, (-x, -z, y). The offset keeps a light
    // along the host's Z axis clear of the limit below: d = (0, 0, 1) gives about (0.00001, -1,
    // 0), whose cross product with Y has length 0.00001, above 1e-6.
    const Ogre::Vector3 z = unitAbove(camera ? toOgrePosition(d) : Ogre::Vector3(0.00001f - d.x, -d.z, d.y));
    // Looking straight along the host's Z axis there is no side axis from up: the host's own
    // aim then takes its Y axis as up (engine -Z), and so does this.
    Ogre::Vector3 x = Ogre::Vector3::UNIT_Y.crossProduct(z);
    if (x.length() < 1e-6f) {
        x = Ogre::Vector3::NEGATIVE_UNIT_Z.crossProduct(z);
    }
    x = unitAbove(x);
    // Built from the other two, so the axes are at right angles and right-handed, as FromAxes
    // needs.
    const Ogre::Vector3 y = unitAbove(z.crossProduct(x));
    Ogre::Quaternion q;
    q.FromAxes(x, y, z);
    return q;
}

enum class LookKind { none, camera, light };

LookKind lookKind(INode& node) {
    if (node.GetTarget()) {
        return LookKind::none;
    }
    // The object's kind is read at time 0 and applied to all clips.
    Object* object = node.EvalWorldState(0).obj;
    if (!object) {
        return LookKind::none;
    }
    switch (object->SuperClassID()) {
    case CAMERA_CLASS_ID:
        return LookKind::camera;
    case LIGHT_CLASS_ID:
        return LookKind::light;
    default:
        return LookKind::none;
    }
}

void thinKeys(std::vector<NodeKey>& keys, const KeyTolerances& tolerances) {
    const std::vector<std::size_t> removed = keysToThin(keys.size(), [&](std::size_t i, std::size_t ref) {
        return keysMatch(keys[i].translation, keys[i].rotation, keys[i].scale, keys[ref].translation,
                         keys[ref].rotation, keys[ref].scale, tolerances);
    });
    // The removed indices ascend, so one cursor is enough: with 2 and 3 removed, key 4 moves to
    // position 2.
    std::size_t next = 0;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (next < removed.size() && removed[next] == i) {
            ++next;
            continue;
        }
        keys[kept++] = keys[i];
    }
    keys.resize(kept);
}

} // namespace

void sampleNodeAnimations(INode& node, INode* relativeTo, const AnimationClipList& clips,
                          NodeAnimationList& out) {
    const KeyTolerances tolerances = readKeyTolerances(node);
    Interface* core = GetCOREInterface();
    const float fps = static_cast<float>(core->GetFrameRate());
    const int ticksPerFrame = core->GetTicksPerFrame();
    const LookKind look = lookKind(node);

    for (const AnimationClip& clip : clips) {
        if (clip.start >= clip.end || !movesWithin(node, relativeTo, clip, ticksPerFrame)) {
            continue;
        }
        NodeAnimation animation;
        animation.name = clip.name;
        animation.length =
            static_cast<float>(clip.end - clip.start) / fps + static_cast<float>(clip.offset) / fps;
        animation.loop = clip.loop;
        float maxTime = 0;
        Point3 lastT;
        Quat lastQ;
        std::optional<NodeKey> held; // the last frame skipped as equal to the last key
        for (int f = clip.start; f <= clip.end; ++f) {
            const Matrix3 local = relativeTransform(node, relativeTo, f * ticksPerFrame);
            Point3 t;
            Quat q;
            Point3 s;
            DecomposeMatrix(local, t, q, s);
            NodeKey key;
            // With clip start 10, offset 5 and 25 frames per second, frame 20 falls at 10/25 +
            // 5/25 = 0.6 seconds.
            key.time = static_cast<float>(f - clip.start) / fps + static_cast<float>(clip.offset) / fps;
            key.translation = toOgrePosition(t);
            key.scale = toOgreScale(s);
            // For a unit quaternion this is the result of engineRotation (engine_forms.h) with all
            // four signs turned, which is the same rotation.
            key.rotation = look == LookKind::none ? Ogre::Quaternion(-q.w, q.x, q.z, -q.y)
                                                  : lookRotation(local.GetRow(2), look == LookKind::camera);
            // If frames 0 to 3 are equal and frame 4 moves, the keys stored are 0, 3 and 4.
            if (!animation.keys.empty() && !differs(t, lastT) && within(q, lastQ)) {
                held = key;
                continue;
            }
            // A hold ends with a key of its own, or the motion after it would be spread back
            // over the frames that held still.
            if (held) {
                animation.keys.push_back(*held);
                held.reset();
            }
            animation.keys.push_back(key);
            lastT = t;
            lastQ = q;
            maxTime = std::max(maxTime, key.time);
        }
        // A hold at the clip's end gets no key, so the length shrinks to the last key's time.
        // Thinning never removes that key, so the two still agree afterwards.
        if (animation.length > maxTime) {
            animation.length = maxTime;
        }
        if (animation.keys.empty()) {
            continue;
        }
        thinKeys(animation.keys, tolerances);
        out.push_back(std::move(animation));
    }
}
