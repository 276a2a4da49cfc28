// The compile step of the mesh compiler around the submesh building: skeleton link, bounds,
// levels of detail, edge list, tangent vectors and the output.

#include <cmath>
#include <memory>
#include <stdexcept>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreDistanceLodStrategy.h>
#include <OgreLogManager.h>

#include "exporter/frame/engine_context.h"
#include "exporter/frame/export_options.h"
#include "exporter/frame/file_names.h"
#include "exporter/geometry/edge_lists.h"
#include "exporter/geometry/lod_request.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/meshopt_lod.h"
#include "exporter/geometry/vertex_order.h"
#include "exporter/materials/material_table.h"
#include "host/scene/node.h"

bool MeshCompiler::compilemesh(const std::string& fileName) {
    fileName_ = fileName;
    try {
        compileSteps();
    } catch (const std::exception& e) {
        logLine("Caught exception in compilemesh()\r\n");
        logLine("Please report it\r\n");
        // The export log keeps its fixed lines; what went wrong goes to the engine log.
        if (Ogre::LogManager* engineLog = Ogre::LogManager::getSingletonPtr()) {
            engineLog->logError("compilemesh of " + meshName_ + ": " + e.what());
        }
    } catch (...) {
        logLine("Caught exception in compilemesh()\r\n");
        logLine("Please report it\r\n");
    }
    releaseDeformer();
    return true;
}

void MeshCompiler::compileSteps() {
    if (!mesh_ || sourceCount_ == 0) {
        return;
    }
    if (skinned()) {
        buildSkeleton();
        linkSkeleton();
    }
    buildSubmeshes();
    applyBounds();
    if (skinned()) {
        sampleAnimations();
    }

    const bool fileExport = options_.has(ExportFlag::fileExportRunning);
    if (options_.has(ExportFlag::exportMeshes)) {
        if (options_.optimizeVertexOrder) {
            optimizeVertexOrder(mesh_);
        }
        if (options_.has(ExportFlag::generateLODs) || node_->UserPropExists("LOD")) {
            generateLods();
        }
        if (options_.has(ExportFlag::buildEdgeList) || propertyOn("EDGELIST")) {
            buildEdgeList();
        }
        if (options_.has(ExportFlag::buildTangentVectors) || propertyOn("TANGENTVECTORS")) {
            buildTangents();
        }
        if (fileExport) {
            writeMeshFile();
        } else if (engine_.liveMode) {
            placeInScene(meshName_);
        }
    } else {
        if (options_.has(ExportFlag::perObjectMaterialFile)) {
            writeMaterialScript();
        }
        // Nothing of this object is kept once its files are written.
        if (fileExport) {
            removeFromManagers();
        }
    }
}

void MeshCompiler::linkSkeleton() {
    std::string link;
    if (!node_->GetUserPropString("_SK_", link) || link.empty()) {
        link = meshName_;
    }
    // The link names the file as it is written: made safe like every file name from host names.
    mesh_->setSkeletonName(sanitizeFileName(link + ".skeleton"));
    skeletonFileName_ = engine_.liveMode ? std::string() : siblingFile(fileName_, link + ".skeleton");
}

void MeshCompiler::applyBounds() {
    mesh_->_setBounds(Ogre::AxisAlignedBox(bounds_.min.x, bounds_.min.y, bounds_.min.z, bounds_.max.x,
                                           bounds_.max.y, bounds_.max.z),
                      true);
    mesh_->_setBoundingSphereRadius(std::sqrt(maxSquaredLength_));
}

void MeshCompiler::generateLods() {
    logLine(" == LODs ==\r\n");
    std::string value;
    node_->GetUserPropString("LOD", value);
    const LodRequest request = parseLodRequest(value);
    if (!request.distances.empty()) {
        Ogre::LodStrategy* strategy = Ogre::DistanceLodSphereStrategy::getSingletonPtr();
        if (!strategy) {
            throw std::runtime_error(
                "mesh " + meshName_ +
                ": levels of detail need the engine's distance strategy (no LodStrategyManager)");
        }
        // The old proportional reduction removed a share of what the level before kept; the
        // generators reduce relative to the full mesh.
        if (options_.lodSimplifier == LodSimplifier::meshoptimizer) {
            std::vector<float> reductions;
            for (size_t j = 0; j < request.distances.size(); ++j) {
                reductions.push_back(lodLevelReduction(request.reduction, static_cast<int>(j + 1)));
            }
            generateMeshoptLodLevels(mesh_, strategy, request.distances, reductions);
            for (const std::string& line : lodLogLines(request)) {
                logLine(line);
            }
            return;
        }
        Ogre::LodConfig config(mesh_, strategy);
        for (size_t j = 0; j < request.distances.size(); ++j) {
            config.createGeneratedLodLevel(request.distances[j],
                                           lodLevelReduction(request.reduction, static_cast<int>(j + 1)),
                                           Ogre::LodLevel::VRM_PROPORTIONAL);
        }
        std::unique_ptr<Ogre::MeshLodGenerator> ownGenerator;
        Ogre::MeshLodGenerator* generator = Ogre::MeshLodGenerator::getSingletonPtr();
        if (!generator) {
            ownGenerator = std::make_unique<Ogre::MeshLodGenerator>();
            generator = ownGenerator.get();
        }
        generator->generateLodLevels(config);
    }
    for (const std::string& line : lodLogLines(request)) {
        logLine(line);
    }
}

void MeshCompiler::buildEdgeList() {
    // The engine's edge list, built without the engine's builder (edge_lists.h).
    buildEdgeLists(mesh_);
    logLine("Edge List created\r\n");
}

void MeshCompiler::buildTangents() {
    logLine("Building Tangent Vectors.... ");
    if (textureSetCount_ <= 0) {
        logLine("\r\nUnable to create tangent vectors\r\n");
        logLine("Object dont have texture coords\r\n");
        return;
    }
    // Tangents go into a texture coordinate set, where materials of this pipeline read them.
    unsigned short source = 0;
    unsigned short destination = 0;
    if (mesh_->suggestTangentVectorBuildParams(Ogre::VES_TEXTURE_COORDINATES, source, destination)) {
        return;
    }
    mesh_->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, source, destination);
    logLine("done\r\n");
}

bool MeshCompiler::propertyOn(const char* key) const {
    int value = 0;
    return node_->GetUserPropInt(key, value) && value != 0;
}
