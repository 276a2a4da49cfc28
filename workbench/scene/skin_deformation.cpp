/*
 * Poses a mesh by the bones of the node's physique or skin modifier. Either modifier is first read
 * into a common Rig, a list of bindings plus influences per vertex that index into it, so the
 * blending code does not depend on where the weights came from. deformBySkin then builds one
 * object-to-object matrix per binding, blends these per vertex by normalised weight, and moves
 * positions and specified normals with the blend. The tests that return false come before the
 * first write to the mesh.
 */
#include "workbench/scene/skin_deformation.h"

#include <cmath>
#include <map>

#include "host/scene/physique.h"
#include "host/scene/skin.h"
#include "workbench/scene/skin_modifier.h"

namespace workbench {

namespace {

Modifier* findModifier(INode* node, Class_ID cls) {
    return firstModifier(node, [cls](Modifier* m) { return m->ClassID() == cls; });
}

// One influence on a vertex: the deformation of its bone (an index into the bind list) and weight.
struct Influence {
    // Indexes Rig::bindings and also the deform array built from it, so the two must keep the same
    // order and size.
    int bind = 0;
    float weight = 0.0f;
};

// A bone's binding: the node and, when stored, the object-to-bone transform.
struct Binding {
    INode* bone = nullptr;
    // Points into the skin modifier's own storage, so its bind transforms must not be changed
    // while a Rig is in use.
    const Matrix3* stored = nullptr;
};

struct Rig {
    std::vector<Binding> bindings;
    std::vector<std::vector<Influence>> perVertex;
    // Set once some vertex has received an influence; while it is false the caller leaves the mesh
    // alone.
    bool any = false;
};

Rig skinRig(INode* node, Modifier* skinMod, int numVerts) {
    Rig rig;
    rig.perVertex.resize(static_cast<size_t>(numVerts));
    auto* skin = static_cast<ISkin*>(skinMod->GetInterface(I_SKIN));
    ISkinContextData* data = skin ? skin->GetContextInterface(node) : nullptr;
    if (!data)
        return rig;
    auto* concrete = dynamic_cast<SkinModifier*>(skinMod);
    // One binding is pushed for each bone-list entry, null bones included, so that the modifier's
    // bone indices can be used as binding indices unchanged.
    for (int b = 0; b < skin->GetNumBones(); ++b)
        rig.bindings.push_back({skin->GetBone(b), concrete ? concrete->bindTransform(b) : nullptr});
    // The modifier's weight table and the mesh can differ in length; vertices beyond the shorter
    // one get no influences and stay where they are.
    for (int v = 0; v < numVerts && v < data->GetNumPoints(); ++v)
        for (int j = 0; j < data->GetNumAssignedBones(v); ++j) {
            const int b = data->GetAssignedBone(v, j);
            if (b < 0 || b >= skin->GetNumBones() || !rig.bindings[static_cast<size_t>(b)].bone)
                continue;
            rig.perVertex[static_cast<size_t>(v)].push_back({b, data->GetBoneWeight(v, j)});
            rig.any = true;
        }
    return rig;
}

Rig physiqueRig(INode* node, Modifier* phyMod, int numVerts) {
    Rig rig;
    rig.perVertex.resize(static_cast<size_t>(numVerts));
    auto* phy = static_cast<IPhysiqueExport*>(phyMod->GetInterface(I_PHYINTERFACE));
    IPhyContextExport* ctx = phy ? phy->GetContextInterface(node) : nullptr;
    if (!ctx)
        return rig;
    // Physique names bones by node and not by index, so the map gives each distinct node one
    // binding, numbered in order of first use.
    std::map<INode*, int> index;
    auto add = [&](int v, INode* bone, float w) {
        if (!bone)
            return;
        // emplace leaves an existing entry alone: a bone met again returns its earlier index and
        // adds no second binding.
        auto [it, fresh] = index.emplace(bone, static_cast<int>(rig.bindings.size()));
        if (fresh)
            rig.bindings.push_back({bone, nullptr});
        rig.perVertex[static_cast<size_t>(v)].push_back({it->second, w});
        rig.any = true;
    };
    for (int v = 0; v < numVerts && v < ctx->GetNumberVertices(); ++v) {
        IPhyVertexExport* vx = ctx->GetVertexInterface(v);
        if (!vx)
            continue;
        const int type = vx->GetVertexType();
        // A rigid vertex follows its first node with full weight; a blended one takes each node
        // with its own weight. Other vertex types add nothing.
        if (type == RIGID_TYPE && vx->GetNumberNodes() > 0)
            add(v, vx->GetNode(0), 1.0f);
        else if (type == RIGID_BLENDED_TYPE)
            for (int k = 0; k < vx->GetNumberNodes(); ++k)
                add(v, vx->GetNode(k), vx->GetWeight(k));
        ctx->ReleaseVertexInterface(vx);
    }
    phy->ReleaseContextInterface(ctx);
    return rig;
}

Point3 unit(const Point3& n) {
    const float len = n.Length();
    // A vector of nearly no length is returned as it is, since dividing by that length would give
    // huge or infinite components.
    return len > 1e-12f ? n / len : n;
}

} // namespace

bool deformBySkin(INode* node, TimeValue t, Mesh& mesh) {
    if (!node)
        return false;
    const int n = mesh.getNumVerts();
    Rig rig;
    // The choice depends on which modifier is present, not on its weights: a physique modifier
    // without influences ends in false even if a skin modifier follows.
    if (Modifier* phy = findModifier(node, PHYSIQUE_CLASS_ID))
        rig = physiqueRig(node, phy, n);
    else if (Modifier* skin = findModifier(node, SKIN_CLASS_ID))
        rig = skinRig(node, skin, n);
    if (!rig.any)
        return false;

    const Matrix3 objectNow = node->GetObjectTM(t);
    const Matrix3 objectBind = node->GetObjectTM(0);
    // Bound at time 0 and nothing moved since: the mesh is exactly as bound.
    bool still = objectNow == objectBind;
    std::vector<Matrix3> deform(rig.bindings.size());
    const Matrix3 toObject = Inverse(objectNow);
    for (size_t b = 0; b < rig.bindings.size(); ++b) {
        const Binding& bind = rig.bindings[b];
        if (!bind.bone)
            continue;
        const Matrix3 boneNow = bind.bone->GetNodeTM(t);
        // A stored bind transform rules out the shortcut, because the pose at time 0 need not be
        // the bind pose then.
        still = still && !bind.stored && boneNow == bind.bone->GetNodeTM(0);
        const Matrix3 toBone = bind.stored ? *bind.stored : objectBind * Inverse(bind.bone->GetNodeTM(0));
        // Row vectors apply from left to right: object space to bone space at binding, out through
        // the bone's present transform, then back into the object space of time t.
        deform[b] = toBone * boneNow * toObject;
    }
    if (still)
        return false;

    // The blended transform of every vertex, for its position and its specified normals.
    std::vector<Matrix3> blended(static_cast<size_t>(n));
    std::vector<bool> moved(static_cast<size_t>(n), false);
    for (int v = 0; v < n; ++v) {
        const auto& in = rig.perVertex[static_cast<size_t>(v)];
        float total = 0.0f;
        for (const Influence& i : in)
            total += i.weight;
        // Written as a negated comparison so that a NaN total is skipped as well as zero and
        // negative ones.
        if (in.empty() || !(total > 0.0f) || !std::isfinite(total))
            continue;
        Matrix3 sum;
        sum.Zero();
        for (const Influence& i : in) {
            const Matrix3& d = deform[static_cast<size_t>(i.bind)];
            // Weights 0.5 and 1.5 have the total 2 and count as 0.25 and 0.75.
            const float w = i.weight / total;
            for (int r = 0; r < 4; ++r)
                sum.SetRow(r, sum.GetRow(r) + d.GetRow(r) * w);
        }
        blended[static_cast<size_t>(v)] = sum;
        moved[static_cast<size_t>(v)] = true;
        mesh.setVert(v, sum.PointTransform(mesh.getVert(v)));
    }
    if (mesh.hasSpecifiedNormals()) {
        // A normal shared by corners of several vertices takes the blend of the first one.
        std::vector<bool> turned(mesh.specifiedNormals.normals.size(), false);
        for (int f = 0; f < mesh.getNumFaces(); ++f)
            for (int c = 0; c < 3; ++c) {
                const DWORD ni = mesh.specifiedNormals.faces[static_cast<size_t>(f)].t[c];
                const DWORD vi = mesh.getFace(f).v[c];
                if (ni >= turned.size() || turned[ni] || vi >= static_cast<DWORD>(n) || !moved[vi])
                    continue;
                Point3& normal = mesh.specifiedNormals.normals[ni];
                normal = unit(blended[vi].VectorTransform(normal));
                // Marks the normal as done; turning it again for another corner that shares it
                // would apply the rotation twice.
                turned[ni] = true;
            }
    }
    mesh.InvalidateGeomCache();
    return true;
}

} // namespace workbench
