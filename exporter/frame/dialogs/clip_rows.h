#pragma once
// The options dialog's clip list: one row per clip, cells "Name", "Start", "End", "Loop",
// "Offset", "External" and "Set". The rows are what Export turns back into the clip list.

#include <string>
#include <vector>

#include "common/animation_clip.h"
#include "host/ui/win_types.h"

// The cells of a clip's row: numbers in decimal, "yes" or "no" for the two switches.
std::vector<std::string> clipRowCells(const AnimationClip& clip);

// Appends a row (row < 0) or overwrites row `row` of the list view with the cells.
void putClipRow(HWND list, int row, const std::vector<std::string>& cells);

// Reads a row back: the name cut to AnimationClip::maxNameLength characters; numbers read as
// decimal integers, text that is none reading as 0; the switches on when the cell begins with "y".
AnimationClip readClipRow(HWND list, int row);
