// Engine materials built from the table's entries, and where each mode sends them.

#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgreMaterialSerializer.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_table.h"
#include "exporter/materials/texture_unit_setup.h"
#include "exporter/state/export_log.h"
#include "material_test_support.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/standard_material.h"

using workbench::BitmapTexture;
using workbench::MultiMaterial;
using workbench::StandardMaterial;

namespace {

// Turns host materials into Ogre materials and checks the pass settings that result. A test fills
// a MaterialTable with addMaterial, calls compileMaterial for a slot, then finds the engine
// material by name in Ogre's MaterialManager; two tests call setUpTextureUnits on a pass directly.
// Converter flags, the exported list and the engine context are process-wide, so SetUp resets them
// before it builds an engine, and tests change them after that. The derived fixture puts a
// RootEngine in the engine's place for the live modes.
class MaterialCompileTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetExporterState();
        engine = std::make_unique<MaterialEngine>();
    }
    void TearDown() override { engine.reset(); }

    // getByName gives a null pointer for an unknown name, so a null result means that nothing was
    // built under that name.
    static Ogre::MaterialPtr engineMaterial(const std::string& name) {
        return Ogre::MaterialManager::getSingleton().getByName(name);
    }
    // Folds a missing material into a null pass, so a test can stop at ASSERT_NE instead of
    // dereferencing null. Technique 0 and pass 0 are taken as given once the material exists.
    static Ogre::Pass* firstPass(const std::string& name) {
        Ogre::MaterialPtr material = engineMaterial(name);
        return material ? material->getTechnique(0)->getPass(0) : nullptr;
    }

    // Declared ahead of the engine and so destroyed after it. LiveMaterialTest keeps the root's
    // ogre.log in here, so the folder has to outlast the root.
    ScratchFolder folder;
    std::unique_ptr<MaterialEngine> engine;
};

