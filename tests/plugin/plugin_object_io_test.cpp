/*
 * Tests the binary form in which a plug-in object is saved: a chunk for the object's own data
 * followed by chunks for its parameter blocks. Streams come either from SavePluginObject on a real
 * Widget or from handMade, which writes the chunks directly to produce input a normal save would
 * not. Each stream is loaded into a new Widget, whose values then show what was taken. Damaged
 * streams must be refused as a whole, while blocks and parameters that no longer fit the class are
 * passed over.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/testplugin/widget_interface.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/paramblock.h"
#include "host/plugin/plugin_object_io.h"
#include "host/scene/material.h"
#include "plugin/widget_values.h"
#include "workbench/plugins/plugin_loader.h"

namespace {

using ::testing::HasSubstr;
using Bytes = std::vector<unsigned char>;

// These must match the ids that LoadPluginObject expects, or the handmade streams would fail for
// the wrong reason.
constexpr USHORT kHeader = 0x0001, kParam = 0x0002; // the chunks of a saved block

class PluginObjectIO : public ::testing::Test {
protected:
    void SetUp() override {
        loader.LoadFolder(TEST_PLUGIN_DIR);
        cd = GetClassDirectory().FindClass(MATERIAL_CLASS_ID, WIDGET_CLASS_ID);
        ASSERT_NE(cd, nullptr);
        widget = static_cast<IWidget*>(cd->GetInterface(WIDGET_INTERFACE_ID));
    }
    // The Widgets are deleted before the loader that holds their plug-in.
    void TearDown() override { made.clear(); }

    Mtl* make() {
        made.emplace_back(static_cast<Mtl*>(static_cast<Animatable*>(cd->Create(true))));
        return made.back().get();
    }

    // A saved form written by hand: an empty object chunk and one block with the given params.
    template <class WriteParams> static Bytes handMade(USHORT blockId, WriteParams params) {
        // The object chunk has to come first, even when empty. The header chunk is closed before
        // params runs, but the block chunk stays open, so what params writes is nested in the
        // block next to the header.
        ISave s;
        s.BeginChunk(PLUGIN_OBJECT_CHUNK);
        s.EndChunk();
        s.BeginChunk(PLUGIN_BLOCK_CHUNK);
        s.BeginChunk(kHeader);
        s.WriteUShort(blockId);
        s.WriteUInt(1);
        s.EndChunk();
        params(s);
        s.EndChunk();
        return s.TakeBuffer();
    }
    // Writes id, type, number of values and then the values. Passing more than one value, or a
    // type other than the parameter's own, gives the mismatches the tests need.
    static void intParam(ISave& s, USHORT id, std::vector<int> values, int type = TYPE_INT) {
        s.BeginChunk(kParam);
        s.WriteUShort(id);
        s.WriteInt(type);
        s.WriteUInt(static_cast<unsigned int>(values.size()));
        for (int v : values)
            s.WriteInt(v);
        s.EndChunk();
    }

    workbench::PluginLoader loader{[](const std::string&) {}};
    ClassDesc* cd = nullptr;
    IWidget* widget = nullptr;
    std::vector<std::unique_ptr<Mtl>> made;
};

TEST_F(PluginObjectIO, ObjectChunksAndBlockSurviveTheRoundTrip) {
    Mtl* a = make();
    setEditedValues(*a->GetParamBlock(0));
    widget->setBitmap(a, "C:\\maps\\brick.png");

    std::string error;
    // An empty result means that saving failed, with the reason in error.
    const Bytes bytes = SavePluginObject(*a, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    Mtl* b = make();
    ASSERT_TRUE(LoadPluginObject(*b, bytes, &error)) << error;
    IParamBlock2* pb = b->GetParamBlock(0);
    EXPECT_EQ(pb->GetInt(wp_count), 42);
    ASSERT_NO_FATAL_FAILURE(expectEditedValues(*pb));
    // setEditedValues cut the table to two frames and filled just index 1, so this checks that an
    // empty entry keeps its place.
    EXPECT_EQ(pb->GetStr(wp_frames, 0, 0), "");
    EXPECT_EQ(widget->getBitmap(b), "C:\\maps\\brick.png");
    // Equal bytes also cover whatever the single checks above leave out.
    EXPECT_EQ(SavePluginObject(*b, &error), bytes) << "saving the loaded object gives the same bytes";
}

TEST_F(PluginObjectIO, CorruptStreamsAreRefusedAndChangeNothing) {
    Mtl* a = make();
    a->GetParamBlock(0)->SetValue(wp_count, 0, 42);
    const Bytes good = SavePluginObject(*a, nullptr);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // With three bytes gone, a chunk claims more data than is left in the stream.
    Bytes truncated(good.begin(), good.end() - 3);
    // The second case announces 1000000 strings and supplies none, so the count has to be checked
    // against the chunk's size. It stores a valid count of 7 first, which must not reach the
    // object either. The third gives two values to a parameter that holds one.
    const Case cases[] = {
        {"truncated", truncated, "claims"},
        {"an entry count past the chunk",
         handMade(0,
                  [](ISave& s) {
                      intParam(s, wp_count, {7});
                      s.BeginChunk(kParam);
                      s.WriteUShort(wp_label);
                      s.WriteInt(TYPE_STRING);
                      s.WriteUInt(1000000);
                      s.EndChunk();
                  }),
         "parameter block chunk at offset 12, block 0: "},
        {"a single value stored twice",
         handMade(0,
                  [](ISave& s) {
                      intParam(s, wp_count, {7, 8});
                  }),
         "a value does not fit its parameter"},
        {"no object chunk", Bytes{}, "no object chunk"},
    };
    for (const Case& c : cases) {
        Mtl* b = make();
        std::string error;
        EXPECT_FALSE(LoadPluginObject(*b, c.bytes, &error)) << c.what;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.what;
        // 500 is the default. A loader that stored values while still reading would leave another
        // number here, such as 7 in the second case.
        EXPECT_EQ(b->GetParamBlock(0)->GetInt(wp_count), 500) << c.what;
    }
}

TEST_F(PluginObjectIO, OtherVersionsLoadWhatStillFits) {
    // A block this class does not have, a parameter it does not have and one whose type changed.
    const Bytes otherBlock = handMade(3, [](ISave& s) { intParam(s, wp_count, {7}); });
    // The two entries that do not fit come first, so the count of 7 arrives only if loading goes
    // on past them.
    const Bytes otherParams = handMade(0, [](ISave& s) {
        intParam(s, 99, {1});
        intParam(s, wp_scale, {1}, TYPE_INT);
        intParam(s, wp_count, {7});
    });
    Mtl* b = make();
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(LoadPluginObject(*b, otherBlock, &error, &skipped)) << error;
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_THAT(skipped[0], HasSubstr("the object has no parameter block 3"));
    // The skipped block held a count of 7, which must not end up in block 0 under the same
    // parameter id.
    EXPECT_EQ(b->GetParamBlock(0)->GetInt(wp_count), 500);
    // The list of skipped entries is optional and left out here. The same Widget can be used again
    // because the first load changed nothing in its block.
    ASSERT_TRUE(LoadPluginObject(*b, otherParams, &error)) << error;
    EXPECT_EQ(b->GetParamBlock(0)->GetInt(wp_count), 7);
    EXPECT_FLOAT_EQ(b->GetParamBlock(0)->GetFloat(wp_scale), 20.0f)
        << "a value of another type stays default";
}

} // namespace
