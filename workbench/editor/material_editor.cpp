/*
 * Runs the material editor window and the class browser it opens. Choosing from the list goes
 * through show, which starts a new top level; following a slot or going back goes through open,
 * which swaps the rollouts and keeps the trail in parents_. A pick button takes a detour:
 * PickSubObject stores the request and posts a message, and pick acts on it once that message
 * arrives. The pointers to materials and maps are kept as plain pointers, so refreshList has to
 * run after the scene's materials change.
 */
#include "workbench/editor/material_editor.h"

#include <algorithm>
#include <set>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"
#include "host/ui/child_window.h"
#include "host/ui/combo_box.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"
#include "workbench/core/core.h"

namespace workbench {

using namespace material_editor;

namespace {

// Posted to the editor by a pick button: the rollout that sent it must stay open until then.
constexpr UINT WM_PICK = WM_USER + 1;

ControlTemplate control(int id, ControlKind kind, std::string text, int x, int y, int cx, int cy) {
    return {id, kind, std::move(text), x, y, cx, cy};
}

DialogTemplate editorTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_EDITOR;
    t.caption = "Material Editor";
    t.cx = 217;
    t.cy = 34;
    t.controls = {control(IDC_MATERIALS, ControlKind::ComboBox, "", 4, 4, 150, 12),
                  control(IDC_PARENT, ControlKind::Button, "Go to Parent", 158, 4, 55, 12),
                  control(IDC_SHOWN, ControlKind::Static, "", 4, 22, 209, 8)};
    // Index 1 is the parent button in the list above, so the two must move together. It starts
    // disabled because there is no trail yet; open updates it.
    t.controls[1].enabled = false;
    return t;
}

DialogTemplate browserTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_BROWSER;
    t.caption = "Material/Map Browser";
    t.cx = 160;
    t.cy = 130;
    t.controls = {control(IDC_CLASSES, ControlKind::ListBox, "", 4, 4, 152, 104),
                  control(IDOK, ControlKind::Button, "OK", 46, 112, 50, 14),
                  control(IDCANCEL, ControlKind::Button, "Cancel", 106, 112, 50, 14)};
    return t;
}

// The directory's order is kept, because browse uses the list box position as an index into this
// result.
std::vector<ClassDesc*> classesOf(SClass_ID family) {
    std::vector<ClassDesc*> out;
    ClassDirectory& dir = GetClassDirectory();
    for (int i = 0; i < dir.Count(); ++i)
        if (ClassDesc* cd = dir.At(i); cd && cd->SuperClassID() == family && cd->IsPublic())
            out.push_back(cd);
    return out;
}

} // namespace

MaterialEditor::MaterialEditor(Core& core) : core_(core) {
    // window_ is still null while the dialog is being created, so the handling of WM_INITDIALOG
    // must not use it. The list is filled afterwards for that reason.
    window_ = CreateDialogParam(
        editorTemplate(), GetMainWindow(),
        [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) { return handle(h, msg, wp, lp); }, 0);
    refreshList();
}

MaterialEditor::~MaterialEditor() {
    // The panels were created with this window as their parent, so they go first. window_ is
    // cleared before the destruction so that messages arriving during it find no window.
    closePanels();
    if (window_) {
        HWND w = window_;
        window_ = nullptr;
        DestroyWindow(w);
    }
}

void MaterialEditor::refreshList() {
    std::vector<Mtl*> all;
    std::set<Mtl*> subs;
    for (ReferenceTarget* t : core_.scene().owned())
        if (auto* m = dynamic_cast<Mtl*>(t)) {
            all.push_back(m);
            for (int i = 0; i < m->NumSubMtls(); ++i)
                if (Mtl* s = m->GetSubMtl(i))
                    subs.insert(s);
        }
    listed_.clear();
    // A second pass is needed because a sub-material can come before its parent in owned(). The
    // full set of sub-materials is known only after the first.
    for (Mtl* m : all)
        if (!subs.count(m))
            listed_.push_back(m);
    HWND list = GetDlgItem(window_, IDC_MATERIALS);
    ComboBox_ResetContent(list);
    for (Mtl* m : listed_)
        ComboBox_AddString(list, m->GetName());
    // A shown map or sub-material is not in the list, so the selection is cleared with -1 instead
    // of pointing at something else.
    const auto at = std::find(listed_.begin(), listed_.end(), shown_);
    ComboBox_SetCurSel(list, at == listed_.end() ? -1 : static_cast<int>(at - listed_.begin()));
}

void MaterialEditor::show(MtlBase* object) {
    parents_.clear();
    open(object);
}

void MaterialEditor::open(MtlBase* object) {
    // The old panels go before the new ones are made, which also empties rollouts_, so the new
    // rollouts stack from the editor's bottom edge again.
    closePanels();
    shown_ = object;
    if (object)
        panels_ = object->CreateParamDlg(window_, this);
    // Callers change parents_ before calling open, so the button reflects the new trail.
    EnableWindow(GetDlgItem(window_, IDC_PARENT), !parents_.empty());
    showName();
}

void MaterialEditor::closePanels() {
    if (panels_)
        panels_->DeleteThis();
    panels_ = nullptr;
    rollouts_.clear();
}

