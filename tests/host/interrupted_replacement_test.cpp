// A process killed by a signal in the middle of replacing a file leaves the old file and no
// temporary beside it. The replacement runs in a child process that signals itself while the
// temporary is half written.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/io/file_replacement.h"
#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

struct SignalCase {
    const char* name;
    int signal;
};

class InterruptedReplacement : public ::testing::TestWithParam<SignalCase> {};

TEST_P(InterruptedReplacement, LeavesTheOldFileAndNoTemporary) {
    const SignalCase& c = GetParam();
    const fs::path folder = fs::path(::testing::TempDir()) / (std::string("interrupted_") + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path target = folder / "Crate01.mesh";
    std::ofstream(target) << "old";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        removeReplacementTemporariesOnSignals();
        replaceFileAtomically(target.string(), [&](const std::string& temporary) {
            std::ofstream(temporary) << "half of the new";
            ::raise(c.signal);
        });
        ::_exit(0); // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not ended by the signal, status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_FALSE(fs::exists(replacementTemporaryFor(target.string())));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedReplacement,
                         ::testing::Values(SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGTERM", SIGTERM},
                                           SignalCase{"SIGHUP", SIGHUP}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ExportTemporaryNames, OnlyThoseOfTheFilesAnExportWrites) {
    for (const char* name :
         {"level.osm.part", "Crate01.mesh.part", "Arm.skeleton.part", "level.material.part"})
        EXPECT_TRUE(isExportTemporaryName(name)) << name;
    for (const char* name : {"notes.txt.part", "Crate01.mesh", ".part", "mesh.part", "level.osm.part.bak"})
        EXPECT_FALSE(isExportTemporaryName(name)) << name;
}

} // namespace
