#pragma once
// A scene description as an OGRE DotScene document ("NAME.scene", formatVersion 1.1), in the
// form OGRE 1.12's Plugin_DotScene reads (SceneNode::loadChildren), so that a game without our
// loader gets the scene our loader builds: the same nodes with the same world transforms, the
// same entities, cameras, lights and environment.
//
// What the 1.12 plug-in cannot read is left out: node animations, shadow settings, receive
// shadows and the scene manager type stay in the .osm only. A hidden entity is written with
// visible="false", which later releases of the plug-in read and 1.12 ignores.

#include <map>
#include <string>

#include "sceneloader/api.h"
#include "sceneloader/scene_description.h"

namespace sceneloader {

struct DotSceneOptions {
    // Entity name -> the material its whole mesh uses, written as the entity's "material";
    // entities missing here (a mesh of several materials) keep the materials of their mesh.
    std::map<std::string, std::string> entityMaterials;
    // Width over height of the view the cameras are made for, as in LoadOptions.
    float aspectRatio = 4.0f / 3.0f;
};

// The document for `scene`. Every placed thing becomes a "node" element named after it, nested
// below its parent's (a parent the file does not hold puts it at the top, as the loader does),
// with its local position, rotation and scale. An entity's node holds its "entity"; a camera's
// or light's node holds an unnamed child node turned as the loader turns it, which holds the
// "camera" or "light". The vertical field of view of a camera, which the 1.12 plug-in does not
// read, is its "fov" attribute and its user data "fovY" (radians). Reals are written with the
// fewest digits that read back as the same float.
SCENELOADER_API std::string dotSceneDocument(const SceneDescription& scene,
                                             const DotSceneOptions& options = {});

} // namespace sceneloader
