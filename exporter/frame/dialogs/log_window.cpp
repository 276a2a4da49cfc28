/*
 * Shows the collected text of an export log in a read-only, scrolling box and blocks until the
 * window is dismissed. The text is fetched once, when the dialog opens, and the dialog's result is
 * dropped, so the caller can't tell OK from the close box.
 */
#include "exporter/frame/dialogs/log_window.h"

#include "exporter/frame/dialogs/dialog_ids.h"
#include "exporter/state/export_log.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"

namespace {

DialogTemplate logTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_EXPORT_LOG;
    t.caption = "Ogre Exporter Log";
    t.cx = 271;
    t.cy = 218;
    ControlTemplate text{IDC_LOG_TEXT, ControlKind::Edit, "", 7, 7, 257, 185};
    text.style =
        ControlStyle::MultiLine | ControlStyle::HScroll | ControlStyle::VScroll | ControlStyle::ReadOnly;
    t.controls = {text, {IDOK, ControlKind::Button, "OK", 110, 197, 50, 14}};
    return t;
}

} // namespace

void showLogWindow(HWND parent, const ExportLog& log) {
    // The log is held by reference, so it has to outlive the modal call below, which it does as
    // the caller's argument.
    auto proc = [parent, &log](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            CenterWindow(dialog, parent);
            SetDlgItemText(dialog, IDC_LOG_TEXT, log.text());
            return 1;
        case WM_COMMAND:
            // Escape arrives as IDCANCEL and closes the window like its close box.
            if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)
                return 0;
            // Both ids end the dialog; 1 and 0 only keep the usual meaning of the result.
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return 1;
        case WM_CLOSE:
            EndDialog(dialog, 0);
            return 1;
        default:
            return 0;
        }
    };
    DialogBoxParam(logTemplate(), parent, proc, 0);
}
