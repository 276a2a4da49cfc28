#pragma once
// A node's transform relative to its parent, in the scene file's engine form.

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

#include "host/math/matrix3.h"

struct EngineTransform {
    Ogre::Vector3 position;    // host (x, y, z) as (x, z, -y)
    Ogre::Quaternion rotation; // host quaternion (x, y, z, w) as (x, z, -y, -w)
    Ogre::Vector3 scale;       // host (x, y, z) as (x, z, y)
};

// A host transform relative to a parent, decomposed and converted.
EngineTransform toEngineTransform(const Matrix3& local);
