#pragma once
// Conversions between host axes (right-handed, Z up) and engine axes (right-handed, Y up).
// Positions and directions map (x, y, z) -> (x, z, -y); scales, which carry no sign of direction,
// map (x, y, z) -> (x, z, y). Units are unchanged (scene units). Rotations are converted where
// they are used, since each use has its own quaternion convention.

#include <OGRE/OgreVector.h>

#include "host/math/point.h"

// A host position or direction in engine axes.
constexpr Point3 engineAxesPosition(const Point3& p) {
    return {p.x, p.z, -p.y};
}
// A host scale in engine axes.
constexpr Point3 engineAxesScale(const Point3& s) {
    return {s.x, s.z, s.y};
}
// An engine position or direction back in host axes (the inverse of engineAxesPosition).
constexpr Point3 hostAxesPosition(const Point3& p) {
    return {p.x, -p.z, p.y};
}
// An engine scale back in host axes.
constexpr Point3 hostAxesScale(const Point3& s) {
    return {s.x, s.z, s.y};
}

inline Ogre::Vector3 toOgrePosition(const Point3& p) {
    Point3 e = engineAxesPosition(p);
    return {e.x, e.y, e.z};
}
inline Ogre::Vector3 toOgreScale(const Point3& s) {
    Point3 e = engineAxesScale(s);
    return {e.x, e.y, e.z};
}
inline Point3 fromOgrePosition(const Ogre::Vector3& v) {
    return hostAxesPosition(Point3(v.x, v.y, v.z));
}
inline Point3 fromOgreScale(const Ogre::Vector3& v) {
    return hostAxesScale(Point3(v.x, v.y, v.z));
}
