// Which entries a host material registers, under which names, and what a bitmap texture
// becomes.

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_table.h"
#include "exporter/state/export_log.h"
#include "host/scene/texmap.h"
#include "material_test_support.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/shell_material.h"
#include "workbench/scene/standard_material.h"

using workbench::BitmapTexture;
using workbench::MultiMaterial;
using workbench::ShellMaterial;
using workbench::StandardMaterial;

namespace {

// Each test starts and ends with the library state at its load values, because the cases switch
// modes in engineContext(), which outlives a single test. Without the reset a live or
// engine-material mode left on would put a prefix on the entry names another test expects.
class MaterialTableTest : public ::testing::Test {
protected:
    void SetUp() override { resetExporterState(); }
    void TearDown() override {
        resetExporterState();
        // The bitmap resolver is not part of what resetExporterState() restores, so the one
        // installed by the texture name test has to be taken out here.
        SetBitmapResolver({});
    }

    ScratchFolder folder;
};

// The multi-material of the classic example: Brick Red, an empty place, Stone.
struct WallMaterial {
    StandardMaterial brick{"Brick Red"}, stone{"Stone"};
    MultiMaterial wall{"Wall"};
    // The multi-material refers to its sibling members by address, which is why the tests can
    // compare hostMaterial with &brick. Place 1 is left unset on purpose: it makes the difference
    // between a place's index and a running count visible.
    WallMaterial() {
        wall.setSubMtl(0, &brick);
        wall.setSubMtl(2, &stone);
    }
};

TEST_F(MaterialTableTest, SingleMaterialIsSlotZeroUnderTheCallersName) {
    StandardMaterial material("Brick Red");
    MaterialTable table(libraryRun(), nullptr);
    // The result tells whether the material was treated as a multi-material, not whether the call
    // succeeded. A single material gives false and still gets its entry.
    EXPECT_FALSE(table.addMaterial(&material, "Brick_Red", 7));
    ASSERT_EQ(table.entryCount(), 1);
    const MaterialEntry* entry = table.findEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Brick_Red");
    EXPECT_EQ(entry->hostMaterial, &material);
    // The third argument arrives unchanged in the entry; 7 is an arbitrary value that could not
    // come from a default of 0 or 1.
    EXPECT_EQ(entry->unlitSwitch, 7u);
    EXPECT_EQ(table.currentMaterial(), &material);
}

TEST_F(MaterialTableTest, DefaultMaterial) {
    MaterialTable table(libraryRun(), nullptr);
    // No host material is involved, so hostMaterial stays null and the colours and shininess
    // checked below are the entry's own defaults.
    table.addDefaultMaterial("Box01_mesh_material", 0);
    ASSERT_EQ(table.entryCount(), 1);
    const MaterialEntry* entry = table.findEntry(0);
    EXPECT_EQ(entry->name, "Box01_mesh_material");
    EXPECT_EQ(entry->hostMaterial, nullptr);
    EXPECT_EQ(entry->diffuse, Ogre::ColourValue::White);
    EXPECT_EQ(entry->selfIllumination, Ogre::ColourValue::Black);
    EXPECT_FLOAT_EQ(entry->shininess, 20.0f);
}

TEST_F(MaterialTableTest, MultiMaterialWithAnEmptyPlace) {
    struct Case {
        const char* mode;
        bool live, engine;
        const char* prefix;
    };
    // The prefix stands before the multi-material's name, not before the sub-material's: live mode
    // gives "__HALYARD_Wall/Brick_Red". The last row sets both switches to fix their precedence.
    const Case cases[] = {
        {"file export", false, false, ""},
        {"live material mode", true, false, "__HALYARD_"},
        {"engine-material mode", false, true, "__GESSO_"},
        {"engine-material mode wins over live", true, true, "__GESSO_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Both switches are assigned in every round, since the value from the previous case would
        // otherwise still hold.
        engineContext().liveMaterialMode = c.live;
        engineContext().engineMaterialMode = c.engine;
        WallMaterial material;
        MaterialTable table(libraryRun(), nullptr);
        // The caller's name does not show up in any entry of a multi-material. Names are built
        // from the host names as multi, slash, sub, so "Wall" and "Brick Red" give
        // "Wall/Brick_Red".
        EXPECT_TRUE(table.addMaterial(&material.wall, "ignored", 3));
        // Two entries for three places. The slot number is the sub-material's index, so Stone
        // stays at 2 and slot 1 answers null instead of the entries closing up.
        EXPECT_EQ(table.entryCount(), 2);
        ASSERT_NE(table.findEntry(0), nullptr);
        EXPECT_EQ(table.findEntry(0)->name, std::string(c.prefix) + "Wall/Brick_Red");
        EXPECT_EQ(table.findEntry(0)->hostMaterial, &material.brick);
        EXPECT_EQ(table.findEntry(1), nullptr);
        ASSERT_NE(table.findEntry(2), nullptr);
        EXPECT_EQ(table.findEntry(2)->name, std::string(c.prefix) + "Wall/Stone");
        EXPECT_EQ(table.findEntry(2)->unlitSwitch, 3u);
        // The current material is the one handed to addMaterial, not the sub-material converted
        // last.
        EXPECT_EQ(table.currentMaterial(), &material.wall);
    }
}

TEST_F(MaterialTableTest, SubMaterialNamesLoseEveryWhiteSpace) {
    StandardMaterial sub("old\tbrick \n wall");
    MultiMaterial multi("My Multi");
    multi.setSubMtl(0, &sub);
    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&multi, "ignored", 0);
    // Each white-space character becomes one underscore and runs are not merged: the tab gives
    // one, while space, newline and space give three. The multi-material's own name is treated the
    // same way.
    EXPECT_EQ(table.findEntry(0)->name, "My_Multi/old_brick___wall");
}

TEST_F(MaterialTableTest, EmptyMultiMaterialHasNoEntries) {
    MultiMaterial multi("Nothing");
    multi.setNumSubMtls(3);
    MaterialTable table(libraryRun(), nullptr);
    // Three places exist but none is filled. The result is still true, so a caller can't read it
    // as "entries were added".
    EXPECT_TRUE(table.addMaterial(&multi, "Nothing", 0));
    EXPECT_EQ(table.entryCount(), 0);
}

TEST_F(MaterialTableTest, ShellSubstitution) {
    const std::string logPath = folder.file("Tallow.log");
    ExportLog log(logPath);
    WallMaterial baked;
    StandardMaterial original("Original");
    ShellMaterial shell("Baked Wall");
    shell.setSubMtl(0, &original);
    // Place 1 of a shell holds the baked material and place 0 the original. The baked side is a
    // whole multi-material here, to show that the substitution happens before the table decides
    // between single and multi.
    shell.setSubMtl(1, &baked.wall);

    MaterialTable table(libraryRun(), &log);
    EXPECT_TRUE(table.addMaterial(&shell, "Baked_Wall", 0))
        << "the shell behaves like its baked multi-material";
    EXPECT_EQ(table.entryCount(), 2);
    // The name prefix comes from the baked multi-material "Wall", neither from the shell nor from
    // the caller's "Baked_Wall".
    EXPECT_EQ(table.findEntry(2)->name, "Wall/Stone");
    // Although the entries come from the baked material, the current material remains the shell
    // that was passed in.
    EXPECT_EQ(table.currentMaterial(), &shell);
    // The message quotes the caller's name, with its underscore, and ends in CR LF. Comparing the
    // whole text also proves that nothing else was logged.
    EXPECT_EQ(log.text(), "addMaterial 'Baked_Wall' is baked class, getting second submaterial\r\n");
}

TEST_F(MaterialTableTest, ShellInsideAMultiMaterialIsResolvedByTheConversion) {
    ExportLog log(folder.file("Tallow.log"));
    StandardMaterial baked("Baked");
    BitmapTexture map("lightmap.png");
    baked.setTexmap(ID_DI, &map);
    ShellMaterial shell("Shell 1");
    // Only the baked place is filled; the original is not needed for the conversion to succeed.
    shell.setSubMtl(1, &baked);
    MultiMaterial multi("Multi");
    multi.setSubMtl(0, &shell);

    MaterialTable table(libraryRun(), &log);
    table.addMaterial(&multi, "Multi", 0);
    // A nested shell keeps its own name for the entry and lends only its content from the baked
    // material, here the lightmap.png texture.
    EXPECT_EQ(table.findEntry(0)->name, "Multi/Shell_1");
    ASSERT_EQ(table.findEntry(0)->textureUnits.size(), 1u);
    EXPECT_EQ(table.findEntry(0)->textureUnits[0].textureName, "lightmap.png");
    // Inside a multi-material the message quotes the host name with its space, 'Shell 1', and its
    // wording differs from the one a shell at the top level gives.
    EXPECT_EQ(log.text(), "Material 'Shell 1' is baked class, getting second submaterial\r\n");
}

TEST_F(MaterialTableTest, ShellWithoutABakedMaterialGetsADefaultEntry) {
    StandardMaterial original("Original");
    ShellMaterial shell("Unbaked");
    shell.setSubMtl(0, &original);
    MaterialTable table(libraryRun(), nullptr);
    // With place 1 empty there is nothing to substitute. The table does not fall back to the
    // original in place 0: the entry takes the caller's name and has a null hostMaterial.
    EXPECT_FALSE(table.addMaterial(&shell, "Unbaked", 0));
    ASSERT_EQ(table.entryCount(), 1);
    EXPECT_EQ(table.findEntry(0)->name, "Unbaked");
    EXPECT_EQ(table.findEntry(0)->hostMaterial, nullptr);
}

TEST_F(MaterialTableTest, EngineMaterialsGetADefaultEntry) {
    EngineMaterialStandIn engineMaterial("Authored");
    MaterialTable single(libraryRun(), nullptr);
    EXPECT_FALSE(single.addMaterial(&engineMaterial, "Authored", 1));
    EXPECT_EQ(single.findEntry(0)->name, "Authored");
    // Unlike the shell without a baked material, this default entry does remember its host
    // material, so later steps can still reach it.
    EXPECT_EQ(single.findEntry(0)->hostMaterial, &engineMaterial);
    EXPECT_EQ(single.findEntry(0)->diffuse, Ogre::ColourValue::White);

    MultiMaterial multi("Mixed");
    multi.setSubMtl(1, &engineMaterial);
    MaterialTable table(libraryRun(), nullptr);
    EXPECT_TRUE(table.addMaterial(&multi, "Mixed", 1));
    // The same default treatment applies inside a multi-material, with the usual combined name and
    // the sub-material's index as slot.
    EXPECT_EQ(table.findEntry(1)->name, "Mixed/Authored");
    EXPECT_EQ(table.findEntry(1)->unlitSwitch, 1u);
}

TEST_F(MaterialTableTest, AddingAgainReplacesTheSlot) {
    StandardMaterial first("First"), second("Second");
    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&first, "First", 0);
    // A single material goes to slot 0 whatever the table already holds, so the second call
    // overwrites the first entry and the count stays 1.
    table.addMaterial(&second, "Second", 0);
    EXPECT_EQ(table.entryCount(), 1);
    EXPECT_EQ(table.findEntry(0)->name, "Second");
}

