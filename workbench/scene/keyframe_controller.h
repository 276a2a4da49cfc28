#pragma once
// The workbench's keyed transform controller: position, rotation and scale tracks, each a list of
// keys at tick times. Position and scale interpolate linearly, rotation by slerp; before the first
// key and after the last a track holds its end value. A track without keys holds its constant.

#include <vector>

#include "host/math/quat.h"
#include "host/scene/control.h"

namespace workbench {

template <typename V> struct Key {
    TimeValue time = 0;
    V value;
};

class KeyframeController : public Control {
public:
    Class_ID ClassID() const override { return PRS_CONTROL_CLASS_ID; }
    std::string GetClassName() const override { return "Position/Rotation/Scale"; }

    // The local transform at t: scale, then rotation, then translation (row vectors).
    Matrix3 GetLocalTM(TimeValue t) override;
    // Every time at which any track has a key, ascending, without repeats.
    std::vector<TimeValue> KeyTimes() const override;

    Point3 positionAt(TimeValue t) const;
    Quat rotationAt(TimeValue t) const;
    Point3 scaleAt(TimeValue t) const;

    // The values used by tracks without keys.
    void setConstant(const Point3& position, const Quat& rotation, const Point3& scale = {1.0f, 1.0f, 1.0f});
    const Point3& constantPosition() const { return position_; }
    const Quat& constantRotation() const { return rotation_; }
    const Point3& constantScale() const { return scale_; }

    // Adding a key at the time of an existing key replaces it; keys stay sorted by time.
    void addPositionKey(TimeValue t, const Point3& p);
    void addRotationKey(TimeValue t, const Quat& q);
    void addScaleKey(TimeValue t, const Point3& s);
    const std::vector<Key<Point3>>& positionKeys() const { return positionKeys_; }
    const std::vector<Key<Quat>>& rotationKeys() const { return rotationKeys_; }
    const std::vector<Key<Point3>>& scaleKeys() const { return scaleKeys_; }
    void clearKeys();

private:
    void changed();

    Point3 position_;
    Quat rotation_;
    Point3 scale_{1.0f, 1.0f, 1.0f};
    std::vector<Key<Point3>> positionKeys_;
    std::vector<Key<Quat>> rotationKeys_;
    std::vector<Key<Point3>> scaleKeys_;
};

} // namespace workbench
