// The Gesso rollouts in the workbench's material editor, driven as an artist does through the
// headless windowing kit: choices in the editor's list, clicks on pick buttons, spinner edits,
// check boxes, drop-down lists and colours; every edit checked in the parameter blocks.

#include "evaluate/evaluate_fixture.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/messages.h"
#include "workbench/editor/material_editor.h"

namespace {

using namespace gesso;
using namespace ui::headless;
namespace me = workbench::material_editor;

// Tests act on the editor's windows through `act` and read them through `control`, then compare
// with the parameter blocks of the host's materials.
class MaterialEditorTest : public EvaluateFixture {
protected:
    void TearDown() override {
        // The editor was given a reference to the host, so it has to go before the base class
        // takes its own state down.
        editor.reset();
        EvaluateFixture::TearDown();
    }
    // Opens the editor and chooses the material named `name` in its list.
    void open(const std::string& name) {
        editor = std::make_unique<workbench::MaterialEditor>(*host);
        const auto& listed = editor->listed();
        int index = -1;
        for (std::size_t i = 0; i < listed.size(); ++i)
            if (listed[i]->GetName() == name)
                index = static_cast<int>(i);
        // An ASSERT leaves only this function, not the test that called it. Tests therefore check
        // `shown` themselves where it matters.
        ASSERT_GE(index, 0) << name << " is not listed";
        act(editor->window(), Select(me::IDC_MATERIALS, index));
    }
    // The artist's action in a window; the editor's posted work runs after it.
    static void act(HWND window, const Action& a) {
        // `Perform` answers with an empty string when the action worked and with a text otherwise.
        // Tests that expect a refusal call it directly instead of `act`.
        EXPECT_EQ(Perform(window, a), "") << a.Describe();
        PumpMessages();
    }
    // Looked up anew on each call, because the set of rollouts changes with the object shown: one
    // for a technique, three for a pass.
    HWND rollout(std::size_t i) const { return editor->rollouts().at(i); }
    static const ControlSnapshot& control(HWND window, int id) {
        // One snapshot is shared by all calls and overwritten by the next, so a returned reference
        // is good only until `control` is called again. Copy whatever must last longer.
        static DialogSnapshot last;
        last = TakeSnapshot(window);
        return last[id];
    }

