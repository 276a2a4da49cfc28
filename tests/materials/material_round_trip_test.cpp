// The written material script read back with the engine's own script compiler gives the
// materials the host describes.

#include <algorithm>

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/object_names.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/material_table.h"
#include "material_test_support.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

using workbench::BitmapTexture;
using workbench::BlendMaterial;
using workbench::MultiMaterial;
using workbench::StandardMaterial;

namespace {

// Sends host materials through the whole export and back: a MaterialTable compiles them,
// writeAndReadBack writes the script, removes the engine materials and has Ogre parse the file,
// and readPass hands out the parsed pass. The checks therefore cover the script text as well as
// the conversion. writeAndReadBack must come after the last compile and before the first readPass,
// since it works on the global list of exported materials.
class MaterialRoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetExporterState();
        engine = std::make_unique<RootEngine>(folder.file("ogre.log"));
        // Must follow resetExporterState, which would clear it. The rebuild flag stays off, so the
        // tables work as in a file export and queue what they compile.
        materialConverterFlags() = ConverterFlag::exportMaterials;
    }
    void TearDown() override { engine.reset(); }

    // Writes everything compiled so far, forgets the engine materials and reads the script.
    void writeAndReadBack() {
        const std::string path = folder.file("scene.material");
        writeMaterialScript(libraryRun(), path, nullptr);
        // The names are copied out because the list is cleared next and is the only record of what
        // was compiled.
        std::vector<std::string> names;
        for (const Ogre::MaterialPtr& material : exportedMaterials())
            names.push_back(material->getName());
        // The list holds shared pointers to the materials, so it lets go of them before the
        // manager removes them.
        exportedMaterials().clear();
        for (const std::string& name : names)
            Ogre::MaterialManager::getSingleton().remove(
                name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
        // Proves that the old materials are really gone. If one survived, later checks could pass
        // on it without the script having been parsed properly.
        for (const std::string& name : names)
            ASSERT_FALSE(Ogre::MaterialManager::getSingleton().getByName(name)) << name;
        engine->readScript(path);
    }

    // Returns a reference, which rules out ASSERT macros, as they need a void function; a missing
    // material is reported by throwing instead. The reference outlives the local pointer because
    // the manager still holds the material.
    static Ogre::Pass& readPass(const std::string& name) {
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
        if (!material)
            throw std::runtime_error("material " + name + " was not read back");
        EXPECT_EQ(material->getNumTechniques(), 1u) << name;
        EXPECT_EQ(material->getTechnique(0)->getNumPasses(), 1u) << name;
        return *material->getTechnique(0)->getPass(0);
    }

    ScratchFolder folder;
    std::unique_ptr<RootEngine> engine;
};

