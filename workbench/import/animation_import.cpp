// Animations become transform keys on the nodes and the exporter's clip list on the scene root.
//
// Time line: frame 0 holds the scene's pose at binding (bones at their bind pose as the skins'
// offset matrices give it, every other node at its own transform); animation i follows as the
// frames [start_i, end_i], the first starting at frame 1, each clip one frame after the end of
// the one before, at the scene's frame rate. Between the clips every moved node holds its keys'
// end values; in a clip that does not move it a node holds its own transform.

#include <cmath>
#include <set>

#include "workbench/import/assimp_pose.h"
#include "workbench/import/import_context.h"
#include "workbench/scene/keyframe_controller.h"

namespace workbench::import {

namespace {

constexpr int kDefaultFrameRate = 30;

// The scene's frame rate: the first animation whose ticks are frames (1 to 120 a second) gives
// it; FBX says it in its metadata; else 30.
int frameRateOf(const aiScene& ai) {
    for (unsigned a = 0; a < ai.mNumAnimations; ++a) {
        const double tps = ai.mAnimations[a]->mTicksPerSecond;
        if (tps >= 1 && tps <= 120)
            return static_cast<int>(std::lround(tps));
    }
    int custom = 0;
    if (ai.mMetaData && ai.mMetaData->Get("CustomFrameRate", custom) && custom >= 1 && custom <= 120)
        return custom;
    return kDefaultFrameRate;
}

// Clip names travel in comma-separated settings and name engine animations: no commas, at most
// 99 characters, unique.
std::string clipName(const aiAnimation& anim, unsigned index, std::set<std::string>& used) {
    std::string base = anim.mName.C_Str();
    for (char& ch : base)
        if (ch == ',' || static_cast<unsigned char>(ch) < 32)
            ch = '_';
    if (base.empty())
        base = "Animation" + std::to_string(index);
    base = base.substr(0, 95);
    std::string name = base;
    for (int i = 2; !used.insert(name).second; ++i)
        name = base + "_" + std::to_string(i);
    return name;
}

struct Pose {
    Point3 position;
    Quat rotation;
    Point3 scale{1, 1, 1};
};

Pose decompose(const Matrix3& m) {
    Pose p;
    DecomposeMatrix(m, p.position, p.rotation, p.scale);
    return p;
}

class Animator {
public:
    explicit Animator(ImportContext& ctx) : ctx_(ctx), tpf_(ctx.scene.ticksPerFrame()) {}

    void run() {
        collectBindPoses();
        std::set<const aiNode*> keyed;
        for (unsigned a = 0; a < ctx_.ai.mNumAnimations; ++a)
            for (unsigned c = 0; c < ctx_.ai.mAnimations[a]->mNumChannels; ++c) {
                const aiNodeAnim* ch = ctx_.ai.mAnimations[a]->mChannels[c];
                const aiNode* node = ctx_.findNode(ch->mNodeName);
                if (!node || !ctx_.hostNode(node)) {
                    if (warned_.insert(ch->mNodeName.C_Str()).second)
                        ctx_.warn("animation channel for " + displayName(ch->mNodeName, "node", c) +
                                  " names no node; it is skipped");
                    continue;
                }
                keyed.insert(node);
            }
        for (const auto& [node, bind] : bindLocal_)
            keyed.insert(node);
        // The host aims a targeted node itself, replacing the rotation the file gives it: its
        // children are placed under the aimed node, so they are keyed from their world motion
        // too, after the targets that the aim follows.
        std::vector<const aiNode*> moved, underAimed;
        for (const aiNode* node : keyed) {
            SceneNode* host = ctx_.hostNode(node);
            if (node->mParent && host->parent() != parentOf(node))
                moved.push_back(node);
            else if (!aimedParent(*node))
                keyNode(*node);
        }
        collectUnderAimed(*ctx_.ai.mRootNode, underAimed);
        for (const aiNode* node : moved)
            bakeNode(*node);
        for (const aiNode* node : underAimed)
            bakeNode(*node);
    }

private:
    // True when the node hangs, in the host too, below a node that looks at a target.
    bool aimedParent(const aiNode& node) const {
        SceneNode* host = ctx_.hostNode(&node);
        SceneNode* parent = node.mParent ? ctx_.hostNode(node.mParent) : nullptr;
        return host && parent && host->parent() == parent && parent->GetTarget();
    }

