#pragma once
// The host's material editor as a material's panels see it, and the panels as the editor sees
// them. The editor shows one material or texture map at a time: it asks the object for its
// panels (MtlBase::CreateParamDlg), which open their rollouts inside the editor's rollout area
// and announce each one (AddRollout) for the editor to stack. The artist's click on a pick
// button of a material or map slot reaches the editor (PickSubObject): it goes to the object in
// the slot, or lets the artist choose a class for an empty one.

#include <string>

#include "host/plugin/param_types.h"
#include "host/ui/win_types.h"

class MtlBase;
class ReferenceMaker;
class ReferenceTarget;

class IMtlParams {
public:
    virtual ~IMtlParams() = default;
    // The window every rollout of the shown object goes into.
    virtual HWND RolloutParent() = 0;
    // A new rollout of the shown object, stacked below those added before; the editor does not
    // own it (the panels destroy their rollouts).
    virtual void AddRollout(HWND rollout, const std::string& title) = 0;
    // The artist clicked the pick button of parameter `id` of `owner`'s block, which stands for
    // the owner's reference slot `refNo`. The call comes from inside the rollout's message
    // handling: the editor must not close the rollout before the call returns (it posts what it
    // does to its own window).
    virtual void PickSubObject(ReferenceMaker* owner, ParamID id, int refNo) = 0;
    // The shown object changed in a way its rollouts do not show (the editor's preview).
    virtual void MtlChanged() = 0;
};

// The open panels of one object. The editor owns it and ends it with DeleteThis, which closes
// the rollouts; the object it shows outlives it.
class ParamDlg {
public:
    virtual ~ParamDlg() = default;
    // The shown object.
    virtual ReferenceTarget* GetThing() = 0;
    // Shows every value of the object again.
    virtual void ReloadDialog() = 0;
    virtual void DeleteThis() { delete this; }
};
