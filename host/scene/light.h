#pragma once
// Lights. A light shines along its local -Z axis; a target light aims at its node's target.

#include "host/math/color.h"
#include "host/scene/object.h"

// Light kinds as the light state reports them.
constexpr int OMNI_LGT = 0;
constexpr int SPOT_LGT = 1;
constexpr int DIRECT_LGT = 2;
constexpr int AMBIENT_LGT = 3;

struct LightState {
    int type = OMNI_LGT;
    Color color{1.0f, 1.0f, 1.0f};
    float intens = 1.0f;    // multiplier
    float hotsize = 43.0f;  // hotspot cone, degrees
    float fallsize = 45.0f; // falloff cone, degrees
    bool on = true;
    bool shadow = false;
    bool useAtten = false;
    float attenStart = 0.0f, attenEnd = 0.0f;
};

class HOST_API GenLight : public Object {
public:
    SClass_ID SuperClassID() const override { return LIGHT_CLASS_ID; }
    virtual RefResult EvalLightState(TimeValue t, Interval& valid, LightState* ls) = 0;
    virtual bool IsTargeted() const = 0;
};
