#pragma once
// The workbench's material editor: a window of the windowing kit (so it runs on the headless
// backend in tests and batch runs and as real widgets on the Qt backend) that lists the scene's
// materials and shows the rollouts of the one chosen, stacked below the editor window. A pick
// button of a material or map slot goes to the object in the slot ("Go to Parent" comes back);
// an empty slot opens the "Material/Map Browser", which lists the classes of the slot's family
// in the class directory and puts a new object of the chosen class there.
//
// The editor shows objects of `core`'s scene and must be closed (destroyed) before that scene
// goes. A desktop window may own it: it opens on construction and closes with the object.

#include <string>
#include <vector>

#include "host/scene/material_editor.h"

class MtlBase;
class Mtl;

namespace workbench {

class Core;

// Dialog resources and controls of the editor, for the windows and the tests that drive them.
namespace material_editor {
constexpr int IDD_EDITOR = 900;
constexpr int IDC_MATERIALS = 1001; // drop-down list of the scene's top-level materials
constexpr int IDC_PARENT = 1002;    // "Go to Parent"
constexpr int IDC_SHOWN = 1003;     // the shown object: name and class
constexpr int IDD_BROWSER = 901;
constexpr int IDC_CLASSES = 1010; // list box of classes
} // namespace material_editor

class MaterialEditor : public IMtlParams {
public:
    explicit MaterialEditor(Core& core);
    ~MaterialEditor() override;
    MaterialEditor(const MaterialEditor&) = delete;
    MaterialEditor& operator=(const MaterialEditor&) = delete;

    HWND window() const { return window_; }
    // Lists the scene's materials again (after the scene changed); the shown object stays.
    void refreshList();
    // The materials the list offers, in list order: every material of the scene that is no
    // other material's sub-material.
    const std::vector<Mtl*>& listed() const { return listed_; }

    // Shows `object`'s rollouts (null: none) as a new top level: "Go to Parent" has nowhere to go.
    void show(MtlBase* object);
    MtlBase* shown() const { return shown_; }
    // The rollouts of the shown object, top to bottom.
    const std::vector<HWND>& rollouts() const { return rollouts_; }
    // Back to the object whose slot led here; false at the top level.
    bool goToParent();

    // IMtlParams.
    HWND RolloutParent() override { return window_; }
    void AddRollout(HWND rollout, const std::string& title) override;
    void PickSubObject(ReferenceMaker* owner, ParamID id, int refNo) override;
    void MtlChanged() override;

private:
    INT_PTR handle(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
    void open(MtlBase* object);
    void closePanels();
    void pick();
    MtlBase* browse(SClass_ID family);
    void showName();

    Core& core_;
    HWND window_ = nullptr;
    std::vector<Mtl*> listed_;
    MtlBase* shown_ = nullptr;
    ParamDlg* panels_ = nullptr;
    std::vector<HWND> rollouts_;
    std::vector<MtlBase*> parents_;
    struct Pick {
        ReferenceMaker* owner = nullptr;
        ParamID id = 0;
        int refNo = -1;
    } pending_;
};

} // namespace workbench