    // Declared before the editor, so it is constructed before it and destroyed after it.
    ScopedHeadless headless;
    std::unique_ptr<workbench::MaterialEditor> editor;
};

TEST_F(MaterialEditorTest, MaterialRolloutEditsTheBlock) {
    Mtl* m = engineMaterial("Hull");
    open("Hull");
    ASSERT_EQ(editor->shown(), m);
    ASSERT_EQ(editor->rollouts().size(), 1u);
    HWND r = rollout(0);
    EXPECT_EQ(GetWindowText(r), "Ogre Material Basic Parameters");
    // The defaults, as the rollout shows them.
    EXPECT_DOUBLE_EQ(control(r, 1497).spinnerValue, 0);
    // Spinner 1499 belongs to `mtl_lod1 + 1` and 1506 to `mtl_lod1 + 3`: the distances are
    // consecutive parameters counted from the first.
    EXPECT_DOUBLE_EQ(control(r, 1499).spinnerValue, 500);
    EXPECT_DOUBLE_EQ(control(r, 1506).spinnerValue, 5000);
    EXPECT_TRUE(control(r, 1004).checked);
    EXPECT_FALSE(control(r, 1006).checked);
    EXPECT_EQ(control(r, 1503).text, "None");

    act(r, Spin(1499, 750));
    act(r, Click(1006));
    // This box starts checked, so one click clears it and 0 is expected below; 1006 starts clear
    // and ends as 1.
    act(r, Click(1004));
    act(r, Click(1500));
    act(r, Spin(1506, 200000)); // beyond the range: clamped
    IParamBlock2& b = block(m);
    EXPECT_EQ(b.GetInt(mtl_lod1 + 1), 750);
    EXPECT_EQ(b.GetInt(mtl_techniquesAreLods), 1);
    EXPECT_EQ(b.GetInt(mtl_receiveShadows), 0);
    EXPECT_EQ(b.GetInt(mtl_on1 + 1), 0);
    // The spinner's upper limit is stored, not the 200000 that was entered.
    EXPECT_EQ(b.GetInt(mtl_lod1 + 3), 100000);
}

TEST_F(MaterialEditorTest, EvaluateButtonFillsTheTechniquesAndTheButtonsShowThem) {
    Mtl* m = engineMaterial("Hull");
    // Sub-material 0 is the source from which the Evaluate button makes the technique; the
    // techniques themselves start at slot 1.
    m->SetSubMtl(0, bitmapMaterial("Stone"));
    open("Hull");
    EXPECT_EQ(control(rollout(0), 1509).text, "Stone");
    act(rollout(0), Click(1043));
    ASSERT_NE(m->GetSubMtl(1), nullptr);
    // The button's text changes although the rollout was open all along, so the editor has to
    // refresh it after evaluating.
    EXPECT_EQ(control(rollout(0), 1503).text, "technique_0");
}

TEST_F(MaterialEditorTest, PickButtonsGoDownToTheSubObjectsAndBack) {
    Mtl* m = engineMaterial("Hull");
    m->SetSubMtl(0, bitmapMaterial("Stone"));
    open("Hull");
    // Evaluating comes first: it creates the technique, pass and texture unit that the pick
    // buttons then go down to.
    act(rollout(0), Click(1043));
    act(rollout(0), Click(1503)); // technique 1
    ASSERT_EQ(editor->shown(), m->GetSubMtl(1));
    ASSERT_EQ(editor->rollouts().size(), 1u);
    EXPECT_EQ(GetWindowText(rollout(0)), "Technique Basic Parameters");
    EXPECT_EQ(control(rollout(0), 1501).text, "pass_0");
    act(rollout(0), Click(1501)); // pass 1
    // The slots are counted differently on the two levels: technique 1 is the material's slot 1,
    // after the source in slot 0, while pass 1 is the technique's slot 0.
    Mtl* pass = m->GetSubMtl(1)->GetSubMtl(0);
    ASSERT_EQ(editor->shown(), pass);
    ASSERT_EQ(editor->rollouts().size(), 3u);
    EXPECT_EQ(GetWindowText(rollout(1)), "Vertex Shader (Program)");
    EXPECT_EQ(GetWindowText(rollout(2)), "Pixel Shader (Program)");
    act(rollout(0), Click(1497)); // texture unit 1
    ASSERT_EQ(editor->shown(), pass->GetSubTexmap(0));
    EXPECT_EQ(control(rollout(0), 1044).text, flagstones());

    // Each click goes up one level: texture unit to pass, pass to technique, technique to
    // material.
    act(editor->window(), Click(me::IDC_PARENT));
    EXPECT_EQ(editor->shown(), pass);
    act(editor->window(), Click(me::IDC_PARENT));
    act(editor->window(), Click(me::IDC_PARENT));
    EXPECT_EQ(editor->shown(), m);
    // The material is where the editor was opened, so there is nothing further up and the button
    // is disabled.
    EXPECT_FALSE(control(editor->window(), me::IDC_PARENT).enabled);
}

TEST_F(MaterialEditorTest, AnEmptySlotTakesANewObjectOfTheClassChosenInTheBrowser) {
    Mtl* m = engineMaterial("Hull");
    open("Hull");
    // The browser lists the public material classes; the artist picks "Ogre Techniqe".
    headless->QueueDialog(me::IDD_BROWSER, {{}, IDCANCEL});
    act(rollout(0), Click(1504));
    EXPECT_EQ(m->GetSubMtl(2), nullptr) << "cancelled";
    // The cancelled dialog is still on record, and its final state gives the class list. The row
    // is found by its text, so the test does not depend on the order of the classes.
    const std::vector<const DialogRecord*> shown = headless->DialogsWithId(me::IDD_BROWSER);
    ASSERT_EQ(shown.size(), 1u);
    const auto& rows = shown[0]->final[me::IDC_CLASSES].rows;
    int technique = -1;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].at(0) == "Ogre Techniqe")
            technique = static_cast<int>(i);
    ASSERT_GE(technique, 0);

    // The same slot again, this time with a row chosen and confirmed; the new technique goes into
    // slot 2 and the editor moves to it.
    headless->QueueDialog(me::IDD_BROWSER, {{Select(me::IDC_CLASSES, technique)}, IDOK});
    act(rollout(0), Click(1504));
    ASSERT_NE(m->GetSubMtl(2), nullptr);
    EXPECT_EQ(m->GetSubMtl(2)->ClassID(), GESSO_TECHNIQUE_CLASS_ID);
    EXPECT_EQ(editor->shown(), m->GetSubMtl(2));
}

// One drop-down list: what it shows at first, which row is chosen and what the block must then
// hold. Row and stored value are separate because they differ in several lists, as in row 3 of the
// blend list storing 2.
struct ListCase {
    int control;
    ParamID param;
    int shownIndex; // for the default value
    int choose;
    int stored;
};

