#pragma once
// Parameter maps: one rollout of a parameter block. The map creates the rollout (a modeless
// dialog of the windowing kit, host/ui) from its template and keeps the controls bound to the
// block's parameters (ParamDef::ui with the map's id) in step both ways: controls show the values
// when the rollout opens and whenever the block changes, and the artist's edits of spinners,
// check boxes, colour swatches and edit boxes set the parameters.
//
// What the bindings cannot do (drop-down lists driven by the panel, pick buttons for materials
// and maps, other buttons) is the plug-in's user dialog procedure: it gets every message of the
// rollout after the map has handled it.
//
// Ownership: CreateParamMap2 returns a map owned by the caller until DestroyParamMap2; the user
// procedure stays the caller's. A map whose block is destroyed first stops touching it.

#include "host/api.h"
#include "host/plugin/paramblock_desc.h"
#include "host/types.h"
#include "host/ui/dialog_template.h"
#include "host/ui/window.h"

class IMtlParams;
class IParamBlock2;
class IParamMap2;

// The plug-in's part of a rollout's message handling.
class ParamMap2UserDlgProc {
public:
    virtual ~ParamMap2UserDlgProc() = default;
    // Every message of the rollout, after the map's own handling; non-zero when handled.
    virtual INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam,
                            LPARAM lParam) = 0;
    // The map has shown the block's values again (Invalidate, or a change of the block).
    virtual void Update(TimeValue t) { (void)t; }
};

class HOST_API IParamMap2 {
public:
    // Destroys the rollout when it still exists; use DestroyParamMap2.
    ~IParamMap2();
    IParamMap2(const IParamMap2&) = delete;
    IParamMap2& operator=(const IParamMap2&) = delete;

    // Null once the block is gone.
    IParamBlock2* GetParamBlock() const { return pblock_; }
    MapID GetMapID() const { return map_; }
    // The rollout; null once it is destroyed.
    HWND GetHWnd() const { return hwnd_; }
    ParamMap2UserDlgProc* GetUserDlgProc() const { return proc_; }
    void SetUserDlgProc(ParamMap2UserDlgProc* proc) { proc_ = proc; }

    // Shows every bound parameter's value again, then calls the user procedure's Update.
    void Invalidate();
    // Enables or disables the controls of one parameter.
    void Enable(ParamID id, BOOL onOff);

    // The material editor the rollout is shown in (null: none). A click on a pick button of a
    // material or map parameter goes to its PickSubObject before the user procedure sees it.
    void SetMtlParams(IMtlParams* imp) { mtlParams_ = imp; }

private:
    friend HOST_API IParamMap2* CreateParamMap2(IParamBlock2*, const DialogTemplate&, HWND,
                                                ParamMap2UserDlgProc*, MapID);
    friend class IParamBlock2;
    IParamMap2(IParamBlock2* pb, ParamMap2UserDlgProc* proc, MapID map)
        : pblock_(pb), proc_(proc), map_(map) {}
    INT_PTR handle(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void show(const ParamDef& def);
    const ParamDef* boundTo(ParamControl kind, int id) const;
    void blockGone() { pblock_ = nullptr; }

    IParamBlock2* pblock_;
    ParamMap2UserDlgProc* proc_;
    MapID map_;
    IMtlParams* mtlParams_ = nullptr;
    HWND hwnd_ = nullptr;
    bool showing_ = false; // controls are being set from the block: their notifications are ours
};

// Opens the rollout `map` of block `pb` (not null) from `tmpl` inside `parent` (null: top level)
// and binds its controls. Null when the dialog could not be created.
HOST_API IParamMap2* CreateParamMap2(IParamBlock2* pb, const DialogTemplate& tmpl, HWND parent,
                                     ParamMap2UserDlgProc* proc = nullptr, MapID map = 0);
// Closes the rollout (the user procedure gets WM_DESTROY) and frees the map; null is ignored.
HOST_API void DestroyParamMap2(IParamMap2* map);