bool MaterialEditor::goToParent() {
    if (parents_.empty())
        return false;
    // The parent is taken off the trail before it is opened; going back from the last level
    // therefore disables the button.
    MtlBase* parent = parents_.back();
    parents_.pop_back();
    open(parent);
    return true;
}

void MaterialEditor::showName() {
    SetDlgItemText(window_, IDC_SHOWN,
                   shown_ ? shown_->GetName() + " (" + shown_->GetClassName() + ")" : std::string());
}

void MaterialEditor::AddRollout(HWND rollout, const std::string& title) {
    // Rollouts stack below the editor window, each below the one before.
    RECT editor{}, last{};
    GetWindowRect(window_, &editor);
    int top = editor.bottom;
    // With the editor's bottom at 100 and a first rollout 80 high, that one is placed at 100 and
    // the second at 180. Positions are worked out once, when a rollout is added.
    if (!rollouts_.empty()) {
        GetWindowRect(rollouts_.back(), &last);
        top = last.bottom;
    }
    RECT r{};
    GetWindowRect(rollout, &r);
    MoveWindow(rollout, editor.left, top, r.right - r.left, r.bottom - r.top, 1);
    SetWindowText(rollout, title);
    rollouts_.push_back(rollout);
}

void MaterialEditor::PickSubObject(ReferenceMaker* owner, ParamID id, int refNo) {
    // There is room for one request: a second pick before the message is handled replaces the
    // first.
    pending_ = {owner, id, refNo};
    PostMessage(window_, WM_PICK, 0, 0);
}

void MaterialEditor::MtlChanged() {
    showName();
}

void MaterialEditor::pick() {
    // The request is cleared up front, so a further message without a new request finds no owner
    // and does nothing.
    const Pick p = pending_;
    pending_ = {};
    // If another object was shown between the click and this message, the request no longer
    // applies and is dropped. The owner is compared before it is used.
    if (!p.owner || p.owner != shown_)
        return;
    if (auto* target = dynamic_cast<MtlBase*>(p.owner->GetReference(p.refNo))) {
        // Pushed before open, which replaces shown_ and reads parents_ to set the button.
        parents_.push_back(shown_);
        open(target);
        return;
    }
    // The parameter is looked up in the first parameter block alone; an object without that block
    // or parameter leaves an empty slot as it is.
    IParamBlock2* block = shown_->GetParamBlock(0);
    const ParamDef* def = block ? block->GetDesc()->GetParamDef(p.id) : nullptr;
    if (!def)
        return;
    // The parameter's type decides the family to browse, and with it which of the casts below fits
    // the new object.
    const bool map = BaseType(def->type) == TYPE_TEXMAP;
    MtlBase* made = browse(map ? TEXMAP_CLASS_ID : MATERIAL_CLASS_ID);
    if (!made)
        return;
    if (map)
        block->SetValue(p.id, 0, static_cast<Texmap*>(made));
    else
        block->SetValue(p.id, 0, static_cast<Mtl*>(made));
    parents_.push_back(shown_);
    open(made);
}

// Blocks until the dialog closes. Null comes back on Cancel, on OK without a selection, or when no
// suitable object could be created.
MtlBase* MaterialEditor::browse(SClass_ID family) {
    const std::vector<ClassDesc*> classes = classesOf(family);
    int chosen = -1;
    const INT_PTR result = DialogBoxParam(
        browserTemplate(), window_,
        [&](HWND h, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                HWND list = GetDlgItem(h, IDC_CLASSES);
                for (ClassDesc* cd : classes)
                    ListBox_AddString(list, cd->ClassName());
                return 1;
            }
            if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
                // The selection is read before EndDialog, while the list box still exists. On
                // Cancel it is read too, but the result check below discards it.
                chosen = ListBox_GetCurSel(GetDlgItem(h, IDC_CLASSES));
                EndDialog(h, LOWORD(wp));
                return 1;
            }
            return 0;
        },
        0);
    if (result != IDOK || chosen < 0 || chosen >= static_cast<int>(classes.size()))
        return nullptr;
    void* made = core_.CreateInstance(family, classes[static_cast<std::size_t>(chosen)]->ClassID());
    // dynamic_cast cannot start from a void pointer, so the instance is first taken as an
    // Animatable.
    return made ? dynamic_cast<MtlBase*>(static_cast<Animatable*>(made)) : nullptr;
}

INT_PTR MaterialEditor::handle(HWND, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        return 1;
    case WM_PICK:
        pick();
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_MATERIALS && HIWORD(wParam) == CBN_SELCHANGE) {
            const int i = ComboBox_GetCurSel(GetDlgItem(window_, IDC_MATERIALS));
            // With nothing selected the index is -1, and null is shown, which closes the panels
            // and clears the name.
            show(i >= 0 && i < static_cast<int>(listed_.size()) ? listed_[static_cast<std::size_t>(i)]
                                                                : nullptr);
            return 1;
        }
        if (LOWORD(wParam) == IDC_PARENT && HIWORD(wParam) == BN_CLICKED) {
            goToParent();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

} // namespace workbench
