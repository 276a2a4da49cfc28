// A modal dialog that opens a second modal dialog from one of its commands, each with its queue.

#include <gtest/gtest.h>

#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"

namespace {

using namespace ui::headless;

// Drives modal and modeless dialogs through the headless backend, with queued actions in place of
// a user. The modal test queues steps per resource id, then runs an outer dialog whose Edit button
// opens an inner one on a copy of the clip; the return code decides whether the copy is kept. Both
// procedures get their object through the init lParam and keep the pointer in the window's user
// data. The modeless test has no queue: it performs actions one at a time and checks the returned
// text, where empty means done.
constexpr int kOuter = 101, kInner = 110, kEdit = 10, kNameEdit = 1019;

struct Clip {
    std::string name = "Walk";
};

DialogTemplate innerTemplate() {
    DialogTemplate t;
    t.resourceId = kInner;
    t.caption = "Animation Properties";
    t.cx = 181;
    t.cy = 186;
    t.controls = {{kNameEdit, ControlKind::Edit, "", 5, 5, 100, 12},
                  {IDOK, ControlKind::Button, "OK", 5, 160, 40, 12},
                  {IDCANCEL, ControlKind::Button, "Cancel", 60, 160, 40, 12}};
    return t;
}

INT_PTR innerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Read before WM_INITDIALOG has stored the pointer, so the init branch goes by lParam instead
    // of clip.
    auto* clip = reinterpret_cast<Clip*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        SetDlgItemText(dlg, kNameEdit, reinterpret_cast<Clip*>(lParam)->name);
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        clip->name = GetDlgItemText(dlg, kNameEdit);
        EndDialog(dlg, 1);
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, 0);
        return 1;
    }
    return 0;
}

// The outer dialog edits one clip through the inner dialog and remembers the inner results.
struct Outer {
    Clip clip;
    std::vector<INT_PTR> innerResults;
};

INT_PTR outerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* outer = reinterpret_cast<Outer*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        return 1;
    }
    if (msg != WM_COMMAND)
        return 0;
    switch (LOWORD(wParam)) {
    case kEdit: {
        // The inner dialog writes straight into the Clip it is given, so it gets a copy: on a
        // result of 0 the outer clip stays as it was. The copy outlives the dialog because
        // DialogBoxParam returns after the inner dialog has ended.
        Clip copy = outer->clip;
        INT_PTR r = DialogBoxParam(innerTemplate(), dlg, innerProc, reinterpret_cast<LPARAM>(&copy));
        outer->innerResults.push_back(r);
        if (r == 1)
            outer->clip = copy;
        SetWindowText(dlg, outer->clip.name);
        return 1;
    }
    case IDOK:
    case IDCANCEL:
        EndDialog(dlg, LOWORD(wParam) == IDOK);
        return 1;
    }
    return 0;
}

TEST(ModalNesting, EachDialogTakesItsOwnQueueAndResultsComeBackInOrder) {
    ScopedHeadless headless;
    DialogTemplate outerT;
    outerT.resourceId = kOuter;
    outerT.controls = {{kEdit, ControlKind::Button, "Edit", 5, 5, 40, 12},
                       {IDOK, ControlKind::Button, "Export", 5, 20, 40, 12}};
    // Two Edit clicks take the two kInner entries in order: the first types Run and presses OK,
    // giving 1; the second types Jump, runs out of steps and gives 0, so the clip stays Run.
    headless->QueueDialog(kOuter, {{Click(kEdit), Click(kEdit), Press(IDOK)}});
    headless->QueueDialog(kInner, {{Type(kNameEdit, "Run"), Press(IDOK)}});
    headless->QueueDialog(kInner, {{Type(kNameEdit, "Jump")}}); // dry: closed, so cancelled

    Outer outer;
    EXPECT_EQ(DialogBoxParam(outerT, nullptr, outerProc, reinterpret_cast<LPARAM>(&outer)), 1);
    EXPECT_EQ(outer.innerResults, (std::vector<INT_PTR>{1, 0}));
    EXPECT_EQ(outer.clip.name, "Run");

    const auto& dialogs = headless->Dialogs();
    // Records stand in the order the dialogs opened: the outer one comes first although it ends
    // last.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].resourceId, kOuter);
    EXPECT_EQ(dialogs[0].final.caption, "Run");
    EXPECT_EQ(dialogs[1].resourceId, kInner);
    EXPECT_EQ(dialogs[1].final[kNameEdit].text, "Run");
    // The typed text shows in the record even though the cancel kept it out of the clip.
    EXPECT_EQ(dialogs[2].final[kNameEdit].text, "Jump");
    EXPECT_EQ(dialogs[2].result, 0);
    // The inner dialogs are owned by the outer one, which is gone now.
    EXPECT_NE(dialogs[1].owner, nullptr);
    EXPECT_FALSE(IsWindow(dialogs[1].owner));
    for (const auto& d : dialogs)
        EXPECT_TRUE(d.refused.empty());
}

TEST(ModelessDialogs, LiveUntilDestroyedAndTakeActionsDirectly) {
    ScopedHeadless headless;
    DialogTemplate t = innerTemplate();
    // A hidden dialog hides its controls too, so typing is refused until ShowWindow.
    t.visible = false;
    Clip clip;
    HWND dlg = CreateDialogParam(t, nullptr, innerProc, reinterpret_cast<LPARAM>(&clip));
    ASSERT_TRUE(IsWindow(dlg));
    EXPECT_FALSE(IsWindowVisible(dlg));
    EXPECT_EQ(Perform(dlg, Type(kNameEdit, "Idle")), "control 1019 is hidden");
    ShowWindow(dlg, SW_SHOW);
    EXPECT_EQ(Perform(dlg, Type(kNameEdit, "Idle")), "");
    EXPECT_EQ(Perform(dlg, Press(IDOK)), "");
    EXPECT_EQ(clip.name, "Idle");
    EXPECT_TRUE(IsWindow(dlg)); // EndDialog does not destroy a modeless dialog
    HWND edit = GetDlgItem(dlg, kNameEdit);
    DestroyWindow(dlg);
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(GetDlgItemText(dlg, kNameEdit), "");
    // The record list covers modal dialogs; this one, made with CreateDialogParam, leaves no
    // entry.
    EXPECT_TRUE(headless->Dialogs().empty());
}

} // namespace
