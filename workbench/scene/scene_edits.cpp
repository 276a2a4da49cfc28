/*
 * Implements the undoable edits behind the make functions at the end, one class for each kind of
 * change. apply first stores the state it is about to overwrite and then makes the change; revert
 * writes that stored state back, so it relies on an apply having run before it. Since a redo is
 * another apply, the old state is captured afresh each time. Most edits hold a raw node pointer,
 * which stays usable across an undone delete only because renameNode redirects it to the rebuilt
 * node. The delete edit has the most to keep, as it must also repair other nodes and modifiers
 * that pointed at the lost node.
 */
#include "workbench/scene/scene_edits.h"

#include <algorithm>

#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/standard_material.h"

namespace workbench {

namespace {

// Everything a keyed controller holds, to put it back exactly as it was.
struct ControllerState {
    // of() fills these by position, so the declaration order matters: position and scale share a
    // type, and swapping them would still compile but exchange their values.
    Point3 position, scale;
    Quat rotation;
    std::vector<Key<Point3>> positionKeys, scaleKeys;
    std::vector<Key<Quat>> rotationKeys;

    static ControllerState of(const KeyframeController& c) {
        return {c.constantPosition(), c.constantScale(), c.constantRotation(),
                c.positionKeys(),     c.scaleKeys(),     c.rotationKeys()};
    }
    // Keys are cleared first because adding keys alone would leave behind a key the edit had
    // created at a new time. Note that setConstant takes rotation before scale, unlike the member
    // order here.
    void restore(KeyframeController& c) const {
        c.clearKeys();
        c.setConstant(position, rotation, scale);
        for (const auto& k : positionKeys)
            c.addPositionKey(k.time, k.value);
        for (const auto& k : rotationKeys)
            c.addRotationKey(k.time, k.value);
        for (const auto& k : scaleKeys)
            c.addScaleKey(k.time, k.value);
    }
};

// The edits below name one node; renameNode follows it to a rebuilt one.
class NodeEdit : public SceneEdit {
public:
    // The node is taken by reference, so it can't be null, but kept as a pointer so that it can be
    // redirected later. Say node A is renamed, deleted and brought back as B: the rename edit then
    // gets renameNode(A, B), and its own undo acts on B.
    explicit NodeEdit(SceneNode& node) : node_(&node) {}
    void renameNode(const SceneNode* before, SceneNode* after) override {
        if (node_ == before)
            node_ = after;
    }

protected:
    SceneNode* node_;
};

// Sets position, rotation and scale at one time, deciding for each track separately whether the
// value becomes the constant or a key. The whole controller is saved beforehand, so undo needs no
// record of which tracks were keyed.
class TransformEdit : public NodeEdit {
public:
    TransformEdit(SceneNode& node, TimeValue t, const LocalTransform& to)
        : NodeEdit(node), time_(t), to_(to) {}
    std::string label() const override { return "Transform " + node_->GetName(); }
    bool apply(Scene&) override {
        KeyframeController* c = Scene::keyframes(node_);
        if (!c)
            return false;
        before_ = ControllerState::of(*c);
        // A keyed track keeps its constant, and only an unkeyed one takes the new value here. With
        // position keys at 0 and 100 and no others, an edit at time 50 keeps the position
        // constant, replaces the rotation and scale constants, and then adds a position key at 50.
        Point3 p = c->positionKeys().empty() ? to_.position : c->constantPosition();
        Quat r = c->rotationKeys().empty() ? to_.rotation : c->constantRotation();
        Point3 s = c->scaleKeys().empty() ? to_.scale : c->constantScale();
        c->setConstant(p, r, s);
        if (!c->positionKeys().empty())
            c->addPositionKey(time_, to_.position);
        if (!c->rotationKeys().empty())
            c->addRotationKey(time_, to_.rotation);
        if (!c->scaleKeys().empty())
            c->addScaleKey(time_, to_.scale);
        return true;
    }
    void revert(Scene&) override {
        // The controller is looked up again instead of being remembered from apply, since node_
        // may by now point to a rebuilt node.
        if (KeyframeController* c = Scene::keyframes(node_))
            before_.restore(*c);
    }

private:
    TimeValue time_;
    LocalTransform to_;
    ControllerState before_;
};

class RenameEdit : public NodeEdit {
public:
    RenameEdit(SceneNode& node, std::string name) : NodeEdit(node), name_(std::move(name)) {}
    std::string label() const override { return "Rename " + before_ + " to " + name_; }
    bool apply(Scene&) override {
        // The old name is read before SetName overwrites it; label() uses it too, so the label is
        // complete only after apply.
        before_ = node_->GetName();
        node_->SetName(name_);
        return true;
    }
    void revert(Scene&) override { node_->SetName(before_); }

private:
    std::string name_, before_;
};

// Swaps the whole property text, keeping the previous buffer for undo. Both directions go through
// set(), so watchers are notified either way.
class UserPropertiesEdit : public NodeEdit {
public:
    UserPropertiesEdit(SceneNode& node, std::string text) : NodeEdit(node), text_(std::move(text)) {}
    std::string label() const override { return "User Properties of " + node_->GetName(); }
    bool apply(Scene&) override {
        before_ = node_->userProperties().buffer();
        set(text_);
        return true;
    }
    void revert(Scene&) override { set(before_); }

private:
    // The buffer has no setter that tells watchers; the node does it for them.
    void set(const std::string& text) {
        node_->userProperties().setBuffer(text);
        node_->NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
    }
    std::string text_, before_;
};

class DiffuseEdit : public SceneEdit {
public:
    DiffuseEdit(StandardMaterial& material, const Color& to) : material_(material), to_(to) {}
    std::string label() const override { return "Colour of " + material_.GetName(); }
    bool apply(Scene&) override {
        before_ = material_.diffuse;
        set(to_);
        return true;
    }
    void revert(Scene&) override { set(before_); }
    // This edit holds a material and no node, so a rebuilt node leaves it unaffected.
    void renameNode(const SceneNode*, SceneNode*) override {}

private:
    void set(const Color& c) {
        // The colour is a plain field, so assigning it tells nobody; changed() has to follow the
        // assignment.
        material_.diffuse = c;
        material_.changed();
    }
    StandardMaterial& material_;
    Color to_, before_;
};

class LinkEdit : public NodeEdit {
public:
    LinkEdit(SceneNode& node, SceneNode* parent) : NodeEdit(node), parent_(parent) {}
    std::string label() const override {
        return parent_ ? "Link " + node_->GetName() + " to " + parent_->GetName()
                       : "Unlink " + node_->GetName();
    }
    bool apply(Scene& scene) override {
        // A parent that is the root is stored as null, which setParent takes to mean the root.
        before_ = node_->parent() == scene.root() ? nullptr : node_->parent();
        return node_->setParent(parent_);
    }
    void revert(Scene&) override { node_->setParent(before_); }
    void renameNode(const SceneNode* before, SceneNode* after) override {
        NodeEdit::renameNode(before, after);
        // Either parent may itself have been deleted and rebuilt since, so both pointers need
        // redirecting as well as the node.
        if (parent_ == before)
            parent_ = after;
        if (before_ == before)
            before_ = after;
    }

private:
    SceneNode* parent_;
    SceneNode* before_ = nullptr;
};

// Tells whether any vertex refers to the node in its influences or its floating list. Both must be
// searched, because undo repairs both.
bool namesNode(const PhysiqueModifier& phy, const SceneNode& node) {
    for (const PhysiqueVertex& v : phy.vertices())
        for (const auto* list : {&v.influences, &v.floating})
            for (const PhysiqueInfluence& in : *list)
                if (in.node == &node)
                    return true;
    return false;
}

// What a deleted node was, to build it again.
struct NodeRecord {
    std::string name;
    SceneNode* parent = nullptr; // null: the root
    std::vector<SceneNode*> children;
    std::vector<SceneNode*> aimers;
    Object* object = nullptr;
    Mtl* material = nullptr;
    Control* controller = nullptr;
    SceneNode* target = nullptr;
    bool selected = false, hidden = false, castShadows = true, receiveShadows = true;
    ULONG unlit = 0;
    Point3 offsetPos;
    Quat offsetRot;
    ScaleValue offsetScale;
    std::string userText;
    std::map<int, ReferenceTarget*> pluginRefs;
    std::vector<std::pair<SkinModifier*, std::vector<INode*>>> skins;
    std::vector<std::pair<PhysiqueModifier*, std::vector<PhysiqueVertex>>> physiques;
};

// Deletes a node and, on undo, builds a replacement at a new address. removed() and recreated()
// give the old and new pointers, the pair that renameNode takes on other edits.
class DeleteEdit : public NodeEdit {
public:
    explicit DeleteEdit(SceneNode& node) : NodeEdit(node) {}
    std::string label() const override { return "Delete " + record_.name; }
    bool apply(Scene& scene) override {
        if (node_ == scene.root())
            return false;
        // Recording must come before deleteNode, which moves the children away and destroys the
        // node. label() also reads the name from the record, since the node can't be asked
        // afterwards.
        record(scene);
        removed_ = node_;
        recreated_ = nullptr;
        return scene.deleteNode(node_);
    }
    void revert(Scene& scene) override {
        const NodeRecord& r = record_;
        SceneNode* n = scene.createNode(r.name, r.parent);
        n->setController(r.controller);
        n->setObject(r.object);
        n->SetMtl(r.material);
        n->setTarget(r.target);
        n->setHidden(r.hidden);
        n->setCastShadows(r.castShadows);
        n->setReceiveShadows(r.receiveShadows);
        n->setUnlitSwitch(r.unlit);
        n->setObjectOffset(r.offsetPos, r.offsetRot, r.offsetScale);
        n->userProperties().setBuffer(r.userText);
        for (const auto& [slot, target] : r.pluginRefs)
            n->ReplaceReference(slot, target);
        // The children were moved to the node's parent by the delete; setParent takes them back
        // from there, and appends, so the recorded order is kept under the new node.
        for (SceneNode* child : r.children)
            child->setParent(n);
        for (SceneNode* aimer : r.aimers)
            aimer->setTarget(n);
        for (const auto& [skin, bones] : r.skins) {
            // The recorded list still holds the old address, so a copy is patched. removed_ is
            // only compared here, as the node behind it no longer exists.
            std::vector<INode*> restored = bones;
            std::replace_if(
                restored.begin(), restored.end(), [&](const INode* b) { return b == removed_; }, n);
            skin->setBones(std::move(restored));
        }
        for (const auto& [phy, verts] : r.physiques) {
            std::vector<PhysiqueVertex> restored = verts;
            for (PhysiqueVertex& v : restored)
                for (auto* list : {&v.influences, &v.floating})
                    for (PhysiqueInfluence& in : *list)
                        if (in.node == removed_)
                            in.node = n;
            phy->setVertices(std::move(restored));
        }
        // Selection is set last, so its message goes out once the node has its links, object and
        // modifier entries again.
        n->setSelected(r.selected);
        recreated_ = n;
    }
    void renameNode(const SceneNode* before, SceneNode* after) override {
        NodeEdit::renameNode(before, after);
        NodeRecord& r = record_;
        for (SceneNode** p : {&r.parent, &r.target})
            if (*p == before)
                *p = after;
        // std::replace wants the old and new values in one type, hence the cast; the old pointer
        // is still only compared.
        for (auto* list : {&r.children, &r.aimers})
            std::replace(list->begin(), list->end(), const_cast<SceneNode*>(before), after);
    }
    SceneNode* recreated() const override { return recreated_; }
    const SceneNode* removed() const override { return removed_; }

private:
    // Builds the record in a local and moves it in whole, so a redo starts with empty lists
    // instead of adding to those of the previous delete.
    void record(Scene& scene) {
        SceneNode& n = *node_;
        NodeRecord r;
        r.name = n.GetName();
        r.parent = n.parent() == scene.root() ? nullptr : n.parent();
        r.children = n.children();
        // A node keeps no list of those aiming at it, so every node in the scene has to be asked
        // for its target.
        for (SceneNode* other : scene.nodes())
            if (other->GetTarget() == &n)
                r.aimers.push_back(other);
        r.object = n.GetObjectRef();
        r.material = n.GetMtl();
        r.controller = n.GetTMController();
        r.target = dynamic_cast<SceneNode*>(n.GetTarget());
        r.selected = n.selected();
        r.hidden = n.hidden();
        r.castShadows = n.CastShadows();
        r.receiveShadows = n.RcvShadows();
        r.unlit = n.GetUnlitSwitch();
        r.offsetPos = n.GetObjOffsetPos();
        r.offsetRot = n.GetObjOffsetRot();
        r.offsetScale = n.GetObjOffsetScale();
        r.userText = n.userProperties().buffer();
        r.pluginRefs = n.pluginReferences();
        // Modifiers refer to bones by pointer without the node knowing, so everything the scene
        // owns is searched. Only those that name this node are stored, which leaves the rest
        // untouched by undo.
        for (ReferenceTarget* t : scene.owned()) {
            if (auto* skin = dynamic_cast<SkinModifier*>(t)) {
                if (std::find(skin->bones().begin(), skin->bones().end(), &n) != skin->bones().end())
                    r.skins.emplace_back(skin, skin->bones());
            } else if (auto* phy = dynamic_cast<PhysiqueModifier*>(t)) {
                if (namesNode(*phy, n))
                    r.physiques.emplace_back(phy, phy->vertices());
            }
        }
        record_ = std::move(r);
    }

