/*
 * Builds the parameter-block descriptor of each of the four classes: its parameters, their
 * defaults and the panel controls that edit them. Small helpers turn one table row into a ParamDef
 * for one kind of control, so the tables read as id, name, default, control ids. Each descriptor
 * is a function-local static, made on the first call with the address of its class descriptor;
 * attachParamBlockDescs forces all four at once.
 */
#include "enginematerial/plugin/param_blocks.h"

#include "common/gesso_params.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/strings.h"
#include "host/plugin/paramblock_desc.h"

namespace gesso {

namespace {

// The host makes the block together with its object and builds the panel from the descriptor. With
// P_AUTO_CONSTRUCT the number after the flags is the block's own reference number, so it must
// differ from the slot references in the same table.
constexpr ULONG kFlags = P_AUTO_CONSTRUCT | P_AUTO_UI;

// A slot gets no default and is held as reference refNo of the owning object, so two slots of one
// class must not share a number. TYPE_TEXMAP gets a map button; another type falls through to a
// material button.
ParamDef slot(ParamID id, const char* name, ParamType2 type, int refNo, int buttonId) {
    ParamDef d(id, name, type);
    d.ownersRef(refNo).localName(IDS_MATERIAL);
    return type == TYPE_TEXMAP ? d.mapButton(buttonId) : d.mtlButton(buttonId);
}

// A boolean with its default fixed to true; the tables pair one with each numbered slot.
ParamDef onSwitch(ParamID id, const char* name, int checkBoxId) {
    return ParamDef(id, name, TYPE_BOOL).def(true).localName(IDS_MATERIAL_STATE).checkBox(checkBoxId);
}

// The map argument picks the rollout whose dialog holds the check box. Only the pass block, which
// has three rollouts, passes anything but 0: 1 and 2 for its two program switches.
ParamDef boolean(ParamID id, const char* name, bool def, int checkBoxId, MapID map = 0) {
    return ParamDef(id, name, TYPE_BOOL).def(def).localName(IDS_MATERIAL_STATE).checkBox(checkBoxId, map);
}

// The value is stored as an int and def is passed on unchecked, so a row may start at -1, as
// pass_blendType and tu_envMap do.
ParamDef combo(ParamID id, const char* name, int def, int comboId) {
    return ParamDef(id, name, TYPE_INT).def(def).localName(IDS_MATERIAL_STATE).combo(comboId);
}

ParamDef colour(ParamID id, const char* name, Color def, int swatchId) {
    return ParamDef(id, name, TYPE_COLOR).def(def).localName(IDS_SPIN).swatch(swatchId);
}

// The value is an int although limits and step are floats; the rows keep to whole numbers for all
// three.
ParamDef intSpinner(ParamID id, const char* name, int def, float lo, float hi, int editId, int spinId,
                    float step) {
    return ParamDef(id, name, TYPE_INT)
        .def(def)
        .range(lo, hi)
        .localName(IDS_SPIN)
        .spinner(editId, spinId, step);
}

// Sets no range. The texture unit's rows use this form, so nothing here excludes negative values
// for them.
ParamDef floatSpinner(ParamID id, const char* name, float def, int editId, int spinId, float step) {
    return ParamDef(id, name, TYPE_FLOAT).def(def).localName(IDS_SPIN).spinner(editId, spinId, step);
}

// The overloads differ by argument count alone: six arguments give no range, eight put lo and hi
// before the control ids.
ParamDef floatSpinner(ParamID id, const char* name, float def, float lo, float hi, int editId, int spinId,
                      float step) {
    return floatSpinner(id, name, def, editId, spinId, step).range(lo, hi);
}

} // namespace

// Entries that belong together share an offset: offset 2 is the third slot, its lod value with
// default 1000, and its switch. This needs the ids after mtl_technique1, mtl_lod1 and mtl_on1 to
// stay consecutive. A numbered slot's reference is its offset plus one because mtl_maxMaterial
// holds reference 0; the third slot is therefore reference 3, and the block follows the slots at
// 5.
ParamBlockDesc2& materialBlockDesc() {
    static ParamBlockDesc2 desc(
        kBlockId, "Techniques", 0, &materialClassDesc(), kFlags, 5, {{0, 101, IDS_MATERIAL_ROLLOUT}},
        {slot(mtl_technique1 + 0, "mtl_mat1", TYPE_MTL, 1, 1503),
         slot(mtl_technique1 + 1, "mtl_mat2", TYPE_MTL, 2, 1504),
         slot(mtl_technique1 + 2, "mtl_mat3", TYPE_MTL, 3, 1507),
         slot(mtl_technique1 + 3, "mtl_mat4", TYPE_MTL, 4, 1508),
         intSpinner(mtl_lod1 + 0, "mtl_mat1_lod", 0, 0, 100000, 1491, 1497, 10),
         intSpinner(mtl_lod1 + 1, "mtl_mat2_lod", 500, 0, 100000, 1492, 1499, 10),
         intSpinner(mtl_lod1 + 2, "mtl_mat3_lod", 1000, 0, 100000, 1493, 1505, 10),
         intSpinner(mtl_lod1 + 3, "mtl_mat4_lod", 5000, 0, 100000, 1494, 1506, 10),
         onSwitch(mtl_on1 + 0, "mtl_mat1_on", 1498), onSwitch(mtl_on1 + 1, "mtl_mat2_on", 1500),
         onSwitch(mtl_on1 + 2, "mtl_mat3_on", 1501), onSwitch(mtl_on1 + 3, "mtl_mat4_on", 1502),
         boolean(mtl_receiveShadows, "shadows", true, 1004),
         boolean(mtl_transparentCastsShadows, "transparent cast shadows", false, 1005),
         boolean(mtl_techniquesAreLods, "mtl_lods", false, 1006),
         slot(mtl_maxMaterial, "mtl_max_material", TYPE_MTL, 0, 1509)});
    return desc;
}

// Here the slot references equal the offsets, so tech_pass1 + 2 is reference 2 and the block takes
// 4. Control ids such as 1498 recur from the material block; they only have to be unique within
// one dialog, here 102.
ParamBlockDesc2& techniqueBlockDesc() {
    static ParamBlockDesc2 desc(
        kBlockId, "Techniques", 0, &techniqueClassDesc(), kFlags, 4, {{0, 102, IDS_TECHNIQUE_ROLLOUT}},
        {slot(tech_pass1 + 0, "mtl_mat1", TYPE_MTL, 0, 1501),
         slot(tech_pass1 + 1, "mtl_mat2", TYPE_MTL, 1, 1502),
         slot(tech_pass1 + 2, "mtl_mat3", TYPE_MTL, 2, 1505),
         slot(tech_pass1 + 3, "mtl_mat4", TYPE_MTL, 3, 1506), onSwitch(tech_on1 + 0, "mtl_mat1_on", 1498),
         onSwitch(tech_on1 + 1, "mtl_mat2_on", 1500), onSwitch(tech_on1 + 2, "mtl_mat3_on", 1503),
         onSwitch(tech_on1 + 3, "mtl_mat4_on", 1504)});
    return desc;
}

// P_MULTIMAP goes with the list of three rollouts, each with its own map number and dialog: 0 in
// 103, 1 in 105, 2 in 106. The two program names are plain strings with neither default nor
// control, so this descriptor alone gives the panel no way to edit them.
ParamBlockDesc2& passBlockDesc() {
    static ParamBlockDesc2 desc(kBlockId, "OgrePass", 0, &passClassDesc(), kFlags | P_MULTIMAP, 4,
                                {{0, 103, IDS_PASS_ROLLOUT},
                                 {1, 105, IDS_VERTEX_PROGRAM_ROLLOUT},
                                 {2, 106, IDS_FRAGMENT_PROGRAM_ROLLOUT}},
                                {slot(pass_unit1 + 0, "mtl_mat1", TYPE_TEXMAP, 0, 1497),
                                 slot(pass_unit1 + 1, "mtl_mat2", TYPE_TEXMAP, 1, 1499),
                                 slot(pass_unit1 + 2, "mtl_mat3", TYPE_TEXMAP, 2, 1506),
                                 slot(pass_unit1 + 3, "mtl_mat4", TYPE_TEXMAP, 3, 1507),
                                 onSwitch(pass_on1 + 0, "mtl_mat1_on", 1498),
                                 onSwitch(pass_on1 + 1, "mtl_mat2_on", 1500),
                                 onSwitch(pass_on1 + 2, "mtl_mat3_on", 1504),
                                 onSwitch(pass_on1 + 3, "mtl_mat4_on", 1505),
                                 colour(pass_ambient, "ambient", Color(0.7f, 0.7f, 0.7f), 1007),
                                 colour(pass_diffuse, "diffuse", Color(0.7f, 0.7f, 0.7f), 1008),
                                 colour(pass_specular, "specular", Color(0.9f, 0.9f, 0.9f), 1009),
                                 colour(pass_emissive, "emissive", Color(0, 0, 0), 1010),
                                 boolean(pass_ambientVC, "ambientVC", false, 1021),
                                 boolean(pass_diffuseVC, "diffuseVC", false, 1027),
                                 boolean(pass_specularVC, "specularVC", false, 1028),
                                 floatSpinner(pass_glossiness, "glossiness", 20.0f, 0, 100, 1511, 1512, 0.1f),
                                 boolean(pass_emissiveVC, "vertex color", false, 1011),
                                 combo(pass_blendType, "blend type", -1, 1012),
                                 combo(pass_shading, "shading", 1, 1020),
                                 boolean(pass_depthCheck, "depth check", true, 1013),
                                 boolean(pass_depthWrite, "depth write", true, 1014),
                                 intSpinner(pass_depthBias, "depth bias", 0, 0, 16, 1491, 1501, 1),
                                 combo(pass_depthFunc, "depth func", 3, 1015),
                                 combo(pass_alphaFunc, "alpha func", 1, 1017),
                                 intSpinner(pass_alphaValue, "alpha value", 0, 0, 256, 1492, 1502, 1),
                                 boolean(pass_lighting, "lighting", true, 1018),
                                 boolean(pass_colorWrite, "color write", true, 1023),
                                 combo(pass_cullHardware, "cull hardware", 2, 1016),
                                 combo(pass_cullSoftware, "cull software", 2, 1019),
                                 intSpinner(pass_maxLights, "max lights", 8, 0, 100, 1493, 1503, 1),
                                 boolean(pass_oncePerLight, "once per light", false, 1024),
                                 combo(pass_lightType, "light type", 3, 1025),
                                 combo(pass_fogType, "fog type", 0, 1022),
                                 colour(pass_fogColor, "fog color", Color(0.7f, 0.7f, 0.7f), 1026),
                                 floatSpinner(pass_fogStart, "fog start", 100.0f, 0, 100000, 1495, 1509, 100),
                                 floatSpinner(pass_fogEnd, "fog end", 10000.0f, 0, 100000, 1496, 1510, 1),
                                 floatSpinner(pass_fogDensity, "fog density", 0.002f, 0, 1, 1494, 1508, 0.1f),
                                 ParamDef(pass_vertexProgram, "mtl_vp", TYPE_STRING),
                                 ParamDef(pass_fragmentProgram, "mtl_fp", TYPE_STRING),
                                 boolean(pass_vertexProgramOn, "mtl_vp_on", false, 1047, 1),
                                 boolean(pass_fragmentProgramOn, "mtl_fp_on", false, 1048, 2)});
    return desc;
}

// The names "scroll x" and "scroll_x" belong to two different parameters, tu_scrollX and
// tu_scrollAnimX, and differ only in the space or underscore; the same holds for y. The animation
// textures start as a table of five strings, indices 0 to 4.
ParamBlockDesc2& textureUnitBlockDesc() {
    static ParamBlockDesc2 desc(
        kBlockId, "textureUnit", 0, &textureUnitClassDesc(), kFlags, 1, {{0, 104, IDS_TEXTURE_UNIT_ROLLOUT}},
        {intSpinner(tu_texCoord, "tex coord", 0, 0, 20, 1492, 1498, 1),
         combo(tu_textureType, "texture type", 2, 1025),
         combo(tu_blendType, "blend type", 2, 1028),
         combo(tu_envMap, "env map", -1, 1029),
         combo(tu_addressMode, "address mode", 0, 1026),
         combo(tu_filtering, "filtering", 1, 1027),
         combo(tu_waveXform, "wave xform", 0, 1030),
         combo(tu_waveType, "wave type", 0, 1031),
         intSpinner(tu_maxAniso, "max aniso", 1, 0, 20, 1493, 1499, 1),
         floatSpinner(tu_scrollX, "scroll x", 0.0f, 1494, 1500, 0.01f),
         floatSpinner(tu_scrollY, "scroll y", 0.0f, 1506, 1507, 0.01f),
         floatSpinner(tu_rotate, "rotate", 0.0f, 1497, 1503, 0.01f),
         floatSpinner(tu_scaleX, "scale x", 1.0f, 1508, 1509, 0.1f),
         floatSpinner(tu_scaleY, "scale y", 1.0f, 1523, 1524, 0.1f),
         floatSpinner(tu_scrollAnimX, "scroll_x", 0.0f, 1495, 1501, 0.01f),
         floatSpinner(tu_scrollAnimY, "scroll_y", 0.0f, 1496, 1502, 0.01f),
         floatSpinner(tu_rotateAnim, "rotate_anim", 0.0f, 1504, 1505, 0.01f),
         floatSpinner(tu_waveBase, "wave base", 1.0f, 1510, 1511, 1),
         floatSpinner(tu_waveFreq, "wave freq", 0.2f, 1512, 1513, 0.1f),
         floatSpinner(tu_wavePhase, "wave phase", 0.0f, 1514, 1515, 0.1f),
         floatSpinner(tu_waveAmplitude, "wave amplitude", 0.0f, 1516, 1517, 0.1f),
         ParamDef(tu_animTextures, "anim textures", TYPE_STRING_TAB).tabSize(5).listBox(1032),
         floatSpinner(tu_animLength, "anim length", 1.0f, 1518, 1519, 1)});
    return desc;
}

// Called for the side effect of making the statics; the references are dropped. A second call
// changes nothing, and the order of the four is free because no block refers to another.
void attachParamBlockDescs() {
    materialBlockDesc();
    techniqueBlockDesc();
    passBlockDesc();
    textureUnitBlockDesc();
}

} // namespace gesso
