// A file export through DoExport: the options dialog loads the scene's stored settings, and the
// run follows them.

#include <filesystem>

#include "exporter/frame/scene_exporter.h"
#include "host/ui/messages.h"
#include "settings_fixture.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"

namespace settings_test {
namespace {

// Calls the exporter in-process on a scene with one textless triangle node and looks at the files
// it writes. The fixture builds that scene and sets the user interface to confirm dialogs with OK,
// so an export runs through without a script. The tests then store a settings string or queue a
// click, export, and compare the material script on disk and the stored strings. Options held in
// memory outlive a single export, which the last test relies on.
Mesh triangleMesh() {
    Mesh m;
    m.setNumVerts(3);
    m.setVert(0, Point3(0, 0, 0));
    m.setVert(1, Point3(1, 0, 0));
    m.setVert(2, Point3(0, 1, 0));
    m.setNumFaces(1);
    m.getFace(0).setVerts(0, 1, 2);
    m.getFace(0).setSmGroup(1);
    return m;
}

class ExportWithSettings : public SettingsTest {
protected:
    // Runs before the test body, so a test can still store settings or queue dialogs before its
    // first export. The node is called Panel, and its mesh is expected on disk under that name.
    ExportWithSettings() {
        dir_ = std::filesystem::path(::testing::TempDir()) / "tallow_settings_export" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        workbench::SceneNode* node = scene().createNode("Panel");
        node->setObject(scene().add<workbench::MeshObject>(triangleMesh()));
        node->SetMtl(scene().add<workbench::StandardMaterial>("Paint"));
        ui_->SetDefaultFinalCommand(IDOK);
    }

    // Makes a new exporter for each call, so nothing is carried over in the exporter object
    // itself. A result other than 1 is recorded as a failure, but the test goes on.
    void exportScene(const std::string& file) {
        SceneExporter exporter;
        ExpInterface ei;
        EXPECT_EQ(exporter.DoExport((dir_ / file).string(), &ei, &core_), 1);
    }

    std::filesystem::path dir_;
};

// The stored "Export Materials" bit reaches the material converter through the dialog's loading,
// so a scene stored without it writes no material script.
TEST_F(ExportWithSettings, StoredMaterialsBitDecidesWhetherTheScriptIsWritten) {
    const struct {
        // 31744 less the materials bit, 16384, is 15360. The null row stores nothing and expects
        // the script, because materials are on by default.
        const char* stored;
        bool script;
    } cases[] = {{"1,1,1,1,2,1,15360,", false}, {"1,1,1,1,2,1,31744,", true}, {nullptr, true}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(nothing stored)");
        // Each export stores its settings in the scene, so without clearing them the row with
        // nothing stored would see those of the row before.
        root().userProperties().setBuffer("");
        if (c.stored)
            root().SetUserPropString("_TL_SETTINGS", c.stored);
        // A new name for each row, or a material script left by an earlier one could be taken for
        // this one's.
        const std::string name = "run" + std::to_string(run++);
        exportScene(name + ".osm");
        EXPECT_TRUE(std::filesystem::exists(dir_ / (name + ".osm")));
        EXPECT_TRUE(std::filesystem::exists(dir_ / "Panel.mesh"));
        EXPECT_EQ(std::filesystem::exists(dir_ / (name + ".material")), c.script);
    }
}

TEST_F(ExportWithSettings, ExportStoresTheDialogSettingsBeforeTheRun) {
    // The range is given in ticks; 20 frames of them become the end frame of the Walk clip stored
    // below.
    scene().setAnimationRange(Interval(0, 20 * scene().ticksPerFrame()));
    // Clicking box 1015 adds 8 to the default flags: 31744 + 8 = 31752.
    ui_->QueueDialog(101, {{ui::headless::Click(1015)}, IDOK});
    exportScene("scene.osm");
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31752,");
    EXPECT_EQ(stored("_TL_ANIM0"), "Walk,0,20,false,0,false,0");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "scene.material")) << "one script per object";

    // Suppressed prompts neither open the dialog nor touch the stored settings.
    root().SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31744,");
    SceneExporter exporter;
    ExpInterface ei;
    // The last argument suppresses the prompts. Stored settings and options in memory now differ
    // in the per-object bit, so the files written show which of the two the run used.
    exporter.DoExport((dir_ / "quiet.osm").string(), &ei, &core_, true);
    // The one dialog counted is that of the first export.
    EXPECT_EQ(ui_->DialogsWithId(101).size(), 1u);
    EXPECT_EQ(stored("_TL_SETTINGS"), "1,1,1,1,2,1,31744,");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "quiet.material"))
        << "the options in memory still say per object";
}

} // namespace
} // namespace settings_test
