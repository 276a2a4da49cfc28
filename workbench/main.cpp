#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/io/file_replacement.h"
#include "workbench/cli/commands.h"
#include "workbench/plugins/plugin_loader.h"

// A thin dispatcher: each subcommand lives in workbench/cli/ and registers itself here.
int main(int argc, char** argv) {
    // Every log line carries the local time; without TZ, glibc looks at /etc/localtime again for
    // each one, which is a good part of exporting a scene of many nodes. The zone is the same.
    setenv("TZ", ":/etc/localtime", 0);
    // An interrupted export leaves no half-written temporaries beside its files.
    removeReplacementTemporariesOnSignals();
    CLI::App app{"workbench: the stand-in host for the OGRE content pipeline"};
    app.require_subcommand(1);
    app.fallthrough(); // options of the workbench itself may follow the command name
    std::vector<std::string> pluginDirs;
    app.add_option("--plugins", pluginDirs, "Also load the plug-ins of this folder (repeatable)")
        ->type_name("DIR");
    // Plug-ins are loaded once the command line is read, before the chosen command runs.
    std::unique_ptr<workbench::PluginLoader> plugins;
    app.parse_complete_callback([&] { plugins = workbench::loadPlugins(pluginDirs); });
    int exitCode = 0;
    workbench::registerInfoCommand(app, exitCode);
    workbench::registerExportCommand(app, exitCode);
    workbench::registerImportCommand(app, exitCode);
    workbench::registerRunCommand(app, exitCode);
    workbench::registerRenderCommand(app, exitCode);
    workbench::registerGuiCommand(app, exitCode);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests are answered with status 0; every argument the parser
        // refuses is an unusable argument like those the commands refuse themselves.
        return app.exit(e) == 0 ? 0 : 2;
    }
    return exitCode;
}
