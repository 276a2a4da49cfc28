/*
 * Reorders the triangles of each submesh for the GPU's vertex cache, then renumbers the vertices
 * by first use so that fetches run forward through memory. One remap table, old vertex number to
 * new, ties the work together: vertex buffers, bone assignments and indices must all go through
 * the same table, or the mesh is inconsistent. A submesh with its own vertices is finished in one
 * turn of the loop. Submeshes on the shared vertices take two turns: their triangles are reordered
 * and gathered first, then one table is made from all of them and applied to each.
 */
#include "exporter/geometry/vertex_order.h"

#include <map>
#include <stdexcept>
#include <string>

#include <meshoptimizer.h>

#include <OgreHardwareBufferManager.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/engine_arrays.h"

namespace {

// Used for measuring only; the reordering itself is not given a cache size.
constexpr unsigned kFifoEntries = 16;

// Every buffer bound to `data` rewritten in the new vertex order, `kept` vertices long: in place
// when no vertex is dropped (a file export's buffers are the compiler's own arrays; no new
// memory for them), else into new buffers of the same kind.
void remapVertexData(Ogre::VertexData& data, const std::vector<std::uint32_t>& remap, size_t kept) {
    Ogre::VertexBufferBinding* binding = data.vertexBufferBinding;
    std::vector<unsigned char> copy;
    for (const auto& bound : binding->getBindings()) {
        const Ogre::HardwareVertexBufferSharedPtr old = bound.second;
        const size_t size = old->getVertexSize();
        // With nothing dropped the table is a permutation, such as 2 0 1 3 for four vertices, so
        // the buffer's size still fits. A nonzero vertexStart takes the other path, because table
        // entry 0 then stands for a record further into the buffer.
        if (kept == data.vertexCount && data.vertexStart == 0) {
            Ogre::HardwareBufferLockGuard lock(old, 0, size * data.vertexCount,
                                               Ogre::HardwareBuffer::HBL_NORMAL);
            const auto* bytes = static_cast<const unsigned char*>(lock.pData);
            // Records are read from this copy so that none is overwritten before it has been
            // moved. The vector lives outside the loop, so the next buffer can reuse its memory.
            copy.assign(bytes, bytes + size * data.vertexCount);
            meshopt_remapVertexBuffer(lock.pData, copy.data(), data.vertexCount, size, remap.data());
            continue;
        }
        // The manager that made the old buffer makes its replacement too; the global one is the
        // fallback for a buffer that names none.
        Ogre::HardwareBufferManagerBase* manager = old->getManager();
        if (!manager) {
            manager = Ogre::HardwareBufferManager::getSingletonPtr();
        }
        if (!manager) {
            throw std::runtime_error("no hardware buffer manager to make vertex buffers with");
        }
        Ogre::HardwareVertexBufferSharedPtr fresh =
            manager->createVertexBuffer(size, kept, old->getUsage(), old->hasShadowBuffer());
        {
            // Discarding is fine for the new buffer because each of its `kept` records gets
            // written. The inner scope ends both locks before the new buffer is bound.
            Ogre::HardwareBufferLockGuard from(old, Ogre::HardwareBuffer::HBL_READ_ONLY);
            Ogre::HardwareBufferLockGuard to(fresh, Ogre::HardwareBuffer::HBL_DISCARD);
            // The table counts from vertexStart, so the source is advanced by that many records:
            // start 10 with 32-byte vertices begins at byte 320. Entries of ~0u are skipped, which
            // is how unused vertices disappear.
            meshopt_remapVertexBuffer(to.pData,
                                      static_cast<const unsigned char*>(from.pData) + size * data.vertexStart,
                                      data.vertexCount, size, remap.data());
        }
        binding->setBinding(bound.first, fresh);
    }
    // Changed only after the loop, since every buffer must be remapped with the old start and
    // count.
    data.vertexStart = 0;
    data.vertexCount = kept;
}

// Bone assignments renumbered with their vertices; those of dropped vertices go.
template <class Owner> void remapAssignments(Owner& owner, const std::vector<std::uint32_t>& remap) {
    // Copied out first, because clearing the owner empties the container being read.
    std::vector<Ogre::VertexBoneAssignment> assignments;
    for (const auto& entry : owner.getBoneAssignments()) {
        assignments.push_back(entry.second);
    }
    if (assignments.empty()) {
        return;
    }
    owner.clearBoneAssignments();
    for (Ogre::VertexBoneAssignment assignment : assignments) {
        // With the table 1, ~0u, 0, an assignment on vertex 0 moves to 1, one on vertex 1 vanishes
        // and one on vertex 2 moves to 0. Vertex numbers must be below the table's size.
        const std::uint32_t place = remap[assignment.vertexIndex];
        if (place != ~0u) {
            assignment.vertexIndex = place;
            owner.addBoneAssignment(assignment);
        }
    }
}

} // namespace

