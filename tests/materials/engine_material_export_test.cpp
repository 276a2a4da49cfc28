// Engine materials authored with the Gesso classes in scene documents, exported to a material
// script and read back with the engine's own script compiler: every setting of every engine pass
// is compared with the parameter block it came from.

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "common/plugin_ids.h"
#include "exporter/frame/exporter_state.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/material_table.h"
#include "exporter/state/export_log.h"
#include "host/plugin/paramblock.h"
#include "host/scene/texmap.h"
#include "material_test_support.h"
#include "workbench/document/scene_document.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/scene/scene.h"

namespace {

using namespace gesso;
using nlohmann::json;

// Takes a sample scene document on a round trip: its JSON is edited, read into a scene and
// exported as a material script, which the engine then parses. The parameterised test runs the
// rows of kCases, comparing engine passes and texture units with the parameter blocks they came
// from before calling the row's own check. Exporting and reading back use separate engine objects,
// one after the other, so the compared values have come through the script file. The fixture keeps
// the scene alive, since the comparison reads its blocks after the export. A last test exports the
// same material from inside a multi-material.
ParamID nth(ParamID first, int i) {
    return static_cast<ParamID>(first + i);
}

Ogre::ColourValue opaque(const Color& c) {
    // ColourValue compares alpha as well, so the three block components need a fixed alpha of 1.
    return Ogre::ColourValue(c.r, c.g, c.b, 1.0f);
}

// Edits of the sample document: material records by id, block values by parameter id.
json& record(json& doc, const std::string& id) {
    // Materials are searched before textures and the first match wins. The result refers into doc
    // itself, so callers edit the document in place.
    for (const char* list : {"materials", "textures"})
        for (json& r : doc[list])
            if (r["id"] == id)
                return r;
    // A misspelt id stops the case here instead of leaving the sample unedited.
    throw std::runtime_error("no record " + id);
}
void setParam(json& doc, const std::string& id, int param, json value) {
    // Only the plugin's first parameter block is edited. A parameter the document does not list is
    // appended, so a case can set values the sample leaves out.
    json& params = record(doc, id)["plugin"]["param_blocks"][0]["params"];
    for (json& p : params)
        if (p["id"] == param) {
            p["value"] = std::move(value);
            // The value has been moved away by now, so the function must not go on to the
            // push_back below.
            return;
        }
    params.push_back({{"id", param}, {"value", std::move(value)}});
}
void setReference(json& doc, const std::string& id, int slot, const std::string& material) {
    // Works like setParam: a slot already in use gets the new material, and an unused one gets a
    // new entry.
    json& refs = record(doc, id)["references"];
    for (json& r : refs)
        if (r["slot"] == slot) {
            r["material"] = material;
            return;
        }
    refs.push_back({{"slot", slot}, {"material", material}});
}

// The settings of an engine texture unit against the Gesso texture unit it came from.
void expectUnitMatches(const Ogre::TextureUnitState& u, Texmap* unit, const std::string& where) {
    IParamBlock2* b = unit->GetParamBlock(0);
    // The texture name is asked of the unit's bitmap interface, while the other expected values
    // come from the block.
    auto* bitmap = static_cast<ITextureUnitBitmap*>(unit->GetInterface(TEXTURE_UNIT_BITMAP_INTERFACE_ID));
    EXPECT_EQ(u.getTextureName(), bitmap->bitmapFileName()) << where;
    EXPECT_EQ(u.getTextureCoordSet(), static_cast<unsigned>(b->GetInt(tu_texCoord))) << where;
    EXPECT_EQ(u.getTextureType(), b->GetInt(tu_textureType)) << where;
    EXPECT_EQ(u.getColourBlendMode().operation, b->GetInt(tu_blendType)) << where;
    // Indexed by the block's address mode: 0 wraps, 1 mirrors and 2 clamps.
    const Ogre::TextureAddressingMode modes[] = {Ogre::TAM_WRAP, Ogre::TAM_MIRROR, Ogre::TAM_CLAMP};
    EXPECT_EQ(u.getTextureAddressingMode().u, modes[b->GetInt(tu_addressMode)]) << where;
    // The engine's scale is the reciprocal of the block's: a block value of 4 reads back as 0.25.
    EXPECT_FLOAT_EQ(u.getTextureUScale(), 1.0f / b->GetFloat(tu_scaleX)) << where;
    EXPECT_FLOAT_EQ(u.getTextureVScale(), 1.0f / b->GetFloat(tu_scaleY)) << where;
    // Rotation changes sign on export, so 0.5 in the block reads back as -0.5 radians.
    EXPECT_FLOAT_EQ(u.getTextureRotate().valueRadians(), -b->GetFloat(tu_rotate)) << where;
    EXPECT_FLOAT_EQ(u.getTextureUScroll(), b->GetFloat(tu_scrollX)) << where;
    EXPECT_FLOAT_EQ(u.getTextureVScroll(), b->GetFloat(tu_scrollY)) << where;
    EXPECT_EQ(u.getTextureAnisotropy(), static_cast<unsigned>(b->GetInt(tu_maxAniso))) << where;
}

// Every setting of an engine pass against the Gesso pass it came from.
void expectPassMatches(const Ogre::Pass& p, Mtl* pass, const std::string& where) {
    IParamBlock2* b = pass->GetParamBlock(0);
    // The engine's script writer leaves out the lighting colours of an unlit pass, and writes a
    // colour that tracks the vertex colour as "vertexcolour" without its value.
    if (b->GetInt(pass_lighting)) {
        if (!b->GetInt(pass_ambientVC)) {
            EXPECT_EQ(p.getAmbient(), opaque(b->GetColor(pass_ambient))) << where;
        }
        if (!b->GetInt(pass_diffuseVC)) {
            EXPECT_EQ(p.getDiffuse(), opaque(b->GetColor(pass_diffuse))) << where;
        }
        if (!b->GetInt(pass_specularVC)) {
            EXPECT_EQ(p.getSpecular(), opaque(b->GetColor(pass_specular))) << where;
        }
        if (!b->GetInt(pass_emissiveVC)) {
            EXPECT_EQ(p.getSelfIllumination(), opaque(b->GetColor(pass_emissive))) << where;
        }
        EXPECT_FLOAT_EQ(p.getShininess(), b->GetFloat(pass_glossiness)) << where;
        // Each tracked colour is one bit of the engine's mask. Ambient, specular and emissive
        // without diffuse give 1 + 4 + 8 = 13.
        const int tracking = (b->GetInt(pass_ambientVC) ? Ogre::TVC_AMBIENT : 0) |
                             (b->GetInt(pass_diffuseVC) ? Ogre::TVC_DIFFUSE : 0) |
                             (b->GetInt(pass_specularVC) ? Ogre::TVC_SPECULAR : 0) |
                             (b->GetInt(pass_emissiveVC) ? Ogre::TVC_EMISSIVE : 0);
        EXPECT_EQ(p.getVertexColourTracking(), tracking) << where;
    }
    // The row is the block's blend type and the columns are source and destination factor, so type
    // 2 means one and one, which adds the pass to what is already drawn.
    const Ogre::SceneBlendFactor factors[][2] = {{Ogre::SBF_SOURCE_ALPHA, Ogre::SBF_ONE_MINUS_SOURCE_ALPHA},
                                                 {Ogre::SBF_SOURCE_COLOUR, Ogre::SBF_ONE_MINUS_SOURCE_COLOUR},
                                                 {Ogre::SBF_ONE, Ogre::SBF_ONE},
                                                 {Ogre::SBF_DEST_COLOUR, Ogre::SBF_ZERO}};
    const int blend = b->GetInt(pass_blendType);
    // A type outside the table, such as the 7 used by one case, must read back as one and zero,
    // which simply replaces. The test also keeps the index inside the array.
    const bool blended = blend >= 0 && blend <= 3;
    EXPECT_EQ(p.getSourceBlendFactor(), blended ? factors[blend][0] : Ogre::SBF_ONE) << where;
    EXPECT_EQ(p.getDestBlendFactor(), blended ? factors[blend][1] : Ogre::SBF_ZERO) << where;
    // Shading, depth function, culling and alpha function are compared as plain numbers, because
    // the block stores the same values as the engine's enums.
    EXPECT_EQ(p.getShadingMode(), b->GetInt(pass_shading)) << where;
    EXPECT_EQ(p.getLightingEnabled(), b->GetInt(pass_lighting) != 0) << where;
    // "color write" is not compared: this engine version's script writer does not write it.
    EXPECT_EQ(p.getDepthFunction(), b->GetInt(pass_depthFunc)) << where;
    EXPECT_FLOAT_EQ(p.getDepthBiasConstant(), static_cast<float>(b->GetInt(pass_depthBias))) << where;
    EXPECT_EQ(p.getDepthCheckEnabled(), b->GetInt(pass_depthCheck) != 0) << where;
    EXPECT_EQ(p.getDepthWriteEnabled(), b->GetInt(pass_depthWrite) != 0) << where;
    EXPECT_EQ(p.getCullingMode(), b->GetInt(pass_cullHardware)) << where;
    EXPECT_EQ(p.getManualCullingMode(), b->GetInt(pass_cullSoftware)) << where;
    EXPECT_EQ(p.getAlphaRejectFunction(), b->GetInt(pass_alphaFunc)) << where;
    // Only the low byte reaches the engine: 200 stays 200, while 256 would become 0.
    EXPECT_EQ(p.getAlphaRejectValue(), b->GetInt(pass_alphaValue) & 0xFF) << where;
    EXPECT_EQ(p.getMaxSimultaneousLights(), b->GetInt(pass_maxLights)) << where;
    EXPECT_EQ(p.getIteratePerLight(), b->GetInt(pass_oncePerLight) != 0) << where;
    // 3 stands for all light types. Other values are the engine's own light type numbers, for
    // example 2 for spotlights.
    const int lightType = b->GetInt(pass_lightType);
    // A material script names the light type only as part of a per-light iteration, so without one
    // there is nothing to compare.
    if (p.getIteratePerLight()) {
        EXPECT_EQ(p.getRunOnlyForOneLightType(), lightType != 3) << where;
        if (lightType != 3) {
            EXPECT_EQ(p.getOnlyLightType(), lightType) << where;
        }
    }
    // 0 leaves the pass to the scene's fog; a non-zero value doubles as the engine's fog mode.
    const int fog = b->GetInt(pass_fogType);
    EXPECT_EQ(p.getFogOverride(), fog != 0) << where;
    if (fog != 0) {
        EXPECT_EQ(p.getFogMode(), fog) << where;
        EXPECT_EQ(p.getFogColour(), opaque(b->GetColor(pass_fogColor))) << where;
        EXPECT_FLOAT_EQ(p.getFogStart(), b->GetFloat(pass_fogStart)) << where;
        EXPECT_FLOAT_EQ(p.getFogEnd(), b->GetFloat(pass_fogEnd)) << where;
        EXPECT_FLOAT_EQ(p.getFogDensity(), b->GetFloat(pass_fogDensity)) << where;
    }
    std::vector<Texmap*> units;
    // Slots that are empty or switched off leave no gap in the engine pass. With only the first
    // and third slots in use, the third becomes engine unit 1.
    for (int i = 0; i < 4; ++i)
        if (Texmap* m = pass->GetSubTexmap(i); m && b->GetInt(nth(pass_on1, i)))
            units.push_back(m);
    // This has to be an ASSERT, because the loop below asks the engine pass for a unit at each of
    // these indices.
    ASSERT_EQ(p.getNumTextureUnitStates(), units.size()) << where;
    for (size_t i = 0; i < units.size(); ++i)
        expectUnitMatches(*p.getTextureUnitState(static_cast<unsigned short>(i)), units[i],
                          where + " unit " + std::to_string(i));
}

// What the case checks besides the pass-by-block comparison.
struct ExportCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Runs on the parsed JSON before the scene is read, so the change passes through the document
    // reader too.
    std::function<void(json&)> edit;
    // Runs after the general comparison, and may be empty when that already covers the case.
    std::function<void(Ogre::Material&)> check;
};

