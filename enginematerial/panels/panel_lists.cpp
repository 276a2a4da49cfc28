/*
 * Two tables tie drop-down controls to block parameters, and two functions walk whichever table
 * they are handed: fillLists turns stored values into selections, storeListChoice turns a
 * selection into a stored value. Both apply the same offset, in opposite directions, so a choice
 * written by one is shown again by the other. An item's position fixes the number it stands for,
 * so reordering or inserting strings changes the meaning of values already stored.
 */
#include "enginematerial/panels/panel_lists.h"

#include "common/gesso_params.h"
#include "enginematerial/panels/panel_ids.h"
#include "host/plugin/paramblock.h"
#include "host/ui/combo_box.h"
#include "host/ui/dialogs.h"

namespace gesso {

namespace {
// Shared by the depth and alpha lists, both with offset 0, so the position is the stored value:
// "less" is 2.
const std::vector<const char*> kCompareFunctions = {
    "always fail", "always pass", "less", "less equal", "equal", "not equal", "greater equal", "greater"};
} // namespace

const std::vector<PanelList>& passLists() {
    // The third field is the offset. With -1, "none" blending is stored as -1 and "alpha blend" as
    // 0; with 1, "none" culling is stored as 1.
    static const std::vector<PanelList> lists = {
        {IDC_PASS_BLEND, pass_blendType, -1, {"none", "alpha blend", "color blend", "add", "modulate"}},
        {IDC_PASS_SHADING, pass_shading, 0, {"flat", "gouraud", "phong"}},
        {IDC_PASS_DEPTH_FUNC, pass_depthFunc, 0, kCompareFunctions},
        {IDC_PASS_ALPHA_FUNC, pass_alphaFunc, 0, kCompareFunctions},
        {IDC_PASS_CULL_HARDWARE, pass_cullHardware, 1, {"none", "clockwise", "anticlockwise"}},
        {IDC_PASS_CULL_SOFTWARE, pass_cullSoftware, 1, {"none", "back", "front"}},
        {IDC_PASS_LIGHT_TYPE, pass_lightType, 0, {"point", "directional", "spot", "all"}},
        {IDC_PASS_FOG, pass_fogType, 0, {"none", "exp", "exp2", "linear"}},
    };
    return lists;
}

const std::vector<PanelList>& textureUnitLists() {
    static const std::vector<PanelList> lists = {
        {IDC_TU_BLEND, tu_blendType, 0, {"replace", "add", "modulate", "alpha blend"}},
        {IDC_TU_TEXTURE_TYPE, tu_textureType, 1, {"1D", "2D", "3D", "cubic"}},
        {IDC_TU_ENV_MAP, tu_envMap, -1, {"off", "planar", "spherical", "reflection", "normal"}},
        {IDC_TU_ADDRESS_MODE, tu_addressMode, 0, {"wrap", "mirror", "clamp"}},
        {IDC_TU_FILTERING, tu_filtering, 0, {"none", "bilinear", "trilinear", "anisotropic"}},
        {IDC_TU_XFORM, tu_waveXform, 0, {"scroll u", "scroll v", "scale u", "scale v", "rotate"}},
        {IDC_TU_WAVE, tu_waveType, 0, {"sine", "triangle", "square", "sawtooth", "inverse"}},
    };
    return lists;
}

void fillLists(HWND panel, const std::vector<PanelList>& lists, const IParamBlock2& block, bool refill) {
    for (const PanelList& list : lists) {
        HWND combo = GetDlgItem(panel, list.controlId);
        // Adding strings appends, so the list is emptied first; a second fill would otherwise
        // double the items.
        if (refill) {
            ComboBox_ResetContent(combo);
            for (const char* item : list.items)
                ComboBox_AddString(combo, item);
        }
        // Hardware culling stored as 2 gives 2 - 1 = 1, "clockwise"; a stored 0 gives -1, which
        // clears the selection.
        const int index = block.GetInt(list.param) - list.offset;
        ComboBox_SetCurSel(combo, index >= 0 && index < static_cast<int>(list.items.size()) ? index : -1);
    }
}

bool storeListChoice(const std::vector<PanelList>& lists, IParamBlock2& block, int controlId, int index) {
    for (const PanelList& list : lists)
        if (list.controlId == controlId) {
            // A negative index means nothing is selected: the block stays as it was, yet the
            // control still counts as handled.
            if (index >= 0)
                block.SetValue(list.param, 0, index + list.offset);
            return true;
        }
    return false;
}

} // namespace gesso
