// Real models from Debian's assimp-testmodels: imported into the host, written as a scene file
// the way the export's walk writes it, rebuilt by the scene loader and compared with the host's
// own evaluation, node by node.

#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/world_compare.h"
#include "workbench/import/model_import.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;

// Cameras, lights, deep and mirrored hierarchies, pivots, target cameras, several axis bases.
const char* const kModels[] = {
    "Collada/cameras.dae",
    "Collada/lights.dae",
    "Collada/duck.dae",
    "FBX/cubes_with_mirroring_and_pivot.fbx",
    "FBX/spider.fbx",
    "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
    "glTF2/cameras/Cameras.gltf",
    "3DS/TargetCameraAnim.3ds",
    "3DS/CameraRollAnimWithChildObject.3ds",
    "X/BCN_Epileptic.X",
};

// The walk's dispatch by the kind of object.
void writeSubtree(SceneFileWriter& writer, INode& node) {
    if (Object* object = node.EvalWorldState(0).obj) {
        switch (object->SuperClassID()) {
        case GEOMOBJECT_CLASS_ID: writer.writeEntity(&node, 0, node.GetName(), node.GetName() + ".mesh"); break;
        case CAMERA_CLASS_ID: writer.writeCamera(&node, 0); break;
        case LIGHT_CLASS_ID: writer.writeLight(&node, 0); break;
        default: break;
        }
    }
    for (int i = 0; i < node.NumberOfChildren(); ++i)
        writeSubtree(writer, *node.GetChildNode(i));
}

// OGRE nodes carry position, rotation and scale only: a skewed host transform (a non-uniform
// scale below a rotation) has no engine form, here or in any engine file.
bool engineCanPlace(INode& node) {
    for (INode* n = &node; n && !n->IsRootNode(); n = n->GetParentNode()) {
        Matrix3 m = n->GetNodeTM(0);
        Point3 x = m.GetRow(0).Normalize(), y = m.GetRow(1).Normalize(), z = m.GetRow(2).Normalize();
        if (std::fabs(DotProd(x, y)) > 1e-4f || std::fabs(DotProd(y, z)) > 1e-4f || std::fabs(DotProd(z, x)) > 1e-4f)
            return false;
    }
    return true;
}

class RealModel : public SceneManagerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        exportOptions() = ExportOptions{};
        SceneManagerFixture::TearDown();
    }
};

TEST_P(RealModel, RebuildsWhereTheHostPlacesIt) {
    fs::path model = fs::path("/usr/share/assimp/models") / GetParam();
    if (!fs::exists(model))
        GTEST_SKIP() << model << " is not installed";
    exportOptions().flags = ExportFlag::sceneDefaults;
    fs::path folder = fs::path(::testing::TempDir()) / ("scenefile_real_" + model.stem().string());
    fs::remove_all(folder);
    fs::create_directories(folder);
    workbench::ImportOptions importOptions;
    importOptions.textureFolder = folder.string();
    workbench::ImportResult imported = workbench::importModel(model.string(), importOptions);
    workbench::Scene& host = *imported.scene;

    const fs::path osm = folder / "scene.osm";
    {
        SceneFileWriter writer(osm.string());
        writeSubtree(writer, *host.root());
    }
    sceneloader::LoadOptions options;
    options.loadMeshes = false;
    sceneloader::LoadedScene loaded = sceneloader::loadScene(osm.string(), *scene, options);
    scene->getRootSceneNode()->_update(true, false);

    int compared = 0;
    for (const auto& [name, node] : loaded.nodes) {
        workbench::SceneNode* hostNode = host.findNode(name);
        ASSERT_NE(hostNode, nullptr) << name;
        if (!engineCanPlace(*hostNode))
            continue;
        expectSamePlacement(*hostNode, *node, 0);
        ++compared;
    }
    EXPECT_GT(compared, 0);
    for (Ogre::Camera* camera : loaded.cameras)
        if (engineCanPlace(*host.findNode(camera->getName())))
            expectSameView(*host.findNode(camera->getName()), *camera, 0);
    for (Ogre::Light* light : loaded.lights)
        if (engineCanPlace(*host.findNode(light->getName())))
            expectSameBeam(*host.findNode(light->getName()), *light, 0);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealModel, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = fs::path(param.param).stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
