// The options dialog: what it shows on opening, what each click changes, the clip list and
// what Export stores in the scene.

#include <map>

#include "host/ui/messages.h"
#include "settings_fixture.h"

namespace settings_test {
namespace {

using ui::headless::Click;
using ui::headless::DialogScript;
using ui::headless::DoubleClick;
using ui::headless::Spin;
using ui::headless::Type;
using Rows = std::vector<std::vector<std::string>>;

using OptionsDialogTest = SettingsTest;

// Drives the options dialog, number 101, and the animation properties dialog, number 110, through
// scripted clicks and typed text, without a real window. Each test may first store settings or set
// a frame range, then runs a script and compares three places: the controls as the dialog last
// showed them, the options and clips in memory, and the strings stored in the scene. Opening loads
// from the scene, clicks change memory at once, and only Export writes back. Scripts for the
// nested dialog have to be queued before the outer one runs, because that one opens them on its
// way.
constexpr int kClipList = 1008;
// What "Export animations" switches on and off.
const int kAnimationControls[] = {1006, 1017, 1018, 1008, 1491, 1497, 3};

// A scene animated from frame `first` to frame `last` at 30 frames a second.
void setFrames(workbench::Scene& scene, int first, int last) {
    // Intervals count ticks, so both frame numbers are scaled by the scene's ticks per frame.
    const int ticks = scene.ticksPerFrame();
    scene.setAnimationRange(Interval(first * ticks, last * ticks));
}

TEST_F(OptionsDialogTest, SceneWithoutStoredOptionsOpensWithDefaultsAndStoresTheWalkRow) {
    setFrames(scene(), 0, 100);
    EXPECT_EQ(runOptions({{}, IDOK}), 1);

    // The five ticked boxes are the five default flags: 1024, 2048, 4096, 8192 and 16384 add up to
    // 31744, or 0x7C00.
    const auto& shown = lastOptions();
    for (int id : {1029, 1030, 1035, 1036, 1031})
        EXPECT_TRUE(shown[id].checked) << id;
    for (int id : {1004, 1005, 1006, 1007, 1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1019, 1020, 1021,
                   1028, 1032})
        EXPECT_FALSE(shown[id].checked) << id;
    // With animations off these controls are disabled, except the button with id 3.
    for (int id : kAnimationControls)
        EXPECT_EQ(shown[id].enabled, id == 3) << id;
    std::vector<std::string> columns;
    for (const ui::ListColumn& c : shown[kClipList].columns)
        columns.push_back(c.text);
    EXPECT_EQ(columns,
              (std::vector<std::string>{"Name", "Start", "End", "Loop", "Offset", "External", "Set"}));
    // The last cell is empty for this row, which the dialog made up from the frame range, yet the
    // clip is stored with 0 there. Rows loaded from stored clips show the number.
    EXPECT_EQ(lastRows(), (Rows{{"Walk", "0", "100", "no", "0", "no", ""}}));
    EXPECT_EQ(shown[1497].spinnerMin, 1);
    EXPECT_EQ(shown[1497].spinnerMax, 100);
    EXPECT_EQ(shown[1496].spinnerMax, 3);

    EXPECT_EQ(exportOptions().flags, 0x7C00u);
    EXPECT_TRUE(materialConverterFlags() & ConverterFlag::exportMaterials);
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31744,");
    EXPECT_EQ(stored("_TL_ANIMS"), "1");
    EXPECT_EQ(stored("_TL_ANIM0"), "Walk,0,100,false,0,false,0");
    // Stops before the next line would index an empty list.
    ASSERT_EQ(animationClips().size(), 1u);
    EXPECT_EQ(animationClips()[0].end, 100);
}

TEST_F(OptionsDialogTest, StoredOptionsAndClipsAreShown) {
    // The signs -1, 1, -1 tick boxes 1010 and 1012 but not 1011, the order 2, 1 ticks 1009, and
    // the 5 is the sample step. 17065 is 16384 + 512 + 128 + 32 + 8 + 1, one box for each bit.
    root().SetUserPropString("_TL_SETTINGS", "-1,1,-1,2,1,5,17065,"); // 0x42A9
    root().SetUserPropString("_TL_ANIMS", "2");
    root().SetUserPropString("_TL_ANIM0", "Walk,0,30,true,0,false,0");
    root().SetUserPropString("_TL_ANIM1", "Jump,-4,12,false,2,true,7");
    // Leaves by Cancel, so what is checked comes from loading alone.
    runOptions({{}, IDCANCEL});

    const auto& shown = lastOptions();
    // 0x1 animations, 0x8 per object, 0x20 LODs, 0x80 edge list, 0x200 hidden, 0x4000 materials.
    for (int id : {1004, 1015, 1016, 1020, 1028, 1031, 1009, 1010, 1012})
        EXPECT_TRUE(shown[id].checked) << id;
    for (int id : {1011, 1019, 1021, 1029, 1030, 1035, 1036, 1005})
        EXPECT_FALSE(shown[id].checked) << id;
    for (int id : kAnimationControls)
        EXPECT_TRUE(shown[id].enabled) << id;
    EXPECT_EQ(shown[1497].spinnerValue, 5);
    EXPECT_EQ(shown[1491].text, "5");
    // The stored true and false show as yes and no, and negative frames keep their sign.
    EXPECT_EQ(lastRows(), (Rows{{"Walk", "0", "30", "yes", "0", "no", "0"},
                                {"Jump", "-4", "12", "no", "2", "yes", "7"}}));
}

// Clicks one box at a time on a fresh scene, so each row shows a single difference from the
// default string. A box that is off by default adds its bit, as 1004 turns 31744 into 31745; one
// that is on takes its bit away, as 1031 leaves 15360. The axis and corner-order boxes change
// fields ahead of the flags instead.
TEST_F(OptionsDialogTest, EachBoxSetsWhatItNames) {
    const struct {
        int id;
        const char* stored; // _TL_SETTINGS after clicking the box on a fresh scene
        // The material converter's flag after masking; only box 1031 is expected to clear it.
        std::uint32_t converterMaterials;
    } cases[] = {
        {1004, "1,1,1,1,2,1,31745,", ConverterFlag::exportMaterials},
        {1015, "1,1,1,1,2,1,31752,", ConverterFlag::exportMaterials},
        {1021, "1,1,1,1,2,1,31760,", ConverterFlag::exportMaterials},
        {1016, "1,1,1,1,2,1,31776,", ConverterFlag::exportMaterials},
        {1019, "1,1,1,1,2,1,31808,", ConverterFlag::exportMaterials},
        {1020, "1,1,1,1,2,1,31872,", ConverterFlag::exportMaterials},
        {1028, "1,1,1,1,2,1,32256,", ConverterFlag::exportMaterials},
        {1029, "1,1,1,1,2,1,30720,", ConverterFlag::exportMaterials},
        {1035, "1,1,1,1,2,1,29696,", ConverterFlag::exportMaterials},
        {1036, "1,1,1,1,2,1,27648,", ConverterFlag::exportMaterials},
        {1030, "1,1,1,1,2,1,23552,", ConverterFlag::exportMaterials},
        {1031, "1,1,1,1,2,1,15360,", 0},
        {1009, "1,1,1,2,1,1,31744,", ConverterFlag::exportMaterials},
        {1010, "-1,1,1,1,2,1,31744,", ConverterFlag::exportMaterials},
        {1011, "1,-1,1,1,2,1,31744,", ConverterFlag::exportMaterials},
        {1012, "1,1,-1,1,2,1,31744,", ConverterFlag::exportMaterials},
        // The boxes below the global options: fields of their own after the flags.
        {1037, "1,1,1,1,2,1,31744,meshoptimizer,0,", ConverterFlag::exportMaterials},
        {1038, "1,1,1,1,2,1,31744,engine,1,", ConverterFlag::exportMaterials},
        // Boxes that change nothing.
        {1032, "1,1,1,1,2,1,31744,", ConverterFlag::exportMaterials},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Both the stored strings and the options in memory are reset, or the previous row's click
        // would remain in force.
        root().userProperties().setBuffer("");
        exportOptions() = ExportOptions{};
        EXPECT_EQ(runOptions({{Click(c.id)}, IDOK}), 1);
        // A click on a disabled control is recorded as refused; without this check a row that
        // expects no change could pass for the wrong reason.
        EXPECT_TRUE(ui_->Dialogs().back().refused.empty());
        EXPECT_EQ(stored("_TL_SETTINGS"), c.stored);
        EXPECT_EQ(materialConverterFlags() & ConverterFlag::exportMaterials, c.converterMaterials);
    }
    // A second click undoes the first.
    root().userProperties().setBuffer("");
    // Clicks a corner-order box, an axis box and a flag box twice each, in mixed order, so all
    // three kinds must return to their defaults independently.
    runOptions({{Click(1009), Click(1011), Click(1016), Click(1009), Click(1011), Click(1016)}, IDOK});
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31744,");
}

TEST_F(OptionsDialogTest, AnimationsAndSceneManagerExcludeEachOther) {
    root().SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31748,"); // 0x7C04: to a scene manager
    // 31748 is the default plus 4. The click sets the animation bit and drops that 4, giving 31745
    // and not 31749.
    runOptions({{Click(1004)}, IDOK});
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31745,");
    for (int id : kAnimationControls)
        EXPECT_TRUE(lastOptions()[id].enabled) << id;

    // This opening starts from the 31745 just stored. Switching animations off leaves the plain
    // default: the scene-manager bit does not come back.
    runOptions({{Click(1004)}, IDOK});
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31744,");
    for (int id : kAnimationControls)
        EXPECT_FALSE(lastOptions()[id].enabled) << id;
}

TEST_F(OptionsDialogTest, CancelKeepsTheClicksInMemoryButNotInTheScene) {
    setFrames(scene(), 0, 10);
    // Runs the same clicks twice, once ended by the Cancel button and once by closing the window,
    // since both must have the same effect.
    for (DialogScript script :
         {DialogScript{{Click(1016), Click(1009), Click(1031)}, IDCANCEL},
          DialogScript{{Click(1016), Click(1009), Click(1031), ui::headless::Close()}, {}}}) {
        // Only memory needs a reset here, because neither way of leaving may store anything in the
        // scene.
        exportOptions() = ExportOptions{};
        EXPECT_EQ(runOptions(script), 0);
        // 0x7C00 plus 0x20 for the LOD box and less 0x4000 for the materials box is 0x3C20.
        EXPECT_EQ(exportOptions().flags, 0x3C20u);
        EXPECT_EQ(exportOptions().cornerOrder[0], 2);
        EXPECT_FALSE(materialConverterFlags() & ConverterFlag::exportMaterials);
        EXPECT_EQ(stored("_TL_SETTINGS"), "<absent>");
        EXPECT_EQ(stored("_TL_ANIMS"), "<absent>");
        EXPECT_TRUE(animationClips().empty()) << "the Walk row becomes a clip only on Export";
    }
    // The next opening reloads from the scene, which still has nothing stored.
    runOptions({{}, IDCANCEL});
    EXPECT_EQ(exportOptions().flags, 0x7C00u);
    EXPECT_TRUE(materialConverterFlags() & ConverterFlag::exportMaterials);
}

// The four scripts for dialog 110 are used in the order they are queued, one for each
// double-click. A double-click on row -1, outside the rows, adds a clip, while one on row 0 edits
// the Walk row that was already there.
TEST_F(OptionsDialogTest, ClipListIsEditedThroughAnimationProperties) {
    setFrames(scene(), 0, 50);
    // Control ids belong to their dialog: here 1019 is the name, 1020 the start, 1021 the end,
    // 1024 the offset and 1023 the loop switch, whereas the options dialog uses some of these
    // numbers for other boxes.
    ui_->QueueDialog(
        110, {{Type(1019, "Run"), Type(1020, "5"), Type(1021, "25"), Type(1024, "2"), Click(1023)}, IDOK});
    // Cancelled, so this new clip must not appear in the list.
    ui_->QueueDialog(110, {{Type(1019, "Discarded")}, IDCANCEL});
    // Confirmed unchanged, so the row shows the values a new clip starts with.
    ui_->QueueDialog(110, {{}, IDOK});
    // Used by the edit of row 0. The text abc is no number and gives an end frame of 0 in place of
    // the 50 from the scene's range.
    ui_->QueueDialog(110, {{Type(1019, "Stroll"), Type(1021, "abc")}, IDOK});
    // Animations are switched on first, because the clip list is disabled until then and would
    // refuse the double-clicks.
    runOptions({{Click(1004), DoubleClick(kClipList, -1), DoubleClick(kClipList, -1),
                 DoubleClick(kClipList, -1), DoubleClick(kClipList, 0)},
                IDOK});
    EXPECT_TRUE(ui_->DialogsWithId(101).back()->refused.empty());
    const Rows rows = {{"Stroll", "0", "0", "no", "0", "no", "0"},
                       {"Run", "5", "25", "yes", "2", "no", "0"},
                       {"New Animation", "0", "0", "no", "0", "no", "0"}};
    EXPECT_EQ(lastRows(), rows);
    EXPECT_EQ(stored("_TL_ANIMS"), "3");
    EXPECT_EQ(stored("_TL_ANIM0"), "Stroll,0,0,false,0,false,0");
    EXPECT_EQ(stored("_TL_ANIM1"), "Run,5,25,true,2,false,0");
    EXPECT_EQ(stored("_TL_ANIM2"), "New Animation,0,0,false,0,false,0");

    // The animation bit was stored by the first run, so no click on 1004 is needed here; one would
    // switch animations off.
    runOptions({{Click(3)}, IDOK});
    EXPECT_TRUE(lastRows().empty());
    EXPECT_EQ(stored("_TL_ANIMS"), "0");
    EXPECT_TRUE(animationClips().empty());
}

// The properties dialog reads and shows frames as unsigned numbers, like the edit boxes it
// inherited: a negative frame shows as its 32-bit unsigned value and survives an unchanged OK,
// while a typed minus sign reads as 0.
TEST_F(OptionsDialogTest, AnimationPropertiesReadsFramesAsUnsignedNumbers) {
    // The 32-bit value wraps both ways: 4294967295 is one below 2 to the power 32 and comes back
    // as -1, and the unchanged -10 is shown as 4294967286.
    const struct {
        const char* typed; // into the start frame, nothing when null
        const char* startCell;
    } cases[] = {{nullptr, "-10"}, {"-3", "0"}, {"abc", "0"}, {"4294967295", "-1"}, {"17", "17"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(unchanged)");
        root().userProperties().setBuffer("");
        // Stored strings and clips in memory are both cleared, so each row starts from a new Walk
        // clip over frames -10 to 20.
        animationClips().clear();
        setFrames(scene(), -10, 20);
        DialogScript properties{{}, IDOK};
        if (c.typed)
            properties.actions.push_back(Type(1020, c.typed));
        ui_->QueueDialog(110, properties);
        runOptions({{Click(1004), DoubleClick(kClipList, 0)}, IDOK});

        EXPECT_EQ(ui_->DialogsWithId(110).back()->final[1020].text, c.typed ? c.typed : "4294967286");
        ASSERT_EQ(lastRows().size(), 1u);
        EXPECT_EQ(lastRows()[0][1], c.startCell);
        // The end frame was not typed into, so it must survive the edit of the start.
        EXPECT_EQ(lastRows()[0][2], "20");
    }
}

// Shows how the set number is mapped to the twelve buttons 1241 to 1252: set n ticks 1240 + n, so
// 3 ticks 1243 and 12 ticks 1252. The values 0 and 13 fall outside, tick nothing, and leave 0 in
// the list after OK.
TEST_F(OptionsDialogTest, AnimationPropertiesShowsTheStoredSwitchesAndSet) {
    const struct {
        const char* clip;
        int checkedGroup; // 0: none
        const char* rowGroup;
    } cases[] = {{"Walk,0,30,true,0,true,3", 1243, "3"},
                 {"Walk,0,30,true,0,true,12", 1252, "12"},
                 {"Walk,0,30,true,0,true,13", 0, "0"},
                 {"Walk,0,30,true,0,true,0", 0, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // Storing the animation bit enables the clip list from the start, so the script needs no
        // click on 1004.
        root().SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31745,");
        root().SetUserPropString("_TL_ANIMS", "1");
        root().SetUserPropString("_TL_ANIM0", c.clip);
        ui_->QueueDialog(110, {{}, IDOK});
        runOptions({{DoubleClick(kClipList, 0)}, IDOK});

        const auto& properties = ui_->DialogsWithId(110).back()->final;
        EXPECT_EQ(properties[1019].text, "Walk");
        EXPECT_TRUE(properties[1023].checked);
        // In this dialog 1029 shows the clip's sixth field, External in the list. It reflects the
        // stored value but is disabled, as are the set buttons.
        EXPECT_TRUE(properties[1029].checked);
        EXPECT_FALSE(properties[1029].enabled);
        for (int id = 1241; id <= 1252; ++id) {
            EXPECT_EQ(properties[id].checked, id == c.checkedGroup) << id;
            EXPECT_FALSE(properties[id].enabled) << id;
        }
        EXPECT_EQ(lastRows(), (Rows{{"Walk", "0", "30", "yes", "0", "yes", c.rowGroup}}));
    }
}

// The first run shows that a disabled spinner refuses the change and the step stays 1. In the
// second, animations are switched on before the spinner is used, and 500 is cut to its maximum of
// 100.
TEST_F(OptionsDialogTest, SampleStepSpinnerSetsTheStepWhileAnimationsAreOn) {
    runOptions({{Spin(1497, 5)}, IDOK});
    EXPECT_EQ(ui_->DialogsWithId(101).back()->refused.size(), 1u) << "disabled without animations";
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31744,");

    runOptions({{Click(1004), Spin(1497, 5), Spin(1497, 500)}, IDOK});
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,100,31745,");
}

} // namespace
} // namespace settings_test
