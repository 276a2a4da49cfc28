// `workbench run SCRIPT.lua [SCENE]`: a Lua script against a scene, with the published function
// interfaces of the loaded plug-ins and the host functions as globals.

#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "host/ui/headless/headless_backend.h"
#include "workbench/cli/commands.h"
#include "workbench/core/core.h"
#include "workbench/document/document_error.h"
#include "workbench/import/scene_source.h"
#include "workbench/import/texture_scratch_folder.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/scripting/interface_binding.h"
#include "workbench/scripting/script_session.h"

namespace workbench {

namespace {

// An empty script is allowed by the parser and caught in runScript; an empty scene means the
// script starts without one.
struct RunArguments {
    std::string script;
    std::string scene;
    std::vector<std::string> args;
    std::string textures;
    int timeLimit = 0; // seconds Assimp may take to read a model
    bool save = false;
    bool listInterfaces = false;
};

// Printed as it stands below the list of host functions, so the line breaks and indents here are
// those of the help.
constexpr const char* RUN_TYPES = R"(  arg            {[0] = SCRIPT, the values of --arg in order}
  one table per published function interface of the loaded plug-ins, named after it
                 (Tallow.setShadowType(3)); --list-interfaces prints them all
Parameter types as scripts pass them:
  integer, time (ticks)    Lua integers
  index                    Lua integers counted from 1 (the plug-in receives 0 for 1)
  real                     numbers;  bool: true or false;  string, file name: strings
  colour                   {r, g, b} from 0 to 1 (or {r=, g=, b=});  point3: {x, y, z}
  node, material, map      objects of the scene (workbench.findNode("Box01")), or nil
  interface                the interface's global table, or nil
  value                    nil, a number, a bool, a string or an object; results that
                           carry an address arrive as integers
  lists                    arrays of the element type
Exit codes: 0 the script ran to its end; 1 a script error (its file, line and the Lua
traceback on standard error); 2 unusable arguments (script or scene unreadable).)";

// The help's footer: the globals (host functions from their registration), then the types.
std::string runFooter() {
    // The heading is 52 characters long, and the column count starts there so that the first names
    // share its line.
    const std::string first = "  workbench      host functions (docs/scripting.md):";
    std::string footer = "Globals of the script:\n" + first;
    std::size_t column = first.size();
    for (const std::string& name : scripting::hostFunctionNames()) {
        // Each name costs its length plus two, for the space before it and the comma after it. At
        // column 85 an 8-character name would reach 95, past the limit of 94, so it moves to a new
        // line indented by 16 and leaves the column at 26.
        if (column + name.size() + 2 > 94) {
            footer += "\n                ";
            column = 16;
        }
        footer += " " + name + ",";
        column += name.size() + 2;
    }
    // Removes the comma after the last name.
    footer.pop_back();
    return footer + "\n" + RUN_TYPES;
}

// Checks the arguments first, then opens the scene, sets up the host, runs the script and saves if
// asked. Problems found before the host exists return 2; a failed script or a failed save returns
// 1.
int runScript(const RunArguments& args) {
    // Comes before the script check because listing needs neither a script nor a scene.
    if (args.listInterfaces) {
        std::cout << scripting::interfaceReference();
        return 0;
    }
    if (args.script.empty()) {
        std::cerr << "workbench run: a SCRIPT is required (or --list-interfaces)\n";
        return 2;
    }
    // With an error code the test returns false instead of throwing, so a missing path and a
    // directory both end here with a message.
    if (std::error_code ec; !std::filesystem::is_regular_file(args.script, ec)) {
        std::cerr << "workbench run: the script " << args.script << " cannot be read\n";
        return 2;
    }
    // Checked before anything is opened, so a run that could not be saved back stops before the
    // script has done any work.
    if (args.save && (args.scene.empty() || !isSceneDocument(args.scene))) {
        std::cerr << "workbench run: --save writes scene documents (.json) back, and "
                  << (args.scene.empty() ? std::string("no scene was given") : args.scene + " is a model")
                  << "\n";
        return 2;
    }
    // Without --textures, embedded textures go to a private folder that lives as long as the run.
    std::unique_ptr<TextureScratchFolder> scratch;
    // Declared after the scratch folder and before the core, so the folder is destroyed last and
    // its textures stay on disk while the core holds the scene.
    std::unique_ptr<Scene> scene;
    if (!args.scene.empty()) {
        std::string textures = args.textures;
        if (textures.empty()) {
            try {
                scratch = std::make_unique<TextureScratchFolder>("run");
            } catch (const std::system_error& e) {
                std::cerr << "workbench run: " << e.what() << "\n";
                return 2;
            }
            textures = scratch->path();
        }
        // The helper has already printed why the scene could not be opened.
        scene =
            openSceneFor("run", args.scene, ImportOptions{textures, std::chrono::seconds(args.timeLimit)});
        if (!scene)
            return 2;
    }
    // Created before the core and so destroyed after it: the headless backend is in place for the
    // core's whole life.
    ui::headless::ScopedHeadless headless;
    // The core takes ownership, which leaves the local pointer null; from here the scene is
    // reached through core.scene(). Without a scene argument the pointer is already null.
    Core core(std::move(scene));
    core.install();
    scripting::ScriptSession session(core, args.scene, std::cerr);
    // A failed script returns before the save below, so --save writes nothing after an error.
    if (!session.runFile(args.script, args.args))
        return 1;
    if (args.save) {
        try {
            // Scene and path are asked of the core and the session once the script has ended, not
            // taken from the arguments.
            saveSceneWithPlugins(core.scene(), session.scenePath());
        } catch (const DocumentError& e) {
            std::cerr << "workbench run: " << e.what() << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

void registerRunCommand(CLI::App& app, int& exitCode) {
    auto args = std::make_shared<RunArguments>();
    CLI::App* cmd = app.add_subcommand("run", "Run a Lua script against a scene");
    // Not marked as required, because --list-interfaces works without it; runScript reports a
    // missing script itself.
    cmd->add_option("script", args->script, "The Lua 5.4 script to run")->type_name("SCRIPT.lua");
    cmd->add_option("scene", args->scene,
                    "The scene the script starts with: a scene document (.json) or any model Assimp reads "
                    "(none: an empty scene)")
        ->type_name("SCENE");
    cmd->add_option("--arg", args->args, "A value for the script's arg table (repeatable, in order)")
        ->type_name("VALUE");
    cmd->add_option(
           "--textures", args->textures,
           "Where embedded textures of imported models are written (default: a private temporary folder, "
           "removed at the end of the run)")
        ->type_name("DIR");
    // Also replaces the struct's 0 with the import's default limit.
    addImportTimeLimitOption(*cmd, args->timeLimit);
    cmd->add_flag("--save", args->save, "Write the scene document back when the script has run to its end");
    cmd->add_flag("--list-interfaces", args->listInterfaces,
                  "Print the published function interfaces of the loaded plug-ins and exit");
    // The footer is built at registration, before the command line is parsed, so the host function
    // names must be available without a core or a session.
    cmd->footer(runFooter());
    cmd->callback([args, &exitCode] { exitCode = runScript(*args); });
}

} // namespace workbench
