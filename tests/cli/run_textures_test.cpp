// `workbench run` and the script function workbench.load without a texture folder: a model's
// embedded textures go to a private folder of the run, never under a predictable name in the
// temporary folder, and nothing is left there afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;

TEST(RunCommand, EmbeddedTexturesGoToAPrivateFolderOfTheRun) {
    const std::string model = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    if (!fs::exists(model))
        GTEST_SKIP() << "assimp-testmodels not installed";
    const fs::path root = fs::path(::testing::TempDir()) / "run_textures";
    const fs::path tmp = root / "tmp";
    fs::remove_all(root);
    fs::create_directories(tmp);
    const fs::path script = root / "load.lua";
    std::ofstream(script) << "workbench.load(arg[1])\n"
                             "assert(#workbench.nodes() > 0)\n"
                             "print('loaded')\n";
    const struct {
        const char* name;
        std::string args;
    } cases[] = {
        {"run SCRIPT MODEL", script.string() + " " + model + " --arg " + model},
        {"workbench.load", script.string() + " --arg " + model},
    };
    for (const auto& c : cases) {
        const Outcome r = runWorkbench("run " + c.args, "TMPDIR=" + tmp.string());
        EXPECT_EQ(r.code, 0) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find("loaded"), std::string::npos) << c.name << "\n" << r.output;
        for (const fs::directory_entry& e : fs::directory_iterator(tmp))
            ADD_FAILURE() << c.name << " left " << e.path();
    }
    fs::remove_all(root);
}

} // namespace
