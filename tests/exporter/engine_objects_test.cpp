/*
 * Checks the lifetime of the engine objects an export works with. Constructing an EngineObjects
 * from a log path fills the pointers in engineContext(), and release() has to empty them again
 * together with the engine's own singletons. One test runs that cycle twice in a single process,
 * and the other makes the construction throw.
 */
#include <filesystem>

#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMesh.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreTechnique.h>

#include <gtest/gtest.h>

#include "exporter/frame/engine_objects.h"
#include "exporter/frame/exporter_state.h"

namespace {

// The folder is created first so that a log can be opened in it.
std::string ogreLogIn(const char* name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::create_directories(dir);
    return (dir / "ogre.log").string();
}

// Looks at engine singletons as well as the context's pointers, because a cleared pointer alone
// would not show that the object behind it is gone.
void expectNoEngineObjects() {
    const EngineContext& ec = engineContext();
    EXPECT_EQ(ec.logManager, nullptr);
    EXPECT_EQ(ec.resourceGroupManager, nullptr);
    EXPECT_EQ(ec.meshManager, nullptr);
    EXPECT_EQ(ec.defaultHardwareBufferManager, nullptr);
    EXPECT_EQ(ec.skeletonManager, nullptr);
    EXPECT_EQ(ec.materialManager, nullptr);
    EXPECT_EQ(ec.meshSerializer, nullptr);
    EXPECT_EQ(ec.materialSerializer, nullptr);
    EXPECT_EQ(ec.skeletonSerializer, nullptr);
    EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(Ogre::MeshManager::getSingletonPtr(), nullptr);
}

TEST(EngineObjects, OwnObjectsServeMeshesAndMaterialsAndGoAway) {
    auto logPath = ogreLogIn("engine_objects_own");
    // Two exports in a row: the second must find the process free of the first one's objects.
    for (int run = 0; run < 2; ++run) {
        {
            EngineObjects engine(logPath);
            const EngineContext& ec = engineContext();
            ASSERT_NE(ec.meshManager, nullptr);
            ASSERT_NE(ec.materialManager, nullptr);
            ASSERT_NE(ec.meshSerializer, nullptr);
            auto material = ec.materialManager->create("Run" + std::to_string(run), "General");
            material->getTechnique(0)->getPass(0)->createTextureUnitState("brick.png");
            exportedMaterials().push_back(material);
            auto mesh = ec.meshManager->createManual("m", "General");
            mesh->createSubMesh();
            auto skeleton = ec.skeletonManager->create("s", "General");
            mesh->setSkeletonName("s");
            // material, mesh and skeleton are still held by this scope and exportedMaterials()
            // holds the material too, so release() runs with references outstanding.
            engine.release();
            expectNoEngineObjects();
            EXPECT_TRUE(exportedMaterials().empty());
        }
        // By now the destructor has run after an explicit release(), so the second teardown is
        // covered as well.
        expectNoEngineObjects();
    }
    EXPECT_TRUE(std::filesystem::exists(logPath));
}

TEST(EngineObjects, FailedCreationLeavesNothingBehind) {
    // An engine log manager that is not ours (as when another engine instance runs).
    auto foreign = std::make_unique<Ogre::LogManager>();
    // No destructor runs for an object whose constructor throws, so whatever was built before the
    // failure has to be undone on the way out.
    EXPECT_ANY_THROW(EngineObjects engine(ogreLogIn("engine_objects_fail")));
    // foreign must go first, because the check below also wants the log manager singleton to be
    // null.
    foreign.reset();
    expectNoEngineObjects();
}

} // namespace
