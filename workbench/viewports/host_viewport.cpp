/*
 * Computes a viewport's world-to-view transform from a view type, an eye and target or a camera
 * node, and projects world points to pixels with it. Type, field of view and transform belong
 * together: the type decides whether the field of view is read as a zoom or as an angle. Framing a
 * box only chooses centre, zoom or distance and hands them to the matching setter.
 */
#include "workbench/viewports/host_viewport.h"

#include <algorithm>
#include <cmath>

#include "host/scene/node.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/ui_colors.h"

namespace workbench {

namespace {

const float TAN_PI_8 = std::tan(0.392699f);

// View-to-world axes (X right, Y up, Z towards the viewer) of the orthographic view types.
Matrix3 orthoAxes(int viewType) {
    // The rows are right, up and towards the viewer in world axes, then the origin. In each case
    // right × up gives the third row, so no view is mirrored: for the left view (0,-1,0) × (0,0,1)
    // = (-1,0,0).
    switch (viewType) {
    case VIEW_LEFT:
        return {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}, {}};
    case VIEW_RIGHT:
        return {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {}};
    case VIEW_TOP:
        return {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {}};
    case VIEW_BOTTOM:
        return {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {}};
    case VIEW_BACK:
        return {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {}};
    default: // front
        return {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {}};
    }
}

bool isOrthographic(int viewType) {
    return viewType >= VIEW_LEFT && viewType <= VIEW_BACK;
}

} // namespace

HostViewport::HostViewport(int x, int y, int width, int height) {
    panel_ = CreateChildWindow(GetMainWindow(), "Viewport", x, y, width, height, {}, nullptr);
}

HostViewport::~HostViewport() {
    if (panel_)
        DestroyWindow(panel_);
}

RECT HostViewport::viewArea() const {
    RECT r{};
    GetClientRect(panel_, &r);
    // A panel of 406 by 306 pixels yields the area from 3,3 to 403,303, so 400 by 300. For one 4
    // pixels wide, right would be 1; the maximum lifts it to 3 and the width becomes 0, not
    // negative.
    return {FRAME_WIDTH, FRAME_WIDTH, std::max(FRAME_WIDTH, r.right - FRAME_WIDTH),
            std::max(FRAME_WIDTH, r.bottom - FRAME_WIDTH)};
}

int HostViewport::width() const {
    const RECT r = viewArea();
    return r.right - r.left;
}

int HostViewport::height() const {
    const RECT r = viewArea();
    return r.bottom - r.top;
}

void HostViewport::showFrame(bool active) {
    SetWindowFrame(panel_, FRAME_WIDTH,
                   active ? std::optional<COLORREF>(GetUIColor(UI_COLOR_VIEWPORT_ACTIVE)) : std::nullopt);
}

void HostViewport::setOrthographic(int viewType, const Point3& centre, float fov) {
    // Any type that is not orthographic falls back to the front view.
    type_ = isOrthographic(viewType) ? viewType : VIEW_FRONT;
    fov_ = fov;
    camera_ = nullptr;
    Matrix3 viewToWorld = orthoAxes(type_);
    // The eye stands well outside the scene on the view axis.
    viewToWorld.SetRow(3, centre + viewToWorld.GetRow(2) * 5000.0f);
    worldToView_ = Inverse(viewToWorld);
}

void HostViewport::setPerspective(const Point3& eye, const Point3& target, float fov) {
    type_ = VIEW_PERSP_USER;
    fov_ = fov;
    camera_ = nullptr;
    const Point3 back = Normalize(eye - target);
    Point3 right = CrossProd(Point3(0.0f, 0.0f, 1.0f), back);
    // Looking straight up or down makes back parallel to Z and the cross product vanish. World X
    // then serves as right, which for a look downwards gives the same axes as the top view.
    if (right.Length() < 1e-6f)
        right = Point3(1.0f, 0.0f, 0.0f);
    right = Normalize(right);
    const Point3 up = CrossProd(back, right);
    worldToView_ = Inverse(Matrix3(right, up, back, eye));
}

void HostViewport::setCamera(INode* camera, float fov) {
    type_ = VIEW_CAMERA;
    fov_ = fov;
    camera_ = camera;
    // The transform is a copy taken now: a camera moved later needs another call. A null camera
    // leaves the previous transform in place.
    if (camera)
        worldToView_ = Inverse(camera->GetNodeTM(0));
}

void HostViewport::frame(const Box3& box, int viewType) {
    const Point3 centre = box.IsEmpty() ? Point3() : box.Center();
    const Point3 size = box.IsEmpty() ? Point3(100.0f, 100.0f, 100.0f) : box.Width();
    // The lower limit of 1 keeps the zoom above zero for a box without size, since project()
    // divides by it.
    const float extent = std::max({size.x, size.y, size.z, 1.0f});
    if (isOrthographic(viewType)) {
        // Solves the visible height for 1.25 times the largest side: a side of 100 gives 125 units
        // and a fov of about 0.503.
        setOrthographic(viewType, centre, 1.25f * extent / (600.0f * TAN_PI_8));
        return;
    }
    const float fov = 0.785398f;
    // Half the diagonal would be the box's radius; 0.75 adds a margin. A cube of side 100 has a
    // diagonal of 173.2 and a distance of about 314.6. The added 1 keeps eye and target apart when
    // the box is a single point.
    const float distance = 0.75f * size.Length() / std::tan(fov / 2) + 1.0f;
    setPerspective(centre + Normalize(Point3(1.0f, -1.5f, 0.8f)) * distance, centre, fov);
}

Point3 HostViewport::project(const Point3& world) const {
    const Point3 v = world * worldToView_;
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    if (isOrthographic(type_)) {
        // With 125 units visible in 500 pixels this is 4 pixels per unit. View y points up and
        // pixel rows count down, hence the minus; the third value is the depth in front of the
        // eye.
        const float pixelsPerUnit = h / (600.0f * TAN_PI_8 * fov_);
        return {w / 2 + v.x * pixelsPerUnit, h / 2 - v.y * pixelsPerUnit, -v.z};
    }
    // Taken from the width because fov is the horizontal angle: 800 pixels at 90 degrees give 400.
    // The division by depth below needs a point in front of the eye.
    const float focal = (w / 2) / std::tan(fov_ / 2);
    return {w / 2 + v.x / -v.z * focal, h / 2 - v.y / -v.z * focal, -v.z};
}

} // namespace workbench
