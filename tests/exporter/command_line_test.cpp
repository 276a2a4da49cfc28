// `workbench export` as a separate process, with the Tallow plug-in loaded from its folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "export_support.h"

namespace exporter_test {
namespace {

struct ProcessRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "tallow_cli" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "out");
    }

    ProcessRun workbench(const std::string& args) {
        auto out = dir_ / "stdout.txt";
        auto err = dir_ / "stderr.txt";
        std::string cmd = std::string("\"") + WORKBENCH_EXE + "\" " + args + " >\"" + out.string() +
                          "\" 2>\"" + err.string() + "\"";
        ProcessRun r;
        int status = std::system(cmd.c_str());
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    std::string sample() const { return std::string("\"") + SAMPLES_DIR + "/courtyard.json\""; }
    std::string quoted(const std::filesystem::path& p) const { return "\"" + p.string() + "\""; }

    std::filesystem::path dir_;
};

TEST_F(CommandLine, ExportsTheSampleAndPrintsTheLog) {
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("== Exporting Objects ==\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\t(instance) object exported \n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
    for (const char* file :
         {"courtyard.osm", "courtyard.material", "Ground.mesh", "Crate01.mesh", "Tallow.log"})
        EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / file)) << file;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "Crate02.mesh"));
}

TEST_F(CommandLine, SelectedExportsOnlyTheSelection) {
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "sel.osm") + " --selected");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(countOf(r.out, "Exporting Object: "), 1) << r.out;
    EXPECT_NE(r.out.find("Exporting Object: Crate02\n"), std::string::npos) << r.out;
}

TEST_F(CommandLine, UnusableArgumentsExitWithTwoAndWriteNothing) {
    std::ofstream(dir_ / "broken.json") << "{ \"format\": ";
    const struct {
        std::string args;
        const char* message;
    } cases[] = {
        {"export " + sample() + " " + quoted(dir_ / "missing" / "x.osm"), "does not exist"},
        {"export " + quoted(dir_ / "nothing.json") + " " + quoted(dir_ / "out" / "x.osm"), "nothing.json"},
        {"export " + quoted(dir_ / "broken.json") + " " + quoted(dir_ / "out" / "x.osm"), "broken.json"},
        {"export " + sample() + " " + quoted(dir_ / "out" / "x.xml"), "not an .osm file"},
    };
    for (const auto& c : cases) {
        ProcessRun r = workbench(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out")) << c.args;
    }
}

TEST_F(CommandLine, FailedExportExitsNonZeroAndKeepsTheEarlierFile) {
    std::ofstream(dir_ / "out" / "courtyard.osm") << "earlier export";
    std::filesystem::create_directories(dir_ / "out" / "courtyard.material");
    ProcessRun r = workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 1);
    const std::string reason =
        "Cannot replace '" + (dir_ / "out" / "courtyard.material").string() + "': Is a directory";
    EXPECT_NE(r.err.find("Exporter Message: Error while exporting scene\n\n" + reason), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Please report"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Export failed: " + reason), std::string::npos) << r.out;
    // The log window still showed the run.
    EXPECT_NE(r.out.find("Exporting Object: Ground"), std::string::npos);
    EXPECT_EQ(readFile(dir_ / "out" / "courtyard.osm"), "earlier export");
}

TEST_F(CommandLine, TexturesTravelWithTheExport) {
    const std::filesystem::path texture = std::filesystem::path(SAMPLES_DIR) / "flagstones.png";
    const struct {
        const char* option;
        bool placed, link;
    } cases[] = {{"", true, false},
                 {"--textures copy", true, false},
                 {"--textures link", true, true},
                 {"--textures none", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directories(dir_ / "out");
        ProcessRun r =
            workbench("export " + sample() + " " + quoted(dir_ / "out" / "courtyard.osm") + " " + c.option);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(readFile(dir_ / "out" / "courtyard.material").find("texture flagstones.png"),
                  std::string::npos);
        const std::filesystem::path placed = dir_ / "out" / "flagstones.png";
        EXPECT_EQ(std::filesystem::exists(placed), c.placed);
        EXPECT_EQ(std::filesystem::is_symlink(placed), c.link);
        if (c.placed) {
            EXPECT_EQ(readFile(placed), readFile(texture));
        }
        EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    }
    ProcessRun bad =
        workbench("export " + sample() + " " + quoted(dir_ / "out" / "x.osm") + " --textures move");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--textures"), std::string::npos) << bad.err;
}

// Every texture the written material scripts name is beside the export.
TEST_F(CommandLine, RealModelsFindTheirTexturesBesideTheExport) {
    const char* models[] = {"/usr/share/assimp/models/OBJ/spider.obj",
                            "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf",
                            "/usr/share/assimp/models/Collada/duck.dae", "/usr/share/assimp/models/X/test.x",
                            "/usr/share/assimp/models/3DS/test1.3ds"};
    int textures = 0;
    for (const char* model : models) {
        if (!std::filesystem::exists(model))
            continue;
        SCOPED_TRACE(model);
        std::filesystem::remove_all(dir_ / "out");
        std::filesystem::create_directories(dir_ / "out");
        ProcessRun r = workbench(std::string("export \"") + model + "\" " + quoted(dir_ / "out" / "m.osm"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::istringstream script(readFile(dir_ / "out" / "m.material"));
        for (std::string word; script >> word;)
            if (word == "texture" && script >> word) {
                ++textures;
                EXPECT_TRUE(std::filesystem::is_regular_file(dir_ / "out" / word)) << word;
            }
    }
    if (textures == 0)
        GTEST_SKIP() << "no textured test model is installed";
}

// The kernel's sysfs takes no new files, even from root (whom file modes do not stop): an output
// folder nothing can be written to, as a read-only folder is for anyone else.
TEST_F(CommandLine, AnUnwritableOutputFolderSaysWhichFileAndWhy) {
    const std::filesystem::path folder = "/sys/kernel";
    if (!std::filesystem::is_directory(folder) || std::ofstream(folder / "probe"))
        GTEST_SKIP() << folder << " takes files here";
    ProcessRun r = workbench("export " + sample() + " " + quoted(folder / "courtyard.osm"));
    EXPECT_EQ(r.exitCode, 1);
    const std::string material =
        "Cannot create a temporary file for '" + (folder / "courtyard.material").string() + "': ";
    EXPECT_NE(r.err.find("Exporter Message: Error while exporting scene\n\n" + material), std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("Mesh Ground_mesh: Cannot create a temporary file for '" +
                         (folder / "Ground.mesh").string() + "': "),
              std::string::npos)
        << r.out;
}

} // namespace
} // namespace exporter_test
