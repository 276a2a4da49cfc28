// `workbench gui` on the command line: its help, a missing display and a scene that cannot be
// read, each refused before any window opens (so the cases need no display).

#include <gtest/gtest.h>

#include "support/workbench_process.h"

namespace {

TEST(GuiCommand, HelpNamesTheSceneAndTheRoot) {
    const Outcome r = runWorkbench("gui --help");
    EXPECT_EQ(r.code, 0) << r.output;
    for (const char* part : {"desktop workbench window", "SCENE", "--root"})
        EXPECT_NE(r.output.find(part), std::string::npos) << part << "\n" << r.output;
}

TEST(GuiCommand, NoDisplayIsASentenceAndExitTwo) {
    const Outcome r = runWorkbench("gui " SAMPLES_DIR "/courtyard.json",
                                   "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("workbench gui: no display"), std::string::npos) << r.output;
}

TEST(GuiCommand, AnUnreadableSceneExitsWithTwoBeforeAnyWindow) {
    const Outcome r = runWorkbench("gui /nonexistent/scene.json", "QT_QPA_PLATFORM=offscreen");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("workbench gui: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("/nonexistent/scene.json"), std::string::npos) << r.output;
}

} // namespace
