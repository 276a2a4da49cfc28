/*
 * Chooses the class ID a biped controller reports; Slave leaves the switch for the shared last
 * return.
 */
#include "workbench/scene/biped_controller.h"

namespace workbench {

Class_ID BipedController::ClassID() const {
    switch (part_) {
    case BipedPart::Body:
        return BIPBODY_CONTROL_CLASS_ID;
    case BipedPart::Footprint:
        return FOOTPRINT_CLASS_ID;
    case BipedPart::Slave:
        break;
    }
    return BIPSLAVE_CONTROL_CLASS_ID;
}

} // namespace workbench
