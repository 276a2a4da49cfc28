// The live view and the file export show the same scene: a scene rendered by the engine view
// (compiled through the exporter's live mode, its light mirrored by the viewport) and the same
// scene exported to files, rebuilt by the scene loader in a plain OGRE window of the same size and
// camera, give the same picture, under the ambient light alone and with a directional light, and
// through a host camera, aimed by a target or rolled about its view axis (the loaded file through
// its own camera), and at frames of a flight where the camera and its target both move. The two
// pictures are kept beside the test when they differ.

#include <cmath>
#include <vector>

#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreViewport.h>

#include "host/math/quat.h"
#include "host/mesh/mesh.h"
#include "host/scene/camera.h"
#include "host/scene/light.h"
#include "host/scene/object.h"
#include "plain_export_view.h"
#include "sceneloader/scene_loader.h"
#include "view_fixture.h"
#include "viewport/frame/engine_bootstrap.h"
#include "viewport/frame/working_dir.h"
#include "workbench/cli/export_command.h"
#include "workbench/scene/box_mesh.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"

namespace viewport_test {
namespace {

// Through whose eyes the view looks: the viewport's own perspective, a host camera aimed at the
// blue box by its target, or a free host camera looking at it rolled about its view axis.
// flyingCamera: the aimed camera flies and its target moves over frames 0 to 30, clip "Fly".
enum class Eye { perspective, targetedCamera, rolledCamera, flyingCamera };

struct CrossCheckCase {
    const char* name;
    bool lit;
    Eye eye;
};

// A host rotation that makes a camera at `from` look at `at` (world Z up), rolled by `roll`
// radians about its view axis.
Quat lookingAt(const Point3& from, const Point3& at, float roll) {
    const Point3 z = Normalize(from - at);
    const Point3 x = Normalize(CrossProd(Point3::ZAxis, z));
    const Point3 y = CrossProd(z, x);
    const Point3 rx = x * std::cos(roll) + y * std::sin(roll), ry = y * std::cos(roll) - x * std::sin(roll);
    return Quat(Matrix3(rx, ry, z, Point3()));
}

class ExportCrossCheck : public ViewFixture, public ::testing::WithParamInterface<CrossCheckCase> {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        if (GetParam().lit) {
            // A directional light from above, left and in front, far outside the view (its
            // marker with it), shining down at the boxes.
            workbench::Scene& lit = core_->scene();
            workbench::SceneNode* sun = lit.createNode("Sun");
            LightState state;
            state.type = DIRECT_LGT;
            state.color = Color(1.0f, 0.9f, 0.8f);
            sun->setObject(lit.add<workbench::LightObject>(state, false));
            static_cast<workbench::KeyframeController*>(sun->GetTMController())
                ->setConstant(Point3(-3000.0f, -2000.0f, 4000.0f),
                              Quat(AngAxis(Normalize(Point3(1.0f, -0.6f, 0.2f)), 0.7f)));
        }
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
        workbench::Scene& scene = core_->scene();
        const struct {
            const char* name;
            Point3 at;
            Color colour;
        } boxes[] = {{"Red", {40.0f, 0.0f, 0.0f}, {0.9f, 0.1f, 0.1f}},
                     {"Green", {0.0f, 40.0f, 0.0f}, {0.1f, 0.8f, 0.2f}},
                     {"Blue", {0.0f, 0.0f, 40.0f}, {0.1f, 0.2f, 0.9f}},
                     {"Grey", {0.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f}}};
        for (const auto& b : boxes) {
            workbench::SceneNode* node = scene.createNode(b.name);
            node->setObject(scene.add<workbench::MeshObject>(workbench::boxMesh(24.0f, 24.0f, 24.0f)));
            auto* material = scene.add<workbench::StandardMaterial>(std::string(b.name) + "Paint");
            material->ambient = material->diffuse = b.colour;
            node->SetMtl(material);
            static_cast<workbench::KeyframeController*>(node->GetTMController())->setConstant(b.at, Quat());
        }
        viewport_->setPerspective(Point3(150.0f, -200.0f, 120.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
        if (GetParam().eye != Eye::perspective) {
            const Point3 from(-120.0f, -180.0f, 60.0f), at(0.0f, 0.0f, 40.0f);
            const bool targeted = GetParam().eye != Eye::rolledCamera;
            workbench::SceneNode* cam = scene.createNode("Cam");
            CameraState state;
            state.fov = 0.9f;
            cam->setObject(scene.add<workbench::CameraObject>(state, targeted));
            static_cast<workbench::KeyframeController*>(cam->GetTMController())
                ->setConstant(from, targeted ? Quat() : lookingAt(from, at, 0.5f));
            if (targeted) {
                workbench::SceneNode* aim = scene.createNode("Cam.Target");
                aim->setObject(scene.add<TargetObject>());
                static_cast<workbench::KeyframeController*>(aim->GetTMController())->setConstant(at, Quat());
                cam->setTarget(aim);
                if (GetParam().eye == Eye::flyingCamera) {
                    const int tpf = core_->GetTicksPerFrame();
                    auto* flying = static_cast<workbench::KeyframeController*>(cam->GetTMController());
                    flying->addPositionKey(0, from);
                    flying->addPositionKey(30 * tpf, Point3(60.0f, -200.0f, 90.0f));
                    auto* moving = static_cast<workbench::KeyframeController*>(aim->GetTMController());
                    moving->addPositionKey(0, Point3(40.0f, 0.0f, 0.0f));
                    moving->addPositionKey(30 * tpf, Point3(0.0f, 40.0f, 10.0f));
                    scene.setAnimationRange(Interval(0, 30 * tpf));
                    // The file export samples the clip with the animations option on.
                    scene.root()->SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31745,");
                    scene.root()->SetUserPropString("_TL_ANIMS", "1");
                    scene.root()->SetUserPropString("_TL_ANIM0", "Fly,0,30,false,0,false,0");
                }
            }
            viewport_->setCamera(cam, state.fov);
        }
    }
};

TEST_P(ExportCrossCheck, LiveViewAndLoadedExportShowTheSamePicture) {
    // The live view, without its overlay.
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    const bool flying = GetParam().eye == Eye::flyingCamera;
    const std::vector<int> frames = flying ? std::vector<int>{0, 13, 30} : std::vector<int>{0};
    std::vector<Ogre::Image> live;
    for (int f : frames) {
        if (flying)
            core_->SetTime(f * core_->GetTicksPerFrame());
        live.push_back(frame());
    }
    Ogre::Camera* shown = view_->renderWindow()->getViewport(0)->getCamera();
    if (GetParam().eye != Eye::perspective) {
        ASSERT_EQ(shown->getName(), "_HLY_CAM_Cam");
    }
    if (GetParam().eye == Eye::rolledCamera) {
        EXPECT_GT(std::abs(shown->getDerivedRight().y), 0.4f) << "the view shows the camera's roll";
    }
    const ViewShot shot = shotOf(*view_->renderWindow()->getViewport(0), *vpi().getSceneMgr());
    view_->close();

    // The file export of the same scene.
    const std::filesystem::path exported = root_ / "export" / "boxes.osm";
    std::filesystem::create_directories(exported.parent_path());
    headless_->SetDefaultFinalCommand(IDOK);
    ASSERT_EQ(workbench::runExportCommand(*core_, exported.string(), "osm", false).doExportResult, 1);

    // A plain engine window of the same size, booted from the same host root.
    std::vector<Ogre::Image> loaded;
    PlainExportView plain;
    ASSERT_EQ(plain.open(root_, exported, 320, 240, shot), "");
    sceneloader::LoadedScene& scene = plain.scene();
    if (GetParam().eye != Eye::perspective) {
        // The file's own camera, with the live view's clip distances (the file has none).
        ASSERT_EQ(scene.cameras.size(), 1u);
        plain.show(*scene.cameras.front(), shot);
    } else {
        plain.show(plain.cameraLike(shot), shot);
    }
    for (Ogre::AnimationState* state : scene.animationStates)
        state->setEnabled(state->getAnimationName() == "Fly");
    for (int f : frames) {
        for (Ogre::AnimationState* state : scene.animationStates)
            state->setTimePosition(static_cast<float>(f) / core_->GetFrameRate());
        loaded.push_back(plain.frame());
    }
    if (flying) {
        EXPECT_EQ(scene.animationStates.size(), 1u) << "the clip of the camera and its target";
    }

    // The logo in the lower right corner is the live view's own.
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        int differing = 0, objectPixels = 0;
        for (size_t y = 0; y < 240; ++y)
            for (size_t x = 0; x < 320; ++x) {
                if (x >= 0.69 * 320 && y >= 0.79 * 240)
                    continue;
                const Ogre::ColourValue a = live[i].getColourAt(x, y, 0), b = loaded[i].getColourAt(x, y, 0);
                objectPixels += (a - shot.background).r != 0 || (a - shot.background).g != 0 ? 1 : 0;
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                differing += d > 6.0f / 255 ? 1 : 0;
            }
        EXPECT_GT(objectPixels, 2000) << "the boxes fill part of the view";
        EXPECT_LT(differing, 40) << "pixels that differ by more than 6/255";
        const std::string kind = std::string(GetParam().name) + "_" + std::to_string(frames[i]);
        live[i].save(picturePath("crosscheck_" + kind + "_live.png"));
        // Kept in the test's scratch folder, which stays when a test failed.
        if (HasFailure()) {
            live[i].save("crosscheck_" + kind + "_live.png");
            loaded[i].save("crosscheck_" + kind + "_loaded.png");
        }
    }
    if (flying) {
        // The flight shows: the first and last frames differ.
        int moved = 0;
        for (size_t y = 0; y < 240; ++y)
            for (size_t x = 0; x < 320; ++x)
                moved += live.front().getColourAt(x, y, 0) != live.back().getColourAt(x, y, 0) ? 1 : 0;
        EXPECT_GT(moved, 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ExportCrossCheck,
                         ::testing::Values(CrossCheckCase{"AmbientOnly", false, Eye::perspective},
                                           CrossCheckCase{"Lit", true, Eye::perspective},
                                           CrossCheckCase{"TargetedCamera", false, Eye::targetedCamera},
                                           CrossCheckCase{"RolledCamera", false, Eye::rolledCamera},
                                           CrossCheckCase{"FlyingCamera", false, Eye::flyingCamera}),
                         [](const ::testing::TestParamInfo<CrossCheckCase>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace viewport_test
