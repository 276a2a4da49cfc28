#pragma once
// `workbench export SCENE OUTPUT.osm [--selected] [export options] [--save-scene]`: the host's
// export command run headless, as an artist would run it, picking the "osm" file type. The
// plug-ins are those loaded when the command runs (the workbench loads them before any command).

#include <string>

#include "common/export_request.h"
#include "workbench/cli/export_dialog_choices.h"

namespace workbench {

struct ExportArguments {
    std::string scene;          // the scene document to load, or a model to import
    std::string output;         // the .osm file to write
    bool selected = false;      // export the selection only
    ExportDialogChoices dialog; // what to set in the export options dialog before Export
    bool saveScene = false;     // write the scene document back, with the settings Export stored
    bool dotScene = false;      // also write NAME.scene, the DotScene form of NAME.osm
    std::string depfile;        // when set, write a Make/Ninja dependency file of the inputs here
    ExportRequest request;      // what the exporter is asked beyond the options dialog
    std::string report;         // when set, write the run's report (JSON) here
    int importTimeLimit = 0;    // seconds Assimp may take to read a model
};

// Exit codes: 0 after a successful export; 1 when the export failed (the exporter raised its
// error box), no exporter offers "osm", the options dialog could not carry out an export option
// or the scene could not be saved, or the DotScene, dependency or report file could not be written; 2 for
// unusable arguments (unreadable scene or model, missing output folder, an output that is not an .osm file,
// export options that cannot be used,
// --save-scene for a model). The log window's text goes to standard output, message boxes to
// standard error.
constexpr int EXIT_EXPORT_FAILED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;
int runExportCli(const ExportArguments& args);

} // namespace workbench
