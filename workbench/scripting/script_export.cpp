/*
 * Runs the host's export without a user at the dialogs. Options are parsed into dialog choices,
 * the choices are queued on a headless UI, and the export command then runs against those queued
 * answers. Afterwards the command's result, the recorded message boxes and the refused dialog
 * actions decide between a ScriptError and a summary.
 */
#include "workbench/scripting/script_export.h"

#include <chrono>
#include <filesystem>
#include <ostream>

#include <CLI/CLI.hpp>

#include "host/ui/headless/headless_backend.h"
#include "host/ui/messages.h"
#include "workbench/cli/export_command.h"
#include "workbench/cli/export_dialog_choices.h"
#include "workbench/core/core.h"

namespace workbench::scripting {

namespace {

constexpr const char* EXPORT_ERROR_CAPTION = "Exporter Message";

ExportDialogChoices parseOptions(const std::string& path, const std::vector<std::string>& options) {
    ExportDialogChoices choices;
    CLI::App parser{"workbench.export"};
    addExportDialogOptions(parser, choices);
    // CLI11 consumes a vector from its back, so {"--sample-step", "3"} has to go in as {"3",
    // "--sample-step"}.
    std::vector<std::string> reversed(options.rbegin(), options.rend());
    try {
        parser.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw ScriptError("workbench.export " + path + ": " + e.what());
    }
    return choices;
}

} // namespace

ExportSummary exportFromScript(Core& core, const std::string& path, const std::vector<std::string>& options,
                               bool selectedOnly, std::ostream& err) {
    const std::filesystem::path out = std::filesystem::absolute(path);
    std::string ext = out.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".osm")
        throw ScriptError("workbench.export: " + path + " is not an .osm file");
    // Parsed before the folder is made, so a bad option leaves nothing on disk.
    const ExportDialogChoices choices = parseOptions(path, options);
    std::error_code made;
    std::filesystem::create_directories(out.parent_path(), made);
    if (made)
        throw ScriptError("workbench.export: cannot make the folder " + out.parent_path().string() + ": " +
                          made.message());

    // Has to exist before the choices are queued and live until the boxes and refusals have been
    // read.
    ui::headless::ScopedHeadless headless;
    headless->SetDefaultFinalCommand(IDOK);
    if (std::string why = queueExportDialogs(*headless, choices); !why.empty())
        throw ScriptError("workbench.export " + path + ": " + why);
    // This start time goes to summarizeExport; the duration comes from the steady clock, which
    // changes of the system time do not affect.
    const auto fileClockStart = exportStartTime();
    const auto start = std::chrono::steady_clock::now();
    const ExportCommandResult run = runExportCommand(core, out.string(), "osm", selectedOnly);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!run.exporterFound)
        throw ScriptError("workbench.export " + path + ": no loaded exporter offers the file type osm");
    bool failed = run.doExportResult == 0;
    for (const ui::headless::MessageBoxRecord& box : headless->MessageBoxes()) {
        err << box.caption << ": " << box.text << "\n";
        // A box with the error caption means failure even when the command returned non-zero;
        // other boxes are only passed on to `err`.
        failed = failed || box.caption == EXPORT_ERROR_CAPTION;
    }
    std::string refused;
    for (const std::string& r : refusedDialogActions(*headless))
        refused += (refused.empty() ? "" : "; ") + r;
    // Tested before `failed`, so that a refused option is named even when the export failed as
    // well.
    if (!refused.empty())
        throw ScriptError("workbench.export " + path + ": the export options dialog refused " + refused);
    if (failed)
        throw ScriptError("workbench.export " + path + ": the exporter reported a failed export");
    return summarizeExport(core.scene(), selectedOnly, out.parent_path(), fileClockStart, took.count());
}

} // namespace workbench::scripting
