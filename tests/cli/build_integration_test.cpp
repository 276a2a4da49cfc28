// The export as a build step: its dependency file names every input it read, and the same input
// gives the same files, byte for byte, run after run.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/read_file.h"
#include "workbench/cli/export_depfile.h"

namespace {

namespace fs = std::filesystem;

const std::string kSources[] = {
    std::string(SAMPLES_DIR) + "/courtyard.json",
    "/usr/share/assimp/models/OBJ/spider.obj", // reads its material library and images
    "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf", // an external buffer
    "/usr/share/assimp/models/FBX/spider.fbx",
    "/usr/share/assimp/models/X/BCN_Epileptic.X", // skinned and animated
};

fs::path caseFolder(const std::string& what, const fs::path& source) {
    fs::path folder = fs::path(::testing::TempDir()) /
                      ("build_integration_" + what + "_" + source.parent_path().filename().string() + "_" +
                       source.stem().string());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs `command` (a shell command line) and says how it ended, with its output on failure.
::testing::AssertionResult runs(const std::string& command, const fs::path& log) {
    const int status = std::system((command + " >\"" + log.string() + "\" 2>&1").c_str());
    if (status == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << command << " ended with " << status << ":\n" << readFile(log);
}

std::string exportCommand(const fs::path& source, const fs::path& osm, const std::string& options) {
    return std::string("\"") + WORKBENCH_EXE + "\" export \"" + source.string() + "\" \"" + osm.string() +
           "\" " + options;
}

// The inputs of a dependency file of one rule whose paths hold no escaped characters.
std::set<std::string> depfileInputs(const fs::path& depfile, const std::string& target) {
    std::string text = readFile(depfile);
    EXPECT_EQ(text.rfind(target + ":", 0), 0u) << text;
    text = std::regex_replace(text.substr(target.size() + 1), std::regex("\\\\\n"), " ");
    std::istringstream words(text);
    std::set<std::string> inputs;
    for (std::string word; words >> word;)
        inputs.insert(word);
    return inputs;
}

// The files below `folder` that the traced processes opened for reading, and got.
std::set<std::string> openedBelow(const fs::path& trace, const fs::path& folder) {
    std::set<std::string> opened;
    std::istringstream lines(readFile(trace));
    const std::regex open(R"re(open(?:at)?\((?:AT_FDCWD, )?"([^"]+)", ([A-Z_|]+)[^)]*\) = \d+)re");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, open) || m[2].str().find("O_WRONLY") != std::string::npos ||
            m[2].str().find("O_RDWR") != std::string::npos)
            continue;
        const fs::path path = fs::absolute(m[1].str()).lexically_normal();
        const std::string relative = path.lexically_relative(folder).string();
        if (!relative.empty() && relative.rfind("..", 0) != 0 && fs::is_regular_file(path))
            opened.insert(path.string());
    }
    return opened;
}

// Make and Ninja split words at spaces, start comments at '#' and expand '$'.
TEST(Depfile, EscapesWhatMakeAndNinjaReadSpecially) {
    EXPECT_EQ(workbench::depfileText("out dir/a.osm", {"/m/a b.obj", "/m/c$#.png"}),
              "out\\ dir/a.osm: \\\n  /m/a\\ b.obj \\\n  /m/c$$\\#.png\n");
    EXPECT_EQ(workbench::depfileText("a.osm", {}), "a.osm:\n");
}

class BuildIntegration : public ::testing::TestWithParam<std::string> {};

// Exports `source` under strace with a dependency file (and `environment` before the command)
// and checks: every file below `watched` that the export opened is in the dependency file; every
// file the dependency file names exists, and what the export did not open is a bitmap a
// material names or a GPU program declaration or source of the host root (all of which the
// export may read). Returns the dependency file's inputs.
std::set<std::string> checkDepfile(const fs::path& source, const fs::path& watched,
                                   const std::string& environment) {
    const fs::path folder = caseFolder("depfile", source);
    const fs::path osm = folder / "out" / "scene.osm";
    fs::create_directories(osm.parent_path());
    const fs::path depfile = folder / "scene.d";
    EXPECT_TRUE(runs(environment + " strace -f -qq -e trace=open,openat -o \"" +
                         (folder / "trace.txt").string() + "\" " +
                         exportCommand(source, osm, "--dotscene --depfile \"" + depfile.string() + "\""),
                     folder / "log.txt"));

    const std::set<std::string> inputs = depfileInputs(depfile, osm.string());
    const std::set<std::string> opened = openedBelow(folder / "trace.txt", watched);
    EXPECT_TRUE(opened.count(fs::absolute(source).lexically_normal().string()));
    for (const std::string& file : opened)
        EXPECT_TRUE(inputs.count(file)) << file << " was opened but is not in the dependency file";
    for (const std::string& file : inputs) {
        EXPECT_TRUE(fs::is_regular_file(file)) << file;
        if (!opened.count(file)) {
            EXPECT_TRUE(std::regex_search(
                file, std::regex(R"(\.(png|jpe?g|tga|dds|bmp|program|glsl|cfg)$)", std::regex::icase)))
                << file << " is in the dependency file but was not read";
        }
    }
    return inputs;
}

TEST_P(BuildIntegration, DepfileNamesEveryInputTheExportOpened) {
    const fs::path source = GetParam();
    if (!fs::exists(source))
        GTEST_SKIP() << source << " is not installed";
    checkDepfile(source, source.parent_path(), "");
}

// With the samples as the host root, the export reads the GPU programs declared there and the
// texture its engine material finds in the root's resource locations.
TEST(BuildIntegrationPrograms, DepfileNamesTheGpuProgramsOfTheHostRoot) {
    const fs::path samples = SAMPLES_DIR;
    const std::set<std::string> inputs = checkDepfile(samples / "engine_material.json", samples,
                                                      "WORKBENCH_ROOT=\"" + samples.string() + "\"");
    for (const char* file : {"resources.cfg", "media/tint.program", "media/tint_vp.glsl",
                             "media/tint_fp.glsl", "media/grain.png"})
        EXPECT_TRUE(inputs.count((samples / file).lexically_normal().string())) << file;
}

// Two runs into two folders: every file but the logs has the same bytes, with the default
// buffers and with compact ones.
TEST_P(BuildIntegration, SameInputGivesTheSameFiles) {
    const fs::path source = GetParam();
    if (!fs::exists(source))
        GTEST_SKIP() << source << " is not installed";
    const fs::path folder = caseFolder("determinism", source);
    for (const std::string buffers : {"", "--compact-buffers"}) {
        SCOPED_TRACE(buffers);
        const std::string options = "--export-animations --generate-lods --build-edge-list "
                                    "--build-tangent-vectors --dotscene " +
                                    buffers;
        for (const char* run : {"first", "second"}) {
            fs::remove_all(folder / run);
            fs::create_directories(folder / run);
            ASSERT_TRUE(runs(exportCommand(source, folder / run / "scene.osm", options), folder / "log.txt"));
        }
        int compared = 0;
        for (const fs::directory_entry& e : fs::directory_iterator(folder / "first")) {
            const std::string name = e.path().filename().string();
            if (name == "Tallow.log" || name == "ogre.log")
                continue;
            ++compared;
            const fs::path second = folder / "second" / name;
            ASSERT_TRUE(fs::exists(second)) << name;
            EXPECT_TRUE(readFile(e.path()) == readFile(second)) << name << " differs between the runs";
        }
        EXPECT_GE(compared, 4);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder / "first"), fs::directory_iterator()),
                  std::distance(fs::directory_iterator(folder / "second"), fs::directory_iterator()));
    }
}

// Named by the source's folder and stem: two models share a stem.
std::string sourceCaseName(const ::testing::TestParamInfo<std::string>& info) {
    const fs::path path(info.param);
    return caseNameOf(path.parent_path().filename().string() + "_" + path.stem().string());
}

INSTANTIATE_TEST_SUITE_P(Sources, BuildIntegration, ::testing::ValuesIn(kSources), sourceCaseName);

} // namespace
