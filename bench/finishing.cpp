// The finishing stages of one mesh export timed in-process against the plain export of the same
// mesh, by turns: each round compiles the mesh (feed and engine buffers) and writes it with the
// serializer, once plain and once with the stage between the two. Prints
//   round PLAIN_SECONDS STAGE_SECONDS      per round
//   stage_seconds SECONDS                  the stage alone, median over the rounds
//   peak_mb MB                             the process's peak resident memory after the rounds
// then, after the timed part, per level of a LOD stage
//   level J DISTANCE ASKED_TRIANGLES REACHED_TRIANGLES RELATIVE_ERROR RELATIVE_MEAN_ERROR
// (the error: sampled symmetric Hausdorff distance between the level and the full mesh over the
// bounding-box diagonal; the mean error: the mean distance of the same samples over the
// diagonal), and for the vertex order
//   acmr BEFORE AFTER                      (16-entry FIFO, over all submeshes)
//   skipped REASON                         (tangents of a mesh without texture coordinates)
//   edge_lists plain|lod_meshopt2 same|DIFFERENCE   (compare_edges: ours against the engine's)
//   tangents same|within_1e-6 (DIFFERENCE)|DIFFERENCE (compare_tangents: ours against the engine's)
// Stages: plain, lod_engine1, lod_engine2, lod_meshopt1, lod_meshopt2 (one or two levels of the
// LOD request "50,100,200"), edges (the engine's builder), edges_own (ours), compare_edges,
// tangents (the engine's builder), tangents_own (ours), compare_tangents, order.
// Usage: bench_finishing SCENE.json|MODEL OUT_DIR STAGE ROUNDS

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OgreDistanceLodStrategy.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreMeshSerializer.h>
#include <OgreSubMesh.h>

#include "bench/surface_distance.h"
#include "exporter/frame/engine_objects.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/checked_file_stream.h"
#include "exporter/geometry/edge_lists.h"
#include "exporter/geometry/engine_arrays.h"
#include "exporter/geometry/lod_request.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/geometry/meshopt_lod.h"
#include "exporter/geometry/tangent_vectors.h"
#include "exporter/geometry/vertex_order.h"
#include "exporter/state/file_names.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/mesh_object.h"

namespace {

const char* const kLodProperty = "50,100,200";
// Points sampled on each surface for the error: ten a triangle of the full mesh, at least 2*10^5
// and at most 10^6 (long thin triangles of machine parts make each query slow).
std::size_t errorSamples(std::size_t triangles) {
    return std::clamp<std::size_t>(10 * triangles, 200000, 1000000);
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// The distances and reductions of the first `levels` levels of the bench's LOD request.
void lodRequest(int levels, std::vector<float>& distances, std::vector<float>& reductions) {
    const LodRequest request = parseLodRequest(kLodProperty);
    for (int j = 0; j < levels; ++j) {
        distances.push_back(request.distances[static_cast<size_t>(j)]);
        reductions.push_back(lodLevelReduction(request.reduction, j + 1));
    }
}

// The stage on a compiled mesh, as the export's finishing step runs it.
void runStage(const std::string& stage, const Ogre::MeshPtr& mesh) {
    if (stage == "plain") {
        return;
    }
    if (stage.rfind("lod_", 0) == 0) {
        std::vector<float> distances, reductions;
        lodRequest(stage.back() - '0', distances, reductions);
        Ogre::LodStrategy* strategy = Ogre::DistanceLodSphereStrategy::getSingletonPtr();
        if (stage.rfind("lod_engine", 0) == 0) {
            Ogre::MeshPtr target = mesh;
            Ogre::LodConfig config(target, strategy);
            for (size_t j = 0; j < distances.size(); ++j) {
                config.createGeneratedLodLevel(distances[j], reductions[j], Ogre::LodLevel::VRM_PROPORTIONAL);
            }
            Ogre::MeshLodGenerator::getSingleton().generateLodLevels(config);
        } else {
            generateMeshoptLodLevels(mesh, strategy, distances, reductions);
        }
    } else if (stage == "edges") {
        mesh->buildEdgeList();
    } else if (stage == "edges_own" || stage == "compare_edges") {
        buildEdgeLists(*mesh);
    } else if (stage == "tangents" || stage == "tangents_own" || stage == "compare_tangents") {
        if (!mesh->getSubMesh(0)->vertexData->vertexDeclaration->findElementBySemantic(
                Ogre::VES_TEXTURE_COORDINATES)) {
            // As the export does: no texture coordinates, no tangents.
            std::cout << "skipped no texture coordinates" << std::endl;
            std::exit(0);
        }
        unsigned short source = 0, destination = 0;
        if (mesh->suggestTangentVectorBuildParams(Ogre::VES_TEXTURE_COORDINATES, source, destination)) {
            return;
        }
        if (stage == "tangents") {
            mesh->buildTangentVectors(Ogre::VES_TEXTURE_COORDINATES, source, destination);
        } else {
            buildTangentVectors(*mesh, Ogre::VES_TEXTURE_COORDINATES, source, destination);
        }
    } else if (stage == "order") {
        optimizeVertexOrder(mesh);
    } else {
        std::cerr << "bench_finishing: unknown stage " << stage << "\n";
        std::exit(2);
    }
}

// One level (0: the full mesh) of every submesh as one surface.
Surface levelSurface(const Ogre::MeshPtr& mesh, size_t level) {
    Surface s;
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(i);
        const auto base = static_cast<std::uint32_t>(s.positions.size() / 3);
        const std::vector<float> positions = readPositions(*sub->vertexData);
        s.positions.insert(s.positions.end(), positions.begin(), positions.end());
        for (std::uint32_t index :
             readIndices(level == 0 ? *sub->indexData : *sub->mLodFaceList[level - 1])) {
            s.indices.push_back(base + index);
        }
    }
    return s;
}

double meshAcmr(const Ogre::MeshPtr& mesh) {
    double misses = 0, triangles = 0;
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(i);
        const std::vector<std::uint32_t> indices = readIndices(*sub->indexData);
        misses += averageCacheMissRatio(indices, sub->vertexData->vertexCount) *
                  static_cast<double>(indices.size() / 3);
        triangles += static_cast<double>(indices.size() / 3);
    }
    return triangles > 0 ? misses / triangles : 0.0;
}

