/*
 * Checks the link between a parameter block and the rollout that shows it, in both directions, on
 * a headless window system. panelBlock() binds parameters to control ids, panelTemplate() supplies
 * controls with those ids, and CreateParamMap2() joins them into a live dialog. Edits made through
 * the Artist functions should arrive in the block, and SetValue() or ResetAll() should show in the
 * controls. Panel records the messages and updates passed on to it.
 */
#include <gtest/gtest.h>

#include "host/plugin/paramblock.h"
#include "host/plugin/parammap.h"
#include "host/scene/material.h"
#include "host/ui/artist_input.h"
#include "host/ui/combo_box.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"

namespace {

enum { p_count, p_scale, p_on, p_colour, p_mtl, p_frames, p_name, p_blend, p_other_map };

// Two rollouts are declared, 0 and 1. The fixture opens rollout 0, whose control 1498 belongs to
// p_on; p_other_map uses the same id in rollout 1.
ParamBlockDesc2& panelBlock() {
    static ParamBlockDesc2 desc(
        0, "panel", 0, nullptr, P_AUTO_CONSTRUCT | P_AUTO_UI, 0, {{0, 101, 4}, {1, 105, 17}},
        {ParamDef(p_count, "count", TYPE_INT).def(500).range(0, 1000).spinner(1491, 1497, 10),
         ParamDef(p_scale, "scale", TYPE_FLOAT).def(20.0f).range(0, 100).spinner(1511, 1512, 0.1f),
         ParamDef(p_on, "on", TYPE_BOOL).def(true).checkBox(1498),
         ParamDef(p_colour, "colour", TYPE_COLOR).def(Color(0.7f, 0.7f, 0.7f)).swatch(1007),
         ParamDef(p_mtl, "mtl", TYPE_MTL).mtlButton(1503),
         ParamDef(p_frames, "frames", TYPE_STRING_TAB).tabSize(2).listBox(1032),
         ParamDef(p_name, "name", TYPE_STRING).editBox(1520),
         ParamDef(p_blend, "blend", TYPE_INT).def(-1).combo(1012),
         ParamDef(p_other_map, "active", TYPE_BOOL).checkBox(1498, 1)});
    return desc;
}

DialogTemplate panelTemplate() {
    DialogTemplate t;
    t.resourceId = 101;
    t.cx = 217;
    t.cy = 200;
    auto add = [&](int id, ControlKind kind, const char* text = "") {
        ControlTemplate c;
        c.id = id;
        c.kind = kind;
        c.text = text;
        t.controls.push_back(c);
    };
    add(1491, ControlKind::IntegerEdit);
    add(1497, ControlKind::Spinner);
    add(1511, ControlKind::FloatEdit);
    add(1512, ControlKind::Spinner);
    add(1498, ControlKind::CheckBox, "On");
    add(1007, ControlKind::ColorSwatch);
    add(1503, ControlKind::CustomButton);
    add(1032, ControlKind::ListBox);
    add(1520, ControlKind::Edit);
    add(1012, ControlKind::ComboBox);
    // Bound to no parameter, so its click has nothing to set in the block and is left to Panel.
    add(1043, ControlKind::Button, "Evaluate");
    return t;
}

// The plug-in's part: records what reaches it.
struct Panel : ParamMap2UserDlgProc {
    INT_PTR DlgProc(TimeValue, IParamMap2*, HWND, UINT msg, WPARAM wParam, LPARAM) override {
        // WM_COMMAND carries the notification code in the high word of wParam and the control id
        // in the low word.
        if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        initialised = initialised || msg == WM_INITDIALOG;
        return 0;
    }
    void Update(TimeValue) override { ++updates; }
    std::vector<int> clicked;
    bool initialised = false;
    int updates = 0;
};

class PlainMtl : public Mtl {
public:
    Class_ID ClassID() const override { return Class_ID(0x99, 0); }
};

class ParamMaps : public ::testing::Test {
protected:
    void SetUp() override {
        map = CreateParamMap2(&pb, panelTemplate(), nullptr, &panel, 0);
        ASSERT_NE(map, nullptr);
        dlg = map->GetHWnd();
    }
    void TearDown() override { DestroyParamMap2(map); }
    HWND item(int id) { return GetDlgItem(dlg, id); }
    int spinnerInt(int id) { return GetISpinner(item(id))->GetIVal(); }

    // Declared first, so it is set up before pb and panel and torn down after them. TearDown() has
    // closed the map by then.
    ui::headless::ScopedHeadless headless;
    IParamBlock2 pb{&panelBlock(), nullptr};
    Panel panel;
    IParamMap2* map = nullptr;
    HWND dlg = nullptr;
};

TEST_F(ParamMaps, OpeningShowsTheBoundValues) {
    EXPECT_TRUE(panel.initialised);
    EXPECT_EQ(pb.GetMap(0), map);
    EXPECT_EQ(spinnerInt(1497), 500);
    EXPECT_EQ(GetDlgItemText(dlg, 1491), "500") << "the spinner shows its value in its edit";
    EXPECT_FLOAT_EQ(GetISpinner(item(1512))->GetFVal(), 20.0f);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 1498), BST_CHECKED);
    // 0.7 * 255 = 178.5 has to become a whole step, so the value read back is off by about 0.002,
    // within one step of 1 / 255.
    EXPECT_NEAR(GetIColorSwatch(item(1007))->GetAColor().g, 0.7f, 1.0f / 255)
        << "a swatch holds 8-bit channels";
    EXPECT_EQ(GetICustButton(item(1503))->GetText(), "None");
    EXPECT_EQ(ListBox_GetCount(item(1032)), 2);
}

