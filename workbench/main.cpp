#include <cstdio>

#include <CLI/CLI.hpp>

#include "workbench/cli/export_cli.h"

int main(int argc, char** argv) {
    CLI::App app{"workbench: the stand-in host for the OGRE content pipeline"};
    app.require_subcommand(1);
    int exitCode = 0;
    workbench::addExportCommand(app, exitCode);
    CLI11_PARSE(app, argc, argv);
    return exitCode;
}
