/*
 * Saves scenes holding a Widget material to JSON files and loads them again, with and without the
 * plug-in present. The fixture builds a standard scene through saveWidgetScene, and the tests then
 * read, alter or reload the file it wrote. With the plug-in loaded, the record becomes a live
 * Widget; without it, a placeholder carries the record so that saving gives the same bytes.
 * Corrupt records must raise errors at their path, unknown parameters must produce warnings, and
 * the last test repeats the main cases through the workbench command line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fixtures/testplugin/widget_interface.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "plugin/widget_values.h"
#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/plugins/plugin_loader.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using namespace workbench;

// The temporary stream is closed at the end of the statement, so the file is complete before a
// test loads it. Binary mode keeps the bytes as given.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Scene documents holding Widget materials of the test plug-in, saved and loaded through the
// hooks of the loaded plug-ins.
class PluginDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        loader.LoadFolder(TEST_PLUGIN_DIR);
        cd = GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID);
        ASSERT_NE(cd, nullptr);
        widget = static_cast<IWidget*>(cd->GetInterface(WIDGET_INTERFACE_ID));
        ASSERT_NE(widget, nullptr);
    }

    // A node "box" with a Widget material of edited values and bitmap chunk, saved to `path`.
    void saveWidgetScene(const std::string& path) {
        // The scene takes ownership of the material and dies when this function returns, so a test
        // gets nothing back but the file.
        Scene scene;
        auto* m = static_cast<Mtl*>(scene.adopt(std::unique_ptr<ReferenceTarget>(
            static_cast<Mtl*>(static_cast<Animatable*>(cd->Create(false))))));
        m->SetName("Widget1");
        setEditedValues(*m->GetParamBlock(0));
        // The bitmap is set through the plug-in's interface because it is not a block parameter;
        // the Widget saves it in a chunk of its own. The record therefore has both chunks and
        // parameter blocks to test.
        widget->setBitmap(m, "maps/brick.png");
        scene.createNode("box")->SetMtl(m);
        saveSceneWithPlugins(scene, path);
    }

    workbench::PluginLoader loader{[](const std::string&) {}};
    ClassDesc* cd = nullptr;
    IWidget* widget = nullptr;
};

TEST_F(PluginDocuments, LiveObjectsComeBackWithTheirValuesAndChunks) {
    saveWidgetScene("widget.json");
    const json doc = json::parse(readFile("widget.json"));
    // A reference into doc, so doc must outlive it. Using at() makes a missing path throw instead
    // of quietly passing.
    const json& record = doc.at(json::json_pointer("/materials/0/plugin"));
    EXPECT_EQ(record.at("class_id"), json::array({0x7E570001, 1}));
    EXPECT_EQ(record.at("super_class"), MATERIAL_CLASS_ID);
    EXPECT_EQ(record.at("chunks").size(), 1u) << "the Widget writes its bitmap in one chunk";
    EXPECT_EQ(record.at(json::json_pointer("/chunks/0/id")), 0x8110);
    // Index 0 is the count, which setEditedValues set to 42.
    EXPECT_EQ(record.at(json::json_pointer("/param_blocks/0/params/0/value")), 42);

    std::ostringstream warnings;
    std::unique_ptr<Scene> scene = loadSceneWithPlugins("widget.json", warnings);
    // An empty stream means that no stored value was skipped on the way in.
    EXPECT_EQ(warnings.str(), "");
    Mtl* m = scene->findNode("box")->GetMtl();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(dynamic_cast<HasPluginData*>(m), nullptr) << "a live Widget, not a placeholder";
    EXPECT_EQ(m->ClassID(), WIDGET_CLASS_ID);
    EXPECT_EQ(m->GetName(), "Widget1");
    EXPECT_EQ(widget->getCount(m), 42);
    ASSERT_NO_FATAL_FAILURE(expectEditedValues(*m->GetParamBlock(0)));
    EXPECT_EQ(widget->getBitmap(m), "maps/brick.png");

    saveSceneWithPlugins(*scene, "again.json");
    // Comparing whole files also catches differences in fields that are not checked one by one
    // above.
    EXPECT_EQ(readFile("again.json"), readFile("widget.json"));
}

TEST_F(PluginDocuments, WithoutThePlugInTheRecordIsKeptByteForByte) {
    saveWidgetScene("widget.json");
    const std::string saved = readFile("widget.json");
    // No Widget is alive at this point, since the scene that held it went with saveWidgetScene.
    // From here on cd and widget belong to an unloaded plug-in and must not be used, even after
    // the folder is loaded again below.
    loader.UnloadAll();
    ASSERT_EQ(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID), nullptr);

    std::unique_ptr<Scene> scene = loadSceneWithPlugins("widget.json");
    Mtl* m = scene->findNode("box")->GetMtl();
    ASSERT_NE(m, nullptr);
    // The placeholder still answers with the class id and name of the Widget it stands for, as the
    // next checks show.
    ASSERT_NE(dynamic_cast<HasPluginData*>(m), nullptr);
    EXPECT_EQ(m->ClassID(), WIDGET_CLASS_ID);
    EXPECT_EQ(m->GetName(), "Widget1");
    saveSceneWithPlugins(*scene, "placeholder.json");
    EXPECT_EQ(readFile("placeholder.json"), saved);

    // A placeholder made while the plug-in was away keeps its record when the plug-in is back.
    loader.LoadFolder(TEST_PLUGIN_DIR);
    // The scene was not reloaded, so m is still the placeholder although its class can be found
    // again. Saving must go on writing the kept record.
    saveSceneWithPlugins(*scene, "placeholder.json");
    EXPECT_EQ(readFile("placeholder.json"), saved);
}

TEST_F(PluginDocuments, CorruptRecordsAreDocumentErrorsAtTheirPath) {
    saveWidgetScene("widget.json");
    const json good = json::parse(readFile("widget.json"));
    struct Case {
        const char* pointer; // from the record
        json value;
        const char* path; // of the error
        const char* reason;
    };
    // Each pointer is relative to the plug-in record, while the expected path is the full one in
    // the document. The id 0x18110 is the valid 0x8110 with one bit set above the low 16, so
    // cutting it down to 16 bits would wrongly accept it.
    const Case cases[] = {
        {"/chunks/0/data", "not*base64", "/materials/0/plugin/chunks/0/data", "not base64 text"},
        // "abc" without its terminating NUL: the Widget's Load cannot read the string.
        {"/chunks/0/data", "YWJj", "/materials/0/plugin/chunks/0/data",
         "the Widget plug-in could not read its chunks: string at offset 6 has no terminating NUL"},
        {"/chunks/0/id", 0x18110, "/materials/0/plugin/chunks/0/id",
         "chunk id 0x18110 is not a 16-bit chunk id"},
        {"/param_blocks/0/params/0/value", "many", "/materials/0/plugin/param_blocks/0/params/0/value",
         "parameter \"count\": expected integer, got \"many\""},
        {"/param_blocks", json::object(), "/materials/0/plugin/param_blocks",
         "expected an array of parameter blocks"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one corruption does not carry over into the next.
        json bad = good;
        bad[json::json_pointer("/materials/0/plugin" + std::string(c.pointer))] = c.value;
        writeText("bad.json", bad.dump());
        try {
            loadSceneWithPlugins("bad.json");
            ADD_FAILURE() << "loaded: " << c.reason;
        } catch (const DocumentError& e) {
            EXPECT_EQ(e.file(), "bad.json") << c.reason;
            // File and path must match exactly; the reason is matched in part, which leaves room
            // for further detail around it.
            EXPECT_EQ(e.path(), c.path) << c.reason;
            EXPECT_THAT(e.reason(), HasSubstr(c.reason));
        }
    }
}

TEST_F(PluginDocuments, ValuesTheClassNoLongerHasAreSkippedWithAWarning) {
    saveWidgetScene("widget.json");
    json doc = json::parse(readFile("widget.json"));
    // The params array already holds indexes 0 to 5, so the added entry is number 6 in the
    // warning.
    doc[json::json_pointer("/materials/0/plugin/param_blocks/0/params")].push_back(
        {{"id", 99}, {"name", "gone"}, {"value", 1}});
    writeText("newer.json", doc.dump());
    std::ostringstream warnings;
    std::unique_ptr<Scene> scene = loadSceneWithPlugins("newer.json", warnings);
    // The path in this warning starts at the plug-in record and the class is named in front of it,
    // unlike the errors above, whose paths start at the document root.
    EXPECT_EQ(warnings.str(), "warning: newer.json: class Widget: /param_blocks/0/params/6: block 0 has no "
                              "stored parameter 99; skipped\n");
    EXPECT_EQ(widget->getCount(scene->findNode("box")->GetMtl()), 42);
}

TEST_F(PluginDocuments, TheWorkbenchCommandsLoadAndSaveLiveObjects) {
    saveWidgetScene("widget.json");
    const std::string saved = readFile("widget.json");
    // The literals around TEST_PLUGIN_DIR are joined at compile time, so the macro must be a
    // string literal. The last space separates it from the command added later.
    const std::string withPlugins = "--plugins " TEST_PLUGIN_DIR " ";

    Outcome r = runWorkbench(withPlugins + "info widget.json");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("  Widget1 (Widget)\n"));
    // The command does not share the plug-ins loaded by this fixture: without --plugins it shows
    // the same file with a placeholder.
    r = runWorkbench("info widget.json");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("  Widget1 (Missing plug-in, class (0x7E570001, 0x1))\n"));

    // Export loads the Widget and writes it back with the settings the export stored.
    r = runWorkbench(withPlugins + "export widget.json out.osm --save-scene");
    EXPECT_EQ(r.code, 0) << r.output;
    const json after = json::parse(readFile("widget.json"));
    // Just the plug-in record is compared, because the export also adds its settings to the root's
    // user_properties and the files as a whole may differ.
    EXPECT_EQ(after.at(json::json_pointer("/materials/0/plugin")),
              json::parse(saved).at(json::json_pointer("/materials/0/plugin")));
    EXPECT_TRUE(after.at(json::json_pointer("/root/user_properties")).is_string());

    json bad = after;
    bad[json::json_pointer("/materials/0/plugin/chunks/0/data")] = "YWJj";
    writeText("bad.json", bad.dump());
    // Both commands have to load the scene first, so both must stop at the corrupt chunk with exit
    // code 2 and name the file and path.
    for (const char* command : {"info bad.json", "export bad.json bad.osm"}) {
        r = runWorkbench(withPlugins + command);
        EXPECT_EQ(r.code, 2) << command << "\n" << r.output;
        EXPECT_THAT(r.output,
                    HasSubstr("bad.json: /materials/0/plugin/chunks/0/data: the Widget plug-in could "
                              "not read its chunks"))
            << command;
    }
}

} // namespace
