/*
 * Runs the exporter registered for a file extension. createExporterFor searches the class
 * directory in order and returns the first scene exporter offering the extension; runExportCommand
 * calls its DoExport and passes the answer on, leaving the result at its defaults when none
 * matches.
 */
#include "workbench/cli/export_command.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/scene_export.h"

namespace workbench {

namespace {

bool sameExtension(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        // tolower needs a value in the unsigned char range; a plain char may be negative.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(a);
    lower(b);
    return a == b;
}

std::unique_ptr<SceneExport> createExporterFor(const std::string& extension) {
    ClassDirectory& directory = GetClassDirectory();
    for (int i = 0; i < directory.Count(); ++i) {
        ClassDesc* cd = directory.At(i);
        if (!cd || cd->SuperClassID() != SCENE_EXPORT_CLASS_ID)
            continue;
        // The extensions are asked of an instance, so each candidate is created; one that does not
        // match is deleted before the next.
        std::unique_ptr<SceneExport> exporter(static_cast<SceneExport*>(cd->Create(false)));
        if (!exporter)
            continue;
        for (int e = 0; e < exporter->ExtCount(); ++e)
            if (sameExtension(exporter->Ext(e), extension))
                return exporter;
    }
    return nullptr;
}

} // namespace

ExportCommandResult runExportCommand(Interface& ip, const std::string& path, const std::string& extension,
                                     bool selectedOnly) {
    ExportCommandResult result;
    std::unique_ptr<SceneExport> exporter = createExporterFor(extension);
    if (!exporter)
        return result;
    result.exporterFound = true;
    ExpInterface scene;
    result.doExportResult =
        exporter->DoExport(path, &scene, &ip, false, selectedOnly ? SCENE_EXPORT_SELECTED : 0);
    return result;
}

} // namespace workbench
