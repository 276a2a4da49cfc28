// A file export while the live viewport runs: the viewport lends its engine objects and gets
// back no materials of the run.

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSkeletonManager.h>

#include "export_support.h"
#include "exporter/frame/exporter_state.h"
#include "support/viewport_stub.h"

namespace exporter_test {
namespace {

// The viewport as the exporter sees it: configure lends the engine objects of a running root,
// the way the viewport writes them through the exporter-pointer list.
class LendingViewport : public ViewportStub {
public:
    // A running viewport has initialised its root, which sets up the material defaults.
    explicit LendingViewport(Ogre::Root& root) : root_(root) {
        Ogre::MaterialManager::getSingleton().initialise();
    }

    void configure() override {
        ++configureCalls;
        EngineContext& ec = engineContext();
        ec.meshManager = Ogre::MeshManager::getSingletonPtr();
        ec.skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
        ec.materialManager = Ogre::MaterialManager::getSingletonPtr();
        ec.logManager = Ogre::LogManager::getSingletonPtr();
        ec.liveHardwareBufferManager = &buffers_;
    }
    Ogre::Root* getRoot() override { return &root_; }

    int getRenderSystem() override { return 1; }

    int configureCalls = 0;

private:
    Ogre::Root& root_;
    Ogre::DefaultHardwareBufferManager buffers_;
};

class BorrowedEngine : public ExportTest {
protected:
    void TearDown() override {
        engineContext() = EngineContext{};
        ExportTest::TearDown();
    }
};

TEST_F(BorrowedEngine, ExportUsesTheViewportsManagersAndTakesItsMaterialsBack) {
    // The viewport's engine, logging quietly to its own file.
    Ogre::LogManager logs;
    logs.createLog((dir() / "viewport.log").string(), true, false, false);
    Ogre::Root root("", "", "");
    auto viewport = std::make_unique<LendingViewport>(root);
    engineContext().viewportInterface = viewport.get();
    addNode("Box", newCube(), newMaterial("Brick"));

    EXPECT_EQ(runExport(), 1);
    EXPECT_EQ(viewport->configureCalls, 1);
    EXPECT_TRUE(ui_->MessageBoxes().empty());
    EXPECT_EQ(exportedNames(), std::vector<std::string>{"Box"});
    EXPECT_TRUE(std::filesystem::exists(dir() / "Box.mesh"));
    EXPECT_NE(readFile(dir() / "scene.material").find("material Brick"), std::string::npos);
    // No engine log of our own, and the viewport's objects are still there and still lent.
    EXPECT_FALSE(std::filesystem::exists(dir() / "ogre.log"));
    EXPECT_EQ(Ogre::MaterialManager::getSingletonPtr(), engineContext().materialManager);
    EXPECT_EQ(Ogre::MeshManager::getSingletonPtr(), engineContext().meshManager);
    // The run's material left the viewport's engine again.
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Brick"));
    EXPECT_TRUE(exportedMaterials().empty());
    EXPECT_EQ(engineContext().materialSerializer, nullptr);
    engineContext() = EngineContext{};
}

} // namespace
} // namespace exporter_test
