#pragma once
// The exporter's dialog resources and control ids. The ids are part of what scripts and batch
// runs of the host address (the workbench's command line clicks them), so they never change.

// Dialog resources.
constexpr int IDD_EXPORT_OPTIONS = 101;
constexpr int IDD_ANIMATION_PROPERTIES = 110;
constexpr int IDD_EXPORT_LOG = 111;

// Options dialog: option check boxes.
constexpr int IDC_EXPORT_ANIMATIONS = 1004;
constexpr int IDC_EXPORT_TO_SCENE_MANAGER = 1005;
constexpr int IDC_IN_PLACE_MODE = 1006;
constexpr int IDC_INCLUDE_TEXTURES = 1007;
constexpr int IDC_FLIP_NORMALS = 1009;
constexpr int IDC_FLIP_X = 1010;
constexpr int IDC_FLIP_Y = 1011;
constexpr int IDC_FLIP_Z = 1012;
constexpr int IDC_EXPORT_MORPH = 1013;
constexpr int IDC_CONVERT_TO_TCB = 1014;
constexpr int IDC_PER_OBJECT_MATERIAL = 1015;
constexpr int IDC_GENERATE_LODS = 1016;
constexpr int IDC_BUILD_TANGENTS = 1019;
constexpr int IDC_BUILD_EDGE_LIST = 1020;
constexpr int IDC_COLOUR_ARGB = 1021;
constexpr int IDC_EXPORT_HIDDEN = 1028;
constexpr int IDC_EXPORT_MESHES = 1029;
constexpr int IDC_EXPORT_ENTITIES = 1030;
constexpr int IDC_EXPORT_MATERIALS = 1031;
constexpr int IDC_EXPORT_SHADERS = 1032;
constexpr int IDC_EXPORT_LIGHTS = 1035;
constexpr int IDC_EXPORT_CAMERAS = 1036;
constexpr int IDC_MESHOPT_LODS = 1037;
constexpr int IDC_OPTIMIZE_VERTEX_ORDER = 1038;
// Options dialog: the clip list and the other controls.
constexpr int IDC_CLEAR_LIST = 3;
constexpr int IDC_CLIP_LIST = 1008;
constexpr int IDC_BIPED_SAMPLE_LABEL = 1017;
constexpr int IDC_CLIP_LIST_LABEL = 1018;
constexpr int IDC_LOG_LEVEL = 1490;
constexpr int IDC_SAMPLE_STEP = 1491;
constexpr int IDC_MORPH_VALUE = 1492;
constexpr int IDC_LOG_LEVEL_SPIN = 1496;
constexpr int IDC_SAMPLE_STEP_SPIN = 1497;
constexpr int IDC_MORPH_VALUE_SPIN = 1498;

// "Animation Properties".
constexpr int IDC_CLIP_NAME = 1019;
constexpr int IDC_CLIP_START = 1020;
constexpr int IDC_CLIP_END = 1021;
constexpr int IDC_CLIP_LOOPED = 1023;
constexpr int IDC_CLIP_OFFSET = 1024;
constexpr int IDC_CLIP_EXTERNAL = 1029;
// Group boxes "Group 1" to "Group 12" are this base plus the group number.
constexpr int IDC_CLIP_GROUP_BASE = 1240;
constexpr int CLIP_GROUP_COUNT = 12;

// "Ogre Exporter Log".
constexpr int IDC_LOG_TEXT = 1026;
