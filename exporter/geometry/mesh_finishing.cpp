/*
 * Completes a mesh whose submeshes are already built: it sets bounds, widens them over the
 * skeleton's animations, and adds levels of detail, an edge list and tangents. applyBounds must
 * run before growBoundsOverAnimations, which only enlarges what it finds on the mesh. The
 * remaining steps are independent functions that work on the mesh in place and report through an
 * optional log. Invalid bounds or a missing distance strategy raise exceptions for the caller to
 * handle.
 */
#include "exporter/geometry/mesh_finishing.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreAnimation.h>
#include <OgreDistanceLodStrategy.h>
#include <OgreKeyFrame.h>
#include <OgreStringConverter.h>
#include <OgreSubMesh.h>

#include "exporter/geometry/edge_lists.h"
#include "exporter/geometry/lod_request.h"
#include "exporter/geometry/meshopt_lod.h"
#include "exporter/geometry/tangent_vectors.h"
#include "exporter/state/export_log.h"
#include "host/scene/node.h"

namespace {

void logLine(ExportLog* log, const std::string& text) {
    if (log) {
        log->logMessage(text);
    }
}

// A submesh's own vertex positions, in vertex order.
std::vector<Ogre::Vector3> positionsOf(const Ogre::SubMesh& sub) {
    const Ogre::VertexData* data = sub.useSharedVertices ? sub.parent->sharedVertexData : sub.vertexData;
    std::vector<Ogre::Vector3> out;
    if (!data) {
        return out;
    }
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element) {
        return out;
    }
    Ogre::HardwareVertexBufferSharedPtr buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    // The guard holds the lock until the function returns, which covers the whole loop over the
    // vertices.
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    const auto* base = static_cast<unsigned char*>(lock.pData);
    out.reserve(data->vertexCount);
    for (size_t v = 0; v < data->vertexCount; ++v) {
        float* p = nullptr;
        // The stride is the full vertex size and vertexStart is counted in vertices; the call then
        // adds the element's own offset. The cast satisfies the engine's non-const signature, and
        // the data is only read.
        element->baseVertexPointerToElement(
            const_cast<unsigned char*>(base + (data->vertexStart + v) * buffer->getVertexSize()), &p);
        out.emplace_back(p[0], p[1], p[2]);
    }
    return out;
}

// The key times of every track of the animation, its start and end included.
std::set<Ogre::Real> keyTimes(const Ogre::Animation& animation) {
    // The set sorts the times and drops equal ones: a length of 2 with keys at 0, 1, 2 and at 0,
    // 1.5 gives 0, 1, 1.5, 2, so each pose is evaluated once.
    std::set<Ogre::Real> times{0.0f, animation.getLength()};
    for (const auto& [handle, track] : animation._getNodeTrackList()) {
        for (unsigned short k = 0; k < track->getNumKeyFrames(); ++k) {
            times.insert(track->getKeyFrame(k)->getTime());
        }
    }
    return times;
}

} // namespace

void applyBounds(Ogre::Mesh& mesh, const MeshBounds& bounds, float maxSquaredLength) {
    // The engine asserts on a box it cannot order, which would end the process.
    for (float value : {bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y, bounds.max.z,
                        maxSquaredLength}) {
        if (!std::isfinite(value)) {
            throw std::domain_error(
                "mesh " + mesh.getName() + ": its bounds are not finite after the transforms (" +
                Ogre::StringConverter::toString(Ogre::Vector3(bounds.min.x, bounds.min.y, bounds.min.z)) +
                " to " +
                Ogre::StringConverter::toString(Ogre::Vector3(bounds.max.x, bounds.max.y, bounds.max.z)) +
                ")");
        }
    }
    // The last argument asks the engine to pad the box a little.
    mesh._setBounds(Ogre::AxisAlignedBox(bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y,
                                         bounds.max.z),
                    true);
    // Set after the box because _setBounds derives a radius of its own from the box, which this
    // one replaces. The input is a squared length, hence the root.
    mesh._setBoundingSphereRadius(std::sqrt(maxSquaredLength));
}

