#include <filesystem>
#include <memory>

#include "exporter/frame/export_walk.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/geometry/mesh_compiler.h"
#include "exporter/geometry/mesh_feed.h"
#include "exporter/scene/scene_file_writer.h"
#include "exporter/state/export_log.h"
#include "exporter/state/exported_objects.h"
#include "exporter/state/file_names.h"
#include "host/scene/material.h"
#include "host/scene/node.h"

namespace {

// The triangle form of an object, deleted after use when the conversion made a new object.
class TriangleMesh {
public:
    TriangleMesh(Object* source, TimeValue time)
        : source_(source), tri_(static_cast<TriObject*>(source->ConvertToType(time, TRIOBJ_CLASS_ID))) {}
    ~TriangleMesh() {
        if (tri_ != source_)
            delete tri_;
    }
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;
    TriObject* get() const { return tri_; }

private:
    Object* source_;
    TriObject* tri_;
};

// The scene file links a mesh file only when there is one. With meshes off (the stored options
// of a scene may say so) none is written: an earlier export's file is linked, but an entity
// naming a file that is not there would make a loader refuse the whole scene, so the object
// fails instead, named.
bool meshFileToLink(INode& node, const ObjectNames& names, ExportLog* log) {
    const ExportOptions& options = exportOptions();
    if (options.has(ExportFlag::exportMeshes) || !options.has(ExportFlag::exportEntities))
        return true;
    const std::string path = exportFilePath(names.meshFileName);
    if (std::filesystem::is_regular_file(path))
        return true;
    if (log)
        log->recordFailure(node.GetName(), "mesh " + names.meshName +
                                               ": meshes are not exported (the export options say so) and " +
                                               path +
                                               " is not there from an earlier export; its entity is "
                                               "left out of the scene file");
    return false;
}

void exportNewMesh(INode* node, TimeValue time, Object* baseObject, Mtl* material, const ObjectNames& names,
                   const std::string& materialName, SceneFileWriter* writer, ExportLog* log) {
    if (!baseObject->CanConvertToType(TRIOBJ_CLASS_ID))
        return;
    TriangleMesh tri(baseObject, time);
    if (!tri.get())
        return;
    Mesh& mesh = tri.get()->GetMesh();
    mesh.buildNormals();
    if (mesh.getNumVerts() <= 2)
        return;
    MeshCompiler compiler(libraryRun(), names.meshName, names.entityName, names.sceneNodeName, node, time,
                          log, false);
    if (material)
        compiler.addMaterial(material, materialName, node->GetUnlitSwitch());
    else
        compiler.addDefaultMaterial(materialName, node->GetUnlitSwitch());
    feedMesh(compiler, mesh);
    compiler.compilemesh(exportFilePath(names.meshFileName));
    // Instances of an object left out would link the missing file too: they fail on their own.
    if (writer && !meshFileToLink(*node, names, log))
        return;
    if (writer)
        writer->writeEntity(node, time, names.entityName, names.meshFileName, compiler.deformed());
    exportedObjects().add(baseObject, material, node);
}

std::string meshFileName(const std::string& base) {
    return sanitizeFileName(base + ".mesh");
}

// Two nodes whose mesh files would come out the same ("a/b" and "a_b", two nodes named "Dup")
// would write one file for both: the later one's mesh and files get a suffix.
ObjectNames withUniqueFileName(INode* node, ObjectNames names, ExportLog* log) {
    INode* holder = nullptr;
    const std::string base = exportedObjects().claimFileBase(node, names.entityName, meshFileName, holder);
    if (!holder)
        return names;
    names.meshName = base + "_mesh";
    names.meshFileName = meshFileName(base);
    if (log)
        log->logMessage("Warning: nodes \"" + holder->GetName() + "\" and \"" + node->GetName() +
                        "\" give the same mesh file name " + meshFileName(names.entityName) + "; \"" +
                        node->GetName() + "\" is written as " + names.meshFileName + "\r\n");
    return names;
}

void exportInstance(INode* node, TimeValue time, INode* firstCopy, const ObjectNames& names,
                    SceneFileWriter* writer, ExportLog* log) {
    std::string m = exportedObjects().fileBaseOf(firstCopy);
    if (m.empty())
        m = (engineContext().liveMode ? LIVE_PREFIX : "") + firstCopy->GetName();
    MeshCompiler compiler(libraryRun(), m + "_mesh", names.entityName, names.sceneNodeName, node, time,
                          nullptr, true);
    compiler.placeInstanceEntity();
    if (writer)
        writer->writeEntity(node, time, names.entityName, sanitizeFileName(m + ".mesh"), compiler.deformed());
    if (log)
        log->logMessage("\t(instance) object exported \r\n");
}

} // namespace

void exportMeshNode(INode* node, TimeValue time, SceneFileWriter* writer, ExportLog* log) {
    if (skippedAsHidden(node))
        return;
    Mtl* material = node->GetMtl();
    ObjectNames names = makeObjectNames(node->GetName());
    if (log)
        log->logMessage("Exporting Object: " + names.entityName + "\r\n");

    Object* baseObject = node->EvalWorldState(0).obj;
    if (!baseObject)
        return;
    int match = exportedObjects().find(baseObject, material);
    if (match >= 0) {
        exportInstance(node, time, exportedObjects().nodes[static_cast<std::size_t>(match)], names, writer,
                       log);
        return;
    }
    names = withUniqueFileName(node, names, log);
    const std::string materialName =
        makeMaterialName(material ? material->GetName() : names.meshName + "_material");
    exportNewMesh(node, time, baseObject, material, names, materialName, writer, log);
}
