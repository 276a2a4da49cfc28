// The exporter's settings in the scene root's user properties: the stored texts, reading them
// back, absent and damaged values, and the reset.

#include "exporter/frame/settings_store.h"

#include "settings_fixture.h"

namespace settings_test {
namespace {

using StoreTest = SettingsTest;

// The parameters follow the field order of a stored clip. The defaults equal what a record gives
// when it stops early, so a short record can be expected with a short call.
AnimationClip clip(const std::string& name, int start, int end, bool loop = false, int offset = 0,
                   bool external = false, int group = 0) {
    return {name, start, end, loop, offset, external, group};
}

// Compares field by field without stopping at the first difference, so a failure names each field
// that is wrong.
void expectClip(const AnimationClip& got, const AnimationClip& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.loop, want.loop);
    EXPECT_EQ(got.offset, want.offset);
    EXPECT_EQ(got.external, want.external);
    EXPECT_EQ(got.group, want.group);
}

// The root holds no key at all here. Only the flags and the converter's materials bit may change,
// so the other values start out unusual, to show that they and the clip list survive.
TEST_F(StoreTest, SceneWithoutStoredOptionsGetsTheSceneDefaultsAndKeepsTheRest) {
    ExportOptions options;
    options.flags = ExportFlag::exportAnimations;
    options.flipY = -1;
    options.sampleStep = 7;
    AnimationClipList clips = {clip("Run", 1, 9)};
    std::uint32_t converter = 0;

    loadExportSettings(root(), options, clips, converter);

    // 0x7C00 is 31744, the number that the next test stores for the scene defaults. It contains
    // 0x4000, the materials bit, so the converter's own bit is switched on as well.
    EXPECT_EQ(options.flags, 0x7C00u);
    EXPECT_EQ(converter, ConverterFlag::exportMaterials);
    EXPECT_EQ(options.flipY, -1);
    EXPECT_EQ(options.sampleStep, 7);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, "Run");
}

