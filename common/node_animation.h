#pragma once
// Sampled node animation: the records the exporter's node sampler fills for one scene node and
// the scene file writer and the live viewport (through the exporter's compileAnimation) read.
// Everything is in engine axes (Y up) and relative to the node's parent. Both plug-ins build
// against this declaration.

#include <string>
#include <vector>

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

struct NodeKey {
    float time = 0; // seconds from the clip's start, offset included
    Ogre::Vector3 translation = Ogre::Vector3::ZERO;
    // For a camera or light without target a look rotation (local +Z is the camera's backward
    // axis, a light's shining direction); for every other node the host rotation in engine axes.
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
};

// One sampled clip of one node.
struct NodeAnimation {
    std::string name; // the clip's name
    float length = 0; // seconds
    bool loop = false;
    std::vector<NodeKey> keys; // ascending time
};

using NodeAnimationList = std::vector<NodeAnimation>;