TEST_F(MaterialCompileTest, PassColoursAndSwitches) {
    StandardMaterial material("Glass Pane");
    material.ambient = Color(0.1f, 0.2f, 0.3f);
    material.diffuse = Color(0.4f, 0.5f, 0.6f);
    material.specular = Color(1.0f, 1.0f, 1.0f);
    // Strength scales the specular colour: 1.0 * 0.5 gives the 0.5 per channel expected below.
    // Shininess 0.3 becomes 30 on the pass, a factor of 100.
    material.shininessStrength = 0.5f;
    material.shininess = 0.3f;
    material.selfIllum = 1.0f;
    material.twoSided = true;
    BitmapTexture mask("mask.png");
    // The opacity map only switches the pass to alpha blending. It adds no texture unit, hence the
    // count of 0 at the end of the test.
    material.setTexmap(ID_OP, &mask);

    MaterialTable table(libraryRun(), nullptr);
    // The 1 as last argument makes the material unlit; the tests that expect lighting pass 0 here.
    table.addMaterial(&material, "Glass_Pane", 1);
    table.compileMaterial(0);

    Ogre::MaterialPtr compiled = engineMaterial("Glass_Pane");
    // ASSERT rather than EXPECT, because the lines after it dereference the pointer and index
    // technique 0 and pass 0.
    ASSERT_TRUE(compiled);
    ASSERT_EQ(compiled->getNumTechniques(), 1u);
    ASSERT_EQ(compiled->getTechnique(0)->getNumPasses(), 1u);
    Ogre::Pass* pass = compiled->getTechnique(0)->getPass(0);
    EXPECT_EQ(pass->getAmbient(), Ogre::ColourValue(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(pass->getDiffuse(), Ogre::ColourValue(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(pass->getSpecular(), Ogre::ColourValue(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(pass->getShininess(), 30.0f);
    EXPECT_NEAR(pass->getSelfIllumination().r, 0.588235f, 1e-6f);
    EXPECT_FALSE(pass->getLightingEnabled()) << "unlit switch";
    EXPECT_EQ(pass->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA);
    EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA);
    // Two-sided has to turn off both the hardware culling and Ogre's own software culling, which
    // are separate pass settings.
    EXPECT_EQ(pass->getCullingMode(), Ogre::CULL_NONE);
    EXPECT_EQ(pass->getManualCullingMode(), Ogre::MANUAL_CULL_NONE);
    EXPECT_EQ(pass->getNumTextureUnitStates(), 0u);
}

// The counterpart of the test above: with no switch set and no opacity map, the blend factors one
// and zero overwrite the target, and back faces are culled.
TEST_F(MaterialCompileTest, LitOneSidedOpaqueByDefault) {
    StandardMaterial material("Plain");
    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&material, "Plain", 0);
    table.compileMaterial(0);
    Ogre::Pass* pass = firstPass("Plain");
    ASSERT_NE(pass, nullptr);
    EXPECT_TRUE(pass->getLightingEnabled());
    EXPECT_EQ(pass->getSourceBlendFactor(), Ogre::SBF_ONE);
    EXPECT_EQ(pass->getDestBlendFactor(), Ogre::SBF_ZERO);
    EXPECT_EQ(pass->getCullingMode(), Ogre::CULL_CLOCKWISE);
}

TEST_F(MaterialCompileTest, TextureUnitSetUp) {
    StandardMaterial material("Tiles");
    BitmapTexture tiles("C:\\maps\\tiles.png"), glow("glow.png");
    // Offsets reach the unit unchanged, while tiling is inverted because an Ogre scale enlarges
    // the texture: tiling 2 gives scale 0.5 and tiling 4 gives 0.25. The angle changes sign, from
    // 0.5 to -0.5.
    tiles.uvGen().uOffset = 0.25f;
    tiles.uvGen().vOffset = 0.5f;
    tiles.uvGen().uTiling = 2.0f;
    tiles.uvGen().vTiling = 4.0f;
    tiles.uvGen().wAngle = 0.5f;
    // Mirroring is set for V alone, yet the U mode is expected to be mirror too: the addressing
    // mode is chosen once for the whole unit, not per axis.
    tiles.uvGen().tiling = V_MIRROR;
    // Alpha taken from the file turns on alpha rejection for the pass, so that pixels with alpha
    // above 128 are kept. The second map has no alpha source and must not undo this.
    tiles.setAlphaSource(ALPHA_FILE);
    glow.uvGen().tiling = 0;
    glow.setAlphaSource(ALPHA_NONE);
    material.setTexmap(ID_DI, &tiles);
    material.setTexmap(ID_SI, &glow);

    ExportLog log(folder.file("Tallow.log"));
    MaterialTable table(libraryRun(), &log);
    table.addMaterial(&material, "Tiles", 0);
    table.compileMaterial(0);

    Ogre::Pass* pass = firstPass("Tiles");
    ASSERT_NE(pass, nullptr);
    ASSERT_EQ(pass->getNumTextureUnitStates(), 2u);
    Ogre::TextureUnitState* diffuse = pass->getTextureUnitState(0);
    // The host's folder is cut off, leaving the bare file name for Ogre's resource lookup.
    EXPECT_EQ(diffuse->getTextureName(), "tiles.png");
    EXPECT_EQ(diffuse->getTextureCoordSet(), 0u);
    EXPECT_FLOAT_EQ(diffuse->getTextureUScroll(), 0.25f);
    EXPECT_FLOAT_EQ(diffuse->getTextureVScroll(), 0.5f);
    EXPECT_FLOAT_EQ(diffuse->getTextureUScale(), 0.5f);
    EXPECT_FLOAT_EQ(diffuse->getTextureVScale(), 0.25f);
    EXPECT_FLOAT_EQ(diffuse->getTextureRotate().valueRadians(), -0.5f);
    EXPECT_EQ(diffuse->getTextureAddressingMode().u, Ogre::TAM_MIRROR);
    EXPECT_EQ(diffuse->getColourBlendMode().operation, Ogre::LBX_MODULATE);
    EXPECT_EQ(pass->getAlphaRejectFunction(), Ogre::CMPF_GREATER);
    EXPECT_EQ(pass->getAlphaRejectValue(), 128);

    // The self-illumination map becomes a light map: it reads coordinate set 2 and doubles the
    // product of texture and current colour. Its tiling flags are 0, which gives clamp.
    Ogre::TextureUnitState* lightMap = pass->getTextureUnitState(1);
    EXPECT_EQ(lightMap->getTextureName(), "glow.png");
    EXPECT_EQ(lightMap->getTextureCoordSet(), 2u);
    EXPECT_EQ(lightMap->getTextureAddressingMode().u, Ogre::TAM_CLAMP);
    EXPECT_EQ(lightMap->getColourBlendMode().operation, Ogre::LBX_MODULATE_X2);
    EXPECT_EQ(lightMap->getColourBlendMode().source1, Ogre::LBS_TEXTURE);
    EXPECT_EQ(lightMap->getColourBlendMode().source2, Ogre::LBS_CURRENT);
    EXPECT_FLOAT_EQ(lightMap->getTextureUScale(), 1.0f) << "a tiling of exactly 1 sets no scale";

    EXPECT_EQ(log.text(),
              "Compiling material Tiles\r\nNew texture unit tiles.png\r\nNew texture unit glow.png\r\n");
}

// Feeds hand-made unit entries straight to setUpTextureUnits, so flag combinations can be tried
// without a host bitmap for each.
TEST_F(MaterialCompileTest, AdditiveLayerAndAddressing) {
    struct Case {
        const char* name;
        unsigned flags;
        Ogre::TextureAddressingMode mode;
    };
    using namespace TextureUnitFlag;
    // Wrap on either axis is tested before mirror, and clamp is what remains when neither flag is
    // set. The first case has wrap on V and mirror on U and still ends as wrap on both axes.
    const Case cases[] = {
        {"wrap wins over mirror", wrapV | mirrorU, Ogre::TAM_WRAP},
        {"mirror U", mirrorU, Ogre::TAM_MIRROR},
        {"clamp", 0, Ogre::TAM_CLAMP},
    };
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Layers", "General");
    // A newly created material already has one technique with one pass, copied from Ogre's default
    // settings, so nothing has to be added first.
    Ogre::Pass& pass = *material->getTechnique(0)->getPass(0);
    std::vector<TextureUnitEntry> units;
    for (const Case& c : cases) {
        TextureUnitEntry unit;
        unit.textureName = "layer.png";
        unit.flags = c.flags | additiveLayer;
        units.push_back(unit);
    }
    setUpTextureUnits(pass, units, nullptr);
    ASSERT_EQ(pass.getNumTextureUnitStates(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        Ogre::TextureUnitState* state = pass.getTextureUnitState(i);
        EXPECT_EQ(state->getTextureAddressingMode().u, cases[i].mode);
        EXPECT_EQ(state->getTextureAddressingMode().v, cases[i].mode);
        EXPECT_EQ(state->getColourBlendMode().operation, Ogre::LBX_ADD);
    }
    // None of the entries carries an alpha flag, so the pass keeps Ogre's default of rejecting
    // nothing.
    EXPECT_EQ(pass.getAlphaRejectFunction(), Ogre::CMPF_ALWAYS_PASS);
}

// The unit's scale is the inverse of the entry's, so 0 would divide to infinity. U is left at
// Ogre's default of 1 instead, while V still becomes 1 / 2 = 0.5.
TEST_F(MaterialCompileTest, ZeroTilingHasNoInfiniteScale) {
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("Stretched", "General");
    Ogre::Pass& pass = *material->getTechnique(0)->getPass(0);
    TextureUnitEntry unit;
    unit.textureName = "stretched.png";
    unit.scaleU = 0.0f;
    unit.scaleV = 2.0f;
    setUpTextureUnits(pass, {unit}, nullptr);
    EXPECT_FLOAT_EQ(pass.getTextureUnitState(0)->getTextureUScale(), 1.0f);
    EXPECT_FLOAT_EQ(pass.getTextureUnitState(0)->getTextureVScale(), 0.5f);
}

TEST_F(MaterialCompileTest, FileExportQueuesEachMaterialOnce) {
    StandardMaterial material("Shared");
    // Two tables stand for two objects that share one material. The check for a name already
    // exported therefore has to look beyond a single table.
    MaterialTable first(libraryRun(), nullptr), second(libraryRun(), nullptr);
    first.addMaterial(&material, "Shared", 0);
    second.addMaterial(&material, "Shared", 0);
    materialConverterFlags() = 0; // a file export runs
    first.compileMaterial(0);
    second.compileMaterial(0);
    ASSERT_EQ(exportedMaterials().size(), 1u);
    EXPECT_EQ(exportedMaterials()[0]->getName(), "Shared");
    // The exported list holds materials, the serializer queue holds their script text; a file
    // export has to fill both.
    EXPECT_NE(engineContext().materialSerializer->getQueuedAsString().find("material Shared"),
              std::string::npos);
}

// Compiles the name once in red, then again in blue and unlit under the case's flags. With the
// rebuild flag the second version replaces the contents; without it the first stays as it was.
TEST_F(MaterialCompileTest, RebuildOrKeepAnExistingMaterial) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        Ogre::ColourValue diffuse;
        const char* log;
    };
    const Case cases[] = {
        {"rebuilt outside a file export", ConverterFlag::rebuildExistingMaterials, Ogre::ColourValue(0, 0, 1),
         "Compiling material Paint\r\n"},
        {"kept while a file export runs", 0, Ogre::ColourValue(1, 0, 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old engine has to go first: the assignment alone would build the new one while the
        // old still lives, and Ogre's managers are singletons that cannot exist twice.
        engine.reset();
        engine = std::make_unique<MaterialEngine>();
        StandardMaterial material("Paint");
        material.diffuse = Color(1, 0, 0);
        BitmapTexture bitmap("first.png");
        material.setTexmap(ID_SI, &bitmap);
        {
            // The block ends this table's life before the second conversion, so what carries over
            // is the engine's state and not the table's entries.
            MaterialTable table(libraryRun(), nullptr);
            table.addMaterial(&material, "Paint", 0);
            table.compileMaterial(0);
        }
        Ogre::MaterialPtr before = engineMaterial("Paint");
        before->createTechnique(); // a leftover that a rebuild must drop

        material.diffuse = Color(0, 0, 1);
        materialConverterFlags() = c.flags;
        ExportLog log(folder.file("Tallow.log"));
        MaterialTable table(libraryRun(), &log);
        // The 1 makes this second version unlit, so a rebuild must change the lighting switch as
        // well as the colour.
        table.addMaterial(&material, "Paint", 1);
        table.compileMaterial(0);

        Ogre::MaterialPtr after = engineMaterial("Paint");
        EXPECT_EQ(after.get(), before.get()) << "the engine material is reused, not replaced";
        EXPECT_EQ(after->getTechnique(0)->getPass(0)->getDiffuse(), c.diffuse);
        if (c.flags) {
            EXPECT_EQ(after->getNumTechniques(), 1u);
            EXPECT_EQ(after->getTechnique(0)->getNumPasses(), 1u);
            EXPECT_EQ(after->getTechnique(0)->getPass(0)->getNumTextureUnitStates(), 1u);
            EXPECT_FALSE(after->getTechnique(0)->getPass(0)->getLightingEnabled());
        } else {
            // The original technique plus the one added by hand: a kept material is not touched at
            // all.
            EXPECT_EQ(after->getNumTechniques(), 2u);
        }
        // Both cases use the same log file name, yet the second expects empty text, so a new
        // ExportLog starts without the earlier lines.
        EXPECT_EQ(log.text(), c.log + std::string(c.flags ? "New texture unit first.png\r\n" : ""));
        if (!c.flags) {
            EXPECT_EQ(exportedMaterials().size(), 1u) << "the first conversion of a name wins";
        }
    }
}

// Live material mode loads what it compiles, which takes an engine root.
class LiveMaterialTest : public MaterialCompileTest {
protected:
    // Does not call the base SetUp: the inherited engine stays null, because the root takes its
    // place and the Ogre singletons may exist only once.
    void SetUp() override {
        resetExporterState();
        root = std::make_unique<RootEngine>(folder.file("ogre.log"));
    }
    void TearDown() override { root.reset(); }

    std::unique_ptr<RootEngine> root;
};

TEST_F(LiveMaterialTest, LiveMaterialModeHandsMaterialsToTheViewport) {
    engineContext().liveMaterialMode = true;
    RecordingViewport viewport;
    StandardMaterial brick("Brick"), stone("Stone");
    MultiMaterial wall("Wall");
    wall.setSubMtl(0, &brick);
    wall.setSubMtl(1, &stone);

    MaterialTable table(libraryRun(), nullptr, &viewport);
    // The name passed here becomes the prefix of the sub-materials' names, not the host's own
    // "Wall": slot 0 turns into "__HALYARD_Wall/Brick".
    table.addMaterial(&wall, "__HALYARD_Wall", 0);
    table.compileMaterial(0);
    table.compileMaterial(1);

    Ogre::MaterialPtr first = engineMaterial("__HALYARD_Wall/Brick");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isLoaded());
    ASSERT_EQ(viewport.added.size(), 2u);
    // Each record pairs the engine material with the host material it came from, in the order of
    // the compileMaterial calls.
    EXPECT_EQ(viewport.added[0].first, first.get());
    EXPECT_EQ(viewport.added[0].second, &brick);
    EXPECT_EQ(viewport.added[1].second, &stone);
    // Live materials go to the viewport instead of the script, so neither the list nor the queue
    // may grow.
    EXPECT_TRUE(exportedMaterials().empty());
    EXPECT_TRUE(engineContext().materialSerializer->getQueuedAsString().empty());
}

TEST_F(LiveMaterialTest, TheOneArgumentTableTellsTheDrivingViewport) {
    engineContext().liveMaterialMode = true;
    RecordingViewport viewport;
    // The table below gets no viewport of its own, so it has to fall back on the one in the engine
    // context.
    engineContext().viewportInterface = &viewport;
    StandardMaterial material("Live");
    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&material, "__HALYARD_Live", 0);
    table.compileMaterial(0);
    ASSERT_EQ(viewport.added.size(), 1u);
    EXPECT_EQ(viewport.added[0].second, &material);
}

TEST_F(LiveMaterialTest, EngineMaterialModeOnlyBuilds) {
    engineContext().engineMaterialMode = true;
    // Both modes are on to show which one wins: engine material mode builds the material but
    // neither tells the viewport nor queues anything for a script.
    engineContext().liveMaterialMode = true;
    RecordingViewport viewport;
    StandardMaterial material("Evaluated");
    MaterialTable table(libraryRun(), nullptr, &viewport);
    table.addMaterial(&material, "__GESSO_", 0);
    table.compileMaterial(0);
    EXPECT_TRUE(engineMaterial("__GESSO_"));
    EXPECT_TRUE(viewport.added.empty());
    EXPECT_TRUE(exportedMaterials().empty());
}

TEST_F(MaterialCompileTest, SlotWithoutEntryGetsAnEmptyOneAndNoMaterial) {
    StandardMaterial stone("Stone");
    MultiMaterial wall("Wall");
    wall.setSubMtl(2, &stone);
    MaterialTable table(libraryRun(), nullptr);
    table.addMaterial(&wall, "Wall", 0);
    // Slots 0 and 1 are empty and get no entry when the material is added; the single entry
    // belongs to slot 2. Compiling slot 0 then adds a blank one, which makes two.
    ASSERT_EQ(table.entryCount(), 1);
    table.compileMaterial(0);
    EXPECT_EQ(table.entryCount(), 2);
    ASSERT_NE(table.findEntry(0), nullptr);
    EXPECT_EQ(table.findEntry(0)->name, "");
    EXPECT_EQ(table.findEntry(0)->hostMaterial, nullptr);
    EXPECT_TRUE(exportedMaterials().empty()) << "a nameless material would not read back from a script";
}

} // namespace
