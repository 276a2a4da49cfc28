#pragma once
// The artist's edits of a scene as undoable steps: each changes the scene only through the
// scene model's own setters, so whoever watches the scene (a live view, the window's panels)
// hears the change messages and notifications of an edit, of its undo and of its redo alike.
//
// Ownership: an edit borrows the nodes, materials and controllers it names (all owned by the
// scene). A delete destroys its node; undoing it builds a new node, and the edit history tells
// every edit it holds to name the new node from then on (SceneEdit::renameNode).

#include <memory>
#include <string>
#include <vector>

#include "host/math/quat.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/scene.h"

namespace workbench {

class StandardMaterial;

class SceneEdit {
public:
    virtual ~SceneEdit() = default;
    // The edit's name for menus ("Move Crate01").
    virtual std::string label() const = 0;
    // Carries the edit out (again); false when it cannot be (the edit is then not recorded).
    virtual bool apply(Scene& scene) = 0;
    virtual void revert(Scene& scene) = 0;
    // The node `before` is gone and `after` stands for it (undo of a delete); `before` is only
    // compared, never read.
    virtual void renameNode(const SceneNode* before, SceneNode* after) = 0;
    // A node this edit made anew on its last revert (the undone delete), else null.
    virtual SceneNode* recreated() const { return nullptr; }
    virtual const SceneNode* removed() const { return nullptr; }
};

// A node's local transform at one time: translation, rotation, scale (applied scale first).
struct LocalTransform {
    Point3 position;
    Quat rotation;
    Point3 scale{1.0f, 1.0f, 1.0f};
};

// The node's local transform at time t, from its keyed controller; identity without one.
LocalTransform localTransformAt(SceneNode& node, TimeValue t);

// Sets the node's local transform at time t: a track without keys takes the value as its
// constant, a keyed track gets (or replaces) a key at t. Only keyed controllers are edited;
// other nodes refuse the edit.
std::unique_ptr<SceneEdit> makeTransformEdit(SceneNode& node, TimeValue t, const LocalTransform& to);
std::unique_ptr<SceneEdit> makeRenameEdit(SceneNode& node, const std::string& name);
// Replaces the node's whole user-property text.
std::unique_ptr<SceneEdit> makeUserPropertiesEdit(SceneNode& node, const std::string& text);
// The diffuse colour of a standard material (components 0 to 1).
std::unique_ptr<SceneEdit> makeDiffuseEdit(StandardMaterial& material, const Color& to);
// Links the node under parent (null: unlinks it, under the scene root). Refused when the link
// would make a cycle. The scene model broadcasts NOTIFY_NODE_LINKED or NOTIFY_NODE_UNLINKED.
std::unique_ptr<SceneEdit> makeLinkEdit(SceneNode& node, SceneNode* parent);
// Deletes the node (children move to its parent). Undo builds the node again with its name,
// parent, children, object, material, controller, target, flags, object offset, user
// properties, plug-in references, the nodes that aimed at it and the skin and physique entries
// that named it.
std::unique_ptr<SceneEdit> makeDeleteEdit(SceneNode& node);

} // namespace workbench
