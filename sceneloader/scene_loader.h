#pragma once
// Rebuilds an exported scene description (.osm) into an OGRE scene manager.
//
// Every entity, camera, light and target of the file becomes a scene node named after its host
// node, placed by its local transform under its parent's node. Cameras and lights are attached
// to a child node turned so that they look and shine the way the host's camera and light do
// (OGRE 1.12 cameras and lights face their node's -Z). Node animations become scene manager
// animations, one per animation name, with one node track per animated node and a disabled
// animation state each. Meshes, skeletons and material scripts are looked up in a resource
// group whose only location is the scene file's folder.
//
// The caller owns the scene manager and must have an Ogre::Root (a render system is not needed
// when the material manager is initialised and hardware buffer and texture managers exist).

#include <map>
#include <string>
#include <vector>

#include "sceneloader/api.h"
#include "sceneloader/scene_description.h"
#include "sceneloader/scene_file_error.h"

namespace Ogre {
class AnimationState;
class Camera;
class Entity;
class Light;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace sceneloader {

struct LoadOptions {
    // False: entities become bare scene nodes and no mesh file is opened (tools, transform checks).
    bool loadMeshes = true;
    // Apply ambient light, shadow technique and settings, and the sky to the scene manager.
    bool applySceneSettings = true;
    // Empty: a group named "SceneLoader:" followed by the file's folder, created when missing.
    std::string resourceGroup;
    // Where nodes without parent go; null means the scene manager's root node.
    Ogre::SceneNode* rootNode = nullptr;
    // Width over height of the view the cameras will render into; the file holds horizontal
    // fields of view, OGRE wants vertical ones.
    float aspectRatio = 4.0f / 3.0f;
};

struct LoadedScene {
    SceneDescription description;
    // The node of each placed thing by its name in the file: it carries the file's transform
    // and animation tracks. Owned by the scene manager.
    std::map<std::string, Ogre::SceneNode*> nodes;
    std::vector<Ogre::Entity*> entities;
    std::vector<Ogre::Camera*> cameras;
    std::vector<Ogre::Light*> lights;
    std::vector<Ogre::AnimationState*> animationStates;
    // What was loaded anyway, in file order (a parent that is not in the file, for instance).
    std::vector<std::string> warnings;
};

// Reads the file and builds it. Throws SceneFileError for a file that cannot be read or a scene
// that cannot be built (a missing mesh, a name already used in the scene manager, a parent
// cycle); nothing created by the call is left in the scene manager then.
SCENELOADER_API LoadedScene loadScene(const std::string& path, Ogre::SceneManager& sceneManager,
                                      const LoadOptions& options = {});
// Builds an already read description; errors and clean-up as for loadScene.
SCENELOADER_API LoadedScene buildScene(const SceneDescription& description, Ogre::SceneManager& sceneManager,
                                       const LoadOptions& options = {});

} // namespace sceneloader
