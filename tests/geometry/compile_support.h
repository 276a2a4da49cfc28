#pragma once
// A file export of single host nodes through the mesh compiler, with the engine objects a file
// export creates, in a folder of its own per test.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "exporter/frame/engine_objects.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/state/export_log.h"
#include "host/mesh/mesh.h"
#include "mesh_readback.h"
#include "workbench/scene/scene.h"

class Mtl;

// What one compile produced besides its file.
struct CompileResult {
    std::string path;                 // the .mesh file
    Mesh hostMesh;                    // the host mesh as fed, normals built
    std::map<int, int> vertexCounts;  // per material ID: output vertices
    std::map<int, std::string> names; // per material ID: material name
    int textureSets = 0;
    Ogre::Vector3 translation;
    Ogre::Quaternion rotation;
    Ogre::Vector3 scale;
};

class FileExportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A node named `name` holding `mesh`, with material `material` (may be null).
    workbench::SceneNode* meshNode(const std::string& name, const Mesh& mesh, Mtl* material = nullptr);
    // Runs the mesh compiler on the node as the export walk does and writes its file.
    CompileResult compile(workbench::SceneNode* node, Welding welding = Welding::byVertexWhenPossible);
    // The file read back; the mesh is removed again in TearDown.
    Ogre::MeshPtr readBack(const CompileResult& result);
    const std::string& logText() const { return log_->text(); }
    const std::string& folder() const { return folder_; }

    workbench::Scene scene_;

private:
    std::string folder_;
    std::unique_ptr<EngineObjects> engine_;
    std::unique_ptr<ExportLog> log_;
    int readCount_ = 0;
};
