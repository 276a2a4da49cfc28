#pragma once
// The engine forms of host transform parts used by bones, skeletal keys and node keys. Host
// axes (x, y, z) are engine (x, z, -y); see host/math/quat.h for the host quaternion convention.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "host/math/point.h"
#include "host/math/quat.h"

inline Ogre::Vector3 engineTranslation(const Point3& t) { return {t.x, t.z, -t.y}; }

// The host quaternion is the conjugate of the usual one: carried into engine axes and inverted,
// +angle about host axis a becomes +angle about the engine form of a.
inline Ogre::Quaternion engineRotation(const Quat& q) { return Ogre::Quaternion(q.w, q.x, q.z, -q.y).Inverse(); }

inline Ogre::Vector3 engineScale(const Point3& s) { return {s.x, s.z, s.y}; }
