#pragma once
// A node of the workbench scene.
//
// Ownership: nodes, and everything they refer to, are owned by their Scene; every pointer here
// is borrowed and may be null unless said otherwise. The node refers to its transform controller
// (slot 0), its object (slot 1) and its material (slot 2) through the reference system, so a
// deleted target clears its slot; slots 3 and up hold whatever a plug-in stores there (the root
// keeps plug-in settings in slot 3).
//
// Transforms: the node transform is the controller's local transform times the parent's node
// transform; the root's is the identity. A node with a target node looks at it: its local -Z
// axis points at the target's position and its Y axis leans towards world +Z; position comes
// from its controller, scale is dropped. The object transform is the object offset (scale, then
// rotation, then translation) times the node transform.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/scene/node.h"
#include "workbench/scene/user_properties.h"

namespace workbench {

class Scene;

class SceneNode : public INode {
public:
    // Reference slots a node offers: the three of the host and room for plug-ins.
    static constexpr int kSlotCount = 32;

    SceneNode(Scene& scene, std::string name);
    ~SceneNode() override;
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;

    Scene& scene() { return scene_; }

    // INode
    std::string GetName() const override { return name_; }
    void SetName(const std::string& name) override;
    INode* GetParentNode() override;
    int NumberOfChildren() override { return static_cast<int>(children_.size()); }
    INode* GetChildNode(int i) override;
    bool IsRootNode() override { return parent_ == nullptr; }
    bool Selected() override { return selected_; }
    bool IsHidden(DWORD flags = 0, bool forRenderer = false) override;
    bool CastShadows() override { return castShadows_; }
    bool RcvShadows() override { return receiveShadows_; }
    ULONG GetUnlitSwitch() override { return unlit_; }
    Matrix3 GetNodeTM(TimeValue t, Interval* valid = nullptr) override;
    Matrix3 GetParentTM(TimeValue t) override;
    Matrix3 GetObjectTM(TimeValue t, Interval* valid = nullptr) override;
    Point3 GetObjOffsetPos() override { return offsetPos_; }
    Quat GetObjOffsetRot() override { return offsetRot_; }
    ScaleValue GetObjOffsetScale() override { return offsetScale_; }
    Object* GetObjectRef() override { return object_; }
    ObjectState EvalWorldState(TimeValue t, bool stopAtWSM = true) override;
    Mtl* GetMtl() override { return material_; }
    void SetMtl(Mtl* m) override;
    Control* GetTMController() override { return controller_; }
    INode* GetTarget() override { return target_; }
    bool GetUserPropString(const std::string& key, std::string& value) override;
    bool GetUserPropInt(const std::string& key, int& value) override;
    bool GetUserPropFloat(const std::string& key, float& value) override;
    void SetUserPropString(const std::string& key, const std::string& value) override;
    void SetUserPropInt(const std::string& key, int value) override;
    bool UserPropExists(const std::string& key) override;

    // References
    int NumRefs() override { return kSlotCount; }
    ReferenceTarget* GetReference(int i) override;
    RefResult NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                               RefMessage message) override;

    // Building and editing (each tells the node's dependents).
    SceneNode* parent() { return parent_; }
    const std::vector<SceneNode*>& children() const { return children_; }
    // Moves this node under newParent (null: under the scene root). Fails (false) for the root
    // and when newParent is this node or one of its descendants.
    bool setParent(SceneNode* newParent);
    void setObject(Object* object);
    // Null is refused: every node but the root keeps a transform controller.
    void setController(Control* controller);
    void setTarget(SceneNode* target);
    void setSelected(bool on);
    void setHidden(bool on);
    void setCastShadows(bool on) { castShadows_ = on; }
    void setReceiveShadows(bool on) { receiveShadows_ = on; }
    void setUnlitSwitch(ULONG value) { unlit_ = value; }
    void setObjectOffset(const Point3& pos, const Quat& rot, const ScaleValue& scale);
    UserProperties& userProperties() { return userProps_; }
    const UserProperties& userProperties() const { return userProps_; }
    // The plug-in slots (3 and up) that hold a target, ascending.
    const std::map<int, ReferenceTarget*>& pluginReferences() const { return pluginRefs_; }
    bool hidden() const { return hidden_; }
    bool selected() const { return selected_; }

protected:
    void SetReference(int i, ReferenceTarget* target) override;

private:
    friend class Scene;
    void changed(PartID part);
    Matrix3 lookAt(const Matrix3& ownWorld, TimeValue t);
    // The node transform from the parent's, kept in the cache when `cacheable`.
    Matrix3 placed(const Matrix3& parentWorld, TimeValue t, bool cacheable);

    Scene& scene_;
    std::string name_;
    SceneNode* parent_ = nullptr;
    std::vector<SceneNode*> children_;
    SceneNode* target_ = nullptr;
    Control* controller_ = nullptr;
    Object* object_ = nullptr;
    Mtl* material_ = nullptr;
    std::map<int, ReferenceTarget*> pluginRefs_;
    bool aiming_ = false; // inside lookAt: breaks target cycles
    bool selected_ = false;
    bool hidden_ = false;
    bool castShadows_ = true;
    bool receiveShadows_ = true;
    ULONG unlit_ = 0;
    Point3 offsetPos_;
    Quat offsetRot_;
    ScaleValue offsetScale_;
    UserProperties userProps_;
    // The last GetNodeTM answer, valid at tmCacheTime_ while ReferenceChangeCount() is
    // tmCacheChanges_.
    Matrix3 tmCache_;
    TimeValue tmCacheTime_ = 0;
    std::uint64_t tmCacheChanges_ = ~std::uint64_t(0);
};

} // namespace workbench
