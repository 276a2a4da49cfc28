/*
 * Names a light by its type and, for spot and direct lights, by whether it is targeted; unlisted
 * types read "Omni".
 */
#include "workbench/scene/light_object.h"

namespace workbench {

std::string LightObject::GetClassName() const {
    switch (state_.type) {
    case SPOT_LGT:
        return targeted_ ? "Target Spot" : "Free Spot";
    case DIRECT_LGT:
        return targeted_ ? "Target Direct" : "Free Direct";
    case AMBIENT_LGT:
        return "Ambient";
    default:
        return "Omni";
    }
}

} // namespace workbench
