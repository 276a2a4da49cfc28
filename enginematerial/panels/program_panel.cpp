/*
 * Connects a rollout's program list to the pass parameter that names the program and to the engine
 * parameter set held through IPassPrograms. init lists the engine's programs and restores the
 * stored choice, programChosen replaces the set and then stores the new name, and edit tops up an
 * empty set from the stored parameters before opening the viewport's editor. The engine manager is
 * looked up anew on each of these paths and may be null. The button's caption doubles as the
 * status display.
 */
#include "enginematerial/panels/program_panel.h"

#include <algorithm>

#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgram.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreIteratorWrapper.h>

#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "common/viewport_interface.h"
#include "enginematerial/panels/panel_ids.h"
#include "enginematerial/plugin/engine_directory.h"
#include "enginematerial/programs/program_parameter_io.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/ui/combo_box.h"
#include "host/ui/custom_controls.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"

namespace gesso {

namespace {

constexpr const char* kEdit = "Edit";
constexpr const char* kNotLoaded = "Shader is not loaded!";
constexpr const char* kNoShaderSystem = "Shader System not active!";

Ogre::GpuProgramType programType(ProgramSlot slot) {
    return slot == ProgramSlot::vertex ? Ogre::GPT_VERTEX_PROGRAM : Ogre::GPT_FRAGMENT_PROGRAM;
}

// A fresh engine parameter set of `program`; null when the engine cannot make one (an engine
// without a render system has no low-level program manager, and asserts when asked for a set).
Ogre::GpuProgramParametersSharedPtr createSet(const Ogre::HighLevelGpuProgramPtr& program) {
    if (!Ogre::GpuProgramManager::getSingletonPtr())
        return nullptr;
    // A refusal by the engine becomes a null set, which callers may store like any other.
    try {
        return program->createParameters();
    } catch (const Ogre::Exception&) {
        return nullptr;
    }
}

// Zeroes the values in place and keeps the lists' sizes, so holders of the set still find the
// layout they expect. Empty lists are skipped because they have no element 0 to point at.
void clearConstants(Ogre::GpuProgramParameters& set) {
    set.clearAutoConstants();
    if (!set.getFloatConstantList().empty())
        std::fill_n(set.getFloatPointer(0), set.getFloatConstantList().size(), 0.0f);
    if (!set.getIntConstantList().empty())
        std::fill_n(set.getIntPointer(0), set.getIntConstantList().size(), 0);
}

// Judges by presence, not value: a set whose constants have all been zeroed still counts as
// holding constants. A null set does not.
bool holdsConstants(const Ogre::GpuProgramParametersSharedPtr& set) {
    return set && (!set->getFloatConstantList().empty() || !set->getIntConstantList().empty() ||
                   set->hasAutoConstants());
}

// Null when the viewport's class is not registered or does not offer the interface.
IOgreViewPort* findViewport() {
    ClassDesc* cd = GetClassDirectory().FindClass(HALYARD_SUPER_CLASS_ID, HALYARD_CLASS_ID);
    return cd ? static_cast<IOgreViewPort*>(cd->GetInterface(OGREVIEWPORT_INTERFACE_ID)) : nullptr;
}

} // namespace

// The interface result is dereferenced at once, so the pass must offer IPassPrograms. The slot
// settles the parameter and control ids here, and the methods use them without asking which kind
// of program they serve.
ProgramPanel::ProgramPanel(Mtl& pass, ProgramSlot slot)
    : pass_(pass), programs_(*static_cast<IPassPrograms*>(pass.GetInterface(PASS_PROGRAMS_INTERFACE_ID))),
      slot_(slot), nameParam_(slot == ProgramSlot::vertex ? pass_vertexProgram : pass_fragmentProgram),
      listId_(slot == ProgramSlot::vertex ? IDC_VERTEX_PROGRAM_LIST : IDC_FRAGMENT_PROGRAM_LIST),
      buttonId_(slot == ProgramSlot::vertex ? IDC_VERTEX_PROGRAM_EDIT : IDC_FRAGMENT_PROGRAM_EDIT) {}

INT_PTR ProgramPanel::DlgProc(TimeValue, IParamMap2*, HWND hWnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        init(hWnd);
        return 1;
    }
    if (msg != WM_COMMAND)
        return 0;
    if (LOWORD(wParam) == listId_ && HIWORD(wParam) == CBN_SELCHANGE) {
        programChosen(hWnd);
        return 1;
    }
    if (LOWORD(wParam) == buttonId_ && HIWORD(wParam) == BN_CLICKED) {
        edit(hWnd);
        return 1;
    }
    return 0;
}

