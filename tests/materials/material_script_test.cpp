// Material scripts: when they are written, what is logged, and that a failed write leaves the
// previous file alone.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/material_table.h"
#include "exporter/materials/sky_material.h"
#include "exporter/state/export_log.h"
#include "host/io/file_replacement.h"
#include "material_test_support.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

using workbench::MultiMaterial;
using workbench::StandardMaterial;

namespace {

// Checks how the compiled materials reach disk: tables queue script text, writeMaterialScript
// turns the queue into a file, and exportSkyMaterial does both for the sky when materials go into
// per-object files. Two global stores matter here: the serializer queue, which a write empties,
// and the list of exported materials, which stays filled for the rest of the run. SetUp resets
// both and then sets the flags, in that order.
class MaterialScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetExporterState();
        engine = std::make_unique<MaterialEngine>();
        // A file export with the "Export Materials" option on.
        materialConverterFlags() = ConverterFlag::exportMaterials;
    }
    void TearDown() override { engine.reset(); }

    // Converts and compiles one standard material per name into `table`'s run.
    void compile(MaterialTable& table, const std::string& name) {
        // The fixture owns the host material because the table gets a raw pointer. A growing
        // vector moves the unique_ptrs, not the materials behind them.
        materials.push_back(std::make_unique<StandardMaterial>(name));
        table.addMaterial(materials.back().get(), name, 0);
        // Slot 0 stands for the material added last, so repeated calls with one table compile a
        // new material each time.
        table.compileMaterial(0);
    }

    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(folder.path()))
            names.push_back(item.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchFolder folder;
    std::unique_ptr<MaterialEngine> engine;
    std::vector<std::unique_ptr<StandardMaterial>> materials;
};

TEST_F(MaterialScriptTest, OneFileForTheScene) {
    ExportLog log(folder.file("Tallow.log"));
    MaterialTable table(libraryRun(), &log);
    for (const char* name : {"Brick", "Stone", "Wood"})
        compile(table, name);
    const std::string path = folder.file("level.material");
    // Marks the end of the "Compiling material" lines, so the later check sees only what the write
    // itself logs.
    const std::size_t logged = log.text().size();

    EXPECT_TRUE(writeMaterialScript(libraryRun(), path, &log));

    const std::string script = readFile(path);
    for (const char* name : {"material Brick", "material Stone", "material Wood"})
        EXPECT_NE(script.find(name), std::string::npos) << name;
    EXPECT_EQ(log.text().substr(logged),
              " Brick\r\n Stone\r\n Wood\r\n3 material(s) exported to " + path + "\r\n");
    EXPECT_TRUE(engineContext().materialSerializer->getQueuedAsString().empty());
    // Upper case sorts before lower case, which puts "Tallow.log" ahead of "level.material".
    EXPECT_EQ(folderContents(), (std::vector<std::string>{"Tallow.log", "level.material"}))
        << "no temporary file is left";
}

TEST_F(MaterialScriptTest, PerObjectFilesShareTheRunsList) {
    materialConverterFlags() = ConverterFlag::exportMaterials; // rebuild clear: a file export runs
    ExportLog log(folder.file("Tallow.log"));
    StandardMaterial shared("Shared");

    MaterialTable box(libraryRun(), &log);
    box.addMaterial(&shared, "Shared", 0);
    box.compileMaterial(0);
    writeMaterialScript(libraryRun(), folder.file("box.mesh.material"), &log);

    MaterialTable ball(libraryRun(), &log);
    ball.addMaterial(&shared, "Shared", 0);
    // The name is already in the run's list, so this second conversion queues nothing.
    ball.compileMaterial(0);
    const std::size_t logged = log.text().size();
    writeMaterialScript(libraryRun(), folder.file("ball.mesh.material"), &log);

    EXPECT_NE(readFile(folder.file("box.mesh.material")).find("material Shared"), std::string::npos);
    // The first write emptied the queue, so the ball's file is created without content. The log
    // line still counts one material because it goes by the list, not by the queue.
    EXPECT_EQ(readFile(folder.file("ball.mesh.material")), "")
        << "the material went to the first object's file";
    EXPECT_EQ(log.text().substr(logged),
              " Shared\r\n1 material(s) exported to " + folder.file("ball.mesh.material") + "\r\n");
}

TEST_F(MaterialScriptTest, EmptyScriptReplacesAStaleOne) {
    const std::string path = folder.file("ball.mesh.material");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // script is written.
    std::ofstream(path) << "material Stale\n{\n}\n";
    MaterialTable table(libraryRun(), nullptr);
    writeMaterialScript(libraryRun(), path, nullptr);
    EXPECT_EQ(readFile(path), "");
}

