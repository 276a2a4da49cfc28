#pragma once
// Message numbers, notification codes, key codes and flags of the windowing kit.
//
// Values follow the familiar desktop numbering so that plug-in code and stored numbers read as
// expected; private messages of a plug-in start at WM_USER.

#include "host/ui/win_types.h"

// Window messages. Parameters, where they carry something:
constexpr UINT WM_CREATE = 0x0001; // lParam: CREATESTRUCT*; return -1 to refuse creation
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005; // wParam: SIZE_*; lParam: MAKELPARAM(client width, height)
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_NOTIFY = 0x004E;  // wParam: control id; lParam: NMHDR* (valid during the call)
constexpr UINT WM_KEYDOWN = 0x0100; // wParam: virtual key; lParam: repeat count and flags
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;       // wParam: the character
constexpr UINT WM_INITDIALOG = 0x0110; // wParam: control to focus; lParam: the creation parameter
constexpr UINT WM_COMMAND = 0x0111;    // wParam: MAKEWPARAM(control id, code); lParam: control HWND
constexpr UINT WM_MOUSEMOVE = 0x0200;  // wParam: MK_* flags; lParam: MAKELPARAM(x, y), client pixels
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL =
    0x020A; // wParam: MAKEWPARAM(MK_* flags, signed delta); lParam: x, y in client pixels
constexpr UINT WM_CAPTURECHANGED = 0x0215; // sent to the window losing the capture; lParam: new owner
constexpr UINT WM_USER = 0x0400;           // first private message number

// Custom-control messages, sent to the control's dialog.
constexpr UINT CC_SPINNER_CHANGE = WM_USER + 0x0600;     // wParam: MAKEWPARAM(spinner id, dragging);
                                                         // lParam: ISpinnerControl*
constexpr UINT CC_SPINNER_BUTTONDOWN = WM_USER + 0x0601; // same parameters
constexpr UINT CC_SPINNER_BUTTONUP = WM_USER + 0x0602;   // wParam: MAKEWPARAM(id, accepted)
constexpr UINT CC_COLOR_CHANGE = WM_USER + 0x0603;       // wParam: MAKEWPARAM(swatch id, 0);
                                                         // lParam: IColorSwatch*

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_COMMAND notification codes.
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_DBLCLK = 5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;

// WM_NOTIFY codes.
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);

// The header every WM_NOTIFY parameter starts with.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

// NM_CLICK and NM_DBLCLK of a list view: iItem is the row under the pointer, -1 for empty space.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    POINT ptAction;
};

// WM_CREATE's parameter; valid during the call.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr; // what the creator passed, not owned
    HWND hwndParent = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
};

// Dialog command ids of the standard buttons, also the answers of MessageBox.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Key and button flags of mouse messages (wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual key codes (GetKeyState, WM_KEYDOWN). Letters and digits are their upper-case ASCII codes.
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