class EngineMaterialExport : public ::testing::TestWithParam<ExportCase> {
protected:
    void SetUp() override {
        // Converter flags and the library run are shared by the whole process, so each test starts
        // by clearing what an earlier one left.
        resetExporterState();
        ASSERT_TRUE(loader.LoadLibrary(std::string(PLUGIN_DIR) + "/Gesso.so"));
    }
    // The scene's objects go while the plugin that supplies their classes is still loaded.
    void TearDown() override { scene.reset(); }

    // Reads `doc`, exports its material "Glow" to a script and reads the script back.
    Ogre::MaterialPtr exportAndReadBack(const json& doc) {
        const workbench::PluginHooks hooks = workbench::pluginHooks([](const std::string&) {});
        scene = workbench::readScene(doc, std::string(SAMPLES_DIR) + "/engine_material.json", &hooks);
        // The pointer kept in glow belongs to the scene and is valid only as long as the scene is.
        for (ReferenceTarget* t : scene->owned())
            if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == "Glow")
                glow = m;
        const std::string path = folder.file("scene.material");
        {
            // The engine, log and table used for exporting end with this block. Ogre's managers
            // are singletons, so they must be gone before RootEngine starts its own.
            MaterialEngine engine;
            materialConverterFlags() = ConverterFlag::exportMaterials;
            ExportLog log(folder.file("Tallow.log"));
            MaterialTable table(libraryRun(), &log);
            table.addMaterial(glow, "Glow", 0);
            // The entry added at index 0 is compiled before the script is written. The writer is
            // not given the table, only the library run that the table was built on.
            table.compileMaterial(0);
            writeMaterialScript(libraryRun(), path, &log);
            // Copied out before the log is destroyed, so that a failed read-back can show it.
            logText = log.text();
        }
        // Held by the fixture, because the returned material needs its engine after this function
        // ends.
        root = std::make_unique<RootEngine>(folder.file("ogre.log"));
        root->readScript(path);
        return Ogre::MaterialManager::getSingleton().getByName("Glow");
    }

    // The Gesso passes of the engine technique made from technique slot `slot` (1 to 4).
    std::vector<Mtl*> passesOf(int slot) {
        Mtl* technique = glow->GetSubMtl(slot);
        std::vector<Mtl*> passes;
        // Keeps passes that are present and switched on, in slot order, which is the order the
        // engine technique is expected to have. The switches are consecutive parameter ids
        // starting at tech_on1.
        for (int i = 0; i < 4; ++i)
            if (Mtl* p = technique->GetSubMtl(i); p && technique->GetParamBlock(0)->GetInt(nth(tech_on1, i)))
                passes.push_back(p);
        return passes;
    }

    workbench::PluginLoader loader{[](const std::string&) {}};
    std::unique_ptr<workbench::Scene> scene;
    Mtl* glow = nullptr;
    // Declared before root, so the engine closes its log file while the folder object still
    // exists.
    ScratchFolder folder;
    std::unique_ptr<RootEngine> root;
    std::string logText;
};

