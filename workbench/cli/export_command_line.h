#pragma once
// `workbench export SCENE OUTPUT.osm [--selected]`: the host's export command run headless, as
// an artist would run it, picking the "osm" file type. The plug-ins are those loaded when the
// command runs (the workbench loads them before any command).

#include <string>

namespace workbench {

struct ExportArguments {
    std::string scene;     // the scene document to load, or a model to import
    std::string output;    // the .osm file to write
    bool selected = false; // export the selection only
};

// Exit codes: 0 after a successful export; 1 when the export failed (the exporter raised its
// error box) or no exporter offers "osm"; 2 for unusable arguments (unreadable scene or model, missing
// output folder, an output that is not an .osm file). The log window's text goes to standard
// output, message boxes to standard error.
constexpr int EXIT_EXPORT_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;
int runExportCli(const ExportArguments& args);

} // namespace workbench
