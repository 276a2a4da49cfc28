#pragma once
// A scene description file as plain records, in engine axes (Y up) exactly as the file holds
// them. Reading validates every value; building the engine scene is scene_loader.h's job.

#include <optional>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "sceneloader/api.h"

namespace sceneloader {

// A node's placement relative to its parent node. The rotation is normalised on reading.
struct Transform {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
};

// One key of a node animation: the node's local transform at `time` (seconds). For a camera or
// light without target the rotation is a look rotation (local +Z is the camera's backward axis
// and a light's shining direction); for every other node it has the form of Transform::rotation.
struct Keyframe {
    float time = 0;
    Transform transform;
};

struct NodeAnimationDesc {
    std::string name;
    bool loop = false;
    float length = 0;           // seconds
    std::vector<Keyframe> keys; // ascending time
    int line = 0;
};

// What every placed thing of the file shares. `parent` is empty for a child of the scene root.
struct NodeDesc {
    std::string name;
    std::string parent;
    Transform transform;
    std::vector<NodeAnimationDesc> animations;
    int line = 0;
};

struct EntityDesc {
    NodeDesc node;
    bool hidden = false;
    std::string meshFile; // relative to the scene file's folder
    bool castShadows = true;
    bool receiveShadows = true;
};

struct CameraDesc {
    NodeDesc node; // the rotation is the host rotation: the camera looks along local -Y
    float fov = 0; // horizontal field of view, radians
    bool manualClip = false;
    float nearClip = 0, farClip = 0; // as the host gives them: a near clip of 0 is common
    int clipLine = 0;
    std::optional<NodeDesc> target;
};

enum class LightType { Omni, Spot, Directional };

struct LightDesc {
    NodeDesc node; // the rotation is the host rotation: the light shines along local -Y
    // False for a light whose host object gave no light state: only placement and target.
    bool hasState = false;
    LightType type = LightType::Omni;
    bool on = true;
    bool castShadows = false;
    float hotspot = 0, falloff = 0; // full cone angles, degrees (not for omni lights)
    float intensity = 1;            // the host multiplier, unclamped (may be NaN or infinite)
    Ogre::ColourValue colour = Ogre::ColourValue::White; // already times the clamped multiplier
    Ogre::ColourValue specular = Ogre::ColourValue::White;
    std::optional<NodeDesc> target;
};

struct ShadowDesc {
    int type = 0; // 0 none, 1 stencil modulative, 2 stencil additive, 3 texture modulative
    int textureSize = 512;
    int textureCount = 1;
    Ogre::ColourValue colour = Ogre::ColourValue::Black;
};

struct SkyDesc {
    int type = 0;         // 1 plane, 2 box, 3 dome
    std::string material; // empty when the file names none (or a blank name)
    bool drawFirst = true;
    float tiling = 10, scale = 1000, dist = 5000, bow = 0;
    int xSegments = 16, ySegments = 16;
};

struct SceneDescription {
    std::string file; // where it was read from
    int sceneManagerType = 0;
    std::string worldGeometry; // a bare file name, empty for none
    Ogre::ColourValue background = Ogre::ColourValue::Black;
    Ogre::ColourValue ambient = Ogre::ColourValue(0.5f, 0.5f, 0.5f);
    ShadowDesc shadows;
    std::optional<SkyDesc> sky;
    std::vector<EntityDesc> entities;
    std::vector<CameraDesc> cameras;
    std::vector<LightDesc> lights;
};

// Reads and checks a scene description file. Throws SceneFileError naming the file, the line,
// the element and the fault for anything it cannot read: XML syntax, elements nested beyond 256
// levels, a wrong root, a missing or malformed attribute, a value that is not finite, a zero
// rotation, a negative length or key time, a name used twice (targets aside), a parent cycle.
// Unknown elements and attributes are ignored so that newer files stay readable.
SCENELOADER_API SceneDescription readSceneDescription(const std::string& path);
// The same for a document held in memory; `sourceName` stands for the file in errors.
SCENELOADER_API SceneDescription parseSceneDescription(const std::string& xml, const std::string& sourceName);

} // namespace sceneloader
