#pragma once
// Sizes the desktop reports, in pixels.

#include "host/api.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;

// The metric, 0 for one the kit does not know.
HOST_API int GetSystemMetrics(int which);
