#include "exporter/geometry/mesh_output.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonManager.h>
#include <OgreSkeletonSerializer.h>
#include <OgreStringConverter.h>

#include "common/viewport_interface.h"
#include "exporter/geometry/checked_file_stream.h"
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
        auto stream = std::make_shared<CheckedFileStream>(partial, fileName);
        serializer->exportMesh(&mesh, stream);
        stream->close();
    });
}

namespace {

bool finite(const Ogre::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const Ogre::Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

void requireFinite(bool ok, const Ogre::Skeleton& skeleton, const std::string& what) {
    if (!ok)
        throw std::domain_error("skeleton " + skeleton.getName() + ": " + what +
                                " is not finite after the transforms");
}

// A bone or key past the float range (a skin bind value of 3.4e38 times a scale) would be written
// as infinity, which no loader places.
void requireFiniteSkeleton(const Ogre::Skeleton& skeleton) {
    for (unsigned short b = 0; b < skeleton.getNumBones(); ++b) {
        const Ogre::Bone* bone = skeleton.getBone(b);
        requireFinite(
            finite(bone->getPosition()) && finite(bone->getOrientation()) && finite(bone->getScale()),
            skeleton,
            "bone " + bone->getName() + " (" + Ogre::StringConverter::toString(bone->getPosition()) + ")");
    }
    for (unsigned short a = 0; a < skeleton.getNumAnimations(); ++a) {
        const Ogre::Animation* animation = skeleton.getAnimation(a);
        for (const auto& [handle, track] : animation->_getNodeTrackList()) {
            for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
                const Ogre::TransformKeyFrame* key = track->getNodeKeyFrame(k);
                requireFinite(finite(key->getTranslate()) && finite(key->getRotation()) &&
                                  finite(key->getScale()),
                              skeleton,
                              "animation " + animation->getName() + ", key " + std::to_string(k) +
                                  " of bone " + std::to_string(handle) + " (" +
                                  Ogre::StringConverter::toString(key->getTranslate()) + ")");
            }
        }
    }
}

} // namespace

void writeSkeletonFile(const Ogre::Skeleton& skeleton, const std::string& fileName,
                       const EngineContext& engine) {
    requireFiniteSkeleton(skeleton);
    Ogre::SkeletonSerializer ownSerializer;
    Ogre::SkeletonSerializer* serializer =
        engine.skeletonSerializer ? engine.skeletonSerializer : &ownSerializer;
    replaceFileAtomically(fileName, [&](const std::string& partial) {
        auto stream = std::make_shared<CheckedFileStream>(partial, fileName);
        serializer->exportSkeleton(&skeleton, stream);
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
