// The file export from the options dialog to the log window, on small workbench scenes.

#include <fstream>
#include <stdexcept>

#include <OGRE/OgreLogManager.h>

#include <tinyxml.h>

#include "export_support.h"
#include "exporter/frame/exporter_state.h"
#include "host/plugin/scene_export.h"
#include "host/ui/message_box.h"
#include "host/ui/messages.h"
#include "workbench/scene/biped_controller.h"

namespace exporter_test {
namespace {

using ui::headless::DialogScript;

// The mesh file an entity of the scene file names, "" when there is no such entity.
std::string entityMeshFile(const std::filesystem::path& osm, const std::string& entity) {
    // The attribute texts belong to doc, so the result is copied into a string before doc is
    // destroyed.
    TiXmlDocument doc;
    if (!doc.LoadFile(osm.string().c_str()))
        return {};
    // A missing root or a missing entities element leaves this null and the loop ends at once. An
    // unreadable file and an unknown entity give the same empty result, which matches none of the
    // file names the tests expect.
    TiXmlElement* entities = doc.RootElement() ? doc.RootElement()->FirstChildElement("entities") : nullptr;
    for (TiXmlElement* e = entities ? entities->FirstChildElement("entity") : nullptr; e;
         e = e->NextSiblingElement("entity"))
        if (e->Attribute("name") && entity == e->Attribute("name"))
            return e->Attribute("filename") ? e->Attribute("filename") : "";
    return {};
}

using DriverTest = ExportTest;

TEST_F(DriverTest, OptionsDialogAnswerDecidesWhetherAnythingIsWritten) {
    const struct {
        const char* name;
        DialogScript script;
        bool exported;
    } cases[] = {
        {"Cancel", {{}, IDCANCEL}, false},
        {"close box", {{ui::headless::Close()}, std::nullopt}, false},
        {"Export", {{}, IDOK}, true},
    };
    addNode("Box", newCube());
    for (const auto& c : cases) {
        // Each case starts with an empty folder, since a file left by another case would decide
        // the exists checks below.
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        ui_->QueueDialog(101, c.script);
        // The result is 1 for a cancelled dialog too, so only the files on disk tell the cases
        // apart.
        EXPECT_EQ(runExport(), 1) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir() / "scene.osm"), c.exported) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir() / "Tallow.log"), c.exported) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir() / "Box.mesh"), c.exported) << c.name;
        EXPECT_FALSE(exportOptions().exportSelected) << c.name;
    }
    // Only the exports opened the log window.
    EXPECT_EQ(ui_->DialogsWithId(111).size(), 1u);
}

TEST_F(DriverTest, ExportSelectedDescendsThroughUnselectedNodes) {
    auto* parent = addNode("Parent", newCube());
    auto* child = addNode("Child", newCube(), nullptr, parent);
    addNode("Grandchild", newCube(), nullptr, child);
    auto* other = addNode("Other", newCube());
    // Only Child is expected in the selected run. That shows two things at once: the walk passes
    // through Parent without exporting it, and Child's selection does not spread to Grandchild.
    child->setSelected(true);
    other->setSelected(false);
    const struct {
        DWORD options;
        std::vector<std::string> exported;
    } cases[] = {
        {SCENE_EXPORT_SELECTED, {"Child"}},
        {0, {"Parent", "Child", "Grandchild", "Other"}},
    };
    for (const auto& c : cases) {
        runExport("scene.osm", c.options);
        // exportedNames() reads the newest log window, so the names of the first run do not mix
        // with those of the second.
        EXPECT_EQ(exportedNames(), c.exported) << "options " << c.options;
        EXPECT_FALSE(exportOptions().exportSelected);
    }
}

TEST_F(DriverTest, BipedPartsAreSkippedWithTheirSubtree) {
    for (auto part :
         {workbench::BipedPart::Slave, workbench::BipedPart::Body, workbench::BipedPart::Footprint}) {
        // Each round builds its own scene. Nodes kept from the round before would show up as a
        // second Crate in the exported names.
        core_.setScene(nullptr);
        auto* pelvis = addNode("Pelvis", newCube());
        pelvis->setController(scene().add<workbench::BipedController>(part));
        // Sword is an ordinary cube without a controller, so its parent is the only reason for it
        // to be left out. Crate, a sibling of Pelvis, shows that the walk continues after the
        // skipped subtree.
        addNode("Sword", newCube(), nullptr, pelvis);
        addNode("Crate", newCube());
        runExport();
        EXPECT_EQ(exportedNames(), std::vector<std::string>{"Crate"});
        EXPECT_FALSE(std::filesystem::exists(dir() / "Sword.mesh"));
        EXPECT_TRUE(std::filesystem::exists(dir() / "Crate.mesh"));
        // Without this the next round could pass on the file written by this one.
        std::filesystem::remove(dir() / "Crate.mesh");
    }
}

