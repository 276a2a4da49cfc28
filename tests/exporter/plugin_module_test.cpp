// The Tallow library as the host loads it: entry points, class descriptor and exporter identity,
// and one export through the loaded module.

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "common/plugin_ids.h"
#include "export_support.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/entry.h"
#include "host/plugin/scene_export.h"
#include "workbench/plugins/plugin_loader.h"

namespace exporter_test {
namespace {

// Loads the built Tallow.so into a fresh loader for each test and drives it as a host would.
// Loading has to leave a class descriptor in the class directory; the descriptor creates the
// exporter, which then answers identity queries or writes a small scene. The order of destruction
// matters: the exporter goes at the end of the test body, then the scene, then the library, since
// an object cannot be destroyed once the code of its destructor is unloaded.
class PluginModule : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        loader_ = std::make_unique<workbench::PluginLoader>([](const std::string&) {});
        // A fatal failure here makes gtest skip the test body but still run TearDown, so the tests
        // can count on a loaded library.
        ASSERT_TRUE(loader_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
    }
    void TearDown() override {
        // The scene goes before the library that may have made objects in it.
        core_.setScene(nullptr);
        loader_.reset();
        ExportTest::TearDown();
    }
    // As a member of the derived fixture this would be destroyed before the base's core_, so
    // TearDown empties core_ and resets the loader by hand.
    std::unique_ptr<workbench::PluginLoader> loader_;
};

TEST_F(PluginModule, IdentityAsTheHostQueriesIt) {
    const workbench::PluginLibrary& lib = loader_->Libraries().at(0);
    EXPECT_EQ(lib.description, "Ogre Mesh Exporter");
    ASSERT_EQ(lib.classes.size(), 1u);
    auto* cd = dynamic_cast<ClassDesc2*>(lib.classes[0]);
    ASSERT_NE(cd, nullptr);
    // The lookup must give back the very descriptor the loader listed, not an equal one.
    EXPECT_EQ(GetClassDirectory().FindClass(SCENE_EXPORT_CLASS_ID, TALLOW_CLASS_ID), cd);
    EXPECT_EQ(cd->IsPublic(), 1);
    EXPECT_EQ(cd->ClassName(), "dazoZuduzade");
    EXPECT_EQ(cd->SuperClassID(), 0xA20u);
    EXPECT_EQ(cd->ClassID(), Class_ID(0x76DAEECA, 0x3AF2AC29));
    EXPECT_EQ(cd->Category(), "File Exporter");
    EXPECT_EQ(cd->InternalName(), "Tallow");
    // The module handle is the library's own, not the host's.
    EXPECT_EQ(cd->HInstance(), ModuleHandleOf(cd));
    EXPECT_NE(cd->HInstance(), ModuleHandleOf(reinterpret_cast<const void*>(&GetClassDirectory)));

    std::unique_ptr<SceneExport> exporter(static_cast<SceneExport*>(cd->Create(false)));
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->ExtCount(), 1);
    EXPECT_EQ(exporter->Ext(0), "osm");
    EXPECT_EQ(exporter->LongDesc(), "Ogre Content File (Rizedov)");
    EXPECT_EQ(exporter->ShortDesc(), "OgreScene");
    EXPECT_EQ(exporter->OtherMessage1(), "");
    EXPECT_EQ(exporter->OtherMessage2(), "");
    EXPECT_EQ(exporter->Version(), 100u);
    const struct {
        DWORD option;
        bool supported;
    } options[] = {{0, false}, {SCENE_EXPORT_SELECTED, true}, {2, false}, {3, false}};
    // Zero, 2 and 3 must be refused, so an exporter that accepts every nonzero option word fails
    // here.
    for (const auto& o : options)
        EXPECT_EQ(exporter->SupportsOptions(0, o.option), o.supported) << o.option;
}

TEST_F(PluginModule, ExportsThroughTheLoadedLibrary) {
    addNode("Box", newCube(), newMaterial("Brick"));
    ClassDesc* cd = GetClassDirectory().FindClass(SCENE_EXPORT_CLASS_ID, TALLOW_CLASS_ID);
    ASSERT_NE(cd, nullptr);
    std::unique_ptr<SceneExport> exporter(static_cast<SceneExport*>(cd->Create(false)));
    ExpInterface ei;
    EXPECT_EQ(exporter->DoExport((dir() / "scene.osm").string(), &ei, &core_), 1);
    EXPECT_EQ(exportedNames(), std::vector<std::string>{"Box"});
    // The mesh file takes the node's name, while the scene and material files share the stem of
    // the path given to DoExport.
    for (const char* file : {"scene.osm", "scene.material", "Box.mesh", "Tallow.log", "ogre.log"})
        EXPECT_TRUE(std::filesystem::exists(dir() / file)) << file;
    EXPECT_TRUE(ui_->MessageBoxes().empty());
}

} // namespace
} // namespace exporter_test
