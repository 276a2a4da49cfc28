#pragma once
// Engine buffers that take over the mesh compiler's own arrays: a file export builds its
// vertices and indices once, in the file's form, and the serializer reads them where they are.
// Only for buffers that stay in system memory (the default buffer manager of a file export);
// a render system's buffers are filled by copying.

#include <cstdint>
#include <vector>

#include "exporter/geometry/mesh_records.h"

#include <OgreHardwareIndexBuffer.h>
#include <OgreHardwareVertexBuffer.h>

// A static vertex buffer of `data.size() * sizeof(float) / vertexSize` vertices holding `data`.
Ogre::HardwareVertexBufferSharedPtr adoptVertexBuffer(UnsetArray<float>&& data, std::size_t vertexSize);
Ogre::HardwareVertexBufferSharedPtr adoptVertexBuffer(UnsetArray<std::uint32_t>&& data,
                                                      std::size_t vertexSize);
// A static 32-bit index buffer holding `indices`.
Ogre::HardwareIndexBufferSharedPtr adoptIndexBuffer(UnsetArray<std::uint32_t>&& indices);
