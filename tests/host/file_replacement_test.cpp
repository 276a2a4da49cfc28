// Replacing a file whole or not at all, whatever stands in the way of the temporary or the target.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "host/io/file_replacement.h"
#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> folderContents(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct ReplacementCase {
    const char* name;
    // What stands beside the target before the save: "stale" a temporary left by an interrupted
    // save, "folder" a folder in the temporary's place, "target folder" a folder as the target.
    const char* obstacle;
    bool replaced;
    std::vector<std::string> left; // the folder's entries afterwards
};

class FileReplacement : public ::testing::TestWithParam<ReplacementCase> {};

TEST_P(FileReplacement, LeavesTheNewFileOrTheOldOne) {
    const ReplacementCase& c = GetParam();
    const fs::path folder = fs::path(::testing::TempDir()) / (std::string("file_replacement_") + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "level.osm";
    const std::string obstacle = c.obstacle;
    if (obstacle == "target folder") {
        fs::create_directory(target);
    } else {
        std::ofstream(target) << "old";
        if (obstacle == "stale")
            std::ofstream(replacementTemporaryFor(target.string())) << "half of an earlier save";
        else if (obstacle == "folder")
            fs::create_directory(replacementTemporaryFor(target.string()));
    }

    auto write = [](const std::string& temporary) { std::ofstream(temporary) << "new"; };
    if (c.replaced) {
        replaceFileAtomically(target.string(), write);
        EXPECT_EQ(readFile(target), "new");
    } else {
        try {
            replaceFileAtomically(target.string(), write);
            FAIL() << "no error";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
        }
        if (obstacle != "target folder") {
            EXPECT_EQ(readFile(target), "old");
        }
    }
    EXPECT_EQ(folderContents(folder), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, FileReplacement,
    ::testing::Values(ReplacementCase{"nothing", "", true, {"level.osm"}},
                      ReplacementCase{"stale", "stale", true, {"level.osm"}},
                      ReplacementCase{"folder", "folder", false, {"level.osm", "level.osm.part"}},
                      ReplacementCase{"target_folder", "target folder", false, {"level.osm"}}),
    [](const ::testing::TestParamInfo<ReplacementCase>& p) { return std::string(p.param.name); });

} // namespace
