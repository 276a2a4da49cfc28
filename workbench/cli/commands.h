#pragma once
// The workbench's subcommands. Each registers itself on the command-line app; its callback runs
// while the command line is parsed and stores the process exit code in `exitCode`
// (0 success, 1 failure, 2 a bad input document); arguments the parser refuses give 2 too.

#include <memory>
#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace workbench {

class Scene;
struct ImportOptions;

void registerInfoCommand(CLI::App& app, int& exitCode);
// `workbench export SCENE OUTPUT.osm [--selected]` (export_cli.h).
void registerExportCommand(CLI::App& app, int& exitCode);
void registerImportCommand(CLI::App& app, int& exitCode);
// `workbench gui [SCENE]`: the desktop window (workbench/qt/app/gui_command.cpp); a workbench
// built without Qt registers a command that says so.
void registerGuiCommand(CLI::App& app, int& exitCode);
// `workbench run SCRIPT.lua [SCENE]` (scripting/script_session.h).
void registerRunCommand(CLI::App& app, int& exitCode);
// `workbench render SCENE -o OUT.png [--view V] [--size WxH] [--frame N] [--root DIR]`.
void registerRenderCommand(CLI::App& app, int& exitCode);

// The summary `workbench info` prints: nodes by kind, meshes with their counts, materials,
// modifiers and the animation range.
void describeScene(Scene& scene, std::ostream& out);

// openScene (scene_source.h) for `command`: a document or model that cannot be read is reported
// on standard error as "workbench COMMAND: why" and gives null.
std::unique_ptr<Scene> openSceneFor(const char* command, const std::string& path,
                                    const ImportOptions& options);

// The `--time-limit SECONDS` option of a command that imports models, stored in `seconds`: how
// long Assimp may take to read the model before the import gives up on it.
void addImportTimeLimitOption(CLI::App& cmd, int& seconds);

} // namespace workbench
