#pragma once
// Building small host scenes for the scene file tests: nodes placed by constant transforms
// (host axes, Z up), with the objects the scene file writer tells apart.

#include <string>

#include "host/scene/object.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/helper_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/scene.h"

namespace scenefile_test {

// Host quaternion of +degrees about a unit axis (the host's conjugate convention).
inline Quat hostRotation(float degrees, const Point3& axis) {
    float half = degrees * 3.14159265358979f / 360.0f;
    return Quat(-axis.x * std::sin(half), -axis.y * std::sin(half), -axis.z * std::sin(half), std::cos(half));
}

inline workbench::SceneNode* place(workbench::Scene& scene, const std::string& name, Object* object,
                                   const Point3& position, const Quat& rotation = {},
                                   const Point3& scale = {1.0f, 1.0f, 1.0f},
                                   workbench::SceneNode* parent = nullptr) {
    workbench::SceneNode* node = scene.createNode(name, parent);
    workbench::Scene::keyframes(node)->setConstant(position, rotation, scale);
    node->setObject(object);
    return node;
}

inline Object* mesh(workbench::Scene& scene) {
    return scene.add<workbench::MeshObject>();
}
inline Object* target(workbench::Scene& scene) {
    return scene.add<TargetObject>();
}
// A helper: the export writes no element for it.
inline Object* dummy(workbench::Scene& scene) {
    return scene.add<workbench::HelperObject>();
}

inline Object* camera(workbench::Scene& scene, float fov, bool targeted, bool manualClip = false) {
    CameraState state;
    state.fov = fov;
    state.manualClip = manualClip;
    state.hither = 0.5f;
    state.yon = 2500.0f;
    return scene.add<workbench::CameraObject>(state, targeted);
}

inline Object* light(workbench::Scene& scene, int type, const Color& colour, float multiplier,
                     bool targeted = false) {
    LightState state;
    state.type = type;
    state.color = colour;
    state.intens = multiplier;
    state.shadow = true;
    return scene.add<workbench::LightObject>(state, targeted);
}

} // namespace scenefile_test
