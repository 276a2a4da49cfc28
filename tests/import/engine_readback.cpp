/*
 * Copies vertices and triangles out of Ogre's hardware buffers and skins them on the CPU, so they
 * can be compared as plain numbers. For an animated entity poseSkeleton has to come first, because
 * entityWorldPositions uses whatever pose the skeleton holds when it is called. Buffers are locked
 * read-only for the copy and unlocked afterwards, and the results are copies independent of the
 * mesh.
 */
#include "engine_readback.h"

std::vector<Ogre::Vector3> submeshPositions(const Ogre::SubMesh& sub) {
    const Ogre::VertexData* data = sub.useSharedVertices ? sub.parent->sharedVertexData : sub.vertexData;
    std::vector<Ogre::Vector3> out;
    if (!data)
        return out;
    const Ogre::VertexElement* pos = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!pos)
        return out;
    Ogre::HardwareVertexBufferSharedPtr buf = data->vertexBufferBinding->getBuffer(pos->getSource());
    const auto* base = static_cast<const unsigned char*>(buf->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t v = 0; v < data->vertexCount; ++v) {
        const float* p = nullptr;
        // The vertex size is the stride of the whole buffer, and Ogre adds the element's own
        // offset: with a start of 10 and 32 bytes per vertex, vertex 2 begins at byte 384. The
        // cast only suits the signature; nothing is written.
        pos->baseVertexPointerToElement(
            const_cast<unsigned char*>(base + (data->vertexStart + v) * buf->getVertexSize()), &p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    buf->unlock();
    return out;
}

void poseSkeleton(Ogre::Entity& entity, const std::string& animation, float seconds) {
    Ogre::AnimationStateSet* states = entity.getAllAnimationStates();
    if (!states)
        return;
    for (const auto& [name, state] : states->getAnimationStates()) {
        // Every other state is switched off so that no earlier animation blends in. A name that
        // matches nothing, such as an empty one, leaves all of them off and so gives the binding
        // pose.
        state->setEnabled(name == animation);
        if (name == animation) {
            // At its full length a looping state would wrap round to the start.
            state->setLoop(false);
            state->setTimePosition(seconds);
        }
    }
    // Setting the states moves no bone by itself; this call resets the skeleton and applies the
    // enabled ones.
    entity.getSkeleton()->setAnimationState(*states);
}

std::vector<Ogre::Vector3> entityWorldPositions(Ogre::Entity& entity, bool weightedOnly) {
    Ogre::SceneNode* node = entity.getParentSceneNode();
    // Brings the node's derived transform up to date, since no rendered frame does it here. The
    // entity must be attached to a scene node.
    node->_update(true, true);
    const Ogre::Affine3 world = node->_getFullTransform();
    std::vector<Ogre::Vector3> out;
    const Ogre::MeshPtr& mesh = entity.getMesh();
    std::vector<Ogre::Affine3> bones;
    if (entity.hasSkeleton()) {
        Ogre::SkeletonInstance* sk = entity.getSkeleton();
        bones.resize(sk->getNumBones());
        sk->_getBoneMatrices(bones.data());
    }
    for (unsigned s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(s);
        std::vector<Ogre::Vector3> local = submeshPositions(*sub);
        std::vector<bool> keep(local.size(), true);
        if (!bones.empty() && !sub->getBoneAssignments().empty()) {
            std::vector<Ogre::Vector3> skinned(local.size(), Ogre::Vector3::ZERO);
            std::vector<float> total(local.size(), 0.0f);
            // A vertex comes up once for each bone that moves it, so its contributions are summed.
            // local stays unskinned until the loop is over, because each contribution starts from
            // the original position.
            for (const auto& [vertex, a] : sub->getBoneAssignments()) {
                if (vertex >= local.size() || a.boneIndex >= bones.size())
                    continue;
                skinned[vertex] += (bones[a.boneIndex] * local[vertex]) * a.weight;
                total[vertex] += a.weight;
            }
            for (size_t v = 0; v < local.size(); ++v) {
                // Dividing by the total makes up for weights that do not add up to 1, such as 0.6
                // and 0.2. A vertex with no usable weight keeps its unskinned position.
                if (total[v] > 0)
                    local[v] = skinned[v] / total[v];
                keep[v] = !weightedOnly || total[v] > 0;
            }
        }
        for (size_t v = 0; v < local.size(); ++v)
            if (keep[v])
                out.push_back(world * local[v]);
    }
    return out;
}

namespace {

// Gives one entry per vertex even when the element is missing, as zero vectors, so positions and
// normals can share the same indices. The element must hold at least three floats.
std::vector<Ogre::Vector3> elementValues(const Ogre::VertexData& data, Ogre::VertexElementSemantic semantic) {
    std::vector<Ogre::Vector3> out(data.vertexCount, Ogre::Vector3::ZERO);
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(semantic);
    if (!element)
        return out;
    Ogre::HardwareVertexBufferSharedPtr buf = data.vertexBufferBinding->getBuffer(element->getSource());
    const auto* base = static_cast<const unsigned char*>(buf->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t v = 0; v < data.vertexCount; ++v) {
        const float* p = nullptr;
        element->baseVertexPointerToElement(
            const_cast<unsigned char*>(base + (data.vertexStart + v) * buf->getVertexSize()), &p);
        out[v] = Ogre::Vector3(p[0], p[1], p[2]);
    }
    buf->unlock();
    return out;
}

} // namespace

SubmeshTriangles submeshTriangles(const Ogre::SubMesh& sub) {
    SubmeshTriangles t;
    const Ogre::VertexData* data = sub.useSharedVertices ? sub.parent->sharedVertexData : sub.vertexData;
    if (!data || !sub.indexData || !sub.indexData->indexBuffer)
        return t;
    t.positions = elementValues(*data, Ogre::VES_POSITION);
    t.normals = elementValues(*data, Ogre::VES_NORMAL);
    const Ogre::HardwareIndexBufferSharedPtr& ib = sub.indexData->indexBuffer;
    // Indices are stored in 16 or 32 bits, and reading with the wrong width would give false
    // triangles. indexStart counts indices, not bytes, so it is added after the cast.
    const bool wide = ib->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
    const auto* base = static_cast<const unsigned char*>(ib->lock(Ogre::HardwareBuffer::HBL_READ_ONLY));
    for (size_t i = 0; i < sub.indexData->indexCount; ++i) {
        const size_t at = sub.indexData->indexStart + i;
        t.indices.push_back(wide ? reinterpret_cast<const Ogre::uint32*>(base)[at]
                                 : reinterpret_cast<const Ogre::uint16*>(base)[at]);
    }
    ib->unlock();
    return t;
}
