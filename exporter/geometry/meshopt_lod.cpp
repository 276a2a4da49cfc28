#include "exporter/geometry/meshopt_lod.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <meshoptimizer.h>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreHardwareBufferManager.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/engine_arrays.h"

namespace {

using Levels = std::vector<std::vector<std::uint32_t>>;

// One submesh's triangles to simplify and where its levels go.
struct Job {
    std::vector<std::uint32_t> indices;
    const float* positions;
    size_t vertexCount;
    size_t stride;
    Levels* levels;
    Borders borders;
};

// The jobs spread over the machine's cores: the submeshes of a big mesh simplify in parallel.
// The first failure is rethrown once all are done.
void runJobs(std::vector<Job>& jobs, const std::vector<float>& reductions) {
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        for (size_t k = next++; k < jobs.size(); k = next++) {
            try {
                Job& job = jobs[k];
                *job.levels = simplifyLevels(job.indices, job.positions, job.vertexCount, job.stride,
                                             reductions, job.borders);
            } catch (...) {
                std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    };
    if (jobs.empty()) {
        return;
    }
    const size_t helpers =
        std::min<size_t>(jobs.size(), std::max(1u, std::thread::hardware_concurrency())) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones there (and this one) do the rest
        }
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The triangles of each level split back by the vertex range they use: range k holds vertices
// from bases[k] to bases[k + 1], and every triangle stays within one range because an edge
// joins only vertices of the same range. Indices come back relative to their range.
std::vector<Levels> splitByRange(const Levels& levels, const std::vector<std::uint32_t>& bases) {
    std::vector<Levels> perRange(bases.size(), Levels(levels.size()));
    for (size_t j = 0; j < levels.size(); ++j) {
        const std::vector<std::uint32_t>& level = levels[j];
        for (size_t t = 0; t < level.size(); t += 3) {
            const size_t k =
                static_cast<size_t>(std::upper_bound(bases.begin(), bases.end(), level[t]) - bases.begin()) -
                1;
            std::vector<std::uint32_t>& out = perRange[k][j];
            for (size_t c = 0; c < 3; ++c) {
                out.push_back(level[t + c] - bases[k]);
            }
        }
    }
    return perRange;
}

// True when every level came within 1% (and a triangle) of the share it was asked for.
bool reachedTargets(const Levels& levels, size_t indexCount, const std::vector<float>& reductions) {
    for (size_t j = 0; j < levels.size(); ++j) {
        const double asked = (1.0 - reductions[j]) * static_cast<double>(indexCount / 3);
        if (static_cast<double>(levels[j].size() / 3) > 1.01 * asked + 1.0) {
            return false;
        }
    }
    return true;
}

void requireTriangleList(const Ogre::SubMesh& sub, size_t index, const std::string& meshName) {
    if (sub.operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST) {
        throw std::runtime_error("mesh " + meshName + ": submesh " + std::to_string(index) +
                                 " is not a triangle list; only triangle lists get levels of detail");
    }
}

} // namespace

Levels simplifyLevels(const std::vector<std::uint32_t>& indices, const float* positions,
                      std::size_t vertexCount, std::size_t stride, const std::vector<float>& reductions,
                      Borders borders) {
    const unsigned options = borders == Borders::locked ? unsigned(meshopt_SimplifyLockBorder) : 0u;
    Levels levels;
    levels.reserve(reductions.size());
    const double triangles = static_cast<double>(indices.size() / 3);
    for (float reduction : reductions) {
        const std::vector<std::uint32_t>& previous = levels.empty() ? indices : levels.back();
        const double kept = 1.0 - std::clamp(static_cast<double>(reduction), 0.0, 1.0);
        const size_t target = 3 * static_cast<size_t>(std::llround(triangles * kept));
        if (previous.size() <= target) {
            levels.push_back(previous);
            continue;
        }
        std::vector<std::uint32_t> level(previous.size());
        // No error bound: the level is asked by its triangle count, as the generator's are by
        // their vertex count.
        level.resize(meshopt_simplify(level.data(), previous.data(), previous.size(), positions, vertexCount,
                                      stride, target, FLT_MAX, options, nullptr));
        levels.push_back(std::move(level));
    }
    return levels;
}

void generateMeshoptLodLevels(const Ogre::MeshPtr& mesh, Ogre::LodStrategy* strategy,
                              const std::vector<float>& distances, const std::vector<float>& reductions) {
    if (distances.size() != reductions.size()) {
        throw std::invalid_argument("mesh " + mesh->getName() + ": " + std::to_string(distances.size()) +
                                    " level distances for " + std::to_string(reductions.size()) +
                                    " reductions");
    }
    mesh->removeLodLevels();
    const size_t submeshCount = mesh->getNumSubMeshes();
    // levels[s][j]: the triangles of submesh s at level j + 1.
    std::vector<Levels> levels(submeshCount);

    // The positions are read where they lie, each buffer locked once (submeshes on the shared
    // vertices share it) for as long as the simplifier runs.
    std::map<Ogre::HardwareBuffer*, std::unique_ptr<Ogre::HardwareBufferLockGuard>> locks;
    std::vector<Job> jobs;
    for (size_t s = 0; s < submeshCount; ++s) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(s));
        requireTriangleList(*sub, s, mesh->getName());
        const Ogre::VertexData& data = sub->useSharedVertices ? *mesh->sharedVertexData : *sub->vertexData;
        const Ogre::VertexElement* position =
            data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        if (!position || position->getType() != Ogre::VET_FLOAT3) {
            throw std::runtime_error("mesh " + mesh->getName() + ": submesh " + std::to_string(s) +
                                     " has no 3-float position element");
        }
        const Ogre::HardwareVertexBufferSharedPtr& buffer =
            data.vertexBufferBinding->getBuffer(position->getSource());
        std::unique_ptr<Ogre::HardwareBufferLockGuard>& lock = locks[buffer.get()];
        if (!lock) {
            lock =
                std::make_unique<Ogre::HardwareBufferLockGuard>(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        }
        const size_t stride = buffer->getVertexSize();
        const auto* bytes = static_cast<const unsigned char*>(lock->pData) + stride * data.vertexStart +
                            position->getOffset();
        jobs.push_back(Job{readIndices(*sub->indexData), reinterpret_cast<const float*>(bytes),
                           data.vertexCount, stride, &levels[s], Borders::locked});
    }
    runJobs(jobs, reductions);
    locks.clear();

