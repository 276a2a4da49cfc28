// `workbench export` with export options: they are clicked in the options dialog, stored into
// the scene by Export, and written back with --save-scene.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/read_file.h"
#include "workbench/document/scene_document.h"

namespace settings_test {
namespace {

// Runs the workbench executable as a child process and checks what a user would see: the exit
// code, the error text, the files in the output folder and the settings left in the scene
// document. Each test works in its own folder, on a sample scene stripped of stored settings. The
// options are pasted into a shell command, and the outcome is read back from redirected output and
// from the document on disk. Several checks compare that document byte for byte with the text
// written at the start, so the fixture keeps that text.
struct ProcessRun {
    // Stays -1 when the command did not end by a normal exit, a value that matches neither the 0
    // nor the 2 the tests expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ExportOptionsCommandLine : public ::testing::Test {
protected:
    // The folder is named after the running test, so tests do not see each other's files, and it
    // is emptied first because an earlier run may have left results. The scene is written last,
    // since it goes into this folder.
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) / "tallow_settings_cli" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "out");
        freshScene();
    }

    // The scene document of the tests: the courtyard sample, without its stored settings.
    void freshScene() {
        nlohmann::json doc = nlohmann::json::parse(readFile(sampleFile()));
        nlohmann::json& props = doc["root"]["user_properties"];
        // Erasing returns the iterator after the removed entry, so each round advances either by
        // the erase or by std::next; doing both would skip an entry. The prefix search from
        // position 0 selects just the keys that begin with the settings prefix.
        for (auto it = props.begin(); it != props.end();)
            it = it.key().rfind("_TL_", 0) == 0 ? props.erase(it) : std::next(it);
        // The same string is kept in memory and written to disk, so a later comparison needs no
        // second formatting of the JSON.
        fresh_ = doc.dump(1);
        std::ofstream(scenePath()) << fresh_;
    }
    static std::filesystem::path sampleFile() {
        return std::filesystem::path(SAMPLES_DIR) / "courtyard.json";
    }
    std::filesystem::path scenePath() const { return dir_ / "scene.json"; }

    ProcessRun exportScene(const std::string& options, const std::string& output = "scene.osm") {
        return workbenchExport(scenePath(), options, output);
    }

    // Blocks until the child process has ended. The output name is taken relative to the out
    // folder, whereas the captured streams go next to it; inside it they would break the checks
    // that a refused export leaves that folder empty.
    ProcessRun workbenchExport(const std::filesystem::path& input, const std::string& options,
                               const std::string& output = "scene.osm") {
        const auto out = dir_ / "stdout.txt";
        const auto err = dir_ / "stderr.txt";
        // The paths are quoted but the options are not, so that the shell splits them into
        // separate arguments. Options used in these tests must therefore hold no characters that
        // are special to the shell.
        const std::string cmd = std::string("\"") + WORKBENCH_EXE + "\" export \"" + input.string() +
                                "\" \"" + (dir_ / "out" / output).string() + "\" " + options + " >\"" +
                                out.string() + "\" 2>\"" + err.string() + "\"";
        ProcessRun r;
        const int status = std::system(cmd.c_str());
        // std::system returns a wait status and not the exit code itself, so the code has to be
        // extracted, and only after a normal exit.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(out);
        r.err = readFile(err);
        return r;
    }

    // The root's user property in the scene document as it is on disk, "<absent>" when missing.
    std::string storedInDocument(const std::string& key) {
        // Loads the document again on each call, so a test sees what the child process wrote.
        std::unique_ptr<workbench::Scene> scene = workbench::loadScene(scenePath().string());
        // This text is what the caller gets when the lookup does not write a value.
        std::string value = "<absent>";
        scene->root()->GetUserPropString(key, value);
        return value;
    }

    std::filesystem::path dir_;
    std::string fresh_; // the scene document as freshScene wrote it
};

