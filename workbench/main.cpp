#include <CLI/CLI.hpp>

#include "workbench/cli/commands.h"

// A thin dispatcher: each subcommand lives in workbench/cli/ and registers itself here.
int main(int argc, char** argv) {
    CLI::App app{"workbench: the stand-in host for the OGRE content pipeline"};
    app.require_subcommand(1);
    int exitCode = 0;
    workbench::registerInfoCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
