// Modal dialogs driven through the headless backend's queued actions.

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/list_view.h"

namespace {

using namespace ui::headless;

// Runs modal dialogs without an artist: a test queues a script of actions, DialogBoxParam plays it
// against a dialog procedure, and the DialogRecord kept by the backend shows what was refused and
// how the controls ended. optionsProc, the usual procedure, reports what it saw through the Seen
// passed as creation parameter. A script must be queued before the dialog is run, since the call
// returns only when the dialog has ended. Other procedures cover a dialog that never ends, one
// that ends early and one that enables a control late.
constexpr int kAnimations = 1004, kSceneManager = 1005, kName = 1019, kLevelEdit = 1490, kLevelSpin = 1496,
              kClips = 1008, kClear = 3;

// kSceneManager starts disabled, so clicks on it are refused until a procedure enables it, and
// kName holds at most 99 characters.
DialogTemplate optionsTemplate() {
    DialogTemplate t;
    t.resourceId = 101;
    t.cx = 200;
    t.cy = 120;
    t.controls = {
        {kAnimations, ControlKind::CheckBox, "Export animations", 5, 5, 80, 10},
        {kSceneManager, ControlKind::CheckBox, "Export to SceneManager", 5, 18, 80, 10, false},
        {kName, ControlKind::Edit, "", 5, 30, 80, 12, true, false, true, ControlStyle::None, 99},
        {kLevelEdit, ControlKind::IntegerEdit, "", 5, 45, 30, 12},
        {kLevelSpin, ControlKind::Spinner, "", 36, 45, 8, 12},
        {kClips, ControlKind::ListView, "", 5, 60, 150, 40},
        {kClear, ControlKind::Button, "Clear List", 160, 60, 35, 12},
        {IDOK, ControlKind::Button, "Export", 100, 104, 40, 12},
        {IDCANCEL, ControlKind::Button, "Cancel", 150, 104, 40, 12},
    };
    return t;
}

// What the options procedure saw; its address is the dialog's creation parameter.
struct Seen {
    std::vector<int> doubleClicks;
    std::vector<int> spinnerValues;
    std::vector<std::string> nameChanges;
    std::string nameAtOk;
    LPARAM initParam = 0;
};

INT_PTR optionsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Zero until WM_INITDIALOG has stored the pointer, so that case must go through lParam instead
    // of seen.
    auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        // Stored before any control is touched, so a message sent from the calls below would
        // already find the Seen.
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        reinterpret_cast<Seen*>(lParam)->initParam = lParam;
        ISpinnerControl* spin = GetISpinner(GetDlgItem(dlg, kLevelSpin));
        spin->SetLimits(0, 3, 0);
        spin->LinkToEdit(GetDlgItem(dlg, kLevelEdit), EDITTYPE_INT);
        // The start value is not reported through CC_SPINNER_CHANGE: the tests expect
        // spinnerValues without this 1.
        spin->SetValue(1, 0);
        ReleaseISpinner(spin);
        HWND list = GetDlgItem(dlg, kClips);
        ListView_InsertColumn(list, 0, "Name", LVCFMT_LEFT, 75);
        ListView_InsertColumn(list, 1, "Start", LVCFMT_RIGHT, 60);
        for (const char* name : {"Walk", "Run"}) {
            int row = ListView_InsertItem(list, ListView_GetItemCount(list), name);
            ListView_SetItemText(list, row, 1, "0");
        }
        return 1;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kAnimations:
            // The check box has already changed when WM_COMMAND arrives, so the state read here is
            // the new one.
            EnableWindow(GetDlgItem(dlg, kSceneManager), IsDlgButtonChecked(dlg, kAnimations) == BST_CHECKED);
            return 1;
        case kName:
            if (HIWORD(wParam) == EN_CHANGE)
                seen->nameChanges.push_back(GetDlgItemText(dlg, kName));
            return 1;
        case kClear:
            ListView_DeleteAllItems(GetDlgItem(dlg, kClips));
            return 1;
        case IDOK:
            seen->nameAtOk = GetDlgItemText(dlg, kName);
            // The second argument becomes the result of DialogBoxParam: 1 for OK, 0 for cancel.
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL:
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    case WM_NOTIFY: {
        auto* info = reinterpret_cast<NMITEMACTIVATE*>(lParam);
        if (info->hdr.code == NM_DBLCLK && info->hdr.idFrom == kClips) {
            seen->doubleClicks.push_back(info->iItem);
            // iItem is -1 when the double-click hits no row; that appends a row whose Start cell
            // stays empty.
            if (info->iItem < 0)
                ListView_InsertItem(info->hdr.hwndFrom, ListView_GetItemCount(info->hdr.hwndFrom),
                                    "New Animation");
        }
        return 1;
    }
    case CC_SPINNER_CHANGE:
        seen->spinnerValues.push_back(reinterpret_cast<ISpinnerControl*>(lParam)->GetIVal());
        return 1;
    }
    return 0;
}

