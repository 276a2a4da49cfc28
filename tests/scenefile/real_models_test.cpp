// Real models from Debian's assimp-testmodels: imported into the host, written as a scene file
// the way the export's walk writes it, rebuilt by the scene loader and compared with the host's
// own evaluation, node by node.

#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/animation/node_sampler.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "sceneloader/scene_loader.h"
#include "support/case_name.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/world_compare.h"
#include "workbench/core/core.h"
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
        case GEOMOBJECT_CLASS_ID:
            writer.writeEntity(&node, 0, node.GetName(), node.GetName() + ".mesh");
            break;
        case CAMERA_CLASS_ID:
            writer.writeCamera(&node, 0);
            break;
        case LIGHT_CLASS_ID:
            writer.writeLight(&node, 0);
            break;
        default:
            break;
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
        if (std::fabs(DotProd(x, y)) > 1e-4f || std::fabs(DotProd(y, z)) > 1e-4f ||
            std::fabs(DotProd(z, x)) > 1e-4f)
            return false;
    }
    return true;
}

class RealModel : public SceneManagerFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        exportOptions() = ExportOptions{};
        animationClips().clear();
        nearTolerance() = 1e-4f;
        SceneManagerFixture::TearDown();
    }

    // The imported host scene, or null (and the test skipped) when the model is not installed.
    std::unique_ptr<workbench::Scene> import(const fs::path& model, const fs::path& folder) {
        if (!fs::exists(model))
            return nullptr;
        fs::remove_all(folder);
        fs::create_directories(folder);
        workbench::ImportOptions options;
        options.textureFolder = folder.string();
        return std::move(workbench::importModel(model.string(), options).scene);
    }

    sceneloader::LoadedScene writeAndLoad(workbench::Scene& host, const fs::path& osm,
                                          NodeAnimationSampler sampler = {}) {
        {
            SceneFileWriter writer(osm.string(), exportOptions(), animationClips(), std::move(sampler));
            writeSubtree(writer, *host.root());
            writer.save();
        }
        sceneloader::LoadOptions options;
        options.loadMeshes = false;
        return sceneloader::loadScene(osm.string(), *scene, options);
    }
};

TEST_P(RealModel, RebuildsWhereTheHostPlacesIt) {
    fs::path model = fs::path("/usr/share/assimp/models") / GetParam();
    fs::path folder = fs::path(::testing::TempDir()) / ("scenefile_real_" + model.stem().string());
    std::unique_ptr<workbench::Scene> imported = import(model, folder);
    if (!imported)
        GTEST_SKIP() << model << " is not installed";
    workbench::Scene& host = *imported;
    exportOptions().flags = ExportFlag::sceneDefaults;
    sceneloader::LoadedScene loaded = writeAndLoad(host, folder / "scene.osm");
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
                         fileStemCaseName<const char*>);

// Animated models: one clip over the scene's animation range, sampled by the exporter's node
// sampler, played back by the engine and compared at frames through the range.
class RealAnimatedModel : public RealModel {};

const char* const kAnimatedModels[] = {
    "3DS/CameraRollAnim.3ds",
    "3DS/TargetCameraAnim.3ds",
    "3DS/CameraRollAnimWithChildObject.3ds",
    "3DS/RotatingCube.3DS",
};

// The keys of a camera or light without target are look rotations, which carry no roll: what
// hangs below one that moves follows it without its roll.
bool belowFreeCameraOrLight(INode& node, TimeValue t) {
    for (INode* n = node.GetParentNode(); n && !n->IsRootNode(); n = n->GetParentNode()) {
        Object* object = n->EvalWorldState(t).obj;
        if (object &&
            (object->SuperClassID() == CAMERA_CLASS_ID || object->SuperClassID() == LIGHT_CLASS_ID) &&
            !n->GetTarget())
            return true;
    }
    return false;
}

TEST_P(RealAnimatedModel, PlaysBackWhereTheHostMoves) {
    fs::path model = fs::path("/usr/share/assimp/models") / GetParam();
    fs::path folder = fs::path(::testing::TempDir()) / ("scenefile_real_animated_" + model.stem().string());
    std::unique_ptr<workbench::Scene> imported = import(model, folder);
    if (!imported)
        GTEST_SKIP() << model << " is not installed";
    workbench::Core core(std::move(imported));
    core.install();
    workbench::Scene& host = core.scene();
    const int tpf = host.ticksPerFrame(), fps = host.frameRate();
    const int start = host.animationRange().Start() / tpf, end = host.animationRange().End() / tpf;
    ASSERT_LT(start, end) << "no animation range";
    exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::exportAnimations;
    animationClips() = {AnimationClip{"take", start, end, false, 0, false, 0}};
    sceneloader::LoadedScene loaded = writeAndLoad(host, folder / "scene.osm", sampleNodeAnimations);
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    playAtFrames(*scene, *loaded.animationStates.front(), start, end, tpf, fps, [&](TimeValue t) {
        for (Ogre::Camera* camera : loaded.cameras) {
            INode* node = host.findNode(camera->getName());
            // A look rotation keeps no roll: the view direction is what a free camera's keys promise.
            expectSameView(*node, *camera, t, node->GetTarget() != nullptr);
        }
        for (Ogre::Light* light : loaded.lights)
            expectSameBeam(*host.findNode(light->getName()), *light, t);
        for (const auto& [name, node] : loaded.nodes) {
            INode* hostNode = host.findNode(name);
            Object* object = hostNode->EvalWorldState(t).obj;
            if (object && object->SuperClassID() == GEOMOBJECT_CLASS_ID && engineCanPlace(*hostNode) &&
                !belowFreeCameraOrLight(*hostNode, t))
                expectSamePlacement(*hostNode, *node, t);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, RealAnimatedModel, ::testing::ValuesIn(kAnimatedModels),
                         fileStemCaseName<const char*>);

} // namespace