// Compares with a tolerance, since the values have passed through decimal text. Alpha counts too:
// a ColourValue built from three numbers has alpha 1.
void expectColour(const Ogre::ColourValue& actual, const Ogre::ColourValue& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST_F(MaterialRoundTripTest, StandardMaterialWithMaps) {
    StandardMaterial glass("Stained Glass");
    glass.ambient = Color(0.2f, 0.3f, 0.4f);
    glass.specular = Color(0.9f, 0.8f, 0.7f);
    // Halves the specular colour: 0.9, 0.8 and 0.7 come back as 0.45, 0.4 and 0.35.
    glass.shininessStrength = 0.5f;
    glass.shininess = 0.45f;
    glass.selfIllum = 0.5f;
    glass.twoSided = true;
    // The blank in the first file name is deliberate: the texture name has to survive a script
    // format that separates words by white space.
    BitmapTexture colour("C:\\maps\\stained glass.png"), glow("glow.png"), mask("mask.png");
    colour.uvGen().uOffset = 0.125f;
    colour.uvGen().vOffset = -0.25f;
    colour.uvGen().uTiling = 2.0f;
    colour.uvGen().vTiling = 4.0f;
    colour.uvGen().wAngle = 0.5f;
    // Mirroring is set for U alone, and both axes are expected to come back as mirror.
    colour.uvGen().tiling = U_MIRROR;
    colour.setAlphaSource(ALPHA_FILE);
    glow.uvGen().tiling = 0;
    glow.setAlphaSource(ALPHA_NONE);
    glass.setTexmap(ID_DI, &colour);
    glass.setTexmap(ID_SI, &glow);
    glass.setTexmap(ID_OP, &mask);

    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&glass, "Stained_Glass", 0);
    table.compileMaterial(0);
    writeAndReadBack();

    Ogre::Pass& pass = readPass("Stained_Glass");
    // With a diffuse map the material's own colours give way: the ambient of 0.2, 0.3, 0.4 becomes
    // black and the diffuse colour white, so the texture is not tinted. Brick Red in the next test
    // has no map and keeps its colours.
    expectColour(pass.getAmbient(), Ogre::ColourValue(0, 0, 0, 1), "ambient");
    expectColour(pass.getDiffuse(), Ogre::ColourValue::White, "diffuse");
    expectColour(pass.getSpecular(), Ogre::ColourValue(0.45f, 0.4f, 0.35f, 1), "specular");
    expectColour(pass.getSelfIllumination(), Ogre::ColourValue(0.2941175f, 0.2941175f, 0.2941175f, 1),
                 "emissive");
    // 0.45 * 100; the script carries the scaled value.
    EXPECT_NEAR(pass.getShininess(), 45.0f, 1e-4f);
    EXPECT_TRUE(pass.getLightingEnabled());
    EXPECT_EQ(pass.getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
    EXPECT_EQ(pass.getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    EXPECT_EQ(pass.getCullingMode(), Ogre::CULL_NONE);
    EXPECT_EQ(pass.getManualCullingMode(), Ogre::MANUAL_CULL_NONE);
    EXPECT_EQ(pass.getAlphaRejectFunction(), Ogre::CMPF_GREATER);
    EXPECT_EQ(pass.getAlphaRejectValue(), 128);

    // Three maps were set but two units come back, because the opacity map shows up only in the
    // blend factors above.
    ASSERT_EQ(pass.getNumTextureUnitStates(), 2u);
    Ogre::TextureUnitState& diffuse = *pass.getTextureUnitState(0);
    EXPECT_EQ(diffuse.getTextureName(), "stained glass.png");
    EXPECT_EQ(diffuse.getTextureCoordSet(), 0u);
    EXPECT_NEAR(diffuse.getTextureUScroll(), 0.125f, 1e-6f);
    EXPECT_NEAR(diffuse.getTextureVScroll(), -0.25f, 1e-6f);
    EXPECT_NEAR(diffuse.getTextureUScale(), 0.5f, 1e-6f);
    EXPECT_NEAR(diffuse.getTextureVScale(), 0.25f, 1e-6f);
    // The script states rotation in degrees, so the angle is converted twice; hence a looser
    // tolerance than for offset and scale.
    EXPECT_NEAR(diffuse.getTextureRotate().valueRadians(), -0.5f, 1e-5f);
    EXPECT_EQ(diffuse.getTextureAddressingMode().u, Ogre::TAM_MIRROR);
    EXPECT_EQ(diffuse.getTextureAddressingMode().v, Ogre::TAM_MIRROR);
    EXPECT_EQ(diffuse.getColourBlendMode().operation, Ogre::LBX_MODULATE);

    Ogre::TextureUnitState& lightMap = *pass.getTextureUnitState(1);
    // The units keep their order in the script, so the light map is again the second one and
    // multiplies what the diffuse unit produced.
    EXPECT_EQ(lightMap.getTextureName(), "glow.png");
    EXPECT_EQ(lightMap.getTextureCoordSet(), 2u);
    EXPECT_EQ(lightMap.getTextureAddressingMode().u, Ogre::TAM_CLAMP);
    EXPECT_EQ(lightMap.getColourBlendMode().operation, Ogre::LBX_MODULATE_X2);
    EXPECT_EQ(lightMap.getColourBlendMode().source1, Ogre::LBS_TEXTURE);
    EXPECT_EQ(lightMap.getColourBlendMode().source2, Ogre::LBS_CURRENT);
    EXPECT_NEAR(lightMap.getTextureUScale(), 1.0f, 1e-6f);
    EXPECT_NEAR(lightMap.getTextureRotate().valueRadians(), 0.0f, 1e-6f);
}

TEST_F(MaterialRoundTripTest, MultiAndBlendMaterials) {
    StandardMaterial brick("Brick Red"), grass("Grass"), dirt("Dirt");
    brick.diffuse = Color(0.7f, 0.2f, 0.1f);
    brick.ambient = Color(0.3f, 0.1f, 0.05f);
    BitmapTexture grassMap("grass.png"), dirtMap("dirt.png");
    grassMap.setAlphaSource(ALPHA_NONE);
    dirtMap.setAlphaSource(ALPHA_NONE);
    dirtMap.uvGen().tiling = V_WRAP;
    grass.setTexmap(ID_DI, &grassMap);
    dirt.setTexmap(ID_DI, &dirtMap);
    // A blend material becomes one pass with two texture units instead of two materials, so the
    // sub-materials Grass and Dirt do not appear under names of their own.
    BlendMaterial ground("Ground Mix");
    ground.setSubMtl(0, &grass);
    ground.setSubMtl(1, &dirt);
    MultiMaterial level("Level");
    level.setSubMtl(0, &brick);
    // Slot 1 is left empty on purpose: compileMaterial takes the slot number, so the blend
    // material is reached with 2 although it is the second one added.
    level.setSubMtl(2, &ground);

    MaterialTable table(libraryRun(), nullptr);
    ASSERT_TRUE(table.addMaterial(&level, "Level", 0));
    table.compileMaterial(0);
    table.compileMaterial(2);
    writeAndReadBack();

    // The sub-material's name is joined to the parent's with a slash, and its blank becomes an
    // underscore.
    Ogre::Pass& brickPass = readPass("Level/Brick_Red");
    expectColour(brickPass.getDiffuse(), Ogre::ColourValue(0.7f, 0.2f, 0.1f), "diffuse");
    expectColour(brickPass.getAmbient(), Ogre::ColourValue(0.3f, 0.1f, 0.05f), "ambient");
    EXPECT_TRUE(brickPass.getLightingEnabled());
    EXPECT_EQ(brickPass.getCullingMode(), Ogre::CULL_CLOCKWISE);
    EXPECT_EQ(brickPass.getNumTextureUnitStates(), 0u);

    Ogre::Pass& groundPass = readPass("Level/Ground_Mix");
    ASSERT_EQ(groundPass.getNumTextureUnitStates(), 2u);
    EXPECT_EQ(groundPass.getTextureUnitState(0)->getTextureName(), "grass.png");
    EXPECT_EQ(groundPass.getTextureUnitState(0)->getTextureCoordSet(), 0u);
    EXPECT_EQ(groundPass.getTextureUnitState(0)->getColourBlendMode().operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(groundPass.getTextureUnitState(0)->getTextureAddressingMode().u, Ogre::TAM_WRAP);
    EXPECT_EQ(groundPass.getTextureUnitState(1)->getTextureName(), "dirt.png");
    // The second layer reads coordinate set 1 and is added to the first, which reads set 0 and
    // modulates.
    EXPECT_EQ(groundPass.getTextureUnitState(1)->getTextureCoordSet(), 1u);
    EXPECT_EQ(groundPass.getTextureUnitState(1)->getColourBlendMode().operation, Ogre::LBX_ADD);
    EXPECT_EQ(groundPass.getTextureUnitState(1)->getTextureAddressingMode().v, Ogre::TAM_WRAP);
    // Neither bitmap has an alpha source, so nothing is rejected, and blending two materials does
    // not in itself make the pass transparent.
    EXPECT_EQ(groundPass.getAlphaRejectFunction(), Ogre::CMPF_ALWAYS_PASS);
    EXPECT_EQ(groundPass.getSourceBlendFactor(), Ogre::SBF_ONE);
}

TEST_F(MaterialRoundTripTest, UnlitMaterial) {
    StandardMaterial sign("Neon Sign");
    BitmapTexture letters("letters.png");
    sign.setTexmap(ID_DI, &letters);
    MaterialTable table(libraryRun(), nullptr);
    // The final 1 asks for an unlit material. The script has to carry the lighting switch, since
    // Ogre's default is on, and still keep the texture.
    table.addMaterial(&sign, "Neon_Sign", 1);
    table.compileMaterial(0);
    writeAndReadBack();

    Ogre::Pass& pass = readPass("Neon_Sign");
    EXPECT_FALSE(pass.getLightingEnabled());
    ASSERT_EQ(pass.getNumTextureUnitStates(), 1u);
    EXPECT_EQ(pass.getTextureUnitState(0)->getTextureName(), "letters.png");
}

// Host names that would end, hide or swallow script text: each material reads back under the
// engine name its mesh refers to, with its own colour, and none takes another with it.
TEST_F(MaterialRoundTripTest, HostileNamesReadBackExactly) {
    // In an Ogre script, slashes can open comments, braces delimit blocks, a colon introduces a
    // parent material, a dollar sign marks a variable and a line break ends the statement. "Plain"
    // and "Plain " are there to show that a trailing blank does not merge two names.
    const std::vector<std::string> hostNames = {
        "/*hides the rest",
        "//x",
        "x{\\",
        "q\"{",
        "a:b",
        "$var",
        "back\\slash",
        "end\\",
        "tab\there",
        std::string("ctl\x01\x7f"),
        "50%41",
        "new\nline",
        "a/*b",
        "Plain",
        "Plain ",
        "{}",
        "\"",
        "%2F/x",
    };
    // Keeps the host materials alive to the end of the test; the tables receive raw pointers to
    // them.
    std::vector<std::unique_ptr<StandardMaterial>> materials;
    std::vector<std::string> engineNames;
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        materials.push_back(std::make_unique<StandardMaterial>(hostNames[i]));
        // The index marks each material: "Plain" at 13 gets red 0.40625 and "Plain " at 14 gets
        // 0.4375. Neighbours differ by 1/32, far above the comparison's tolerance, so a mix-up
        // shows. The last index, 17, gives 0.53125 and stays below 1.
        materials.back()->diffuse = Color(static_cast<float>(i) / 32.0f, 0.5f, 0.25f);
        engineNames.push_back(makeMaterialName(hostNames[i]));
        MaterialTable table(libraryRun(), nullptr);
        table.addMaterial(materials.back().get(), engineNames.back(), 0);
        table.compileMaterial(0);
    }
    // All names go into one script, so a name that breaks the syntax would also damage the
    // materials written after it.
    writeAndReadBack();

    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        // PrintToString shows control characters as escapes, which keeps the failure message
        // readable.
        SCOPED_TRACE("host name " + ::testing::PrintToString(hostNames[i]) + ", engine name " +
                     engineNames[i]);
        // Two host names that mapped to one engine name would share a material, so each engine
        // name must occur exactly once.
        EXPECT_EQ(std::count(engineNames.begin(), engineNames.end(), engineNames[i]), 1);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(engineNames[i]);
        ASSERT_TRUE(material);
        expectColour(readPass(engineNames[i]).getDiffuse(),
                     Ogre::ColourValue(static_cast<float>(i) / 32.0f, 0.5f, 0.25f), "diffuse");
    }
    EXPECT_EQ(makeMaterialName("Stained Glass"), "Stained_Glass") << "white space as before";
    EXPECT_EQ(makeMaterialName("a/*b"), "a/*b") << "only what the script cannot carry is escaped";
}

} // namespace