    // Locked borders keep a border's outline and the lines where submeshes meet, but where they
    // hold too much of a mesh (parts of a machine, with open edges everywhere) the levels stop
    // short and the collapses left to make are poor ones. Then the submeshes with vertices of
    // their own are simplified again as one list over their vertices laid end to end, borders
    // free: a vertex where two submeshes meet is two vertices at one position, which collapse
    // only together, so no crack opens between them.
    bool shortOfTarget = false;
    for (size_t s = 0; s < submeshCount; ++s) {
        shortOfTarget =
            shortOfTarget || (!mesh->getSubMesh(static_cast<unsigned short>(s))->useSharedVertices &&
                              !reachedTargets(levels[s], jobs[s].indices.size(), reductions));
    }
    if (shortOfTarget) {
        std::vector<size_t> joint;
        std::vector<std::uint32_t> bases;
        std::vector<float> positions;
        std::vector<std::uint32_t> indices;
        for (size_t s = 0; s < submeshCount; ++s) {
            const Ogre::SubMesh* sub = mesh->getSubMesh(static_cast<unsigned short>(s));
            if (sub->useSharedVertices) {
                continue;
            }
            const auto base = static_cast<std::uint32_t>(positions.size() / 3);
            const std::vector<float> own = readPositions(*sub->vertexData);
            positions.insert(positions.end(), own.begin(), own.end());
            for (std::uint32_t i : jobs[s].indices) {
                indices.push_back(base + i);
            }
            joint.push_back(s);
            bases.push_back(base);
        }
        std::vector<Levels> split =
            splitByRange(simplifyLevels(indices, positions.data(), positions.size() / 3, 3 * sizeof(float),
                                        reductions, Borders::free),
                         bases);
        for (size_t k = 0; k < joint.size(); ++k) {
            levels[joint[k]] = std::move(split[k]);
        }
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
