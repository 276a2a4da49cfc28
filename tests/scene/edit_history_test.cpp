// The window's edits, undone and redone: the scene comes back as it was, and whoever watches a
// node hears each step as a change message, as a live view would.

#include <gtest/gtest.h>

#include "host/plugin/notify.h"
#include "workbench/scene/edit_history.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/standard_material.h"

using namespace workbench;

namespace {

// Counts the change messages a node sends, the way the scene mirror listens to it.
class NodeListener : public ReferenceMaker {
public:
    // Listening starts with construction, so edits made before it are not counted.
    explicit NodeListener(SceneNode* n) { MakeRefByID(FOREVER, 0, n); }
    // Lets go of the node before the listener's memory goes, as the node would otherwise keep
    // sending messages to it. In the tests the scene is declared first and thus outlives the
    // listener.
    ~NodeListener() override { DeleteAllRefs(); }
    Class_ID ClassID() const override { return Class_ID(7, 8); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 1; }
    ReferenceTarget* GetReference(int) override { return node; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget*, PartID&, RefMessage msg) override {
        // Only plain change messages and deletions are counted; other kinds, such as the one for a
        // new name, pass without effect.
        if (msg == REFMSG_CHANGE)
            ++changes;
        if (msg == REFMSG_TARGET_DELETED)
            ++deletions;
        return RefResult::SUCCEED;
    }
    int changes = 0, deletions = 0;
    ReferenceTarget* node = nullptr;

protected:
    void SetReference(int, ReferenceTarget* t) override { node = t; }
};

// World position including all parents, so an edit of the local position shows up here with the
// parent's offset added.
Point3 worldPos(SceneNode* n, TimeValue t = 0) {
    return n->GetNodeTM(t).GetTrans();
}

void expectNear(const Point3& a, const Point3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(EditHistory, TransformEditsUndoAndRedoWithChangeMessages) {
    Scene scene;
    SceneNode* parent = scene.createNode("parent");
    SceneNode* box = scene.createNode("box", parent);
    Scene::keyframes(parent)->setConstant({10, 0, 0}, Quat());
    NodeListener listener(box);
    EditHistory history(scene);
    int heard = 0;
    // Runs once for each step that succeeds: perform, undo and redo make the 3 expected below.
    history.setOnChange([&] { ++heard; });

    // Starts from the current transform, so that changing the position leaves rotation and scale
    // as they are.
    LocalTransform to = localTransformAt(*box, 0);
    to.position = {0, 5, 0};
    ASSERT_TRUE(history.perform(makeTransformEdit(*box, 0, to)));
    // The parent's (10, 0, 0) plus the local (0, 5, 0).
    expectNear(worldPos(box), {10, 5, 0});
    EXPECT_GT(listener.changes, 0);
    EXPECT_EQ(history.undoLabel(), "Transform box");

    const int before = listener.changes;
    ASSERT_TRUE(history.undo());
    expectNear(worldPos(box), {10, 0, 0});
    EXPECT_GT(listener.changes, before);
    EXPECT_FALSE(history.canUndo());
    ASSERT_TRUE(history.redo());
    expectNear(worldPos(box), {10, 5, 0});
    EXPECT_EQ(heard, 3);
    // The only undone step has been redone already, so there is nothing left and the call returns
    // false.
    EXPECT_FALSE(history.redo());
}

TEST(EditHistory, AKeyedTrackGetsAKeyAtTheEditTimeAndUndoDropsIt) {
    Scene scene;
    SceneNode* n = scene.createNode("n");
    KeyframeController* c = Scene::keyframes(n);
    c->addPositionKey(0, {0, 0, 0});
    // With keys at 0 and 4800, the position at 2400 is halfway, (5, 0, 0). The edit below must
    // break that line at its own time without moving either end.
    c->addPositionKey(4800, {10, 0, 0});
    EditHistory history(scene);
    LocalTransform to = localTransformAt(*n, 2400);
    to.position = {5, 7, 0};
    ASSERT_TRUE(history.perform(makeTransformEdit(*n, 2400, to)));
    // A third key appears at 2400 and the one at 4800 still holds (10, 0, 0). A constant written
    // over the track would have lost both.
    EXPECT_EQ(c->positionKeys().size(), 3u);
    expectNear(worldPos(n, 2400), {5, 7, 0});
    expectNear(worldPos(n, 4800), {10, 0, 0});
    history.undo();
    EXPECT_EQ(c->positionKeys().size(), 2u);
    // With the added key gone, the midpoint is interpolated again: half of 10 is 5, and y is back
    // at 0.
    expectNear(worldPos(n, 2400), {5, 0, 0});
}

TEST(EditHistory, LinkRefusesCyclesAndBroadcastsTheLink) {
    Scene scene;
    SceneNode* a = scene.createNode("a");
    SceneNode* b = scene.createNode("b", a);
    EditHistory history(scene);
    struct Heard {
        std::vector<std::pair<int, void*>> events;
        // The registered pointer comes back as the first argument, which is how a static function
        // reaches its record. The event pairs the notification code with the node concerned.
        static void proc(void* self, NotifyInfo* info) {
            static_cast<Heard*>(self)->events.emplace_back(info->intcode, info->callParam);
        }
    } heard;
    RegisterNotification(&Heard::proc, &heard, NOTIFY_NODE_LINKED);
    RegisterNotification(&Heard::proc, &heard, NOTIFY_NODE_UNLINKED);

    EXPECT_FALSE(history.perform(makeLinkEdit(*a, b))); // a under its own child
    // A refused edit must not enter the history, or undo would reverse something that never
    // happened.
    EXPECT_FALSE(history.canUndo());
    // Null as the new parent means the scene root.
    ASSERT_TRUE(history.perform(makeLinkEdit(*b, nullptr)));
    EXPECT_EQ(b->parent(), scene.root());
    history.undo();
    EXPECT_EQ(b->parent(), a);
    // The record is a local variable, so the callback has to be removed before it goes out of
    // scope.
    UnRegisterNotification(&Heard::proc, &heard);
    // Unlinking comes from moving b to the root, linking from the undo. The refused edit leaves no
    // trace here.
    const std::vector<std::pair<int, void*>> expected{{NOTIFY_NODE_UNLINKED, b}, {NOTIFY_NODE_LINKED, b}};
    EXPECT_EQ(heard.events, expected);
}

TEST(EditHistory, PropertyAndMaterialEditsComeBack) {
    Scene scene;
    SceneNode* n = scene.createNode("n");
    auto* m = scene.add<StandardMaterial>("stone");
    n->SetMtl(m);
    n->userProperties().setBuffer("lod = 2");
    NodeListener listener(n);
    EditHistory history(scene);
    history.perform(makeRenameEdit(*n, "crate"));
    history.perform(makeUserPropertiesEdit(*n, "lod = 3"));
    history.perform(makeDiffuseEdit(*m, {1, 0, 0}));
    EXPECT_EQ(n->GetName(), "crate");
    EXPECT_EQ(m->diffuse, Color(1, 0, 0));
    EXPECT_GE(listener.changes, 2); // the properties and the material reach the node's watchers
    // Undoes until the history runs out, newest edit first; undo returns false when nothing is
    // left.
    while (history.undo()) {
    }
    EXPECT_EQ(n->GetName(), "n");
    EXPECT_EQ(n->userProperties().buffer(), "lod = 2");
    // The test never set a diffuse color before the edit, so this is the one a new material starts
    // with.
    EXPECT_EQ(m->diffuse, Color(0.588f, 0.588f, 0.588f));
}

// A delete undone builds the node again with everything that named it, and the edits made
// before the delete then work on the new node.
TEST(EditHistory, DeleteUndoneRebuildsTheNodeAndItsLinks) {
    Scene scene;
    SceneNode* parent = scene.createNode("parent");
    SceneNode* bone = scene.createNode("bone", parent);
    SceneNode* child = scene.createNode("child", bone);
    SceneNode* camera = scene.createNode("camera");
    // From here the bone is named in several ways: as parent, as a camera's target, as a skin's
    // first bone and as owner of a material and a property text. Undoing the delete has to restore
    // them all.
    camera->setTarget(bone);
    bone->userProperties().setBuffer("weight = 1");
    auto* skin = scene.add<SkinModifier>();
    skin->setBones({bone, parent});
    auto* m = scene.add<StandardMaterial>("m");
    bone->SetMtl(m);

    EditHistory history(scene);
    LocalTransform to;
    to.position = {0, 0, 3};
    // Made before the delete on purpose: this edit refers to a node that will be destroyed and
    // built anew, and must still find it.
    ASSERT_TRUE(history.perform(makeTransformEdit(*bone, 0, to)));
    {
        // The block ends the listener before the undo, so it hears the deletion of the old node
        // only.
        NodeListener listener(bone);
        ASSERT_TRUE(history.perform(makeDeleteEdit(*bone)));
        EXPECT_EQ(listener.deletions, 1);
    }
    EXPECT_EQ(scene.findNode("bone"), nullptr);
    EXPECT_EQ(child->parent(), parent);
    // The slot is emptied but stays in the list. The bone after it keeps its index, and undo can
    // put the rebuilt node back in the same place.
    EXPECT_EQ(skin->bones()[0], nullptr);

    ASSERT_TRUE(history.undo());
    // The old pointer is dead after the delete, so the node is looked up by name from here on.
    SceneNode* rebuilt = scene.findNode("bone");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->parent(), parent);
    EXPECT_EQ(child->parent(), rebuilt);
    EXPECT_EQ(camera->GetTarget(), rebuilt);
    EXPECT_EQ(skin->bones()[0], rebuilt);
    EXPECT_EQ(rebuilt->GetMtl(), m);
    EXPECT_EQ(rebuilt->userProperties().buffer(), "weight = 1");
    // The rebuilt node has the position it had when deleted, with the move included.
    expectNear(worldPos(rebuilt), {0, 0, 3});

    ASSERT_TRUE(history.undo()); // the move, now of the rebuilt node
    expectNear(worldPos(rebuilt), {0, 0, 0});
    // Redo replays in the original order: this one repeats the move, the next one the delete.
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(history.redo()); // deletes the rebuilt node again
    EXPECT_EQ(scene.findNode("bone"), nullptr);
    EXPECT_EQ(child->parent(), parent);
}

} // namespace
