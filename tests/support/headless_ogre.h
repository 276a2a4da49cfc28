#pragma once
// An OGRE engine without a render system for tests that build scenes: a root (which brings the
// script compiler and the archive factories), an initialised material manager, and default
// hardware buffer and texture managers (materials with texture units load through the latter). One per test
// process: register HeadlessOgreEnvironment once with
// ::testing::AddGlobalTestEnvironment; tests then create the scene managers they need.

#include <memory>

#include <gtest/gtest.h>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>

class HeadlessOgreEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        logs_ = std::make_unique<Ogre::LogManager>();
        logs_->createLog("headless_ogre.log", true, false, true);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        textures_ = std::make_unique<Ogre::DefaultTextureManager>();
        Ogre::MaterialManager::getSingleton().initialise();
    }
    // Textures unregister from the root's resource groups; the root then unloads its meshes
    // through the buffer manager.
    void TearDown() override {
        textures_.reset();
        root_.reset();
        buffers_.reset();
        logs_.reset();
    }

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
    std::unique_ptr<Ogre::DefaultTextureManager> textures_;
};

// A default scene manager for one test, destroyed with it.
class SceneManagerFixture : public ::testing::Test {
protected:
    void SetUp() override { scene = Ogre::Root::getSingleton().createSceneManager(); }
    void TearDown() override { Ogre::Root::getSingleton().destroySceneManager(scene); }

    Ogre::SceneManager* scene = nullptr;
};