// One bitmap setting and the complete flag word it must give. The test compares for equality, so a
// row also fails on an extra flag.
struct BitmapCase {
    const char* name;
    int tiling;
    int alphaSource;
    unsigned flags;
};

TEST_F(MaterialTableTest, BitmapTilingFlagsAndAlphaSource) {
    using namespace TextureUnitFlag;
    // Tiling bits map one to one to unit flags, each axis on its own. Of the alpha sources tried,
    // only ALPHA_FILE adds alphaTest; ALPHA_NONE and ALPHA_RGB add nothing.
    const BitmapCase cases[] = {
        {"wrap both", U_WRAP | V_WRAP, ALPHA_NONE, wrapU | wrapV},
        {"wrap U only", U_WRAP, ALPHA_RGB, wrapU},
        {"mirror V only", V_MIRROR, ALPHA_NONE, mirrorV},
        {"mirror both", U_MIRROR | V_MIRROR, ALPHA_NONE, mirrorU | mirrorV},
        {"nothing", 0, ALPHA_NONE, 0},
        {"image alpha is alpha-tested", U_WRAP | V_WRAP, ALPHA_FILE, wrapU | wrapV | alphaTest},
    };
    for (const BitmapCase& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapTexture bitmap("tile.png");
        bitmap.uvGen().tiling = c.tiling;
        bitmap.setAlphaSource(c.alphaSource);
        MaterialTable table(libraryRun(), nullptr);
        std::vector<TextureUnitEntry> units;
        // The layer is added directly, without a material around it, so the flags come from the
        // bitmap alone. The set number 4 must come back as given.
        table.addTextureLayer(units, &bitmap, 4, LayerKind::plain);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].flags, c.flags);
        EXPECT_EQ(units[0].coordinateSet, 4);
    }
}

