// Where a compiled mesh goes: its file (file export) or the live viewport's scene.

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
#include "exporter/frame/engine_context.h"
#include "exporter/frame/export_options.h"
#include "exporter/frame/file_names.h"
#include "exporter/geometry/buffered_file_stream.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/materials/atomic_file.h"
#include "exporter/materials/material_table.h"

std::string siblingFile(const std::string& filePath, const std::string& bareName) {
    return (std::filesystem::path(filePath).parent_path() / sanitizeFileName(bareName)).string();
}

void MeshCompiler::writeMeshFile() {
    // A manual mesh without loader: loading only marks it loaded, which the serializer expects.
    mesh_->load();
    Ogre::MeshSerializer ownSerializer;
    Ogre::MeshSerializer* serializer = engine_.meshSerializer ? engine_.meshSerializer : &ownSerializer;
    // Written beside its final name first, so that a failed write never replaces a good file.
    // Through a buffered stream: the serializer writes field by field (edge lists above all).
    replaceFileAtomically(
        fileName_,
        [&](const std::string& partial) {
            auto stream = std::make_shared<BufferedFileStream>(partial);
            serializer->exportMesh(mesh_.get(), stream);
            stream->close();
        },
        [](const std::string&) {});
    if (options_.has(ExportFlag::perObjectMaterialFile)) {
        writeMaterialScript();
    }
    removeFromManagers();
    logLine(" Mesh: " + meshName_ + ".... done \r\n");
}

void MeshCompiler::writeMaterialScript() {
    logLine(" == Material(s) ==\r\n");
    materials_->writeMaterials(fileName_ + ".material");
}

void MeshCompiler::removeFromManagers() {
    if (mesh_) {
        mesh_->unload();
        engine_.meshManager->remove(mesh_->getHandle());
        mesh_.reset();
    }
    if (skeleton_) {
        skeleton_->unload();
        engine_.skeletonManager->remove(skeleton_->getHandle());
        skeleton_.reset();
    }
    for (const Ogre::MaterialPtr& material : nameCarriers_) {
        engine_.materialManager->remove(material);
    }
    nameCarriers_.clear();
}

void MeshCompiler::placeInScene(const std::string& meshName) {
    Ogre::SceneManager* scene = engine_.sceneManager;
    if (!scene) {
        throw std::runtime_error("mesh " + meshName + ": live mode without a scene manager");
    }
    if (mesh_ && skeleton_) {
        mesh_->_notifySkeleton(skeleton_);
        skeleton_->load();
    }
    // An entity left from an earlier compile of this node would hold a mesh that is gone.
    if (scene->hasEntity(entityName_)) {
        scene->destroyEntity(entityName_);
    }
    Ogre::Entity* entity = scene->createEntity(entityName_, meshName);
    // Skinned data is world-oriented around the node's position: the node's rotation and scale
    // are already in it.
    const bool worldOriented = deformed();
    const Ogre::Quaternion rotation = worldOriented ? Ogre::Quaternion::IDENTITY : nodeRotation_;
    Ogre::SceneNode* sceneNode =
        scene->hasSceneNode(sceneNodeName_)
            ? scene->getSceneNode(sceneNodeName_)
            : scene->getRootSceneNode()->createChildSceneNode(sceneNodeName_, nodeTranslation_, rotation);
    sceneNode->detachAllObjects();
    sceneNode->attachObject(entity);
    sceneNode->setScale(worldOriented ? Ogre::Vector3::UNIT_SCALE : nodeScale_);
    if (engine_.viewportInterface) {
        engine_.viewportInterface->addSceneNode(sceneNode, node_);
    }
}

void MeshCompiler::placeInstanceEntity() {
    if (engine_.liveMode) {
        placeInScene(meshName_);
    }
}