    void collectUnderAimed(const aiNode& node, std::vector<const aiNode*>& out) const {
        if (aimedParent(node))
            out.push_back(&node);
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            collectUnderAimed(*node.mChildren[i], out);
    }

    SceneNode* parentOf(const aiNode* node) {
        SceneNode* p = node->mParent ? ctx_.hostNode(node->mParent) : nullptr;
        return p ? p : ctx_.scene.root();
    }

    // Bind poses of the bones in the file's space, as the offset matrices give them: the bone's
    // world at binding is the mesh node's world times the inverse offset. The first mesh wins.
    void collectBindPoses() {
        std::map<const aiNode*, aiMatrix4x4> bindWorld;
        gatherBinds(*ctx_.ai.mRootNode, bindWorld);
        std::map<const aiNode*, aiMatrix4x4> frame0World;
        for (const auto& [node, world] : bindWorld) {
            aiMatrix4x4 parentWorld =
                node->mParent ? frameZeroWorld(*node->mParent, bindWorld) : aiMatrix4x4();
            aiMatrix4x4 local = parentWorld.Inverse() * world;
            if (!equal(local, ctx_.restLocal(*node)))
                bindLocal_[node] = local;
        }
    }

    void gatherBinds(const aiNode& node, std::map<const aiNode*, aiMatrix4x4>& out) {
        for (unsigned i = 0; i < node.mNumMeshes; ++i) {
            const aiMesh* m = ctx_.ai.mMeshes[node.mMeshes[i]];
            const aiMatrix4x4 meshWorld = ctx_.restWorld(node);
            for (unsigned b = 0; b < m->mNumBones; ++b) {
                const aiNode* bone = ctx_.findNode(m->mBones[b]->mName);
                if (bone && !out.count(bone))
                    out[bone] = meshWorld * aiMatrix4x4(m->mBones[b]->mOffsetMatrix).Inverse();
            }
        }
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            gatherBinds(*node.mChildren[i], out);
    }

    aiMatrix4x4 frameZeroWorld(const aiNode& node, const std::map<const aiNode*, aiMatrix4x4>& bindWorld) {
        if (auto it = bindWorld.find(&node); it != bindWorld.end())
            return it->second;
        aiMatrix4x4 local = ctx_.restLocal(node);
        return node.mParent ? frameZeroWorld(*node.mParent, bindWorld) * local : local;
    }

    static bool equal(const aiMatrix4x4& a, const aiMatrix4x4& b) {
        const float* x = a[0];
        const float* y = b[0];
        for (int i = 0; i < 16; ++i)
            if (std::fabs(x[i] - y[i]) > 1e-5f * (1.0f + std::fabs(y[i])))
                return false;
        return true;
    }

    // A local transform of the file in host axes, turned by the node's and its parent's frames.
    Matrix3 hostLocal(const aiNode& node, const aiMatrix4x4& local) const {
        Matrix3 m = ctx_.axes.transform(local);
        if (auto it = ctx_.objectFrames.find(&node); it != ctx_.objectFrames.end())
            m = it->second * m;
        if (node.mParent)
            if (auto it = ctx_.objectFrames.find(node.mParent); it != ctx_.objectFrames.end())
                m = m * Inverse(it->second);
        return m;
    }

    Quat hostRotation(const aiNode& node, const aiQuaternion& q) const {
        Quat r = ctx_.axes.rotation(q);
        if (auto it = ctx_.objectFrames.find(&node); it != ctx_.objectFrames.end())
            r = Quat(it->second) * r;
        if (node.mParent)
            if (auto it = ctx_.objectFrames.find(node.mParent); it != ctx_.objectFrames.end())
                r = r * Quat(it->second).Inverse();
        return r;
    }

