#include "viewport/window/camera_pose.h"

#include <OGRE/OgreCamera.h>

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
    camera.setOrthoWindowHeight(2.0f * nearDistance * Ogre::Math::Tan(camera.getFOVy() / 2));
}
