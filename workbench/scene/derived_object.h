#pragma once
// A modifier stack level over an object. The level holds its base object (slot 0) and its
// modifiers (slots 1 and up, top first) as references; all are owned by the scene.
//
// Eval(t) gives the base object's state. A node's world state comes from evalFor(node, t): the
// base state deformed by the node's skin or physique modifier at t (skin_deformation.h). The
// deformed mesh is a triangle object owned by this level, one per node, refilled by every
// evaluation for that node; when nothing deforms, the base state itself is given.

#include <map>
#include <memory>
#include <vector>

#include "host/scene/object.h"

class INode;

namespace workbench {

class DerivedObject : public IDerivedObject {
public:
    explicit DerivedObject(Object* base = nullptr);
    Class_ID ClassID() const override { return Class_ID(0xfefefefe, 0); }
    std::string GetClassName() const override { return "Modified Object"; }

    int NumModifiers() override { return static_cast<int>(modifiers_.size()); }
    Modifier* GetModifier(int index) override;
    Object* GetObjRef() override { return base_; }
    ObjectState Eval(TimeValue t) override;
    ObjectState evalFor(INode* node, TimeValue t);
    bool CanConvertToType(Class_ID obtype) override { return base_ && base_->CanConvertToType(obtype); }
    Object* ConvertToType(TimeValue t, Class_ID obtype) override;
    Box3 GetBoundingBox(TimeValue t) override { return base_ ? base_->GetBoundingBox(t) : Box3(); }

    void setBase(Object* base);
    // Adds a modifier at the bottom of this level (below those already there).
    void addModifier(Modifier* m);
    const std::vector<Modifier*>& modifiers() const { return modifiers_; }

    int NumRefs() override { return 1 + NumModifiers(); }
    ReferenceTarget* GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                               RefMessage message) override;

protected:
    void SetReference(int i, ReferenceTarget* target) override;

private:
    Object* base_ = nullptr;
    std::vector<Modifier*> modifiers_;
    std::map<INode*, std::unique_ptr<TriObject>> deformed_;
};

} // namespace workbench
