/*
 * Opens a rollout for each map of an object's parameter block and joins it to the panel code for
 * that class. The parameter maps get plain pointers to code owned by procs_, so the destructor
 * destroys the maps in its body, before the members and the code go.
 */
#include "enginematerial/panels/gesso_panels.h"

#include "common/plugin_ids.h"
#include "enginematerial/classes/engine_texture_unit.h"
#include "enginematerial/classes/gesso_object.h"
#include "enginematerial/panels/panel_procs.h"
#include "enginematerial/panels/panel_templates.h"
#include "enginematerial/panels/program_panel.h"
#include "enginematerial/plugin/strings.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"

namespace gesso {

namespace {

// The class ID decides the casts, so it has to match the object's real type. For a pass, map 0 is
// the general rollout, 1 the vertex program and any other the fragment program.
std::unique_ptr<ParamMap2UserDlgProc> panelCode(MtlBase& object, MapID map) {
    const Class_ID id = object.ClassID();
    if (id == GESSO_MATERIAL_CLASS_ID)
        return std::make_unique<MaterialPanel>(static_cast<Mtl&>(object));
    if (id == GESSO_TEXTURE_UNIT_CLASS_ID)
        return std::make_unique<TextureUnitPanel>(static_cast<EngineTextureUnit&>(object));
    if (id == GESSO_PASS_CLASS_ID) {
        auto& pass = static_cast<Mtl&>(object);
        if (map == 0)
            return std::make_unique<PassPanel>(pass);
        return std::make_unique<ProgramPanel>(pass, map == 1 ? ProgramSlot::vertex : ProgramSlot::fragment);
    }
    return nullptr;
}

} // namespace

GessoPanels::GessoPanels(MtlBase& object, IMtlParams& imp) : object_(object) {
    IParamBlock2* block = object.GetParamBlock(0);
    if (!block)
        return;
    for (const ParamMapDesc& rollout : block->GetDesc()->maps) {
        // Stored even when null, so back() below belongs to this rollout. Growth of the vector
        // moves the owners, not the code objects, and pointers given out earlier stay valid.
        procs_.push_back(panelCode(object, rollout.id));
        IParamMap2* map = CreateParamMap2(block, panelTemplate(rollout.dialog_id), imp.RolloutParent(),
                                          procs_.back().get(), rollout.id);
        if (!map)
            continue;
        map->SetMtlParams(&imp);
        maps_.push_back(map);
        imp.AddRollout(map->GetHWnd(), GetString(rollout.title_string_id));
    }
}

GessoPanels::~GessoPanels() {
    for (IParamMap2* map : maps_)
        DestroyParamMap2(map);
}

ReferenceTarget* GessoPanels::GetThing() {
    return &object_;
}

void GessoPanels::ReloadDialog() {
    for (IParamMap2* map : maps_)
        map->Invalidate();
}

ParamDlg* createPanels(MtlBase& object, IMtlParams* imp) {
    // No pointer is kept here; the panels belong to the caller.
    return imp ? new GessoPanels(object, *imp) : nullptr;
}

} // namespace gesso