// Skins every weighted vertex on the CPU at each key time of each animation and merges the results
// into the mesh's box and radius. Poses between keys are not sampled. The skeleton's current pose
// is overwritten on the way and reset at the end.
void growBoundsOverAnimations(Ogre::Mesh& mesh, Ogre::Skeleton& skeleton) {
    struct Skinned {
        std::vector<Ogre::Vector3> positions;
        const Ogre::SubMesh::VertexBoneAssignmentList* assignments;
    };
    std::vector<Skinned> submeshes;
    for (unsigned short s = 0; s < mesh.getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sub = mesh.getSubMesh(s);
        if (!sub->getBoneAssignments().empty()) {
            // The assignment list is kept by pointer, which holds as long as no submesh is changed
            // during this function.
            submeshes.push_back({positionsOf(*sub), &sub->getBoneAssignments()});
        }
    }
    if (submeshes.empty() || skeleton.getNumAnimations() == 0) {
        return;
    }
    Ogre::AxisAlignedBox box = mesh.getBounds();
    float radius = mesh.getBoundingSphereRadius();
    std::vector<Ogre::Affine3> bones(skeleton.getNumBones());
    std::vector<Ogre::Vector3> sum;
    std::vector<float> weight;
    for (unsigned short a = 0; a < skeleton.getNumAnimations(); ++a) {
        Ogre::Animation* animation = skeleton.getAnimation(a);
        for (Ogre::Real time : keyTimes(*animation)) {
            // Applying an animation adds to the bones' current transforms, so without the reset
            // each pose would pile up on the previous one.
            skeleton.reset();
            animation->apply(&skeleton, time);
            // Fills one matrix per bone, so the array must have getNumBones() entries. The
            // matrices already include the inverse binding pose and can be applied straight to the
            // stored positions.
            skeleton._getBoneMatrices(bones.data());
            for (const Skinned& sub : submeshes) {
                sum.assign(sub.positions.size(), Ogre::Vector3::ZERO);
                weight.assign(sub.positions.size(), 0.0f);
                for (const auto& [vertex, assignment] : *sub.assignments) {
                    // An assignment naming a vertex or bone out of range is skipped, which keeps
                    // both array accesses inside their bounds.
                    if (vertex < sub.positions.size() && assignment.boneIndex < bones.size()) {
                        sum[vertex] +=
                            (bones[assignment.boneIndex] * sub.positions[vertex]) * assignment.weight;
                        weight[vertex] += assignment.weight;
                    }
                }
                for (size_t v = 0; v < sum.size(); ++v) {
                    if (weight[v] > 0) {
                        // Dividing by the total weight covers weights that do not add up to 1:
                        // with 0.5 and 0.25 the sum is divided by 0.75. A vertex with no weight is
                        // left out, since it would divide by zero.
                        const Ogre::Vector3 p = sum[v] / weight[v];
                        box.merge(p);
                        radius = std::max(radius, p.length());
                    }
                }
            }
        }
    }
    skeleton.reset();
    // The box taken from the mesh was padded by applyBounds, so it is not padded again. The radius
    // follows for the same reason as there.
    mesh._setBounds(box, false);
    mesh._setBoundingSphereRadius(radius);
}

// Without an LOD property the text stays empty, the request has no distances, and just the heading
// is logged.
void generateLods(Ogre::MeshPtr mesh, INode& node, LodSimplifier simplifier, ExportLog* log) {
    logLine(log, " == LODs ==\r\n");
    std::string value;
    node.GetUserPropString("LOD", value);
    const LodRequest request = parseLodRequest(value);
    if (!request.distances.empty()) {
        Ogre::LodStrategy* strategy = Ogre::DistanceLodSphereStrategy::getSingletonPtr();
        if (!strategy) {
            throw std::runtime_error(
                "mesh " + mesh->getName() +
                ": levels of detail need the engine's distance strategy (no LodStrategyManager)");
        }
        // The old proportional reduction removed a share of what the level before kept; the
        // generators reduce relative to the full mesh.
        if (simplifier == LodSimplifier::meshoptimizer) {
            // Each entry is relative to the full mesh: a 20% request with three distances gives
            // 0.2, 0.36 and 0.488.
            std::vector<float> reductions;
            for (size_t j = 0; j < request.distances.size(); ++j) {
                reductions.push_back(lodLevelReduction(request.reduction, static_cast<int>(j + 1)));
            }
            generateMeshoptLodLevels(mesh, strategy, request.distances, reductions);
            for (const std::string& line : lodLogLines(request)) {
                logLine(log, line);
            }
            return;
        }
        Ogre::LodConfig config(mesh, strategy);
        for (size_t j = 0; j < request.distances.size(); ++j) {
            config.createGeneratedLodLevel(request.distances[j],
                                           lodLevelReduction(request.reduction, static_cast<int>(j + 1)),
                                           Ogre::LodLevel::VRM_PROPORTIONAL);
        }
        std::unique_ptr<Ogre::MeshLodGenerator> ownGenerator;
        Ogre::MeshLodGenerator* generator = Ogre::MeshLodGenerator::getSingletonPtr();
        // The generator is an engine singleton, and a second instance would trip its assertion, so
        // a local one is made only when none exists. It is destroyed at the end of this block.
        if (!generator) {
            ownGenerator = std::make_unique<Ogre::MeshLodGenerator>();
            generator = ownGenerator.get();
        }
        generator->generateLodLevels(config);
    }
    for (const std::string& line : lodLogLines(request)) {
        logLine(log, line);
    }
}

void buildEdgeList(Ogre::Mesh& mesh, ExportLog* log) {
    // The engine's edge list, built without the engine's builder (edge_lists.h).
    buildEdgeLists(mesh);
    logLine(log, "Edge List created\r\n");
}

void buildTangents(Ogre::Mesh& mesh, int textureSetCount, ExportLog* log) {
    logLine(log, "Building Tangent Vectors.... ");
    // Checked first because the engine call below throws when a mesh has no texture coordinates to
    // build from.
    if (textureSetCount <= 0) {
        logLine(log, "\r\nUnable to create tangent vectors\r\n");
        logLine(log, "Object dont have texture coords\r\n");
        return;
    }
    // Tangents go into a texture coordinate set, where materials of this pipeline read them.
    unsigned short source = 0;
    unsigned short destination = 0;
    // A true result means the mesh appears to carry tangents already, so they are left as they
    // are. Otherwise the call has filled in the source set and the free set that receives the
    // tangents.
    if (mesh.suggestTangentVectorBuildParams(Ogre::VES_TEXTURE_COORDINATES, source, destination)) {
        return;
    }
    // The engine's tangents, built without the engine's builder (tangent_vectors.h).
    buildTangentVectors(mesh, Ogre::VES_TEXTURE_COORDINATES, source, destination);
    logLine(log, "done\r\n");
}

// A missing property and one set to 0 both count as off; any other integer is on.
bool nodePropertyOn(INode& node, const char* key) {
    int value = 0;
    return node.GetUserPropInt(key, value) && value != 0;
}
