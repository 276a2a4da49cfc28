#pragma once
// The main camera "Camera_1" is placed by itself, not through a scene node: clearing the scene
// destroys every scene node, and the main camera must keep its place across that. OGRE 1.12 still
// places a camera that is attached to no node; these helpers are the one place that does it.

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

namespace Ogre {
class Camera;
}

// Puts the camera at position looking along direction (engine axes).
void aimCamera(Ogre::Camera& camera, const Ogre::Vector3& position, const Ogre::Vector3& direction);
// Lets the camera roll freely (orthographic top views look straight down the fixed yaw axis).
void freeCameraYaw(Ogre::Camera& camera);
// An orthographic camera's zoom is its near clip distance: the engine of old showed a height of
// 2 · near · tan(fovY / 2) at its default vertical angle of 45 degrees, the scale the host's
// orthographic views follow; OGRE 1.12 takes the height of an orthographic view as its own
// setting, which this sets from the near distance.
void setOrthographicNear(Ogre::Camera& camera, float nearDistance);

// The host's fields of view are horizontal (radians, below pi). The camera keeps the host's
// angle and takes the vertical one that gives it at the camera's aspect ratio.
void setHorizontalFieldOfView(Ogre::Camera& camera, float horizontal);
// Derives the vertical angle again for a view of width over height `aspect` (a resized window,
// another viewport); a camera that was given no horizontal angle keeps its own.
void fitFieldOfView(Ogre::Camera& camera, float aspect);