class Exporter {
public:
    Exporter(workbench::SceneNode* node, Mesh& source, std::string out)
        : node_(node), mesh_(source), out_(std::move(out)) {}

    // Feed, buffers, `stage`, serialize: the export call's seconds and the stage's. The mesh
    // stays in the manager until the next export.
    std::pair<double, double> exportOnce(const std::string& stage) {
        drop();
        const ObjectNames names = makeObjectNames(node_->GetName() + "_" + std::to_string(count_++));
        const auto start = std::chrono::steady_clock::now();
        MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node_, 0,
                              nullptr, false);
        if (Mtl* material = node_->GetMtl())
            compiler.addMaterial(material, makeMaterialName(material->GetName()), 0);
        else
            compiler.addDefaultMaterial(makeMaterialName(names.meshName + "_material"), 0);
        feedMesh(compiler, mesh_);
        compiler.compilemesh(out_ + "/finishing.mesh");
        mesh = compiler.mesh();
        const auto stageStart = std::chrono::steady_clock::now();
        runStage(stage, mesh);
        const double stageSeconds = seconds(stageStart);
        if (std::getenv("BENCH_ENGINE_STREAM")) {
            Ogre::MeshSerializer().exportMesh(mesh.get(), out_ + "/finishing.mesh");
        } else {
            auto stream = std::make_shared<CheckedFileStream>(out_ + "/finishing.mesh");
            Ogre::MeshSerializer().exportMesh(mesh.get(), stream);
            stream->close();
        }
        return {seconds(start), stageSeconds};
    }

    void drop() {
        if (mesh) {
            Ogre::MeshManager::getSingleton().remove(mesh->getHandle());
            mesh.reset();
        }
    }

    Ogre::MeshPtr mesh;

