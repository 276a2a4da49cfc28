/*
 * Turns a finished mesh or skeleton into a file, or shows the mesh in a live scene. Both file
 * writers hand a callback to replaceFileAtomically; it streams the engine's serializer into a
 * partial file, which takes the final name only when the callback succeeds. The skeleton writer
 * checks for non-finite values itself, while the mesh writer does not: its caller has to run
 * requireFiniteVertexData earlier, while the normals are still floats. The live path writes no
 * file and finds the mesh by name in the engine.
 */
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
#include <OgreSubMesh.h>

#include "common/viewport_interface.h"
#include "exporter/geometry/checked_file_stream.h"
#include "exporter/geometry/host_transforms.h"
#include "exporter/state/engine_context.h"
#include "exporter/state/file_names.h"
#include "host/io/file_replacement.h"

// Only the bare name is sanitized; the folder is taken over as it stands. With "out/ship.mesh" and
// "ship.skeleton" the result is "ship.skeleton" in "out", provided sanitizing leaves that name
// alone. A path without a folder gives a name relative to the working directory.
std::string siblingFile(const std::string& filePath, const std::string& bareName) {
    return (std::filesystem::path(filePath).parent_path() / sanitizeFileName(bareName)).string();
}

namespace {

const char* semanticName(Ogre::VertexElementSemantic semantic) {
    switch (semantic) {
    case Ogre::VES_POSITION:
        return "position";
    case Ogre::VES_NORMAL:
        return "normal";
    // Tangents can be stored in a texture coordinate set, so this semantic alone does not tell
    // which of the two is bad.
    case Ogre::VES_TEXTURE_COORDINATES:
        return "texture coordinate or tangent";
    case Ogre::VES_TANGENT:
        return "tangent";
    case Ogre::VES_BINORMAL:
        return "binormal";
    default:
        return "vertex value";
    }
}

// Every float element of `data`, `where` naming its submesh in the error.
void requireFiniteVertices(const Ogre::VertexData* data, const std::string& where) {
    if (!data)
        return;
    for (const Ogre::VertexElement& element : data->vertexDeclaration->getElements()) {
        // The range test relies on the engine numbering FLOAT1 to FLOAT4 consecutively. Packed
        // colours and integer elements fall outside it and are skipped, since they cannot hold a
        // NaN or an infinity.
        const Ogre::VertexElementType type = element.getType();
        if (type < Ogre::VET_FLOAT1 || type > Ogre::VET_FLOAT4)
            continue;
        const unsigned short count = Ogre::VertexElement::getTypeCount(type);
        const Ogre::HardwareVertexBufferSharedPtr buffer =
            data->vertexBufferBinding->getBuffer(element.getSource());
        // The lock lasts for one element only. Several elements usually share one interleaved
        // buffer, and the engine does not allow locking a buffer that is already locked, so each
        // pass must release it before the next begins.
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // Vertex data may begin partway into its buffer: a vertexStart of 10 with 24-byte vertices
        // begins at byte 240. The vertex number in the error therefore counts from vertexStart,
        // not from the start of the buffer.
        const auto* base =
            static_cast<const unsigned char*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
        for (size_t v = 0; v < data->vertexCount; ++v) {
            float* values = nullptr;
            // The engine's accessor takes a non-const pointer, hence the cast; the values are only
            // read, which the read-only lock requires.
            element.baseVertexPointerToElement(const_cast<unsigned char*>(base + v * buffer->getVertexSize()),
                                               &values);
            for (unsigned short i = 0; i < count; ++i)
                if (!std::isfinite(values[i]))
                    throw std::domain_error(std::string("the ") + semanticName(element.getSemantic()) +
                                            " of vertex " + std::to_string(v) + where + " is not finite (" +
                                            Ogre::StringConverter::toString(values[i]) + ")");
        }
    }
}

} // namespace

void requireFiniteVertexData(const Ogre::Mesh& mesh) {
    requireFiniteVertices(mesh.sharedVertexData, "");
    // Submeshes that use the shared vertices were covered by the check above, so only those with
    // their own data are visited.
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i)
        if (const Ogre::SubMesh* sub = mesh.getSubMesh(i); !sub->useSharedVertices)
            requireFiniteVertices(sub->vertexData, " of submesh " + std::to_string(i));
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
        // Closing inside the callback makes an error in the last buffered bytes surface while the
        // old file is still in place.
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
        // Tracks are keyed by bone handle, so the error gives the bone's number here, not its
        // name.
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
    // Checked before any file is opened, so a bad skeleton leaves an existing file untouched.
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
    // Translation and rotation are given only when the scene node is created; one that already
    // exists keeps its own. The scale below is set in both cases.
    Ogre::SceneNode* sceneNode = scene->hasSceneNode(live.sceneNodeName)
                                     ? scene->getSceneNode(live.sceneNodeName)
                                     : scene->getRootSceneNode()->createChildSceneNode(
                                           live.sceneNodeName, transforms.translation, rotation);
    // Clears everything attached to the scene node, not just an entity of this name, so the new
    // entity ends up as its only object.
    sceneNode->detachAllObjects();
    sceneNode->attachObject(entity);
    sceneNode->setScale(worldOriented ? Ogre::Vector3::UNIT_SCALE : transforms.scale);
    if (engine.viewportInterface) {
        engine.viewportInterface->addSceneNode(sceneNode, live.node);
    }
}