// Each row gives the options and the exact strings they must leave in the document. The clip
// strings are checked even where animations are off: without --clip a single Walk clip over the
// scene's frames 0 to 60 is stored.
TEST_F(ExportOptionsCommandLine, OptionsAreStoredInTheSavedScene) {
    const struct {
        std::string options;
        // Three axis signs, two corner-order numbers, the sample step and the flags as a decimal
        // number. The defaults are 31744; animations add 1, LODs add 32 and leaving out lights
        // takes away 2048, which gives the 29729 of the second row. In the fourth row the later
        // --export-meshes overrides the earlier --no-export-meshes, so only the 8192 for entities
        // is missing. In the last row the animation bit is set although --export-animations was
        // not given.
        const char* settings;
        // Name, start, end, loop, offset and two more fields for each clip. An option that leaves
        // out loop and offset is stored with false and 0, and loop may be followed by an offset,
        // as in Turn:2:8:loop:-4.
        std::vector<std::string> clips;
    } cases[] = {
        {"", "1,1,1,1,2,1,31744,", {"Walk,0,60,false,0,false,0"}},
        {"--export-animations --generate-lods --no-export-lights --flip-normals --flip-y",
         "1,-1,1,2,1,1,29729,",
         {"Walk,0,60,false,0,false,0"}},
        {"--per-object-materials --build-edge-list --build-tangent-vectors --color-as-argb --export-hidden "
         "--no-export-materials --no-export-cameras --flip-x --flip-z",
         "-1,1,-1,1,2,1,11992,",
         {"Walk,0,60,false,0,false,0"}},
        {"--no-export-meshes --no-export-entities --export-meshes",
         "1,1,1,1,2,1,23552,",
         {"Walk,0,60,false,0,false,0"}},
        // The LOD simplifier and the vertex order as the two fields after the flags, written only
        // when one of them is not at its default.
        {"--lod-simplifier meshoptimizer",
         "1,1,1,1,2,1,31744,meshoptimizer,0,",
         {"Walk,0,60,false,0,false,0"}},
        {"--optimize-vertex-order", "1,1,1,1,2,1,31744,engine,1,", {"Walk,0,60,false,0,false,0"}},
        {"--lod-simplifier engine --no-optimize-vertex-order",
         "1,1,1,1,2,1,31744,",
         {"Walk,0,60,false,0,false,0"}},
        {"--clip Idle:0:30:loop --clip Back:-5:10:3 --clip Turn:2:8:loop:-4 --sample-step 4",
         "1,1,1,1,2,4,31745,",
         {"Idle,0,30,true,0,false,0", "Back,-5,10,false,3,false,0", "Turn,2,8,true,-4,false,0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // The previous row saved its options into the document, and the next export would start
        // from them.
        freshScene();
        ProcessRun r = exportScene(c.options + " --save-scene");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(storedInDocument("_TL_SETTINGS"), c.settings);
        // The count is stored under a key of its own, and the clips follow under keys numbered
        // from 0.
        EXPECT_EQ(storedInDocument("_TL_ANIMS"), std::to_string(c.clips.size()));
        for (std::size_t i = 0; i < c.clips.size(); ++i)
            EXPECT_EQ(storedInDocument("_TL_ANIM" + std::to_string(i)), c.clips[i]);
    }
}

// A second run without options opens the dialog on what the first one stored, and exports with it.
TEST_F(ExportOptionsCommandLine, SavedSettingsDriveTheNextExport) {
    ProcessRun first = exportScene("--per-object-materials --clip Idle:0:30:loop --save-scene", "first.osm");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "first.material")) << "one material file per object";
    // Taken after the first run, as the reference for a second run that must not change a byte.
    const std::string saved = readFile(scenePath());

    ProcessRun second = exportScene("--save-scene", "second.osm");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "second.osm"));
    // The second run was given no material option, so the missing file shows that the stored
    // per-object setting took effect in the export and was not merely kept.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out" / "second.material"));
    EXPECT_EQ(readFile(scenePath()), saved) << "Export stores what it loaded";
    EXPECT_EQ(storedInDocument("_TL_ANIM0"), "Idle,0,30,true,0,false,0");

    // The clips of a scene are replaced by the ones given, and only then.
    ASSERT_EQ(exportScene("--clip Run:5:9 --save-scene").exitCode, 0);
    EXPECT_EQ(storedInDocument("_TL_ANIMS"), "1");
    EXPECT_EQ(storedInDocument("_TL_ANIM0"), "Run,5,9,false,0,false,0");
}

TEST_F(ExportOptionsCommandLine, WithoutSaveSceneTheDocumentStaysAsItWas) {
    ProcessRun r = exportScene("--generate-lods --clip Idle:0:30");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Both options would change the stored settings, so equal bytes show that nothing was written
    // back.
    EXPECT_EQ(readFile(scenePath()), fresh_);
    // Without this check an export that never ran would pass as well.
    EXPECT_TRUE(std::filesystem::exists(dir_ / "out" / "scene.osm"));
}

// The rows cover malformed clips, numbers out of range and options that contradict each other. A
// refusal must come before anything is written, which is why the output folder and the document
// are both checked after each row.
TEST_F(ExportOptionsCommandLine, OptionsThatCannotBeCarriedOutExitWithTwoAndWriteNothing) {
    const struct {
        const char* options;
        const char* message;
    } cases[] = {
        {"--clip Walk:0", "--clip \"Walk:0\": expected NAME:START:END[:loop][:offset]"},
        {"--clip Walk:0:1:loop:2:3", "expected NAME:START:END"},
        {"--clip Walk:a:3", "START \"a\" is not a whole number"},
        {"--clip Walk:0:3.5", "END \"3.5\" is not a whole number"},
        {"--clip Walk:0:3:lop", "\"lop\" is neither \"loop\" nor a whole-number OFFSET"},
        {"--clip Walk:0:3:2:loop", "nothing may follow OFFSET"},
        {"--clip :0:3", "the clip name is empty"},
        {"--clip A,B:0:3", "holds a \",\""},
        {"--sample-step 0", "--sample-step 0: the step is 1 to 100 frames"},
        {"--clip W:0:1 --no-export-animations", "--clip needs \"Export animations\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Asks for saving as well, so an unchanged document shows that the refusal also stopped
        // the save.
        ProcessRun r = exportScene(std::string(c.options) + " --save-scene");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out"));
        EXPECT_EQ(readFile(scenePath()), fresh_);
    }
    // A model is imported, never overwritten by a scene document.
    const auto model = dir_ / "box.obj";
    // Works on a copy, so the installed model is not touched whatever the export does. The copy
    // throws, and the test fails, on a machine without the Assimp sample models.
    std::filesystem::copy_file("/usr/share/assimp/models/OBJ/box.obj", model);
    ProcessRun modelRun = workbenchExport(model, "--save-scene");
    EXPECT_EQ(modelRun.exitCode, 2);
    EXPECT_NE(modelRun.err.find("--save-scene writes scene documents"), std::string::npos) << modelRun.err;
    EXPECT_EQ(readFile(model), readFile("/usr/share/assimp/models/OBJ/box.obj"));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "out"));

    // 100 characters is one more than the longest name allowed, so this sits right at the limit.
    ProcessRun tooLong = exportScene("--clip " + std::string(100, 'n') + ":0:1");
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_NE(tooLong.err.find("longer than 99 characters"), std::string::npos) << tooLong.err;
}

} // namespace
} // namespace settings_test
