#pragma once
// How the things of a scene description become OGRE 1.12 objects: the rules the scene builder
// and the DotScene writer share, so that both files give the same engine scene.

#include <optional>

#include <OgreMath.h>
#include <OgreQuaternion.h>

#include "common/field_of_view.h"
#include "sceneloader/scene_description.h"

namespace sceneloader {

// OGRE 1.12 cameras look along their node's -Z and lights shine along it; the file's rotation
// makes the host camera look, and the host light shine, along local -Y. A child node turned by
// -90 degrees about X takes local -Z onto -Y and local +Y (the camera's up) onto -Z, the host
// camera's up axis in engine form.
inline const Ogre::Quaternion& facingOffset() {
    static const Ogre::Quaternion offset(Ogre::Degree(-90), Ogre::Vector3::UNIT_X);
    return offset;
}

// OGRE's own clip distances, which a camera keeps where the file's cannot be used.
constexpr float kEngineNearClip = 100.0f;
constexpr float kEngineFarClip = 100000.0f;

// The clip distances of a camera with manual clipping that the engine can take: the near one
// must be above 0 and the far one 0 (none) or beyond the near one. What is left out keeps the
// engine's default.
struct UsableClip {
    std::optional<float> nearClip;
    std::optional<float> farClip;
};
inline UsableClip usableClip(const CameraDesc& c) {
    UsableClip clip;
    if (c.nearClip > 0)
        clip.nearClip = c.nearClip;
    if (c.farClip == 0 || c.farClip > clip.nearClip.value_or(kEngineNearClip))
        clip.farClip = c.farClip;
    return clip;
}

} // namespace sceneloader
