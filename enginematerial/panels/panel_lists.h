#pragma once
// The drop-down lists the pass and texture-unit rollouts fill and write back themselves: each
// list's items, the parameter it edits and the offset between list index and stored value
// (stored value = index + offset).

#include <vector>

#include "host/plugin/param_types.h"
#include "host/ui/win_types.h"

class IParamBlock2;

namespace gesso {

struct PanelList {
    int controlId;
    ParamID param;
    int offset;
    std::vector<const char*> items;
};

const std::vector<PanelList>& passLists();
const std::vector<PanelList>& textureUnitLists();

// With `refill`, puts the items into each list of `lists` in `panel`; in every case selects, in
// each list, the item of the stored value (none when the value has no item).
void fillLists(HWND panel, const std::vector<PanelList>& lists, const IParamBlock2& block, bool refill);

// The artist chose item `index` of list `controlId`: stores index + offset at time 0. False when
// the control is none of `lists`.
bool storeListChoice(const std::vector<PanelList>& lists, IParamBlock2& block, int controlId, int index);

} // namespace gesso
