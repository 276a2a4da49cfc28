/*
 * Runs the command line tool and judges it by its exit code and by text found in its output. Code
 * 0 goes with a summary of a scene document or an imported model, code 2 with an input that cannot
 * be read. Tests that need a model from the assimp package are skipped where it is not installed.
 * A test that needs scratch files writes them before it starts the command and removes them at its
 * end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/workbench_process.h"

namespace {

TEST(InfoCommand, SummarisesTheSample) {
    const Outcome r = runWorkbench("info " SAMPLES_DIR "/courtyard.json");
    EXPECT_EQ(r.code, 0) << r.output;
    // The sample ends at frame 60: at 30 fps that is 2 seconds, and 9600 ticks make 160 a frame.
    // Each text is searched for by itself, so their order in the output is not checked.
    for (const char* line :
         {"Animation: frames 0 to 60 at 30 fps (ticks 0 to 9600)", "Nodes: 12 (",
          "Crate02: 8 vertices, 12 faces (instance)", "Tower (multi, 3 places)", "Modifiers: Skin 1"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << "\n" << r.output;
}

TEST(InfoCommand, BadDocumentExitsWithTwoAndSaysWhere) {
    const std::filesystem::path bad = std::filesystem::temp_directory_path() / "workbench_info_bad.json";
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the command reads it.
    std::ofstream(bad) << R"({"format": "workbench-scene", "version": 1, "nodes": [{"name": 3}]})";
    const Outcome r = runWorkbench("info " + bad.string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find(bad.string() + ": /nodes/0/name: expected a string"), std::string::npos)
        << r.output;
    std::filesystem::remove(bad);
    EXPECT_EQ(runWorkbench("info /nonexistent/scene.json").code, 2);
}

TEST(InfoCommand, SummarisesAnImportedModel) {
    const std::string model = "/usr/share/assimp/models/OBJ/box.obj";
    if (!std::filesystem::exists(model))
        GTEST_SKIP() << "assimp-testmodels not installed";
    const Outcome r = runWorkbench("info " + model);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("vertices"), std::string::npos) << r.output;
    EXPECT_EQ(runWorkbench("info /nonexistent/model.fbx").code, 2);
}

// A link planted under the name of a scratch folder guessed from the process id must receive
// nothing: the shell execs the workbench, which keeps the shell's id.
TEST(InfoCommand, EmbeddedTexturesGoNowhereSomeoneElseChose) {
    namespace fs = std::filesystem;
    const std::string model = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
    if (!fs::exists(model))
        GTEST_SKIP() << "assimp-testmodels not installed";
    const fs::path tmp = fs::path(::testing::TempDir()) / "info_planted_link";
    const fs::path victim = tmp / "victim";
    fs::remove_all(tmp);
    fs::create_directories(victim);
    // Single quotes leave $$ to the inner sh, which makes the link first and then execs, so the
    // link's name ends in the id the workbench runs under.
    const Outcome r =
        runShell("TMPDIR=" + tmp.string() + " sh -c 'ln -s " + victim.string() + " " + tmp.string() +
                 "/workbench-info-$$ && exec " WORKBENCH_EXE " info " + model + "'");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("Texture"), std::string::npos) << r.output;
    // The path is read only when the check fails; in an empty folder there would be no entry to
    // dereference.
    EXPECT_TRUE(fs::is_empty(victim)) << fs::directory_iterator(victim)->path();
    int left = 0;
    // Leaves out the two entries the test made itself, the victim folder and the link.
    for (const fs::directory_entry& e : fs::directory_iterator(tmp))
        left += e.path() != victim && !e.is_symlink();
    EXPECT_EQ(left, 0) << "the scratch folder was left behind";
    fs::remove_all(tmp);
}

TEST(InfoCommand, HelpOnTheToolAndTheCommand) {
    const Outcome tool = runWorkbench("--help");
    EXPECT_EQ(tool.code, 0);
    EXPECT_NE(tool.output.find("info"), std::string::npos);
    const Outcome cmd = runWorkbench("info --help");
    EXPECT_EQ(cmd.code, 0);
    EXPECT_NE(cmd.output.find("SCENE"), std::string::npos);
}

} // namespace

namespace {

TEST(InfoCommand, ListsEngineMaterialTechniquesAndPasses) {
    const Outcome r = runWorkbench("info " SAMPLES_DIR "/engine_material.json");
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output,
                ::testing::HasSubstr("  Glow (Ogre Material)\n"
                                     "    technique 1 \"Near Technique\"\n"
                                     "      pass 1 \"Tint Pass\": 0 texture units, vertex program "
                                     "Sample/TintVP, fragment program Sample/TintFP\n"
                                     "      pass 2 \"Grain Pass\": 2 texture units, modulate, fog 3\n"
                                     "    technique 2 \"Far Technique\", LOD distance 500\n"));
}

} // namespace
