#pragma once
// Plain types of the windowing kit: handles, message parameters, points, rectangles, colours.
//
// A window handle names a window of the kit (a dialog, one of its controls, a child window or the
// host main window). Handles are opaque serial numbers: a handle of a destroyed window stays
// invalid for good (calls on it fail quietly), it is never reused for a later window.

#include <cstdint>

#include "host/types.h"

using HWND = void*; // null means "no window"; same alias as in host/scene/interface.h
using UINT = unsigned int;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SHORT = std::int16_t;
using WORD = std::uint16_t;
using COLORREF = DWORD; // 0x00BBGGRR

// Integer pixel coordinates; y grows downwards.
struct POINT {
    int x = 0;
    int y = 0;
};

// A rectangle in pixels: left and top inside, right and bottom one past the edge.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

constexpr WORD LOWORD(std::uintptr_t v) {
    return static_cast<WORD>(v & 0xffff);
}
constexpr WORD HIWORD(std::uintptr_t v) {
    return static_cast<WORD>((v >> 16) & 0xffff);
}
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) {
    return (lo & 0xffff) | ((hi & 0xffff) << 16);
}
constexpr LPARAM MAKELPARAM(unsigned lo, unsigned hi) {
    return static_cast<LPARAM>(static_cast<std::int32_t>((lo & 0xffff) | ((hi & 0xffff) << 16)));
}
// Signed 16-bit coordinates packed into a message parameter (mouse messages, sizes).
constexpr int GET_X_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(l)));
}
// The signed wheel delta of WM_MOUSEWHEEL (120 a notch), from its wParam.
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w) {
    return static_cast<std::int16_t>(HIWORD(w));
}
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) {
    return LOWORD(w);
}

constexpr COLORREF RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16);
}
constexpr unsigned GetRValue(COLORREF c) {
    return c & 0xff;
}
constexpr unsigned GetGValue(COLORREF c) {
    return (c >> 8) & 0xff;
}
constexpr unsigned GetBValue(COLORREF c) {
    return (c >> 16) & 0xff;
}