class PassRollout : public MaterialEditorTest {
protected:
    // A technique whose pass 1 is a new pass, shown in the editor.
    Mtl* openPass() {
        Mtl* m = engineMaterial("Hull");
        Mtl* t = technique();
        m->SetSubMtl(1, t);
        // Both casts are unchecked, so the class ID given here must be that of a material.
        Mtl* p = static_cast<Mtl*>(
            static_cast<Animatable*>(host->CreateInstance(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID)));
        t->SetSubMtl(0, p);
        open("Hull");
        // The editor opens on the material, and the two clicks go down through technique 1 to pass
        // 1.
        act(rollout(0), Click(1503));
        act(rollout(0), Click(1501));
        EXPECT_EQ(editor->shown(), p);
        return p;
    }
};

TEST_F(PassRollout, ListsShowTheStoredValuesAndStoreTheChoices) {
    Mtl* p = openPass();
    const ListCase cases[] = {
        {1012, pass_blendType, 0, 3, 2},    // "none" shown for -1; "add" stores 2
        {1016, pass_cullHardware, 1, 2, 3}, // "clockwise" for 2; "anticlockwise" stores 3
        {1019, pass_cullSoftware, 1, 0, 1}, // "back" for 2; "none" stores 1
        {1020, pass_shading, 1, 2, 2},      // "gouraud"; "phong"
        {1015, pass_depthFunc, 3, 6, 6},    // "less equal"; "greater equal"
        {1017, pass_alphaFunc, 1, 7, 7},    // "always pass"; "greater"
        {1025, pass_lightType, 3, 1, 1},    // "all"; "directional"
        {1022, pass_fogType, 0, 3, 3},      // "none"; "linear"
    };
    for (const ListCase& c : cases) {
        // The default is checked before the choice replaces it. As every case has a control of its
        // own, the changes made by earlier rows do not matter.
        EXPECT_EQ(control(rollout(0), c.control).selection, c.shownIndex) << c.control;
        act(rollout(0), Select(c.control, c.choose));
        EXPECT_EQ(block(p).GetInt(c.param), c.stored) << c.control;
    }
    EXPECT_EQ(control(rollout(0), 1012).rows.size(), 5u);
    EXPECT_EQ(control(rollout(0), 1012).rows[0].at(0), "none");
    // A reset shows the defaults again.
    p->Reset();
    EXPECT_EQ(control(rollout(0), 1012).selection, 0);
    EXPECT_EQ(control(rollout(0), 1016).selection, 1);
}

TEST_F(PassRollout, BoundControlsSetTheBlock) {
    Mtl* p = openPass();
    HWND r = rollout(0);
    EXPECT_DOUBLE_EQ(control(r, 1512).spinnerValue, 20);
    act(r, Spin(1512, 55.5));
    // The colour is picked in bytes and stored as fractions, so 255 becomes 1.0.
    act(r, PickColour(1008, RGB(255, 0, 0)));
    act(r, Click(1018));
    act(r, Click(1498));
    // The entered 40 is above the range, and 16 is what the block must hold.
    act(r, Spin(1501, 40)); // depth bias, 0 to 16
    act(r, Type(1493, "3"));
    EXPECT_FLOAT_EQ(block(p).GetFloat(pass_glossiness), 55.5f);
    EXPECT_EQ(block(p).GetColor(pass_diffuse), Color(1, 0, 0));
    EXPECT_EQ(block(p).GetInt(pass_lighting), 0);
    EXPECT_EQ(block(p).GetInt(pass_on1), 0);
    EXPECT_EQ(block(p).GetInt(pass_depthBias), 16);
    EXPECT_EQ(block(p).GetInt(pass_maxLights), 3);
    // The hidden vertex-colour boxes cannot be clicked.
    EXPECT_NE(Perform(r, Click(1021)), "");

    HWND vertex = rollout(1);
    act(vertex, Click(1047));
    EXPECT_EQ(block(p).GetInt(pass_vertexProgramOn), 1);
    // The vertex and pixel rollouts look alike but have separate parameters: a click in one must
    // leave the other's switch off.
    EXPECT_EQ(block(p).GetInt(pass_fragmentProgramOn), 0);
}

