#pragma once
// The dialog templates of the six rollouts (all 217 dialog units wide, "MS Sans Serif" 8): the
// material (101), the technique (102), the pass (103), the texture unit (104) and the pass's two
// GPU-program rollouts (105 vertex, 106 fragment). Control ids are those the parameter blocks
// bind (param_blocks.cpp) and the panel code addresses (panel_ids.h).

#include "host/ui/dialog_template.h"

namespace gesso {

// The template of dialog resource `dialogId`; an empty template for ids outside 101 to 106.
DialogTemplate panelTemplate(int dialogId);

} // namespace gesso
