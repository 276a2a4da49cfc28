/*
 * Builds up and tears down the global state the material tests run on: the exporter's library
 * state, the Ogre managers and scratch folders. Both engine classes create their managers, then
 * publish the material manager and serializer in engineContext(), from where the exporter code
 * takes them. Their destructors reset the exporter state first, which withdraws those pointers
 * before the objects behind them go.
 */
#include "material_test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <OgreDataStream.h>
#include <OgreIteratorWrapper.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>
#include <OgreMath.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreScriptCompiler.h>
#include <OgreTextureManager.h>

#include "exporter/frame/exporter_state.h"

void resetExporterState() {
    exportedMaterials().clear();
    engineContext() = EngineContext{};
    exportOptions() = ExportOptions{};
    sceneSettings() = SceneSettings{};
    // This one does not go back to empty: rebuilding existing materials is on by default.
    materialConverterFlags() = ConverterFlag::rebuildExistingMaterials;
    exportFolder().clear();
}

// Ogre's managers are singletons that look each other up, so the order matters: the log comes
// first and the material manager after the resource group and LOD managers.
MaterialEngine::MaterialEngine() {
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog("materials-test.log", true, false, true);
    math_ = std::make_unique<Ogre::Math>();
    resources_ = std::make_unique<Ogre::ResourceGroupManager>();
    lodStrategies_ = std::make_unique<Ogre::LodStrategyManager>();
    textures_ = std::make_unique<Ogre::DefaultTextureManager>();
    materials_ = std::make_unique<Ogre::MaterialManager>();
    materials_->initialise();
    serializer_ = std::make_unique<Ogre::MaterialSerializer>();
    engineContext().materialManager = materials_.get();
    engineContext().materialSerializer = serializer_.get();
}

MaterialEngine::~MaterialEngine() {
    // Queued materials hold the manager's resources.
    resetExporterState();
    // Reverse order of creation, so no manager outlives one it still uses.
    serializer_.reset();
    materials_.reset();
    textures_.reset();
    lodStrategies_.reset();
    resources_.reset();
    math_.reset();
    log_.reset();
}

RootEngine::RootEngine(const std::string& logPath) {
    // The root adopts an existing log manager; this one keeps engine messages off the console.
    log_ = std::make_unique<Ogre::LogManager>();
    log_->createLog(logPath, true, false, false);
    root_ = std::make_unique<Ogre::Root>("", "", "");
    textures_ = std::make_unique<Ogre::DefaultTextureManager>();
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // Initialising is skipped when default settings already exist, so they are not created twice.
    if (!materials.getDefaultSettings())
        materials.initialise();
    serializer_ = std::make_unique<Ogre::MaterialSerializer>();
    engineContext().materialManager = &materials;
    engineContext().materialSerializer = serializer_.get();
}

RootEngine::~RootEngine() {
    resetExporterState();
    serializer_.reset();
    textures_.reset();
    root_.reset();
    log_.reset();
}

void RootEngine::readScript(const std::string& path) {
    auto file = std::make_unique<std::ifstream>(path);
    if (!*file)
        throw std::runtime_error("cannot open " + path);
    // The stream takes over the released file and deletes it on closing.
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(path, file.release(), true));
    Ogre::ScriptCompilerManager::getSingleton().parseScript(
        stream, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
}

ScratchFolder::ScratchFolder() {
    std::random_device random;
    // The random number keeps test processes running side by side out of each other's folders.
    path_ = std::filesystem::temp_directory_path() / ("materials-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}
