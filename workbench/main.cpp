#include <cstdio>

#include <CLI/CLI.hpp>

int main(int argc, char** argv) {
    CLI::App app{"workbench: the stand-in host for the OGRE content pipeline"};
    app.require_subcommand(1);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
