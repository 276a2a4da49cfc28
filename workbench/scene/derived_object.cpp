/*
 * Wraps a base object with a list of modifiers. Eval passes the base's result through; evalFor
 * adds the skin deformation for one node. Base and modifiers are set through the reference calls,
 * as reference 0 and references 1 onwards.
 */
#include "workbench/scene/derived_object.h"

#include "workbench/scene/skin_deformation.h"

namespace workbench {

DerivedObject::DerivedObject(Object* base) {
    setBase(base);
}

Modifier* DerivedObject::GetModifier(int index) {
    if (index < 0 || index >= NumModifiers())
        return nullptr;
    return modifiers_[static_cast<size_t>(index)];
}

ObjectState DerivedObject::Eval(TimeValue t) {
    return base_ ? base_->Eval(t) : ObjectState();
}

ObjectState DerivedObject::evalFor(INode* node, TimeValue t) {
    ObjectState below = Eval(t);
    auto* tri = dynamic_cast<TriObject*>(below.obj);
    if (!tri)
        return below;
    // Works on a copy, since the base's mesh may serve other nodes.
    Mesh mesh = tri->GetMesh();
    if (!deformBySkin(node, t, mesh))
        return below;
    // One result per node, owned here: the returned pointer stays the same, but the next deforming
    // call for that node replaces its mesh.
    std::unique_ptr<TriObject>& slot = deformed_[node];
    if (!slot)
        slot = std::make_unique<TriObject>();
    slot->mesh = std::move(mesh);
    return ObjectState(slot.get());
}

Object* DerivedObject::ConvertToType(TimeValue t, Class_ID obtype) {
    return base_ ? base_->ConvertToType(t, obtype) : nullptr;
}

void DerivedObject::setBase(Object* base) {
    // An object that was its own base would make Eval call itself without end.
    if (base != this)
        ReplaceReference(0, base);
}

void DerivedObject::addModifier(Modifier* m) {
    // The empty place comes first, because SetReference ignores an index past the list.
    modifiers_.push_back(nullptr);
    ReplaceReference(NumRefs() - 1, m);
}

ReferenceTarget* DerivedObject::GetReference(int i) {
    if (i == 0)
        return base_;
    return GetModifier(i - 1);
}

void DerivedObject::SetReference(int i, ReferenceTarget* target) {
    if (i == 0) {
        base_ = dynamic_cast<Object*>(target);
        return;
    }
    if (i - 1 < NumModifiers())
        modifiers_[static_cast<size_t>(i - 1)] = dynamic_cast<Modifier*>(target);
}

RefResult DerivedObject::NotifyRefChanged(const Interval& changeInt, ReferenceTarget*, PartID& part,
                                          RefMessage message) {
    if (message == REFMSG_CHANGE)
        NotifyDependents(changeInt, part, REFMSG_CHANGE);
    return RefResult::SUCCEED;
}

} // namespace workbench