// The interface is borrowed and must be released after use. If the control offers none, just the
// enabled state changes.
void ProgramPanel::setButton(HWND panel, bool enabled, const std::string& text) {
    HWND button = GetDlgItem(panel, buttonId_);
    EnableWindow(button, enabled);
    if (ICustButton* b = GetICustButton(button)) {
        b->SetText(text);
        ReleaseICustButton(b);
    }
}

void ProgramPanel::init(HWND panel) {
    EngineDirectory directory;
    HWND list = GetDlgItem(panel, listId_);
    Ogre::HighLevelGpuProgramManager* manager = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (manager)
        for (auto it = manager->getResourceIterator(); it.hasMoreElements();) {
            auto program = Ogre::static_pointer_cast<Ogre::HighLevelGpuProgram>(it.getNext());
            // Programs of the other kind are left out, which the exact-name search further down
            // relies on.
            if (program && program->getType() == programType(slot_))
                ComboBox_AddString(list, program->getName());
        }
    const std::string stored = pass_.GetParamBlock(0)->GetStr(nameParam_);
    if (stored.empty()) {
        // The first entry is displayed but not stored, and the button is not touched.
        ComboBox_SetCurSel(list, 0);
        return;
    }
    const int index = ComboBox_FindStringExact(list, stored);
    Ogre::HighLevelGpuProgramPtr program = manager ? manager->getByName(stored) : nullptr;
    // Both tests are needed: a name belonging to a program of the other kind is found by the
    // manager but is missing from this list, and is then treated as not loaded.
    if (program && index != CB_ERR) {
        ComboBox_SetCurSel(list, index);
        // An existing set is kept, so reopening the rollout does not throw away its constants.
        if (!programs_.parameterSet(slot_))
            programs_.setParameterSet(slot_, createSet(program));
        setButton(panel, true, kEdit);
        return;
    }
    // A program the engine does not know is shown and kept.
    ComboBox_SetCurSel(list, ComboBox_AddString(list, stored));
    setButton(panel, false, kNotLoaded);
}

void ProgramPanel::programChosen(HWND panel) {
    HWND list = GetDlgItem(panel, listId_);
    const std::string name = ComboBox_GetLBText(list, ComboBox_GetCurSel(list));
    Ogre::HighLevelGpuProgramManager* manager = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (!manager) {
        setButton(panel, false, kNoShaderSystem);
        return;
    }
    IParamBlock2& block = *pass_.GetParamBlock(0);
    // Picking the current program again stops here, before any parameters are cleared.
    if (name == block.GetStr(nameParam_))
        return;
    // A new vertex program starts both programs' stored parameters afresh.
    if (slot_ == ProgramSlot::vertex) {
        // Choosing a fragment program, by contrast, leaves both stored lists alone.
        programs_.programParameters(ProgramSlot::vertex).clear();
        programs_.programParameters(ProgramSlot::fragment).clear();
    }
    {
        // The inner braces end this object's life before the block is written.
        EngineDirectory directory;
        Ogre::HighLevelGpuProgramPtr program = manager->getByName(name);
        if (!program) {
            // The slot loses its set, but the name is still stored below, so the choice is not
            // lost.
            programs_.setParameterSet(slot_, nullptr);
            setButton(panel, false, kNotLoaded);
        } else {
            // Whoever still holds the old set (a compiled engine pass) sees it emptied.
            if (Ogre::GpuProgramParametersSharedPtr old = programs_.parameterSet(slot_))
                clearConstants(*old);
            programs_.setParameterSet(slot_, createSet(program));
            setButton(panel, true, kEdit);
        }
    }
    // Written last, so code reacting to the block's change finds the new set and the cleared
    // parameters already in place.
    block.SetValue(nameParam_, 0, name);
}

void ProgramPanel::edit(HWND panel) {
    if (!Ogre::HighLevelGpuProgramManager::getSingletonPtr()) {
        setButton(panel, false, kNoShaderSystem);
        return;
    }
    IOgreViewPort* viewport = findViewport();
    if (!viewport)
        return;
    Ogre::GpuProgramParametersSharedPtr set = programs_.parameterSet(slot_);
    const IPassPrograms::ParameterList& stored = programs_.programParameters(slot_);
    // Stored values go in only while the set has no constants, so values already in it are not
    // overwritten.
    if (set && !holdsConstants(set) && !stored.empty()) {
        // A failure while applying is swallowed, and the editor opens with whatever the set then
        // holds.
        try {
            applyProgramParameters(stored, set);
        } catch (const Ogre::Exception&) {
        }
    }
    // The editor takes the kind as a number, 0 for vertex and 1 for fragment, and is opened even
    // when the slot has no set.
    viewport->editShader(&pass_, slot_ == ProgramSlot::vertex ? 0 : 1);
}

} // namespace gesso
