/*
 * Each submesh's vertex data is rewritten in place: an all-white colour stream is unbound, then
 * float normals are converted and moved to a stream of their own. Submeshes may share one
 * VertexData, which is then visited several times; this is harmless because a dropped colour is no
 * longer found and packed normals are no longer VET_FLOAT3.
 */
#include "exporter/geometry/compact_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <OgreHardwareBufferManager.h>
#include <OgreSubMesh.h>

namespace {

bool allWhite(const Ogre::VertexData& data, const Ogre::VertexElement& colour) {
    Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(colour.getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<const unsigned char*>(lock.pData);
    for (size_t i = 0; i < data.vertexCount; ++i) {
        std::uint32_t value;
        std::copy_n(base + i * buffer->getVertexSize() + colour.getOffset(), 4,
                    reinterpret_cast<unsigned char*>(&value));
        // All four bytes must be 255, so the test gives the same answer for either channel order.
        if (value != 0xFFFFFFFFu)
            return false;
    }
    return true;
}

// The colour sits in a stream of its own (submesh_buffers.cpp): it goes with its stream.
void dropWhiteColours(Ogre::VertexData& data) {
    const Ogre::VertexElement* colour = data.vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    // A colour that shares its source with other elements stays, since unbinding the source would
    // take their data too.
    if (!colour || data.vertexDeclaration->findElementsBySource(colour->getSource()).size() != 1 ||
        !allWhite(data, *colour))
        return;
    // Read before removeElement(), which destroys the element `colour` points to.
    const unsigned short source = colour->getSource();
    data.vertexDeclaration->removeElement(Ogre::VES_DIFFUSE);
    data.vertexBufferBinding->unsetBinding(source);
    data.closeGapsInBindings();
}

std::int16_t packed(float component) {
    // 1 becomes 32767, -1 becomes -32767 and 0.5 becomes 16384, since lround() rounds 16383.5 away
    // from zero. The clamp keeps slightly overlong normals from overflowing 16 bits.
    return static_cast<std::int16_t>(std::lround(std::clamp(component, -1.0f, 1.0f) * 32767.0f));
}

void packNormals(Ogre::VertexData& data) {
    const Ogre::VertexElement* normal = data.vertexDeclaration->findElementBySemantic(Ogre::VES_NORMAL);
    if (!normal || normal->getType() != Ogre::VET_FLOAT3)
        return;
    // Four values per vertex, all starting at 0; the loop fills three, so the fourth stays 0.
    std::vector<std::int16_t> normals(4 * data.vertexCount);
    {
        // This block ends the lock before reorganiseBuffers() has to read the same buffer.
        Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(normal->getSource());
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* base = static_cast<unsigned char*>(lock.pData);
        for (size_t i = 0; i < data.vertexCount; ++i) {
            float n[3];
            std::copy_n(base + i * buffer->getVertexSize() + normal->getOffset(), sizeof n,
                        reinterpret_cast<unsigned char*>(n));
            for (int k = 0; k < 3; ++k)
                normals[4 * i + static_cast<size_t>(k)] = packed(n[k]);
        }
    }
    // The other elements keep their streams, repacked without the normal; the normal gets one of
    // its own.
    Ogre::VertexDeclaration* without = data.vertexDeclaration->clone();
    without->removeElement(Ogre::VES_NORMAL);
    // The data takes over `without` as its declaration here, so `normal`, which points into the
    // old one, must not be used from this point on.
    data.reorganiseBuffers(without);
    // One past the highest source in use: with sources 0 and 1 taken, the normals get 2.
    const unsigned short source = static_cast<unsigned short>(data.vertexDeclaration->getMaxSource() + 1);
    data.vertexDeclaration->addElement(source, 0, Ogre::VET_SHORT4_NORM, Ogre::VES_NORMAL);
    Ogre::HardwareVertexBufferSharedPtr buffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            4 * sizeof(std::int16_t), data.vertexCount, Ogre::HardwareBuffer::HBU_STATIC, false);
    buffer->writeData(0, normals.size() * sizeof(std::int16_t), normals.data(), true);
    data.vertexBufferBinding->setBinding(source, buffer);
}

} // namespace

void compactVertexStreams(Ogre::Mesh& mesh, bool packNormalsToo) {
    for (Ogre::SubMesh* sub : mesh.getSubMeshes()) {
        Ogre::VertexData* data = sub->useSharedVertices ? mesh.sharedVertexData : sub->vertexData;
        if (!data || data->vertexCount == 0)
            continue;
        dropWhiteColours(*data);
        if (packNormalsToo)
            packNormals(*data);
    }
}
