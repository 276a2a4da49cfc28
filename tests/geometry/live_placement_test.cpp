// Live mode: the compiled mesh goes into the viewport's running scene instead of a file.

#include <filesystem>

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSkeletonManager.h>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "host_meshes.h"
#include "recording_viewport.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/scene.h"

namespace {

// Runs the engine without a render system or window and points the shared engine context at it in
// live mode. The context borrows these objects while the fixture owns them, so both the order of
// creation and the order of release matter.
class LivePlacement : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "geometry_live";
        std::filesystem::create_directories(dir);
        // Created before Root, which makes a log manager of its own when there is none yet.
        logs_ = std::make_unique<Ogre::LogManager>();
        logs_->createLog((dir / "ogre.log").string(), true, false, false);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        // Keeps buffers in main memory, as there is no render system to provide a buffer manager.
        buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        // Normally run by the engine when the first window is created, which never happens here.
        Ogre::MaterialManager::getSingleton().initialise();
        sceneManager_ = root_->createSceneManager();
        EngineContext& ec = engineContext();
        ec.viewportInterface = &viewport_;
        ec.liveMode = true;
        ec.sceneManager = sceneManager_;
        ec.meshManager = Ogre::MeshManager::getSingletonPtr();
        ec.skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
        ec.materialManager = Ogre::MaterialManager::getSingletonPtr();
        ec.liveHardwareBufferManager = buffers_.get();
        // Materials are built but not loaded: loading needs a render system.
        ec.engineMaterialMode = true;
        exportOptions() = ExportOptions();
        exportOptions().flags = ExportFlag::sceneDefaults;
    }

    void TearDown() override {
        // The context goes back to its defaults first, so it does not keep pointers to objects
        // destroyed below.
        engineContext() = EngineContext();
        exportOptions() = ExportOptions();
        root_->destroySceneManager(sceneManager_);
        // Root goes before the buffer manager, because the meshes its managers hold still own
        // buffers. The log manager goes last, as Root writes to the log while shutting down. Left
        // to the destructor, the members would go in reverse order of declaration, buffers first.
        root_.reset();
        buffers_.reset();
        logs_.reset();
    }

    workbench::SceneNode* movedCube(const std::string& name, const Point3& position) {
        workbench::SceneNode* node = scene_.createNode(name);
        node->setObject(scene_.add<workbench::MeshObject>(cubeMesh(true)));
        // The turn about an oblique axis involves all three axes, so a swapped axis or a reversed
        // angle shows up in the triangle comparison.
        workbench::Scene::keyframes(node)->setConstant(
            position, QFromAngAxis(0.9f, Point3(0.2f, -0.6f, 0.7f).Normalize()), Point3(1.5f, 1.5f, 1.5f));
        return node;
    }

    // Compiles the node the way the live walk does and returns the host mesh it was fed.
    Mesh compileLive(workbench::SceneNode* node) {
        const ObjectNames names = makeObjectNames(node->GetName());
        MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node, 0,
                              nullptr, false);
        compiler.addDefaultMaterial(makeMaterialName(names.meshName + "_material"), 0);
        // A copy of the node's mesh. It is fed and then returned, so hostTriangles later works
        // with the mesh the compiler was given.
        Mesh mesh = static_cast<TriObject*>(node->EvalWorldState(0).obj)->GetMesh();
        feedMesh(compiler, mesh);
        compiler.compilemesh(names.meshFileName);
        return mesh;
    }

    // The entity's triangles through its scene node's derived transform.
    std::vector<EngineTriangle> sceneTriangles(const std::string& entityName) {
        // Derived transforms are brought up to date when a frame is rendered. None is rendered
        // here, so the update is asked for by hand.
        sceneManager_->getRootSceneNode()->_update(true, false);
        Ogre::Entity* entity = sceneManager_->getEntity(entityName);
        Ogre::SceneNode* sceneNode = entity->getParentSceneNode();
        const Ogre::Vector3 t = sceneNode->_getDerivedPosition();
        const Ogre::Quaternion r = sceneNode->_getDerivedOrientation();
        const Ogre::Vector3 s = sceneNode->_getDerivedScale();
        std::vector<EngineTriangle> out;
        // The submeshes are joined into one list, since the host side is one list too and
        // sameTriangles ignores the order.
        for (const ReadSubmesh& sub : submeshTriangles(entity->getMesh())) {
            for (const EngineTriangle& tri : placed(sub.triangles, t, r, s)) {
                out.push_back(tri);
            }
        }
        return out;
    }

    workbench::Scene scene_;
    RecordingViewport viewport_;
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
    Ogre::SceneManager* sceneManager_ = nullptr;
};

