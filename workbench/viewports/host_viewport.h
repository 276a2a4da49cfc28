#pragma once
// The workbench's viewports: panels of the main window, each with a view (type, field of view,
// view transform, camera node) and optionally a plug-in's view window as its content.
//
// The host draws a frame of FRAME_WIDTH pixels along the panel's edges around the active viewport;
// the view (and a view window in the panel) takes the area inside it, whether the frame shows or
// not. Orthographic views show a height of 600 · tan(π/8) · fov scene units around the view's centre
// (the field of view is an orthographic view's zoom); perspective views project with fov as the
// horizontal angle.

#include <string>
#include <vector>

#include "host/math/box3.h"
#include "host/viewport/view_exp.h"

namespace workbench {

class HostViewport : public ViewExp {
public:
    static constexpr int FRAME_WIDTH = 3;

    // A panel child window of the main window at (x, y, width, height).
    HostViewport(int x, int y, int width, int height);
    ~HostViewport() override;
    HostViewport(const HostViewport&) = delete;
    HostViewport& operator=(const HostViewport&) = delete;

    // ViewExp
    float GetFOV() override { return fov_; }
    void GetAffineTM(Matrix3& tm) override { tm = worldToView_; }
    int GetViewType() override { return type_; }
    INode* GetViewCamera() override { return type_ == VIEW_CAMERA ? camera_ : nullptr; }
    HWND GetHWnd() override { return panel_; }

    // A left, top, front (or right, bottom, back) view centred on centre; fov is its zoom.
    void setOrthographic(int viewType, const Point3& centre, float fov);
    // A perspective user view from eye towards target (Z up), fov the horizontal angle.
    void setPerspective(const Point3& eye, const Point3& target, float fov);
    // The view through a camera node (owned by the scene; must outlive the view), placed where
    // the camera is at time 0.
    void setCamera(INode* camera, float fov);
    // Views that show box whole: perspective from the front right above, orthographic by type.
    void frame(const Box3& box, int viewType);

    // The view area inside the frame, in panel pixels (empty for a panel no wider or higher than
    // the frame); its size.
    RECT viewArea() const;
    int width() const;
    int height() const;
    // Shows the active-viewport frame (host UI colour UI_COLOR_VIEWPORT_ACTIVE) or hides it.
    void showFrame(bool active);
    // Where a world point shows in the view area, in pixels from its top left corner
    // (orthographic and perspective user views).
    Point3 project(const Point3& world) const;

private:
    HWND panel_ = nullptr;
    int type_ = VIEW_PERSP_USER;
    float fov_ = 0.785398f;
    Matrix3 worldToView_;
    INode* camera_ = nullptr;
};

} // namespace workbench
