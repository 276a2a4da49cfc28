// exportMesh: one node's mesh as a file export of its own, outside the export command.

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>

#include <OGRE/OgrePass.h>

#include "exporter/frame/engine_objects.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/frame/settings_store.h"
#include "exporter/frame/tallow_interface.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/materials/material_script.h"
#include "exporter/state/file_names.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "host/scene/node.h"

namespace {

// A file export of one mesh: bare names of the run (skeletons, the engine log) land beside the
// mesh file; the folder, the options and the material queue are as before afterwards.
class SingleMeshRun {
public:
    SingleMeshRun(const std::filesystem::path& file, LibraryState& library)
        : library_(library), savedFolder_(library.exportFolder) {
        library_.exportFolder = file.parent_path().string();
        library_.options.flags |= ExportFlag::fileExportRunning;
    }
    ~SingleMeshRun() {
        library_.options.flags &= ~ExportFlag::fileExportRunning;
        library_.materials.queued.clear();
        Ogre::Pass::processPendingPassUpdates();
        library_.exportFolder = savedFolder_;
    }
    SingleMeshRun(const SingleMeshRun&) = delete;
    SingleMeshRun& operator=(const SingleMeshRun&) = delete;

private:
    LibraryState& library_;
    std::string savedFolder_;
};

} // namespace

void ExporterInterface::exportMesh(INode* node, TimeValue time, const std::string& filename) {
    if (!node)
        throw std::invalid_argument("exportMesh: no node");
    if (filename.empty())
        throw std::invalid_argument("exportMesh " + node->GetName() + ": no file name");
    Object* object = node->EvalWorldState(time).obj;
    if (!object || !object->CanConvertToType(TRIOBJ_CLASS_ID))
        throw std::invalid_argument("exportMesh " + node->GetName() + ": the node has no mesh");
    const std::filesystem::path file = std::filesystem::absolute(filename);
    const std::string materialFile = std::filesystem::path(file).replace_extension(".material").string();

    // The options the artist stored with the scene (or the scene defaults), as the export
    // command's dialog starts from them.
    if (Interface* ip = GetCOREInterface(); ip && ip->GetRootNode())
        loadExportSettings(*ip->GetRootNode(), library_.options, library_.clips,
                           library_.materials.converterFlags);
    SingleMeshRun run(file, library_);
    std::optional<EngineObjects> engine;
    if (library_.engine.viewportInterface)
        engine.emplace(EngineObjects::Borrowed{});
    else
        engine.emplace(exportFilePath(library_.exportFolder, "ogre.log"));

    TriObject* tri = static_cast<TriObject*>(object->ConvertToType(time, TRIOBJ_CLASS_ID));
    std::unique_ptr<TriObject> converted(tri != object ? tri : nullptr);
    if (!tri)
        throw std::runtime_error("exportMesh " + node->GetName() + ": the mesh cannot be read");
    Mesh& mesh = tri->GetMesh();
    mesh.buildNormals();

    const ObjectNames names = makeObjectNames(node->GetName());
    Mtl* material = node->GetMtl();
    const std::string materialName =
        makeMaterialName(material ? material->GetName() : names.meshName + "_material");
    std::error_code none;
    const auto before = std::filesystem::exists(file, none) ? std::filesystem::last_write_time(file, none)
                                                            : std::filesystem::file_time_type::min();
    const ExportRun exportRun = library_.run();
    {
        MeshCompiler compiler(exportRun, names.meshName, names.entityName, names.sceneNodeName, node, time,
                              nullptr, false);
        if (material)
            compiler.addMaterial(material, materialName, node->GetUnlitSwitch());
        else
            compiler.addDefaultMaterial(materialName, node->GetUnlitSwitch());
        feedMesh(compiler, mesh);
        compiler.compilemesh(file.string());
    }
    if (!library_.options.has(ExportFlag::perObjectMaterialFile))
        writeMaterialScript(exportRun, materialFile, nullptr);
    engine->release();
    // The compile reports its failures to the engine log only; a mesh file it did not write is
    // the sign of one (a good file it would have replaced stays as it was).
    if (!std::filesystem::exists(file, none) || std::filesystem::last_write_time(file, none) == before)
        throw std::runtime_error("exportMesh " + node->GetName() + ": " + file.string() +
                                 " was not written (the engine log " +
                                 exportFilePath(library_.exportFolder, "ogre.log") + " says why)");
}