TEST_F(DriverTest, SharedObjectAndMaterialBecomeInstances) {
    Object* crate = newCube();
    Mtl* wood = newMaterial("Wood");
    Mtl* stone = newMaterial("Stone");
    addNode("A", crate, wood);
    addNode("B", crate, wood);
    addNode("C", crate, stone);
    // D comes after C, so the exporter has to find A's mesh again; comparing a node only with the
    // one before it would not be enough.
    addNode("D", crate, wood);
    runExport();

    std::string log = logWindowText();
    // Instances are announced in the log like other objects, so all four names appear although
    // only two mesh files are written.
    EXPECT_EQ(exportedNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
    // B and D repeat A's pair of object and material, which gives two instances. C shares the
    // object but not the material and is not counted.
    EXPECT_EQ(countOf(log, "\t(instance) object exported \r\n"), 2);
    // The instances name the first copy's file; another material makes a mesh of its own.
    const struct {
        const char* node;
        bool ownFile;
        const char* meshFile;
    } expected[] = {
        {"A", true, "A.mesh"}, {"B", false, "A.mesh"}, {"C", true, "C.mesh"}, {"D", false, "A.mesh"}};
    for (const auto& e : expected) {
        EXPECT_EQ(std::filesystem::exists(dir() / (std::string(e.node) + ".mesh")), e.ownFile) << e.node;
        EXPECT_EQ(entityMeshFile(dir() / "scene.osm", e.node), e.meshFile) << e.node;
    }
}

TEST_F(DriverTest, ProgressMovesInIntegerSteps) {
    // The step is 100 divided by the number of top-level nodes, rounded down before it is added
    // up. With 7 nodes the step is 14, so the fourth value is 4 * 14 = 56, where 4 * 100 / 7 would
    // give 57. The last value can therefore stay below 100, as 98 does here and 99 does for 3
    // nodes.
    const struct {
        int topLevel;
        std::vector<int> percents;
    } cases[] = {
        {1, {100}},
        {3, {33, 66, 99}},
        {7, {14, 28, 42, 56, 70, 84, 98}},
    };
    for (const auto& c : cases) {
        core_.setScene(nullptr);
        // The recording core keeps adding to this list, so it is emptied before each run.
        core_.percents.clear();
        // These nodes carry no object, which shows that progress counts nodes walked and not
        // meshes written.
        for (int i = 0; i < c.topLevel; ++i)
            addNode("Helper" + std::to_string(i));
        runExport();
        EXPECT_EQ(core_.percents, c.percents) << c.topLevel << " top-level nodes";
        EXPECT_FALSE(core_.progress().running());
    }
}

TEST_F(DriverTest, CancelRequestIsConfirmedBeforeTheWalkStops) {
    const struct {
        int answer;
        std::vector<std::string> exported;
        int resets;
    } cases[] = {
        {IDYES, {"First"}, 0},
        {IDNO, {"First", "Second", "Third"}, 1},
    };
    for (const auto& c : cases) {
        core_.setScene(nullptr);
        core_.percents.clear();
        // GetCancel() compares the number of recorded updates and requires zero resets, so both
        // counters must start afresh or the second case would never ask.
        core_.cancelResets = 0;
        // The request appears once the first progress update is recorded. Answering yes ends the
        // walk after First. Answering no makes the exporter call SetCancel(false), which raises
        // cancelResets to 1, and GetCancel() then stays false while Second and Third are exported.
        core_.cancelAfterUpdates = 1;
        for (const char* name : {"First", "Second", "Third"})
            addNode(name, newCube());
        ui_->QueueMessageBoxAnswer(c.answer);
        runExport();
        EXPECT_EQ(exportedNames(), c.exported);
        EXPECT_EQ(core_.cancelResets, c.resets);
        const auto& box = ui_->MessageBoxes().back();
        EXPECT_EQ(box.text, "Really Cancel?");
        EXPECT_EQ(box.caption, "Question");
        // The mask leaves only the button set, so icon or default-button bits in the type do not
        // matter.
        EXPECT_EQ(box.type & MB_TYPEMASK, MB_YESNO);
        // A cancelled export still writes what it has.
        EXPECT_TRUE(std::filesystem::exists(dir() / "scene.osm"));
    }
    // A negative value switches the simulated cancel request off.
    core_.cancelAfterUpdates = -1;
}

TEST_F(DriverTest, MaterialFileDropsTheLastFourCharactersOfTheExportPath) {
    // Four characters are cut whatever the extension is. "a.osm" loses ".osm" and becomes
    // "a.material", while "level.scene" loses only "cene" and becomes "level.s.material".
    const struct {
        const char* exportFile;
        const char* materialFile;
    } cases[] = {
        {"a.osm", "a.material"},
        {"level.scene", "level.s.material"},
    };
    addNode("Box", newCube(), newMaterial("Brick Wall"));
    for (const auto& c : cases) {
        runExport(c.exportFile);
        std::string script = readFile(dir() / c.materialFile);
        // The space in the material's name is written as an underscore in the script.
        EXPECT_NE(script.find("material Brick_Wall"), std::string::npos) << c.exportFile;
        EXPECT_NE(logWindowText().find("\r\n== Exporting Materials ==\r\n"), std::string::npos);
    }
}

TEST_F(DriverTest, PerObjectMaterialFilesReplaceTheSceneScript) {
    addNode("Box", newCube(), newMaterial("Brick"));
    exportOptions().flags = ExportFlag::sceneDefaults | ExportFlag::perObjectMaterialFile;
    // The flag is added with |= so that rebuildExistingMaterials, set by SetUp(), stays on.
    materialConverterFlags() |= ConverterFlag::exportMaterials;
    // Prompts are suppressed for this run, and the flags assigned above are the ones under test.
    runExport("scene.osm", 0, true);
    EXPECT_FALSE(std::filesystem::exists(dir() / "scene.material"));
    // The missing heading shows that the scene-wide material step was skipped, not merely that its
    // file is absent.
    EXPECT_EQ(logWindowText().find("== Exporting Materials =="), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir() / "Box.mesh"));
}

