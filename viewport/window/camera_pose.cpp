/*
 * Places the main camera and turns the host's horizontal angles and orthographic zoom into engine
 * settings. The horizontal angle is stored on the camera itself, so a later fit for another aspect
 * ratio starts from it and not from an already converted vertical angle.
 */
#include "viewport/window/camera_pose.h"

#include <OGRE/OgreCamera.h>

#include "common/field_of_view.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

void aimCamera(Ogre::Camera& camera, const Ogre::Vector3& position, const Ogre::Vector3& direction) {
    camera.setPosition(position);
    camera.setDirection(direction);
}

void freeCameraYaw(Ogre::Camera& camera) {
    camera.setFixedYawAxis(false);
}

#pragma GCC diagnostic pop

void setOrthographicNear(Ogre::Camera& camera, float nearDistance) {
    camera.setNearClipDistance(nearDistance);
    // A near distance of 100 gives a view height of 2 · 100 · tan(22.5°), about 82.8.
    camera.setOrthoWindowHeight(2.0f * nearDistance * Ogre::Math::Tan(Ogre::Degree(45.0f) / 2));
}

namespace {

const char* const HORIZONTAL_FOV_KEY = "hostHorizontalFov";

// A camera is a movable object and a renderable, each with bindings: the movable object's hold
// the angle.
Ogre::UserObjectBindings& bindings(Ogre::Camera& camera) {
    return static_cast<Ogre::MovableObject&>(camera).getUserObjectBindings();
}

} // namespace

void setHorizontalFieldOfView(Ogre::Camera& camera, float horizontal) {
    // Stored first, because fitFieldOfView() reads the angle back from the bindings.
    bindings(camera).setUserAny(HORIZONTAL_FOV_KEY, Ogre::Any(horizontal));
    fitFieldOfView(camera, camera.getAspectRatio());
}

void fitFieldOfView(Ogre::Camera& camera, float aspect) {
    Ogre::Any stored = bindings(camera).getUserAny(HORIZONTAL_FOV_KEY);
    const float* horizontal = Ogre::any_cast<float>(&stored);
    // The negated comparison also turns away an aspect that is not a number.
    if (!horizontal || !(aspect > 0.0f))
        return;
    const Ogre::Radian vertical = verticalFieldOfView(*horizontal, aspect);
    if (camera.getFOVy() != vertical)
        camera.setFOVy(vertical);
}
