/*
 * Turns a message box request into a call to the active backend, which supplies the answer.
 */
#include "host/ui/message_box.h"

#include "host/ui/backend.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"

std::vector<int> MessageBoxButtons(UINT type) {
    // Drops the icon and modality bits: 0x24 (question icon, yes and no) leaves 0x4, MB_YESNO.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    // Without a live owner the main window is used, created if needed.
    HWND shownOver = IsWindow(owner) ? owner : GetMainWindow();
    return ui::ActiveBackend().ShowMessageBox(shownOver, text, caption, type);
}
