#pragma once
// Cameras. A camera looks along its local -Z axis; a target camera aims at its node's target.

#include "host/scene/object.h"

struct CameraState {
    bool isOrtho = false;
    float fov = 0.785398f; // horizontal field of view, radians
    float tdist = 160.0f;  // target distance, scene units
    bool manualClip = false;
    float hither = 1.0f; // near clip, scene units (meaningful with manualClip)
    float yon = 1000.0f; // far clip
};

class HOST_API GenCamera : public Object {
public:
    SClass_ID SuperClassID() const override { return CAMERA_CLASS_ID; }
    virtual RefResult EvalCameraState(TimeValue t, Interval& valid, CameraState* cs) = 0;
    // True for a camera with a target node.
    virtual bool IsTargeted() const = 0;
};