    // An object offset is only kept on nodes that no animation moves: the node's own frame adds
    // no translation here.
    Point3 hostPosition(const aiNode& node, const aiVector3D& p) const {
        Point3 t = ctx_.axes.point(p);
        if (node.mParent)
            if (auto it = ctx_.objectFrames.find(node.mParent); it != ctx_.objectFrames.end())
                t = t * Inverse(it->second);
        return t;
    }

    TimeValue tickOf(const ClipLayout& clip, double keyTime) const {
        const double seconds = keyTime / clip.ticksPerSecond;
        const double frames = seconds * ctx_.scene.frameRate();
        TimeValue t =
            static_cast<TimeValue>(std::llround(clip.startFrame * static_cast<double>(tpf_) + frames * tpf_));
        return std::clamp(t, clip.startFrame * tpf_, clip.endFrame * tpf_);
    }

    void keyNode(const aiNode& node) {
        KeyframeController* k = Scene::keyframes(ctx_.hostNode(&node));
        const Pose rest = decompose(hostLocal(node, ctx_.restLocal(node)));
        auto bind = bindLocal_.find(&node);
        const Pose first = bind == bindLocal_.end() ? rest : decompose(hostLocal(node, bind->second));
        k->addPositionKey(0, first.position);
        k->addRotationKey(0, first.rotation);
        k->addScaleKey(0, first.scale);
        for (unsigned a = 0; a < ctx_.ai.mNumAnimations; ++a) {
            const ClipLayout& clip = ctx_.clips[a];
            const TimeValue s = clip.startFrame * tpf_, e = clip.endFrame * tpf_;
            const aiNodeAnim* ch = channelFor(*ctx_.ai.mAnimations[a], node);
            if (!ch) {
                for (TimeValue t : {s, e}) {
                    k->addPositionKey(t, rest.position);
                    k->addRotationKey(t, rest.rotation);
                    k->addScaleKey(t, rest.scale);
                }
                continue;
            }
            // A track without keys keeps the node's own value as Assimp splits it.
            aiVector3D ownScale, ownPosition;
            aiQuaternion ownRotation;
            ctx_.restLocal(node).Decompose(ownScale, ownRotation, ownPosition);
            track(
                clip, ch->mPositionKeys, ch->mNumPositionKeys, hostPosition(node, ownPosition),
                [&](const aiVector3D& v) { return hostPosition(node, v); },
                [&](TimeValue t, const Point3& v) { k->addPositionKey(t, v); });
            track(
                clip, ch->mRotationKeys, ch->mNumRotationKeys, hostRotation(node, ownRotation),
                [&](const aiQuaternion& q) { return hostRotation(node, q); },
                [&](TimeValue t, const Quat& q) { k->addRotationKey(t, q); });
            track(
                clip, ch->mScalingKeys, ch->mNumScalingKeys, ctx_.axes.scale(ownScale),
                [&](const aiVector3D& v) { return ctx_.axes.scale(v); },
                [&](TimeValue t, const Point3& v) { k->addScaleKey(t, v); });
        }
    }

    // One track of one clip, held at its end values up to the clip's bounds.
    template <typename Key, typename V, typename Convert, typename Add>
    void track(const ClipLayout& clip, const Key* keys, unsigned count, const V& rest, Convert convert,
               Add add) {
        const TimeValue s = clip.startFrame * tpf_, e = clip.endFrame * tpf_;
        if (count == 0) {
            add(s, rest);
            add(e, rest);
            return;
        }
        if (tickOf(clip, keys[0].mTime) > s)
            add(s, convert(keys[0].mValue));
        for (unsigned i = 0; i < count; ++i)
            add(tickOf(clip, keys[i].mTime), convert(keys[i].mValue));
        if (tickOf(clip, keys[count - 1].mTime) < e)
            add(e, convert(keys[count - 1].mValue));
    }

