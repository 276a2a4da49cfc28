/*
 * Runs a rollout and keeps its controls and the block's parameters in step. CreateParamMap2 lists
 * the map with the block and opens the dialog, whose messages all arrive in handle(). The first
 * one fills the controls through show(), later ones turn edits into SetValue calls, and the user
 * procedure sees each message afterwards. While show() runs, showing_ is set so that the
 * notifications it causes are not taken for edits. Either side may go first: the map removes
 * itself from a living block, and a null pblock_ marks a block that is gone.
 */
#include "host/plugin/parammap.h"

#include <algorithm>

#include "host/plugin/paramblock.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/scene/material_editor.h"
#include "host/ui/combo_box.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"

namespace {
// Limits of spinners whose parameter has no range.
constexpr int kIntLimit = 999999999;
// A float cannot hold 999999999 exactly; the nearest value, 1000000000, is what the spinner gets.
constexpr float kFloatLimit = 999999999.0f;

// Time 0 stands in when there is no host interface.
TimeValue now() {
    return GetCOREInterface() ? GetCOREInterface()->GetTime() : 0;
}

bool isFloat(const ParamDef& def) {
    return BaseType(def.type) == TYPE_FLOAT;
}

bool isString(const ParamDef& def) {
    const ParamType2 b = BaseType(def.type);
    return b == TYPE_STRING || b == TYPE_FILENAME || b == TYPE_TSTR;
}
} // namespace

IParamMap2::~IParamMap2() {
    // hwnd_ is cleared before the window goes, so an Invalidate or Enable call made during the
    // teardown returns at once.
    if (hwnd_) {
        HWND h = hwnd_;
        hwnd_ = nullptr;
        DestroyWindow(h);
    }
    // The block keeps plain pointers to its maps, so the map must take itself off that list before
    // its memory is freed.
    if (pblock_)
        pblock_->maps_.erase(std::remove(pblock_->maps_.begin(), pblock_->maps_.end(), this),
                             pblock_->maps_.end());
}

const ParamDef* IParamMap2::boundTo(ParamControl kind, int id) const {
    if (!pblock_)
        return nullptr;
    for (const ParamDef& def : pblock_->GetDesc()->paramdefs) {
        if (def.ui.kind != kind || def.ui.map != map_)
            continue;
        // Spinners are found by their arrows, the control that sends the change message: after
        // spinner(1491, 1497, 10.0f) the id 1497 matches and 1491 does not.
        if ((kind == ParamControl::Spinner ? def.ui.spin_id : def.ui.ctrl_id) == id)
            return &def;
    }
    return nullptr;
}

// Sets one control from the block. Callers need a valid hwnd_ and pblock_, and must set showing_
// around the call.
void IParamMap2::show(const ParamDef& def) {
    const TimeValue t = now();
    HWND ctrl = GetDlgItem(hwnd_, def.ui.ctrl_id);
    switch (def.ui.kind) {
    case ParamControl::Spinner:
        if (ISpinnerControl* sp = GetISpinner(GetDlgItem(hwnd_, def.ui.spin_id))) {
            sp->LinkToEdit(ctrl, isFloat(def) ? EDITTYPE_FLOAT : EDITTYPE_INT);
            // Integer limits drop the fraction of the float range, so 0.5 to 9.9 becomes 0 to 9.
            if (isFloat(def))
                sp->SetLimits(def.has_range ? def.range_low : -kFloatLimit,
                              def.has_range ? def.range_high : kFloatLimit, 0);
            else
                sp->SetLimits(def.has_range ? static_cast<int>(def.range_low) : -kIntLimit,
                              def.has_range ? static_cast<int>(def.range_high) : kIntLimit, 0);
            sp->SetScale(def.ui.step);
            if (isFloat(def))
                sp->SetValue(pblock_->GetFloat(def.ID, t), 0);
            else
                sp->SetValue(pblock_->GetInt(def.ID, t), 0);
            ReleaseISpinner(sp);
        }
        break;
    case ParamControl::CheckBox:
        CheckDlgButton(hwnd_, def.ui.ctrl_id, pblock_->GetInt(def.ID, t) ? BST_CHECKED : BST_UNCHECKED);
        break;
    case ParamControl::ColorSwatch:
        if (IColorSwatch* sw = GetIColorSwatch(ctrl)) {
            sw->SetColor(pblock_->GetColor(def.ID, t), 0);
            ReleaseIColorSwatch(sw);
        }
        break;
    case ParamControl::MtlButton:
    case ParamControl::TexmapButton: {
        // The cast gives null for an empty reference as well as for a target that is not a
        // MtlBase, and both show as "None".
        auto* target = dynamic_cast<MtlBase*>(pblock_->GetReferenceTarget(def.ID, t));
        const std::string text = target ? target->GetName() : "None";
        if (ICustButton* b = GetICustButton(ctrl)) {
            b->SetText(text);
            ReleaseICustButton(b);
        } else {
            SetWindowText(ctrl, text);
        }
        break;
    }
    case ParamControl::ListBox:
        // Without the reset, each Invalidate would append the whole string table again.
        ListBox_ResetContent(ctrl);
        for (int i = 0; i < pblock_->Count(def.ID); ++i)
            ListBox_AddString(ctrl, pblock_->GetStr(def.ID, t, i));
        break;
    case ParamControl::EditBox:
        // An edit box bound to a parameter that is not a string keeps its text; handle() ignores
        // its edits by the same test.
        if (isString(def))
            SetWindowText(ctrl, pblock_->GetStr(def.ID, t));
        break;
    case ParamControl::None:
    case ParamControl::Combo:
        break;
    }
}

