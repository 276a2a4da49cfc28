#pragma once
// The host's export command, as the artist runs it from the File menu: pick a file type, pick a
// file, and the scene exporter that offers that type exports the scene to it.

#include <string>

class Interface;

namespace workbench {

struct ExportCommandResult {
    bool exporterFound = false; // a loaded scene-export class offers the file type
    int doExportResult = 0;     // what the exporter's DoExport answered (0: it failed)
};

// Looks through the class directory for a scene-export class (super class 0xA20) whose
// extensions include `extension` (without the dot, compared without regard to case), creates
// its exporter, runs DoExport on `path` with prompts on and the export-selected option when
// `selectedOnly`, and deletes the exporter again. ip is the running host.
ExportCommandResult runExportCommand(Interface& ip, const std::string& path, const std::string& extension,
                                     bool selectedOnly);

} // namespace workbench
