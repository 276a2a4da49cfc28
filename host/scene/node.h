#pragma once
// Scene nodes. Transforms: GetNodeTM is the node's pivot in world space; GetObjectTM adds the
// object offset (what vertices are transformed by); GetParentTM is the parent's node transform.

#include <string>

#include "host/core/reference.h"
#include "host/math/decomp.h"
#include "host/math/matrix3.h"
#include "host/scene/object.h"

class Control;
class Mtl;

// Reference slots of a node. The scene root keeps plug-in references in higher slots
// (for instance slot 3, the exporter's sky material).
constexpr int NODE_TM_REF = 0;
constexpr int NODE_OBJ_REF = 1;
constexpr int NODE_MTL_REF = 2;

class HOST_API INode : public ReferenceTarget {
public:
    SClass_ID SuperClassID() const override { return BASENODE_CLASS_ID; }
    Class_ID ClassID() const override { return Class_ID(1, 0); }

    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& name) = 0;

    // Hierarchy; the scene root has no parent.
    virtual INode* GetParentNode() = 0;
    virtual int NumberOfChildren() = 0;
    virtual INode* GetChildNode(int i) = 0;
    virtual bool IsRootNode() = 0;

    virtual bool Selected() = 0;
    // Hidden in the viewports (flags and forRenderer are accepted for the host's signature).
    virtual bool IsHidden(DWORD flags = 0, bool forRenderer = false) = 0;
    virtual bool CastShadows() = 0;
    virtual bool RcvShadows() = 0;
    // Non-zero: the node's materials are rendered without lighting.
    virtual ULONG GetUnlitSwitch() = 0;

    virtual Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) = 0;
    virtual Matrix3 GetParentTM(TimeValue t) = 0;
    virtual Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr) = 0;
    virtual Matrix3 GetObjTMAfterWSM(TimeValue t, Interval* valid = nullptr) { return GetObjectTM(t, valid); }

    // The object offset: the object's placement relative to the node's pivot.
    virtual Point3 GetObjOffsetPos() = 0;
    virtual Quat GetObjOffsetRot() = 0;
    virtual ScaleValue GetObjOffsetScale() = 0;

    // The object reference (a base object or a derived object); may be null.
    virtual Object* GetObjectRef() = 0;
    // The object at the top of the pipeline at time t; obj is null for an empty node.
    virtual ObjectState EvalWorldState(TimeValue t, bool stopAtWSM = true) = 0;

    virtual Mtl* GetMtl() = 0;
    virtual void SetMtl(Mtl* m) = 0;
    virtual Control* GetTMController() = 0;
    // The target of a target camera or light; null otherwise.
    virtual INode* GetTarget() = 0;

    // User properties, typed on the node as "key = value" lines. The getters return false
    // and leave the value alone when the key is missing.
    virtual bool GetUserPropString(const std::string& key, std::string& value) = 0;
    virtual bool GetUserPropInt(const std::string& key, int& value) = 0;
    virtual bool GetUserPropFloat(const std::string& key, float& value) = 0;
    virtual void SetUserPropString(const std::string& key, const std::string& value) = 0;
    virtual void SetUserPropInt(const std::string& key, int value) = 0;
    virtual bool UserPropExists(const std::string& key) = 0;
};
