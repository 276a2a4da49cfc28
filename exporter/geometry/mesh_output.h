#pragma once
// The engine side of a mesh compile at its end: where the compiled mesh goes, its file (file
// export) or the live viewport's scene.

#include <string>

#include <OgreMesh.h>
#include <OgreSkeleton.h>

class INode;
struct EngineContext;
struct HostTransforms;

// The path of a file named `bareName` (made safe, file_names.h) in the folder of `filePath`.
std::string siblingFile(const std::string& filePath, const std::string& bareName);

// Writes `mesh` to `fileName` with engine's mesh serializer (an own one when it has none),
// replacing an existing file only once the new one is whole: every byte written and flushed to
// the disk. A failed write (a full disk) throws std::system_error naming `fileName` and leaves
// the old file as it was.
void writeMeshFile(Ogre::Mesh& mesh, const std::string& fileName, const EngineContext& engine);

// Throws std::domain_error naming the element, the vertex and its submesh when a float of the
// mesh's vertex data is not finite: a position, a normal (the host's normal of a face near the
// float range, a NaN specified normal), a texture coordinate or a tangent built from coordinates
// near the float range. No loader draws such a vertex. Call it before the streams are compacted,
// which would pack a NaN normal into integers.
void requireFiniteVertexData(const Ogre::Mesh& mesh);

// The same for `skeleton`, with engine's skeleton serializer (an own one when it has none). A
// bone or animation key that is not finite throws std::domain_error naming it; nothing is written.
void writeSkeletonFile(const Ogre::Skeleton& skeleton, const std::string& fileName,
                       const EngineContext& engine);

// What a live entity is and where it goes.
struct LiveEntity {
    std::string meshName;
    std::string entityName;
    std::string sceneNodeName;
    INode* node; // the host node, for the viewport's node map
    // Skinned data is world-oriented around the node's position: the node's rotation and
    // scale are already in it.
    bool worldOriented;
};

// An entity of the mesh `live.meshName` on the scene node `live.sceneNodeName` of
// engine.sceneManager (created at the node's transform when missing), replacing an earlier
// entity of the name; the viewport, if any, is told of the scene node. Throws
// std::runtime_error without a scene manager.
void placeInLiveScene(EngineContext& engine, const LiveEntity& live, const HostTransforms& transforms);
