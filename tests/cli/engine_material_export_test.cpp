// A file export of the engine-material sample: the GPU programs a pass names reach the material
// script with the pass's stored constants when the host root's resource locations declare them,
// and are left out, with a log line that says which and why, when they do not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/read_file.h"
#include "support/workbench_process.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string exportSample(const std::string& folderName, const std::string& environment, std::string& log) {
    const fs::path folder = fs::temp_directory_path() / folderName;
    fs::create_directories(folder);
    const Outcome r = runWorkbench("export " SAMPLES_DIR "/engine_material.json " +
                                       (folder / "quad.osm").string() + " --export-materials",
                                   environment);
    EXPECT_EQ(r.code, 0) << r.output;
    log = readFile((folder / "Tallow.log").string());
    return readFile((folder / "quad.material").string());
}

TEST(EngineMaterialExport, DeclaredProgramsCarryTheStoredConstants) {
    std::string log;
    const std::string script = exportSample("declared", "WORKBENCH_ROOT=" SAMPLES_DIR, log);
    EXPECT_THAT(script, HasSubstr("vertex_program_ref Sample/TintVP\n\t\t\t{\n"
                                  "\t\t\t\tparam_named_auto worldViewProj worldviewproj_matrix\n"));
    EXPECT_THAT(script, HasSubstr("fragment_program_ref Sample/TintFP\n\t\t\t{\n"
                                  "\t\t\t\tparam_named tint float4 0.9 0.3 0.1 1\n"));
    EXPECT_THAT(log, Not(HasSubstr("left out")));
}

TEST(EngineMaterialExport, UndeclaredProgramsAreLeftOutAndLogged) {
    std::string log;
    const fs::path root = fs::temp_directory_path() / "empty-root";
    fs::create_directories(root);
    const std::string script = exportSample("undeclared", "WORKBENCH_ROOT=" + root.string(), log);
    EXPECT_THAT(script, Not(HasSubstr("program_ref")));
    EXPECT_THAT(script, HasSubstr("fog_override true linear"));
    EXPECT_THAT(log,
                HasSubstr("Vertex program Sample/TintVP left out of pass 0 of technique 0 of material Glow: "
                          "no program of that name is declared in the run's resource locations"));
    EXPECT_THAT(log, HasSubstr("Fragment program Sample/TintFP left out of pass 0"));
}

} // namespace