TEST_F(StoreTest, OptionsAreStoredAsCommaSeparatedFieldsAndReadBack) {
    ExportOptions defaults;
    defaults.flags = ExportFlag::sceneDefaults;
    ExportOptions changed;
    changed.flags = 0x80004FE5u; // a bit beyond the signed range survives too
    changed.flipX = -1;
    changed.flipZ = -1;
    changed.cornerOrder[0] = 2;
    changed.cornerOrder[1] = 1;
    changed.sampleStep = 12;
    ExportOptions fast = defaults;
    fast.lodSimplifier = LodSimplifier::meshoptimizer;
    fast.optimizeVertexOrder = true;
    // The fields are the three flips, the two corner indexes, the sample step and the flags. With
    // the simplifier and the vertex order at their defaults the record ends there; the third case
    // adds both. 2147504101 is 0x80004FE5 written as an unsigned number, which a signed 32-bit
    // field could not hold.
    const struct {
        const char* name;
        ExportOptions options;
        const char* text;
    } cases[] = {
        {"defaults", defaults, "1,1,1,1,2,1,31744,"},
        {"changed", changed, "-1,1,-1,2,1,12,2147504101,"},
        {"meshoptimizer", fast, "1,1,1,1,2,1,31744,meshoptimizer,1,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty clip list still writes a count of "0". That count is what makes the load below
        // drop the stale clip; in the test above, with no count stored, the caller's list stayed.
        saveExportSettings(root(), c.options, {});
        EXPECT_EQ(stored("_TL_SETTINGS"), c.text);
        EXPECT_EQ(stored("_TL_ANIMS"), "0");

        ExportOptions back;
        AnimationClipList clips = {clip("stale", 0, 1)};
        std::uint32_t converter = 0;
        loadExportSettings(root(), back, clips, converter);
        EXPECT_EQ(back.flags, c.options.flags);
        EXPECT_EQ(back.flipX, c.options.flipX);
        EXPECT_EQ(back.flipY, c.options.flipY);
        EXPECT_EQ(back.flipZ, c.options.flipZ);
        EXPECT_EQ(back.cornerOrder[0], c.options.cornerOrder[0]);
        EXPECT_EQ(back.cornerOrder[1], c.options.cornerOrder[1]);
        EXPECT_EQ(back.sampleStep, c.options.sampleStep);
        EXPECT_EQ(back.lodSimplifier, c.options.lodSimplifier);
        EXPECT_EQ(back.optimizeVertexOrder, c.options.optimizeVertexOrder);
        EXPECT_TRUE(clips.empty());
    }
}

// A record written before the LOD simplifier and vertex order fields reads as before, and gives
// the defaults; text that is not a simplifier's name reads as the engine's.
TEST_F(StoreTest, OlderRecordsReadWithTheDefaultSimplifier) {
    for (const char* text : {"-1,1,1,1,2,3,31744,", "-1,1,1,1,2,3,31744,fastest,2,"}) {
        SCOPED_TRACE(text);
        root().SetUserPropString("_TL_SETTINGS", text);
        ExportOptions back;
        AnimationClipList clips;
        std::uint32_t converter = 0;
        loadExportSettings(root(), back, clips, converter);
        EXPECT_EQ(back.flipX, -1);
        EXPECT_EQ(back.sampleStep, 3);
        EXPECT_EQ(back.flags, 31744u);
        EXPECT_EQ(back.lodSimplifier, LodSimplifier::engine);
        // Only the second record has a vertex order field, and its 2 reads as true. Searching for
        // its simplifier text tells the two records apart.
        EXPECT_EQ(back.optimizeVertexOrder, std::string(text).find("fastest") != std::string::npos);
    }
}

// The converter's "Export Materials" bit follows the stored flags, so that a scene stored
// without materials writes no material script.
TEST_F(StoreTest, StoredFlagsDecideTheConverterMaterialsBit) {
    // 15360 is 31744 without 16384, the materials bit. The first case has to clear the converter's
    // materials bit and leave its other bit alone, and the second has to set the bit from nothing.
    const struct {
        const char* stored;
        std::uint32_t converterBefore;
        std::uint32_t converterAfter;
    } cases[] = {
        {"1,1,1,1,2,1,15360,", ConverterFlag::exportMaterials | ConverterFlag::rebuildExistingMaterials,
         ConverterFlag::rebuildExistingMaterials},
        {"1,1,1,1,2,1,16384,", 0, ConverterFlag::exportMaterials},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        root().SetUserPropString("_TL_SETTINGS", c.stored);
        ExportOptions options;
        AnimationClipList clips;
        std::uint32_t converter = c.converterBefore;
        loadExportSettings(root(), options, clips, converter);
        EXPECT_EQ(converter, c.converterAfter);
    }
}

TEST_F(StoreTest, ClipsAreStoredOnePerKeyAndReadBackFromAnyFieldCount) {
    saveExportSettings(root(), ExportOptions{},
                       {clip("Walk", 0, 30, true), clip("Jump", -5, 12, false, 3, true, 4)});
    // Unlike the options record, the count and the clip records end without a comma.
    EXPECT_EQ(stored("_TL_ANIMS"), "2");
    EXPECT_EQ(stored("_TL_ANIM0"), "Walk,0,30,true,0,false,0");
    EXPECT_EQ(stored("_TL_ANIM1"), "Jump,-5,12,false,3,true,4");

    const std::string longName(120, 'n');
    // The first two texts are the ones just saved. Among the others, "yes" counts as true and
    // "maybe" as false, a start of "x" gives 0, and "Idle,,2,40,,true," comes down to the four
    // fields Idle, 2, 40 and true.
    const struct {
        const char* value;
        AnimationClip want;
    } cases[] = {
        {"Walk,0,30,true,0,false,0", clip("Walk", 0, 30, true)},
        {"Jump,-5,12,false,3,true,4", clip("Jump", -5, 12, false, 3, true, 4)},
        // Older scenes: without offset, external and group.
        {"Idle,2,40,yes", clip("Idle", 2, 40, true)},
        {"Idle,2,40,true,6", clip("Idle", 2, 40, true, 6)},
        {"Idle,2,40,true,6,true", clip("Idle", 2, 40, true, 6, true)},
        // The splitter drops empty pieces: doubled and trailing commas add no field.
        {"Idle,,2,40,,true,", clip("Idle", 2, 40, true)},
        {"Idle,x,40,maybe", clip("Idle", 0, 40, false)},
        {"Idle", clip("Idle", 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The save above left "Jump" in _TL_ANIM1, and the count of 1 keeps it out of the list.
        root().SetUserPropString("_TL_ANIMS", "1");
        root().SetUserPropString("_TL_ANIM0", c.value);
        ExportOptions options;
        AnimationClipList clips;
        std::uint32_t converter = 0;
        loadExportSettings(root(), options, clips, converter);
        // Ends the test when the list is empty, because the next line uses its first clip.
        ASSERT_EQ(clips.size(), 1u);
        expectClip(clips[0], c.want);
    }

    // The count is still 1 from the loop. The name has 120 letters and the loader keeps the first
    // 99.
    root().SetUserPropString("_TL_ANIM0", longName + ",1,2,false");
    ExportOptions options;
    AnimationClipList clips;
    std::uint32_t converter = 0;
    loadExportSettings(root(), options, clips, converter);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].name, std::string(99, 'n'));
}

TEST_F(StoreTest, ShorterListLeavesTheOldKeysUnread) {
    AnimationClipList five;
    for (int i = 0; i < 5; ++i)
        five.push_back(clip("Clip" + std::to_string(i), i, i + 10));
    saveExportSettings(root(), ExportOptions{}, five);
    // Overwrites the count and keys 0 and 1 only, so _TL_ANIM2 still reads
    // "Clip2,2,12,false,0,false,0". Saving removes no old key, and the count alone hides them: a
    // loader that went on for as long as it found keys would bring back three deleted clips.
    saveExportSettings(root(), ExportOptions{}, {clip("A", 0, 1), clip("B", 2, 3)});

    EXPECT_EQ(stored("_TL_ANIMS"), "2");
    EXPECT_EQ(stored("_TL_ANIM1"), "B,2,3,false,0,false,0");
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(stored("_TL_ANIM" + std::to_string(i)), five[static_cast<std::size_t>(i)].name + "," +
                                                              std::to_string(i) + "," +
                                                              std::to_string(i + 10) + ",false,0,false,0");
    ExportOptions options;
    AnimationClipList clips;
    std::uint32_t converter = 0;
    loadExportSettings(root(), options, clips, converter);
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[1].name, "B");
}

