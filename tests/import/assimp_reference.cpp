/*
 * Reads a model with Assimp and turns it into plain point sets that can be measured against each
 * other. The constructor loads the scene once, and the queries walk it; the scene belongs to
 * importer_, so returned node pointers hold only as long as the AssimpModel. After a failed read
 * scene is null, and callers must check that before using the queries. A caller picks a node from
 * meshNodes, gets its points from positions, and compares them by hausdorff.
 */
#include "assimp_reference.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <assimp/postprocess.h>

#include "workbench/import/assimp_pose.h"

using workbench::import::worldTransform;

AssimpModel::AssimpModel(const std::string& path) : importer_(std::make_unique<Assimp::Importer>()) {
    // With pivots preserved, Assimp would put extra helper nodes into the tree for FBX pivots
    // instead of folding them into the node's own transform.
    importer_->SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    scene = importer_->ReadFile(path, aiProcess_Triangulate | aiProcess_JoinIdenticalVertices |
                                          aiProcess_SortByPType | aiProcess_GenSmoothNormals |
                                          aiProcess_LimitBoneWeights);
    double unit = 0;
    if (scene && scene->mMetaData && scene->mMetaData->Get("UnitScaleFactor", unit))
        unitScale = static_cast<float>(unit / 100.0);
    // Get succeeds only when the stored type matches the variable, so the factor is tried as
    // double and as float. A factor of 1 gives 0.01; without the entry unitScale stays 1.
    float unitF = 0;
    if (scene && scene->mMetaData && scene->mMetaData->Get("UnitScaleFactor", unitF))
        unitScale = unitF / 100.0f;
}

double AssimpModel::frameRate() const {
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const double tps = scene->mAnimations[a]->mTicksPerSecond;
        // A rate of 4800 is a time resolution rather than a frame rate and is passed over, as is
        // 0; 29.97 becomes 30.
        if (tps >= 1 && tps <= 120)
            return std::round(tps);
    }
    int custom = 0;
    if (scene->mMetaData && scene->mMetaData->Get("CustomFrameRate", custom) && custom >= 1 && custom <= 120)
        return custom;
    return 30;
}

std::vector<unsigned> AssimpModel::triangleMeshes(const aiNode& node) const {
    std::vector<unsigned> out;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh* m = scene->mMeshes[node.mMeshes[i]];
        // Triangulation can set the NGON flag beside the triangle bit, so it is masked out first.
        // Comparing for equality then rejects meshes that mix in points or lines.
        if ((m->mPrimitiveTypes & ~static_cast<unsigned>(aiPrimitiveType_NGONEncodingFlag)) ==
            aiPrimitiveType_TRIANGLE)
            out.push_back(node.mMeshes[i]);
    }
    return out;
}

namespace {

void collect(const AssimpModel& model, const aiNode& node, std::vector<const aiNode*>& out) {
    if (!model.triangleMeshes(node).empty())
        out.push_back(&node);
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        collect(model, *node.mChildren[i], out);
}

Ogre::Vector3 apply(const aiMatrix4x4& m, const aiVector3D& v) {
    const aiVector3D p = m * v;
    return {p.x, p.y, p.z};
}

} // namespace

std::vector<const aiNode*> AssimpModel::meshNodes() const {
    std::vector<const aiNode*> out;
    collect(*this, *scene->mRootNode, out);
    return out;
}

std::vector<Ogre::Vector3> AssimpModel::positions(const aiNode& node, const aiAnimation* animation,
                                                  double ticks, bool weightedOnly) const {
    std::vector<Ogre::Vector3> out;
    const aiMatrix4x4 meshWorld = worldTransform(node, nullptr, 0);
    const bool animated = scene->mNumAnimations > 0;
    for (unsigned index : triangleMeshes(node)) {
        const aiMesh* m = scene->mMeshes[index];
        std::vector<Ogre::Vector3> sum(m->mNumVertices, Ogre::Vector3::ZERO);
        std::vector<float> total(m->mNumVertices, 0.0f);
        for (unsigned b = 0; b < m->mNumBones; ++b) {
            const aiBone* bone = m->mBones[b];
            const aiNode* boneNode = scene->mRootNode->FindNode(bone->mName);
            // The skipped bone's weight is missing from total as well, so the division below evens
            // it out: with 0.75 lost and 0.25 left, sum is 0.25 * p and the result is p.
            if (!boneNode)
                continue;
            // At frame 0 of an animated model the bones stand at their bind pose.
            const aiMatrix4x4 boneWorld = animation  ? worldTransform(*boneNode, animation, ticks)
                                          : animated ? meshWorld * aiMatrix4x4(bone->mOffsetMatrix).Inverse()
                                                     : worldTransform(*boneNode, nullptr, 0);
            // The offset matrix takes a vertex from mesh space to bone space. In the bind pose
            // case it cancels against its inverse, leaving meshWorld, so the vertices stand where
            // the unskinned mesh would.
            const aiMatrix4x4 skin = boneWorld * bone->mOffsetMatrix;
            for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                sum[vw.mVertexId] += apply(skin, m->mVertices[vw.mVertexId]) * vw.mWeight;
                total[vw.mVertexId] += vw.mWeight;
            }
        }
        // Vertices without any counted weight follow the node itself, which the animation may move
        // too.
        const aiMatrix4x4 nodeNow = animation ? worldTransform(node, animation, ticks) : meshWorld;
        for (unsigned v = 0; v < m->mNumVertices; ++v)
            if (!(weightedOnly && m->mNumBones > 0 && total[v] <= 0))
                out.push_back((total[v] > 0 ? sum[v] / total[v] : apply(nodeNow, m->mVertices[v])) *
                              unitScale);
    }
    return out;
}

float hausdorff(const std::vector<Ogre::Vector3>& a, const std::vector<Ogre::Vector3>& b) {
    auto oneWay = [](const std::vector<Ogre::Vector3>& from, const std::vector<Ogre::Vector3>& to) {
        float worst = 0;
        for (const Ogre::Vector3& p : from) {
            float best = std::numeric_limits<float>::max();
            for (const Ogre::Vector3& q : to)
                best = std::min(best, p.squaredDistance(q));
            worst = std::max(worst, best);
        }
        return std::sqrt(worst);
    };
    // An empty target set would leave best at its starting value, so empty sets are settled here:
    // two empty sets match, one alone is infinitely far in effect.
    if (a.empty() || b.empty())
        return a.empty() && b.empty() ? 0.0f : std::numeric_limits<float>::max();
    // One direction is not enough: from {0} to {0, 5} the distance is 0, but the other way it is
    // 5.
    return std::max(oneWay(a, b), oneWay(b, a));
}