void IParamMap2::Invalidate() {
    if (!hwnd_ || !pblock_)
        return;
    showing_ = true;
    for (const ParamDef& def : pblock_->GetDesc()->paramdefs)
        if (def.ui.map == map_)
            show(def);
    // Cleared before Update, so a change notification raised by a control the procedure sets there
    // counts as an edit and reaches the block.
    showing_ = false;
    if (proc_)
        proc_->Update(now());
}

void IParamMap2::Enable(ParamID id, BOOL onOff) {
    const ParamDef* def = pblock_ ? pblock_->GetDesc()->GetParamDef(id) : nullptr;
    // Does nothing for a parameter shown in another rollout or without a control.
    if (!hwnd_ || !def || def->ui.map != map_ || def->ui.kind == ParamControl::None)
        return;
    EnableWindow(GetDlgItem(hwnd_, def->ui.ctrl_id), onOff);
    // A spinner consists of two windows, edit box and arrows, and both have to change state.
    if (def->ui.kind == ParamControl::Spinner)
        EnableWindow(GetDlgItem(hwnd_, def->ui.spin_id), onOff);
}

INT_PTR IParamMap2::handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    const TimeValue t = now();
    if (msg == WM_INITDIALOG) {
        // This message arrives while CreateDialogParam is still running, so the handle has to be
        // taken from here: show() needs it to find the controls.
        hwnd_ = h;
        showing_ = true;
        if (pblock_)
            for (const ParamDef& def : pblock_->GetDesc()->paramdefs)
                if (def.ui.map == map_)
                    show(def);
        // While showing_ is set only the write to the block is skipped; the user procedure below
        // still gets the message.
        showing_ = false;
    } else if (pblock_ && !showing_) {
        const int id = LOWORD(wParam);
        if (msg == CC_SPINNER_CHANGE) {
            if (const ParamDef* def = boundTo(ParamControl::Spinner, id)) {
                auto* sp = reinterpret_cast<ISpinnerControl*>(lParam);
                if (isFloat(*def))
                    pblock_->SetValue(def->ID, t, sp->GetFVal());
                else
                    pblock_->SetValue(def->ID, t, sp->GetIVal());
            }
        } else if (msg == CC_COLOR_CHANGE) {
            if (const ParamDef* def = boundTo(ParamControl::ColorSwatch, id))
                pblock_->SetValue(def->ID, t, reinterpret_cast<IColorSwatch*>(lParam)->GetAColor());
        } else if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            if (const ParamDef* def = boundTo(ParamControl::CheckBox, id))
                pblock_->SetValue(def->ID, t, IsDlgButtonChecked(h, id) == BST_CHECKED ? 1 : 0);
            const ParamDef* pick = boundTo(ParamControl::MtlButton, id);
            if (!pick)
                pick = boundTo(ParamControl::TexmapButton, id);
            // Without a material editor the click changes nothing here and is left to the user
            // procedure.
            if (pick && mtlParams_)
                mtlParams_->PickSubObject(pblock_->GetOwner(), pick->ID, pick->ref_no);
        } else if (msg == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
            if (const ParamDef* def = boundTo(ParamControl::EditBox, id); def && isString(*def))
                pblock_->SetValue(def->ID, t, GetDlgItemText(h, id));
        }
    }
    // Runs after the map's own work, so on WM_INITDIALOG the procedure finds the controls filled,
    // and on an edit it reads the new value from the block.
    INT_PTR result = proc_ ? proc_->DlgProc(t, this, h, msg, wParam, lParam) : 0;
    // Done after the procedure's turn, so a window closed from outside is still available through
    // GetHWnd during its WM_DESTROY.
    if (msg == WM_DESTROY)
        hwnd_ = nullptr;
    // By the Win32 convention a non-zero answer to WM_INITDIALOG asks for the default keyboard
    // focus.
    if (msg == WM_INITDIALOG && !proc_)
        result = 1;
    return result;
}

IParamMap2* CreateParamMap2(IParamBlock2* pb, const DialogTemplate& tmpl, HWND parent,
                            ParamMap2UserDlgProc* proc, MapID map) {
    if (!pb)
        return nullptr;
    auto* m = new IParamMap2(pb, proc, map);
    pb->maps_.push_back(m);
    // The dialog's handler holds a bare pointer to the map, so the map must outlive its window;
    // the destructor sees to that by destroying the window first.
    HWND h = CreateDialogParam(
        tmpl, parent, [m](HWND w, UINT msg, WPARAM wp, LPARAM lp) { return m->handle(w, msg, wp, lp); }, 0);
    if (!h) {
        // The destructor also takes the map off the block's list, where it was entered before the
        // dialog was tried.
        delete m;
        return nullptr;
    }
    return m;
}

void DestroyParamMap2(IParamMap2* map) {
    delete map;
}
