#pragma once
// An OGRE engine without a render system for tests that build scenes: a root (which brings the
// script compiler and the archive factories), an initialised material manager and a default
// hardware buffer manager. One per test process: register HeadlessOgreEnvironment once with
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
        Ogre::MaterialManager::getSingleton().initialise();
    }
    // The root unloads its meshes through the buffer manager: it goes first.
    void TearDown() override {
        root_.reset();
        buffers_.reset();
        logs_.reset();
    }

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
};

// A default scene manager for one test, destroyed with it.
class SceneManagerFixture : public ::testing::Test {
protected:
    void SetUp() override { scene = Ogre::Root::getSingleton().createSceneManager(); }
    void TearDown() override { Ogre::Root::getSingleton().destroySceneManager(scene); }

    Ogre::SceneManager* scene = nullptr;
};