TEST_F(PassRollout, ProgramRolloutsWithoutAnEngineShowTheStoredNames) {
    Mtl* m = engineMaterial("Hull");
    Mtl* t = technique();
    m->SetSubMtl(1, t);
    Mtl* p = static_cast<Mtl*>(
        static_cast<Animatable*>(host->CreateInstance(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID)));
    // The name is stored before the editor opens, so the rollout has to show a program that it
    // cannot look up.
    block(p).SetValue(pass_vertexProgram, 0, "Examples/Wobble");
    t->SetSubMtl(0, p);
    open("Hull");
    act(rollout(0), Click(1503));
    act(rollout(0), Click(1501));
    // The reference points into the shared snapshot, so the list is fully checked before `control`
    // is called again.
    const ControlSnapshot& list = control(rollout(1), 1043);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].at(0), "Examples/Wobble");
    EXPECT_EQ(list.selection, 0);
    EXPECT_EQ(control(rollout(1), 1002).text, "Shader is not loaded!");
    EXPECT_FALSE(control(rollout(1), 1002).enabled);
    // No pixel program was stored, so this list is empty, unlike the vertex one with its single
    // stored name.
    EXPECT_TRUE(control(rollout(2), 1045).rows.empty());
    EXPECT_FALSE(control(rollout(2), 1490).enabled);
    EXPECT_EQ(control(rollout(2), 1490).text, "Edit");
    // Showing a program that is not loaded must not clear its name from the block, or opening the
    // editor would lose the artist's choice.
    EXPECT_EQ(block(p).GetStr(pass_vertexProgram), "Examples/Wobble") << "kept";
}

class TextureUnitRollout : public MaterialEditorTest {
protected:
    // Gets its unit by evaluating a bitmap material, so unlike a newly created one it already
    // holds an image file. The clicks then lead through technique and pass to the unit.
    Texmap* openUnit() {
        Mtl* m = engineMaterial("Hull");
        m->SetSubMtl(0, bitmapMaterial("Stone"));
        open("Hull");
        act(rollout(0), Click(1043));
        act(rollout(0), Click(1503));
        act(rollout(0), Click(1501));
        act(rollout(0), Click(1497));
        return m->GetSubMtl(1)->GetSubMtl(0)->GetSubTexmap(0);
    }
};

TEST_F(TextureUnitRollout, ListsSpinnersAndTheBitmapButton) {
    Texmap* u = openUnit();
    ASSERT_EQ(editor->shown(), u);
    HWND r = rollout(0);
    EXPECT_EQ(GetWindowText(r), "TextureUnit Basic Parameters");
    EXPECT_EQ(control(r, 1029).selection, 0) << "env map -1 shows \"off\"";
    EXPECT_EQ(control(r, 1025).selection, 1) << "texture type 2 shows \"2D\"";
    // Row and value are shifted in some lists: environment map row 0 stands for -1 and row 2
    // stores 1, while texture type row 1 stands for 2 and row 3 stores 4.
    const ListCase cases[] = {
        {1028, tu_blendType, 2, 1, 1},   {1025, tu_textureType, 1, 3, 4}, {1029, tu_envMap, 0, 2, 1},
        {1026, tu_addressMode, 0, 2, 2}, {1027, tu_filtering, 1, 3, 3},   {1030, tu_waveXform, 0, 4, 4},
        {1031, tu_waveType, 0, 4, 4},
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(control(r, c.control).selection, c.shownIndex) << c.control;
        act(r, Select(c.control, c.choose));
        EXPECT_EQ(block(u).GetInt(c.param), c.stored) << c.control;
    }
    act(r, Spin(1509, 3.0));
    act(r, Spin(1498, 2));
    EXPECT_FLOAT_EQ(block(u).GetFloat(tu_scaleX), 3.0f);
    EXPECT_EQ(block(u).GetInt(tu_texCoord), 2);
    // The frames group is inactive.
    EXPECT_NE(Perform(r, Click(1033)), "");
    EXPECT_FALSE(control(r, 1032).enabled);

    // The bitmap button: a cancelled chooser changes nothing, a chosen file replaces the name.
    act(r, Click(1044));
    EXPECT_EQ(bitmapFile(u), flagstones());
    const std::string grain = std::string(SAMPLES_DIR) + "/media/grain.png";
    // Queued only now, so the first click above had no file to return and counts as cancelled.
    headless->QueueFileAnswer({grain});
    act(r, Click(1044));
    EXPECT_EQ(bitmapFile(u), grain);
    EXPECT_EQ(control(r, 1044).text, grain);
    // Both choosers are on record, the cancelled one included, which shows that the first click
    // did open a dialog.
    ASSERT_EQ(headless->FileDialogs().size(), 2u);
    EXPECT_EQ(headless->FileDialogs()[0].title, "Open File");
    // A reset by code: the button follows.
    u->Reset();
    // The button must not keep the file name it showed before; it reads "None" once the unit has
    // no bitmap.
    EXPECT_EQ(control(r, 1044).text, "None");
}

} // namespace
