#include "exporter/geometry/mesh_finishing.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreDistanceLodStrategy.h>

#include "exporter/geometry/lod_request.h"
#include "exporter/state/export_log.h"
#include "host/scene/node.h"

namespace {

void logLine(ExportLog* log, const std::string& text) {
    if (log) {
        log->logMessage(text);
    }
}

} // namespace

void applyBounds(Ogre::Mesh& mesh, const MeshBounds& bounds, float maxSquaredLength) {
    mesh._setBounds(Ogre::AxisAlignedBox(bounds.min.x, bounds.min.y, bounds.min.z, bounds.max.x, bounds.max.y,
                                         bounds.max.z),
                    true);
    mesh._setBoundingSphereRadius(std::sqrt(maxSquaredLength));
}

void generateLods(Ogre::MeshPtr mesh, INode& node, ExportLog* log) {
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
        // generator reduces relative to the full mesh.
        Ogre::LodConfig config(mesh, strategy);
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
        logLine(log, line);
    }
}

void buildEdgeList(Ogre::Mesh& mesh, ExportLog* log) {
    mesh.buildEdgeList();
    logLine(log, "Edge List created\r\n");
}

void buildTangents(Ogre::Mesh& mesh, int textureSetCount, ExportLog* log) {
    logLine(log, "Building Tangent Vectors.... ");
    if (textureSetCount <= 0) {
        logLine(log, "\r\nUnable to create tangent vectors\r\n");
        logLine(log, "Object dont have texture coords\r\n");
        return;
    }
    // Tangents go into a texture coordinate set, where materials of this pipeline read them.
    unsigned short source = 0;
    unsigned short destination = 0;
    if (mesh.suggestTangentVectorBuildParams(Ogre::VES_TEXTURE_COORDINATES, source, destination)) {
        return;
    }
    mesh.buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, source, destination);
    logLine(log, "done\r\n");
}

bool nodePropertyOn(INode& node, const char* key) {
    int value = 0;
    return node.GetUserPropInt(key, value) && value != 0;
}
