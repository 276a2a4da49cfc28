#include "workbench/scene/scene_node.h"

#include <algorithm>
#include <cmath>

#include "host/plugin/notify.h"
#include "host/scene/control.h"
#include "host/scene/material.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/scene.h"

namespace workbench {

SceneNode::SceneNode(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {}

SceneNode::~SceneNode() = default;

void SceneNode::SetName(const std::string& name) {
    name_ = name;
    NotifyDependents(FOREVER, PART_ALL, REFMSG_NODE_NAMECHANGE);
}

INode* SceneNode::GetParentNode() {
    return parent_;
}

INode* SceneNode::GetChildNode(int i) {
    if (i < 0 || i >= NumberOfChildren())
        return nullptr;
    return children_[static_cast<size_t>(i)];
}

bool SceneNode::IsHidden(DWORD, bool) {
    return hidden_;
}

namespace {
// Aims being worked out: inside one, a target cycle answers differently, so no cached transform
// is used or kept then.
int aimsInProgress = 0;
} // namespace

Matrix3 SceneNode::GetNodeTM(TimeValue t, Interval* valid) {
    if (valid)
        *valid = Interval(t, t);
    if (!parent_)
        return Matrix3();
    // Sampling a deep hierarchy asks for every ancestor at every time: the last answer is kept
    // until anything in the scene changes.
    const bool cacheable = aimsInProgress == 0;
    const std::uint64_t changes = ReferenceChangeCount();
    auto cached = [&](const SceneNode& n) {
        return cacheable && n.tmCacheChanges_ == changes && n.tmCacheTime_ == t;
    };
    if (cached(*this))
        return tmCache_;
    // The ancestors are walked in a loop, not by recursion, so that a hierarchy of any depth fits
    // the stack: first up to the nearest one whose transform is known, then down from there.
    std::vector<SceneNode*> unknown;
    Matrix3 world; // the scene root's
    for (SceneNode* n = this; n->parent_; n = n->parent_) {
        if (n != this && cached(*n)) {
            world = n->tmCache_;
            break;
        }
        unknown.push_back(n);
    }
    for (auto it = unknown.rbegin(); it != unknown.rend(); ++it)
        world = (*it)->placed(world, t, cacheable);
    return world;
}

Matrix3 SceneNode::placed(const Matrix3& parentWorld, TimeValue t, bool cacheable) {
    const std::uint64_t changes = ReferenceChangeCount();
    Matrix3 local = controller_ ? controller_->GetLocalTM(t) : Matrix3();
    Matrix3 world = local * parentWorld;
    Matrix3 result = target_ ? lookAt(world, t) : world;
    if (cacheable && ReferenceChangeCount() == changes) {
        tmCache_ = result;
        tmCacheTime_ = t;
        tmCacheChanges_ = changes;
    }
    return result;
}

Matrix3 SceneNode::lookAt(const Matrix3& ownWorld, TimeValue t) {
    // A target whose position depends on this node's look (a cycle) sees this node unaimed.
    if (aiming_)
        return ownWorld;
    aiming_ = true;
    ++aimsInProgress;
    const Point3 targetPos = target_->GetNodeTM(t).GetTrans();
    --aimsInProgress;
    aiming_ = false;
    const Point3 pos = ownWorld.GetTrans();
    Point3 z = pos - targetPos;
    if (z.Length() < 1e-6f)
        return ownWorld;
    z = z.Normalize();
    Point3 up = std::fabs(DotProd(z, Point3::ZAxis)) > 0.9999f ? Point3::YAxis : Point3::ZAxis;
    Point3 x = CrossProd(up, z).Normalize();
    Point3 y = CrossProd(z, x);
    return Matrix3(x, y, z, pos);
}

Matrix3 SceneNode::GetParentTM(TimeValue t) {
    return parent_ ? parent_->GetNodeTM(t) : Matrix3();
}

Matrix3 SceneNode::GetObjectTM(TimeValue t, Interval* valid) {
    Matrix3 offset;
    ApplyScaling(offset, offsetScale_);
    RotateMatrix(offset, offsetRot_);
    offset.Translate(offsetPos_);
    return offset * GetNodeTM(t, valid);
}

ObjectState SceneNode::EvalWorldState(TimeValue t, bool) {
    if (!object_)
        return ObjectState();
    if (auto* stack = dynamic_cast<DerivedObject*>(object_))
        return stack->evalFor(this, t);
    return object_->Eval(t);
}

void SceneNode::SetMtl(Mtl* m) {
    ReplaceReference(NODE_MTL_REF, m);
    NotifyDependents(FOREVER, PART_MTL, REFMSG_NODE_MATERIAL_CHANGED);
}

bool SceneNode::GetUserPropString(const std::string& key, std::string& value) {
    return userProps_.getString(key, value);
}
bool SceneNode::GetUserPropInt(const std::string& key, int& value) {
    return userProps_.getInt(key, value);
}
bool SceneNode::GetUserPropFloat(const std::string& key, float& value) {
    return userProps_.getFloat(key, value);
}
void SceneNode::SetUserPropString(const std::string& key, const std::string& value) {
    userProps_.setString(key, value);
}
void SceneNode::SetUserPropInt(const std::string& key, int value) {
    userProps_.setInt(key, value);
}
bool SceneNode::UserPropExists(const std::string& key) {
    return userProps_.exists(key);
}

ReferenceTarget* SceneNode::GetReference(int i) {
    switch (i) {
    case NODE_TM_REF:
        return controller_;
    case NODE_OBJ_REF:
        return object_;
    case NODE_MTL_REF:
        return material_;
    default:
        break;
    }
    auto it = pluginRefs_.find(i);
    return it == pluginRefs_.end() ? nullptr : it->second;
}

void SceneNode::SetReference(int i, ReferenceTarget* target) {
    switch (i) {
    case NODE_TM_REF:
        controller_ = dynamic_cast<Control*>(target);
        return;
    case NODE_OBJ_REF:
        object_ = dynamic_cast<Object*>(target);
        return;
    case NODE_MTL_REF:
        material_ = dynamic_cast<Mtl*>(target);
        return;
    default:
        break;
    }
    if (target)
        pluginRefs_[i] = target;
    else
        pluginRefs_.erase(i);
}

RefResult SceneNode::NotifyRefChanged(const Interval& changeInt, ReferenceTarget* target, PartID& part,
                                      RefMessage message) {
    // What the node holds is part of the node for whoever watches it. A change of its material
    // is a material change of the node whatever the material says it touched: watchers of the
    // node must not take it for a change of transform or geometry.
    if (message == REFMSG_CHANGE)
        NotifyDependents(changeInt, target && target == material_ ? PART_MTL : part, REFMSG_CHANGE);
    return RefResult::SUCCEED;
}

bool SceneNode::setParent(SceneNode* newParent) {
    if (!parent_)
        return false;
    if (!newParent)
        newParent = scene_.root();
    for (SceneNode* p = newParent; p; p = p->parent_)
        if (p == this)
            return false;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = newParent;
    newParent->children_.push_back(this);
    changed(PART_TM);
    BroadcastNotification(newParent == scene_.root() ? NOTIFY_NODE_UNLINKED : NOTIFY_NODE_LINKED,
                          static_cast<INode*>(this));
    return true;
}

void SceneNode::setObject(Object* object) {
    ReplaceReference(NODE_OBJ_REF, object);
    changed(PART_OBJ);
}

void SceneNode::setController(Control* controller) {
    if (!controller)
        return;
    ReplaceReference(NODE_TM_REF, controller);
    changed(PART_TM);
}

void SceneNode::setTarget(SceneNode* target) {
    target_ = target == this ? nullptr : target;
    changed(PART_TM);
}

void SceneNode::setSelected(bool on) {
    selected_ = on;
    NotifyDependents(FOREVER, PART_SELECT, REFMSG_NODE_SELECTION_CHANGED);
}

void SceneNode::setHidden(bool on) {
    hidden_ = on;
    changed(PART_DISPLAY);
}

void SceneNode::setObjectOffset(const Point3& pos, const Quat& rot, const ScaleValue& scale) {
    offsetPos_ = pos;
    offsetRot_ = rot;
    offsetScale_ = scale;
    changed(PART_TM);
}

void SceneNode::changed(PartID part) {
    NotifyDependents(FOREVER, part, REFMSG_CHANGE);
}

} // namespace workbench
