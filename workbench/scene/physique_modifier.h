#pragma once
// The physique modifier: per mesh vertex a type (rigid, rigid-blended, or any other host type
// code), the nodes that move it with their weights, and optional floating-bone influences.
// GetInterface(I_PHYINTERFACE) gives the modifier's IPhysiqueExport (owned by the modifier).
// Contexts and vertex interfaces handed out are allocated per call and freed by the matching
// release call; the data they read belongs to the modifier and must outlive them.
//
// As with skin, every node whose pipeline holds the modifier gets a context over the same data.
// With blending not allowed, a rigid-blended vertex reports as rigid with its heaviest node;
// rigid conversion has no further effect because the data holds only rigid kinds.

#include <vector>

#include "host/scene/object.h"
#include "host/scene/physique.h"

namespace workbench {

struct PhysiqueInfluence {
    INode* node = nullptr;
    float weight = 1.0f;
};

struct PhysiqueVertex {
    int type = RIGID_TYPE;
    std::vector<PhysiqueInfluence> influences;
    std::vector<PhysiqueInfluence> floating; // empty: the vertex has no floating-bone interface
};

class PhysiqueModifier : public Modifier, public IPhysiqueExport {
public:
    Class_ID ClassID() const override { return PHYSIQUE_CLASS_ID; }
    std::string GetClassName() const override { return "Physique"; }
    using Modifier::GetInterface;
    void* GetInterface(ULONG id) override;

    // IPhysiqueExport
    IPhyContextExport* GetContextInterface(INode* node) override;
    void ReleaseContextInterface(IPhyContextExport* ctx) override;

    void setVertices(std::vector<PhysiqueVertex> v) { vertices_ = std::move(v); }
    const std::vector<PhysiqueVertex>& vertices() const { return vertices_; }
    // Context interfaces handed out and not yet released (for tests of callers).
    int openContexts() const { return openContexts_; }

private:
    std::vector<PhysiqueVertex> vertices_;
    int openContexts_ = 0;
};

} // namespace workbench
