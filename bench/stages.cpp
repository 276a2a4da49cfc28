// The stages of one mesh export timed in-process, on the first mesh node of a scene document:
// scene load, host normals, gathering and welding by vertex where every channel follows the
// vertices (feed, as the export does it) and by comparing corners (feed_comparing, the way of
// meshes with seams), both writing the vertices in the file's form, engine buffers (compile
// without a file), serialize, edge list, tangents, material script. Prints "stage SECONDS"
// lines.
// Usage: bench_stages SCENE.json OUT_DIR

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include <OgreMesh.h>
#include <OgreMeshSerializer.h>

#include "exporter/frame/engine_objects.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/materials/material_script.h"
#include "exporter/state/file_names.h"
#include "workbench/document/scene_document.h"
#include "workbench/scene/mesh_object.h"

namespace {

double timed(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* stage, double seconds) {
    std::cout << stage << " " << seconds << "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bench_stages SCENE.json OUT_DIR\n";
        return 2;
    }
    const std::string out = argv[2];
    std::unique_ptr<workbench::Scene> scene;
    report("load", timed([&] { scene = workbench::loadScene(argv[1]); }));
    workbench::SceneNode* node = nullptr;
    for (workbench::SceneNode* n : scene->nodes())
        if (dynamic_cast<TriObject*>(n->GetObjectRef()))
            node = n;
    if (!node) {
        std::cerr << "bench_stages: no mesh node in " << argv[1] << "\n";
        return 1;
    }
    Mesh& mesh = static_cast<TriObject*>(node->GetObjectRef())->GetMesh();

    exportFolder() = out;
    EngineObjects engine(out + "/stages.ogre.log");
    // Buffers are built but nothing is written, so that serializing can be timed on its own.
    exportOptions().flags = ExportFlag::sceneDefaults;
    materialConverterFlags() = ConverterFlag::exportMaterials;
    const ObjectNames names = makeObjectNames(node->GetName());
    MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node, 0,
                          nullptr, false);
    if (Mtl* material = node->GetMtl())
        compiler.addMaterial(material, makeMaterialName(material->GetName()), 0);
    else
        compiler.addDefaultMaterial(makeMaterialName(names.meshName + "_material"), 0);
    report("normals", timed([&] { mesh.buildNormals(); }));
    report("feed", timed([&] { feedMesh(compiler, mesh); }));
    {
        // The same mesh welded by comparing corners, the way of meshes with seams.
        MeshCompiler comparing(libraryRun(), names.meshName + "_comparing", names.entityName,
                               names.sceneNodeName, node, 0, nullptr, false);
        comparing.addDefaultMaterial(makeMaterialName(names.meshName + "_material"), 0);
        report("feed_comparing", timed([&] { feedMesh(comparing, mesh, Welding::byComparing); }));
    }
    report("buffers", timed([&] { compiler.compilemesh(out + "/stages.mesh"); }));
    Ogre::Mesh* built = compiler.mesh().get();
    report("serialize", timed([&] { Ogre::MeshSerializer().exportMesh(built, out + "/stages.mesh"); }));
    report("edges", timed([&] { built->buildEdgeList(); }));
    report("tangents", timed([&] { built->buildTangentVectors(); }));
    report("materials", timed([&] { writeMaterialScript(libraryRun(), out + "/stages.material", nullptr); }));
    return 0;
}
