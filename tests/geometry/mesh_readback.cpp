/*
 * Loads a mesh file through the engine's own serializer and unpacks it into plain triangles that
 * can be compared without touching hardware buffers. Reading produces a mesh registered with the
 * engine's mesh manager, so the manager singletons must exist first. Unpacking then works submesh
 * by submesh: vertex buffers are locked and decoded into one corner record per vertex, and the
 * index list copies those records into triangles. The results hold copies, so they stay valid
 * after the buffers are unlocked.
 */
#include "mesh_readback.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

#include <OGRE/OgreDataStream.h>
#include <OGRE/OgreHardwareBufferManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSubMesh.h>

namespace {

// This engine version keeps a submesh's material name only while a material of that name
// exists; reading gives every named material an empty stand-in so the names can be checked.
class KeepMaterialNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh* mesh, Ogre::String* name) override {
        Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
        // The lookup comes first because creating a second material with the same name and group
        // fails; submeshes sharing a material reach this more than once.
        if (!name->empty() && !materials.getByName(*name, mesh->getGroup())) {
            materials.create(*name, mesh->getGroup());
        }
    }
    void processSkeletonName(Ogre::Mesh*, Ogre::String*) override {}
    void processMeshCompleted(Ogre::Mesh*) override {}
};

} // namespace

Ogre::MeshPtr readMeshFile(const std::string& path, const std::string& name) {
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        throw std::runtime_error("cannot open " + path);
    }
    // The false flag leaves ownership of the file with the shared pointer. That pointer is
    // declared earlier, so it outlives the stream that reads through it.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(path, file.get(), false));
    // The name must still be free in the default group, since the manager registers the mesh under
    // it before anything is read.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    KeepMaterialNames listener;
    Ogre::MeshSerializer serializer;
    // Must be set before the import, which calls the listener as it meets each material name.
    serializer.setListener(&listener);
    serializer.importMesh(stream, mesh.get());
    return mesh;
}

namespace {

// Reads element `e` of vertex `i` from its (locked) source.
const unsigned char* elementAt(const Ogre::VertexElement& e, const Ogre::VertexData* data,
                               const std::vector<const unsigned char*>& sources, size_t i) {
    // Buffer start, plus whole vertices, plus the offset inside one: with 24-byte vertices, vertex
    // 2 at offset 12 lies 60 bytes in.
    return sources[e.getSource()] + data->vertexBufferBinding->getBuffer(e.getSource())->getVertexSize() * i +
           e.getOffset();
}

} // namespace

std::vector<ReadSubmesh> submeshTriangles(const Ogre::MeshPtr& mesh, bool argb) {
    std::vector<ReadSubmesh> out;
    for (Ogre::SubMesh* sub : mesh->getSubMeshes()) {
        ReadSubmesh read;
        read.materialName = sub->getMaterialName();
        const Ogre::VertexData* data = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        read.vertexCount = data->vertexCount;
        std::vector<const unsigned char*> sources;
        // Position in the list equals the source number that elements refer to, so bindings must
        // run from 0 without gaps.
        for (unsigned short s = 0; s < data->vertexBufferBinding->getBufferCount(); ++s) {
            sources.push_back(static_cast<const unsigned char*>(
                data->vertexBufferBinding->getBuffer(s)->lock(Ogre::HardwareBuffer::HBL_READ_ONLY)));
        }
        std::vector<EngineCorner> vertices(data->vertexCount);
        for (const Ogre::VertexElement& e : data->vertexDeclaration->getElements()) {
            for (size_t i = 0; i < data->vertexCount; ++i) {
                const auto* p = reinterpret_cast<const float*>(elementAt(e, data, sources, i));
                EngineCorner& v = vertices[i];
                switch (e.getSemantic()) {
                case Ogre::VES_POSITION:
                    v.position = Ogre::Vector3(p[0], p[1], p[2]);
                    break;
                case Ogre::VES_NORMAL:
                    if (e.getType() == Ogre::VET_SHORT4_NORM) {
                        // Compact buffers: normalised 16-bit integers.
                        Ogre::int16 n[3];
                        // Copies three of the four shorts; dividing by 32767 maps 32767 to 1.0.
                        std::memcpy(n, p, sizeof n);
                        v.normal = Ogre::Vector3(n[0], n[1], n[2]) / 32767.0f;
                    } else {
                        v.normal = Ogre::Vector3(p[0], p[1], p[2]);
                    }
                    break;
                case Ogre::VES_DIFFUSE: {
                    Ogre::uint32 packed;
                    std::memcpy(&packed, p, sizeof packed);
                    v.hasColour = true;
                    // The caller must name the packing: 0xFF0000FF is opaque red as ABGR but
                    // opaque blue as ARGB.
                    if (argb) {
                        v.colour.setAsARGB(packed);
                    } else {
                        v.colour.setAsABGR(packed);
                    }
                    break;
                }
                case Ogre::VES_TEXTURE_COORDINATES:
                    // Sets with another component count, such as three-float tangents, are
                    // skipped. Growing by index lets sets arrive in any order.
                    if (Ogre::VertexElement::getTypeCount(e.getType()) == 2) {
                        if (v.uvs.size() <= e.getIndex()) {
                            v.uvs.resize(e.getIndex() + 1u);
                        }
                        v.uvs[e.getIndex()] = Ogre::Vector2(p[0], p[1]);
                    }
                    break;
                default:
                    break;
                }
            }
        }
        for (unsigned short s = 0; s < data->vertexBufferBinding->getBufferCount(); ++s) {
            data->vertexBufferBinding->getBuffer(s)->unlock();
        }
        const Ogre::IndexData* indices = sub->indexData;
        read.wideIndices = indices->indexBuffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        const void* raw = indices->indexBuffer->lock(Ogre::HardwareBuffer::HBL_READ_ONLY);
        // Leftover indices that form no whole triangle are dropped: 7 indices give two triangles,
        // and 0 give none.
        for (size_t t = 0; t + 2 < indices->indexCount; t += 3) {
            EngineTriangle tri;
            for (size_t k = 0; k < 3; ++k) {
                // Counted in indices, not bytes; the cast below supplies the width. A start of 36
                // with t = 3 and k = 1 reads entry 40.
                const size_t at = indices->indexStart + t + k;
                const size_t index = read.wideIndices ? static_cast<const Ogre::uint32*>(raw)[at]
                                                      : static_cast<const Ogre::uint16*>(raw)[at];
                // An index beyond the vertex count throws here instead of reading past the array.
                tri[k] = vertices.at(index);
            }
            read.triangles.push_back(tri);
        }
        indices->indexBuffer->unlock();
        out.push_back(std::move(read));
    }
    return out;
}