TEST_P(EngineMaterialExport, PassesReadBackAsAuthored) {
    json doc = json::parse(readFile(std::string(SAMPLES_DIR) + "/engine_material.json"));
    // The edit must come before the scene is built, since later changes to doc would not reach the
    // export.
    GetParam().edit(doc);
    Ogre::MaterialPtr material = exportAndReadBack(doc);
    ASSERT_TRUE(material) << logText;
    // Every technique made from a Gesso technique, pass by pass; the others are the case's.
    IParamBlock2* b = glow->GetParamBlock(0);
    // Counts engine techniques, which are packed, while slot counts the material's own slots. With
    // slot 2 off and slot 3 on, slot 3 is compared with technique 1.
    unsigned short k = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        Mtl* t = glow->GetSubMtl(slot);
        if (!t || !b->GetInt(nth(mtl_on1, slot - 1)))
            continue;
        ASSERT_LT(k, material->getNumTechniques());
        // k moves on before the class is checked, because a slot holding another kind of material
        // still takes up an engine technique. That is why the messages below use k - 1.
        Ogre::Technique* technique = material->getTechnique(k++);
        if (t->ClassID() != GESSO_TECHNIQUE_CLASS_ID)
            continue;
        const std::vector<Mtl*> passes = passesOf(slot);
        ASSERT_EQ(technique->getNumPasses(), passes.size());
        for (size_t j = 0; j < passes.size(); ++j)
            expectPassMatches(*technique->getPass(static_cast<unsigned short>(j)), passes[j],
                              "technique " + std::to_string(k - 1) + " pass " + std::to_string(j));
    }
    // Catches engine techniques that no switched-on slot accounts for.
    EXPECT_EQ(material->getNumTechniques(), k);
    GetParam().check(*material);
}

