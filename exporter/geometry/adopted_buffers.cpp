/*
 * Turns filled arrays into OGRE vertex and index buffers without copying their elements. Each
 * adopt function works out the element count and moves the array into an AdoptedBuffer, which then
 * serves reads, writes and locks straight from that memory. The returned shared pointer owns the
 * buffer and with it the array.
 */
#include "exporter/geometry/adopted_buffers.h"

#include <cstring>
#include <utility>

namespace {

// A buffer of `Base` kind whose memory is a vector it owns. No manager keeps it: it lives as
// long as the mesh that holds it.
template <class Base, class Array> class AdoptedBuffer final : public Base {
public:
    // The base gets no manager, system memory and no shadow buffer, since the array is the only
    // storage.
    template <class... BaseArgs>
    explicit AdoptedBuffer(Array&& data, BaseArgs... args)
        : Base(nullptr, args..., Ogre::HardwareBuffer::HBU_STATIC, true, false), data_(std::move(data)) {}

    // Offsets and lengths are in bytes; the range must lie inside the array, as nothing checks it
    // here.
    void readData(std::size_t offset, std::size_t length, void* destination) override {
        std::memcpy(destination, bytes() + offset, length);
    }
    void writeData(std::size_t offset, std::size_t length, const void* source, bool) override {
        std::memcpy(bytes() + offset, source, length);
    }

protected:
    // Hands out the array's own memory whatever the lock options, so unlocking has nothing to copy
    // back.
    void* lockImpl(std::size_t offset, std::size_t, Ogre::HardwareBuffer::LockOptions) override {
        return bytes() + offset;
    }
    void unlockImpl() override {}

private:
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data_.data()); }

    Array data_;
};

template <class Array>
Ogre::HardwareVertexBufferSharedPtr adoptVertices(Array&& data, std::size_t vertexSize) {
    // Bytes divided by the vertex size, which must not be zero: 12 floats at 24 bytes a vertex are
    // 48 / 24 = 2 vertices.
    const std::size_t count = data.size() * sizeof(typename Array::value_type) / vertexSize;
    return Ogre::HardwareVertexBufferSharedPtr(
        new AdoptedBuffer<Ogre::HardwareVertexBuffer, Array>(std::move(data), vertexSize, count));
}

} // namespace

Ogre::HardwareVertexBufferSharedPtr adoptVertexBuffer(UnsetArray<float>&& data, std::size_t vertexSize) {
    return adoptVertices(std::move(data), vertexSize);
}

Ogre::HardwareVertexBufferSharedPtr adoptVertexBuffer(UnsetArray<std::uint32_t>&& data,
                                                      std::size_t vertexSize) {
    return adoptVertices(std::move(data), vertexSize);
}

Ogre::HardwareIndexBufferSharedPtr adoptIndexBuffer(UnsetArray<std::uint32_t>&& indices) {
    // One entry per index, matching the 32-bit index type below.
    const std::size_t count = indices.size();
    return Ogre::HardwareIndexBufferSharedPtr(
        new AdoptedBuffer<Ogre::HardwareIndexBuffer, UnsetArray<std::uint32_t>>(
            std::move(indices), Ogre::HardwareIndexBuffer::IT_32BIT, count));
}
