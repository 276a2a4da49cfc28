/*
 * Reads the host view's transform, field of view and type into a ViewStart. Eye and direction come
 * from the inverted view matrix first; the view type then overrides what differs, and types
 * without a case keep the perspective defaults.
 */
#include "viewport/window/view_start.h"

#include "host/math/matrix3.h"
#include "host/scene/camera.h"
#include "host/scene/node.h"
#include "host/viewport/view_exp.h"

ViewStart viewStartFrom(ViewExp& vpt) {
    ViewStart view;
    Matrix3 worldToView;
    vpt.GetAffineTM(worldToView);
    const Matrix3 viewToWorld = Inverse(worldToView);
    view.fov = vpt.GetFOV();
    view.direction = viewToWorld.GetRow(2);
    view.position = viewToWorld.GetRow(3);
    switch (vpt.GetViewType()) {
    case VIEW_LEFT:
        // The braces read view.fov and view.position before the assignment, so both survive it.
        // Only x then moves: an eye at (10, 20, 30) becomes (-5000, 20, 30).
        view = {"Left", VIEW_KIND_LEFT, true, view.fov, Point3(-1.0f, 0.0f, 0.0f), view.position};
        view.position.x = -5000;
        break;
    case VIEW_TOP:
        view = {"Top", VIEW_KIND_TOP, true, view.fov, Point3(0.0f, 0.0f, 1.0f), view.position};
        view.position.z = 5000;
        break;
    case VIEW_FRONT:
        view = {"Front", VIEW_KIND_FRONT, true, view.fov, Point3(0.0f, -1.0f, 0.0f), view.position};
        view.position.y = -5000;
        break;
    case VIEW_CAMERA:
        if (INode* node = vpt.GetViewCamera()) {
            view.viewName = node->GetName();
            view.viewTypeId = VIEW_KIND_CAMERA;
            ObjectState os = node->EvalWorldState(0);
            // A view node that does not evaluate to a camera keeps the host view's field of view.
            if (os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID) {
                CameraState cs;
                Interval valid = FOREVER;
                static_cast<GenCamera*>(os.obj)->EvalCameraState(0, valid, &cs);
                view.fov = cs.fov;
            }
        }
        break;
    default:
        break;
    }
    return view;
}
