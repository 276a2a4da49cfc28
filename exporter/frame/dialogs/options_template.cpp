/*
 * Describes the options dialog in code: two small helpers turn positional arguments into control
 * records, and optionsDialogTemplate gathers them into one list with the dialog's id and size.
 * Nothing here reacts to clicks or reads the current options; the result is plain data for whoever
 * opens the dialog. Controls passed DISABLED start greyed out, and the rest start enabled.
 */
#include "exporter/frame/dialogs/options_template.h"

#include "exporter/frame/dialogs/dialog_ids.h"
#include "host/ui/messages.h"

namespace {

// Position and size are in the same units as the dialog's own 421 by 247. The enabled argument
// comes last and defaults to true, so a plain call gives a usable control.
ControlTemplate control(int id, ControlKind kind, const std::string& text, int x, int y, int cx, int cy,
                        bool enabled = true) {
    // The braces fill the fields in their declared order, so reordering the fields of
    // ControlTemplate would silently swap numbers here. The enabled state is set by name
    // afterwards.
    ControlTemplate c{id, kind, text, x, y, cx, cy};
    c.enabled = enabled;
    return c;
}

// Fixes the height at 10, so callers give only a width. For example, "in place mode" at x 205 with
// width 62 ends at 267, inside the Animations box, which ends at 112 + 160 = 272.
ControlTemplate check(int id, const std::string& text, int x, int y, int cx, bool enabled = true) {
    return control(id, ControlKind::CheckBox, text, x, y, cx, 10, enabled);
}

// Makes the last argument of a call readable. It is a bool and converts to int without complaint:
// if a control call lost its height, this value would become a height of 0 and the control would
// start enabled.
constexpr bool DISABLED = false;

} // namespace

// Builds a new template on each call and returns it by value, so a caller may change its copy. The
// captions and group boxes share IDC_STATIC and therefore cannot be told apart by id; a text that
// must be changed at run time needs its own id, as the clip list label has.
DialogTemplate optionsDialogTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_EXPORT_OPTIONS;
    // The size leaves a margin of 7 around the contents: the Global Options box ends at 278 + 136
    // = 414, and the buttons end at 226 + 14 = 240.
    t.cx = 421;
    t.cy = 247;
    // Each spinner starts where its edit field ends, for example 330 + 30 = 360 for the log level,
    // so moving or widening a field means moving its spinner too.
    t.controls = {
        control(IDC_STATIC, ControlKind::Static, "Tallow - OGRE scene export", 7, 7, 407, 10),
        // What the scene file and its companions hold.
        check(IDC_EXPORT_MESHES, "Export Meshes", 7, 26, 100),
        check(IDC_EXPORT_ENTITIES, "Export Entites", 7, 40, 100),
        check(IDC_EXPORT_LIGHTS, "Export Lights", 7, 54, 100),
        check(IDC_EXPORT_CAMERAS, "Export Cameras", 7, 68, 100),
        check(IDC_EXPORT_MATERIALS, "Export Materials", 7, 82, 100),
        check(IDC_EXPORT_SHADERS, "Export Shaders", 7, 96, 100),
        check(IDC_EXPORT_HIDDEN, "Export Hidden", 7, 110, 100),
        check(IDC_PER_OBJECT_MATERIAL, "Per Object Material File", 7, 130, 100),
        // Animations.
        control(IDC_STATIC, ControlKind::GroupBox, "Animations", 112, 22, 160, 212),
        check(IDC_EXPORT_ANIMATIONS, "Export animations", 119, 34, 80),
        check(IDC_IN_PLACE_MODE, "in place mode", 205, 34, 62, DISABLED),
        control(IDC_CLIP_LIST_LABEL, ControlKind::Static, "Animation List", 119, 48, 80, 8, DISABLED),
        control(IDC_CLIP_LIST, ControlKind::ListView, "", 119, 58, 146, 80, DISABLED),
        control(IDC_CLEAR_LIST, ControlKind::Button, "Clear List", 215, 141, 50, 14),
        control(IDC_BIPED_SAMPLE_LABEL, ControlKind::Static, "Biped Keyframe sample", 119, 162, 80, 8,
                DISABLED),
        control(IDC_SAMPLE_STEP, ControlKind::IntegerEdit, "", 205, 160, 40, 12, DISABLED),
        control(IDC_SAMPLE_STEP_SPIN, ControlKind::Spinner, "", 245, 160, 10, 12, DISABLED),
        check(IDC_EXPORT_TO_SCENE_MANAGER, "Export to SceneManager", 119, 178, 100, DISABLED),
        check(IDC_EXPORT_MORPH, "Export Morph animation", 119, 192, 90, DISABLED),
        check(IDC_CONVERT_TO_TCB, "Convert to TCB", 205, 192, 62, DISABLED),
        control(IDC_MORPH_VALUE, ControlKind::IntegerEdit, "", 119, 206, 40, 12, DISABLED),
        control(IDC_MORPH_VALUE_SPIN, ControlKind::Spinner, "", 159, 206, 10, 12, DISABLED),
        check(IDC_INCLUDE_TEXTURES, "Inlcude Textures in pack file", 119, 220, 146, DISABLED),
        // Global options.
        control(IDC_STATIC, ControlKind::GroupBox, "Global Options", 278, 22, 136, 150),
        check(IDC_FLIP_NORMALS, "Flip Normals", 285, 34, 120),
        check(IDC_FLIP_X, "Flip X axis", 285, 48, 120),
        check(IDC_FLIP_Y, "Flip Y axis", 285, 62, 120),
        check(IDC_FLIP_Z, "Flip Z axis", 285, 76, 120),
        check(IDC_GENERATE_LODS, "Generate LODs", 285, 96, 120),
        check(IDC_BUILD_EDGE_LIST, "Build Edge list", 285, 110, 120),
        check(IDC_BUILD_TANGENTS, "Build Tangent Vectors", 285, 124, 120),
        check(IDC_COLOUR_ARGB, "Color as ARGB (Default ABGR)", 285, 138, 120),
        control(IDC_STATIC, ControlKind::Static, "Log Level", 285, 156, 40, 8),
        control(IDC_LOG_LEVEL, ControlKind::IntegerEdit, "", 330, 154, 30, 12),
        control(IDC_LOG_LEVEL_SPIN, ControlKind::Spinner, "", 360, 154, 10, 12),
        // Below the group, in room the layout left free.
        check(IDC_MESHOPT_LODS, "LODs by meshoptimizer", 285, 180, 125),
        check(IDC_OPTIMIZE_VERTEX_ORDER, "Optimize vertex order", 285, 194, 125),
        control(IDOK, ControlKind::Button, "Export", 300, 226, 50, 14),
        control(IDCANCEL, ControlKind::Button, "Cancel", 360, 226, 50, 14),
    };
    return t;
}
