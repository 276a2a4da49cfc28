#pragma once
// The host's colour table for its own user interface: what plug-ins use to match the host's look
// (the label text and background of viewports, for instance).

#include "host/api.h"
#include "host/ui/win_types.h"

constexpr int UI_COLOR_VIEWPORT_LABEL = 8;       // text of viewport labels
constexpr int UI_COLOR_VIEWPORT_BACKGROUND = 41; // background of viewports
constexpr int UI_COLOR_VIEWPORT_ACTIVE = 9;      // the frame around the active viewport

// The colour at index; indices without a colour give black. The table starts with a light grey
// label text, a mid grey viewport background and a yellow active-viewport frame.
HOST_API COLORREF GetUIColor(int index);
// Changes one entry (the host application's theme, tests).
HOST_API void SetUIColor(int index, COLORREF colour);
