#include "exporter/frame/scene_exporter.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <OGRE/OgrePass.h>

#include "common/animation_clip.h"
#include "common/export_request.h"
#include "exporter/animation/node_sampler.h"
#include "exporter/frame/dialogs/log_window.h"
#include "exporter/frame/dialogs/options_dialog.h"
#include "exporter/frame/engine_objects.h"
#include "exporter/frame/export_walk.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/frame/strings.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/program_declarations.h"
#include "exporter/materials/sky_material.h"
#include "exporter/scene/scene_file_writer.h"
#include "exporter/state/export_log.h"
#include "exporter/state/exported_objects.h"
#include "exporter/state/file_names.h"
#include "exporter/state/texture_shipment.h"
#include "host/io/file_replacement.h"
#include "host/io/folder_lock.h"
#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/ui/message_box.h"

namespace {

unsigned long noProgressWork(void*) {
    return 0;
}

// What the host asks of this export beyond the options dialog; the defaults when it asks
// nothing.
ExportRequest hostRequest() {
    if (auto* request = static_cast<IExportRequest*>(GetCOREInterface(EXPORT_REQUEST_INTERFACE_ID)))
        return request->request();
    return {};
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

// Every clip is sampled at each of its frames for each animated node: a clip longer than the
// limit is refused before any work, naming it and its frames.
void checkClipLengths(const AnimationClipList& clips) {
    for (const AnimationClip& clip : clips) {
        if (clip.external)
            continue;
        const long long frames = static_cast<long long>(clip.end) - clip.start + 1;
        if (frames > AnimationClip::maxSampledFrames)
            throw std::runtime_error("the animation clip \"" + clip.name + "\" spans " +
                                     std::to_string(frames) + " frames (" + std::to_string(clip.start) +
                                     " to " + std::to_string(clip.end) + "); an export samples at most " +
                                     std::to_string(AnimationClip::maxSampledFrames) +
                                     " frames a clip: shorten the clip or the animation range");
    }
}

// Everything between the log's creation and the clean-up; throws on failures of the export as
// a whole. The scene file is saved last, and replaces an existing one only once it is complete:
// a run that fails before leaves the earlier file.
void exportToFiles(LibraryState& library, const ExportRequest& request, const std::string& name,
                   Interface* ip, ExportLog& log) {
    checkClipLengths(library.clips);
    std::optional<EngineObjects> engine;
    if (library.engine.viewportInterface)
        engine.emplace(EngineObjects::Borrowed{});
    else
        engine.emplace(exportFilePath(library.exportFolder, "ogre.log"), hostResourcesCfg(*ip));
    TextureShipment textures(library.exportFolder, request.textures, &log, engine->resourceLocations());
    library.textures = &textures;
    struct Unset {
        LibraryState& library;
        ~Unset() { library.textures = nullptr; }
    } unset{library};

    ip->ProgressStart(GetString(IDS_PROGRESS_TITLE), true, noProgressWork, nullptr);
    log.logMessage("== Exporting Objects ==\r\n");

    const ExportRun run = library.run();
    SceneFileWriter writer(name, library.options, library.clips, NodeAnimationSampler(sampleNodeAnimations),
                           &log);
    exportSkyMaterial(library.scene, run, &log);
    writer.writeSceneSettings(library.scene);
    walkScene(ip, writer, log);

    if (!library.options.has(ExportFlag::perObjectMaterialFile)) {
        log.logMessage("\r\n== Exporting Materials ==\r\n");
        writeMaterialScript(run, materialFileFor(name), &log);
    }
    engine->release();
    if (!writer.save())
        throw std::runtime_error("the scene file " + name + " was not written");
}

// Temporaries of an export that was killed before it could remove them; only called while this
// run holds the folder's lock, so none of them belongs to a run under way.
void removeStaleTemporaries(const std::string& folder, ExportLog& log) {
    std::error_code ec;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code kind;
        if (!isExportTemporaryName(name) || !entry.is_regular_file(kind))
            continue;
        std::error_code removed;
        if (std::filesystem::remove(entry.path(), removed))
            log.logMessage("Removed " + name + ", left by an export that was interrupted\r\n");
    }
}

// Objects that were not exported whole fail the run once it has written the rest: the log and
// the message (which a command line prints on standard error) name each one and why.
void reportObjectFailures(ExportLog& log) {
    const std::vector<ExportLog::ObjectFailure> failures = log.failures();
    if (failures.empty())
        return;
    std::string text = std::to_string(failures.size()) + " object(s) failed:";
    for (const ExportLog::ObjectFailure& f : failures)
        text += "\n" + f.object + ": " + f.reason;
    log.logMessage("\r\n" + text + "\r\n");
    MessageBox(nullptr, "Error while exporting scene\n\n" + text, "Exporter Message", MB_OK);
}

} // namespace

