#pragma once
// A transform controller that marks its node as a part of a biped rig. There is no biped system
// in the workbench: the controller animates like the keyed controller and differs only in the
// class it reports, which is what exporters look at.

#include "workbench/scene/keyframe_controller.h"

namespace workbench {

enum class BipedPart { Slave, Body, Footprint };

class BipedController : public KeyframeController {
public:
    explicit BipedController(BipedPart part = BipedPart::Slave) : part_(part) {}
    Class_ID ClassID() const override;
    std::string GetClassName() const override { return "Biped"; }
    BipedPart part() const { return part_; }

private:
    BipedPart part_;
};

} // namespace workbench
