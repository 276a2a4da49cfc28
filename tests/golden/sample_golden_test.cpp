// The sample's export, file by file, against the recorded one (tests/data/golden/courtyard):
// any change of the exported bytes shows here. Speed work must leave every file unchanged; a
// change meant to alter the output re-records with scripts/record-golden.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(TEST_DATA_DIR) / "golden" / "courtyard";
// The export log is kept without its clock times, the export folder written as OUT.
const std::string kLogName = "Tallow.log";
const std::string kRecordedLogName = "Tallow.log.txt";

std::string withoutClockAndFolder(const std::string& log, const std::string& folder) {
    std::string text = std::regex_replace(log, std::regex("(^|\n)[0-9]{2}:[0-9]{2}:[0-9]{2}: "), "$1");
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 3))
        text.replace(at, folder.size(), "OUT");
    return text;
}

// The position and the bytes around the first difference, for a readable failure.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
           ", first difference at byte " + std::to_string(i);
}

TEST(GoldenSample, ExportsTheRecordedFilesByteForByte) {
    const fs::path folder = fs::path(::testing::TempDir()) / "golden_sample";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string command = std::string("\"") + WORKBENCH_EXE + "\" export \"" + SAMPLES_DIR +
                                "/courtyard.json\" \"" + (folder / "courtyard.osm").string() + "\" >\"" +
                                (folder.parent_path() / "golden_sample.out").string() + "\" 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::set<std::string> recorded;
    for (const fs::directory_entry& e : fs::directory_iterator(kGolden))
        recorded.insert(e.path().filename().string());
    ASSERT_TRUE(recorded.count(kRecordedLogName)) << kGolden;

    std::set<std::string> written;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name == "ogre.log")
            continue; // the engine's own log: times and engine chatter
        written.insert(name == kLogName ? kRecordedLogName : name);
    }
    EXPECT_EQ(written, recorded);

    for (const std::string& name : recorded) {
        SCOPED_TRACE(name);
        const std::string expected = readFile(kGolden / name);
        const std::string actual = name == kRecordedLogName
                                       ? withoutClockAndFolder(readFile(folder / kLogName), folder.string())
                                       : readFile(folder / name);
        EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    }
}

} // namespace