int SceneExporter::DoExport(const std::string& name, ExpInterface*, Interface* ip, bool suppressPrompts,
                            DWORD options) {
    LibraryState& library = exporterLibrary();
    ExportOptions& opts = library.options;
    opts.exportSelected = options == SCENE_EXPORT_SELECTED;
    if (!suppressPrompts && runOptionsDialog(ip->GetMAXHWnd(), *ip) == 0) {
        // The switch belongs to this run only; left on, it would restrict the viewport's live walks.
        opts.exportSelected = false;
        return 1;
    }

    // Bare output names land beside the scene file, whatever the process's working directory.
    std::error_code unusable;
    std::filesystem::path exportPath = std::filesystem::absolute(name, unusable);
    library.exportFolder = unusable ? std::string() : exportPath.parent_path().string();
    // One run at a time writes into a folder, before this one even opens its log there.
    std::optional<FolderLock> folderLock;
    std::string lockError;
    if (!library.exportFolder.empty()) {
        try {
            folderLock.emplace(library.exportFolder);
            if (!folderLock->held())
                lockError = "Another export is writing into the folder " + library.exportFolder +
                            "; export again once it has finished";
        } catch (const std::system_error& e) {
            lockError = e.what();
        }
    }
    if (!lockError.empty()) {
        MessageBox(nullptr, "Error while exporting scene\n\n" + lockError, "Exporter Message", MB_OK);
        opts.exportSelected = false;
        library.exportFolder.clear();
        return 1;
    }
    auto log = std::make_unique<ExportLog>(exportFilePath(library.exportFolder, "Tallow.log"));
    if (!library.exportFolder.empty())
        removeStaleTemporaries(library.exportFolder, *log);
    library.materials.converterFlags &= ~ConverterFlag::rebuildExistingMaterials;
    opts.flags |= ExportFlag::fileExportRunning;
    try {
        const ExportRequest request = hostRequest();
        opts.compactBuffers = request.compactBuffers;
        exportToFiles(library, request, name, ip, *log);
        reportObjectFailures(*log);
    } catch (const std::exception& e) {
        // A failure that knows its cause (a file that cannot be written, with the system's
        // reason) says it; only one without a cause is a fault to report.
        log->logMessage(std::string("\r\nExport failed: ") + e.what() + "\r\n");
        MessageBox(nullptr, std::string("Error while exporting scene\n\n") + e.what(), "Exporter Message",
                   MB_OK);
    } catch (...) {
        MessageBox(nullptr, "Error while exporting scene\n\nPlease report", "Exporter Message", MB_OK);
    }

    library.exported.clear();
    library.materials.queued.clear();
    Ogre::Pass::processPendingPassUpdates();
    ip->ProgressEnd();
    opts.flags &= ~ExportFlag::fileExportRunning;
    library.materials.converterFlags |= ConverterFlag::rebuildExistingMaterials;
    opts.exportSelected = false;
    opts.compactBuffers = false;
    showLogWindow(ip->GetMAXHWnd(), *log);
    log.reset();
    library.exportFolder.clear();
    return 1;
}
