#pragma once
// The camera of a host viewport panel: the three orthographic views of the host (top, front,
// left) and a perspective view, looking at the scene in the host's Z-up world.
//
// Units: world positions in scene units, angles in radians, screen positions in the panel's
// pixels (origin top left, y down).

#include <optional>

#include "host/math/box3.h"
#include "host/math/point.h"

namespace workbench::qt {

enum class ViewType { Top, Front, Left, Perspective };

// The view's name as the panel shows it ("Top", "Front", "Left", "Perspective").
const char* viewName(ViewType type);

struct ViewCamera {
    ViewType type = ViewType::Perspective;
    Point3 target;              // the point the view looks at, shown at the panel's centre
    Point3 forward{0, 1, 0};    // unit view direction
    Point3 right{1, 0, 0};      // unit screen right
    Point3 up{0, 0, 1};         // unit screen up
    float distance = 100.0f;    // perspective: eye to target
    float span = 100.0f;        // orthographic: world units across the panel's smaller side
    float fieldOfView = 0.785f; // perspective, horizontal

    bool perspective() const { return type == ViewType::Perspective; }
    Point3 eye() const { return target - forward * distance; }
    // Where p appears in a panel of width x height pixels; nothing when it is behind the eye.
    std::optional<Point3> project(const Point3& p, int width, int height) const;
    // World units per pixel at the target's depth (for dragging in the view plane).
    float unitsPerPixel(int width, int height) const;
};

// A camera of the given kind that shows the whole box (an empty box: the space around the
// origin).
ViewCamera fitCamera(ViewType type, const Box3& bounds);

} // namespace workbench::qt