TEST_F(MaterialScriptTest, MaterialsOptionOffDropsTheQueue) {
    ExportLog log(folder.file("Tallow.log"));
    MaterialTable table(libraryRun(), &log);
    compile(table, "Brick");
    // Cleared after compiling, so that there is a queue to drop.
    materialConverterFlags() = 0;
    const std::string logged = log.text();

    // Success is reported although no file is made: with the option off there is nothing to write,
    // but the queue is emptied so its text cannot end up in a later script. The list keeps its one
    // material.
    EXPECT_TRUE(writeMaterialScript(libraryRun(), folder.file("level.material"), &log));

    EXPECT_FALSE(std::filesystem::exists(folder.file("level.material")));
    EXPECT_EQ(log.text(), logged);
    EXPECT_TRUE(engineContext().materialSerializer->getQueuedAsString().empty());
    EXPECT_EQ(exportedMaterials().size(), 1u);
}

TEST_F(MaterialScriptTest, FailedWriteLeavesTheGoodFileAndNoTemporary) {
    const std::string path = folder.file("level.material");
    std::ofstream(path) << "good";

    // The first callback writes to the temporary path and the second then throws. The target must
    // still read "good", the temporary must be gone, and the exception must reach the caller.
    EXPECT_THROW(replaceFileAtomically(
                     path, [](const std::string& temporary) { std::ofstream(temporary) << "half"; },
                     [](const std::string&) { throw std::runtime_error("short write"); }),
                 std::runtime_error);
    EXPECT_EQ(readFile(path), "good");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"level.material"});
}

TEST_F(MaterialScriptTest, UnwritableFolderIsAnErrorNamingTheFile) {
    MaterialTable table(libraryRun(), nullptr);
    compile(table, "Brick");
    // The folder "missing" does not exist, so the write fails; the error text has to contain the
    // full path.
    const std::string path = folder.file("missing/level.material");
    try {
        writeMaterialScript(libraryRun(), path, nullptr);
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_F(MaterialScriptTest, SkyMaterialGoesToSceneMaterialInTheExportFolder) {
    exportFolder() = folder.path().string();
    // With per-object files there is no common script for the sky to join, so it gets
    // scene.material in the export folder.
    exportOptions().flags = ExportFlag::perObjectMaterialFile;
    StandardMaterial sky("Evening Sky");
    sceneSettings().skyMaterial = &sky;
    ExportLog log(folder.file("Tallow.log"));

    exportSkyMaterial(sceneSettings(), libraryRun(), &log);

    // The engine name is stored back in the scene settings, with the blank replaced by an
    // underscore.
    EXPECT_EQ(sceneSettings().skyMaterialName, "Evening_Sky");
    EXPECT_NE(readFile(folder.file("scene.material")).find("material Evening_Sky"), std::string::npos);
    EXPECT_EQ(log.text(), "Compiling material Evening_Sky\r\n Evening_Sky\r\n1 material(s) exported to " +
                              folder.file("scene.material") + "\r\n");
}

TEST_F(MaterialScriptTest, SkyMaterialInOneFileModeStaysQueued) {
    exportFolder() = folder.path().string();
    StandardMaterial sky("Sky");
    sceneSettings().skyMaterial = &sky;
    // The per-object flag is off here, so the sky is compiled and listed but left for the scene's
    // single script.
    exportSkyMaterial(sceneSettings(), libraryRun(), nullptr);
    EXPECT_EQ(sceneSettings().skyMaterialName, "Sky");
    EXPECT_FALSE(std::filesystem::exists(folder.file("scene.material")));
    EXPECT_EQ(exportedMaterials().size(), 1u);
}

TEST_F(MaterialScriptTest, SkyMaterialNames) {
    StandardMaterial day("Day");
    MultiMaterial empty("Nothing"), skies("Skies");
    // Gives the material two slots with nothing in them; the expected sky name is then a single
    // blank, not an empty string.
    empty.setNumSubMtls(2);
    // Slot 0 stays empty, so the sky has to be found in slot 1, and its name is built from parent
    // and child.
    skies.setSubMtl(1, &day);
    struct Case {
        Mtl* material;
        const char* name;
    };
    for (const Case& c : {Case{&empty, " "}, Case{&skies, "Skies/Day"}}) {
        SCOPED_TRACE(c.name);
        sceneSettings().skyMaterial = c.material;
        exportSkyMaterial(sceneSettings(), libraryRun(), nullptr);
        EXPECT_EQ(sceneSettings().skyMaterialName, c.name);
    }
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("Skies/Day"));
}

} // namespace
