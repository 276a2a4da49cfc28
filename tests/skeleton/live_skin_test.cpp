// Live mode: a skinned mesh compiled into the viewport's scene gets its skeleton with the single
// clip "viewport_animation" over the host's animation range, no skeleton file, and a scene node
// at the node's world position without its rotation or scale (those are in the skinned data).

#include <filesystem>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/state/engine_context.h"
#include "skin_rig.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/skin_modifier.h"

namespace {

using namespace skeleton_test;
using workbench::Scene;
using workbench::SceneNode;

// Compiles a skinned mesh straight into an Ogre scene manager and compares the resulting entity
// with the host's skinning. The fixture switches the shared engine context to live mode and
// supplies the scene manager that the compiler builds into; the test then looks up the node and
// entity by the names it gave the compiler. Mesh and skeleton land in Ogre's global managers, so
// they outlive the scene manager and are removed by name afterwards.
class LiveSkin : public SkinExportTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below use the Ogre root and the shared
        // exporter state.
        SkinExportTest::SetUp();
        sceneManager = Ogre::Root::getSingleton().createSceneManager();
        EngineContext& ec = engineContext();
        ec.liveMode = true;
        ec.sceneManager = sceneManager;
        // Materials are built but not loaded: loading needs a render system.
        ec.engineMaterialMode = true;
        exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::exportAnimations;
    }
    void TearDown() override {
        // The entities go with the scene manager, before the mesh and skeleton they use are
        // removed.
        Ogre::Root::getSingleton().destroySceneManager(sceneManager);
        for (const char* name : {"__HALYARD_Body_mesh"}) {
            // A test that stopped early may not have made the mesh, so it is looked up before
            // removal. Left in place, it would keep its name taken for the next test in this
            // process.
            if (Ogre::MeshPtr m = Ogre::MeshManager::getSingleton().getByName(name))
                Ogre::MeshManager::getSingleton().remove(m);
        }
        if (Ogre::SkeletonPtr s = Ogre::SkeletonManager::getSingleton().getByName("__HALYARD_Body_mesh_skel"))
            Ogre::SkeletonManager::getSingleton().remove(s);
        SkinExportTest::TearDown();
    }
    Ogre::SceneManager* sceneManager = nullptr;
};

TEST_F(LiveSkin, PlacedAtTheWorldPositionWithTheViewportClip) {
    SceneNode* bone = node("Bone", nullptr, {1, 0, 2});
    Scene::keyframes(bone)->addRotationKey(0, Quat());
    Scene::keyframes(bone)->addRotationKey(24 * tpf(), hostRotation(90, {1, 0, 0}));
    auto* skinModifier = scene().add<workbench::SkinModifier>();
    skinModifier->setBones({bone});
    skinModifier->setWeights({{{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}, {{0, 1.0f}}});
    // The node is moved, turned and scaled all at once, so that a rotation or scale wrongly passed
    // on to the scene node would show below.
    SceneNode* body = skinnedNode("Body", strip(4, 1.0f), {skinModifier}, {3, -2, 1},
                                  hostRotation(50, {0, 0, 1}), {2, 2, 2});
    // The range ends half a frame after frame 24, a part that must not lengthen the clip.
    scene().setAnimationRange(Interval(4 * tpf(), 24 * tpf() + tpf() / 2));

    const ObjectNames names = makeObjectNames(body->GetName());
    {
        // The mesh is a copy, so building normals and the bounding box leaves the host object as
        // it was.
        Mesh mesh = static_cast<TriObject*>(body->EvalWorldState(0).obj)->GetMesh();
        mesh.buildNormals();
        mesh.buildBoundingBox();
        MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, body, 0,
                              nullptr, false);
        compiler.addDefaultMaterial(names.meshName + "_material", 0);
        feedMesh(compiler, mesh);
        compiler.compilemesh("");
        EXPECT_TRUE(compiler.skeletonFileName().empty());
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        EXPECT_NE(entry.path().extension(), ".skeleton") << entry.path();

    Ogre::SceneNode* placed = sceneManager->getSceneNode(names.sceneNodeName);
    // The host position (3, -2, 1) becomes (x, z, -y) = (3, 1, 2) in the engine.
    EXPECT_TRUE(near(placed->getPosition(), {3, 1, 2}, 1e-6f));
    EXPECT_TRUE(placed->getOrientation().equals(Ogre::Quaternion::IDENTITY, Ogre::Radian(1e-6f)));
    EXPECT_TRUE(near(placed->getScale(), Ogre::Vector3::UNIT_SCALE, 1e-6f));

    Ogre::Entity* entity = sceneManager->getEntity(names.entityName);
    ASSERT_TRUE(entity->hasSkeleton());
    Ogre::SkeletonInstance* skeleton = entity->getSkeleton();
    ASSERT_TRUE(skeleton->hasAnimation("viewport_animation"));
    // Frames 4 to 24 of the range, whole frames only.
    EXPECT_NEAR(skeleton->getAnimation("viewport_animation")->getLength(), 20.0f / 30.0f, 1e-5f);

    // Brings the derived transforms up to date without rendering a frame, so that the full
    // transform read below is current.
    sceneManager->getRootSceneNode()->_update(true, false);
    const std::vector<SkinnedVertex> vertices = meshVertices(entity->getMesh());
    const Ogre::Affine3 placement = placed->_getFullTransform();
    for (int frame : {4, 10, 24}) {
        // Clip time starts at the range's first frame while the host is asked for absolute time:
        // frame 10 is 6/30 = 0.2 seconds into the clip.
        pose(*skeleton, "viewport_animation", static_cast<float>(frame - 4) / 30.0f);
        const std::vector<Ogre::Vector3> engineSide = skin(*skeleton, vertices);
        const std::vector<Ogre::Vector3> hostSide = hostSkinned(*body, frame * tpf(), vertices, {3, 1, 2});
        for (std::size_t i = 0; i < vertices.size(); ++i)
            EXPECT_TRUE(near(placement * engineSide[i], hostSide[i]))
                << "vertex " << i << " at frame " << frame;
    }
}

} // namespace
