#pragma once
// The live view's animation clock: host time (ticks, 4800 a second) as seconds from the start of
// the host's animation range, the time every live animation is played at.

#include "host/types.h"

// Seconds of animation at host time t; negative before the range starts.
inline float animationSeconds(TimeValue t, const Interval& range) {
    return static_cast<float>(t - range.Start()) * 0.00020833334f;
}
