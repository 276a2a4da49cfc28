#pragma once
// The first view of an engine window, taken from the host viewport it replaces: perspective from
// a perspective or camera viewport, orthographic 5000 units out on the axis of a left, top or
// front viewport. Host coordinates (Z up).

#include <string>

#include "host/math/point.h"

class ViewExp;

// View kind ids (the render window's debug text holds the kind's marker letter).
constexpr int VIEW_KIND_LEFT = 0;
constexpr int VIEW_KIND_RIGHT = 1;
constexpr int VIEW_KIND_TOP = 2;
constexpr int VIEW_KIND_FRONT = 4;
constexpr int VIEW_KIND_CAMERA = 0x1000;
constexpr int VIEW_KIND_PERSPECTIVE = 0x2000;

struct ViewStart {
    std::string viewName = "Perspective";
    int viewTypeId = VIEW_KIND_PERSPECTIVE;
    bool orthographic = false;
    float fov = 0.785398f; // radians, the host view's (a camera view: the camera's at time 0)
    Point3 direction;      // the host view's Z axis in the world: the view looks along -direction
    Point3 position;       // the eye in the world
};

// Reads vpt (borrowed; the caller releases it).
ViewStart viewStartFrom(ViewExp& vpt);