TEST_F(ParamMaps, ArtistEditsSetTheParameters) {
    EXPECT_EQ(ui::ArtistSpin(item(1497), 5000), "");
    EXPECT_EQ(pb.GetInt(p_count), 1000) << "the spinner keeps the parameter's range";
    EXPECT_EQ(ui::ArtistType(item(1511), "12.5"), "");
    EXPECT_FLOAT_EQ(pb.GetFloat(p_scale), 12.5f);
    EXPECT_EQ(ui::ArtistClick(item(1498)), "");
    EXPECT_EQ(pb.GetInt(p_on), 0);
    EXPECT_EQ(pb.GetInt(p_other_map), 0) << "the same control id in another rollout is another parameter";
    EXPECT_EQ(ui::ArtistPickColour(item(1007), RGB(255, 0, 0)), "");
    EXPECT_EQ(pb.GetColor(p_colour), Color(1, 0, 0));
    EXPECT_EQ(ui::ArtistType(item(1520), "walls"), "");
    EXPECT_EQ(pb.GetStr(p_name), "walls");
    // Controls the block does not bind are the plug-in's.
    EXPECT_EQ(ui::ArtistClick(item(1043)), "");
    ComboBox_AddString(item(1012), "none");
    EXPECT_EQ(ui::ArtistSelect(item(1012), 0), "");
    // Choosing entry 0 reads back as -1, the parameter's default, and not as the entry's index.
    EXPECT_EQ(pb.GetInt(p_blend), -1);
    // The bound check box appears as well: its click sets p_on and still reaches the plug-in.
    EXPECT_EQ(panel.clicked, (std::vector<int>{1498, 1043}));
}

TEST_F(ParamMaps, ChangesByCodeAreShown) {
    const int before = panel.updates;
    pb.SetValue(p_count, 0, 42);
    EXPECT_EQ(spinnerInt(1497), 42);
    EXPECT_EQ(GetDlgItemText(dlg, 1491), "42");
    PlainMtl brick;
    brick.SetName("Brick");
    pb.SetValue(p_mtl, 0, static_cast<Mtl*>(&brick));
    EXPECT_EQ(GetICustButton(item(1503))->GetText(), "Brick");
    pb.Append(p_frames, std::string("f.png"));
    ASSERT_EQ(ListBox_GetCount(item(1032)), 3);
    EXPECT_EQ(ListBox_GetText(item(1032), 2), "f.png");
    pb.SetValue(p_name, 0, "typed by code");
    EXPECT_EQ(GetDlgItemText(dlg, 1520), "typed by code");
    EXPECT_EQ(pb.GetStr(p_name), "typed by code") << "the edit's own notification does not write back";
    // Also drops the block's reference to brick, a local that is destroyed before TearDown()
    // closes the map.
    pb.ResetAll();
    EXPECT_EQ(spinnerInt(1497), 500);
    EXPECT_EQ(GetICustButton(item(1503))->GetText(), "None");
    EXPECT_GT(panel.updates, before);

    // One call disables both controls of the binding, the edit and its spinner.
    map->Enable(p_count, 0);
    EXPECT_FALSE(IsWindowEnabled(item(1491)));
    EXPECT_FALSE(IsWindowEnabled(item(1497)));
}

TEST(ParamMapLifetime, BlockAndRolloutMayGoInEitherOrder) {
    ui::headless::ScopedHeadless headless;
    auto pb = std::make_unique<IParamBlock2>(&panelBlock(), nullptr);
    IParamMap2* map = CreateParamMap2(pb.get(), panelTemplate(), nullptr);
    ASSERT_NE(map, nullptr);
    HWND dlg = map->GetHWnd();
    // The block goes first here while the rollout stays open, so the map has to let go of it, and
    // the spin below has nowhere to store its value.
    pb.reset();
    EXPECT_EQ(map->GetParamBlock(), nullptr);
    EXPECT_EQ(ui::ArtistSpin(GetDlgItem(dlg, 1497), 7), "") << "a rollout of a gone block stays safe";
    DestroyParamMap2(map);
    EXPECT_FALSE(IsWindow(dlg));

    IParamBlock2 other(&panelBlock(), nullptr);
    IParamMap2* second = CreateParamMap2(&other, panelTemplate(), nullptr);
    // Now the window goes first, closed from outside the map. The map must notice, since it and
    // the block both live on.
    DestroyWindow(second->GetHWnd());
    EXPECT_EQ(second->GetHWnd(), nullptr);
    other.SetValue(p_count, 0, 3); // the map must not touch the destroyed rollout
    DestroyParamMap2(second);
    // The block outlives the map, so its pointer to the map must be cleared.
    EXPECT_EQ(other.GetMap(0), nullptr);
}

} // namespace