TEST_F(MaterialTableTest, BitmapPlacementAndLayerKinds) {
    BitmapTexture bitmap("tile.png");
    bitmap.uvGen().uOffset = 0.25f;
    bitmap.uvGen().vOffset = -0.5f;
    bitmap.uvGen().uTiling = 2.0f;
    bitmap.uvGen().vTiling = 4.0f;
    bitmap.uvGen().wAngle = 0.5f;
    bitmap.uvGen().uAngle = 1.0f; // only the W angle turns the texture
    bitmap.setAlphaSource(ALPHA_NONE);
    MaterialTable table(libraryRun(), nullptr);
    std::vector<TextureUnitEntry> units;
    // All three calls append to the same vector, so units[0] to units[2] follow the order of the
    // calls and differ in layer kind.
    table.addTextureLayer(units, &bitmap, 0, LayerKind::plain);
    table.addTextureLayer(units, &bitmap, 1, LayerKind::additive);
    table.addTextureLayer(units, &bitmap, 2, LayerKind::lightMap);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_FLOAT_EQ(units[0].scrollU, 0.25f);
    EXPECT_FLOAT_EQ(units[0].scrollV, -0.5f);
    EXPECT_FLOAT_EQ(units[0].scaleU, 2.0f);
    EXPECT_FLOAT_EQ(units[0].scaleV, 4.0f);
    EXPECT_FLOAT_EQ(units[0].rotate, 0.5f);
    // The mask leaves out the wrapping and alpha bits, so these checks depend on the layer kind
    // alone. A plain layer has neither bit, the other two have exactly one.
    EXPECT_EQ(units[0].flags & (TextureUnitFlag::additiveLayer | TextureUnitFlag::lightMapLayer), 0u);
    EXPECT_EQ(units[1].flags & (TextureUnitFlag::additiveLayer | TextureUnitFlag::lightMapLayer),
              TextureUnitFlag::additiveLayer);
    EXPECT_EQ(units[2].flags & (TextureUnitFlag::additiveLayer | TextureUnitFlag::lightMapLayer),
              TextureUnitFlag::lightMapLayer);
}

