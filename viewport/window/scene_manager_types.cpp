/*
 * Turns a stored scene type index into an engine type name, then finds or creates the scene
 * manager for that name, with the generic type as the fallback when the wanted one is not
 * registered.
 */
#include "viewport/window/scene_manager_types.h"

#include <OGRE/OgreRoot.h>

namespace {
const char* const TYPE_NAMES[] = {"DefaultSceneManager", "OctreeSceneManager", "OctreeSceneManager",
                                  "OctreeSceneManager", "BspSceneManager"};
}

std::string sceneManagerTypeName(const Ogre::Root& root, int index) {
    const std::string generic = TYPE_NAMES[0];
    if (index < 0 || index >= static_cast<int>(std::size(TYPE_NAMES)))
        return generic;
    for (const Ogre::SceneManagerMetaData* meta : root.getSceneManagerMetaData())
        if (meta->typeName == TYPE_NAMES[index])
            return meta->typeName;
    return generic;
}

Ogre::SceneManager* sceneManagerForType(Ogre::Root& root, int index) {
    const std::string type = sceneManagerTypeName(root, index);
    // Built from the resolved type, not the index, so indexes 1, 2 and 3 share one instance.
    const std::string instance = "_HLY_" + type;
    if (root.hasSceneManager(instance))
        return root.getSceneManager(instance);
    return root.createSceneManager(type, instance);
}
