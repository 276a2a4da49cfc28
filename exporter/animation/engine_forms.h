#pragma once
// The engine form of a host rotation as bones and skeletal keys take it. Host axes (x, y, z)
// are engine (x, z, -y), as positions and scales convert them (common/engine_axes.h); see
// host/math/quat.h for the host quaternion convention.

#include <OgreQuaternion.h>

#include "host/math/quat.h"

// The host quaternion is the conjugate of the usual one: carried into engine axes and inverted,
// +angle about host axis a becomes +angle about the engine form of a.
inline Ogre::Quaternion engineRotation(const Quat& q) {
    return Ogre::Quaternion(q.w, q.x, q.z, -q.y).Inverse();
}
