#pragma once
// "Animation Properties": edits one clip of the options dialog's list.

#include "common/animation_clip.h"
#include "host/ui/win_types.h"

// Modal over parent. Shows the clip's numbers as unsigned decimals (so a negative start shows
// as its unsigned 32-bit value); OK reads them back the same way, text that is not an unsigned
// number reading as 0, and writes the record. True for OK, false for Cancel or the close box,
// which leave the record as it was.
bool editClipProperties(HWND parent, AnimationClip& clip);
