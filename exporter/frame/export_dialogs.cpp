/*
 * Shows two modal dialogs, one before an export and one after it. Each function builds its
 * template, then runs it with a local procedure that fills the dialog on WM_INITDIALOG and leaves
 * the buttons and close box to endOnButtons. The value given to EndDialog comes back from
 * DialogBoxParam.
 */
#include "exporter/frame/export_dialogs.h"

#include "exporter/frame/export_log.h"
#include "exporter/frame/exporter_state.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"

namespace {

DialogTemplate optionsTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_EXPORT_OPTIONS;
    t.cx = 421;
    t.cy = 247;
    t.controls = {
        {IDOK, ControlKind::Button, "Export", 300, 226, 50, 14},
        {IDCANCEL, ControlKind::Button, "Cancel", 360, 226, 50, 14},
    };
    return t;
}

DialogTemplate logTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_EXPORT_LOG;
    t.caption = "Ogre Exporter Log";
    t.cx = 271;
    t.cy = 218;
    ControlTemplate text{IDC_LOG_TEXT, ControlKind::Edit, "", 7, 7, 257, 185};
    // The log has many lines and some are long, hence multi-line with both scroll bars; read-only
    // still lets the user see it without changing it.
    text.style = ControlStyle::MultiLine | ControlStyle::HScroll | ControlStyle::VScroll | ControlStyle::ReadOnly;
    t.controls = {text, {IDOK, ControlKind::Button, "OK", 110, 197, 50, 14}};
    return t;
}

// Answers the two buttons and the close box; everything else is the kit's.
INT_PTR endOnButtons(HWND dialog, UINT message, WPARAM wParam) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // OK ends the dialog with 1 and Cancel with 0, the same result as the close box.
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
        return 1;
    }
    if (message == WM_CLOSE) {
        EndDialog(dialog, 0);
        return 1;
    }
    return 0;
}

// The export flags are replaced whole, dropping earlier choices, while the converter only gains
// one bit and keeps its others.
void applySceneDefaults() {
    exportOptions().flags = ExportFlag::sceneDefaults;
    materialConverterFlags() |= ConverterFlag::exportMaterials;
}

} // namespace

int runOptionsDialog(HWND parent, SceneExporter*) {
    auto proc = [parent](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CenterWindow(dialog, parent);
            applySceneDefaults();
            return 1;
        }
        return endOnButtons(dialog, message, wParam);
    };
    // Any result other than 1 counts as Cancel, so a dialog that could not be opened starts no
    // export.
    return DialogBoxParam(optionsTemplate(), parent, proc, 0) == 1 ? 1 : 0;
}

void showLogWindow(HWND parent, const ExportLog& log) {
    // Capturing the log by reference works because the dialog is modal: the call returns only
    // after the procedure has finished.
    auto proc = [parent, &log](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            CenterWindow(dialog, parent);
            SetDlgItemText(dialog, IDC_LOG_TEXT, log.text());
            return 1;
        }
        return endOnButtons(dialog, message, wParam);
    };
    DialogBoxParam(logTemplate(), parent, proc, 0);
}
