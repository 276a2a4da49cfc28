/*
 * Checks that a Widget material's parameter blocks survive a trip through JSON and that bad input
 * is turned down without side effects. The fixture loads the test plug-in, looks up the Widget
 * class and creates materials from it. The tests write one material's blocks with
 * paramBlocksToJson, sometimes alter the JSON, and apply it to a fresh material with
 * paramBlocksFromJson. A malformed field must throw a DocumentError, while ids the class does not
 * know come back as a list of skipped entries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/testplugin/widget_interface.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "workbench/document/document_error.h"
#include "workbench/plugins/param_block_json.h"
#include "workbench/plugins/plugin_loader.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// Widget materials of the test plug-in, created as the scene document would create them.
class ParamBlockDocument : public ::testing::Test {
protected:
    void SetUp() override {
        loader.LoadFolder(TEST_PLUGIN_DIR);
        cd = GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID);
        ASSERT_NE(cd, nullptr);
    }
    // Deletes the materials while the loader, and with it the plug-in that made them, is still
    // there.
    void TearDown() override { made.clear(); }

    // The casts are unchecked and rest on cd having been looked up under MATERIAL_CLASS_ID. The
    // material stays owned by made, so the returned pointer is good until TearDown.
    Mtl* make() {
        made.emplace_back(static_cast<Mtl*>(static_cast<Animatable*>(cd->Create(true))));
        return made.back().get();
    }

    // Declared before made, so it is destroyed after it. The empty callback drops the loader's
    // messages.
    workbench::PluginLoader loader{[](const std::string&) {}};
    ClassDesc* cd = nullptr;
    std::vector<std::unique_ptr<Mtl>> made;
};

TEST_F(ParamBlockDocument, EditedValuesSurviveTheTextRoundTrip) {
    Mtl* a = make();
    IParamBlock2* pa = a->GetParamBlock(0);
    pa->SetValue(wp_count, 0, 1234);
    pa->SetValue(wp_scale, 0, 0.125f);
    pa->SetValue(wp_on, 0, false);
    pa->SetValue(wp_colour, 0, Color(0.1f, 0.2f, 0.3f));
    pa->SetValue(wp_label, 0, "a \"quoted\" label");
    pa->SetValue(wp_frames, 0, "f0.png", 0);
    // Appending to the five default frames makes six, so the new name lands at index 5.
    pa->Append(wp_frames, std::string("f5.png"));

    // Going through dumped text, not just the json value in memory, also tests the escaping of the
    // quotes in the label and the printing of the floats.
    const std::string text = workbench::paramBlocksToJson(*a).dump();
    Mtl* b = make();
    EXPECT_TRUE(workbench::paramBlocksFromJson(*b, json::parse(text), "/param_blocks").empty());
    IParamBlock2* pb = b->GetParamBlock(0);
    EXPECT_EQ(pb->GetInt(wp_count), 1234);
    EXPECT_FLOAT_EQ(pb->GetFloat(wp_scale), 0.125f);
    EXPECT_EQ(pb->GetInt(wp_on), 0);
    EXPECT_EQ(pb->GetColor(wp_colour), Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(pb->GetStr(wp_label), "a \"quoted\" label");
    ASSERT_EQ(pb->Count(wp_frames), 6);
    EXPECT_EQ(pb->GetStr(wp_frames, 0, 0), "f0.png");
    EXPECT_EQ(pb->GetStr(wp_frames, 0, 5), "f5.png");
    EXPECT_EQ(workbench::paramBlocksToJson(*b), workbench::paramBlocksToJson(*a));
}

TEST_F(ParamBlockDocument, BadValuesAreNamedByPathAndChangeNothing) {
    const json good = workbench::paramBlocksToJson(*make());
    struct Case {
        const char* pointer; // the field to corrupt
        json value;
        const char* message;
    };
    // Pointers start at the block array, while the messages start with the prefix the caller
    // passes in: "/0/id" belongs to "/param_blocks/0". 4294967296 is 2^32, too big for a 32-bit
    // integer, and 1e300 is a valid double far above the largest float, about 3.4e38.
    const Case cases[] = {
        {"/0/params/0/value", "many",
         "/param_blocks/0/params/0/value: parameter \"count\": expected integer, got \"many\""},
        {"/0/params/0/value", 4294967296LL,
         "/param_blocks/0/params/0/value: parameter \"count\": expected integer, got 4294967296"},
        {"/0/params/1/value", 1e300,
         "/param_blocks/0/params/1/value: parameter \"scale\": the number 1e+300 does not fit a float"},
        {"/0/params/2/value", 1.5,
         "/param_blocks/0/params/2/value: parameter \"on\": expected bool, got 1.5"},
        {"/0/params/3/value", json::array({1, 2}),
         "/param_blocks/0/params/3/value: parameter \"colour\": expected an array of three numbers, got "
         "[1,2]"},
        {"/0/params/5/value", "f.png",
         "/param_blocks/0/params/5/value: parameter \"frames\": expected an array (string list)"},
        {"/0/params/5/value/1", 7,
         "/param_blocks/0/params/5/value/1: parameter \"frames\": expected a string, got 7"},
        {"/0/params/1", json::array(),
         "/param_blocks/0/params/1: expected an object with an integer \"id\" and a \"value\""},
        {"/0/id", "zero",
         "/param_blocks/0: expected an object with an integer \"id\" and a \"params\" array"},
    };
    for (const Case& c : cases) {
        json bad = good;
        // A valid edit first, so that "nothing changed" is visible.
        bad[0]["params"][4]["value"] = "changed";
        // Comes after the label edit and replaces whatever the pointer names: a value, one list
        // element or a whole parameter entry.
        bad[json::json_pointer(c.pointer)] = c.value;
        Mtl* m = make();
        try {
            workbench::paramBlocksFromJson(*m, bad, "/param_blocks");
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const workbench::DocumentError& e) {
            EXPECT_EQ(e.what(), std::string(c.message));
        }
        // In the frames cases the bad entry (index 5) stands after the label (index 4), so a
        // reader that stored values as it went would leave "changed" here.
        EXPECT_EQ(m->GetParamBlock(0)->GetStr(wp_label), "");
    }
}

TEST_F(ParamBlockDocument, UnknownBlocksAndParametersAreSkippedAndListed) {
    json blocks = workbench::paramBlocksToJson(*make());
    // The Widget has six parameters, at indexes 0 to 5, so this entry becomes index 6 in the
    // expected path.
    blocks[0]["params"].push_back({{"id", 99}, {"name", "gone"}, {"value", 1}});
    blocks.push_back({{"id", 7}, {"name", "other"}, {"params", json::array()}});
    // A known value edited next to the unknown ones shows that skipping does not stop the rest
    // from being applied.
    blocks[0]["params"][0]["value"] = 3;
    Mtl* m = make();
    const auto skipped = workbench::paramBlocksFromJson(*m, blocks, "/param_blocks");
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_THAT(skipped[0], HasSubstr("/param_blocks/0/params/6: block 0 has no stored parameter 99"));
    EXPECT_THAT(skipped[1], HasSubstr("/param_blocks/1: the object has no parameter block 7"));
    EXPECT_EQ(m->GetParamBlock(0)->GetInt(wp_count), 3);
}

} // namespace
