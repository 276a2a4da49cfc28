#pragma once
// Transform controllers. Exporters look at the controller's class (biped parts have their own)
// and at its keys; the host evaluates transforms through the node.

#include <vector>

#include "host/core/reference.h"
#include "host/math/matrix3.h"

class HOST_API Control : public ReferenceTarget {
public:
    SClass_ID SuperClassID() const override { return CTRL_MATRIX3_CLASS_ID; }
    // The transform relative to the parent at time t (the node's local transform).
    virtual Matrix3 GetLocalTM(TimeValue t) = 0;
    // Times at which the controller has keys, ascending; empty for a constant transform.
    virtual std::vector<TimeValue> KeyTimes() const { return {}; }
};
