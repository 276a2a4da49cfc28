#pragma once
// The engine objects of one file export. Without the live viewport the export creates its own
// managers (and the support objects this engine version needs to build meshes, materials and
// LOD levels without a render system) and destroys them at its end; with the viewport it
// borrows the viewport's managers, which the viewport lends by its configure operation, and only
// takes back out of them the materials the run queued. Either way the three serializers are the
// export's own. Everything is published in engineContext() while it exists.
//
// release() ends the objects' life at the point the export sequence asks for; the destructor
// does the same when an error skipped it, so a throw cannot leak a manager or leave a dangling
// pointer in engineContext().

#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class ArchiveFactory;
class ArchiveManager;
class DefaultHardwareBufferManager;
class DefaultTextureManager;
class LodStrategyManager;
class LogManager;
class MaterialManager;
class Math;
class MeshLodGenerator;
class MeshManager;
class ResourceGroupManager;
class SkeletonManager;
} // namespace Ogre
class ExportPrograms;

class EngineObjects {
public:
    // Own objects; the engine log goes to ogreLogPath. The GPU programs declared in the resource
    // locations of `resourcesCfg` (a resources.cfg; empty or missing: none) are known to the run
    // (materials/program_declarations.h). Throws an engine exception when an engine object of the
    // same kind already exists in the process (the engine allows one of each).
    explicit EngineObjects(const std::string& ogreLogPath, const std::string& resourcesCfg = {});
    // The viewport's objects, already written into engineContext(); calls its configure first.
    struct Borrowed {};
    explicit EngineObjects(Borrowed);
    ~EngineObjects();
    EngineObjects(const EngineObjects&) = delete;
    EngineObjects& operator=(const EngineObjects&) = delete;

    // Destroys the serializers, then the own managers (clearing their pointers) or, when
    // borrowed, unloads every material of exportedMaterials() from the viewport's material
    // manager and removes it there. Idempotent.
    void release();

    bool borrowed() const { return borrowed_; }
    // The folders of the host's resources.cfg known to the run (empty when borrowed or none).
    std::vector<std::string> resourceLocations() const;

private:
    void createSerializers();
    void destroyOwnManagers();
    void removeQueuedMaterialsFromViewport();

    bool borrowed_;
    bool released_ = false;
    // Own objects (empty when borrowed), in creation order.
    std::unique_ptr<Ogre::LogManager> logManager_;
    std::unique_ptr<Ogre::Math> math_;
    std::unique_ptr<Ogre::ResourceGroupManager> resourceGroupManager_;
    std::unique_ptr<Ogre::ArchiveManager> archiveManager_;
    std::unique_ptr<Ogre::ArchiveFactory> fileSystemArchives_;
    std::unique_ptr<Ogre::LodStrategyManager> lodStrategyManager_;
    std::unique_ptr<Ogre::MeshManager> meshManager_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> bufferManager_;
    std::unique_ptr<Ogre::SkeletonManager> skeletonManager_;
    std::unique_ptr<Ogre::DefaultTextureManager> textureManager_;
    std::unique_ptr<Ogre::MaterialManager> materialManager_;
    std::unique_ptr<Ogre::MeshLodGenerator> lodGenerator_;
    std::unique_ptr<ExportPrograms> programs_; // GPU programs declared in the host's resources
};
