#pragma once
// Scene manager types, by the 0-based index the viewport and the exporter store:
//
// | index | kind of scene          | engine scene manager type |
// |-------|------------------------|---------------------------|
// | 0     | generic                | "DefaultSceneManager"     |
// | 1     | exterior, close        | "OctreeSceneManager"      |
// | 2     | exterior, far          | "OctreeSceneManager"      |
// | 3     | exterior, real far     | "OctreeSceneManager"      |
// | 4     | interior (BSP levels)  | "BspSceneManager"         |
//
// A type whose scene manager is not loaded (plugins.cfg lists no such plug-in), or an index
// outside the table, gets the generic one.

#include <string>

namespace Ogre {
class Root;
class SceneManager;
} // namespace Ogre

// The engine type name for index (after the fallback above).
std::string sceneManagerTypeName(const Ogre::Root& root, int index);
// The root's scene manager for index: one instance per type name, made on first use and kept
// until the root goes.
Ogre::SceneManager* sceneManagerForType(Ogre::Root& root, int index);
