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
        state->setEnabled(name == animation);
        if (name == animation) {
            // At its full length a looping state would wrap round to the start.
            state->setLoop(false);
            state->setTimePosition(seconds);
        }
    }
    entity.getSkeleton()->setAnimationState(*states);
}

std::vector<Ogre::Vector3> entityWorldPositions(Ogre::Entity& entity, bool weightedOnly) {
    Ogre::SceneNode* node = entity.getParentSceneNode();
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
            for (const auto& [vertex, a] : sub->getBoneAssignments()) {
                if (vertex >= local.size() || a.boneIndex >= bones.size())
                    continue;
                skinned[vertex] += (bones[a.boneIndex] * local[vertex]) * a.weight;
                total[vertex] += a.weight;
            }
            for (size_t v = 0; v < local.size(); ++v) {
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