    NodeRecord record_;
    const SceneNode* removed_ = nullptr;
    SceneNode* recreated_ = nullptr;
};

} // namespace

LocalTransform localTransformAt(SceneNode& node, TimeValue t) {
    LocalTransform out;
    // Without a keyed controller the defaults of LocalTransform are returned, including a scale of
    // 1 on each axis.
    if (KeyframeController* c = Scene::keyframes(&node)) {
        out.position = c->positionAt(t);
        out.rotation = c->rotationAt(t);
        out.scale = c->scaleAt(t);
    }
    return out;
}

// As with the other make functions, nothing in the scene changes yet: the old values are read when
// apply runs, not when the edit is built.
std::unique_ptr<SceneEdit> makeTransformEdit(SceneNode& node, TimeValue t, const LocalTransform& to) {
    return std::make_unique<TransformEdit>(node, t, to);
}
std::unique_ptr<SceneEdit> makeRenameEdit(SceneNode& node, const std::string& name) {
    return std::make_unique<RenameEdit>(node, name);
}
std::unique_ptr<SceneEdit> makeUserPropertiesEdit(SceneNode& node, const std::string& text) {
    return std::make_unique<UserPropertiesEdit>(node, text);
}
std::unique_ptr<SceneEdit> makeDiffuseEdit(StandardMaterial& material, const Color& to) {
    return std::make_unique<DiffuseEdit>(material, to);
}
std::unique_ptr<SceneEdit> makeLinkEdit(SceneNode& node, SceneNode* parent) {
    return std::make_unique<LinkEdit>(node, parent);
}
std::unique_ptr<SceneEdit> makeDeleteEdit(SceneNode& node) {
    return std::make_unique<DeleteEdit>(node);
}

} // namespace workbench