TEST_F(DriverTest, SkyMaterialGoesToTheSceneFileAndItsScript) {
    // The sky's script follows the scene file's name in the first case, level.osm giving
    // level.material. With per-object material files it is called scene.material whatever the
    // scene file is called.
    const struct {
        bool perObject;
        const char* script;
        const char* notWritten;
    } cases[] = {
        {false, "level.material", "scene.material"},
        {true, "scene.material", "level.material"},
    };
    for (const auto& c : cases) {
        // The two cases swap the expected and the forbidden file name, so a script left from the
        // first would fail the second.
        std::filesystem::remove_all(dir());
        std::filesystem::create_directories(dir());
        sceneSettings().skyType = 3;
        sceneSettings().skyMaterial = newMaterial("Sky Dome");
        exportOptions().flags =
            ExportFlag::sceneDefaults | (c.perObject ? ExportFlag::perObjectMaterialFile : 0);
        materialConverterFlags() |= ConverterFlag::exportMaterials;
        runExport("level.osm", 0, true);
        // The export writes the cleaned name back into the settings, and the scene file and the
        // script must both use that same spelling or the sky would refer to a material that is not
        // defined.
        EXPECT_EQ(sceneSettings().skyMaterialName, "Sky_Dome");
        TiXmlDocument doc;
        // The fatal form is needed here and for sky below, because the lines after them
        // dereference what was found.
        ASSERT_TRUE(doc.LoadFile((dir() / "level.osm").string().c_str()));
        TiXmlElement* sky = doc.RootElement()->FirstChildElement("skyTechnique");
        ASSERT_NE(sky, nullptr);
        EXPECT_STREQ(sky->Attribute("material"), "Sky_Dome");
        EXPECT_NE(readFile(dir() / c.script).find("material Sky_Dome"), std::string::npos) << c.script;
        EXPECT_FALSE(std::filesystem::exists(dir() / c.notWritten)) << c.notWritten;
    }
}

// An object whose conversion fails, as a broken plug-in object would.
class ThrowingObject : public GeomObject {
public:
    Class_ID ClassID() const override { return Class_ID(0x7E57, 0x0BAD); }
    // The exception leaves from inside the exporter's own query about the object, so it surfaces
    // in the middle of handling that node.
    bool CanConvertToType(Class_ID) override { throw std::runtime_error("cannot evaluate"); }
};

// The walk goes on past the failed object; the run still fails, naming it and why.
TEST_F(DriverTest, FailingNodeIsLoggedAndItsSubtreeStillWalked) {
    // The failing node comes first and has both a child and a later sibling, so going down and
    // going on are each tested.
    auto* broken = addNode("Broken", scene().add<ThrowingObject>());
    addNode("Child", newCube(), nullptr, broken);
    addNode("After", newCube());
    // The result is 1 even though an object failed; the failure shows in the message box and the
    // log.
    EXPECT_EQ(runExport(), 1);
    std::string log = logWindowText();
    EXPECT_NE(log.find("Exporting Object: Broken\r\n\r\nUnhandled Exception while processing Broken\r\n"),
              std::string::npos)
        << log;
    // Names are logged before an object is converted, so Broken is listed although its conversion
    // threw.
    EXPECT_EQ(exportedNames(), (std::vector<std::string>{"Broken", "Child", "After"}));
    EXPECT_TRUE(std::filesystem::exists(dir() / "Child.mesh"));
    ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
    EXPECT_EQ(ui_->MessageBoxes()[0].text,
              "Error while exporting scene\n\n1 object(s) failed:\nBroken: cannot evaluate");
    // The same summary goes to the log, where it is closed with "\r\n".
    EXPECT_NE(log.find("1 object(s) failed:\nBroken: cannot evaluate\r\n"), std::string::npos) << log;
}