void expectLods(Ogre::Material& m, std::vector<unsigned short> indices, std::vector<float> distances) {
    // Stops before the loop if the counts differ, since the loop asks for a technique at each
    // index.
    ASSERT_EQ(m.getNumTechniques(), indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(m.getTechnique(static_cast<unsigned short>(i))->getLodIndex(), indices[i]);
    std::vector<float> user;
    for (float v : m.getUserLodValues())
        user.push_back(v);
    // Callers list only the authored distances: {500} is compared as {0, 500}. An empty list means
    // that no levels are expected at all, not even level 0.
    if (!distances.empty())
        distances.insert(distances.begin(), 0.0f); // the engine's level 0
    EXPECT_EQ(user, distances);
}

Ogre::Pass& grainPass(Ogre::Material& m) {
    // The second pass of the first technique, which is where the sample's "Grain Pass" ends up
    // while both passes are switched on. Cases that switch a pass off cannot use this.
    return *m.getTechnique(0)->getPass(1);
}

// Each row names a case, edits the sample and then checks what the pass comparison does not, such
// as level numbers and fixed expected values.
const ExportCase kCases[] = {
    {"Sample", [](json&) {},
     [](Ogre::Material& m) {
         expectLods(m, {0, 1}, {500});
     }},
    {"PassSlotSwitchedOff", [](json& d) { setParam(d, "Near Technique", tech_on1 + 1, false); },
     [](Ogre::Material& m) { EXPECT_EQ(m.getTechnique(0)->getNumPasses(), 1u); }},
    {"TextureSlotSwitchedOff", [](json& d) { setParam(d, "Grain Pass", pass_on1, false); },
     [](Ogre::Material& m) { EXPECT_EQ(grainPass(m).getNumTextureUnitStates(), 1u); }},
    {"LodsWithSlotTwoOff",
     [](json& d) {
         // With slot 2 off, the far technique moves to slot 3 with its own distance, mtl_lod1 + 2.
         // The engine must still number the levels 0 and 1 without a gap, and use 1200 instead of
         // the sample's 500.
         setParam(d, "Glow", mtl_on1 + 1, false);
         setReference(d, "Glow", 3, "Far Technique");
         setParam(d, "Glow", mtl_lod1 + 2, 1200);
     },
     [](Ogre::Material& m) {
         expectLods(m, {0, 1}, {1200});
     }},
    {"LodsOff", [](json& d) { setParam(d, "Glow", mtl_techniquesAreLods, false); },
     [](Ogre::Material& m) {
         // Both techniques are still exported, but at level 0 and without distances.
         expectLods(m, {0, 0}, {});
     }},
    {"StandardMaterialInATechniqueSlot",
     [](json& d) {
         // Puts a material that is not a Gesso technique in slot 2. The general comparison skips
         // it, so this case checks the generated pass itself.
         setReference(d, "Glow", 2, "Glow Viewport");
         record(d, "Glow Viewport")["two_sided"] = true;
     },
     [](Ogre::Material& m) {
         ASSERT_EQ(m.getNumTechniques(), 2u);
         Ogre::Technique* t = m.getTechnique(1);
         ASSERT_EQ(t->getNumPasses(), 1u);
         EXPECT_EQ(t->getPass(0)->getDiffuse(), Ogre::ColourValue(0.9f, 0.3f, 0.1f));
         // Two-sided has to switch off both the hardware and the software culling.
         EXPECT_EQ(t->getPass(0)->getCullingMode(), Ogre::CULL_NONE);
         EXPECT_EQ(t->getPass(0)->getManualCullingMode(), Ogre::MANUAL_CULL_NONE);
         EXPECT_EQ(t->getLodIndex(), 1);
     }},
    {"BlendAlpha", [](json& d) { setParam(d, "Grain Pass", pass_blendType, 0); }, [](Ogre::Material&) {}},
    {"BlendColour", [](json& d) { setParam(d, "Grain Pass", pass_blendType, 1); }, [](Ogre::Material&) {}},
    {"BlendAdd", [](json& d) { setParam(d, "Grain Pass", pass_blendType, 2); },
     [](Ogre::Material& m) {
         EXPECT_EQ(grainPass(m).getSourceBlendFactor(), Ogre::SBF_ONE);
         EXPECT_EQ(grainPass(m).getDestBlendFactor(), Ogre::SBF_ONE);
     }},
    {"BlendOutsideTheTable", [](json& d) { setParam(d, "Grain Pass", pass_blendType, 7); },
     [](Ogre::Material&) {}},
    {"AllLightTypesOncePerLight", [](json& d) { setParam(d, "Grain Pass", pass_oncePerLight, true); },
     [](Ogre::Material& m) {
         // The light type stays as the sample has it, which is all types, so the pass runs per
         // light without being limited to one.
         EXPECT_TRUE(grainPass(m).getIteratePerLight());
         EXPECT_FALSE(grainPass(m).getRunOnlyForOneLightType());
     }},
    {"SpotLightsOncePerLight",
     [](json& d) {
         // Both settings are needed, because the light type has no effect on a pass that does not
         // run once per light.
         setParam(d, "Grain Pass", pass_oncePerLight, true);
         setParam(d, "Grain Pass", pass_lightType, 2);
     },
     [](Ogre::Material& m) { EXPECT_EQ(grainPass(m).getOnlyLightType(), Ogre::Light::LT_SPOTLIGHT); }},
    {"FogTypeZeroFollowsTheScene", [](json& d) { setParam(d, "Grain Pass", pass_fogType, 0); },
     [](Ogre::Material& m) { EXPECT_FALSE(grainPass(m).getFogOverride()); }},
    {"EveryPassSetting",
     [](json& d) {
         // Changes many settings of one pass at once, so that a mix-up between them shows in the
         // comparison. The alpha value 200 is above 127, so it would read back as -56 if it passed
         // through a signed byte.
         for (auto [id, v] : std::vector<std::pair<int, json>>{{pass_ambientVC, true},
                                                               {pass_specularVC, true},
                                                               {pass_emissiveVC, true},
                                                               {pass_glossiness, 64.5},
                                                               {pass_shading, 0},
                                                               {pass_depthCheck, false},
                                                               {pass_depthBias, 5},
                                                               {pass_depthFunc, 5},
                                                               {pass_alphaFunc, 6},
                                                               {pass_alphaValue, 200},
                                                               {pass_colorWrite, false},
                                                               {pass_cullHardware, 3},
                                                               {pass_cullSoftware, 3},
                                                               {pass_maxLights, 3},
                                                               {pass_fogType, 1},
                                                               {pass_fogDensity, 0.25},
                                                               {pass_emissive, {0.1, 0.2, 0.3}}})
             setParam(d, "Far Pass", id, v);
     },
     [](Ogre::Material& m) { EXPECT_EQ(m.getTechnique(1)->getPass(0)->getAlphaRejectValue(), 200); }},
    {"TextureScaleAndRotate", [](json& d) { setParam(d, "Detail Unit", tu_scrollX, 0.25); },
     [](Ogre::Material& m) {
         // Fixed numbers here check the conversions without repeating the formulas of
         // expectUnitMatches: scales of 2 and 4 in the block give 0.5 and 0.25.
         const Ogre::TextureUnitState* grain = grainPass(m).getTextureUnitState(0);
         EXPECT_FLOAT_EQ(grain->getTextureUScale(), 0.5f);
         EXPECT_FLOAT_EQ(grain->getTextureVScale(), 0.25f);
         EXPECT_EQ(grain->getTextureAddressingMode().u, Ogre::TAM_MIRROR);
         const Ogre::TextureUnitState* detail = grainPass(m).getTextureUnitState(1);
         EXPECT_FLOAT_EQ(detail->getTextureRotate().valueRadians(), -0.5f);
         EXPECT_EQ(detail->getTextureAddressingMode().u, Ogre::TAM_CLAMP);
     }},
    {"WrapAddressing", [](json& d) { setParam(d, "Detail Unit", tu_addressMode, 0); },
     [](Ogre::Material& m) {
         // Together with the mirror and clamp units of the case above, this covers all three rows
         // of the address mode table.
         EXPECT_EQ(grainPass(m).getTextureUnitState(1)->getTextureAddressingMode().u, Ogre::TAM_WRAP);
     }},
};

// An engine material as a sub-material of a multi-material: its own entry at its slot, named
// after the multi-material, compiled like a top-level one.
TEST_F(EngineMaterialExport, SubMaterialOfAMultiMaterial) {
    // A TEST_F has no parameter, so this test must not call GetParam() and works on the sample
    // with only the multi-material added.
    json doc = json::parse(readFile(std::string(SAMPLES_DIR) + "/engine_material.json"));
    // The first sub-material is null and Glow comes second, which gives it index 1.
    doc["materials"].push_back({{"id", "Wall"}, {"kind", "multi"}, {"materials", {nullptr, "Glow"}}});
    const workbench::PluginHooks hooks = workbench::pluginHooks([](const std::string&) {});
    scene = workbench::readScene(doc, std::string(SAMPLES_DIR) + "/engine_material.json", &hooks);
    Mtl* wall = nullptr;
    for (ReferenceTarget* t : scene->owned())
        if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == "Wall")
            wall = m;
    ASSERT_NE(wall, nullptr);
    const std::string path = folder.file("wall.material");
    {
        MaterialEngine engine;
        materialConverterFlags() = ConverterFlag::exportMaterials;
        MaterialTable table(libraryRun(), nullptr);
        EXPECT_TRUE(table.addMaterial(wall, "Wall", 0));
        // Neither the multi-material itself nor its empty slot gets an entry.
        ASSERT_EQ(table.entryCount(), 1);
        // Entries are found by sub-material index, not by position: the only entry has index 1.
        const MaterialEntry* entry = table.findEntry(1);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, "Wall/Glow");
        EXPECT_TRUE(entry->isEngineMaterial);
        table.compileMaterial(1);
        // The exporting engine must again be gone before the script is read back, hence the
        // enclosing block.
        writeMaterialScript(libraryRun(), path, nullptr);
    }
    root = std::make_unique<RootEngine>(folder.file("ogre.log"));
    root->readScript(path);
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName("Wall/Glow");
    ASSERT_TRUE(material);
    // The same two techniques, with two passes in the first, as when Glow is exported on its own.
    EXPECT_EQ(material->getNumTechniques(), 2u);
    EXPECT_EQ(material->getTechnique(0)->getNumPasses(), 2u);
}

// The case name ends the test name, as in
// Cases/EngineMaterialExport.PassesReadBackAsAuthored/LodsOff, so a single case can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Cases, EngineMaterialExport, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
