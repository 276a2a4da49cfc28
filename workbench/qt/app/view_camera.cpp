/*
 * Projects world points to panel pixels and builds cameras that frame a box. The results depend on
 * forward, right and up being perpendicular unit vectors, which fitCamera sets up. A perspective
 * view takes its size from distance and field of view, an orthographic one from span.
 */
#include "workbench/qt/app/view_camera.h"

#include <algorithm>
#include <cmath>

namespace workbench::qt {

const char* viewName(ViewType type) {
    switch (type) {
    case ViewType::Top:
        return "Top";
    case ViewType::Front:
        return "Front";
    case ViewType::Left:
        return "Left";
    case ViewType::Perspective:
        break;
    }
    return "Perspective";
}

std::optional<Point3> ViewCamera::project(const Point3& p, int width, int height) const {
    const Point3 d = p - eye();
    const float x = DotProd(d, right), y = DotProd(d, up), depth = DotProd(d, forward);
    const float cx = width * 0.5f, cy = height * 0.5f;
    if (!perspective()) {
        // A span of 100 in a 400 x 300 panel gives 3 pixels a unit, so a point 10 units to the
        // right lands 30 pixels right of centre.
        const float scale = std::min(width, height) / span;
        return Point3(cx + x * scale, cy - y * scale, depth);
    }
    // Points just in front of the eye would land far outside the panel; they are clipped.
    if (depth < distance * 0.01f)
        return std::nullopt;
    // The focal length in pixels comes from the width, as the field of view is horizontal; y uses
    // it too, which keeps proportions.
    const float focal = cx / std::tan(fieldOfView * 0.5f);
    return Point3(cx + focal * x / depth, cy - focal * y / depth, depth);
}

float ViewCamera::unitsPerPixel(int width, int height) const {
    if (!perspective())
        return span / std::max(1, std::min(width, height));
    return distance * std::tan(fieldOfView * 0.5f) / std::max(1.0f, width * 0.5f);
}

ViewCamera fitCamera(ViewType type, const Box3& bounds) {
    ViewCamera c;
    c.type = type;
    const Box3 box = bounds.IsEmpty() ? Box3({-50, -50, -50}, {50, 50, 50}) : bounds;
    c.target = box.Center();
    const float radius = std::max(box.Width().Length() * 0.5f, 1.0f);
    const Point3 zUp(0, 0, 1);
    switch (type) {
    case ViewType::Top:
        c.forward = {0, 0, -1};
        c.up = {0, 1, 0};
        break;
    case ViewType::Front:
        c.forward = {0, 1, 0};
        c.up = zUp;
        break;
    case ViewType::Left:
        c.forward = {1, 0, 0};
        c.up = zUp;
        break;
    case ViewType::Perspective:
        // From the front left, above, as the host's default perspective view looks.
        c.forward = Normalize(Point3(1.0f, 1.0f, -0.7f));
        // Crossing twice yields the up vector that is perpendicular to the tilted forward and
        // still leans towards Z.
        c.up = Normalize(CrossProd(CrossProd(c.forward, zUp), c.forward));
        break;
    }
    c.right = Normalize(CrossProd(c.forward, c.up));
    if (c.perspective()) {
        // At this distance the horizontal view angle just touches the box's bounding sphere:
        // radius 10 gives about 26.
        c.distance = radius / std::sin(c.fieldOfView * 0.5f);
        return c;
    }
    // An orthographic view fits what it sees of the box: its extent across and up the screen.
    float across = 0, upward = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const Point3 p((corner & 1) ? box.pmax.x : box.pmin.x, (corner & 2) ? box.pmax.y : box.pmin.y,
                       (corner & 4) ? box.pmax.z : box.pmin.z);
        across = std::max(across, std::abs(DotProd(p - c.target, c.right)));
        upward = std::max(upward, std::abs(DotProd(p - c.target, c.up)));
    }
    // Twice the larger half extent plus a tenth as margin: 50 gives 110.
    c.span = std::max({across, upward, 0.5f}) * 2.2f;
    c.distance = radius * 3.0f;
    return c;
}

} // namespace workbench::qt
