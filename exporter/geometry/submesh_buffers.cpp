/*
 * Turns one gathered submesh build into an engine submesh and, as a separate step, gives a submesh
 * its material. The build is validated first, then the vertex declaration is laid out, and the
 * buffers, bone assignments and indices follow from it. The buffer manager picked at the start
 * decides whether arrays are moved into the engine's buffers or copied. Since moved arrays leave
 * the build and the winding is changed inside its index array, a build can go through only once.
 */
#include "exporter/geometry/submesh_buffers.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreStringConverter.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/adopted_buffers.h"
#include "exporter/state/export_log.h"
#include "exporter/state/export_run.h"

namespace {

// Counts indices, not vertices: 65535 indices (21845 triangles) still go into a 16-bit buffer, one
// more triangle makes it 32-bit.
constexpr size_t kMaxShortIndexCount = 0xFFFF;

// A static buffer of `buffers` holding a copy of `data`.
template <class Array>
Ogre::HardwareVertexBufferSharedPtr copiedVertexBuffer(Ogre::HardwareBufferManagerBase* buffers,
                                                       const Array& data, size_t vertexSize, size_t count) {
    Ogre::HardwareVertexBufferSharedPtr buffer =
        buffers->createVertexBuffer(vertexSize, count, Ogre::HardwareBuffer::HBU_STATIC, false);
    buffer->writeData(0, vertexSize * count, data.data(), true);
    return buffer;
}

} // namespace

