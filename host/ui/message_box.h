#pragma once
// Message boxes: a text, a caption and buttons; modal, answered with the chosen button's id.

#include <string>
#include <vector>

#include "host/api.h"
#include "host/ui/messages.h"

// Buttons (one of).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons (one of).
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = MB_ICONERROR;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// Modality and placement flags, accepted and ignored by the kit's backends.
constexpr UINT MB_APPLMODAL = 0x0;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TOPMOST = 0x40000;

// Shows the box over owner (null: the host main window) and returns IDOK, IDCANCEL, IDYES, IDNO,
// IDABORT, IDRETRY or IDIGNORE.
HOST_API int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);

// The buttons of a type word as answers, in display order (MB_YESNO: IDYES, IDNO).
HOST_API std::vector<int> MessageBoxButtons(UINT type);
