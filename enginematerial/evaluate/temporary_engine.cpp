#include "enginematerial/evaluate/temporary_engine.h"

#include <OgreIteratorWrapper.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

namespace gesso {

TemporaryEngine::TemporaryEngine() {
    if (!Ogre::LogManager::getSingletonPtr()) {
        log_ = std::make_unique<Ogre::LogManager>();
        // A log without a file: a read-back leaves no log file in the host's folder, and on this
        // platform the debugger channel is the console.
        log_->createLog("", true, false, true);
    }
    if (!Ogre::ResourceGroupManager::getSingletonPtr())
        resources_ = std::make_unique<Ogre::ResourceGroupManager>();
    // Materials take their LOD strategy from it, texture units need a texture manager.
    if (!Ogre::LodStrategyManager::getSingletonPtr())
        lodStrategies_ = std::make_unique<Ogre::LodStrategyManager>();
    if (!Ogre::TextureManager::getSingletonPtr())
        textures_ = std::make_unique<Ogre::DefaultTextureManager>();
    materials_ = std::make_unique<Ogre::MaterialManager>();
    materials_->initialise();
}

TemporaryEngine::~TemporaryEngine() {
    materials_.reset();
    textures_.reset();
    lodStrategies_.reset();
    resources_.reset();
    log_.reset();
}

} // namespace gesso
