/*
 * Hands out vertex influences in steps: the modifier gives a context for a node, and the context
 * gives interfaces for single vertices, which list nodes and weights. Each is allocated on request
 * and goes back to the object that made it. A context reads the modifier's vertex table by
 * reference, so it sees the table as it is at each call.
 */
#include "workbench/scene/physique_modifier.h"

#include "workbench/scene/skin_modifier.h"

namespace workbench {

namespace {

class VertexExport : public IPhyVertexExport {
public:
    // Keeps its own copy of the list, because the caller may pass a reduced one that exists only
    // for the call.
    VertexExport(int type, std::vector<PhysiqueInfluence> in) : type_(type), in_(std::move(in)) {}
    int GetVertexType() override { return type_; }
    int GetNumberNodes() override { return static_cast<int>(in_.size()); }
    INode* GetNode(int i) override { return valid(i) ? in_[static_cast<size_t>(i)].node : nullptr; }
    float GetWeight(int i) override { return valid(i) ? in_[static_cast<size_t>(i)].weight : 0.0f; }

private:
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(in_.size()); }
    int type_;
    std::vector<PhysiqueInfluence> in_;
};

// Refers to the vertex's floating list instead of copying it, so release it before the modifier's
// vertices are replaced.
class FloatingExport : public IPhyFloatingVertex {
public:
    explicit FloatingExport(const std::vector<PhysiqueInfluence>& in) : in_(in) {}
    int GetNumberNodes() override { return static_cast<int>(in_.size()); }
    INode* GetNode(int i) override { return valid(i) ? in_[static_cast<size_t>(i)].node : nullptr; }
    float GetWeight(int i) override { return valid(i) ? in_[static_cast<size_t>(i)].weight : 0.0f; }

private:
    bool valid(int i) const { return i >= 0 && i < static_cast<int>(in_.size()); }
    const std::vector<PhysiqueInfluence>& in_;
};

class ContextExport : public IPhyContextExport {
public:
    explicit ContextExport(const std::vector<PhysiqueVertex>& v) : vertices_(v) {}
    int GetNumberVertices() override { return static_cast<int>(vertices_.size()); }
    // Deformable kinds are never stored, so there is nothing to convert.
    void ConvertToRigid(bool) override {}
    // Affects only vertex interfaces requested later; those already handed out keep the type and
    // influences they were made with.
    void AllowBlending(bool on) override { blending_ = on; }

    IPhyVertexExport* GetVertexInterface(int vertex) override {
        if (vertex < 0 || vertex >= GetNumberVertices())
            return nullptr;
        const PhysiqueVertex& v = vertices_[static_cast<size_t>(vertex)];
        // The emptiness test protects front(); a blended vertex without influences is passed on
        // under its stored type. Weights 0.3, 0.5 and 0.2 reduce to the second node with weight
        // 1.0, and on a tie the earlier entry wins.
        if (v.type == RIGID_BLENDED_TYPE && !blending_ && !v.influences.empty()) {
            PhysiqueInfluence heaviest = v.influences.front();
            for (const auto& in : v.influences)
                if (in.weight > heaviest.weight)
                    heaviest = in;
            return new VertexExport(RIGID_TYPE, {{heaviest.node, 1.0f}});
        }
        return new VertexExport(v.type, v.influences);
    }
    void ReleaseVertexInterface(IPhyVertexExport* v) override { delete v; }

    IPhyFloatingVertex* GetFloatingBoneInterface(int vertex) override {
        if (vertex < 0 || vertex >= GetNumberVertices())
            return nullptr;
        const PhysiqueVertex& v = vertices_[static_cast<size_t>(vertex)];
        return v.floating.empty() ? nullptr : new FloatingExport(v.floating);
    }
    void ReleaseFloatingBoneInterface(IPhyFloatingVertex* v) override { delete v; }

private:
    const std::vector<PhysiqueVertex>& vertices_;
    bool blending_ = true;
};

} // namespace

void* PhysiqueModifier::GetInterface(ULONG id) {
    // The cast matters: the caller gets a bare void*, which must hold the address of the
    // IPhysiqueExport base, not that of the whole modifier.
    if (id == I_PHYINTERFACE)
        return static_cast<IPhysiqueExport*>(this);
    return Modifier::GetInterface(id);
}

IPhyContextExport* PhysiqueModifier::GetContextInterface(INode* node) {
    if (!pipelineHolds(node, this))
        return nullptr;
    ++openContexts_;
    return new ContextExport(vertices_);
}

void PhysiqueModifier::ReleaseContextInterface(IPhyContextExport* ctx) {
    // A refused request gave null and was not counted, so releasing null must not lower the count.
    if (!ctx)
        return;
    --openContexts_;
    delete ctx;
}

} // namespace workbench
