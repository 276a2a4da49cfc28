// Export a host scene to a scene file, rebuild it with the scene loader and compare the world
// placement of every node, and the world direction of every camera and light, with the host's
// own evaluation of the same scene (host axes (x, y, z) are engine (x, z, -y)).

#include <filesystem>

#include <gtest/gtest.h>

#include "common/engine_axes.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/frame_sampler.h"
#include "tests/scenefile/test_scenes.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;
using workbench::Scene;
using workbench::SceneNode;

constexpr float kTolerance = 1e-4f;

// The host's world direction of a local host axis, in engine axes.
Ogre::Vector3 hostWorldAxis(INode& node, TimeValue t, const Point3& hostAxis) {
    Ogre::Vector3 v = toOgrePosition(node.GetNodeTM(t).VectorTransform(hostAxis));
    return v.normalisedCopy();
}

::testing::AssertionResult near(const Ogre::Vector3& actual, const Ogre::Vector3& expected) {
    if (actual.positionEquals(expected, kTolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "engine " << actual << ", host " << expected;
}

// A scene with nested, rotated and scaled parents, free and targeted cameras and lights.
struct HostScene {
    Scene scene;
    std::vector<SceneNode*> entities, cameras, lights;

    HostScene() {
        auto* base = place(scene, "Base", mesh(scene), {1, 2, 3}, hostRotation(30, {0, 0, 1}), {2, 2, 2});
        auto* arm = place(scene, "Arm", mesh(scene), {2, 0, 1}, hostRotation(45, {1, 0, 0}), {0.5f, 0.5f, 0.5f}, base);
        auto* stretched = place(scene, "Stretched", mesh(scene), {0, 1, 0}, {}, {1, 2, 3}, base);
        auto* tip = place(scene, "Tip", mesh(scene), {1, 1, 1}, {}, {1, 1, 1}, stretched);
        // A mirror: the decomposition puts the flip into a negative scale.
        auto* mirror = place(scene, "Mirror", mesh(scene), {0, 0, 2}, {}, {-1, 1, 1}, base);
        auto* beyond = place(scene, "Beyond", mesh(scene), {1, 2, 0}, hostRotation(30, {0, 1, 0}), {1, 1, 1}, mirror);
        entities = {base, arm, stretched, tip, mirror, beyond};

        Point3 tilted = Point3(1, 1, 0).Normalize();
        auto* free = place(scene, "FreeCam", camera(scene, 0.9f, false), {0, 3, 0}, hostRotation(70, tilted), {1, 1, 1}, arm);
        auto* aim = place(scene, "Aim", target(scene), {5, 5, 0});
        auto* aimed = place(scene, "AimedCam", camera(scene, 0.6f, true, true), {0, -10, 5});
        aimed->setTarget(aim);
        cameras = {free, aimed};

        auto* spot = place(scene, "Spot", light(scene, SPOT_LGT, {1, 0.5f, 0.25f}, 3.0f), {0, 0, 4},
                           hostRotation(-50, Point3(0, 1, 1).Normalize()), {1, 1, 1}, arm);
        auto* aimedSpot = place(scene, "AimedSpot", light(scene, SPOT_LGT, {1, 1, 1}, 1.0f, true), {3, -2, 6},
                                {}, {1, 1, 1}, base);
        aimedSpot->setTarget(aim);
        auto* sun = place(scene, "Sun", light(scene, DIRECT_LGT, {1, 1, 1}, 1.0f), {0, 0, 50},
                          hostRotation(120, Point3(1, 0, 1).Normalize()));
        lights = {spot, aimedSpot, sun};

        // Motion within frames 0 to 10 for the animated round trip.
        const int tpf = scene.ticksPerFrame();
        workbench::Scene::keyframes(arm)->addRotationKey(10 * tpf, hostRotation(100, {1, 0, 0}));
        workbench::Scene::keyframes(free)->addRotationKey(10 * tpf, hostRotation(-30, {0, 0, 1}));
        workbench::Scene::keyframes(free)->addPositionKey(10 * tpf, {2, 3, 1});
        workbench::Scene::keyframes(spot)->addRotationKey(10 * tpf, hostRotation(60, {1, 0, 0}));
        workbench::Scene::keyframes(aim)->addPositionKey(10 * tpf, {-5, 8, 2});
        workbench::Scene::keyframes(tip)->addScaleKey(10 * tpf, {2, 2, 2});
        workbench::Scene::keyframes(tip)->addPositionKey(10 * tpf, {0, 0, 3});
    }

    // What the export's walk hands to the writer.
    void write(SceneFileWriter& writer) {
        for (SceneNode* e : entities)
            writer.writeEntity(e, 0, e->GetName(), e->GetName() + ".mesh");
        for (SceneNode* c : cameras)
            writer.writeCamera(c, 0);
        for (SceneNode* l : lights)
            writer.writeLight(l, 0);
    }

    std::vector<SceneNode*> placed() {
        std::vector<SceneNode*> all = entities;
        all.insert(all.end(), cameras.begin(), cameras.end());
        all.insert(all.end(), lights.begin(), lights.end());
        all.push_back(static_cast<SceneNode*>(scene.findNode("Aim")));
        return all;
    }
};

class SceneReconstruction : public SceneManagerFixture {
protected:
    void TearDown() override {
        exportOptions() = ExportOptions{};
        animationClips().clear();
        SceneManagerFixture::TearDown();
    }

    sceneloader::LoadedScene exportAndLoad(HostScene& host, NodeAnimationSampler sampler = {}) {
        fs::path file = fs::path(::testing::TempDir()) /
                        (std::string("reconstruction_") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".osm");
        {
            SceneFileWriter writer(file.string(), std::move(sampler));
            host.write(writer);
        }
        sceneloader::LoadOptions options;
        options.loadMeshes = false;
        return sceneloader::loadScene(file.string(), *scene, options);
    }

    // Every node's world position and axes, and every camera's and light's view, at host time t.
    void compare(HostScene& host, const sceneloader::LoadedScene& loaded, TimeValue t) {
        scene->getRootSceneNode()->_update(true, false);
        for (SceneNode* node : host.placed()) {
            SCOPED_TRACE(node->GetName());
            Ogre::SceneNode* engine = loaded.nodes.at(node->GetName());
            EXPECT_TRUE(near(engine->_getDerivedPosition(), toOgrePosition(node->GetNodeTM(t).GetTrans())));
            // Where the node's transform takes each unit axis: rotation and scale, signs included.
            const Ogre::Quaternion& q = engine->_getDerivedOrientation();
            const Ogre::Vector3& scale = engine->_getDerivedScale();
            for (const Ogre::Vector3& axis : {Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_Z})
                EXPECT_TRUE(near((q * (scale * axis)).normalisedCopy(), hostWorldAxis(*node, t, fromOgrePosition(axis))))
                    << "axis " << axis;
        }
        for (SceneNode* node : host.cameras) {
            SCOPED_TRACE(node->GetName());
            Ogre::Camera* camera = scene->getCamera(node->GetName());
            EXPECT_TRUE(near(camera->getRealDirection(), hostWorldAxis(*node, t, {0, 0, -1})));
            EXPECT_TRUE(near(camera->getRealUp(), hostWorldAxis(*node, t, {0, 1, 0})));
            EXPECT_TRUE(near(camera->getDerivedPosition(), toOgrePosition(node->GetNodeTM(t).GetTrans())));
        }
        for (SceneNode* node : host.lights) {
            SCOPED_TRACE(node->GetName());
            Ogre::Light* light = scene->getLight(node->GetName());
            EXPECT_TRUE(near(light->getDerivedDirection(), hostWorldAxis(*node, t, {0, 0, -1})));
        }
    }
};

TEST_F(SceneReconstruction, StaticSceneMatchesTheHost) {
    exportOptions().flags = ExportFlag::sceneDefaults;
    HostScene host;
    sceneloader::LoadedScene loaded = exportAndLoad(host);
    EXPECT_TRUE(loaded.warnings.empty());
    compare(host, loaded, 0);
}

// Keys of cameras and lights without target are look rotations, the others host rotations; at
// every sampled frame the rebuilt scene must stand where the host's does.
TEST_F(SceneReconstruction, AnimatedSceneMatchesTheHostAtSampledFrames) {
    exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::exportAnimations;
    HostScene host;
    animationClips() = {AnimationClip{"move", 0, 10, false, 0, false, 0}};
    const int fps = host.scene.frameRate();
    sceneloader::LoadedScene loaded = exportAndLoad(host, frameSampler(host.scene.ticksPerFrame(), fps));
    ASSERT_EQ(loaded.animationStates.size(), 1u);
    Ogre::AnimationState* state = loaded.animationStates.front();
    state->setEnabled(true);
    for (int frame : {0, 3, 7, 10}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        state->setTimePosition(float(frame) / fps);
        scene->_applySceneAnimations();
        // A look rotation keeps no roll: only the view direction is promised for free cameras.
        scene->getRootSceneNode()->_update(true, false);
        for (SceneNode* node : host.cameras) {
            SCOPED_TRACE(node->GetName());
            EXPECT_TRUE(near(scene->getCamera(node->GetName())->getRealDirection(),
                             hostWorldAxis(*node, frame * host.scene.ticksPerFrame(), {0, 0, -1})));
        }
        for (SceneNode* node : host.lights) {
            SCOPED_TRACE(node->GetName());
            EXPECT_TRUE(near(scene->getLight(node->GetName())->getDerivedDirection(),
                             hostWorldAxis(*node, frame * host.scene.ticksPerFrame(), {0, 0, -1})));
        }
        for (SceneNode* node : host.placed()) {
            SCOPED_TRACE(node->GetName());
            EXPECT_TRUE(near(loaded.nodes.at(node->GetName())->_getDerivedPosition(),
                             toOgrePosition(node->GetNodeTM(frame * host.scene.ticksPerFrame()).GetTrans())));
        }
    }
}

} // namespace
