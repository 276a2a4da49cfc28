#include "exporter/geometry/mesh_output.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonManager.h>

#include "common/viewport_interface.h"
#include "exporter/geometry/buffered_file_stream.h"
#include "exporter/geometry/host_transforms.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/file_names.h"
#include "host/io/file_replacement.h"

std::string siblingFile(const std::string& filePath, const std::string& bareName) {
    return (std::filesystem::path(filePath).parent_path() / sanitizeFileName(bareName)).string();
}

void writeMeshFile(Ogre::Mesh& mesh, const std::string& fileName, const EngineContext& engine) {
    // A manual mesh without loader: loading only marks it loaded, which the serializer expects.
    mesh.load();
    Ogre::MeshSerializer ownSerializer;
    Ogre::MeshSerializer* serializer = engine.meshSerializer ? engine.meshSerializer : &ownSerializer;
    // Written beside its final name first, so that a failed write never replaces a good file.
    // Through a buffered stream: the serializer writes field by field (edge lists above all).
    replaceFileAtomically(fileName, [&](const std::string& partial) {
        auto stream = std::make_shared<BufferedFileStream>(partial);
        serializer->exportMesh(&mesh, stream);
        stream->close();
    });
}

void placeInLiveScene(EngineContext& engine, const LiveEntity& live, const HostTransforms& transforms) {
    Ogre::SceneManager* scene = engine.sceneManager;
    if (!scene) {
        throw std::runtime_error("mesh " + live.meshName + ": live mode without a scene manager");
    }
    // An entity left from an earlier compile of this node would hold a mesh that is gone.
    if (scene->hasEntity(live.entityName)) {
        scene->destroyEntity(live.entityName);
    }
    Ogre::Entity* entity = scene->createEntity(live.entityName, live.meshName);
    // Skinned data is world-oriented around the node's position: the node's rotation and scale
    // are already in it.
    const bool worldOriented = live.worldOriented;
    const Ogre::Quaternion rotation = worldOriented ? Ogre::Quaternion::IDENTITY : transforms.rotation;
    Ogre::SceneNode* sceneNode = scene->hasSceneNode(live.sceneNodeName)
                                     ? scene->getSceneNode(live.sceneNodeName)
                                     : scene->getRootSceneNode()->createChildSceneNode(
                                           live.sceneNodeName, transforms.translation, rotation);
    sceneNode->detachAllObjects();
    sceneNode->attachObject(entity);
    sceneNode->setScale(worldOriented ? Ogre::Vector3::UNIT_SCALE : transforms.scale);
    if (engine.viewportInterface) {
        engine.viewportInterface->addSceneNode(sceneNode, live.node);
    }
}
