// `workbench gui` of a workbench built without Qt 6: the command exists and says why it cannot run.

#include <iostream>

#include "workbench/cli/commands.h"

namespace workbench {

void registerGuiCommand(CLI::App& app, int& exitCode) {
    CLI::App* cmd = app.add_subcommand("gui", "Open the desktop workbench window (needs a build with Qt 6)");
    cmd->allow_extras();
    cmd->callback([&exitCode] {
        std::cerr << "workbench gui: this workbench was built without Qt 6 (install qt6-base-dev and build "
                     "again)\n";
        exitCode = 2;
    });
}

} // namespace workbench
