#pragma once
// A viewport of our own for the live operations: an engine root with the managers an export
// needs and no render window, and a viewport double that answers getRoot and records every
// notification in order. The double is also published as the core interface "OgreViewPort"
// (without functions), so that scripts can hand it to the exporter.

#include <memory>
#include <string>
#include <vector>

#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreTextureManager.h>

#include "support/viewport_stub.h"
#include "tallow_fixture.h"

// The viewport as the exporter sees it: its engine root, and a line per notification.
class TestViewport : public ViewportStub {
public:
    TestViewport(Ogre::Root& root, Ogre::SceneManager& scene)
        : ViewportStub(OGREVIEWPORT_INTERFACE_ID, OGREVIEWPORT_INTERFACE_NAME, "Ogre Viewport", nullptr,
                       FP_CORE, {}),
          root_(root), scene_(scene) {}

    // What the viewport's configure does: lend its engine objects and switch live mode on.
    void lendEngine(ExporterPointers& p, Ogre::HardwareBufferManagerBase* buffers) {
        *p.viewportInterface = this;
        *p.liveMode = true;
        *p.sceneManager = &scene_;
        *p.meshManager = root_.getMeshManager();
        *p.skeletonManager = Ogre::SkeletonManager::getSingletonPtr();
        *p.liveMaterialMode = true;
        *p.materialManager = Ogre::MaterialManager::getSingletonPtr();
        *p.logManager = Ogre::LogManager::getSingletonPtr();
        *p.liveHardwareBufferManager = buffers;
    }

    Ogre::Root* getRoot() override {
        calls.push_back("getRoot");
        return &root_;
    }
    Ogre::SceneManager* getSceneMgr() override { return &scene_; }
    void addSceneNode(Ogre::SceneNode* sceneNode, INode* node) override {
        calls.push_back("addSceneNode " + sceneNode->getName() + " " + node->GetName());
        flagsSeen.push_back(exportOptions().flags);
    }
    void removeSceneNode(INode* node) override { calls.push_back("removeSceneNode " + node->GetName()); }
    void addMaterial(Ogre::Material* material, Mtl* mtl) override {
        calls.push_back("addMaterial " + material->getName() + " " + (mtl ? mtl->GetName() : "-"));
    }
    void addCamera(INode* node) override { calls.push_back("addCamera " + node->GetName()); }
    void addLight(INode* node) override { calls.push_back("addLight " + node->GetName()); }
    int getRenderSystem() override {
        calls.push_back("getRenderSystem");
        return renderSystem;
    }

    std::vector<std::string> calls;
    std::vector<std::uint32_t> flagsSeen; // the option flags at each addSceneNode
    int renderSystem = 1;

private:
    Ogre::Root& root_;
    Ogre::SceneManager& scene_;
};

class TallowLive : public TallowFixture {
protected:
    void SetUp() override {
        TallowFixture::SetUp();
        logs_ = std::make_unique<Ogre::LogManager>();
        logs_->createLog("live_ogre.log", true, false, true);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        textures_ = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::MaterialManager::getSingleton().initialise();
        engine_ = root_->createSceneManager();
        viewport = std::make_unique<TestViewport>(*root_, *engine_);
    }
    void TearDown() override {
        resetExporterState();
        viewport.reset();
        root_->destroySceneManager(engine_);
        textures_.reset();
        root_.reset();
        buffers_.reset();
        logs_.reset();
        TallowFixture::TearDown();
    }

    // The viewport's configure, with the export options of a scene that stored none.
    void lendEngine() {
        viewport->lendEngine(*tallow->getExporterPtr(), buffers_.get());
        if (exportOptions().flags == 0)
            exportOptions().flags = ExportFlag::sceneDefaults;
    }
    Ogre::SceneManager& engine() { return *engine_; }

    std::unique_ptr<TestViewport> viewport;

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
    std::unique_ptr<Ogre::DefaultTextureManager> textures_;
    Ogre::SceneManager* engine_ = nullptr;
};
