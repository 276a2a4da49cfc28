// Host standard, blend and baked shell materials as plain material data: the colour rules and
// the texture layers they carry.

#include <functional>

#include <gtest/gtest.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_table.h"
#include "material_test_support.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/shell_material.h"
#include "workbench/scene/standard_material.h"

using workbench::BitmapTexture;
using workbench::BlendMaterial;
using workbench::ShellMaterial;
using workbench::StandardMaterial;

namespace {

// Resets the library state around each test, so materials are converted in file export mode and
// names carry no path or prefix.
class StandardConversionTest : public ::testing::Test {
protected:
    void SetUp() override { resetExporterState(); }
    void TearDown() override { resetExporterState(); }

    // Takes the way a real export takes, through addMaterial, and returns a copy, since the table
    // and its entry end with this function. The material must fill slot 0: a multi-material with
    // an empty first place would make findEntry(0) null.
    MaterialEntry convert(Mtl& material) {
        MaterialTable table(libraryRun(), nullptr);
        table.addMaterial(&material, "M", 0);
        return *table.findEntry(0);
    }
};

void expectColour(const Ogre::ColourValue& actual, const Ogre::ColourValue& expected, const char* what) {
    // Colour channels may differ by rounding, as products such as 0.8 * 0.5 do; alpha has to match
    // exactly.
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_EQ(actual.a, expected.a) << what;
}

// One variation of the common material and all the colours expected from it. The function changes
// only what the case is about, so the other columns show that nothing else moved.
struct ColourCase {
    const char* name;
    std::function<void(StandardMaterial&, BitmapTexture&)> setUp;
    Ogre::ColourValue ambient, diffuse, specular, selfIllumination;
    float shininess;
};

TEST_F(StandardConversionTest, ColourRules) {
    // These must stay equal to the values given to the material in the loop below; rows that
    // expect unchanged colours refer to them.
    const Ogre::ColourValue hostAmbient(0.1f, 0.2f, 0.3f), hostDiffuse(0.4f, 0.5f, 0.6f);
    const Ogre::ColourValue hostSpecular(0.8f, 0.6f, 0.4f), black(0, 0, 0), white(1, 1, 1);
    // The self-illumination grey for the full amount of 1. It scales with the amount, so 0.5 is
    // expected to give about 0.294 per channel.
    const float grey = 0.588235f;
    // Specular is the host colour times the strength, with the strength limited to 1: 0.5 turns
    // (0.8, 0.6, 0.4) into (0.4, 0.3, 0.2), while 2.5 and 3 leave it unchanged. Shininess is
    // multiplied by 100, so the common 0.25 gives 25.
    const ColourCase cases[] = {
        {"strength below 1 scales the specular colour",
         [](StandardMaterial& m, BitmapTexture&) { m.shininessStrength = 0.5f; }, hostAmbient, hostDiffuse,
         Ogre::ColourValue(0.4f, 0.3f, 0.2f), black, 25.0f},
        {"strength above 1 is clamped",
         [](StandardMaterial& m, BitmapTexture&) { m.shininessStrength = 3.0f; }, hostAmbient, hostDiffuse,
         hostSpecular, black, 25.0f},
        {"strength 2.5 is clamped", [](StandardMaterial& m, BitmapTexture&) { m.shininessStrength = 2.5f; },
         hostAmbient, hostDiffuse, hostSpecular, black, 25.0f},
        {"strength 0 leaves no specular",
         [](StandardMaterial& m, BitmapTexture&) { m.shininessStrength = 0.0f; }, hostAmbient, hostDiffuse,
         black, black, 25.0f},
        {"self-illumination amount becomes grey",
         [](StandardMaterial& m, BitmapTexture&) {
             // The remaining cases set strength 1 so that specular equals the host colour. A host
             // material starts with strength 0, which would turn it black.
             m.shininessStrength = 1.0f;
             m.selfIllum = 1.0f;
         },
         hostAmbient, hostDiffuse, hostSpecular, Ogre::ColourValue(grey, grey, grey), 25.0f},
        {"half amount, half grey",
         [](StandardMaterial& m, BitmapTexture&) {
             m.shininessStrength = 1.0f;
             m.selfIllum = 0.5f;
         },
         hostAmbient, hostDiffuse, hostSpecular, Ogre::ColourValue(grey / 2, grey / 2, grey / 2), 25.0f},
        {"self-illumination colour wins over the amount",
         [](StandardMaterial& m, BitmapTexture&) {
             m.shininessStrength = 1.0f;
             // The amount is set as well, so the case proves precedence: with the colour switched
             // on, the grey for amount 1 must not appear.
             m.selfIllum = 1.0f;
             m.selfIllumColorOn = true;
             m.selfIllumColor = Color(0.3f, 0.2f, 0.1f);
         },
         hostAmbient, hostDiffuse, hostSpecular, Ogre::ColourValue(0.3f, 0.2f, 0.1f), 25.0f},
        {"a diffuse bitmap turns diffuse white and ambient black",
         [](StandardMaterial& m, BitmapTexture& b) {
             m.shininessStrength = 1.0f;
             // The file name is what makes the bitmap count. The next case assigns the same map
             // without one, and the material's own colours stay.
             b.setFileName("C:\\maps\\brick wall.tga");
             m.setTexmap(ID_DI, &b);
         },
         black, white, hostSpecular, black, 25.0f},
        {"a diffuse bitmap without a file keeps the colours",
         [](StandardMaterial& m, BitmapTexture& b) {
             m.shininessStrength = 1.0f;
             m.setTexmap(ID_DI, &b);
         },
         hostAmbient, hostDiffuse, hostSpecular, black, 25.0f},
        {"a self-illumination bitmap keeps the colours",
         [](StandardMaterial& m, BitmapTexture& b) {
             m.shininessStrength = 1.0f;
             b.setFileName("glow.png");
             // A bitmap in the self-illumination place changes neither the diffuse nor the ambient
             // colour, unlike one in the diffuse place.
             m.setTexmap(ID_SI, &b);
         },
         hostAmbient, hostDiffuse, hostSpecular, black, 25.0f},
        {"shininess 1 is engine shininess 100",
         [](StandardMaterial& m, BitmapTexture&) {
             m.shininessStrength = 1.0f;
             m.shininess = 1.0f;
         },
         hostAmbient, hostDiffuse, hostSpecular, black, 100.0f},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandardMaterial material("Brick");
        material.ambient = Color(0.1f, 0.2f, 0.3f);
        material.diffuse = Color(0.4f, 0.5f, 0.6f);
        material.specular = Color(0.8f, 0.6f, 0.4f);
        material.shininess = 0.25f;
        // Declared in the loop so that it outlives the conversion, which reads the bitmap through
        // the material.
        BitmapTexture bitmap;
        // Runs after the common values are in place, so a case can override them, as the shininess
        // case does with 0.25.
        c.setUp(material, bitmap);

        const MaterialEntry entry = convert(material);
        expectColour(entry.ambient, c.ambient, "ambient");
        expectColour(entry.diffuse, c.diffuse, "diffuse");
        expectColour(entry.specular, c.specular, "specular");
        expectColour(entry.selfIllumination, c.selfIllumination, "self-illumination");
        EXPECT_FLOAT_EQ(entry.shininess, c.shininess);
    }
}

TEST_F(StandardConversionTest, DiffuseBitmapInAFileExport) {
    StandardMaterial material("Brick");
    BitmapTexture bitmap("C:\\maps\\brick wall.tga");
    material.setTexmap(ID_DI, &bitmap);

    const MaterialEntry entry = convert(material);
    ASSERT_EQ(entry.textureUnits.size(), 1u);
    const TextureUnitEntry& unit = entry.textureUnits[0];
    // The stored Windows path is cut to its file name; the space inside the name stays, unlike in
    // material names.
    EXPECT_EQ(unit.textureName, "brick wall.tga");
    EXPECT_EQ(unit.coordinateSet, 0);
    EXPECT_EQ(unit.colourOperation, Ogre::LBO_MODULATE);
    // A diffuse map is a plain layer: modulated, on set 0 and with neither layer bit.
    EXPECT_EQ(unit.flags & (TextureUnitFlag::additiveLayer | TextureUnitFlag::lightMapLayer), 0u);
}

TEST_F(StandardConversionTest, SelfIlluminationBitmapIsALightMapOnSetTwo) {
    StandardMaterial material("Lit");
    BitmapTexture glow("maps/glow.png");
    material.setTexmap(ID_SI, &glow);

    const MaterialEntry entry = convert(material);
    ASSERT_EQ(entry.textureUnits.size(), 1u);
    EXPECT_EQ(entry.textureUnits[0].textureName, "glow.png");
    // The set number is fixed by the map's role, not by its position: this is the material's only
    // unit and still uses set 2.
    EXPECT_EQ(entry.textureUnits[0].coordinateSet, 2);
    EXPECT_TRUE(entry.textureUnits[0].flags & TextureUnitFlag::lightMapLayer);
}

TEST_F(StandardConversionTest, TwoSidedAndOpacityMap) {
    StandardMaterial plain("Plain");
    EXPECT_FALSE(convert(plain).twoSided);
    EXPECT_FALSE(convert(plain).alphaBlended);

    StandardMaterial glass("Glass");
    glass.twoSided = true;
    BitmapTexture mask("mask.png");
    // An opacity map only switches the entry to alpha blending. Its file name does not reach the
    // texture units, so the list stays empty.
    glass.setTexmap(ID_OP, &mask);
    const MaterialEntry entry = convert(glass);
    EXPECT_TRUE(entry.twoSided);
    EXPECT_TRUE(entry.alphaBlended);
    EXPECT_TRUE(entry.textureUnits.empty()) << "the opacity map itself is no texture unit";
}

TEST_F(StandardConversionTest, BlendLayers) {
    StandardMaterial first("Grass"), second("Dirt");
    BitmapTexture grass("grass.png"), dirt("dirt.png");
    first.setTexmap(ID_DI, &grass);
    second.setTexmap(ID_DI, &dirt);
    BlendMaterial blend("Ground");
    // Each sub-material of the blend contributes its diffuse map as one layer. The place gives the
    // coordinate set, 0 for grass and 1 for dirt, and the layer in place 1 is additive.
    blend.setSubMtl(0, &first);
    blend.setSubMtl(1, &second);

    const MaterialEntry entry = convert(blend);
    ASSERT_EQ(entry.textureUnits.size(), 2u);
    EXPECT_EQ(entry.textureUnits[0].textureName, "grass.png");
    EXPECT_EQ(entry.textureUnits[0].coordinateSet, 0);
    EXPECT_FALSE(entry.textureUnits[0].flags & TextureUnitFlag::additiveLayer);
    EXPECT_EQ(entry.textureUnits[1].textureName, "dirt.png");
    EXPECT_EQ(entry.textureUnits[1].coordinateSet, 1);
    EXPECT_TRUE(entry.textureUnits[1].flags & TextureUnitFlag::additiveLayer);
    // As with a standard material, the presence of diffuse textures turns the diffuse colour
    // white.
    expectColour(entry.diffuse, Ogre::ColourValue::White, "diffuse");
    EXPECT_FALSE(entry.twoSided) << "only a standard material's own switch counts";
}

TEST_F(StandardConversionTest, BlendWithAnEmptyPlaceKeepsTheLayerIndex) {
    StandardMaterial second("Dirt");
    BitmapTexture dirt("dirt.png");
    second.setTexmap(ID_DI, &dirt);
    BlendMaterial blend("Ground");
    // Place 0 stays empty, so the only unit is at index 0 of the list but belongs to place 1. It
    // must keep set 1 and the additive flag, which a count of the units made so far would get
    // wrong.
    blend.setSubMtl(1, &second);

    const MaterialEntry entry = convert(blend);
    ASSERT_EQ(entry.textureUnits.size(), 1u);
    EXPECT_EQ(entry.textureUnits[0].coordinateSet, 1);
    EXPECT_TRUE(entry.textureUnits[0].flags & TextureUnitFlag::additiveLayer);
}

TEST_F(StandardConversionTest, ShellKeepsItsColoursAndTakesTheBakedMaps) {
    StandardMaterial original("Original"), baked("Baked");
    BitmapTexture bakedMap("baked.png"), originalMap("original.png");
    original.setTexmap(ID_DI, &originalMap);
    baked.setTexmap(ID_DI, &bakedMap);
    baked.twoSided = true;
    ShellMaterial inner("Inner Shell");
    inner.setSubMtl(0, &original);
    inner.setSubMtl(1, &baked);

    MaterialTable table(libraryRun(), nullptr);
    MaterialEntry entry;
    // The conversion is called directly because addMaterial would replace a shell at the top level
    // by its baked material before converting it. This is the path a shell inside a multi-material
    // takes.
    table.convertStandardMaterial(&inner, entry);
    ASSERT_EQ(entry.textureUnits.size(), 1u);
    EXPECT_EQ(entry.textureUnits[0].textureName, "baked.png");
    // The two-sided switch comes from the baked material along with its maps; neither the shell
    // nor the original sets it.
    EXPECT_TRUE(entry.twoSided);
    // The shell's own colours: those of a host material without settings.
    expectColour(entry.specular, Ogre::ColourValue::Black, "specular (strength 0)");
}

TEST_F(StandardConversionTest, OtherKindsGiveColoursOnly) {
    EngineMaterialStandIn other("Other");
    MaterialTable table(libraryRun(), nullptr);
    MaterialEntry entry;
    // The entry starts with a leftover unit, so an empty list afterwards proves that the
    // conversion clears old units and does not merely add none.
    entry.textureUnits.emplace_back();
    table.convertStandardMaterial(&other, entry);
    EXPECT_TRUE(entry.textureUnits.empty());
    // Called directly, the conversion gives the host material's grey. Through addMaterial the same
    // kind of material gets a default entry with white diffuse instead.
    expectColour(entry.diffuse, Ogre::ColourValue(0.588f, 0.588f, 0.588f), "diffuse");
}

} // namespace
