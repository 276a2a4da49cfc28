/*
 * Builds rollout layouts in code as lists of control descriptions, in dialog units. panelTemplate
 * picks a builder by dialog id; the builder starts from rollout(), then appends controls made by
 * small helpers that fix the usual heights and kinds. Rows that repeat are generated from parallel
 * id arrays, since their ids do not follow a regular step. The combo boxes are described without
 * items; the panel code fills them when the dialog is initialised.
 */
#include "enginematerial/panels/panel_templates.h"

#include "enginematerial/panels/panel_ids.h"

namespace gesso {

namespace {

// The framed groups start at x = 4 and are 209 wide, ending at 213, which leaves a margin of 4 on
// either side.
constexpr int kWidth = 217;

// The other helpers end up here. Visibility, enabled state and style are not passed, so they keep
// the defaults of ControlTemplate unless a caller changes them afterwards.
ControlTemplate control(int id, ControlKind kind, std::string text, int x, int y, int cx, int cy) {
    return {id, kind, std::move(text), x, y, cx, cy};
}
// Labels share IDC_STATIC, so a lookup by id cannot tell one from another; text that must change
// at run time needs an id of its own.
ControlTemplate label(std::string text, int x, int y, int cx) {
    return control(IDC_STATIC, ControlKind::Static, std::move(text), x, y, cx, 8);
}
ControlTemplate check(int id, std::string text, int x, int y, int cx) {
    return control(id, ControlKind::CheckBox, std::move(text), x, y, cx, 10);
}
// The custom kind matters to callers: ProgramPanel::setButton changes the caption through the
// custom button interface.
ControlTemplate button(int id, std::string text, int x, int y, int cx) {
    return control(id, ControlKind::CustomButton, std::move(text), x, y, cx, 12);
}
ControlTemplate swatch(int id, int x, int y) {
    return control(id, ControlKind::ColorSwatch, "", x, y, 30, 10);
}
ControlTemplate combo(int id, int x, int y, int cx) {
    return control(id, ControlKind::ComboBox, "", x, y, cx, 12);
}
ControlTemplate group(std::string text, int x, int y, int cx, int cy) {
    return control(IDC_STATIC, ControlKind::GroupBox, std::move(text), x, y, cx, cy);
}
// Works on its own copy and returns it, so it can be nested with disabled() in either order. The
// control stays in the template with its id and is merely not shown.
ControlTemplate hidden(ControlTemplate c) {
    c.visible = false;
    return c;
}
ControlTemplate disabled(ControlTemplate c) {
    c.enabled = false;
    return c;
}
// An edit box with its spinner arrows just right of it.
void spinner(std::vector<ControlTemplate>& out, int editId, int spinId, bool real, int x, int y,
             int cx = 30) {
    // `real` chooses between a decimal and a whole-number edit box. The edit box goes into the
    // list first and its arrows directly after it.
    out.push_back(
        control(editId, real ? ControlKind::FloatEdit : ControlKind::IntegerEdit, "", x, y, cx, 10));
    // The arrows start where the edit box ends: x = 10 with cx = 36 puts them at 46 to 53, and the
    // default width of 30 makes the pair 37 wide.
    out.push_back(control(spinId, ControlKind::Spinner, "", x + cx, y, 7, 10));
}

DialogTemplate rollout(int id, int height) {
    DialogTemplate t;
    t.resourceId = id;
    t.cx = kWidth;
    t.cy = height;
    t.closeBox = false;
    return t;
}

DialogTemplate materialTemplate() {
    DialogTemplate t = rollout(IDD_MATERIAL, 150);
    auto& c = t.controls;
    c.push_back(label("Ogre Exporter Material", 7, 4, 203));
    c.push_back(check(1004, "Receive shadows", 7, 16, 100));
    c.push_back(check(1005, "Transparency cast shadows", 92, 16, 120));
    c.push_back(check(1006, "Techniques are LODs", 7, 28, 100));
    c.push_back(group("", 4, 40, 209, 68));
    c.push_back(label("Dist", 10, 46, 40));
    c.push_back(label("Techniques", 60, 46, 110));
    c.push_back(label("On/Off", 178, 46, 30));
    // Entry i of the four arrays belongs to one row. Row 2, for example, has edit 1493, spinner
    // 1505, button 1507 and check box 1501, so an id must be changed at the same position of its
    // own array.
    const int edits[] = {1491, 1492, 1493, 1494}, spins[] = {1497, 1499, 1505, 1506};
    const int buttons[] = {1503, 1504, 1507, 1508}, checks[] = {1498, 1500, 1501, 1502};
    for (int i = 0; i < 4; ++i) {
        // Rows fall at 57, 69, 81 and 93. The last button ends at 105, within the frame that ends
        // at 40 + 68 = 108.
        const int y = 57 + 12 * i;
        spinner(c, edits[i], spins[i], false, 10, y + 1, 36);
        c.push_back(button(buttons[i], "None", 60, y, 110));
        c.push_back(check(checks[i], "", 185, y + 1, 12));
    }
    c.push_back(group("Max viewport/render material", 4, 112, 209, 34));
    c.push_back(button(1509, "None", 10, 126, 140));
    c.push_back(button(IDC_EVALUATE, "Evaluate", 156, 126, 50));
    return t;
}

DialogTemplate techniqueTemplate() {
    DialogTemplate t = rollout(IDD_TECHNIQUE, 70);
    auto& c = t.controls;
    c.push_back(group("", 4, 2, 209, 64));
    c.push_back(label("Passes", 10, 8, 150));
    c.push_back(label("On/Off", 178, 8, 30));
    // Ids are unique within one dialog, not across them: 1501 is a button here and a check box in
    // the material's template.
    const int buttons[] = {1501, 1502, 1505, 1506}, checks[] = {1498, 1500, 1503, 1504};
    for (int i = 0; i < 4; ++i) {
        const int y = 19 + 12 * i;
        c.push_back(button(buttons[i], "None", 10, y, 160));
        c.push_back(check(checks[i], "", 185, y + 1, 12));
    }
    return t;
}

DialogTemplate passTemplate() {
    DialogTemplate t = rollout(IDD_PASS, 286);
    auto& c = t.controls;
    const char* colours[] = {"Ambient:", "Diffuse:", "Specular:"};
    const int swatches[] = {1007, 1008, 1009}, vertexColour[] = {1021, 1027, 1028};
    for (int i = 0; i < 3; ++i) {
        // Rows fall at 4, 17 and 30. The emissive row below is written out by hand at 43, the next
        // step of 13.
        const int y = 4 + 13 * i;
        c.push_back(label(colours[i], 7, y + 1, 40));
        c.push_back(swatch(swatches[i], 48, y));
        // The vertex colour boxes are created with their ids but kept out of sight, as is the
        // emissive one below.
        c.push_back(hidden(label("Vertx", 82, y + 1, 20)));
        c.push_back(hidden(check(vertexColour[i], "", 102, y, 10)));
    }
    c.push_back(label("Glossiness:", 120, 5, 44));
    spinner(c, 1511, 1512, true, 166, 4);
    c.push_back(label("Emissive:", 7, 44, 40));
    c.push_back(swatch(1010, 48, 43));
    c.push_back(hidden(check(1011, "Use vertex color", 82, 43, 80)));

    c.push_back(label("Blend:", 7, 60, 30));
    // The drop-down lists of this template take their items from passLists(), matched by control
    // id. An id changed on one side alone would leave a list empty and its choices unstored.
    c.push_back(combo(IDC_PASS_BLEND, 40, 58, 66));
    c.push_back(label("Shading:", 112, 60, 34));
    c.push_back(combo(IDC_PASS_SHADING, 148, 58, 62));

    c.push_back(check(1013, "Depth check", 7, 76, 60));
    c.push_back(check(1014, "Depth write", 70, 76, 60));
    c.push_back(label("Depth func:", 7, 92, 42));
    c.push_back(combo(IDC_PASS_DEPTH_FUNC, 52, 90, 70));
    c.push_back(label("Depth bias:", 128, 92, 40));
    // Edit 1491 appears in the material's template too; there it belongs to the "Dist" column.
    spinner(c, 1491, 1501, false, 170, 91);
    c.push_back(label("Alpha rejection:", 7, 108, 56));
    c.push_back(combo(IDC_PASS_ALPHA_FUNC, 66, 106, 70));
    spinner(c, 1492, 1502, false, 142, 107);

    c.push_back(check(1018, "Lighting", 7, 124, 50));
    c.push_back(check(1023, "Color write", 60, 124, 56));
    c.push_back(label("Max lights:", 124, 125, 40));
    spinner(c, 1493, 1503, false, 166, 124);
    c.push_back(check(1024, "Once per light", 7, 138, 66));
    c.push_back(label("Type:", 80, 139, 22));
    c.push_back(combo(IDC_PASS_LIGHT_TYPE, 104, 137, 66));

    c.push_back(label("Cull hardware:", 7, 156, 52));
    c.push_back(combo(IDC_PASS_CULL_HARDWARE, 60, 154, 50));
    c.push_back(label("Cull software:", 114, 156, 48));
    c.push_back(combo(IDC_PASS_CULL_SOFTWARE, 164, 154, 46));

    c.push_back(group("Fog override", 4, 170, 209, 42));
    c.push_back(combo(IDC_PASS_FOG, 10, 181, 60));
    c.push_back(swatch(1026, 76, 182));
    c.push_back(label("Start:", 114, 183, 22));
    // The three fog numbers are decimals with edit boxes 40 wide, so these arrows sit at 138 + 40
    // = 178. Their ids do not follow the order on screen: density has the lowest pair, 1494 and
    // 1508, though it comes last.
    spinner(c, 1495, 1509, true, 138, 182, 40);
    c.push_back(label("End:", 10, 198, 18));
    spinner(c, 1496, 1510, true, 30, 197, 40);
    c.push_back(label("Density:", 100, 198, 32));
    spinner(c, 1494, 1508, true, 138, 197, 40);

    c.push_back(group("Texture Units", 4, 216, 209, 66));
    c.push_back(label("On/Off", 178, 224, 30));
    const int maps[] = {1497, 1499, 1506, 1507}, on[] = {1498, 1500, 1504, 1505};
    for (int i = 0; i < 4; ++i) {
        // Rows fall at 232, 244, 256 and 268; the last button ends at 280, just inside the frame's
        // lower edge at 282.
        const int y = 232 + 12 * i;
        c.push_back(button(maps[i], "None", 10, y, 160));
        c.push_back(check(on[i], "", 185, y + 1, 12));
    }
    return t;
}

DialogTemplate textureUnitTemplate() {
    DialogTemplate t = rollout(IDD_TEXTURE_UNIT, 262);
    auto& c = t.controls;
    c.push_back(label("Bitmap:", 7, 6, 28));
    c.push_back(button(IDC_TU_BITMAP, "None", 36, 4, 174));
    // This edit box covers exactly the same rectangle as the bitmap button above, so it has to
    // stay hidden while the button is shown.
    c.push_back(hidden(control(IDC_TU_FILE_NAME, ControlKind::Edit, "", 36, 4, 174, 12)));
    c.push_back(button(IDC_TU_RELOAD, "Reload", 36, 19, 50));
    c.push_back(button(IDC_TU_VIEW_IMAGE, "View Image", 90, 19, 56));
    c.push_back(combo(IDC_TU_TEXTURE_TYPE, 152, 19, 58));
    c.push_back(label("Map Channel:", 7, 37, 48));
    spinner(c, 1492, 1498, false, 56, 36);
    c.push_back(label("Blend:", 104, 37, 24));
    c.push_back(combo(IDC_TU_BLEND, 130, 35, 80));

    // A group box is a sibling of the controls drawn inside it, not their parent. Disabling it
    // does not disable them, so each one is wrapped separately.
    c.push_back(disabled(group("Frames", 4, 50, 209, 48)));
    c.push_back(disabled(control(IDC_TU_FRAMES, ControlKind::ListBox, "", 10, 60, 140, 34)));
    c.push_back(disabled(button(IDC_TU_ADD_FRAME, "Add", 156, 60, 50)));
    c.push_back(disabled(button(IDC_TU_REMOVE_FRAME, "Remove", 156, 74, 50)));
    c.push_back(hidden(disabled(label("Duration:", 156, 88, 30))));
    // Built by hand because spinner() appends straight to the list and leaves no chance to hide or
    // disable the pair. The narrower edit box runs from 186 to 204, where the arrows begin.
    ControlTemplate duration = control(1518, ControlKind::FloatEdit, "", 186, 87, 18, 10);
    ControlTemplate durationSpin = control(1519, ControlKind::Spinner, "", 204, 87, 7, 10);
    c.push_back(hidden(disabled(duration)));
    c.push_back(hidden(disabled(durationSpin)));

    c.push_back(label("Scroll:", 7, 105, 30));
    // Two columns of decimals start at 56 and 104. The first pair ends at 56 + 30 + 7 = 93, clear
    // of the second.
    spinner(c, 1494, 1500, true, 56, 104);
    spinner(c, 1506, 1507, true, 104, 104);
    c.push_back(label("Scale:", 7, 119, 30));
    spinner(c, 1508, 1509, true, 56, 118);
    spinner(c, 1523, 1524, true, 104, 118);
    c.push_back(label("Rotate:", 7, 133, 30));
    spinner(c, 1497, 1503, true, 56, 132);

    c.push_back(label("Env Map:", 7, 150, 34));
    c.push_back(combo(IDC_TU_ENV_MAP, 44, 148, 60));
    c.push_back(label("Addres Mode:", 110, 150, 46));
    c.push_back(combo(IDC_TU_ADDRESS_MODE, 158, 148, 52));
    c.push_back(label("Filtering:", 7, 166, 34));
    c.push_back(combo(IDC_TU_FILTERING, 44, 164, 60));
    c.push_back(label("Max Anisotropy:", 110, 166, 56));
    // Whole numbers, like the map channel; the remaining visible spinners of this template take
    // decimals.
    spinner(c, 1493, 1499, false, 168, 165);

    c.push_back(label("Scroll Anim", 7, 183, 44));
    spinner(c, 1495, 1501, true, 56, 182);
    spinner(c, 1496, 1502, true, 104, 182);
    c.push_back(label("Rotate Anim", 7, 197, 44));
    spinner(c, 1504, 1505, true, 56, 196);

    c.push_back(label("XForm Type:", 7, 214, 44));
    // This list and the wave list get their items from textureUnitLists().
    c.push_back(combo(IDC_TU_XFORM, 52, 212, 56));
    c.push_back(label("Wave Type:", 112, 214, 40));
    c.push_back(combo(IDC_TU_WAVE, 154, 212, 56));
    c.push_back(label("Base:", 7, 231, 22));
    spinner(c, 1510, 1511, true, 30, 230);
    c.push_back(label("Frequency:", 104, 231, 40));
    spinner(c, 1512, 1513, true, 146, 230);
    c.push_back(label("Phase:", 7, 245, 22));
    spinner(c, 1514, 1515, true, 30, 244);
    c.push_back(label("Amplitude:", 104, 245, 40));
    spinner(c, 1516, 1517, true, 146, 244);
    return t;
}

// One layout serves both program kinds, and `vertex` selects the ids alone. ProgramPanel makes the
// same choice of list and button ids from its slot, so the two must agree.
DialogTemplate programTemplate(bool vertex) {
    DialogTemplate t = rollout(vertex ? IDD_VERTEX_PROGRAM : IDD_FRAGMENT_PROGRAM, 36);
    auto& c = t.controls;
    c.push_back(check(vertex ? 1047 : 1048, "Active", 7, 4, 40));
    ControlTemplate list = combo(vertex ? IDC_VERTEX_PROGRAM_LIST : IDC_FRAGMENT_PROGRAM_LIST, 7, 18, 140);
    // The helper takes no style, so it is set on the copy before that goes into the list.
    list.style = ControlStyle::Editable;
    c.push_back(list);
    // Starts disabled. ProgramPanel enables it once a program known to the engine is chosen; with
    // no stored name it is left in this state.
    c.push_back(
        disabled(button(vertex ? IDC_VERTEX_PROGRAM_EDIT : IDC_FRAGMENT_PROGRAM_EDIT, "Edit", 152, 18, 58)));
    return t;
}

} // namespace

DialogTemplate panelTemplate(int dialogId) {
    switch (dialogId) {
    case IDD_MATERIAL:
        return materialTemplate();
    case IDD_TECHNIQUE:
        return techniqueTemplate();
    case IDD_PASS:
        return passTemplate();
    case IDD_TEXTURE_UNIT:
        return textureUnitTemplate();
    case IDD_VERTEX_PROGRAM:
        return programTemplate(true);
    case IDD_FRAGMENT_PROGRAM:
        return programTemplate(false);
    // An unknown id yields a default template with no controls added, not an error.
    default:
        return {};
    }
}

} // namespace gesso
