#pragma once
// The host gives a camera's or viewport's field of view across the width of the view; an OGRE
// camera takes its field of view up the height.

#include <cmath>

#include <OGRE/OgreMath.h>

// The vertical field of view of a view whose horizontal one is `horizontal` (radians, below pi),
// for a view of width over height `aspect` (above 0).
inline Ogre::Radian verticalFieldOfView(float horizontal, float aspect) {
    return Ogre::Radian(2.0f * std::atan(std::tan(horizontal / 2.0f) / aspect));
}
