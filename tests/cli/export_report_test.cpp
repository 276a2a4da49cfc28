// `workbench export --report`: the report validates against its schema and says what the
// written files hold (read back independently with OgreXMLConverter).

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/read_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSchema = fs::path(SAMPLES_DIR).parent_path() / "docs" / "export-report.schema.json";

class ExportReport : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests do not share files, and it is emptied first
    // because leftovers of an earlier run would upset the comparison of listed and present files.
    // Only exported files belong in "out"; the report, logs and converted XML stay one level up.
    void SetUp() override {
        dir_ =
            fs::path(::testing::TempDir()) /
            ("export_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }

    // Exports `scene` with the report and returns it, validated against the schema.
    json exportWithReport(const fs::path& scene, const std::string& options) {
        const fs::path report = dir_ / "report.json";
        const std::string command = std::string("\"") + WORKBENCH_EXE + "\" export \"" + scene.string() +
                                    "\" \"" + (dir_ / "out" / "scene.osm").string() + "\" --report \"" +
                                    report.string() + "\" " + options + " >\"" + (dir_ / "log.txt").string() +
                                    "\" 2>&1";
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        // After a failed export the code carries on, and json::parse throws if the report is
        // missing or malformed. A second call in the same test writes into the same "out" folder,
        // which is not emptied in between.
        EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir_ / "log.txt");
        // The script's first argument is the report and the second the schema. A mismatch raises
        // an exception, which gives Python a nonzero exit status and leaves the explanation in
        // schema.txt. Python needs the jsonschema module for this.
        const std::string validate =
            "python3 -c 'import json, sys, jsonschema; "
            "jsonschema.validate(json.load(open(sys.argv[1])), json.load(open(sys.argv[2])))' \"" +
            report.string() + "\" \"" + kSchema.string() + "\" >\"" + (dir_ / "schema.txt").string() +
            "\" 2>&1";
        EXPECT_EQ(std::system(validate.c_str()), 0) << readFile(dir_ / "schema.txt");
        return json::parse(readFile(report));
    }

    fs::path dir_;
};

// The counts of a mesh file as OgreXMLConverter reads it: per submesh material, vertices,
// triangles and whether the indices are 32-bit.
struct XmlSubmesh {
    std::string material;
    std::size_t vertices = 0, triangles = 0;
    bool wide = false;
};

std::vector<XmlSubmesh> convertedSubmeshes(const fs::path& mesh, const fs::path& scratch) {
    const fs::path xml = scratch / (mesh.filename().string() + ".xml");
    // Running from the scratch folder keeps whatever the converter writes to its working directory
    // out of the exported files.
    const std::string command = "cd \"" + scratch.string() + "\" && OgreXMLConverter -q \"" + mesh.string() +
                                "\" \"" + xml.string() + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = readFile(xml);
    std::vector<XmlSubmesh> submeshes;
    // The pattern needs the material attribute before use32bitindexes, and [^>]* keeps the match
    // inside one tag.
    const std::regex submesh(R"re(<submesh material="([^"]*)"[^>]*use32bitindexes="(true|false)"[^>]*>)re");
    const std::regex faces(R"re(<faces count="(\d+)")re"), geometry(R"re(<geometry vertexcount="(\d+)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), submesh); it != std::sregex_iterator();
         ++it) {
        XmlSubmesh s;
        s.material = (*it)[1];
        s.wide = (*it)[2] == "true";
        std::smatch m;
        // The search restarts at this submesh's tag, so the first faces and geometry counts found
        // after it are taken as its own. With <faces count="12"> and <geometry vertexcount="24">
        // following, it gets 12 triangles and 24 vertices. This relies on the submesh having its
        // own geometry element.
        const std::string rest = text.substr(static_cast<std::size_t>(it->position()));
        if (std::regex_search(rest, m, faces))
            s.triangles = std::stoul(m[1]);
        if (std::regex_search(rest, m, geometry))
            s.vertices = std::stoul(m[1]);
        submeshes.push_back(s);
    }
    return submeshes;
}