Ogre::SubMesh* buildSubmeshBuffers(Ogre::Mesh& mesh, SubmeshBuild& build, const SubmeshFormat& format,
                                   const std::vector<std::vector<BoneWeight>>& boneWeights,
                                   const ExportRun& run, ExportLog* log) {
    const std::string& meshName = mesh.getName();
    // A file export's buffers stay in system memory: they take the gathered arrays over. A live
    // viewport's belong to the render system and get copies.
    Ogre::HardwareBufferManagerBase* buffers = run.engine.defaultHardwareBufferManager;
    // The default manager wins when both are set; the live one is only a fallback, and then
    // nothing is adopted.
    const bool adopt = buffers != nullptr;
    if (!buffers) {
        buffers = run.engine.liveHardwareBufferManager;
    }
    if (!buffers) {
        throw std::runtime_error("mesh " + meshName + ": no hardware buffer manager to build buffers with");
    }
    int cornerA = run.options.cornerOrder[0];
    int cornerB = run.options.cornerOrder[1];
    // This check and the vertex check below come before createSubMesh, so a throw from either
    // leaves the mesh without a half-built submesh.
    if (!((cornerA == 1 && cornerB == 2) || (cornerA == 2 && cornerB == 1))) {
        throw std::runtime_error("corner order (" + std::to_string(cornerA) + ", " + std::to_string(cornerB) +
                                 ") is neither (1, 2) nor (2, 1)");
    }
    if (format.mirrored) {
        std::swap(cornerA, cornerB);
    }

    const size_t count = static_cast<size_t>(build.vertexCount());
    // Six floats per vertex, position then normal, which matches the 24 bytes that source 0
    // declares below.
    if (build.positionsAndNormals.size() != 6 * count) {
        throw std::logic_error("mesh " + meshName + ": the output vertices were never written");
    }

    Ogre::SubMesh* sub = mesh.createSubMesh(build.materialName);
    sub->useSharedVertices = false;
    sub->vertexData = OGRE_NEW Ogre::VertexData(buffers);
    sub->vertexData->vertexCount = count;
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    Ogre::VertexBufferBinding* bind = sub->vertexData->vertexBufferBinding;

    // Texture coordinates move down to source 1 when there are no colours, so the buffer sources
    // stay contiguous.
    const unsigned short textureSource = format.colourElement ? 2 : 1;
    const int sets = std::max(format.textureSetCount, 0);
    decl->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    decl->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    if (format.colourElement) {
        decl->addElement(1, 0, format.argb ? Ogre::VET_COLOUR_ARGB : Ogre::VET_COLOUR_ABGR,
                         Ogre::VES_DIFFUSE);
    }
    for (int i = 0; i < sets; ++i) {
        // All sets are interleaved in one buffer at 8 bytes (two floats) each, so set 2 starts at
        // byte 16.
        decl->addElement(textureSource, 8 * static_cast<size_t>(i), Ogre::VET_FLOAT2,
                         Ogre::VES_TEXTURE_COORDINATES, static_cast<unsigned short>(i));
    }
    // The vertex size is summed from the declared elements of the source, so the declaration must
    // be complete before the first call. With two texture sets that buffer has 16 bytes per
    // vertex. When adopting, `data` is moved from and must not be read afterwards.
    auto vertexBuffer = [&](unsigned short source, auto& data) {
        const size_t size = decl->getVertexSize(source);
        bind->setBinding(source, adopt ? adoptVertexBuffer(std::move(data), size)
                                       : copiedVertexBuffer(buffers, data, size, count));
    };
    vertexBuffer(0, build.positionsAndNormals);
    if (format.colourElement) {
        vertexBuffer(1, build.colours);
    }
    if (sets > 0) {
        vertexBuffer(textureSource, build.textureCoords);
        if (log)
            log->logMessage("Object has " + Ogre::StringConverter::toString(format.textureSetCount) +
                            " texture sets\r\n");
    }
    if (!boneWeights.empty()) {
        for (size_t i = 0; i < count; ++i) {
            // Weights are stored per source vertex, while the engine wants them per output vertex:
            // output vertices split from one source vertex each get the same weights. A source
            // beyond the table gets no assignments.
            const auto source = static_cast<size_t>(build.sources[i]);
            if (source >= boneWeights.size()) {
                continue;
            }
            for (const BoneWeight& w : boneWeights[source]) {
                Ogre::VertexBoneAssignment assignment;
                assignment.vertexIndex = static_cast<unsigned int>(i);
                assignment.boneIndex = w.bone;
                assignment.weight = w.weight;
                sub->addBoneAssignment(assignment);
            }
        }
    }

    UnsetArray<Ogre::uint32>& indices = build.indices;
    // Corner order and mirroring are already combined here: (1, 2) mirrored, or (2, 1) unmirrored,
    // turns triangle 0, 1, 2 into 0, 2, 1, while (2, 1) mirrored leaves it as it is. This has to
    // happen before the indices are moved or copied below.
    if (cornerA == 2) {
        for (size_t f = 0; f + 2 < indices.size(); f += 3) {
            std::swap(indices[f + 1], indices[f + 2]);
        }
    }
    const size_t indexCount = indices.size();
    sub->indexData->indexStart = 0;
    sub->indexData->indexCount = indexCount;
    // The rule counts indices, so a big submesh of few vertices gets 32-bit indices it does not
    // need; compact buffers count the vertices instead.
    const bool wide = run.options.compactBuffers ? count > 65536 : indexCount > kMaxShortIndexCount;
    // With compact buffers, 65536 vertices still fit 16 bits, as their highest index is 65535.
    if (wide) {
        if (adopt) {
            sub->indexData->indexBuffer = adoptIndexBuffer(std::move(indices));
        } else {
            sub->indexData->indexBuffer = buffers->createIndexBuffer(
                Ogre::HardwareIndexBuffer::IT_32BIT, indexCount, Ogre::HardwareBuffer::HBU_STATIC, false);
            sub->indexData->indexBuffer->writeData(0, 4 * indexCount, indices.data(), true);
        }
    } else {
        // Narrowing needs a new array, so 16-bit indices are copied into a manager's buffer even
        // when the vertex arrays are adopted.
        const std::vector<Ogre::uint16> narrow(indices.begin(), indices.end());
        sub->indexData->indexBuffer = buffers->createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_16BIT, indexCount, Ogre::HardwareBuffer::HBU_STATIC, false);
        sub->indexData->indexBuffer->writeData(0, 2 * indexCount, narrow.data(), true);
    }
    return sub;
}

void assignSubmeshMaterial(Ogre::SubMesh& sub, const std::string& name, EngineContext& engine,
                           std::vector<Ogre::MaterialPtr>& nameCarriers) {
    // This engine version keeps a submesh's material as a handle only: a name without a
    // material would be dropped from the file. Such a name gets an empty material that carries it.
    if (!engine.materialManager) {
        throw std::runtime_error("mesh " + sub.parent->getName() + ": no material manager to name material " +
                                 name);
    }
    const Ogre::String& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MaterialPtr material = engine.materialManager->getByName(name, group);
    if (!material) {
        material = engine.materialManager->create(name, group);
        // Only materials created here are recorded, so removing the carriers leaves materials that
        // already existed alone. A later submesh with the same name finds the carrier by lookup
        // and does not add it twice.
        nameCarriers.push_back(material);
    }
    sub.setMaterial(material);
}
