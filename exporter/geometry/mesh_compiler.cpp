#include "exporter/geometry/mesh_compiler.h"

#include <algorithm>
#include <stdexcept>

#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonManager.h>
#include <OgreStringConverter.h>

#include "common/engine_axes.h"
#include "common/viewport_interface.h"
#include "exporter/frame/engine_context.h"
#include "exporter/frame/export_log.h"
#include "exporter/frame/export_options.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_table.h"
#include "host/math/decomp.h"
#include "host/scene/node.h"

MeshCompiler::MeshCompiler(const std::string& meshName, const std::string& entityName,
                           const std::string& sceneNodeName, INode* node, TimeValue time, ExportLog* log,
                           bool instance)
    : engine_(engineContext()), options_(exportOptions()), meshName_(meshName), entityName_(entityName),
      sceneNodeName_(sceneNodeName), node_(node), time_(time), log_(log), instance_(instance),
      materials_(std::make_unique<MaterialTable>(log)) {
    nodeTM_ = node_->GetNodeTM(time_);
    // The object offset scales, then rotates, then translates (row vectors), as the host's
    // object transform applies it; with post-multiplying operations that order reads forward.
    pivotTM_.IdentityMatrix();
    ApplyScaling(pivotTM_, node_->GetObjOffsetScale());
    RotateMatrix(pivotTM_, node_->GetObjOffsetRot());
    pivotTM_.Translate(node_->GetObjOffsetPos());
    objectTM_ = pivotTM_ * nodeTM_;
    decomposeNodeTransform();

    if (!instance_) {
        replaceExistingMesh();
    }
    if (options_.has(ExportFlag::exportAnimations)) {
        findDeformer();
    }
}

// A compile that never ran (the gathering failed) still gives the physique context back.
MeshCompiler::~MeshCompiler() { releaseDeformer(); }

void MeshCompiler::decomposeNodeTransform() {
    Point3 t;
    Quat q;
    Point3 s;
    DecomposeMatrix(nodeTM_, t, q, s);
    nodeTranslation_ = toOgrePosition(t);
    // The host quaternion is the conjugate of the usual one; carried into engine axes the
    // rotation of +angle about (ax, ay, az) becomes +angle about (ax, az, -ay).
    nodeRotation_ = Ogre::Quaternion(q.w, -q.x, -q.z, q.y);
    nodeScale_ = toOgreScale(s);
}

void MeshCompiler::replaceExistingMesh() {
    if (!engine_.meshManager || !engine_.skeletonManager) {
        throw std::runtime_error("mesh " + meshName_ + ": no mesh or skeleton manager to build it in");
    }
    const Ogre::String& group = Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME;
    Ogre::MeshPtr old = engine_.meshManager->getByName(meshName_, group);
    if (old) {
        if (engine_.viewportInterface) {
            engine_.viewportInterface->removeSceneNode(node_);
        }
        Ogre::SkeletonPtr oldSkeleton = old->getSkeleton();
        if (!oldSkeleton) {
            oldSkeleton = engine_.skeletonManager->getByName(meshName_ + "_skel", group);
        }
        if (oldSkeleton) {
            oldSkeleton->unload();
            engine_.skeletonManager->remove(oldSkeleton->getHandle());
        }
        if (engine_.viewportInterface && engine_.sceneManager && engine_.sceneManager->hasEntity(entityName_)) {
            engine_.sceneManager->destroyEntity(entityName_);
        }
        old->unload();
        engine_.meshManager->remove(old->getHandle());
    }
    mesh_ = engine_.meshManager->createManual(meshName_, group);
}

void MeshCompiler::addMaterial(Mtl* material, const std::string& name, DWORD unlit) {
    multiMaterial_ = materials_->addMaterial(material, name, unlit);
    lastBuild_ = nullptr;
}

void MeshCompiler::addDefaultMaterial(const std::string& name, DWORD unlit) {
    materials_->addDefaultMaterial(name, unlit);
    multiMaterial_ = false;
    lastBuild_ = nullptr;
}

void MeshCompiler::reserve(int vertices, const std::map<unsigned int, int>& facesByMaterialId) {
    sourceVertices_.reserve(static_cast<size_t>(std::max(vertices, 0)));
    reservedFaces_.clear();
    for (const auto& [materialId, faces] : facesByMaterialId) {
        reservedFaces_[submeshId(materialId)] += static_cast<size_t>(std::max(faces, 0));
    }
}

int MeshCompiler::submeshId(unsigned int materialId) const {
    if (!multiMaterial_) {
        return 0;
    }
    // IDs wrap over the sub-material places, empty ones included, as the host draws them:
    // wrapping over the entries alone would shift every ID past an empty place onto the wrong
    // material. A multi-material without places has no valid ID; every face goes to 0.
    const unsigned int places = static_cast<unsigned int>(materials_->idCount());
    return places == 0 ? 0 : static_cast<int>(materialId % places);
}