TEST_F(ExportReport, SaysWhatTheWrittenFilesHold) {
    const json report =
        exportWithReport(fs::path(SAMPLES_DIR) / "courtyard.json", "--export-animations --dotscene");
    EXPECT_EQ(report["options"]["dialog"]["checkBoxes"]["Export animations"], true);
    EXPECT_EQ(report["options"]["dotscene"], true);

    // Every file the folder holds, and no other.
    std::set<std::string> listed, present;
    for (const json& f : report["files"]) {
        listed.insert(f["name"]);
        EXPECT_EQ(f["bytes"], fs::file_size(dir_ / "out" / f["name"].get<std::string>())) << f["name"];
    }
    for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "out"))
        present.insert(e.path().filename().string());
    EXPECT_EQ(listed, present);

    std::set<std::string> names;
    int skinned = 0, animated = 0;
    for (const json& object : report["objects"]) {
        SCOPED_TRACE(object["name"].get<std::string>());
        names.insert(object["name"]);
        for (const json& file : object["files"])
            EXPECT_TRUE(listed.count(file)) << file;
        // Counted before the check for entities, so an animated object of another kind counts too.
        if (!object["nodeAnimations"].empty())
            ++animated;
        // What follows needs a mesh file to convert, which is expected of entities only.
        if (object["kind"] != "entity")
            continue;
        const std::vector<XmlSubmesh> xml = convertedSubmeshes(dir_ / "out" / object["meshFile"], dir_);
        // ASSERT, because the loop indexes both lists with the same i. It also expects the report
        // to keep the submeshes in the order of the mesh file.
        ASSERT_EQ(xml.size(), object["submeshes"].size());
        for (std::size_t i = 0; i < xml.size(); ++i) {
            const json& s = object["submeshes"][i];
            EXPECT_EQ(s["material"], xml[i].material);
            EXPECT_EQ(s["vertices"], xml[i].vertices);
            EXPECT_EQ(s["triangles"], xml[i].triangles);
            // Triangle lists take three indices per triangle, so 12 triangles must be reported as
            // 36 indices.
            EXPECT_EQ(s["indices"], 3 * xml[i].triangles);
            EXPECT_EQ(s["indexBits"], xml[i].wide ? 32 : 16);
        }
        if (!object["skeleton"].is_null()) {
            ++skinned;
            EXPECT_EQ(object["skeleton"]["bones"], 3);
            ASSERT_EQ(object["skeleton"]["animations"].size(), 1u);
            EXPECT_GT(object["skeleton"]["animations"][0]["length"].get<double>(), 0.0);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"Ground", "Crate01", "Crate02", "Tower", "Vane", "Arm",
                                            "Camera01", "Lamp"}));
    EXPECT_EQ(skinned, 1);
    EXPECT_GE(animated, 1);
    // The third object reuses the mesh of Crate01, so it must name that object and claim no files
    // of its own. The check depends on the order of objects in the report.
    EXPECT_EQ(report["objects"][2]["instanceOf"], "Crate01");
    EXPECT_TRUE(report["objects"][2]["files"].empty());
    EXPECT_TRUE(report["warnings"].empty()) << report["warnings"];
    std::vector<std::string> stages;
    for (const json& stage : report["stages"])
        stages.push_back(stage["name"]);
    // A vector, unlike the set of names above, so the order of the stages is checked as well.
    EXPECT_EQ(stages, (std::vector<std::string>{"load", "export", "dotscene"}));
}

// Without "Export Meshes" the scene file links the mesh files an earlier export left: the
// report describes what they hold, and counts them neither among the files of this run nor
// among its entities' files, whatever their times (here dated an hour ahead, as files restored
// from a cache or written by a machine whose clock runs ahead may be).
TEST_F(ExportReport, EntitiesLinkTheMeshFilesOfAnEarlierRun) {
    // This first run only supplies the mesh files; its report is dropped.
    exportWithReport(fs::path(SAMPLES_DIR) / "courtyard.json", "");
    // A report that picked its files by modification time would take these for new ones and list
    // them.
    for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "out"))
        fs::last_write_time(e.path(), fs::file_time_type::clock::now() + std::chrono::hours(1));
    const json report = exportWithReport(fs::path(SAMPLES_DIR) / "courtyard.json", "--no-export-meshes");
    std::set<std::string> listed;
    for (const json& file : report["files"]) {
        listed.insert(file["name"]);
        EXPECT_FALSE(fs::path(file["name"].get<std::string>()).extension() == ".mesh") << file;
    }
    EXPECT_TRUE(listed.count("scene.osm"));
    int entities = 0;
    for (const json& object : report["objects"])
        if (object["kind"] == "entity") {
            ++entities;
            // This run writes no meshes, so submesh data can only come from reading the linked
            // file.
            EXPECT_FALSE(object["submeshes"].empty()) << object;
            EXPECT_TRUE(fs::is_regular_file(dir_ / "out" / object["meshFile"].get<std::string>())) << object;
            for (const json& file : object["files"]) {
                EXPECT_NE(file, object["meshFile"]) << object;
                EXPECT_TRUE(listed.count(file)) << file;
            }
        }
    // Keeps the loop from passing without having checked an entity.
    EXPECT_EQ(entities, 6);
}

// The sample without its texture beside it: the warning names the object, the material and
// the path.
TEST_F(ExportReport, WarningsNameTheirObject) {
    // Only the JSON file is copied, so the texture it names by a relative path is not found next
    // to it. Exported from the samples folder, the same scene is expected to give no warnings.
    fs::copy_file(fs::path(SAMPLES_DIR) / "courtyard.json", dir_ / "courtyard.json");
    const json report = exportWithReport(dir_ / "courtyard.json", "");
    // ASSERT, because the lines below read element 0; a second warning would also be a failure.
    ASSERT_EQ(report["warnings"].size(), 1u) << report["warnings"];
    EXPECT_EQ(report["warnings"][0]["object"], "Ground");
    EXPECT_NE(report["warnings"][0]["text"].get<std::string>().find("material 'Flagstones' names the texture "
                                                                    "'flagstones.png'"),
              std::string::npos)
        << report["warnings"];
}

} // namespace
