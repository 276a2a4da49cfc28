#pragma once
// A light: its state is constant over time. A targeted light is aimed by its node's target.

#include "host/scene/light.h"

namespace workbench {

class LightObject : public GenLight {
public:
    explicit LightObject(const LightState& state = {}, bool targeted = false)
        : state_(state), targeted_(targeted) {}
    Class_ID ClassID() const override { return Class_ID(0x1011 + static_cast<ULONG>(state_.type), 0); }
    std::string GetClassName() const override;
    RefResult EvalLightState(TimeValue, Interval& valid, LightState* ls) override {
        valid = FOREVER;
        if (ls)
            *ls = state_;
        return RefResult::SUCCEED;
    }
    bool IsTargeted() const override { return targeted_; }

    const LightState& state() const { return state_; }
    void setState(const LightState& s) {
        state_ = s;
        NotifyDependents(FOREVER, PART_OBJ, REFMSG_CHANGE);
    }
    void setTargeted(bool on) { targeted_ = on; }

private:
    LightState state_;
    bool targeted_;
};

} // namespace workbench
