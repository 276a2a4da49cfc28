#pragma once
// The skin modifier: a bone list and, per mesh vertex, the bones (indices into the list) that
// move it with their weights. GetInterface(I_SKIN) gives the ISkin of the modifier itself (owned
// by it, no release needed).
//
// The weight table belongs to the modifier: every node whose object pipeline holds this modifier
// is given the same table, other nodes get none.
//
// Binding: a bone-list entry may store its bind transform, which takes the mesh's object space
// into the bone's own space at binding time (row vectors: p_bone = p_object * bind; the inverse
// of the bone's bind pose relative to the mesh, as imported models give it). Entries without one
// are bound to the scene at time 0 (skin_deformation.h).

#include <functional>
#include <optional>
#include <vector>

#include "host/scene/object.h"
#include "host/scene/skin.h"

namespace workbench {

struct SkinInfluence {
    int bone = 0; // index into the bone list
    float weight = 0.0f;
};

class SkinModifier : public Modifier, public ISkin, private ISkinContextData {
public:
    Class_ID ClassID() const override { return SKIN_CLASS_ID; }
    std::string GetClassName() const override { return "Skin"; }
    using Modifier::GetInterface;
    void* GetInterface(ULONG id) override;

    // ISkin
    int GetNumBones() override { return static_cast<int>(bones_.size()); }
    INode* GetBone(int index) override;
    ISkinContextData* GetContextInterface(INode* node) override;
    bool GetBindTransform(int index, Matrix3& bind) override;

    // Building. Bones may repeat or be null (an empty bone-list entry).
    void setBones(std::vector<INode*> bones) { bones_ = std::move(bones); }
    const std::vector<INode*>& bones() const { return bones_; }
    void setWeights(std::vector<std::vector<SkinInfluence>> perVertex) { weights_ = std::move(perVertex); }
    const std::vector<std::vector<SkinInfluence>>& weights() const { return weights_; }
    // Out-of-range entries are ignored; clearBindTransforms makes every entry bind at time 0.
    void setBindTransform(int index, const Matrix3& bind);
    void clearBindTransforms() { binds_.clear(); }
    // The stored bind transform of an entry; null when it binds at time 0.
    const Matrix3* bindTransform(int index) const;

private:
    // ISkinContextData; out-of-range vertices and influences read as none.
    int GetNumPoints() override { return static_cast<int>(weights_.size()); }
    int GetNumAssignedBones(int vertex) override;
    int GetAssignedBone(int vertex, int j) override;
    float GetBoneWeight(int vertex, int j) override;
    const SkinInfluence* influence(int vertex, int j) const;

    std::vector<INode*> bones_;
    std::vector<std::vector<SkinInfluence>> weights_;
    std::vector<std::optional<Matrix3>> binds_;
};

// The first modifier down the node's object pipeline, top level first, that `match` accepts;
// null when none does.
Modifier* firstModifier(INode* node, const std::function<bool(Modifier*)>& match);
// True when the node's object pipeline holds the modifier.
bool pipelineHolds(INode* node, Modifier* modifier);

} // namespace workbench
