/*
 * Dialog procedures turn window messages into changes of the edited object, and Update carries
 * changes of the block back to the controls. WM_INITDIALOG fills the lists and remembers the
 * window, selection messages write through storeListChoice, and WM_DESTROY forgets the window,
 * after which Update does nothing. Changes made outside the parameter block, such as an imported
 * material or a new bitmap name, are announced through NotifyDependents.
 */
#include "enginematerial/panels/panel_procs.h"

#include <fstream>

#include "common/gesso_params.h"
#include "enginematerial/classes/engine_texture_unit.h"
#include "enginematerial/evaluate/host_material_import.h"
#include "enginematerial/panels/panel_ids.h"
#include "enginematerial/panels/panel_lists.h"
#include "host/plugin/paramblock.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/ui/combo_box.h"
#include "host/ui/file_dialog.h"
#include "host/ui/message_box.h"
#include "host/ui/messages.h"

namespace gesso {

namespace {

bool isCommand(UINT msg, WPARAM wParam, WORD code) {
    return msg == WM_COMMAND && HIWORD(wParam) == code;
}

// For a control's notification, lParam carries that control's window handle, so the combo box need
// not be looked up by id.
int chosenIndex(LPARAM combo) {
    return ComboBox_GetCurSel(reinterpret_cast<HWND>(combo));
}

} // namespace

INT_PTR MaterialPanel::DlgProc(TimeValue, IParamMap2*, HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (isCommand(msg, wParam, BN_CLICKED) && LOWORD(wParam) == IDC_EVALUATE) {
        IParamBlock2* block = material_.GetParamBlock(0);
        // Without a block the source material is passed on as null. The notification follows the
        // import, so dependents look at the finished result.
        importHostMaterial(&material_, block ? block->GetMtl(mtl_maxMaterial) : nullptr);
        material_.NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
        return 1;
    }
    return msg == WM_INITDIALOG ? 1 : 0;
}

INT_PTR PassPanel::DlgProc(TimeValue, IParamMap2*, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The block is dereferenced before the message is examined, so the pass must have its block 0
    // for every message, WM_DESTROY included.
    IParamBlock2& block = *pass_.GetParamBlock(0);
    if (msg == WM_INITDIALOG) {
        panel_ = hWnd;
        fillLists(hWnd, passLists(), block, true);
        return 1;
    }
    // Clearing the handle keeps a later Update from addressing a destroyed window; control then
    // runs on to the final return 0.
    if (msg == WM_DESTROY)
        panel_ = nullptr;
    if (isCommand(msg, wParam, CBN_SELCHANGE))
        return storeListChoice(passLists(), block, LOWORD(wParam), chosenIndex(lParam)) ? 1 : 0;
    return 0;
}

// The items are left in place and only the selections move. Selecting from code raises no
// CBN_SELCHANGE in Windows, so this does not loop back into storeListChoice.
void PassPanel::Update(TimeValue) {
    // A reset, a read-back or a script changed the block: the lists show its values again.
    if (panel_)
        fillLists(panel_, passLists(), *pass_.GetParamBlock(0), false);
}

INT_PTR TextureUnitPanel::DlgProc(TimeValue, IParamMap2*, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    IParamBlock2& block = *unit_.GetParamBlock(0);
    switch (msg) {
    case WM_INITDIALOG:
        panel_ = hWnd;
        // The unit holds the same window handle as this panel, so both copies are set here and
        // cleared together in WM_DESTROY.
        unit_.setPanel(hWnd);
        fillLists(hWnd, textureUnitLists(), block, true);
        return 1;
    case WM_DESTROY:
        panel_ = nullptr;
        unit_.setPanel(nullptr);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == CBN_SELCHANGE)
            return storeListChoice(textureUnitLists(), block, LOWORD(wParam), chosenIndex(lParam)) ? 1 : 0;
        // Past this point the ids are compared for clicks alone; other notifications from the same
        // buttons are reported as unhandled.
        if (HIWORD(wParam) != BN_CLICKED)
            return 0;
        if (LOWORD(wParam) == IDC_TU_BITMAP) {
            chooseBitmap(hWnd);
            return 1;
        }
        if (LOWORD(wParam) == IDC_TU_VIEW_IMAGE) {
            viewImage(hWnd);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void TextureUnitPanel::Update(TimeValue) {
    if (panel_)
        fillLists(panel_, textureUnitLists(), *unit_.GetParamBlock(0), false);
}

void TextureUnitPanel::chooseBitmap(HWND panel) {
    FileDialogRequest request;
    request.owner = panel;
    request.title = "Open File";
    request.initialName = unit_.bitmapFileName();
    request.filters = ParseFileFilter("Images|*.png;*.jpg;*.jpeg;*.tga;*.bmp;*.dds|All Files (*.*)|*.*");
    request.mustExist = true;
    const std::vector<std::string> chosen = GetFileNames(request);
    // An empty result leaves the current bitmap name untouched and notifies nobody.
    if (chosen.empty())
        return;
    // A new name unloads the bitmap loaded for the old one; the button follows the name.
    unit_.setBitmapFileName(chosen.front());
    unit_.NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE);
}

void TextureUnitPanel::viewImage(HWND panel) {
    const std::string file = unit_.bitmapFileName();
    if (!unit_.bitmapLoaded()) {
        // Opening a stream is the readability test, and an empty name fails before it is tried.
        // The test is skipped once the unit is marked as loaded, so a failure leaves that mark
        // unset and the next click tries again.
        if (file.empty() || !std::ifstream(file, std::ios::binary)) {
            MessageBox(panel, "The bitmap \"" + file + "\" cannot be read.", "Ogre TextureUnit", MB_OK);
            return;
        }
        unit_.setBitmapLoaded();
    }
    MessageBox(panel, file, "", MB_OK);
}

} // namespace gesso
