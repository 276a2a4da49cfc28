/*
 * Finds modifiers in a node's object pipeline and answers queries about a skin modifier's bones,
 * weights and bind transforms. Callers get the ISkin through GetInterface and from it the weight
 * table through GetContextInterface, which first checks that the node's pipeline holds this
 * modifier. Out-of-range indices give null, zero or -1 and are not errors.
 */
#include "workbench/scene/skin_modifier.h"

#include "host/scene/node.h"

namespace workbench {

Modifier* firstModifier(INode* node, const std::function<bool(Modifier*)>& match) {
    Object* obj = node ? node->GetObjectRef() : nullptr;
    // Derived objects can be stacked, so the walk goes down one level at a time until it meets an
    // object that is not a derived one.
    while (obj && obj->SuperClassID() == GEN_DERIVOB_CLASS_ID) {
        auto* level = static_cast<IDerivedObject*>(obj);
        for (int i = 0; i < level->NumModifiers(); ++i)
            if (Modifier* m = level->GetModifier(i); m && match(m))
                return m;
        obj = level->GetObjRef();
    }
    return nullptr;
}

bool pipelineHolds(INode* node, Modifier* modifier) {
    return firstModifier(node, [modifier](Modifier* m) { return m == modifier; }) != nullptr;
}

void* SkinModifier::GetInterface(ULONG id) {
    // The cast matters because the result travels as void*: with several base classes the ISkin
    // part can lie at another address than the modifier, and callers cast straight back to ISkin*.
    if (id == I_SKIN)
        return static_cast<ISkin*>(this);
    return Modifier::GetInterface(id);
}

INode* SkinModifier::GetBone(int index) {
    if (index < 0 || index >= GetNumBones())
        return nullptr;
    return bones_[static_cast<size_t>(index)];
}

ISkinContextData* SkinModifier::GetContextInterface(INode* node) {
    return pipelineHolds(node, this) ? static_cast<ISkinContextData*>(this) : nullptr;
}

void SkinModifier::setBindTransform(int index, const Matrix3& bind) {
    // The index is checked against the present bone list, so bones have to be set before their
    // bind transforms.
    if (index < 0 || index >= GetNumBones())
        return;
    // Growing the list can move its elements, which invalidates pointers handed out earlier by
    // bindTransform.
    if (binds_.size() < bones_.size())
        binds_.resize(bones_.size());
    binds_[static_cast<size_t>(index)] = bind;
}

bool SkinModifier::GetBindTransform(int index, Matrix3& bind) {
    const Matrix3* stored = bindTransform(index);
    if (stored)
        bind = *stored;
    return stored != nullptr;
}

const Matrix3* SkinModifier::bindTransform(int index) const {
    // binds_ may be shorter than the bone list, or empty, so its own size is the limit here; a
    // missing element and an empty optional both mean that nothing is stored.
    if (index < 0 || index >= static_cast<int>(binds_.size()) || !binds_[static_cast<size_t>(index)])
        return nullptr;
    return &*binds_[static_cast<size_t>(index)];
}

const SkinInfluence* SkinModifier::influence(int vertex, int j) const {
    if (vertex < 0 || vertex >= static_cast<int>(weights_.size()))
        return nullptr;
    const auto& list = weights_[static_cast<size_t>(vertex)];
    if (j < 0 || j >= static_cast<int>(list.size()))
        return nullptr;
    return &list[static_cast<size_t>(j)];
}

int SkinModifier::GetNumAssignedBones(int vertex) {
    if (vertex < 0 || vertex >= static_cast<int>(weights_.size()))
        return 0;
    return static_cast<int>(weights_[static_cast<size_t>(vertex)].size());
}

int SkinModifier::GetAssignedBone(int vertex, int j) {
    const SkinInfluence* in = influence(vertex, j);
    return in ? in->bone : -1;
}

float SkinModifier::GetBoneWeight(int vertex, int j) {
    const SkinInfluence* in = influence(vertex, j);
    return in ? in->weight : 0.0f;
}

} // namespace workbench
