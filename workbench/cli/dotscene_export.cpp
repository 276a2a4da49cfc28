#include "workbench/cli/dotscene_export.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <OGRE/Ogre.h>
#include <OGRE/OgreDefaultHardwareBufferManager.h>

#include "host/io/file_replacement.h"
#include "sceneloader/dotscene_writer.h"
#include "sceneloader/scene_loader.h"
#include "workbench/cli/text_file.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

// An engine without render system, enough to load meshes: the workbench has none of its own
// once the exporter has destroyed its managers. Its log goes nowhere: the export's logs are
// the exporter's.
class MeshReadingEngine {
public:
    MeshReadingEngine() {
        if (Ogre::Root::getSingletonPtr())
            return;
        logs_ = std::make_unique<Ogre::LogManager>();
        logs_->createLog("dotscene", true, false, true);
        root_ = std::make_unique<Ogre::Root>("", "", "");
        buffers_ = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    }
    ~MeshReadingEngine() {
        root_.reset();
        buffers_.reset();
        logs_.reset();
    }
    MeshReadingEngine(const MeshReadingEngine&) = delete;
    MeshReadingEngine& operator=(const MeshReadingEngine&) = delete;

private:
    std::unique_ptr<Ogre::LogManager> logs_;
    std::unique_ptr<Ogre::Root> root_;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers_;
};

// The material names of a mesh as its file holds them. The engine keeps a submesh's material
// only when that material exists, and the scripts are not loaded here: their names are taken
// as they are read. The skeleton is not needed, so it is not loaded either.
class MaterialNames : public Ogre::MeshSerializerListener {
public:
    void processMaterialName(Ogre::Mesh*, Ogre::String* name) override { names.insert(*name); }
    void processSkeletonName(Ogre::Mesh*, Ogre::String* name) override { name->clear(); }
    void processMeshCompleted(Ogre::Mesh*) override {}

    std::set<std::string> names;
};

// The material every submesh of the mesh names, or empty when they differ (or it cannot be
// read: the entity then keeps whatever its mesh has).
std::string singleMaterial(const std::string& meshFile, const std::string& group) {
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    MaterialNames materials;
    meshes.setListener(&materials);
    try {
        Ogre::MeshPtr mesh = meshes.load(meshFile, group);
        meshes.remove(mesh);
    } catch (const Ogre::Exception&) {
        materials.names.clear();
    }
    meshes.setListener(nullptr);
    return materials.names.size() == 1 ? *materials.names.begin() : std::string();
}

std::map<std::string, std::string> entityMaterials(const sceneloader::SceneDescription& scene,
                                                   const fs::path& folder) {
    MeshReadingEngine engine;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const std::string group = "DotScene:" + folder.string();
    groups.createResourceGroup(group);
    // Not initialised: only the meshes are wanted, not the material scripts beside them.
    groups.addResourceLocation(folder.string(), "FileSystem", group);
    std::map<std::string, std::string> materials;
    std::map<std::string, std::string> byMesh;
    for (const sceneloader::EntityDesc& e : scene.entities) {
        auto known = byMesh.find(e.meshFile);
        if (known == byMesh.end())
            known = byMesh.emplace(e.meshFile, singleMaterial(e.meshFile, group)).first;
        if (!known->second.empty())
            materials[e.node.name] = known->second;
    }
    groups.destroyResourceGroup(group);
    return materials;
}

} // namespace

std::string dotSceneFileFor(const std::string& osmPath) {
    return fs::path(osmPath).replace_extension(".scene").string();
}

std::string writeDotSceneBeside(const std::string& osmPath) {
    const std::string target = dotSceneFileFor(osmPath);
    try {
        sceneloader::SceneDescription scene = sceneloader::readSceneDescription(osmPath);
        sceneloader::DotSceneOptions options;
        options.entityMaterials = entityMaterials(scene, fs::absolute(osmPath).parent_path());
        const std::string document = sceneloader::dotSceneDocument(scene, options);
        replaceFileAtomically(target, [&](const std::string& temporary) { writeText(temporary, document); });
        return {};
    } catch (const sceneloader::SceneFileError& e) {
        return std::string("no DotScene file: ") + e.what();
    } catch (const std::system_error& e) {
        return e.what();
    } catch (const Ogre::Exception& e) {
        return target + ": " + e.getDescription();
    }
}

} // namespace workbench
