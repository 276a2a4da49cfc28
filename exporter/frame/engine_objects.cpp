/*
 * Creates the OGRE singletons a file export needs, in dependency order, and publishes those that
 * have a slot in engineContext(). Both constructors finish by creating the serializers. Teardown
 * has one path, release(), reached from the caller, the destructor or the failed constructor, and
 * borrowed_ selects whether it destroys managers or only takes queued materials out of them.
 */
#include "exporter/frame/engine_objects.h"

#include <OGRE/MeshLodGenerator/OgreMeshLodGenerator.h>
#include <OGRE/OgreArchiveManager.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>
#include <OGRE/OgreFileSystem.h>
#include <OGRE/OgreLodStrategyManager.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreMaterialSerializer.h>
#include <OGRE/OgreMath.h>
#include <OGRE/OgreMeshManager.h>
#include <OGRE/OgreMeshSerializer.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreSkeletonManager.h>
#include <OGRE/OgreSkeletonSerializer.h>
#include <OGRE/OgreTextureManager.h>

#include "common/viewport_interface.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/materials/program_declarations.h"

namespace {

// Clears a context slot only when it still holds our object, then destroys the object.
template <typename Slot, typename Owned> void destroyPublished(Slot*& slot, std::unique_ptr<Owned>& owned) {
    // An object that was never created has a null owner, so after a creation that failed half way
    // the slot stays untouched and the reset does nothing.
    if (owned && slot == owned.get())
        slot = nullptr;
    owned.reset();
}

} // namespace

EngineObjects::EngineObjects(const std::string& ogreLogPath, const std::string& resourcesCfg)
    : borrowed_(false) {
    EngineContext& ec = engineContext();
    try {
        // The log manager comes first because the other engine objects write to the log through
        // its singleton.
        logManager_ = std::make_unique<Ogre::LogManager>();
        // No debugger output: on this platform the engine's debugger channel is the console.
        logManager_->createLog(ogreLogPath, true, false, false);
        ec.logManager = logManager_.get();
        math_ = std::make_unique<Ogre::Math>();
        resourceGroupManager_ = std::make_unique<Ogre::ResourceGroupManager>();
        ec.resourceGroupManager = resourceGroupManager_.get();
        archiveManager_ = std::make_unique<Ogre::ArchiveManager>();
        fileSystemArchives_ = std::make_unique<Ogre::FileSystemArchiveFactory>();
        // The archive manager keeps only a raw pointer to the factory; fileSystemArchives_ stays
        // the owner and must outlive the manager.
        archiveManager_->addArchiveFactory(fileSystemArchives_.get());
        // Meshes and materials take their default LOD strategy from here when they are created.
        lodStrategyManager_ = std::make_unique<Ogre::LodStrategyManager>();
        // Resource managers register with the resource group manager in their constructors, so
        // that one must already exist.
        meshManager_ = std::make_unique<Ogre::MeshManager>();
        ec.meshManager = meshManager_.get();
        bufferManager_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
        ec.defaultHardwareBufferManager = bufferManager_.get();
        skeletonManager_ = std::make_unique<Ogre::SkeletonManager>();
        ec.skeletonManager = skeletonManager_.get();
        // Texture units of the converted materials need a texture manager to exist.
        textureManager_ = std::make_unique<Ogre::DefaultTextureManager>();
        materialManager_ = std::make_unique<Ogre::MaterialManager>();
        // Sets up the default settings that new materials start from. The manager is published
        // only once this has succeeded.
        materialManager_->initialise();
        ec.materialManager = materialManager_.get();
        lodGenerator_ = std::make_unique<Ogre::MeshLodGenerator>();
        programs_ = std::make_unique<ExportPrograms>(resourcesCfg);
        createSerializers();
    } catch (...) {
        // C++ runs no destructor for an object whose constructor threw. The unique_ptr members
        // would still free themselves, but the raw serializers and the pointers in engineContext()
        // would stay behind.
        release();
        throw;
    }
}

// Needs a viewportInterface that is not null. The managers stay the viewport's property, so the
// owning members remain empty.
EngineObjects::EngineObjects(Borrowed) : borrowed_(true) {
    engineContext().viewportInterface->configure();
    createSerializers();
}

EngineObjects::~EngineObjects() {
    release();
}

// The context slots hold the only pointers to the serializers, and release() deletes through them.
// The slots are overwritten without freeing what they held, so this runs once per object.
void EngineObjects::createSerializers() {
    EngineContext& ec = engineContext();
    ec.meshSerializer = new Ogre::MeshSerializer();
    ec.materialSerializer = new Ogre::MaterialSerializer();
    ec.skeletonSerializer = new Ogre::SkeletonSerializer();
}

void EngineObjects::release() {
    if (released_)
        return;
    // Set before the teardown starts, so that a second call, such as the destructor's after an
    // explicit release, returns at once.
    released_ = true;
    EngineContext& ec = engineContext();
    delete ec.meshSerializer;
    delete ec.materialSerializer;
    delete ec.skeletonSerializer;
    ec.meshSerializer = nullptr;
    ec.materialSerializer = nullptr;
    ec.skeletonSerializer = nullptr;
    if (borrowed_)
        removeQueuedMaterialsFromViewport();
    else
        destroyOwnManagers();
}

void EngineObjects::removeQueuedMaterialsFromViewport() {
    // File exports leave no materials behind in the live engine.
    Ogre::MaterialManager* manager = engineContext().materialManager;
    for (const Ogre::MaterialPtr& material : exportedMaterials()) {
        if (!material)
            continue;
        // Removal drops only the manager's reference. Unloading first frees the material's
        // resources even if something else still holds a pointer to it.
        material->unload();
        if (manager)
            manager->remove(material);
    }
    exportedMaterials().clear();
}

// The order follows who uses whom and is not the exact reverse of creation. Users go before what
// they use, and each published slot is cleared before its object dies.
void EngineObjects::destroyOwnManagers() {
    EngineContext& ec = engineContext();
    // The run's materials belong to the manager about to go.
    exportedMaterials().clear();
    lodGenerator_.reset();
    // Meshes hold skeleton pointers: the mesh manager goes before the skeleton manager.
    destroyPublished(ec.meshManager, meshManager_);
    // Meshes own hardware buffers, so the buffer manager may go only after the mesh manager.
    destroyPublished(ec.defaultHardwareBufferManager, bufferManager_);
    destroyPublished(ec.skeletonManager, skeletonManager_);
    destroyPublished(ec.materialManager, materialManager_);
    // Materials can refer to GPU programs, so the programs outlast the material manager.
    programs_.reset();
    textureManager_.reset();
    // Meshes and materials point to LOD strategies, so this follows both of their managers.
    lodStrategyManager_.reset();
    // The resource managers unregister from this one in their destructors, so it has to outlive
    // them.
    destroyPublished(ec.resourceGroupManager, resourceGroupManager_);
    // The archive manager hands its archives back to their factories when destroyed, so the
    // factory goes after it.
    archiveManager_.reset();
    fileSystemArchives_.reset();
    math_.reset();
    // Last, so that the other destructors can still write to the log.
    destroyPublished(ec.logManager, logManager_);
}

// Also empty after release(), which destroys programs_, so ask before that.
std::vector<std::string> EngineObjects::resourceLocations() const {
    return programs_ ? programs_->locations() : std::vector<std::string>();
}
