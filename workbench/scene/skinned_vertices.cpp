#include "workbench/scene/skinned_vertices.h"

#include <map>
#include <memory>
#include <utility>

#include "host/scene/physique.h"
#include "host/scene/skin.h"

namespace workbench {

namespace {

Modifier* findModifier(INode* node, Class_ID cls) {
    Object* obj = node->GetObjectRef();
    while (obj && obj->SuperClassID() == GEN_DERIVOB_CLASS_ID) {
        auto* level = static_cast<IDerivedObject*>(obj);
        for (int i = 0; i < level->NumModifiers(); ++i)
            if (Modifier* m = level->GetModifier(i); m && m->ClassID() == cls)
                return m;
        obj = level->GetObjRef();
    }
    return nullptr;
}

using Influences = std::vector<std::pair<INode*, float>>;

// Per vertex, the bones that move it and their weights.
std::vector<Influences> skinInfluences(INode* node, Modifier* skinMod, int numVerts) {
    std::vector<Influences> out(static_cast<size_t>(numVerts));
    auto* skin = static_cast<ISkin*>(skinMod->GetInterface(I_SKIN));
    ISkinContextData* data = skin ? skin->GetContextInterface(node) : nullptr;
    if (!data)
        return out;
    for (int v = 0; v < numVerts && v < data->GetNumPoints(); ++v)
        for (int j = 0; j < data->GetNumAssignedBones(v); ++j)
            if (INode* bone = skin->GetBone(data->GetAssignedBone(v, j)))
                out[static_cast<size_t>(v)].emplace_back(bone, data->GetBoneWeight(v, j));
    return out;
}

std::vector<Influences> physiqueInfluences(INode* node, Modifier* phyMod, int numVerts) {
    std::vector<Influences> out(static_cast<size_t>(numVerts));
    auto* phy = static_cast<IPhysiqueExport*>(phyMod->GetInterface(I_PHYINTERFACE));
    IPhyContextExport* ctx = phy ? phy->GetContextInterface(node) : nullptr;
    if (!ctx)
        return out;
    for (int v = 0; v < numVerts && v < ctx->GetNumberVertices(); ++v) {
        IPhyVertexExport* vx = ctx->GetVertexInterface(v);
        if (!vx)
            continue;
        const int type = vx->GetVertexType();
        if (type == RIGID_TYPE && vx->GetNumberNodes() > 0)
            out[static_cast<size_t>(v)].emplace_back(vx->GetNode(0), 1.0f);
        else if (type == RIGID_BLENDED_TYPE)
            for (int k = 0; k < vx->GetNumberNodes(); ++k)
                out[static_cast<size_t>(v)].emplace_back(vx->GetNode(k), vx->GetWeight(k));
        ctx->ReleaseVertexInterface(vx);
    }
    phy->ReleaseContextInterface(ctx);
    return out;
}

} // namespace

std::vector<Point3> evaluateSkinnedVertices(INode* node, TimeValue t) {
    if (!node)
        return {};
    ObjectState os = node->EvalWorldState(t);
    if (!os.obj || !os.obj->CanConvertToType(TRIOBJ_CLASS_ID))
        return {};
    Object* converted = os.obj->ConvertToType(t, TRIOBJ_CLASS_ID);
    std::unique_ptr<Object> temporary(converted != os.obj ? converted : nullptr);
    auto* tri = dynamic_cast<TriObject*>(converted);
    if (!tri)
        return {};
    const Mesh& mesh = tri->GetMesh();
    const int n = mesh.getNumVerts();

    std::vector<Influences> influences;
    if (Modifier* phy = findModifier(node, PHYSIQUE_CLASS_ID))
        influences = physiqueInfluences(node, phy, n);
    else if (Modifier* skin = findModifier(node, SKIN_CLASS_ID))
        influences = skinInfluences(node, skin, n);

    const Matrix3 objectNow = node->GetObjectTM(t);
    const Matrix3 objectBind = node->GetObjectTM(0);
    std::map<INode*, Matrix3> deforms;
    auto deformOf = [&](INode* bone) -> const Matrix3& {
        auto it = deforms.find(bone);
        if (it == deforms.end())
            it = deforms.emplace(bone, Inverse(bone->GetNodeTM(0)) * bone->GetNodeTM(t)).first;
        return it->second;
    };
    std::vector<Point3> out(static_cast<size_t>(n));
    for (int v = 0; v < n; ++v) {
        const Point3& local = mesh.getVert(v);
        const Influences* in = influences.empty() ? nullptr : &influences[static_cast<size_t>(v)];
        float total = 0.0f;
        if (in)
            for (const auto& [bone, w] : *in)
                total += bone ? w : 0.0f;
        if (!in || total <= 0.0f) {
            out[static_cast<size_t>(v)] = objectNow.PointTransform(local);
            continue;
        }
        const Point3 bind = objectBind.PointTransform(local);
        Point3 sum;
        for (const auto& [bone, w] : *in) {
            if (!bone)
                continue;
            sum += deformOf(bone).PointTransform(bind) * (w / total);
        }
        out[static_cast<size_t>(v)] = sum;
    }
    return out;
}

} // namespace workbench