inline Point3 MeshCompiler::meshPosition(const Point3& p) const {
    // A skinned mesh lives in world orientation around the node's position, where the
    // skeleton's root bones are placed; a static mesh in the space of its node's pivot.
    const Point3 q = skinned() ? objectTM_.PointTransform(p) - nodeTM_.GetTrans() : pivotTM_.PointTransform(p);
    return Point3(options_.flipX * q.x, options_.flipY * q.z, -(options_.flipZ * q.y));
}

void MeshCompiler::addSourceVertex(const Point3& p) {
    sourceVertices_.push_back({meshPosition(p)});
    appendBoneWeights(static_cast<int>(sourceVertices_.size()) - 1);
}

void MeshCompiler::addFace(int v0, int v1, int v2, const float* corners, unsigned int materialId) {
    const int sources[3] = {v0, v1, v2};
    for (int s : sources) {
        if (s < 0 || s >= static_cast<int>(sourceVertices_.size())) {
            throw std::runtime_error("mesh " + meshName_ + ": a face names vertex " + std::to_string(s) + " of " +
                                     std::to_string(sourceVertices_.size()));
        }
    }

    // Faces come in runs of one material; remembering the last one's lookups spares a division
    // and two map searches per face. Map nodes stay in place, so the pointers hold while
    // entries are added.
    if (!lastBuild_ || lastMaterialId_ != materialId) {
        const int id = submeshId(materialId);
        lastEntry_ = materials_->findEntry(id);
        auto it = submeshes_.find(id);
        if (it == submeshes_.end()) {
            SubmeshBuild created;
            created.materialId = id;
            created.materialName = lastEntry_ ? lastEntry_->name : "material_name_not_found";
            // Room for the most vertices the submesh's faces can make: only what is written to
            // becomes resident, so the room spares the copies of regrowing and costs address
            // space.
            const auto reserved = reservedFaces_.find(id);
            const size_t faces = reserved == reservedFaces_.end() ? 0 : reserved->second;
            const size_t vertices = std::min(sourceVertices_.capacity(), 3 * faces);
            created.sources.reserve(vertices);
            created.corners.reserve(vertices * cornerLayout_.stride());
            created.nextOutput.reserve(vertices);
            created.faces.reserve(faces);
            it = submeshes_.emplace(id, std::move(created)).first;
        }
        lastMaterialId_ = materialId;
        lastBuild_ = &it->second;
    }
    // Every face that lands on a missing material is reported, so the log shows how much of
    // the object is affected.
    if (!lastEntry_) {
        logLine("Material ID not found: " + Ogre::StringConverter::toString(lastBuild_->materialId) + "\r\n");
    }
    SubmeshBuild& build = *lastBuild_;

    if (build.firstOutput.size() < sourceVertices_.size()) {
        build.firstOutput.resize(sourceVertices_.size(), -1);
    }
    const size_t stride = cornerLayout_.stride();
    std::array<int, 3> face{};
    for (int k = 0; k < 3; ++k) {
        const float* values = corners + static_cast<size_t>(k) * stride;
        const FaceCorner corner(values, cornerLayout_);
        int output = -1;
        int last = -1;
        for (int w = build.firstOutput[static_cast<size_t>(sources[k])]; w >= 0;
             w = build.nextOutput[static_cast<size_t>(w)]) {
            if (corner.sameAttributes(build.corners.data() + static_cast<size_t>(w) * stride)) {
                output = w;
                break;
            }
            last = w;
        }
        if (output < 0) {
            output = build.vertexCount();
            build.sources.push_back(sources[k]);
            build.corners.insert(build.corners.end(), values, values + stride);
            build.nextOutput.push_back(-1);
            if (last < 0) {
                build.firstOutput[static_cast<size_t>(sources[k])] = output;
            } else {
                build.nextOutput[static_cast<size_t>(last)] = output;
            }
        }
        face[static_cast<size_t>(k)] = output;
    }
    build.faces.push_back(face);
}

void MeshCompiler::setBounds(const Point3& min, const Point3& max) {
    // Every corner of the host box goes through the transform the vertices take, so that the
    // engine box holds all written positions also when the object is rotated, skinned or flipped.
    bounds_ = MeshBounds{};
    for (int i = 0; i < 8; ++i) {
        const Point3 corner((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
        bounds_.grow(meshPosition(corner));
    }
}

void MeshCompiler::logLine(const std::string& text) const {
    if (log_) {
        log_->logMessage(text);
    }
}

void MeshBounds::grow(const Point3& p) {
    if (null) {
        min = max = p;
        null = false;
        return;
    }
    min = Point3(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
    max = Point3(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
}
