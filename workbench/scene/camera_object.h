/*
 * Holds one fixed camera state and hands it out for any time asked.
 */
#pragma once
// A camera: its state is constant over time. A targeted camera is aimed by its node's target.

#include "host/scene/camera.h"

namespace workbench {

class CameraObject : public GenCamera {
public:
    explicit CameraObject(const CameraState& state = {}, bool targeted = false)
        : state_(state), targeted_(targeted) {}
    // The ID and the class name both follow targeted_, so setTargeted changes how the camera is
    // identified.
    Class_ID ClassID() const override { return targeted_ ? Class_ID(0x1002, 0) : Class_ID(0x1001, 0); }
    std::string GetClassName() const override { return targeted_ ? "Target Camera" : "Free Camera"; }
    RefResult EvalCameraState(TimeValue, Interval& valid, CameraState* cs) override {
        // The stored state does not depend on time, so one evaluation holds for the whole range.
        valid = FOREVER;
        // A caller may pass null to learn the validity alone.
        if (cs)
            *cs = state_;
        return RefResult::SUCCEED;
    }
    bool IsTargeted() const override { return targeted_; }

    const CameraState& state() const { return state_; }
    void setState(const CameraState& s) {
        state_ = s;
        // Sent after the state is stored, so dependents that evaluate at once get the new one.
        NotifyDependents(FOREVER, PART_OBJ, REFMSG_CHANGE);
    }
    void setTargeted(bool on) { targeted_ = on; }

private:
    CameraState state_;
    bool targeted_;
};

} // namespace workbench
