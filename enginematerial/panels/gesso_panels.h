#pragma once
// The panels of one Gesso object in the material editor: one rollout per map of its block,
// each a parameter map of the windowing kit with the panel code of its class (the technique has
// none). The rollouts go into the editor's rollout area and close with the panels.

#include <memory>
#include <vector>

#include "host/plugin/parammap.h"
#include "host/scene/material_editor.h"

class MtlBase;

namespace gesso {

class GessoPanels : public ParamDlg {
public:
    // Opens every rollout of `object`'s block in `imp`'s rollout area.
    GessoPanels(MtlBase& object, IMtlParams& imp);
    ~GessoPanels() override;
    GessoPanels(const GessoPanels&) = delete;
    GessoPanels& operator=(const GessoPanels&) = delete;

    ReferenceTarget* GetThing() override;
    void ReloadDialog() override;

private:
    MtlBase& object_;
    std::vector<std::unique_ptr<ParamMap2UserDlgProc>> procs_;
    std::vector<IParamMap2*> maps_;
};

} // namespace gesso
