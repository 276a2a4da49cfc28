/*
 * Reads a model into a scene, saves that scene as a document and prints a summary of it.
 * Command-line values land in one shared argument struct, which the subcommand's callback hands to
 * the run, and the result goes back through the caller's exit code. Import, save and summary run
 * in that order, so a model that cannot be read leaves the output untouched.
 */
#include <filesystem>
#include <iostream>

#include "workbench/cli/commands.h"
#include "workbench/document/scene_document.h"
#include "workbench/import/model_import.h"
#include "workbench/import/scene_source.h"
#include "workbench/plugins/plugin_hooks.h"

namespace workbench {

namespace {

struct ImportArguments {
    std::string model;
    std::string output;
    int timeLimit = 0; // seconds
};

// Exit codes: 0 imported (warnings or not), 1 the scene document could not be written,
// 2 the model could not be read.
int runImport(const ImportArguments& args) {
    // Embedded textures go beside the document, where its bitmap names are looked up.
    const std::string textureFolder = std::filesystem::absolute(args.output).parent_path().string();
    std::unique_ptr<Scene> scene;
    try {
        scene = importScene(args.model, {textureFolder, std::chrono::seconds(args.timeLimit)}, std::cerr);
    } catch (const ImportError& e) {
        std::cerr << "workbench import: " << e.what() << "\n";
        return 2;
    }
    // A separate try block keeps the exit codes apart: an unreadable model has already returned 2,
    // a failed write returns 1. The success line below is reached only after the save.
    try {
        saveSceneWithPlugins(*scene, args.output);
    } catch (const DocumentError& e) {
        std::cerr << "workbench import: " << e.what() << "\n";
        return 1;
    }
    std::cout << "Imported " << args.model << " into " << args.output << "\n";
    describeScene(*scene, std::cout);
    return 0;
}

} // namespace

void addImportTimeLimitOption(CLI::App& cmd, int& seconds) {
    // Set before the option is added, because capture_default_str takes the default shown in the
    // help from the variable's current value. The option keeps a reference to it, so the variable
    // must outlive parsing.
    seconds = static_cast<int>(kDefaultImportTimeLimit.count());
    cmd.add_option("--time-limit", seconds,
                   "Seconds Assimp may take to read a model before the import gives up on it")
        ->check(CLI::Range(1, 86400))
        ->capture_default_str();
}

void registerImportCommand(CLI::App& app, int& exitCode) {
    // Shared with the callback, which runs during parsing, after this function has returned.
    auto args = std::make_shared<ImportArguments>();
    CLI::App* cmd =
        app.add_subcommand("import", "Import a model (FBX, glTF, COLLADA, 3DS, ASE, X, SMD, OBJ, ...) "
                                     "into a scene document");
    cmd->add_option("MODEL", args->model, "The model file, any format Assimp reads")->required();
    cmd->add_option("-o,--output", args->output, "The scene document to write (.json)")->required();
    addImportTimeLimitOption(*cmd, args->timeLimit);
    cmd->callback([args, &exitCode] { exitCode = runImport(*args); });
}

} // namespace workbench
