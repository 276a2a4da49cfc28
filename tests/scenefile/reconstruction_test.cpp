// Export a host scene to a scene file, rebuild it with the scene loader and compare the world
// placement of every node, and the world direction of every camera and light, with the host's
// own evaluation of the same scene (host axes (x, y, z) are engine (x, z, -y)).

#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/animation/node_sampler.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "sceneloader/scene_loader.h"
#include "support/headless_ogre.h"
#include "tests/scenefile/frame_sampler.h"
#include "tests/scenefile/test_scenes.h"
#include "tests/scenefile/world_compare.h"
#include "workbench/core/core.h"

namespace {

namespace fs = std::filesystem;
using namespace scenefile_test;
using workbench::Scene;
using workbench::SceneNode;

// Motion from the node's placement at time 0 to a value at time t. A track holds its only key
// at all times, so the placement becomes the first key.
void turnTo(SceneNode* node, TimeValue t, const Quat& q) {
    workbench::KeyframeController* keys = Scene::keyframes(node);
    keys->addRotationKey(0, keys->constantRotation());
    keys->addRotationKey(t, q);
}
void moveTo(SceneNode* node, TimeValue t, const Point3& p) {
    workbench::KeyframeController* keys = Scene::keyframes(node);
    keys->addPositionKey(0, keys->constantPosition());
    keys->addPositionKey(t, p);
}
void scaleTo(SceneNode* node, TimeValue t, const Point3& s) {
    workbench::KeyframeController* keys = Scene::keyframes(node);
    keys->addScaleKey(0, keys->constantScale());
    keys->addScaleKey(t, s);
}

// A scene with nested, rotated and scaled parents, free and targeted cameras and lights.
struct HostScene {
    // The core serves the host's frame rate to the exporter's sampler once installed.
    workbench::Core core{std::make_unique<Scene>()};
    Scene& scene = core.scene();
    std::vector<SceneNode*> entities, cameras, lights;

    HostScene() {
        auto* base = place(scene, "Base", mesh(scene), {1, 2, 3}, hostRotation(30, {0, 0, 1}), {2, 2, 2});
        auto* arm = place(scene, "Arm", mesh(scene), {2, 0, 1}, hostRotation(45, {1, 0, 0}),
                          {0.5f, 0.5f, 0.5f}, base);
        auto* stretched = place(scene, "Stretched", mesh(scene), {0, 1, 0}, {}, {1, 2, 3}, base);
        auto* tip = place(scene, "Tip", mesh(scene), {1, 1, 1}, {}, {1, 1, 1}, stretched);
        // A mirror: the decomposition puts the flip into a negative scale.
        auto* mirror = place(scene, "Mirror", mesh(scene), {0, 0, 2}, {}, {-1, 1, 1}, base);
        auto* beyond =
            place(scene, "Beyond", mesh(scene), {1, 2, 0}, hostRotation(30, {0, 1, 0}), {1, 1, 1}, mirror);
        // Nodes below helpers, which the file leaves out.
        auto* helper =
            place(scene, "Helper", dummy(scene), {0, 2, 1}, hostRotation(90, {0, 0, 1}), {3, 3, 3}, arm);
        auto* hanging =
            place(scene, "Hanging", mesh(scene), {1, 0, 0}, hostRotation(20, {1, 0, 0}), {1, 1, 1}, helper);
        auto* topHelper = place(scene, "TopHelper", dummy(scene), {-4, 0, 0}, hostRotation(45, {0, 1, 0}));
        auto* loose = place(scene, "Loose", mesh(scene), {0, 0, 3}, {}, {1, 1, 1}, topHelper);
        entities = {base, arm, stretched, tip, mirror, beyond, hanging, loose};

        Point3 tilted = Point3(1, 1, 0).Normalize();
        auto* free = place(scene, "FreeCam", camera(scene, 0.9f, false), {0, 3, 0}, hostRotation(70, tilted),
                           {1, 1, 1}, arm);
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
        turnTo(arm, 10 * tpf, hostRotation(100, {1, 0, 0}));
        turnTo(free, 10 * tpf, hostRotation(-30, {0, 0, 1}));
        moveTo(free, 10 * tpf, {2, 3, 1});
        turnTo(spot, 10 * tpf, hostRotation(60, {1, 0, 0}));
        moveTo(aim, 10 * tpf, {-5, 8, 2});
        scaleTo(tip, 10 * tpf, {2, 2, 2});
        moveTo(tip, 10 * tpf, {0, 0, 3});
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
            SceneFileWriter writer(file.string(), exportOptions(), animationClips(), std::move(sampler));
            host.write(writer);
            writer.save();
        }
        sceneloader::LoadOptions options;
        options.loadMeshes = false;
        return sceneloader::loadScene(file.string(), *scene, options);
    }

    // Every node's world placement, and every camera's and light's view, at host time t.
    void compare(HostScene& host, const sceneloader::LoadedScene& loaded, TimeValue t) {
        scene->getRootSceneNode()->_update(true, false);
        for (SceneNode* node : host.placed())
            expectSamePlacement(*node, *loaded.nodes.at(node->GetName()), t);
        for (SceneNode* node : host.cameras)
            expectSameView(*node, *scene->getCamera(node->GetName()), t);
        for (SceneNode* node : host.lights)
            expectSameBeam(*node, *scene->getLight(node->GetName()), t);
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
class AnimatedReconstruction : public SceneReconstruction {
protected:
    void expectSameMotion(HostScene& host, NodeAnimationSampler sampler) {
        exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::exportAnimations;
        animationClips() = {AnimationClip{"move", 0, 10, false, 0, false, 0}};
        const int fps = host.scene.frameRate();
        sceneloader::LoadedScene loaded = exportAndLoad(host, std::move(sampler));
        ASSERT_EQ(loaded.animationStates.size(), 1u);
        Ogre::AnimationState* state = loaded.animationStates.front();
        state->setEnabled(true);
        for (int frame : {0, 3, 7, 10}) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            state->setTimePosition(float(frame) / fps);
            scene->_applySceneAnimations();
            scene->getRootSceneNode()->_update(true, false);
            const TimeValue t = frame * host.scene.ticksPerFrame();
            // A look rotation keeps no roll: only the view direction is promised for free cameras.
            for (SceneNode* node : host.cameras)
                expectSameView(*node, *scene->getCamera(node->GetName()), t, node->GetTarget() != nullptr);
            for (SceneNode* node : host.lights)
                expectSameBeam(*node, *scene->getLight(node->GetName()), t);
            for (SceneNode* node : host.placed())
                if (node->EvalWorldState(t).obj->SuperClassID() == GEOMOBJECT_CLASS_ID ||
                    node == host.scene.findNode("Aim"))
                    expectSamePlacement(*node, *loaded.nodes.at(node->GetName()), t);
        }
    }
};

// Every frame a key: what the file promises for each kind of node, without thinning.
TEST_F(AnimatedReconstruction, FrameKeysMatchTheHost) {
    HostScene host;
    expectSameMotion(host, frameSampler(host.scene.ticksPerFrame(), host.scene.frameRate()));
}

// The exporter's own node sampler, as a file export runs it.
TEST_F(AnimatedReconstruction, ExporterSamplerMatchesTheHost) {
    HostScene host;
    host.core.install();
    expectSameMotion(host, sampleNodeAnimations);
}

} // namespace