private:
    workbench::SceneNode* node_;
    Mesh& mesh_;
    std::string out_;
    int count_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: bench_finishing SCENE.json|MODEL OUT_DIR STAGE ROUNDS\n";
        return 2;
    }
    const std::string input = argv[1], out = argv[2], stage = argv[3];
    const int rounds = std::max(1, std::atoi(argv[4]));
    std::unique_ptr<workbench::Scene> scene;
    if (input.size() > 5 && input.compare(input.size() - 5, 5, ".json") == 0) {
        scene = workbench::loadScene(input);
    } else {
        scene = workbench::importModel(input).scene;
    }
    // The node with the most faces.
    workbench::SceneNode* node = nullptr;
    int faces = -1;
    for (workbench::SceneNode* n : scene->nodes()) {
        if (auto* tri = dynamic_cast<TriObject*>(n->GetObjectRef())) {
            if (tri->GetMesh().getNumFaces() > faces) {
                faces = tri->GetMesh().getNumFaces();
                node = n;
            }
        }
    }
    if (!node) {
        std::cerr << "bench_finishing: no mesh node in " << input << "\n";
        return 1;
    }
    Mesh& mesh = static_cast<TriObject*>(node->GetObjectRef())->GetMesh();
    mesh.buildNormals();

    exportFolder() = out;
    EngineObjects engine(out + "/finishing.ogre.log");
    // Buffers are built but not written by the compiler: the serializer runs after the stage.
    exportOptions().flags = ExportFlag::sceneDefaults;
    materialConverterFlags() = ConverterFlag::exportMaterials;
    Exporter exporter(node, mesh, out);

    exporter.exportOnce("plain");
    std::vector<double> stageSeconds;
    for (int r = 0; r < rounds; ++r) {
        const double plain = exporter.exportOnce("plain").first;
        const auto [call, alone] = exporter.exportOnce(stage);
        std::cout << "round " << plain << " " << call << "\n";
        stageSeconds.push_back(alone);
    }
    std::cout << "stage_seconds " << median(stageSeconds) << "\n";
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::cout << "peak_mb " << static_cast<double>(usage.ru_maxrss) / 1024.0 << std::endl;

    if (stage.rfind("lod_", 0) == 0) {
        std::vector<float> distances, reductions;
        lodRequest(stage.back() - '0', distances, reductions);
        const Surface full = levelSurface(exporter.mesh, 0);
        const double diagonal = boundingDiagonal(full);
        const size_t triangles = full.indices.size() / 3;
        for (unsigned short level = 1; level < exporter.mesh->getNumLodLevels(); ++level) {
            const float distance = exporter.mesh->getLodLevel(level).userValue;
            const size_t j = static_cast<size_t>(std::find(distances.begin(), distances.end(), distance) -
                                                 distances.begin());
            const Surface reduced = levelSurface(exporter.mesh, level);
            const SurfaceDistance error = sampledDistance(full, reduced, errorSamples(triangles));
            std::cout << "level " << level << " " << distance << " "
                      << static_cast<size_t>((1.0 - reductions[j]) * static_cast<double>(triangles)) << " "
                      << reduced.indices.size() / 3 << " " << error.hausdorff / diagonal << " "
                      << error.mean / diagonal << "\n";
        }
    } else if (stage == "compare_edges") {
        // The same mesh once more, its edge list built by the engine, compared level by level
        // (with the levels of detail of the bench's request, so that every level is checked).
        for (const char* lod : {"plain", "lod_meshopt2"}) {
            exporter.exportOnce(lod);
            const Ogre::MeshPtr ours = exporter.mesh;
            exporter.mesh.reset();
            Exporter other(node, mesh, out);
            other.exportOnce(lod);
            buildEdgeLists(*ours);
            other.mesh->buildEdgeList();
            std::string difference;
            for (unsigned short level = 0; level < ours->getNumLodLevels() && difference.empty(); ++level) {
                difference = edgeDataDifference(*ours->getEdgeList(level), *other.mesh->getEdgeList(level));
            }
            std::cout << "edge_lists " << lod << " " << (difference.empty() ? "same" : difference) << "\n";
            other.drop();
            Ogre::MeshManager::getSingleton().remove(ours->getHandle());
        }
    } else if (stage == "compare_tangents") {
        // The same mesh once more, its tangents built by the engine, compared vertex by vertex.
        const Ogre::MeshPtr ours = exporter.mesh;
        exporter.mesh.reset();
        Exporter other(node, mesh, out);
        other.exportOnce("tangents");
        std::string difference = vertexDataDifference(*ours, *other.mesh, 0.0f);
        if (!difference.empty() && vertexDataDifference(*ours, *other.mesh, 1e-6f).empty()) {
            difference = "within_1e-6 (" + difference + ")";
        }
        std::cout << "tangents " << (difference.empty() ? "same" : difference) << "\n";
        other.drop();
        Ogre::MeshManager::getSingleton().remove(ours->getHandle());
    } else if (stage == "order") {
        exporter.exportOnce("plain");
        const double before = meshAcmr(exporter.mesh);
        optimizeVertexOrder(exporter.mesh);
        std::cout << "acmr " << before << " " << meshAcmr(exporter.mesh) << "\n";
    }
    exporter.drop();
    return 0;
}