// Values the format cannot hold as they are: names that would split into several fields, and a
// count beyond the keys that were written.
TEST_F(StoreTest, DamagingValuesStaySeparateFields) {
    // A comma in the name would shift the fields after it, and an empty name would vanish when the
    // record is split, which would make "3" the name of the second clip. Saving writes an
    // underscore in both cases.
    saveExportSettings(root(), ExportOptions{}, {clip("Run,Fast", 1, 2), clip("", 3, 4)});
    EXPECT_EQ(stored("_TL_ANIM0"), "Run_Fast,1,2,false,0,false,0");
    EXPECT_EQ(stored("_TL_ANIM1"), "_,3,4,false,0,false,0");

    // Only _TL_ANIM0 and _TL_ANIM1 exist, so the loader has to stop at the missing _TL_ANIM2
    // instead of going by the count.
    root().SetUserPropString("_TL_ANIMS", "2000000000");
    ExportOptions options;
    AnimationClipList clips;
    std::uint32_t converter = 0;
    loadExportSettings(root(), options, clips, converter);
    EXPECT_EQ(clips.size(), 2u) << "the first key that was never written ends the list";

    // A short option value reads the fields it has; the others keep their values.
    root().SetUserPropString("_TL_SETTINGS", "-1,x,");
    // Set again because the load above has already filled the same object. A record without a
    // flags field differs from having no record: the flags stay as they are here, and neither the
    // scene defaults nor the converter's materials bit come in.
    options.flags = ExportFlag::exportHidden;
    options.sampleStep = 9;
    loadExportSettings(root(), options, clips, converter);
    EXPECT_EQ(options.flipX, -1);
    EXPECT_EQ(options.flipY, 0) << "text that does not parse reads as 0";
    EXPECT_EQ(options.sampleStep, 9);
    EXPECT_EQ(options.flags, ExportFlag::exportHidden);
    EXPECT_EQ(converter, 0u);
}

} // namespace
} // namespace settings_test
