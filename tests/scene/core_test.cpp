/*
 * Exercises the application core as plugins meet it, and the reference messages that scene nodes
 * send to those who watch them. The core tests build a Core on the stack and, where global lookups
 * matter, call install() before asking through GetCOREInterface or the free functions. Published
 * interfaces live in a registry outside the core, so their lifetime follows the descriptor objects
 * and not the Core. The later tests work on a bare Scene: a small reference maker attaches to a
 * node, one edit at a time is run, and the messages it recorded are compared with what that kind
 * of edit should send.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "host/plugin/core_interfaces.h"
#include "host/plugin/fp_interface.h"
#include "host/scene/texmap.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "workbench/core/core.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/standard_material.h"

using namespace workbench;

namespace {

TEST(Core, AnswersForItsScene) {
    Core core(nullptr, "/opt/root");
    core.install();
    ASSERT_EQ(GetCOREInterface(), &core);
    Scene& s = core.scene();
    SceneNode* a = s.createNode("a");
    SceneNode* b = s.createNode("b");
    SceneNode* c = s.createNode("c", a);
    // The child is selected before its parent, yet the parent is expected at index 0 below, so the
    // selection is not listed in the order of selecting. Index 2 equals the count and gives null.
    c->setSelected(true);
    a->setSelected(true);

    EXPECT_EQ(core.GetRootNode(), s.root());
    EXPECT_EQ(core.GetSelNodeCount(), 2);
    EXPECT_EQ(core.GetSelNode(0), a);
    EXPECT_EQ(core.GetSelNode(1), c);
    EXPECT_EQ(core.GetSelNode(2), nullptr);
    EXPECT_EQ(core.GetINodeByName("b"), b);
    EXPECT_EQ(core.GetINodeByName("nothing"), nullptr);
    EXPECT_EQ(core.GetDir(APP_MAXROOT_DIR), "/opt/root");

    struct Rate {
        int fps, ticks;
    };
    // Frames per second times ticks per frame is 4800 in each row: 30 * 160, 25 * 192 and 60 * 80.
    // Changing the rate therefore changes the length of a frame in ticks, not the length of a
    // second.
    for (Rate r : {Rate{30, 160}, Rate{25, 192}, Rate{60, 80}}) {
        ASSERT_TRUE(s.setFrameRate(r.fps));
        EXPECT_EQ(GetFrameRate(), r.fps);
        EXPECT_EQ(GetTicksPerFrame(), r.ticks);
    }
    // A rate of zero has no ticks per frame, so it is refused by the return value.
    EXPECT_FALSE(s.setFrameRate(0));

    core.SetTime(320);
    EXPECT_EQ(core.GetTime(), 320);
    // Exactly one redraw: moving the time causes it, and none of the scene edits or rate changes
    // above has added to the count.
    EXPECT_EQ(core.redrawCount(), 1);
    core.SetAnimRange(Interval(0, 1600));
    EXPECT_EQ(core.GetAnimRange(), Interval(0, 1600));
}

TEST(Core, ProgressAndCancel) {
    Core core;
    EXPECT_TRUE(core.ProgressStart("Exporting", true, nullptr, nullptr));
    // Percentages above the range are clamped, 140 to 100. The next update goes down to 42 and is
    // taken as it is, so progress need not rise.
    core.ProgressUpdate(140);
    EXPECT_EQ(core.progress().lastPercent(), 100);
    core.ProgressUpdate(42);
    EXPECT_EQ(core.progress().lastPercent(), 42);
    core.SetCancel(true);
    EXPECT_TRUE(core.GetCancel());
    core.ProgressEnd();
    EXPECT_FALSE(core.progress().running());
}

TEST(Core, AnswersCoreInterfacesFromTheHostRegistry) {
    Core core;
    core.install();
    const Interface_ID id(0x0FBF2520, 0x24EF0661);
    // The registry outlives a single test, so this first lookup also shows that the id is free
    // before the block publishes it.
    EXPECT_EQ(core.GetFPInterface(id), nullptr);
    {
        // Constructing a descriptor with FP_CORE is what publishes it; no register call comes
        // before the lookup. The second one has the same id and stays unpublished while the first
        // holds it.
        FPInterfaceDesc published(id, "probe", "Probe", nullptr, FP_CORE, {});
        FPInterfaceDesc later(id, "later", "Later", nullptr, FP_CORE, {});
        EXPECT_EQ(core.GetFPInterface(id), &published) << "the first library to publish an id keeps it";
        EXPECT_EQ(GetCOREInterface(id), &published);
        // Taking the first one out does not promote the second. The id stays empty until the
        // second is registered explicitly.
        UnRegisterCOREInterface(&published);
        EXPECT_EQ(core.GetFPInterface(id), nullptr);
        EXPECT_TRUE(RegisterCOREInterface(&later));
        EXPECT_EQ(core.GetFPInterface(id), &later);
    }
    EXPECT_EQ(core.GetFPInterface(id), nullptr) << "a destroyed core interface is no longer found";
}

TEST(Core, MessageBoxesAndDialogsBelongToTheMainWindow) {
    Core core;
    const HWND main = core.GetMAXHWnd();
    EXPECT_NE(main, nullptr);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(main, GetMainWindow());
}

TEST(Core, UninstallsWhenDestroyed) {
    {
        // The inner block destroys the core before the global lookup, which must then give null
        // and not a dangling pointer.
        Core core;
        core.install();
    }
    EXPECT_EQ(GetCOREInterface(), nullptr);
}

TEST(Core, ResolvesBitmapsAlongTheSceneSearchPaths) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "workbench_bitmap_paths";
    // Clears what an interrupted earlier run may have left, so that only the file written below
    // can be found.
    fs::remove_all(dir);
    fs::create_directories(dir / "maps");
    // The temporary stream closes at the end of the statement, so the file is complete before any
    // lookup.
    std::ofstream(dir / "maps" / "brick.png") << "x";

    Core core;
    core.install();
    core.scene().setDocumentFolder(dir.string());
    // The search path is relative and is resolved against the document folder set just before.
    core.scene().setBitmapPaths({"maps"});

    struct Case {
        std::string name;
        bool found;
    };
    // A foreign folder in the name, Windows or POSIX style, does not prevent a match: the file
    // name alone is then looked for along the search paths. A missing file and an empty name both
    // report false.
    const Case cases[] = {
        {"brick.png", true},      {"C:\\art\\brick.png", true}, {"/elsewhere/brick.png", true},
        {"maps/brick.png", true}, {"stone.png", false},         {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapInfo bi;
        bi.SetName(c.name);
        std::string full;
        EXPECT_EQ(BMMGetFullFilename(&bi, full), c.found);
        if (c.found) {
            EXPECT_EQ(full, (dir / "maps" / "brick.png").string());
        }
    }
    fs::remove_all(dir);
}

TEST(NodeReferences, SlotsFollowTheirTargets) {
    Scene scene;
    SceneNode* n = scene.createNode("n");
    auto* m = scene.add<StandardMaterial>("m");
    n->SetMtl(m);
    EXPECT_EQ(n->GetReference(NODE_MTL_REF), m);
    // A new node already has a transform controller in its slot, without any call to set one.
    EXPECT_NE(n->GetReference(NODE_TM_REF), nullptr);
    // Slot 3 is kept in the list of plugin references, and deleting the reference removes the
    // entry again instead of leaving a null one.
    EXPECT_EQ(scene.root()->ReplaceReference(3, m), RefResult::SUCCEED);
    EXPECT_EQ(scene.root()->GetReference(3), m);
    EXPECT_EQ(scene.root()->pluginReferences().size(), 1u);
    scene.root()->DeleteReference(3);
    EXPECT_EQ(scene.root()->GetReference(3), nullptr);
    EXPECT_TRUE(scene.root()->pluginReferences().empty());
}

} // namespace

namespace {

// Watches one target the way the live view watches host nodes.
class Watcher : public ReferenceMaker {
public:
    Class_ID ClassID() const override { return Class_ID(7, 7); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 1; }
    ReferenceTarget* GetReference(int) override { return watched; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget* t, PartID& part, RefMessage msg) override {
        // The part is copied out of the reference argument, so the record keeps the value as it
        // was when the message arrived.
        heard.push_back({t, part, msg});
        return RefResult::SUCCEED;
    }
    struct Heard {
        ReferenceTarget* target;
        PartID part;
        RefMessage msg;
    };
    std::vector<Heard> heard;
    ReferenceTarget* watched = nullptr;

protected:
    // Called by the reference system to fill the slot, and with null when the target is deleted,
    // which the last check of the test below relies on.
    void SetReference(int, ReferenceTarget* t) override { watched = t; }
};

TEST(NodeReferences, WatchersOfANodeHearWhatChangesUnderIt) {
    Scene scene;
    SceneNode* n = scene.createNode("n");
    auto* m = scene.add<StandardMaterial>("m");
    n->SetMtl(m);
    Watcher w;
    w.MakeRefByID(FOREVER, 0, n);

    struct Case {
        const char* what;
        std::function<void()> edit;
        PartID part;
        RefMessage msg;
    };
    // The edits share one node, so their order matters: the swap to no material comes last,
    // because after it a material edit would no longer reach the node's watchers.
    const Case cases[] = {
        {"move",
         [&] {
             Scene::keyframes(n)->setConstant({1, 2, 3}, Quat());
         },
         PART_TM, REFMSG_CHANGE},
        // Whatever the material says changed, for the node's watchers it is its material.
        {"material edit", [&] { m->changed(); }, PART_MTL, REFMSG_CHANGE},
        {"selection", [&] { n->setSelected(true); }, PART_SELECT, REFMSG_NODE_SELECTION_CHANGED},
        {"rename", [&] { n->SetName("renamed"); }, PART_ALL, REFMSG_NODE_NAMECHANGE},
        {"material swap", [&] { n->SetMtl(nullptr); }, PART_MTL, REFMSG_NODE_MATERIAL_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w.heard.clear();
        c.edit();
        // One edit must give one message, not a burst. The target checked next is the node itself,
        // even where the material or the controller was what changed.
        ASSERT_EQ(w.heard.size(), 1u);
        EXPECT_EQ(w.heard[0].target, n);
        EXPECT_EQ(w.heard[0].part, c.part);
        EXPECT_EQ(w.heard[0].msg, c.msg);
    }
    w.heard.clear();
    ASSERT_TRUE(scene.deleteNode(n));
    ASSERT_EQ(w.heard.size(), 1u);
    EXPECT_EQ(w.heard[0].msg, REFMSG_TARGET_DELETED);
    EXPECT_EQ(w.watched, nullptr);
}

} // namespace
