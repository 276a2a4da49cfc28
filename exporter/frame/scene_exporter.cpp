#include "exporter/frame/scene_exporter.h"

#include <filesystem>
#include <memory>
#include <optional>

#include <OGRE/OgrePass.h>

#include "exporter/frame/dialogs/log_window.h"
#include "exporter/frame/dialogs/options_dialog.h"
#include "exporter/frame/engine_objects.h"
#include "exporter/frame/export_log.h"
#include "exporter/frame/export_walk.h"
#include "exporter/frame/exported_objects.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/file_names.h"
#include "exporter/frame/pending_file.h"
#include "exporter/frame/strings.h"
#include "exporter/geometry/node_sampler.h"
#include "exporter/materials/material_table.h"
#include "exporter/materials/sky_material.h"
#include "exporter/scene/scene_file_writer.h"
#include "host/scene/node.h"
#include "host/ui/message_box.h"

namespace {

unsigned long noProgressWork(void*) {
    return 0;
}

// The single material script: the export path without its last four characters (its ".osm").
std::string materialFileFor(const std::string& exportPath) {
    std::string stem = exportPath.size() > 4 ? exportPath.substr(0, exportPath.size() - 4) : std::string();
    return stem + ".material";
}

// Walks the root's children with the progress bar; a confirmed cancel request stops the walk
// after the current top-level subtree.
void walkScene(Interface* ip, SceneFileWriter& writer, ExportLog& log) {
    INode* root = ip->GetRootNode();
    int count = root->NumberOfChildren();
    for (int i = 0; i < count; ++i) {
        exportNode(root->GetChildNode(i), &writer, &log);
        ip->ProgressUpdate((100 / count) * (i + 1));
        if (ip->GetCancel()) {
            if (MessageBox(ip->GetMAXHWnd(), "Really Cancel?", "Question", MB_ICONQUESTION | MB_YESNO) ==
                IDYES)
                break;
            ip->SetCancel(false);
        }
    }
}

// Everything between the log's creation and the clean-up; throws on failures of the export as
// a whole. The scene file replaces an existing one only once it is complete.
void exportToFiles(const std::string& name, Interface* ip, ExportLog& log) {
    EngineContext& ec = engineContext();
    std::optional<EngineObjects> engine;
    if (ec.viewportInterface)
        engine.emplace(EngineObjects::Borrowed{});
    else
        engine.emplace(exportFilePath("ogre.log"));

    ip->ProgressStart(GetString(IDS_PROGRESS_TITLE), true, noProgressWork, nullptr);
    log.logMessage("== Exporting Objects ==\r\n");

    PendingFile sceneFile(name);
    auto writer =
        std::make_unique<SceneFileWriter>(sceneFile.path(), NodeAnimationSampler(sampleNodeAnimations), &log);
    exportSkyMaterial(sceneSettings(), &log);
    writer->writeSceneSettings(sceneSettings());
    walkScene(ip, *writer, log);

    if (!exportOptions().has(ExportFlag::perObjectMaterialFile)) {
        log.logMessage("\r\n== Exporting Materials ==\r\n");
        MaterialTable(&log).writeMaterials(materialFileFor(name));
    }
    engine->release();
    writer.reset();
    sceneFile.commit();
}

} // namespace

int SceneExporter::DoExport(const std::string& name, ExpInterface*, Interface* ip, bool suppressPrompts,
                            DWORD options) {
    ExportOptions& opts = exportOptions();
    opts.exportSelected = options == SCENE_EXPORT_SELECTED;
    if (!suppressPrompts && runOptionsDialog(ip->GetMAXHWnd(), *ip) == 0) {
        // The switch belongs to this run only; left on, it would restrict the viewport's live walks.
        opts.exportSelected = false;
        return 1;
    }

    // Bare output names land beside the scene file, whatever the process's working directory.
    std::error_code unusable;
    std::filesystem::path exportPath = std::filesystem::absolute(name, unusable);
    exportFolder() = unusable ? std::string() : exportPath.parent_path().string();
    auto log = std::make_unique<ExportLog>(exportFilePath("Tallow.log"));
    materialConverterFlags() &= ~ConverterFlag::rebuildExistingMaterials;
    opts.flags |= ExportFlag::fileExportRunning;
    try {
        exportToFiles(name, ip, *log);
    } catch (...) {
        MessageBox(nullptr, "Error while exporting scene\n\nPlease report", "Exporter Message", MB_OK);
    }

    exportedObjects().clear();
    exportedMaterials().clear();
    Ogre::Pass::processPendingPassUpdates();
    ip->ProgressEnd();
    opts.flags &= ~ExportFlag::fileExportRunning;
    materialConverterFlags() |= ConverterFlag::rebuildExistingMaterials;
    opts.exportSelected = false;
    showLogWindow(ip->GetMAXHWnd(), *log);
    log.reset();
    exportFolder().clear();
    return 1;
}