class DialogScriptTest : public ::testing::Test {
protected:
    // Each run adds to the same seen, which is new for each test but not for each run.
    INT_PTR run() {
        return DialogBoxParam(optionsTemplate(), nullptr, optionsProc, reinterpret_cast<LPARAM>(&seen));
    }
    // Needs a dialog on record: back() on an empty list is undefined, and a dialog ended during
    // WM_INITDIALOG leaves no record.
    const DialogRecord& last() { return headless->Dialogs().back(); }

    ScopedHeadless headless;
    Seen seen;
};

TEST_F(DialogScriptTest, QueuedActionsRunInOrderAndOkEndsWithItsValue) {
    // The order matters: clicking kAnimations enables kSceneManager, and without it the next click
    // would be refused.
    headless->QueueDialog(
        101, {{Click(kAnimations), Click(kSceneManager), Type(kName, "Run Cycle"), Spin(kLevelSpin, 7),
               DoubleClick(kClips, 1), DoubleClick(kClips, -1), Press(IDOK)}});
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(seen.initParam, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen.doubleClicks, (std::vector<int>{1, -1}));
    EXPECT_EQ(seen.spinnerValues, (std::vector<int>{3})); // clamped to the limits
    EXPECT_EQ(seen.nameAtOk, "Run Cycle");
    // Type sets the text in one step, so one change is reported, not one per character.
    EXPECT_EQ(seen.nameChanges, (std::vector<std::string>{"Run Cycle"}));

    ASSERT_EQ(headless->Dialogs().size(), 1u);
    const DialogRecord& r = last();
    EXPECT_TRUE(r.ended);
    EXPECT_FALSE(r.forcedEnd);
    EXPECT_TRUE(r.refused.empty()) << r.refused.front();
    EXPECT_EQ(r.resourceId, 101);
    EXPECT_TRUE(r.final[kAnimations].checked);
    EXPECT_TRUE(r.final[kSceneManager].enabled);
    EXPECT_TRUE(r.final[kSceneManager].checked);
    EXPECT_EQ(r.final[kLevelEdit].text, "3");
    EXPECT_EQ(r.final[kLevelSpin].spinnerValue, 3);
    const auto& rows = r.final[kClips].rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Walk", "0"}));
    EXPECT_EQ(rows[2], (std::vector<std::string>{"New Animation", ""}));
    EXPECT_EQ(r.final[kClips].columns.at(1).align, ui::ColumnAlign::Right);
    EXPECT_EQ(headless->PendingScripts(), 0u);
}

