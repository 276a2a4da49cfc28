#pragma once
// A geometric object that is not a triangle mesh itself, as the host's parametric primitives are:
// it converts to a triangle mesh on request, and every conversion makes a new triangle object
// that the caller owns and deletes. `shape` is the mesh each conversion copies.

#include "workbench/scene/mesh_object.h"

namespace workbench {

class PrimitiveObject : public GeomObject {
public:
    PrimitiveObject() = default;
    explicit PrimitiveObject(const Mesh& m) : shape(m) {}
    Class_ID ClassID() const override { return Class_ID(0x10, 0); }
    std::string GetClassName() const override { return "Primitive"; }
    bool CanConvertToType(Class_ID obtype) override { return obtype == TRIOBJ_CLASS_ID; }
    Object* ConvertToType(TimeValue, Class_ID obtype) override {
        if (obtype != TRIOBJ_CLASS_ID)
            return nullptr;
        ++conversions_;
        return new MeshObject(shape);
    }
    Box3 GetBoundingBox(TimeValue) override {
        Mesh copy = shape;
        copy.buildBoundingBox();
        return copy.getBoundingBox();
    }
    // How many triangle objects the conversions made (for tests of callers that must free them).
    int conversions() const { return conversions_; }

    Mesh shape;

private:
    int conversions_ = 0;
};

} // namespace workbench