TEST_F(DriverTest, EscapingFailureIsReportedAndKeepsTheEarlierSceneFile) {
    addNode("Box", newCube(), newMaterial("Brick"));
    // Recognizable old content makes it possible to tell an untouched scene file from a rewritten
    // one.
    std::ofstream(dir() / "scene.osm") << "earlier export";
    // The material script cannot be written where a folder of its name stands.
    std::filesystem::create_directories(dir() / "scene.material");
    EXPECT_EQ(runExport(), 1);

    // A fatal check, since the next line takes the first element.
    ASSERT_EQ(ui_->MessageBoxes().size(), 1u);
    const auto& box = ui_->MessageBoxes()[0];
    // The box names the file and the system's reason.
    EXPECT_EQ(box.text, "Error while exporting scene\n\nCannot replace '" +
                            (dir() / "scene.material").string() + "': Is a directory");
    EXPECT_EQ(box.caption, "Exporter Message");
    EXPECT_EQ(box.type & MB_TYPEMASK, MB_OK);
    // The log window still opens, and what the run reached stays.
    EXPECT_EQ(exportedNames(), std::vector<std::string>{"Box"});
    // The failed run must leave the previous scene file as it was, not empty or half written.
    EXPECT_EQ(readFile(dir() / "scene.osm"), "earlier export");
    // rfind with position 0 yields 0 only for a name that begins with ".scene.osm", so this
    // demands that no such file remains beside the old scene file.
    for (const auto& entry : std::filesystem::directory_iterator(dir()))
        EXPECT_NE(entry.path().filename().string().rfind(".scene.osm", 0), 0u) << entry.path();
    // The run's state is undone.
    EXPECT_FALSE(exportOptions().has(ExportFlag::fileExportRunning));
    // SetUp() switched this flag on, and a failed run has to leave it on for the next one.
    EXPECT_TRUE(materialConverterFlags() & ConverterFlag::rebuildExistingMaterials);
    EXPECT_EQ(engineContext().meshManager, nullptr);
    EXPECT_EQ(engineContext().materialSerializer, nullptr);
    EXPECT_TRUE(exportedMaterials().empty());
}

TEST_F(DriverTest, FilesNamedByNodesStayInTheExportFolder) {
    // Exporting into a subfolder gives "../x" a place to escape to that the test can look at,
    // namely dir().
    std::filesystem::create_directories(dir() / "sub");
    // Dots and slashes in a node's name each become an underscore. "../x" has three of them before
    // the x, which gives "___x.mesh", and ".." turns into "__.mesh".
    const struct {
        const char* node;
        const char* file;
    } cases[] = {
        {"../x", "___x.mesh"},
        {"/tmp/abs", "_tmp_abs.mesh"},
        {"..", "__.mesh"},
    };
    for (const auto& c : cases)
        addNode(c.node, newCube());
    runExport("sub/scene.osm");
    // These two paths are where the first two names would lead if they were taken as paths.
    EXPECT_FALSE(std::filesystem::exists(dir() / "x.mesh"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.mesh"));
    for (const auto& c : cases) {
        EXPECT_TRUE(std::filesystem::exists(dir() / "sub" / c.file)) << c.node;
        // The engine names keep the host name; the link uses the file's name.
        EXPECT_EQ(entityMeshFile(dir() / "sub" / "scene.osm", c.node), c.file) << c.node;
    }
    // Both logs are expected beside the scene file in the subfolder, not in the test's top folder.
    EXPECT_TRUE(std::filesystem::exists(dir() / "sub" / "Tallow.log"));
    EXPECT_TRUE(std::filesystem::exists(dir() / "sub" / "ogre.log"));
}

TEST_F(DriverTest, StateOfTheRunIsUndoneAfterASuccessfulExport) {
    addNode("Box", newCube(), newMaterial("Brick"));
    // The option is passed so that exportSelected has something to be reset from.
    runExport("scene.osm", SCENE_EXPORT_SELECTED);
    EXPECT_FALSE(exportOptions().exportSelected);
    EXPECT_FALSE(exportOptions().has(ExportFlag::fileExportRunning));
    EXPECT_TRUE(materialConverterFlags() & ConverterFlag::rebuildExistingMaterials);
    EXPECT_TRUE(exportedMaterials().empty());
    EXPECT_EQ(engineContext().logManager, nullptr);
    EXPECT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    // The export folder is shared state too; a path left in it could carry over into a later run.
    EXPECT_TRUE(exportFolder().empty());
}

} // namespace
} // namespace exporter_test
