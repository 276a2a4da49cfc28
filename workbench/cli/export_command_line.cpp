#include "workbench/cli/export_command_line.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "common/exporter_interface.h"
#include "common/plugin_ids.h"
#include "host/scene/interface.h"
#include "host/ui/headless/headless_backend.h"
#include "host/ui/messages.h"
#include "workbench/app/paths.h"
#include "workbench/cli/command_stages.h"
#include "workbench/cli/commands.h"
#include "workbench/cli/dotscene_export.h"
#include "workbench/cli/export_command.h"
#include "workbench/cli/export_depfile.h"
#include "workbench/cli/export_report.h"
#include "workbench/cli/export_summary.h"
#include "workbench/cli/published_export_request.h"
#include "workbench/core/core.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/scene_source.h"
#include "workbench/plugins/plugin_hooks.h"

namespace workbench {

namespace {

// The exporter's dialog ids that the command line answers and reads.
constexpr int LOG_WINDOW_ID = 111;
constexpr int LOG_TEXT_ID = 1026;
constexpr const char* EXPORT_ERROR_CAPTION = "Exporter Message";

// Empty when the arguments can be used, else why not.
std::string checkOutput(const std::string& output) {
    std::filesystem::path out = std::filesystem::absolute(output);
    std::string ext = out.extension().string();
    if (ext.size() != 4 || (ext[1] | 0x20) != 'o' || (ext[2] | 0x20) != 's' || (ext[3] | 0x20) != 'm')
        return "output " + output + " is not an .osm file";
    std::error_code ec;
    if (!std::filesystem::is_directory(out.parent_path(), ec))
        return "output folder " + out.parent_path().string() + " does not exist";
    return {};
}

std::string withUnixLineEnds(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// The text of the run's log windows.
std::string logWindowsText(const ui::headless::HeadlessBackend& backend) {
    std::string log;
    for (const ui::headless::DialogRecord* record : backend.DialogsWithId(LOG_WINDOW_ID))
        if (const ui::headless::ControlSnapshot* text = record->final.Find(LOG_TEXT_ID))
            log += text->text;
    return log;
}

const char* textureHandlingName(TextureHandling handling) {
    switch (handling) {
    case TextureHandling::link:
        return "link";
    case TextureHandling::none:
        return "none";
    default:
        return "copy";
    }
}

// The options of the run as the report gives them.
nlohmann::json reportedOptions(const ExportArguments& args, const ui::headless::HeadlessBackend& backend) {
    return {{"selected", args.selected},
            {"textures", textureHandlingName(args.request.textures)},
            {"compactBuffers", args.request.compactBuffers},
            {"dotscene", args.dotScene},
            {"depfile", args.depfile.empty() ? nlohmann::json(nullptr) : nlohmann::json(args.depfile)},
            {"dialog", exportDialogSettings(backend)}};
}

// Reports every message box of the run; true when the exporter's error box was among them.
bool reportMessageBoxes(const ui::headless::HeadlessBackend& backend) {
    bool exportFailed = false;
    for (const ui::headless::MessageBoxRecord& box : backend.MessageBoxes()) {
        std::cerr << box.caption << ": " << box.text << "\n";
        exportFailed = exportFailed || box.caption == EXPORT_ERROR_CAPTION;
    }
    return exportFailed;
}

// The exporter takes the scene settings (scene manager, shadows, sky) from what it loaded, and
// only the viewport loads them when a scene opens. Without a viewport the command loads the
// settings stored in the scene itself, as a host script calling the exporter's loadSettings
// would, so that a batch export writes them. Returns why a stored setting cannot be used, or
// empty.
std::string loadStoredSceneSettings() {
    if (GetCOREInterface(OGREVIEWPORT_INTERFACE_ID))
        return {};
    FPInterface* tallow = GetCOREInterface(TALLOW_INTERFACE_ID);
    if (!tallow)
        return {};
    try {
        static_cast<ITallow*>(tallow)->loadSettings(false);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

bool saveSceneDocument(Scene& scene, const std::string& path) {
    try {
        saveSceneWithPlugins(scene, path);
        return true;
    } catch (const DocumentError& e) {
        std::cerr << "workbench export: " << e.what() << "\n";
        return false;
    }
}

} // namespace

int runExportCli(const ExportArguments& args) {
    if (std::string why = checkOutput(args.output); !why.empty()) {
        std::cerr << "workbench export: " << why << "\n";
        return EXIT_BAD_ARGUMENTS;
    }
    // An imported model is never overwritten with a scene document.
    if (args.saveScene && !isSceneDocument(args.scene)) {
        std::cerr << "workbench export: --save-scene writes scene documents (.json), and " << args.scene
                  << " is a model to import\n";
        return EXIT_BAD_ARGUMENTS;
    }
    // Headless, the artist confirms every dialog at once (the options dialog exports), after
    // setting there what the export options ask for.
    ui::headless::ScopedHeadless headless;
    headless->SetDefaultFinalCommand(IDOK);
    if (std::string why = queueExportDialogs(*headless, args.dialog); !why.empty()) {
        std::cerr << "workbench export: " << why << "\n";
        return EXIT_BAD_ARGUMENTS;
    }

    // Embedded textures of an imported model go beside the exported files.
    const std::filesystem::path outputFolder = std::filesystem::absolute(args.output).parent_path();
    StageClock clock;
    const auto runClockStart = std::filesystem::file_time_type::clock::now();
    const FolderSnapshot outputBefore = snapshotFolder(outputFolder);
    std::string loadMessages;
    std::unique_ptr<Scene> scene = clock.time("load", [&] {
        StreamCopy messages(std::cerr);
        std::unique_ptr<Scene> opened =
            openSceneFor("export", args.scene,
                         ImportOptions{outputFolder.string(), std::chrono::seconds(args.importTimeLimit)});
        loadMessages = messages.text();
        return opened;
    });
    if (!scene)
        return EXIT_BAD_ARGUMENTS;
    Core core(std::move(scene), resolveRootDir({}));
    core.install();

    // Nothing is written yet: a stored setting that cannot be used fails the run before it starts.
    if (std::string why = loadStoredSceneSettings(); !why.empty()) {
        std::cerr << "workbench export: " << args.scene << ": " << why << "\n";
        return EXIT_EXPORT_FAILED;
    }

    const auto fileClockStart = exportStartTime();
    const auto start = std::chrono::steady_clock::now();
    ExportCommandResult run = clock.time("export", [&] {
        PublishedExportRequest request(args.request);
        return runExportCommand(core, args.output, "osm", args.selected);
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const std::string log = logWindowsText(*headless);
    std::cout << withUnixLineEnds(log) << std::flush;
    bool failed = reportMessageBoxes(*headless);
    if (!run.exporterFound) {
        std::cerr << "workbench export: no loaded exporter offers the file type osm\n";
        return EXIT_EXPORT_FAILED;
    }
    for (const std::string& refused : refusedDialogActions(*headless)) {
        std::cerr << "workbench export: the export options dialog refused " << refused << "\n";
        failed = true;
    }
    if (args.saveScene && optionsDialogExported(*headless) && !saveSceneDocument(core.scene(), args.scene))
        failed = true;
    failed = failed || run.doExportResult == 0;
    // The files that go beside the export, each a stage of its own; the report comes last, as
    // it names the others.
    auto step = [&](const char* name, bool wanted, auto&& write) {
        if (failed || !wanted)
            return;
        if (std::string why = clock.time(name, write); !why.empty()) {
            std::cerr << "workbench export: " << why << "\n";
            failed = true;
        }
    };
    step("dotscene", args.dotScene, [&] { return writeDotSceneBeside(args.output); });
    step("depfile", !args.depfile.empty(), [&] {
        return writeDepfile(args.depfile, args.output,
                            exportInputs(core.scene(), runClockStart, resolveRootDir({})));
    });
    step("report", !args.report.empty(), [&] {
        return writeExportReport(args.report,
                                 ReportedRun{args.scene, args.output, reportedOptions(args, *headless), log,
                                             loadMessages, clock.stages, outputBefore});
    });
    if (!failed)
        std::cout << describe(summarizeExport(core.scene(), args.selected, outputFolder, fileClockStart,
                                              took.count()))
                  << "\n";
    return failed ? EXIT_EXPORT_FAILED : 0;
}

void registerExportCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<ExportArguments>();
    CLI::App* cmd = app.add_subcommand("export", "Export a scene to OGRE files with the osm scene exporter");
    cmd->add_option("scene", args->scene,
                    "The scene to export: a scene document (.json) or any model Assimp reads")
        ->required();
    cmd->add_option("output", args->output, "The .osm scene file to write; meshes and materials go beside it")
        ->required();
    cmd->add_flag("--selected", args->selected, "Export only the selected nodes");
    addExportDialogOptions(*cmd, args->dialog);
    addImportTimeLimitOption(*cmd, args->importTimeLimit);
    cmd->add_flag("--save-scene", args->saveScene,
                  "Write the scene document back with the export settings the options dialog stored");
    cmd->add_flag("--dotscene", args->dotScene,
                  "Also write NAME.scene beside NAME.osm, the scene as OGRE's DotScene plug-in reads it");
    static const std::map<std::string, TextureHandling> textureHandlings{
        {"copy", TextureHandling::copy}, {"link", TextureHandling::link}, {"none", TextureHandling::none}};
    cmd->add_option_function<std::string>(
           "--textures",
           [args](const std::string& how) { args->request.textures = textureHandlings.at(how); },
           "How the textures the materials name reach the export folder: copy (default), link (a symbolic "
           "link) or none")
        ->check(CLI::IsMember({"copy", "link", "none"}))
        ->type_name("copy|link|none");
    cmd->add_flag("--compact-buffers", args->request.compactBuffers,
                  "Smaller mesh files: 16-bit indices wherever the vertices fit, no all-white colour stream, "
                  "packed normals");
    cmd->add_option("--report", args->report,
                    "Write a report of the run (JSON): objects, files, counts, warnings, options, timings")
        ->type_name("FILE.json");
    cmd->add_option("--depfile", args->depfile,
                    "Write a Make/Ninja dependency file naming every input the export read")
        ->type_name("FILE");
    cmd->callback([args, &exitCode] { exitCode = runExportCli(*args); });
}

} // namespace workbench
