// A skinned mesh on a rotated, scaled and moved node, exported with its scene file and rebuilt
// by the scene loader: the entity's skinned vertices in world space must be where the host's
// own skinning puts them, at the binding pose and at sampled frames. The node's own transform
// is already in the skinned data; placing the entity with it as well would apply it twice.

#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/animation/node_sampler.h"
#include "exporter/frame/export_walk.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/scene/scene_file_writer.h"
#include "exporter/state/exported_objects.h"
#include "sceneloader/scene_loader.h"
#include "skin_rig.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/skin_modifier.h"

namespace {

using namespace skeleton_test;
using workbench::Scene;
using workbench::SceneNode;

// Adds a scene manager to the skin rig for the loader to fill. exportedObjects() outlives a single
// test, so it is emptied before and after each one and no export sees another's entries.
class SkinnedSceneFile : public SkinExportTest {
protected:
    void SetUp() override {
        SkinExportTest::SetUp();
        exportedObjects().clear();
        sceneManager = Ogre::Root::getSingleton().createSceneManager();
    }
    // The scene manager goes first and takes the loaded entities with it, before the base class
    // removes its meshes and clears the engine context.
    void TearDown() override {
        Ogre::Root::getSingleton().destroySceneManager(sceneManager);
        exportedObjects().clear();
        SkinExportTest::TearDown();
    }
    Ogre::SceneManager* sceneManager = nullptr;
};

TEST_F(SkinnedSceneFile, SkinnedVerticesLandWhereTheHostPutsThem) {
    SceneNode* root = node("Root", nullptr, {2, -1, 0}, hostRotation(-25, {0, 0, 1}));
    SceneNode* arm = node("Arm", root, {0, 0, 3}, hostRotation(10, {0, 1, 0}));
    Scene::keyframes(root)->addPositionKey(0, {2, -1, 0});
    Scene::keyframes(root)->addPositionKey(20 * tpf(), {3, 1, 2});
    Scene::keyframes(arm)->addRotationKey(0, hostRotation(10, {0, 1, 0}));
    Scene::keyframes(arm)->addRotationKey(20 * tpf(), hostRotation(70, Point3(1, 0, 1).Normalize()));
    auto* skinModifier = scene().add<workbench::SkinModifier>();
    skinModifier->setBones({root, arm});
    std::vector<std::vector<workbench::SkinInfluence>> weights;
    // Each vertex's two weights add up to 1 and shift from Root to Arm along the strip: vertex 0
    // has 1.0 and 0.0, vertex 5 has 0.25 and 0.75.
    for (int i = 0; i < 6; ++i)
        weights.push_back({{0, 1.0f - 0.15f * static_cast<float>(i)}, {1, 0.15f * static_cast<float>(i)}});
    skinModifier->setWeights(weights);
    SceneNode* body =
        skinnedNode("Body", strip(6, 0.75f), {skinModifier}, {5, 4, -2},
                    hostRotation(65, Point3(1.0f, -2.0f, 0.5f).Normalize()), {1.5f, 0.5f, 2.0f});
    animationClips() = {{"swing", 0, 20, false, 0, false, 0}};

    const std::string sceneFile = folder() + "/scene.osm";
    {
        // The writer is saved and out of scope before the loader opens the same path.
        SceneFileWriter writer(sceneFile, exportOptions(), animationClips(), sampleNodeAnimations, nullptr);
        exportMeshNode(body, 0, &writer, nullptr);
        writer.save();
    }
    const sceneloader::LoadedScene loaded = sceneloader::loadScene(sceneFile, *sceneManager);
    ASSERT_EQ(loaded.entities.size(), 1u);
    Ogre::Entity* entity = loaded.entities[0];
    ASSERT_TRUE(entity->hasSkeleton());
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    const std::vector<SkinnedVertex> vertices = meshVertices(entity->getMesh());
    ASSERT_FALSE(vertices.empty());
    // Brings the node tree's derived transforms up to date before the entity's placement is read
    // from it.
    sceneManager->getRootSceneNode()->_update(true, false);
    const Ogre::Affine3 placement = entity->getParentSceneNode()->_getFullTransform();
    // The body's position {5, 4, -2} in engine axes, (x, z, -y). hostSkinned() needs it to match
    // vertices; the engine side gets its offset from the loaded placement instead.
    const Ogre::Vector3 anchor = Ogre::Vector3(5, -2, -4);

    for (int frame : {0, 5, 12, 20}) {
        // Frame 0 is checked as the binding pose, with no animation applied. The clip starts at
        // frame 0, so later frames turn into clip time at 30 a second: frame 12 is 0.4 s.
        pose(*skeleton, frame == 0 ? "" : "swing", static_cast<float>(frame) / 30.0f);
        const std::vector<Ogre::Vector3> engineSide = skin(*skeleton, vertices);
        const std::vector<Ogre::Vector3> hostSide = hostSkinned(*body, frame * tpf(), vertices, anchor);
        for (std::size_t i = 0; i < vertices.size(); ++i)
            EXPECT_TRUE(near(placement * engineSide[i], hostSide[i]))
                << "vertex " << i << " at frame " << frame;
    }
}

} // namespace
