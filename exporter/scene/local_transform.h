#pragma once
// A node's transform relative to its parent, in the scene file's engine form.

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

#include "host/types.h"

class INode;

struct EngineTransform {
    Ogre::Vector3 position;      // host (x, y, z) as (x, z, -y)
    Ogre::Quaternion rotation;   // host quaternion (x, y, z, w) as (x, z, -y, -w)
    Ogre::Vector3 scale;         // host (x, y, z) as (x, z, y)
};

// The node's transform at t times the inverse of its parent's, decomposed and converted.
EngineTransform localEngineTransform(INode& node, TimeValue t);
