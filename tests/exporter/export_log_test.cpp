/*
 * Pins down how an ExportLog treats the messages it is given. Accepted messages go two ways: into
 * a text in memory that keeps them exactly as they came, and into a file that is arranged in lines
 * with a time in front of each. Normal and warning messages are accepted and trivial ones are
 * dropped from both. The file tests read the result back from disk and compare it with the
 * messages.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "exporter/state/export_log.h"
#include "support/read_file.h"

namespace {

struct LevelCase {
    Ogre::LogMessageLevel level;
    bool accepted;
};

class ExportLogLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ExportLogLevels, ReachesFileAndTextTogether) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "export_log_levels";
    std::filesystem::create_directories(dir);
    auto file = dir / "Tallow.log";
    const std::string message = "marker message\r\n";
    {
        // The inner scope destroys the log before the file is read, so nothing can still be
        // waiting to be written.
        ExportLog log(file.string());
        log.logMessage(message, GetParam().level);
        // Together the two checks allow only the whole message or nothing at all, never a part of
        // it.
        EXPECT_EQ(log.text() == message, GetParam().accepted);
        EXPECT_EQ(log.text().empty(), !GetParam().accepted);
    }
    EXPECT_EQ(readFile(file).find("marker message") != std::string::npos, GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Levels, ExportLogLevels,
                         ::testing::Values(LevelCase{Ogre::LML_TRIVIAL, false},
                                           LevelCase{Ogre::LML_NORMAL, true},
                                           LevelCase{Ogre::LML_WARNING, true}),
                         [](const auto& c) { return "level" + std::to_string(c.param.level); });

TEST(ExportLog, CollectsMessagesVerbatimInOrderAndTruncatesTheFile) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "export_log_text";
    std::filesystem::create_directories(dir);
    auto file = dir / "Tallow.log";
    // Old content is planted so that the last check can tell truncating from appending.
    std::ofstream(file) << "left over from an earlier export\n";
    ExportLog log(file.string());
    log.logMessage("Exporting Object: ");
    log.logMessage("Box01");
    log.logMessage("\r\n");
    EXPECT_EQ(log.text(), "Exporting Object: Box01\r\n");
    EXPECT_EQ(readFile(file).find("left over"), std::string::npos);
}

// The window's text keeps every "\r\n"; the file has one line per line of the messages, pieces
// joined, with no empty line after it (the engine log ends each line itself).
TEST(ExportLog, FileHasOneLinePerLineWithoutDoubledLineEnds) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "export_log_lines";
    std::filesystem::create_directories(dir);
    auto file = dir / "Tallow.log";
    {
        ExportLog log(file.string());
        log.logMessage("== Exporting Objects ==\r\n");
        log.logMessage("first\r\nsecond\r\n");
        log.logMessage("Exporting Object: ");
        log.logMessage("Box01");
        log.logMessage("\r\n");
        log.logMessage("last\r\n");
        // This piece has no line end. The text keeps it that way, but the file must still receive
        // it as a complete line by the time the log is destroyed.
        log.logMessage("unfinished");
        EXPECT_EQ(
            log.text(),
            "== Exporting Objects ==\r\nfirst\r\nsecond\r\nExporting Object: Box01\r\nlast\r\nunfinished");
    }
    // Removes a time such as "12:34:56: " from the start of each line, since it differs from run
    // to run. "$1" puts back the newline that the pattern consumed.
    const std::string written =
        std::regex_replace(readFile(file), std::regex("(^|\n)[0-9]{2}:[0-9]{2}:[0-9]{2}: "), "$1");
    EXPECT_EQ(written, "== Exporting Objects ==\nfirst\nsecond\nExporting Object: Box01\nlast\nunfinished\n");
}

TEST(ExportLog, UnwritableFileStillCollectsText) {
    // The folder does not exist, so the file cannot be opened; construction must not throw, and
    // the text has to work without a file.
    ExportLog log("/nonexistent-folder/for/sure/Tallow.log");
    log.logMessage("kept\r\n");
    EXPECT_EQ(log.text(), "kept\r\n");
}

} // namespace