// A texture map of a kind the converter has no rule for.
class NoiseMap : public Texmap {
public:
    // The class ID is all this map overrides, which is enough to make it a kind of its own.
    Class_ID ClassID() const override { return Class_ID(0x234, 0); }
};

TEST_F(MaterialTableTest, UnsupportedTextureKindsGiveNoUnit) {
    NoiseMap noise;
    MaterialTable table(libraryRun(), nullptr);
    std::vector<TextureUnitEntry> units;
    table.addTextureLayer(units, &noise, 0, LayerKind::plain);
    // A null map is accepted and adds nothing, just like the unsupported kind before it.
    table.addTextureLayer(units, nullptr, 0, LayerKind::plain);
    EXPECT_TRUE(units.empty());
}

TEST_F(MaterialTableTest, TextureNamesInFileExportAndLiveMode) {
    // The resolver knows one stored name and answers false for the rest, so the table shows both a
    // hit and a miss.
    SetBitmapResolver([](const std::string& name, std::string& full) {
        if (name != "maps\\brick wall.tga")
            return false;
        full = "/library/maps/brick wall.tga";
        return true;
    });
    struct Case {
        const char* stored;
        bool live;
        const char* expected;
    };
    // A file export keeps what follows the last separator, slash or backslash, and leaves a bare
    // name as it is. Live mode takes the resolver's full path instead, and on a miss the stored
    // path stays whole. The same stored name appears in both modes to show that the mode alone
    // makes the difference.
    const Case cases[] = {
        {"C:\\maps\\brick wall.tga", false, "brick wall.tga"},
        {"/home/artist/maps/stone.png", false, "stone.png"},
        {"bare.dds", false, "bare.dds"},
        {"maps\\brick wall.tga", false, "brick wall.tga"},
        {"maps\\brick wall.tga", true, "/library/maps/brick wall.tga"},
        {"C:\\missing\\gone.tga", true, "C:\\missing\\gone.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engineContext().liveMaterialMode = c.live;
        BitmapTexture bitmap(c.stored);
        MaterialTable table(libraryRun(), nullptr);
        std::vector<TextureUnitEntry> units;
        table.addTextureLayer(units, &bitmap, 0, LayerKind::plain);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].textureName, c.expected);
    }
}

} // namespace
