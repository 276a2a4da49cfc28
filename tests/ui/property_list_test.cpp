// Property lists: rows edited in place, commits, open edits, clicks that let the dialog convert rows.

#include <gtest/gtest.h>

#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/property_list.h"
#include "host/ui/system_metrics.h"

namespace {

using namespace ui::headless;

// Exercises a list box turned into a property list, whose rows are edited in place. Editor opens a
// modeless dialog with four rows and logs the commits and clicks its procedure receives through
// WM_NOTIFY; the tests act on the dialog with Perform and compare the log with the rows. An edit
// commits at once or, if left open, when a later action commits it. The ScopedHeadless is created
// before the Editor, so the dialog opens on the headless backend and is destroyed before the
// backend goes.
constexpr int kGrid = 1032;

// The kind is left at its default, which the click test sees as Values. When the row serves as the
// value of an edit its name can be empty, since an edit does not rename the row.
PropertyRow valuesRow(const std::string& name, std::vector<double> values, bool enabled = true) {
    PropertyRow r;
    r.name = name;
    r.values = std::move(values);
    r.enabled = enabled;
    return r;
}

// A parameter editor: a heading, a float4, a float and a disabled row. A click on the icon strip
// of a row turns it into a choice row; every commit is logged with the row's values.
struct Editor {
    HWND dlg = nullptr;
    std::vector<std::pair<int, std::vector<double>>> commits;
    std::vector<UINT> clicks;

