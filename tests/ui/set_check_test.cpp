// SetCheck: a queued action that leaves a check box in the asked state, clicking it only when
// it is not so already, whatever state the dialog opened it in.

#include <gtest/gtest.h>

#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/messages.h"

namespace {

using namespace ui::headless;

// Checks that SetCheck brings a check box to the asked state with one click if the state differs
// and none if it already matches. Each table row builds the dialog anew, queues one SetCheck
// followed by IDOK, and counts the click commands the dialog procedure gets. The backend's record
// then tells whether the action was refused and how the box ended.
constexpr int kBox = 1004, kDisabledBox = 1005, kButton = 3;

DialogTemplate boxesTemplate(bool boxStartsChecked) {
    DialogTemplate t;
    t.resourceId = 101;
    t.cx = 120;
    t.cy = 60;
    ControlTemplate box{kBox, ControlKind::CheckBox, "Export animations", 5, 5, 80, 10};
    box.checked = boxStartsChecked;
    ControlTemplate disabled{kDisabledBox, ControlKind::CheckBox, "Export to SceneManager", 5, 18, 80, 10};
    disabled.enabled = false;
    t.controls = {box,
                  disabled,
                  {kButton, ControlKind::Button, "Clear List", 5, 31, 40, 12},
                  {IDOK, ControlKind::Button, "OK", 60, 44, 40, 12}};
    return t;
}

TEST(SetCheck, ClicksOnlyWhenTheStateDiffers) {
    // The disabled box starts unchecked: asking for checked needs a click it cannot take and is
    // refused, while asking for unchecked needs none and passes. SetCheck on a push button is
    // refused too.
    const struct {
        bool startsChecked;
        Action action;
        int clicks;
        bool refused;
        bool endsChecked;
    } cases[] = {
        {false, SetCheck(kBox, true), 1, false, true},
        {true, SetCheck(kBox, true), 0, false, true},
        {true, SetCheck(kBox, false), 1, false, false},
        {false, SetCheck(kBox, false), 0, false, false},
        {false, SetCheck(kDisabledBox, true), 0, true, false},
        {false, SetCheck(kDisabledBox, false), 0, false, false},
        {false, SetCheck(kButton, true), 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.Describe());
        ScopedHeadless ui;
        // IDOK after the action closes the dialog, also when the action was refused, so the result
        // is 1 in each case.
        ui->QueueDialog(101, {{c.action}, IDOK});
        int clicks = 0;
        auto proc = [&clicks](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_COMMAND && LOWORD(wParam) == kBox) {
                ++clicks;
                return 1;
            }
            if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
                EndDialog(dialog, 1);
                return 1;
            }
            return message == WM_INITDIALOG;
        };
        EXPECT_EQ(DialogBoxParam(boxesTemplate(c.startsChecked), nullptr, proc, 0), 1);
        const DialogRecord& record = ui->Dialogs().back();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(record.refused.empty(), !c.refused);
        // A push button has no check mark to compare, so that case reads kBox, which must stay
        // unchecked.
        const int id = c.action.id == kButton ? kBox : c.action.id;
        EXPECT_EQ(record.final[id].checked, c.endsChecked);
    }
}

} // namespace