VertexOrder vertexOrder(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    VertexOrder order;
    order.indices.resize(indices.size());
    // Triangle order comes first, as the vertex order is derived from it; the other way round, the
    // fetch order would be spoilt again.
    meshopt_optimizeVertexCache(order.indices.data(), indices.data(), indices.size(), vertexCount);
    order.remap.resize(vertexCount);
    // New places are handed out at first use: indices 5 2 7 give 5 place 0, 2 place 1 and 7 place
    // 2, with a count of 3.
    order.vertexCount = meshopt_optimizeVertexFetchRemap(order.remap.data(), order.indices.data(),
                                                         indices.size(), vertexCount);
    meshopt_remapIndexBuffer(order.indices.data(), order.indices.data(), indices.size(), order.remap.data());
    return order;
}

double averageCacheMissRatio(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    // Without a whole triangle there is nothing to divide the transformed vertices by.
    if (indices.size() < 3) {
        return 0.0;
    }
    // The two zeros are the warp and primitive group sizes, so only the FIFO limits reuse.
    // Triangles 0 1 2 and 2 1 3 transform four vertices, a ratio of 2.0.
    return meshopt_analyzeVertexCache(indices.data(), indices.size(), vertexCount, kFifoEntries, 0, 0).acmr;
}

void optimizeVertexOrder(const Ogre::MeshPtr& mesh) {
    // Both hold vertex numbers of their own that nothing here renumbers. The test precedes any
    // write, so a refused mesh is unchanged.
    if (mesh->getNumLodLevels() > 1 || mesh->isEdgeListBuilt()) {
        throw std::logic_error("mesh " + mesh->getName() +
                               ": vertex order is set before levels of detail and the edge list");
    }
    std::vector<std::uint32_t> shared;
    std::vector<Ogre::SubMesh*> onShared;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        Ogre::SubMesh* sub = mesh->getSubMesh(s);
        if (sub->operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST ||
            sub->indexData->indexCount == 0) {
            continue;
        }
        const std::vector<std::uint32_t> indices = readIndices(*sub->indexData);
        // Only the triangle order can be settled here; the vertex order depends on the other
        // submeshes on the same vertices. The indices written back still use the old numbers.
        if (sub->useSharedVertices) {
            std::vector<std::uint32_t> cached(indices.size());
            meshopt_optimizeVertexCache(cached.data(), indices.data(), indices.size(),
                                        mesh->sharedVertexData->vertexCount);
            writeIndices(*sub->indexData, cached);
            shared.insert(shared.end(), cached.begin(), cached.end());
            onShared.push_back(sub);
            continue;
        }
        const VertexOrder order = vertexOrder(indices, sub->vertexData->vertexCount);
        remapVertexData(*sub->vertexData, order.remap, order.vertexCount);
        remapAssignments(*sub, order.remap);
        writeIndices(*sub->indexData, order.indices);
    }
    // A mesh may have no shared vertex data at all, so this return must precede the dereference
    // below.
    if (onShared.empty()) {
        return;
    }
    // The shared vertices in the order the triangles of all their submeshes first use them.
    Ogre::VertexData& data = *mesh->sharedVertexData;
    std::vector<std::uint32_t> remap(data.vertexCount);
    // If two submeshes gathered 4 1 0 and 1 4 6, vertices 4, 1, 0 and 6 get places 0 to 3 and
    // `kept` is 4.
    const size_t kept =
        meshopt_optimizeVertexFetchRemap(remap.data(), shared.data(), shared.size(), data.vertexCount);
    remapVertexData(data, remap, kept);
    remapAssignments(*mesh, remap);
    // Each submesh reads back its own cache-ordered indices, still in old numbers, and is
    // renumbered exactly once; a second run would map new numbers as if they were old.
    for (Ogre::SubMesh* sub : onShared) {
        std::vector<std::uint32_t> indices = readIndices(*sub->indexData);
        meshopt_remapIndexBuffer(indices.data(), indices.data(), indices.size(), remap.data());
        writeIndices(*sub->indexData, indices);
    }
}