    // The dialog procedure captures this, so the object must stay at one address while the window
    // lives, and a copy would destroy the same window twice. During WM_INITDIALOG the dlg member
    // is not set yet, so the procedure works with its own handle d.
    Editor() {
        DialogTemplate t;
        t.resourceId = 107;
        t.cx = 263;
        t.cy = 178;
        t.controls = {{kGrid, ControlKind::ListBox, "", 7, 39, 248, 115, true, false, true,
                       ControlStyle::OwnerDraw | ControlStyle::VScroll}};
        dlg = CreateDialogParam(
            t, nullptr,
            [this](HWND d, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
                if (msg == WM_INITDIALOG) {
                    HWND grid = GetDlgItem(d, kGrid);
                    PropertyList_Attach(grid);
                    PropertyRow heading;
                    heading.kind = PropertyRowKind::Heading;
                    heading.name = "Parameters";
                    PropertyList_AddRow(grid, heading);
                    PropertyList_AddRow(grid, valuesRow("diffuse", {1.5, 0.5, 0.2, 2.0}));
                    PropertyList_AddRow(grid, valuesRow("shininess", {8}));
                    PropertyList_AddRow(grid, valuesRow("weights", {}, false));
                    return 1;
                }
                if (msg != WM_NOTIFY)
                    return 0;
                auto* n = reinterpret_cast<NMPROPERTYLIST*>(lp);
                // The row already holds the new values when the notification arrives, so reading
                // it back logs what was committed.
                if (n->hdr.code == PLN_COMMIT)
                    commits.emplace_back(n->row, PropertyList_GetRow(n->hdr.hwndFrom, n->row).values);
                if (n->hdr.code == NM_CLICK || n->hdr.code == NM_DBLCLK)
                    clicks.push_back(n->hdr.code);
                // Both bounds are strict, so a click at x 18 changes nothing while one at 25
                // converts the row. A double click is logged but does not convert.
                if (n->hdr.code == NM_CLICK && n->pt.x > 18 &&
                    n->pt.x < 18 + GetSystemMetrics(SM_CXMENUCHECK)) {
                    PropertyRow choice;
                    choice.kind = PropertyRowKind::Choice;
                    choice.name = PropertyList_GetRow(n->hdr.hwndFrom, n->row).name;
                    choice.choices = {"WORLD_MATRIX", "VIEW_MATRIX"};
                    PropertyList_SetRow(n->hdr.hwndFrom, n->row, choice);
                }
                return 1;
            },
            0);
    }
    ~Editor() { DestroyWindow(dlg); }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;
    HWND grid() const { return GetDlgItem(dlg, kGrid); }
};

TEST(PropertyList, CommittedEditsChangeTheRowThenNotify) {
    ScopedHeadless headless;
    Editor e;
    ASSERT_EQ(PropertyList_GetCount(e.grid()), 4);
    EXPECT_EQ(Perform(e.dlg, EditRow(kGrid, 2, valuesRow("", {12}))), "");
    EXPECT_EQ(e.commits, (std::vector<std::pair<int, std::vector<double>>>{{2, {12}}}));
    EXPECT_EQ(PropertyList_GetRow(e.grid(), 2).name, "shininess"); // only the value changes

    struct Refusal {
        int row;
        PropertyRow value;
        const char* why;
    };
    PropertyRow choice;
    choice.kind = PropertyRowKind::Choice;
    // Row 1 holds four values, so three values or a Choice are the wrong form; row 4 is one past
    // the last of the four rows. None of these may add a commit.
    const Refusal refusals[] = {
        {0, valuesRow("", {}), "control 1032 row 0 holds no value to edit"},
        {1, valuesRow("", {1, 2, 3}), "control 1032 row 1 has another form"},
        {1, choice, "control 1032 row 1 has another form"},
        {3, valuesRow("", {}), "control 1032 row 3 is disabled"},
        {4, valuesRow("", {1}), "control 1032 has no row 4"},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(Perform(e.dlg, EditRow(kGrid, r.row, r.value)), r.why);
    EXPECT_EQ(e.commits.size(), 1u);
}

TEST(PropertyList, OpenEditsAreDroppedOrCommittedWhenTheyEnd) {
    ScopedHeadless headless;
    Editor e;
    // The last argument false leaves the edit open, so the typed 3 is not committed; ending it
    // with 0 drops it and the row still reads 8.
    Perform(e.dlg, EditRow(kGrid, 2, valuesRow("", {3}), false));
    EXPECT_TRUE(e.commits.empty());
    EXPECT_TRUE(PropertyList_EndEdit(e.grid(), 0));
    EXPECT_EQ(PropertyList_GetRow(e.grid(), 2).values, (std::vector<double>{8}));
    EXPECT_FALSE(PropertyList_EndEdit(e.grid(), 1)); // nothing open any more

    Perform(e.dlg, EditRow(kGrid, 2, valuesRow("", {4}), false));
    Perform(e.dlg, EditRow(kGrid, 1, valuesRow("", {0, 0, 0, 1}), false)); // another row: the first commits
    EXPECT_EQ(e.commits, (std::vector<std::pair<int, std::vector<double>>>{{2, {4}}}));
    // The click on row 2 ends the edit still open on row 1, which commits it.
    Perform(e.dlg, ClickRow(kGrid, 2, {40, 5}));
    EXPECT_EQ(e.commits.back(), (std::pair<int, std::vector<double>>{1, {0, 0, 0, 1}}));
}

TEST(PropertyList, ClicksCarryThePointSoTheDialogCanConvertRows) {
    ScopedHeadless headless;
    Editor e;
    Perform(e.dlg, ClickRow(kGrid, 2, {18, 5})); // on the edge: nothing
    // The double click yields a single NM_DBLCLK with no NM_CLICK before it, so the log below has
    // three codes for three gestures.
    Perform(e.dlg, ClickRow(kGrid, 2, {25, 5}, true));
    EXPECT_EQ(PropertyList_GetRow(e.grid(), 2).kind, PropertyRowKind::Values);
    Perform(e.dlg, ClickRow(kGrid, 2, {25, 5}));
    PropertyRow converted = PropertyList_GetRow(e.grid(), 2);
    EXPECT_EQ(converted.kind, PropertyRowKind::Choice);
    EXPECT_EQ(converted.name, "shininess");
    EXPECT_EQ(e.clicks, (std::vector<UINT>{NM_CLICK, NM_DBLCLK, NM_CLICK}));

    PropertyRow pick = converted;
    pick.selected = 1;
    pick.extra = 2.5;
    EXPECT_EQ(Perform(e.dlg, EditRow(kGrid, 2, pick)), "");
    EXPECT_EQ(PropertyList_GetRow(e.grid(), 2).selected, 1);
    EXPECT_EQ(PropertyList_GetRow(e.grid(), 2).extra, 2.5);
    // The row has two choices, so 0 and 1 are valid and 2 is refused.
    pick.selected = 2;
    EXPECT_EQ(Perform(e.dlg, EditRow(kGrid, 2, pick)), "control 1032 row 2 has no choice 2");
}

} // namespace
