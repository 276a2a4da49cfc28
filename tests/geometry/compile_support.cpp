/*
 * Runs a single host node through the mesh compiler and leaves the .mesh file in a folder named
 * after the running test. SetUp points the global export folder, options and converter flags at
 * that test and TearDown resets them, so a test may change the options in between. compile makes
 * the names, feeds the host mesh, collects counts and placement and writes the file, whose path
 * readBack then loads.
 */
#include "compile_support.h"

#include <filesystem>

#include <OGRE/OgreMeshManager.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/state/file_names.h"
#include "workbench/scene/mesh_object.h"

void FileExportTest::SetUp() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests carry slashes in their names, which would turn into nested folders:
    // Sizes/Cube_Writes/0 becomes Sizes_Cube_Writes_0.
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "geometry" / name;
    // Files left by an earlier run must not pass for this run's output. A missing folder is no
    // error here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    folder_ = dir.string();
    exportFolder() = folder_;
    engine_ = std::make_unique<EngineObjects>((dir / "ogre.log").string());
    exportOptions() = ExportOptions();
    exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::fileExportRunning;
    // As a file export sets it: materials are written, existing ones are not rebuilt.
    materialConverterFlags() = ConverterFlag::exportMaterials;
    log_ = std::make_unique<ExportLog>((dir / "Tallow.log").string());
}

void FileExportTest::TearDown() {
    log_.reset();
    engine_.reset();
    exportFolder().clear();
    exportOptions() = ExportOptions();
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
}

workbench::SceneNode* FileExportTest::meshNode(const std::string& name, const Mesh& mesh, Mtl* material) {
    workbench::SceneNode* node = scene_.createNode(name);
    node->setObject(scene_.add<workbench::MeshObject>(mesh));
    if (material) {
        node->SetMtl(material);
    }
    return node;
}

CompileResult FileExportTest::compile(workbench::SceneNode* node, Welding welding) {
    const ObjectNames names = makeObjectNames(node->GetName());
    MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node, 0,
                          log_.get(), false);
    if (Mtl* material = node->GetMtl()) {
        compiler.addMaterial(material, makeMaterialName(material->GetName()), node->GetUnlitSwitch());
    } else {
        compiler.addDefaultMaterial(makeMaterialName(names.meshName + "_material"), node->GetUnlitSwitch());
    }
    CompileResult result;
    // The cast is unchecked, so the node's object must evaluate to a TriObject. The mesh is fed
    // from the result itself, so the normals built on the way are there for hostTriangles later.
    result.hostMesh = static_cast<TriObject*>(node->EvalWorldState(0).obj)->GetMesh();
    feedMesh(compiler, result.hostMesh, welding);
    for (const auto& [id, build] : compiler.submeshes()) {
        result.vertexCounts[id] = build.vertexCount();
        result.names[id] = build.materialName;
    }
    result.translation = compiler.nodeTranslation();
    result.rotation = compiler.nodeRotation();
    result.scale = compiler.nodeScale();
    result.path = exportFilePath(names.meshFileName);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_TRUE(compiler.compilemesh(result.path));
    result.textureSets = compiler.textureSetCount();
    return result;
}

Ogre::MeshPtr FileExportTest::readBack(const CompileResult& result) {
    // The counter gives each loaded mesh a name of its own (readback0, readback1), so a test can
    // read the same file twice and hold both.
    return readMeshFile(result.path, "readback" + std::to_string(readCount_++));
}
