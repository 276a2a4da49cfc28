#pragma once
// Scene objects and what they evaluate to. A node's object reference may be a base object or a
// derived object (a modifier stack level, super class GEN_DERIVOB_CLASS_ID) over one.

#include "host/core/reference.h"
#include "host/math/matrix3.h"
#include "host/mesh/mesh.h"

class Object;

// The result of evaluating a node's object pipeline at a time. `obj` is owned by the scene
// (or by the evaluated derived object) and stays valid until the scene changes.
class ObjectState {
public:
    Object* obj = nullptr;
    ObjectState() = default;
    explicit ObjectState(Object* o) : obj(o) {}
};

class HOST_API Object : public ReferenceTarget {
public:
    // The object at the end of the pipeline: this object for base objects.
    virtual ObjectState Eval(TimeValue t) {
        (void)t;
        return ObjectState(this);
    }
    virtual bool CanConvertToType(Class_ID obtype) {
        (void)obtype;
        return false;
    }
    // A new object of the asked class, or this very object when it already is one. The caller
    // deletes the result when it differs from this object.
    virtual Object* ConvertToType(TimeValue t, Class_ID obtype) {
        (void)t;
        (void)obtype;
        return nullptr;
    }
    virtual Box3 GetBoundingBox(TimeValue t) {
        (void)t;
        return {};
    }
};

class HOST_API GeomObject : public Object {
public:
    SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
};

// A triangle mesh object, Class_ID (9, 0).
class HOST_API TriObject : public GeomObject {
public:
    TriObject() = default;
    explicit TriObject(const Mesh& m) : mesh(m) {}
    Class_ID ClassID() const override { return TRIOBJ_CLASS_ID; }
    std::string GetClassName() const override { return "Editable Mesh"; }
    bool CanConvertToType(Class_ID obtype) override { return obtype == TRIOBJ_CLASS_ID; }
    Object* ConvertToType(TimeValue, Class_ID obtype) override {
        return obtype == TRIOBJ_CLASS_ID ? this : nullptr;
    }
    Box3 GetBoundingBox(TimeValue) override;
    Mesh& GetMesh() { return mesh; }
    const Mesh& GetMesh() const { return mesh; }

    Mesh mesh;
};

// Target of a camera or light, Class_ID (0x1020, 0).
class HOST_API TargetObject : public Object {
public:
    Class_ID ClassID() const override { return TARGET_CLASS_ID; }
    SClass_ID SuperClassID() const override { return HELPER_CLASS_ID; }
    std::string GetClassName() const override { return "Target"; }
};

class Modifier;

// A modifier stack level: modifiers applied, top first, to the object below.
class HOST_API IDerivedObject : public Object {
public:
    SClass_ID SuperClassID() const override { return GEN_DERIVOB_CLASS_ID; }
    virtual int NumModifiers() = 0;
    // Modifier 0 is the top of this level.
    virtual Modifier* GetModifier(int index) = 0;
    // The next level down: a base object or another derived object.
    virtual Object* GetObjRef() = 0;
};

class HOST_API Modifier : public ReferenceTarget {
public:
    SClass_ID SuperClassID() const override { return OSM_CLASS_ID; }
    virtual std::string GetName() const { return GetClassName(); }
};
