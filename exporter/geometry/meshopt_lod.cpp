#include "exporter/geometry/meshopt_lod.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

#include <meshoptimizer.h>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/engine_arrays.h"

namespace {

using Levels = std::vector<std::vector<std::uint32_t>>;

// The triangles of each level split back by the vertex range they use: range k holds vertices
// from bases[k] to bases[k + 1], and every triangle stays within one range because an edge
// joins only vertices of the same range. Indices come back relative to their range.
std::vector<Levels> splitByRange(const Levels& levels, const std::vector<std::uint32_t>& bases) {
    std::vector<Levels> perRange(bases.size(), Levels(levels.size()));
    for (size_t j = 0; j < levels.size(); ++j) {
        const std::vector<std::uint32_t>& level = levels[j];
        for (size_t t = 0; t < level.size(); t += 3) {
            const size_t k = static_cast<size_t>(std::upper_bound(bases.begin(), bases.end(), level[t]) -
                                                 bases.begin()) -
                             1;
            std::vector<std::uint32_t>& out = perRange[k][j];
            for (size_t c = 0; c < 3; ++c) {
                out.push_back(level[t + c] - bases[k]);
            }
        }
    }
    return perRange;
}

void requireTriangleList(const Ogre::SubMesh& sub, size_t index, const std::string& meshName) {
    if (sub.operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST) {
        throw std::runtime_error("mesh " + meshName + ": submesh " + std::to_string(index) +
                                 " is not a triangle list; only triangle lists get levels of detail");
    }
}

} // namespace

Levels simplifyLevels(const std::vector<std::uint32_t>& indices, const float* positions, std::size_t vertexCount,
                      std::size_t stride, const std::vector<float>& reductions) {
    Levels levels;
    levels.reserve(reductions.size());
    const double triangles = static_cast<double>(indices.size() / 3);
    for (float reduction : reductions) {
        const std::vector<std::uint32_t>& previous = levels.empty() ? indices : levels.back();
        const size_t target = 3 * static_cast<size_t>(std::llround(triangles * (1.0 - reduction)));
        std::vector<std::uint32_t> level(previous.size());
        // No error bound: the level is asked by its triangle count, as the generator's are by
        // their vertex count.
        const size_t count = previous.size() <= target
                                 ? previous.size()
                                 : meshopt_simplify(level.data(), previous.data(), previous.size(), positions,
                                                    vertexCount, stride, target, FLT_MAX, 0, nullptr);
        if (previous.size() <= target) {
            std::copy(previous.begin(), previous.end(), level.begin());
        }
        level.resize(count);
        levels.push_back(std::move(level));
    }
    return levels;
}

void generateMeshoptLodLevels(const Ogre::MeshPtr& mesh, Ogre::LodStrategy* strategy,
                              const std::vector<float>& distances, const std::vector<float>& reductions) {
    if (distances.size() != reductions.size()) {
        throw std::invalid_argument("mesh " + mesh->getName() + ": " + std::to_string(distances.size()) +
                                    " level distances for " + std::to_string(reductions.size()) + " reductions");
    }
    mesh->removeLodLevels();
    const size_t submeshCount = mesh->getNumSubMeshes();
    // levels[s][j]: the triangles of submesh s at level j + 1.
    std::vector<Levels> levels(submeshCount);

    // The submeshes with vertices of their own, as one list over their vertices laid end to end.
    std::vector<size_t> joint;
    std::vector<std::uint32_t> bases;
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    for (size_t s = 0; s < submeshCount; ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(s));
        requireTriangleList(*sub, s, mesh->getName());
        if (sub->useSharedVertices) {
            continue;
        }
        const std::uint32_t base = static_cast<std::uint32_t>(positions.size() / 3);
        const std::vector<float> own = readPositions(*sub->vertexData);
        positions.insert(positions.end(), own.begin(), own.end());
        const std::vector<std::uint32_t> ownIndices = readIndices(*sub->indexData);
        indices.reserve(indices.size() + ownIndices.size());
        for (std::uint32_t i : ownIndices) {
            indices.push_back(base + i);
        }
        joint.push_back(s);
        bases.push_back(base);
    }
    if (!joint.empty()) {
        const Levels together = simplifyLevels(indices, positions.data(), positions.size() / 3,
                                               3 * sizeof(float), reductions);
        std::vector<Levels> split = splitByRange(together, bases);
        for (size_t k = 0; k < joint.size(); ++k) {
            levels[joint[k]] = std::move(split[k]);
        }
    }
    std::vector<float>().swap(positions);
    std::vector<std::uint32_t>().swap(indices);

    std::vector<float> shared;
    for (size_t s = 0; s < submeshCount; ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(s));
        if (!sub->useSharedVertices) {
            continue;
        }
        if (shared.empty()) {
            shared = readPositions(*mesh->sharedVertexData);
        }
        levels[s] = simplifyLevels(readIndices(*sub->indexData), shared.data(), shared.size() / 3,
                                   3 * sizeof(float), reductions);
    }

    Ogre::MeshPtr target = mesh;
    Ogre::LodConfig config(target, strategy);
    size_t before = 0;
    for (size_t s = 0; s < submeshCount; ++s) {
        before += mesh->getSubMesh(static_cast<unsigned short>(s))->indexData->indexCount;
    }
    for (size_t j = 0; j < distances.size(); ++j) {
        config.createGeneratedLodLevel(distances[j], reductions[j], Ogre::LodLevel::VRM_PROPORTIONAL);
        size_t kept = 0;
        for (const Levels& sub : levels) {
            kept += sub[j].size();
        }
        config.levels[j].outSkipped = kept == before;
        before = kept;
    }
    for (size_t s = 0; s < submeshCount; ++s) {
        Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(s));
        for (size_t j = 0; j < distances.size(); ++j) {
            if (config.levels[j].outSkipped) {
                continue;
            }
            std::vector<std::uint32_t>& level = levels[s][j];
            if (level.empty()) {
                // Render systems fail on an empty index buffer.
                level.assign(3, 0);
            }
            sub->mLodFaceList.push_back(makeIndexData(level, *sub->indexData));
        }
    }
    Ogre::MeshLodGenerator::_configureMeshLodUsage(config);
}
