/*
 * Moves positions and indices between engine hardware buffers and plain vectors. Reading begins at
 * the data's own vertex or index start and widens 16-bit indices to 32 bits; writing narrows them
 * again to the width of the buffer. makeIndexData sets up a buffer and lets writeIndices fill it,
 * the same call that overwrites existing index data in place. Locks are held by scoped guards, so
 * a buffer is unlocked on return and on a throw alike.
 */
#include "exporter/geometry/engine_arrays.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <OgreHardwareBufferManager.h>

std::vector<float> readPositions(const Ogre::VertexData& data) {
    const Ogre::VertexElement* position = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!position || position->getType() != Ogre::VET_FLOAT3) {
        throw std::runtime_error("vertex data of " + std::to_string(data.vertexCount) +
                                 " vertices has no 3-float position element");
    }
    // The position may share its buffer with other attributes, so the buffer is found through the
    // element's source and walked by its whole vertex size.
    const Ogre::HardwareVertexBufferSharedPtr& buffer =
        data.vertexBufferBinding->getBuffer(position->getSource());
    const size_t stride = buffer->getVertexSize();
    std::vector<float> positions(3 * data.vertexCount);
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // With a stride of 32, a vertex start of 10 and an element offset of 12, the first position is
    // read at byte 332.
    const unsigned char* base =
        static_cast<const unsigned char*>(lock.pData) + stride * data.vertexStart + position->getOffset();
    for (size_t i = 0; i < data.vertexCount; ++i) {
        std::memcpy(&positions[3 * i], base + stride * i, 3 * sizeof(float));
    }
    return positions;
}

std::vector<std::uint32_t> readIndices(const Ogre::IndexData& data) {
    std::vector<std::uint32_t> indices(data.indexCount);
    // Empty index data may have no buffer at all, so this returns before one is touched.
    if (data.indexCount == 0) {
        return indices;
    }
    const Ogre::HardwareIndexBufferSharedPtr& buffer = data.indexBuffer;
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    if (buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
        // The start counts indices, not bytes, so it is added after the cast: a start of 6 is byte
        // 24 here and byte 12 in the 16-bit branch.
        const auto* source = static_cast<const std::uint32_t*>(lock.pData) + data.indexStart;
        std::copy(source, source + data.indexCount, indices.begin());
    } else {
        const auto* source = static_cast<const std::uint16_t*>(lock.pData) + data.indexStart;
        std::copy(source, source + data.indexCount, indices.begin());
    }
    return indices;
}

Ogre::IndexData* makeIndexData(const std::vector<std::uint32_t>& indices, const Ogre::IndexData& like) {
    // Buffers that took over the compiler's arrays have no manager: the default one makes the rest.
    Ogre::HardwareBufferManagerBase* manager = like.indexBuffer->getManager();
    if (!manager) {
        manager = Ogre::HardwareBufferManager::getSingletonPtr();
    }
    if (!manager) {
        throw std::runtime_error("no hardware buffer manager to make index buffers with");
    }
    auto* data = OGRE_NEW Ogre::IndexData();
    data->indexStart = 0;
    // The count must be set before writeIndices, which checks the vector against it and sizes its
    // lock by it.
    data->indexCount = indices.size();
    data->indexBuffer = manager->createIndexBuffer(like.indexBuffer->getType(), indices.size(),
                                                   Ogre::HardwareBuffer::HBU_STATIC, false);
    writeIndices(*data, indices);
    return data;
}

void writeIndices(Ogre::IndexData& data, const std::vector<std::uint32_t>& indices) {
    // The lock is sized by the count in `data` but the copy by the vector, so a longer vector
    // would write past the locked range.
    if (indices.size() != data.indexCount) {
        throw std::logic_error("writeIndices: " + std::to_string(indices.size()) + " indices for " +
                               std::to_string(data.indexCount) + " places");
    }
    if (indices.empty()) {
        return;
    }
    const Ogre::HardwareIndexBufferSharedPtr& buffer = data.indexBuffer;
    const size_t size = buffer->getIndexSize();
    // Offset and length are in bytes, and the pointer handed back is already at indexStart, so it
    // is not added again below. The normal lock keeps the indices outside the range, which a
    // discarding one could lose.
    Ogre::HardwareBufferLockGuard lock(buffer, size * data.indexStart, size * data.indexCount,
                                       Ogre::HardwareBuffer::HBL_NORMAL);
    if (buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT) {
        std::copy(indices.begin(), indices.end(), static_cast<std::uint32_t*>(lock.pData));
    } else {
        // Only the low 16 bits survive: 65536 would become 0, so callers must keep indices within
        // 65535.
        std::transform(indices.begin(), indices.end(), static_cast<std::uint16_t*>(lock.pData),
                       [](std::uint32_t i) { return static_cast<std::uint16_t>(i); });
    }
}