    // A node moved to another parent (a target below its camera) keeps its world motion: keyed
    // at every frame from the file's own evaluation.
    void bakeNode(const aiNode& node) {
        SceneNode* host = ctx_.hostNode(&node);
        KeyframeController* k = Scene::keyframes(host);
        // Inverse() inverts in place: work on a copy, the scene's root stays as it is.
        aiMatrix4x4 unfold;
        if (ctx_.rootFolded)
            unfold = aiMatrix4x4(ctx_.ai.mRootNode->mTransformation).Inverse();
        auto keyAt = [&](TimeValue t, const aiAnimation* anim, double ticks) {
            const Matrix3 world = ctx_.axes.transform(unfold * worldTransform(node, anim, ticks));
            const Pose p = decompose(world * Inverse(host->GetParentTM(t)));
            k->addPositionKey(t, p.position);
            k->addRotationKey(t, p.rotation);
            k->addScaleKey(t, p.scale);
        };
        keyAt(0, nullptr, 0);
        for (unsigned a = 0; a < ctx_.ai.mNumAnimations; ++a) {
            const ClipLayout& clip = ctx_.clips[a];
            for (int f = clip.startFrame; f <= clip.endFrame; ++f) {
                const double ticks =
                    (f - clip.startFrame) / static_cast<double>(ctx_.scene.frameRate()) * clip.ticksPerSecond;
                keyAt(f * tpf_, ctx_.ai.mAnimations[a], ticks);
            }
        }
    }

    ImportContext& ctx_;
    const int tpf_;
    std::map<const aiNode*, aiMatrix4x4> bindLocal_;
    std::set<std::string> warned_;
};

void storeClips(ImportContext& ctx) {
    SceneNode* root = ctx.scene.root();
    root->SetUserPropString("_TL_ANIMS", std::to_string(ctx.clips.size()));
    for (size_t i = 0; i < ctx.clips.size(); ++i) {
        const ClipLayout& c = ctx.clips[i];
        root->SetUserPropString("_TL_ANIM" + std::to_string(i), c.name + "," + std::to_string(c.startFrame) +
                                                                    "," + std::to_string(c.endFrame) +
                                                                    ",false,0,false,0");
    }
}

bool anySkin(const aiScene& ai) {
    for (unsigned m = 0; m < ai.mNumMeshes; ++m)
        if (ai.mMeshes[m]->HasBones())
            return true;
    return false;
}

} // namespace

void importAnimations(ImportContext& ctx) {
    const int fps = frameRateOf(ctx.ai);
    ctx.scene.setFrameRate(fps);
    std::set<std::string> used;
    int next = 1;
    for (unsigned a = 0; a < ctx.ai.mNumAnimations; ++a) {
        const aiAnimation& anim = *ctx.ai.mAnimations[a];
        ClipLayout clip;
        clip.name = clipName(anim, a, used);
        if (const unsigned morphs = anim.mNumMorphMeshChannels + anim.mNumMeshChannels; morphs > 0)
            ctx.warn("animation \"" + clip.name + "\": its " + std::to_string(morphs) +
                     " morph-target channels are skipped");
        // Without a rate of its own an animation counts in frames.
        clip.ticksPerSecond = anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : fps;
        const double frames = std::isfinite(anim.mDuration) && anim.mDuration > 0
                                  ? anim.mDuration / clip.ticksPerSecond * fps
                                  : 0.0;
        clip.startFrame = next;
        clip.endFrame = next + static_cast<int>(std::ceil(frames - 1e-4));
        next = clip.endFrame + 1;
        ctx.clips.push_back(clip);
    }
    const int tpf = ctx.scene.ticksPerFrame();
    ctx.scene.setAnimationRange(Interval(0, (ctx.clips.empty() ? 0 : ctx.clips.back().endFrame) * tpf));
    if (!ctx.clips.empty()) {
        Animator(ctx).run();
        storeClips(ctx);
    }
    // Skins and animation reach the export only with "Export animations" on.
    if (!ctx.clips.empty() || anySkin(ctx.ai))
        ctx.scene.root()->SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31745,");
}

} // namespace workbench::import