TEST_F(DialogScriptTest, CancelCloseAndDryQueueGiveTheNonCommittingAnswer) {
    struct Case {
        const char* what;
        std::optional<DialogScript> script;
        std::optional<int> defaultFinal;
        INT_PTR expected;
    };
    // With no script and no default command the dialog ends as if cancelled; a default of IDOK
    // commits instead. In the last case the script's own final command ends the dialog after its
    // actions.
    const Case cases[] = {
        {"cancel button", DialogScript{{Press(IDCANCEL)}}, std::nullopt, 0},
        {"close box", DialogScript{{Close()}}, std::nullopt, 0},
        {"nothing queued", std::nullopt, std::nullopt, 0},
        {"nothing queued, default OK", std::nullopt, IDOK, 1},
        {"actions then final command", DialogScript{{Click(kAnimations)}, IDOK}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Each case gets its own backend, and the dialog runs on that one rather than on the
        // fixture's, so no script, record or default command carries over.
        ScopedHeadless h;
        h->SetDefaultFinalCommand(c.defaultFinal);
        if (c.script)
            h->QueueDialog(*c.script);
        EXPECT_EQ(run(), c.expected) << c.what;
        ASSERT_EQ(h->Dialogs().size(), 1u) << c.what;
        EXPECT_FALSE(h->Dialogs()[0].forcedEnd) << c.what;
        EXPECT_TRUE(h->Dialogs()[0].refused.empty()) << c.what;
    }
}

TEST_F(DialogScriptTest, ActionsTheArtistCouldNotDoAreRefusedAndRecorded) {
    // A refused action does not stop the script. kSceneManager is still disabled, the rows end at
    // index 1, and the last click comes after IDOK has ended the dialog, so five of the six
    // actions are refused and only Press works.
    headless->QueueDialog({{Click(kSceneManager), DoubleClick(kClips, 2), Click(9999), Type(kAnimations, "x"),
                            Press(IDOK), Click(kAnimations)}});
    EXPECT_EQ(run(), 1);
    const DialogRecord& r = last();
    ASSERT_EQ(r.refused.size(), 5u);
    EXPECT_EQ(r.refused[0], "click 1005: control 1005 is disabled");
    EXPECT_EQ(r.refused[1], "double-click 1008 row 2: control 1008 has no row 2");
    EXPECT_EQ(r.refused[2], "click 9999: the dialog has no control 9999");
    EXPECT_EQ(r.refused[3], "type 1004 \"x\": control 1004 is not an edit");
    EXPECT_EQ(r.refused[4], "click 1004: the dialog had already ended");
    EXPECT_FALSE(r.final[kSceneManager].checked);
    EXPECT_FALSE(r.final[kAnimations].checked);
    EXPECT_TRUE(seen.doubleClicks.empty());
}

TEST_F(DialogScriptTest, TypingIntoALinkedEditMovesTheSpinnerAndTextIsCutToTheLimit) {
    headless->QueueDialog(
        {{Type(kLevelEdit, "2"), Type(kLevelEdit, "two"), Type(kName, std::string(120, 'a')), Press(IDOK)}});
    run();
    const DialogRecord& r = last();
    // "two" does not parse, so the spinner keeps 2 but still notifies, which gives the second 2.
    EXPECT_EQ(seen.spinnerValues, (std::vector<int>{2, 2}));
    EXPECT_EQ(r.final[kLevelEdit].text, "2"); // unparsable text falls back to the spinner's value
    EXPECT_EQ(seen.nameAtOk, std::string(99, 'a'));
}

TEST_F(DialogScriptTest, ScriptsGoToTheirResourceIdBeforeTheOrderedQueue) {
    headless->QueueDialog({{}, IDCANCEL});
    headless->QueueDialog(101, {{}, IDOK});
    headless->QueueDialog(555, {{}, IDOK});
    // The first run takes the script for 101 although the cancel script was queued earlier. The
    // second finds none left for 101 and takes the cancel script; the one for 555 stays pending.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(headless->PendingScripts(), 1u);
    EXPECT_EQ(headless->DialogsWithId(101).size(), 2u);
}

INT_PTR stubbornProc(HWND, UINT msg, WPARAM, LPARAM) {
    // Claims to have handled closing and commands but does nothing, so neither can end the dialog.
    return msg == WM_CLOSE || msg == WM_COMMAND;
}

TEST_F(DialogScriptTest, AProcedureThatNeverEndsIsEndedWithZeroAndMarked) {
    DialogTemplate t = optionsTemplate();
    EXPECT_EQ(DialogBoxParam(t, nullptr, stubbornProc, 0), 0);
    EXPECT_TRUE(last().forcedEnd);
}

TEST_F(DialogScriptTest, EndDialogDuringInitialisationSkipsTheScript) {
    headless->QueueDialog({{Click(kAnimations)}});
    auto proc = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG)
            EndDialog(dlg, 42);
        return 0;
    };
    // Ended before any action could run, the dialog returns 42 but uses up no script and leaves no
    // record.
    EXPECT_EQ(DialogBoxParam(optionsTemplate(), nullptr, proc, 0), 42);
    EXPECT_TRUE(headless->Dialogs().empty());
    EXPECT_EQ(headless->PendingScripts(), 1u);
}

} // namespace

namespace {

// A procedure that enables a control only once a message it posted to itself arrives.
INT_PTR lateEnablingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // Posted rather than done here: the control stays disabled until the message is delivered,
        // so the scripted click works only if that happens before the first action.
        PostMessage(dlg, WM_USER + 5, 0, 0);
        return 1;
    }
    if (msg == WM_USER + 5) {
        EnableWindow(GetDlgItem(dlg, kSceneManager), 1);
        return 1;
    }
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dlg, LOWORD(wParam) == IDOK);
        return 1;
    }
    return 0;
}

TEST_F(DialogScriptTest, MessagesPostedDuringInitialisationArriveBeforeTheFirstAction) {
    headless->QueueDialog({{Click(kSceneManager), Press(IDOK)}});
    EXPECT_EQ(DialogBoxParam(optionsTemplate(), nullptr, lateEnablingProc, 0), 1);
    EXPECT_TRUE(last().refused.empty());
    EXPECT_TRUE(last().final[kSceneManager].checked);
}

} // namespace

namespace {

TEST_F(DialogScriptTest, ADialogWithoutCloseBoxIsLeftWithEscape) {
    DialogTemplate t = optionsTemplate();
    t.closeBox = false;
    headless->QueueDialog({{Close()}});
    // optionsProc writes through its creation parameter during WM_INITDIALOG, so the address of
    // seen must be passed here too. The Escape reaches it as IDCANCEL, hence 0.
    EXPECT_EQ(DialogBoxParam(t, nullptr, optionsProc, reinterpret_cast<LPARAM>(&seen)), 0);
    ASSERT_EQ(last().refused.size(), 1u);
    EXPECT_EQ(last().refused[0], "close box: dialog 101 has no close box");
    EXPECT_FALSE(last().forcedEnd); // the final Escape ended it
}

} // namespace
