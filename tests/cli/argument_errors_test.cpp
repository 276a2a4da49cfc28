// Arguments the command-line parser refuses exit with status 2, as the commands' own checks do.

#include <gtest/gtest.h>

#include "support/workbench_process.h"

namespace {

TEST(ArgumentErrors, ExitWithTwoAndSayWhy) {
    const struct {
        const char* args;
        // A fragment to find in the output, not the whole message, so the wording around it may
        // change.
        const char* message;
    } cases[] = {
        {"export " SAMPLES_DIR "/courtyard.json", "output is required"},
        {"export " SAMPLES_DIR "/courtyard.json out.osm --sample-step many", "sample-step"},
        {"export " SAMPLES_DIR "/courtyard.json out.osm surplus", "surplus"},
        {"info " SAMPLES_DIR "/courtyard.json --no-such-option", "--no-such-option"},
        {"no-such-command", "subcommand"},
        {"", "subcommand"},
    };
    // The last two rows, an unknown command and an empty command line, expect the same word.
    // Failures print the arguments, which tell the rows apart.
    for (const auto& c : cases) {
        const Outcome r = runWorkbench(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace
