/*
 * Exercises the plug-in loader against a folder with one good library and three that must be
 * refused. The fixture loads the folder, keeps the reported messages and fetches the Widget's
 * class description and interface. The tests then look at class lookup, calls by function id,
 * created objects and the start and stop of utilities along with the host core. Two tests without
 * the fixture cover what unloading removes from the directory and how the list of plug-in folders
 * is built.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/testplugin/widget_interface.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/interface.h"
#include "host/scene/material.h"
#include "workbench/core/core.h"
#include "workbench/plugins/plugin_loader.h"

namespace {

using ::testing::HasSubstr;

const std::string kDir = TEST_PLUGIN_DIR;

// Loads the test plug-in folder: the Widget library and the two libraries that must be refused.
class PluginLoading : public ::testing::Test {
protected:
    void SetUp() override {
        loaded = loader.LoadFolder(kDir);
        ClassDesc* cd = GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID);
        ASSERT_NE(cd, nullptr);
        widgetDesc = static_cast<ClassDesc2*>(cd);
        widget = static_cast<IWidget*>(cd->GetInterface(WIDGET_INTERFACE_ID));
        ASSERT_NE(widget, nullptr);
    }

    // Declared before the loader, whose callback writes to it, so it is ready before the first
    // message and still there while the loader is destroyed.
    std::vector<std::string> reported;
    workbench::PluginLoader loader{[this](const std::string& m) { reported.push_back(m); }};
    // The count returned by LoadFolder: libraries accepted, not libraries tried.
    int loaded = 0;
    ClassDesc2* widgetDesc = nullptr;
    IWidget* widget = nullptr;
};

TEST_F(PluginLoading, BadLibrariesAreRefusedByNameAndLoadingGoesOn) {
    // One of the four libraries is accepted. A refusal does not end the scan, since WidgetPlugin
    // comes last by name and is still loaded.
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(loader.Libraries().size(), 1u);
    EXPECT_EQ(loader.Libraries()[0].description, "Widget test plug-in");
    ASSERT_EQ(reported.size(), 3u);
    // The callback and the loader's own list must hold the same messages in the same order. The
    // indexes below expect the libraries to be tried by name: BadTable, BadVersion, MissingEntry.
    EXPECT_EQ(reported, loader.Messages());
    EXPECT_THAT(reported[0],
                HasSubstr("BadTable.so\" refused: its tables are inconsistent; "
                          "Faulty.second (id 0): the id is used twice; "
                          "parameter block \"faultyParams\" (id 0), parameter \"glossiness\" (id 0): "
                          "the default does not fit type real"));
    EXPECT_THAT(
        reported[1],
        HasSubstr("BadVersion.so\" refused: LibVersion answers 0x17700C00, the host needs 0x17700D00"));
    EXPECT_THAT(reported[2], HasSubstr("MissingEntry.so\" refused: missing entry point LibClassDesc"));
    // A refused library must leave none of its classes behind in the directory.
    EXPECT_EQ(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, BAD_VERSION_CLASS_ID), nullptr);
    EXPECT_EQ(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, BAD_TABLE_CLASS_ID), nullptr);

    // Loading the same library again changes nothing.
    EXPECT_TRUE(loader.LoadLibrary(kDir + "/WidgetPlugin.so"));
    // The repeated load answers true because the library is already there, and adds no second
    // entry.
    EXPECT_EQ(loader.Libraries().size(), 1u);
    EXPECT_FALSE(loader.LoadLibrary(kDir + "/Nothing.so"));
    EXPECT_THAT(reported.back(), HasSubstr("Nothing.so\" refused: cannot be opened"));
    // A missing folder counts as zero libraries loaded and is reported as a message.
    EXPECT_EQ(loader.LoadFolder(kDir + "/missing"), 0);
    EXPECT_THAT(reported.back(), HasSubstr("does not exist"));
}

TEST_F(PluginLoading, ClassIsFoundByIdAndDescribesItself) {
    EXPECT_EQ(widgetDesc->ClassName(), "Widget");
    EXPECT_EQ(widgetDesc->InternalName(), "widget");
    EXPECT_EQ(widgetDesc->SuperClassID(), MATERIAL_CLASS_ID);
    EXPECT_NE(widgetDesc->HInstance(), nullptr);
    // The address of a host function gives the host's module handle to compare with.
    EXPECT_NE(widgetDesc->HInstance(), ModuleHandleOf(reinterpret_cast<const void*>(&GetClassDirectory)))
        << "the plug-in's module handle is its own library";
    EXPECT_EQ(GetClassDirectory().FindClass(GEOMOBJECT_CLASS_ID, WIDGET_CLASS_ID), nullptr)
        << "the super class is part of the key";
    ASSERT_EQ(widgetDesc->NumParamBlockDescs(), 1);
    const ParamBlockDesc2* block = widgetDesc->GetParamBlockDesc(0);
    EXPECT_EQ(block->int_name, "widgetParams");
    EXPECT_EQ(block->GetParamDef(wp_count)->ui.spin_id, 1497);
}

TEST_F(PluginLoading, InterfaceAnswersByIdAndByVirtualCall) {
    FPValue result;
    // Arguments are matched by position, and Invoke must give the same answer as the direct
    // virtual call below: 2 + 40 = 42.
    FPParams args{FPValue(TYPE_INT, 2), FPValue(TYPE_INT, 40)};
    ASSERT_EQ(widget->Invoke(widget_add, result, &args), FPS_OK);
    EXPECT_EQ(result.i(), 42);
    EXPECT_EQ(widget->add(2, 40), 42);

    FPParams who{FPValue(TYPE_STRING, "host")};
    ASSERT_EQ(widget->Invoke(widget_greet, result, &who), FPS_OK);
    // The text went in as TYPE_STRING but comes back as TYPE_TSTR, so callers must not expect the
    // two types to be equal.
    EXPECT_EQ(result.type, TYPE_TSTR);
    EXPECT_EQ(result.s(), "hello host");

    // The first id past the table and a negative id must both be turned down. This relies on
    // widget_lastTally having the highest function id, so a function added after it needs a change
    // here.
    EXPECT_EQ(widget->Invoke(widget_lastTally + 1, result), FPS_NO_SUCH_FUNCTION);
    EXPECT_EQ(widget->Invoke(-1, result), FPS_NO_SUCH_FUNCTION);

    // An object of the plug-in handed out in a value is read back as its own type here, and a
    // pointer recorded here is the plug-in's type there.
    FPParams start{FPValue(TYPE_INT, 3)};
    ASSERT_EQ(widget->Invoke(widget_newTally, result, &start), FPS_OK);
    // Taken out before the next Invoke overwrites result. The tally starts at 3, and passing the
    // same pointer back gives 4, which shows that the plug-in recognises its own object.
    WidgetTally* tally = result.get<WidgetTally*>();
    ASSERT_NE(tally, nullptr);
    EXPECT_EQ(tally->count, 3);
    FPParams back{FPValue(TYPE_VALUE, tally)};
    ASSERT_EQ(widget->Invoke(widget_tallyNext, result, &back), FPS_OK);
    EXPECT_EQ(result.i(), 4);

    // The core interface of the library is found by id alone.
    FPInterface* core = GetCOREInterface(WIDGET_CORE_INTERFACE_ID);
    ASSERT_NE(core, nullptr);
    // The class interface and the core interface are separate objects of the same type, which is
    // why the cast below works.
    EXPECT_NE(core, widget);
    EXPECT_EQ(static_cast<IWidget*>(core)->greet("core"), "hello core");
}

TEST_F(PluginLoading, CreatedObjectCarriesItsBlockAndIsReachedThroughTheInterface) {
    // The test owns this object and deletes it at the end, while the fixture still holds the
    // plug-in.
    auto* mtl = static_cast<Mtl*>(static_cast<Animatable*>(widgetDesc->Create(false)));
    ASSERT_NE(mtl, nullptr);
    IParamBlock2* pb = mtl->GetParamBlock(0);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(pb->GetInt(wp_count), 500);
    EXPECT_EQ(pb->Count(wp_frames), 5);

    FPValue result;
    FPParams set{FPValue(TYPE_MTL, mtl), FPValue(TYPE_INT, 77)};
    ASSERT_EQ(widget->Invoke(widget_setCount, result, &set), FPS_OK);
    // The call changed the very block that pb points to, not a copy; before it the count was the
    // default 500.
    EXPECT_EQ(pb->GetInt(wp_count), 77);
    EXPECT_EQ(widget->getCount(mtl), 77);
    // An integer where the material belongs must give a failure code, not a call with a made-up
    // object.
    FPParams wrong{FPValue(TYPE_INT, 1), FPValue(TYPE_INT, 77)};
    EXPECT_EQ(widget->Invoke(widget_setCount, result, &wrong), FPS_FAIL);
    delete mtl;
}

TEST_F(PluginLoading, UtilitiesRunWhileTheHostCoreIsInstalled) {
    // The states seen in this test are 0 before the first start, 1 while running and 2 after a
    // stop.
    EXPECT_EQ(widget->utilityState(), 0);
    loader.StartUtilities();
    EXPECT_EQ(widget->utilityState(), 0) << "no core interface yet";
    {
        workbench::Core core;
        core.install();
        // The utility runs after install() without a second call to StartUtilities.
        ASSERT_EQ(loader.Utilities().size(), 1u);
        EXPECT_EQ(loader.Utilities()[0].cd->ClassID(), WIDGET_UTILITY_CLASS_ID);
        ASSERT_EQ(workbench::runningUtilities().size(), 1u);
        EXPECT_EQ(workbench::runningUtilities()[0].gup, loader.Utilities()[0].gup);
        EXPECT_EQ(widget->utilityState(), 1);
    }
    // Leaving the block destroyed the core, which must have stopped the utilities and emptied both
    // lists.
    EXPECT_TRUE(loader.Utilities().empty());
    EXPECT_TRUE(workbench::runningUtilities().empty());
    EXPECT_EQ(widget->utilityState(), 2) << "stopped before the core went";

    workbench::Core next;
    next.install();
    EXPECT_EQ(widget->utilityState(), 1) << "started again with the next core";
    // Stops the utilities by hand while the core is still installed, the other way to reach state
    // 2.
    loader.StopUtilities();
    EXPECT_EQ(widget->utilityState(), 2);
}

TEST(PluginUnloading, ClassesLeaveTheDirectoryWithTheirLibrary) {
    {
        // A local loader instead of the fixture's, so that its destructor runs inside the test and
        // its effect can be checked afterwards.
        workbench::PluginLoader loader{[](const std::string&) {}};
        loader.LoadFolder(kDir);
        EXPECT_NE(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID), nullptr);
        EXPECT_NE(GetCOREInterface(WIDGET_CORE_INTERFACE_ID), nullptr);
    }
    EXPECT_EQ(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID), nullptr);
    EXPECT_EQ(GetCOREInterface(WIDGET_CORE_INTERFACE_ID), nullptr);
}

TEST(PluginFolders, DefaultFolderComesFirstAndDuplicatesAreDropped) {
    // Three folders go in and three come out: the default is put in front, "/a" and "/b" keep
    // their order and the second "/a" is dropped. Entry 0 is left unchecked.
    const auto folders = workbench::pluginFolders({"/a", "/b", "/a"});
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[1], "/a");
    EXPECT_EQ(folders[2], "/b");
}

} // namespace
