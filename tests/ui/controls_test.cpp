// Controls addressed by id: list views, combo and list boxes, numbers in edits, radio groups,
// colour swatches, placement, and what calls on stale handles do.

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/combo_box.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/list_view.h"
#include "host/ui/ui_colors.h"

namespace {

using namespace ui::headless;

// Exercises dialog controls through their ids and handles, both with calls made in code and with
// Perform, which acts as the artist would. Panel builds one modeless dialog and logs the commands,
// notifications and colour changes its procedure receives, so a test can tell a silent change from
// one that notifies. A Panel is made after ScopedHeadless and so destroyed before it. The last two
// tests need no Panel: they cover the colour table and focus messages.
constexpr int kList = 1, kCombo = 2, kListBox = 3, kEdit = 4, kSwatch = 5, kRadioA = 6, kRadioB = 7,
              kRadioC = 8;

// A modeless dialog whose procedure logs the commands and notifications it receives.
struct Panel {
    std::vector<std::pair<int, int>> commands; // (id, code)
    std::vector<std::pair<int, UINT>> notifies;
    std::vector<COLORREF> colours;
    HWND dlg = nullptr;

    explicit Panel(int x = 0, int y = 0) {
        DialogTemplate t;
        t.resourceId = 104;
        t.cx = 200;
        t.cy = 100;
        t.controls = {
            {kList, ControlKind::ListView, "", x, y, 100, 50},
            {kCombo, ControlKind::ComboBox, "", 0, 0, 50, 12, true, false, true, ControlStyle::Editable},
            {kListBox, ControlKind::ListBox, "", 0, 0, 50, 30},
            {kEdit, ControlKind::Edit, "", 0, 0, 50, 12},
            {kSwatch, ControlKind::ColorSwatch, "", 0, 0, 20, 12},
            {kRadioA, ControlKind::RadioButton, "a", 0, 0, 20, 10, true, true, true,
             ControlStyle::GroupStart},
            {kRadioB, ControlKind::RadioButton, "b", 0, 0, 20, 10},
            {kRadioC, ControlKind::RadioButton, "c", 0, 0, 20, 10, true, true, true,
             ControlStyle::GroupStart}};
        // The procedure captures this, one reason why Panel cannot be copied: a copy would share
        // dlg and destroy it a second time, while messages went on filling the original's logs.
        dlg = CreateDialogParam(
            t, nullptr,
            [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
                // WM_COMMAND packs the control id in the low word of wParam and the notification
                // code in the high word.
                if (msg == WM_COMMAND)
                    commands.emplace_back(LOWORD(wp), HIWORD(wp));
                if (msg == WM_NOTIFY)
                    notifies.emplace_back(static_cast<int>(wp), reinterpret_cast<NMHDR*>(lp)->code);
                if (msg == CC_COLOR_CHANGE)
                    colours.push_back(reinterpret_cast<IColorSwatch*>(lp)->GetColor());
                return 1;
            },
            0);
    }
    ~Panel() { DestroyWindow(dlg); }
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    HWND item(int id) const { return GetDlgItem(dlg, id); }
};

TEST(ListView, RowsAndColumnsKeepTheirCellsInStep) {
    ScopedHeadless headless;
    Panel p;
    HWND list = p.item(kList);
    EXPECT_EQ(ListView_InsertItem(list, 5, "first"), 0); // past the end appends
    ListView_InsertColumn(list, 0, "Name", LVCFMT_LEFT, 50);
    ListView_InsertColumn(list, 1, "End", LVCFMT_RIGHT, 40);
    ListView_InsertColumn(list, 1, "Start", LVCFMT_RIGHT, 40);
    EXPECT_EQ(ListView_InsertItem(list, 0, "zero"), 0);
    // By now Start has pushed End to column 2 and zero has pushed first to row 1, so cell (1, 2)
    // is the End cell of first.
    EXPECT_TRUE(ListView_SetItemText(list, 1, 2, "30"));
    EXPECT_FALSE(ListView_SetItemText(list, 1, 3, "no such column"));
    EXPECT_FALSE(ListView_SetItemText(list, 2, 0, "no such row"));
    EXPECT_EQ(ListView_GetItemText(list, 1, 0), "first");
    EXPECT_EQ(ListView_GetItemText(list, 1, 2), "30");
    EXPECT_EQ(ListView_GetItemText(list, 0, 1), "");
    char buf[4];
    // Four bytes hold three characters and the terminator, so "first" is cut to "fir".
    ListView_GetItemText(list, 1, 0, buf, sizeof buf);
    EXPECT_STREQ(buf, "fir");

    // The selection belongs to the item, not the index: when row 0 goes, the selected row 1
    // becomes row 0.
    ListView_SetSelection(list, 1);
    ListView_DeleteItem(list, 0);
    EXPECT_EQ(ListView_GetSelection(list), 0);
    EXPECT_EQ(ListView_GetItemCount(list), 1);
    ListView_DeleteAllItems(list);
    EXPECT_EQ(ListView_GetItemCount(list), 0);
    EXPECT_EQ(ListView_GetColumnCount(list), 3);
}

TEST(ComboAndListBox, CodeChangesAreSilentArtistChoicesNotify) {
    ScopedHeadless headless;
    Panel p;
    HWND combo = p.item(kCombo);
    for (const char* s : {"none", "alpha blend", "add"})
        ComboBox_AddString(combo, s);
    EXPECT_EQ(ComboBox_SetCurSel(combo, 2), 2);
    EXPECT_EQ(GetWindowText(combo), "add");
    EXPECT_EQ(ComboBox_SetCurSel(combo, 3), CB_ERR);
    EXPECT_EQ(ComboBox_GetCurSel(combo), 2);
    EXPECT_EQ(ComboBox_FindStringExact(combo, "alpha blend"), 1);
    EXPECT_TRUE(p.commands.empty());

    // Perform returns an empty string when the action went through and the reason when it did not.
    EXPECT_EQ(Perform(p.dlg, Select(kCombo, 1)), "");
    EXPECT_EQ(Perform(p.dlg, Type(kCombo, "custom")), "");
    EXPECT_EQ(GetWindowText(combo), "custom");
    ListBox_AddString(p.item(kListBox), "frame1.png");
    EXPECT_EQ(Perform(p.dlg, DoubleClick(kListBox, 0)), "");
    EXPECT_EQ(Perform(p.dlg, Select(kList, 0)), "control 1 has no item 0");
    EXPECT_EQ(p.commands, (std::vector<std::pair<int, int>>{
                              {kCombo, CBN_SELCHANGE}, {kCombo, CBN_EDITCHANGE}, {kListBox, LBN_DBLCLK}}));
    EXPECT_EQ(ListBox_DeleteString(p.item(kListBox), 0), 0);
    EXPECT_EQ(ListBox_GetCurSel(p.item(kListBox)), -1);
}

TEST(EditNumbers, DecimalTextOnlyAndInRange) {
    ScopedHeadless headless;
    Panel p;
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    };
    // The range depends on isSigned: 4294967295 is the largest unsigned value and passes, one more
    // fails, and 2147483648 is one past the largest signed value. A signed -3 comes back as its
    // 32-bit pattern, 4294967293. Failures give 0, which ok tells apart from a real 0.
    const Case cases[] = {
        {"42", 0, 42, 1},
        {" 7 ", 0, 7, 1},
        {"-3", 1, static_cast<UINT>(-3), 1},
        {"-3", 0, 0, 0},
        {"4x", 0, 0, 0},
        {"", 0, 0, 0},
        {"4294967295", 0, 4294967295u, 1},
        {"4294967296", 0, 0, 0},
        {"2147483648", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemText(p.dlg, kEdit, c.text);
        // Starts at 2, neither TRUE nor FALSE, so a call that never wrote ok would fail the
        // comparison.
        BOOL ok = 2;
        EXPECT_EQ(GetDlgItemInt(p.dlg, kEdit, &ok, c.isSigned), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    SetDlgItemInt(p.dlg, kEdit, static_cast<UINT>(-5), 1);
    EXPECT_EQ(GetDlgItemText(p.dlg, kEdit), "-5");
}

TEST(RadioAndSwatch, RadioClicksStayInTheirGroupSwatchesNotify) {
    ScopedHeadless headless;
    Panel p;
    // kRadioA and kRadioC each start a group, so A and B exclude each other while C, checked from
    // the start, is left alone.
    EXPECT_EQ(Perform(p.dlg, Click(kRadioB)), "");
    EXPECT_EQ(IsDlgButtonChecked(p.dlg, kRadioA), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p.dlg, kRadioB), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(p.dlg, kRadioC), BST_CHECKED); // another group

    IColorSwatch* swatch = GetIColorSwatch(p.item(kSwatch));
    // 0.5 * 255 = 127.5, rounded to 128. Setting a colour in code sends no CC_COLOR_CHANGE;
    // picking one does.
    swatch->SetColor(Color(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(swatch->GetColor(), RGB(255, 128, 0));
    EXPECT_TRUE(p.colours.empty());
    EXPECT_EQ(Perform(p.dlg, PickColour(kSwatch, RGB(1, 2, 3))), "");
    EXPECT_EQ(p.colours, (std::vector<COLORREF>{RGB(1, 2, 3)}));
    EXPECT_EQ(GetIColorSwatch(p.item(kEdit)), nullptr);
    EXPECT_EQ(GetISpinner(p.item(kSwatch)), nullptr);
}

TEST(Placement, CentredOverTheParentAndKeptInsideTheWorkArea) {
    ScopedHeadless headless;
    headless->SetWorkArea({0, 0, 1000, 800});
    Panel p; // 200 by 100 dialog units: 300 by 162 pixels at 6 by 13 base units
    RECT r;
    GetWindowRect(p.dlg, &r);
    // A dialog unit is a quarter of the base width and an eighth of the base height: 200 * 6 / 4 =
    // 300, and 100 * 13 / 8 = 162.5, cut to 162.
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 162);

    HWND owner = CreateChildWindow(nullptr, "owner", 100, 100, 400, 400, DefWindowProc, nullptr);
    CenterWindow(p.dlg, owner);
    GetWindowRect(p.dlg, &r);
    // The owner spans 100 to 500 both ways: 100 + (400 - 300) / 2 = 150 and 100 + (400 - 162) / 2
    // = 219.
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 219);

    MoveWindow(owner, 900, 700, 400, 400, 0);
    CenterWindow(p.dlg, owner);
    GetWindowRect(p.dlg, &r);
    // Centring alone would put the left edge at 950 and the right at 1250, so the dialog is pushed
    // back until it ends at the work area's edges.
    EXPECT_EQ(r.right, 1000);
    EXPECT_EQ(r.bottom, 800);

    ShowWindow(owner, SW_HIDE); // a hidden owner: over the work area
    CenterWindow(p.dlg, owner);
    GetWindowRect(p.dlg, &r);
    EXPECT_EQ(r.left, 350);
    EXPECT_EQ(r.top, 319);

    RECT du{4, 8, 8, 16};
    MapDialogRect(p.dlg, &du);
    EXPECT_EQ(du.left, 6);
    EXPECT_EQ(du.top, 13);
    EXPECT_EQ(du.right, 12);
    EXPECT_EQ(du.bottom, 26);
}

TEST(StaleHandles, CallsDoNothing) {
    ScopedHeadless headless;
    HWND dlg;
    {
        Panel p;
        // The handle is copied out because the Panel dies at the end of this block. Its destructor
        // then calls DestroyWindow on a window already gone, which just returns false, as checked
        // below.
        dlg = p.dlg;
        DestroyWindow(p.dlg);
    }
    EXPECT_FALSE(IsWindow(dlg));
    EXPECT_FALSE(CheckDlgButton(dlg, kRadioA, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioA), BST_UNCHECKED);
    EXPECT_FALSE(SetDlgItemText(dlg, kEdit, "x"));
    EXPECT_EQ(GetDlgItem(dlg, kEdit), nullptr);
    // GetDlgItem gives null for the dead dialog, so this also covers inserting into a null list.
    EXPECT_EQ(ListView_InsertItem(GetDlgItem(dlg, kList), 0, "x"), -1);
    EXPECT_EQ(GetISpinner(nullptr), nullptr);
    EXPECT_FALSE(EndDialog(dlg, 1));
    EXPECT_FALSE(DestroyWindow(dlg));
    EXPECT_EQ(Perform(dlg, Click(kRadioA)), "the dialog is gone");
}

} // namespace

namespace {

TEST(UIColours, DefaultsForViewportsAndChangesStay) {
    COLORREF label = GetUIColor(UI_COLOR_VIEWPORT_LABEL);
    EXPECT_NE(label, GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND)); // text stays readable on the background
    EXPECT_EQ(GetUIColor(12345), RGB(0, 0, 0));
    SetUIColor(UI_COLOR_VIEWPORT_LABEL, RGB(1, 2, 3));
    EXPECT_EQ(GetUIColor(UI_COLOR_VIEWPORT_LABEL), RGB(1, 2, 3));
    // The colour table works without a headless scope and keeps changes, so the saved colour is
    // put back for later tests.
    SetUIColor(UI_COLOR_VIEWPORT_LABEL, label);
}

TEST(Focus, MovesWithKillAndSetFocusMessages) {
    std::vector<std::pair<HWND, UINT>> log;
    ScopedHeadless headless;
    auto handler = [&](HWND h, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
            log.emplace_back(h, msg);
        return 0;
    };
    HWND a = CreateChildWindow(nullptr, "a", 0, 0, 10, 10, handler, nullptr);
    HWND b = CreateChildWindow(nullptr, "b", 0, 0, 10, 10, handler, nullptr);
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    // The window losing the focus hears of it before the one gaining it. The log is compared
    // before b is destroyed, so messages sent by that are not covered.
    EXPECT_EQ(log,
              (std::vector<std::pair<HWND, UINT>>{{a, WM_SETFOCUS}, {a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
    DestroyWindow(b);
    EXPECT_EQ(GetFocus(), nullptr);
}

} // namespace
