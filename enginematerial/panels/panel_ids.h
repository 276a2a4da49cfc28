#pragma once
// Control ids of the rollouts that the panel code addresses itself (the ids bound to parameters
// are in param_blocks.cpp).

namespace gesso {

enum PanelDialog {
    IDD_MATERIAL = 101,
    IDD_TECHNIQUE = 102,
    IDD_PASS = 103,
    IDD_TEXTURE_UNIT = 104,
    IDD_VERTEX_PROGRAM = 105,
    IDD_FRAGMENT_PROGRAM = 106
};

// Material rollout.
constexpr int IDC_EVALUATE = 1043;

// Pass rollout: the panel-driven lists.
constexpr int IDC_PASS_BLEND = 1012;
constexpr int IDC_PASS_SHADING = 1020;
constexpr int IDC_PASS_DEPTH_FUNC = 1015;
constexpr int IDC_PASS_ALPHA_FUNC = 1017;
constexpr int IDC_PASS_CULL_HARDWARE = 1016;
constexpr int IDC_PASS_CULL_SOFTWARE = 1019;
constexpr int IDC_PASS_LIGHT_TYPE = 1025;
constexpr int IDC_PASS_FOG = 1022;

// Texture-unit rollout.
constexpr int IDC_TU_BITMAP = 1044;
constexpr int IDC_TU_RELOAD = 1023;
constexpr int IDC_TU_VIEW_IMAGE = 1035;
constexpr int IDC_TU_TEXTURE_TYPE = 1025;
constexpr int IDC_TU_BLEND = 1028;
constexpr int IDC_TU_FRAMES = 1032;
constexpr int IDC_TU_ADD_FRAME = 1033;
constexpr int IDC_TU_REMOVE_FRAME = 1034;
constexpr int IDC_TU_ENV_MAP = 1029;
constexpr int IDC_TU_ADDRESS_MODE = 1026;
constexpr int IDC_TU_FILTERING = 1027;
constexpr int IDC_TU_XFORM = 1030;
constexpr int IDC_TU_WAVE = 1031;
constexpr int IDC_TU_FILE_NAME = 1520;

// GPU-program rollouts: program list and "Edit" button of each kind.
constexpr int IDC_VERTEX_PROGRAM_LIST = 1043;
constexpr int IDC_VERTEX_PROGRAM_EDIT = 1002;
constexpr int IDC_FRAGMENT_PROGRAM_LIST = 1045;
constexpr int IDC_FRAGMENT_PROGRAM_EDIT = 1490;

} // namespace gesso
