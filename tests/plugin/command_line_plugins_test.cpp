/*
 * Runs the workbench command with plug-in folders that hold bad libraries or don't exist, and
 * checks that problems are reported in the output while the command itself still ends with code 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/workbench_process.h"

namespace {

TEST(CommandLinePlugins, RefusedLibrariesAreNamedAndTheCommandStillRuns) {
    const Outcome r = runWorkbench("--plugins " TEST_PLUGIN_DIR " info " SAMPLES_DIR "/courtyard.json");
    EXPECT_EQ(r.code, 0) << r.output;
    // The order of the messages is not checked. The node count shows that the info command ran
    // despite three refusals.
    for (const char* line :
         {"BadVersion.so\" refused: LibVersion answers 0x17700C00, the host needs 0x17700D00",
          "MissingEntry.so\" refused: missing entry point LibClassDesc",
          "BadTable.so\" refused: its tables are inconsistent", "Nodes: 12 ("})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("WidgetPlugin.so"), std::string::npos) << "the good library loads silently\n"
                                                                   << r.output;
}

TEST(CommandLinePlugins, OptionAfterTheCommandNameReportsAMissingFolder) {
    // The option is also accepted after the command's own arguments.
    const Outcome r = runWorkbench("info " SAMPLES_DIR "/courtyard.json --plugins /nonexistent/plugins");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("plug-in folder \"/nonexistent/plugins\" does not exist"), std::string::npos)
        << r.output;
}

} // namespace
