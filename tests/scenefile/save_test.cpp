// Saving the scene file: complete or not at all.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "exporter/scene/scene_file_writer.h"
#include "exporter/state/export_log.h"
#include "exporter/state/export_options.h"
#include "exporter/state/scene_settings.h"
#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;

fs::path freshFolder(const char* name) {
    fs::path folder = fs::path(::testing::TempDir()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(SceneFileSave, ReplacesTheFileWhole) {
    fs::path folder = freshFolder("scenefile_save_whole");
    fs::path file = folder / "level.osm";
    std::ofstream(file) << "old";
    {
        SceneFileWriter writer(file.string(), ExportOptions{}, AnimationClipList{});
        writer.writeSceneSettings(SceneSettings{});
        writer.save();
    }
    EXPECT_EQ(readFile(file).rfind("<tl_scene>\n    <sceneManager type=\"0\" />", 0), 0u) << readFile(file);
    EXPECT_FALSE(fs::exists(folder / "level.osm.part"));
}

// The temporary file cannot be made: the good file from an earlier export stays as it was, and
// the export's log says so.
TEST(SceneFileSave, FailureKeepsTheEarlierFile) {
    fs::path folder = freshFolder("scenefile_save_fails");
    fs::path file = folder / "level.osm";
    std::ofstream(file) << "<tl_scene />\n";
    fs::create_directory(folder / "level.osm.part");
    ExportLog log((folder / "Tallow.log").string());
    {
        SceneFileWriter writer(file.string(), ExportOptions{}, AnimationClipList{}, {}, &log);
        writer.writeSceneSettings(SceneSettings{});
        writer.save();
    }
    EXPECT_EQ(readFile(file), "<tl_scene />\n");
    EXPECT_EQ(log.text(), "Could not write the scene file " + file.string() + "\r\n");
}

} // namespace