// The entity sits on a scene node placed like the host node, and the viewport hears of it.
TEST_F(LivePlacement, EntityLandsWhereTheHostDrawsTheNode) {
    workbench::SceneNode* node = movedCube("Crate", Point3(2.0f, 7.0f, -1.0f));
    const Mesh mesh = compileLive(node);
    ASSERT_TRUE(sceneManager_->hasEntity("__HALYARD_Crate"));
    EXPECT_TRUE(sceneManager_->hasSceneNode("__HALYARD_Crate_node"));
    std::string why;
    // No texture sets are asked for because cubeMesh has no map channels. The tolerance covers two
    // separate chains of float transforms.
    EXPECT_TRUE(sameTriangles(sceneTriangles("__HALYARD_Crate"), hostTriangles(node, mesh, 0), 1e-4f, why))
        << why;
    ASSERT_EQ(viewport_.added.size(), 1u);
    EXPECT_EQ(viewport_.added[0].first, sceneManager_->getSceneNode("__HALYARD_Crate_node"));
    EXPECT_EQ(viewport_.added[0].second, node);
    EXPECT_TRUE(viewport_.removed.empty());
}

// Compiling the same node again replaces mesh and entity; the viewport is told to drop the old
// scene node first.
TEST_F(LivePlacement, RecompileReplacesMeshAndEntity) {
    workbench::SceneNode* node = movedCube("Crate", Point3(0.0f, 0.0f, 0.0f));
    compileLive(node);
    // Holding this pointer keeps the old mesh alive during the second compile. Otherwise the new
    // one could be allocated at the same address and the comparison of pointers would prove
    // nothing.
    const Ogre::MeshPtr first = Ogre::MeshManager::getSingleton().getByName("__HALYARD_Crate_mesh");
    ASSERT_TRUE(first);
    // Another shape under the same node name, so the second compile meets the names of the first.
    node->setObject(scene_.add<workbench::MeshObject>(gridMesh(3)));
    compileLive(node);
    const Ogre::MeshPtr second = Ogre::MeshManager::getSingleton().getByName("__HALYARD_Crate_mesh");
    ASSERT_TRUE(second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(sceneManager_->getEntity("__HALYARD_Crate")->getMesh(), second);
    // One removal for two compiles: the first had nothing to replace. Both of them announce a
    // scene node.
    ASSERT_EQ(viewport_.removed.size(), 1u);
    EXPECT_EQ(viewport_.removed[0], node);
    EXPECT_EQ(viewport_.added.size(), 2u);
}

// An instance shows the first node's mesh on a scene node of its own, placed like itself.
TEST_F(LivePlacement, InstanceEntityUsesTheFirstMesh) {
    workbench::SceneNode* original = movedCube("Crate", Point3(0.0f, 0.0f, 0.0f));
    const Mesh mesh = compileLive(original);
    workbench::SceneNode* copy = movedCube("Crate Copy", Point3(-4.0f, 3.0f, 2.0f));
    // Replaces the cube that movedCube made, so both nodes share one object and differ in
    // placement alone.
    copy->setObject(original->GetObjectRef());
    const ObjectNames names = makeObjectNames(copy->GetName());
    // The second pass repeats the placement as an update would, with the entity of the first
    // already in the scene. The compiler is given the original's mesh name but the copy's entity
    // and scene node names.
    for (int update = 0; update < 2; ++update) {
        MeshCompiler instance(libraryRun(), "__HALYARD_Crate_mesh", names.entityName, names.sceneNodeName,
                              copy, 0, nullptr, true);
        instance.placeInstanceEntity();
    }
    ASSERT_TRUE(sceneManager_->hasEntity("__HALYARD_Crate Copy"));
    EXPECT_EQ(sceneManager_->getEntity("__HALYARD_Crate Copy")->getMesh()->getName(), "__HALYARD_Crate_mesh");
    std::string why;
    // The mesh comes from the original and the transform from the copy, so this fails if the
    // instance lands where the original stands.
    EXPECT_TRUE(
        sameTriangles(sceneTriangles("__HALYARD_Crate Copy"), hostTriangles(copy, mesh, 0), 1e-4f, why))
        << why;
}

} // namespace
