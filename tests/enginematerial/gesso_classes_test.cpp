/*
 * Checks the four plug-in classes for material, technique, pass and texture unit as the host sees
 * them. The first tests look at the class descriptions and the declared parameters. The later ones
 * create objects through the shared test base and follow how they nest: a material holds
 * techniques, a technique holds passes and a pass holds texture units. They check that slots and
 * parameter blocks show the same links, that colours pass up the chain, and that changing,
 * resetting and cloning treat shared objects and data outside the block correctly.
 */
#include <gmock/gmock.h>

#include "enginematerial/gesso_support.h"
#include "host/core/remap_dir.h"
#include "host/plugin/paramblock_desc.h"

namespace {

using namespace gesso;

TEST_F(GessoTest, LibraryDescribesItsFourClassesInOrder) {
    // The library under test is taken to be the last one loaded, so loading another one after it
    // would break this test.
    const workbench::PluginLibrary& lib = loader.Libraries().back();
    EXPECT_EQ(lib.description, "Ogre Exporter Material");
    struct Expected {
        const char* internalName;
        const char* className;
        SClass_ID super;
        Class_ID id;
    };
    // The names are compared letter for letter, "Techniqe" included, and the rows follow the order
    // in which the library lists its classes.
    const Expected expected[] = {
        {"ogreMaterial", "Ogre Material", MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID},
        {"ogrePass", "Ogre Pass", MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID},
        {"ogreTechnique", "Ogre Techniqe", MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID},
        {"ogreTextureUnit", "Ogre TextureUnit", TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID},
    };
    // The loop below indexes the list with a fixed count, so a wrong size has to stop the test
    // here.
    ASSERT_EQ(lib.classes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        auto* cd = dynamic_cast<ClassDesc2*>(lib.classes[i]);
        ASSERT_NE(cd, nullptr);
        EXPECT_EQ(cd->InternalName(), expected[i].internalName);
        EXPECT_EQ(cd->ClassName(), expected[i].className);
        EXPECT_EQ(cd->SuperClassID(), expected[i].super);
        EXPECT_EQ(cd->ClassID(), expected[i].id);
        EXPECT_EQ(cd->Category(), "");
        EXPECT_EQ(cd->IsPublic(), 1);
        ASSERT_EQ(cd->NumParamBlockDescs(), 1);
        EXPECT_TRUE(cd->GetParamBlockDesc(0)->Problems().empty());
    }
}

// Rows of the blocks that carry a range, a UI binding or a default the conversion depends on.
struct ParamRow {
    // A row is looked up by class and parameter id; the other fields are what the declaration must
    // say.
    Class_ID cls;
    ParamID id;
    const char* name;
    ParamType2 type;
    float lo, hi; // lo > hi: no range
    ParamControl control;
    int ctrl;
    // Index of the dialog map that holds the control. The pass block has three maps, so 0 to 2 are
    // valid there.
    MapID map;
};

TEST_F(GessoTest, BlocksDeclareTheirParametersAndBindings) {
    // Ids count from zero past the first of a group and names count from one, so tech_pass1 + 2 is
    // "mtl_mat3". Rows with 1, 0 as their range state that the parameter must have none.
    const ParamRow rows[] = {
        {GESSO_MATERIAL_CLASS_ID, mtl_technique1, "mtl_mat1", TYPE_MTL, 1, 0, ParamControl::MtlButton, 1503,
         0},
        {GESSO_MATERIAL_CLASS_ID, mtl_lod1 + 1, "mtl_mat2_lod", TYPE_INT, 0, 100000, ParamControl::Spinner,
         1492, 0},
        {GESSO_MATERIAL_CLASS_ID, mtl_techniquesAreLods, "mtl_lods", TYPE_BOOL, 1, 0, ParamControl::CheckBox,
         1006, 0},
        {GESSO_MATERIAL_CLASS_ID, mtl_maxMaterial, "mtl_max_material", TYPE_MTL, 1, 0,
         ParamControl::MtlButton, 1509, 0},
        {GESSO_TECHNIQUE_CLASS_ID, tech_pass1 + 2, "mtl_mat3", TYPE_MTL, 1, 0, ParamControl::MtlButton, 1505,
         0},
        {GESSO_TECHNIQUE_CLASS_ID, tech_on1 + 3, "mtl_mat4_on", TYPE_BOOL, 1, 0, ParamControl::CheckBox, 1504,
         0},
        {GESSO_PASS_CLASS_ID, pass_unit1 + 3, "mtl_mat4", TYPE_TEXMAP, 1, 0, ParamControl::TexmapButton, 1507,
         0},
        {GESSO_PASS_CLASS_ID, pass_glossiness, "glossiness", TYPE_FLOAT, 0, 100, ParamControl::Spinner, 1511,
         0},
        {GESSO_PASS_CLASS_ID, pass_blendType, "blend type", TYPE_INT, 1, 0, ParamControl::Combo, 1012, 0},
        {GESSO_PASS_CLASS_ID, pass_depthBias, "depth bias", TYPE_INT, 0, 16, ParamControl::Spinner, 1491, 0},
        {GESSO_PASS_CLASS_ID, pass_alphaValue, "alpha value", TYPE_INT, 0, 256, ParamControl::Spinner, 1492,
         0},
        {GESSO_PASS_CLASS_ID, pass_fogDensity, "fog density", TYPE_FLOAT, 0, 1, ParamControl::Spinner, 1494,
         0},
        {GESSO_PASS_CLASS_ID, pass_vertexProgram, "mtl_vp", TYPE_STRING, 1, 0, ParamControl::None, 0, 0},
        {GESSO_PASS_CLASS_ID, pass_vertexProgramOn, "mtl_vp_on", TYPE_BOOL, 1, 0, ParamControl::CheckBox,
         1047, 1},
        {GESSO_PASS_CLASS_ID, pass_fragmentProgramOn, "mtl_fp_on", TYPE_BOOL, 1, 0, ParamControl::CheckBox,
         1048, 2},
        {GESSO_TEXTURE_UNIT_CLASS_ID, tu_texCoord, "tex coord", TYPE_INT, 0, 20, ParamControl::Spinner, 1492,
         0},
        {GESSO_TEXTURE_UNIT_CLASS_ID, tu_scaleY, "scale y", TYPE_FLOAT, 1, 0, ParamControl::Spinner, 1523, 0},
        {GESSO_TEXTURE_UNIT_CLASS_ID, tu_animTextures, "anim textures", TYPE_STRING_TAB, 1, 0,
         ParamControl::ListBox, 1032, 0},
    };
    for (const ParamRow& r : rows) {
        // The directory finds a class by super class and class id together, and the texture unit
        // is the one class here that is not a material.
        const SClass_ID super = r.cls == GESSO_TEXTURE_UNIT_CLASS_ID ? TEXMAP_CLASS_ID : MATERIAL_CLASS_ID;
        auto* cd = static_cast<ClassDesc2*>(GetClassDirectory().FindClass(super, r.cls));
        const ParamDef* def = cd->GetParamBlockDesc(0)->GetParamDef(r.id);
        ASSERT_NE(def, nullptr) << r.name;
        EXPECT_EQ(def->int_name, r.name);
        EXPECT_EQ(def->type, r.type) << r.name;
        // For glossiness 0 <= 100 holds, so a range must exist and its ends are compared. For a
        // row with 1, 0 the comparison is false and the parameter must declare no range.
        EXPECT_EQ(def->HasRange(), r.lo <= r.hi) << r.name;
        if (r.lo <= r.hi) {
            EXPECT_EQ(def->range_low, r.lo) << r.name;
            EXPECT_EQ(def->range_high, r.hi) << r.name;
        }
        EXPECT_EQ(def->ui.kind, r.control) << r.name;
        EXPECT_EQ(def->ui.ctrl_id, r.ctrl) << r.name;
        EXPECT_EQ(def->ui.map, r.map) << r.name;
    }
    auto* pass =
        static_cast<ClassDesc2*>(GetClassDirectory().FindClass(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID));
    const ParamBlockDesc2* block = pass->GetParamBlockDesc(0);
    EXPECT_EQ(block->int_name, "OgrePass");
    // The four texture slots take references 0 to 3, so the block follows at 4.
    EXPECT_EQ(block->ref_no, 4);
    ASSERT_EQ(block->maps.size(), 3u);
    EXPECT_EQ(block->maps[1].dialog_id, 105);
    // Adding or removing a pass parameter changes this count, even if no row above mentions it.
    EXPECT_EQ(block->Count(), 41);
}

TEST_F(GessoTest, NewObjectsHoldTheDefaults) {
    IParamBlock2* p = pass()->GetParamBlock(0);
    EXPECT_EQ(p->GetColor(pass_ambient), Color(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(p->GetColor(pass_diffuse), Color(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(p->GetColor(pass_specular), Color(0.9f, 0.9f, 0.9f));
    EXPECT_FLOAT_EQ(p->GetFloat(pass_glossiness), 20.0f);
    EXPECT_EQ(p->GetInt(pass_depthFunc), 3);
    EXPECT_EQ(p->GetInt(pass_cullHardware), 2);
    EXPECT_EQ(p->GetInt(pass_cullSoftware), 2);
    EXPECT_EQ(p->GetInt(pass_blendType), -1);
    // The ids of the four units are consecutive, so adding the index to the first one reaches each
    // switch and slot. The cast is needed because the sum is an integer.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->GetInt(static_cast<ParamID>(pass_on1 + i)), 1);
        EXPECT_EQ(p->GetTexmap(static_cast<ParamID>(pass_unit1 + i)), nullptr);
    }
    EXPECT_EQ(p->GetInt(pass_vertexProgramOn), 0);
    EXPECT_EQ(p->GetInt(pass_fragmentProgramOn), 0);

    IParamBlock2* m = material()->GetParamBlock(0);
    // The default distance for each of the four technique slots, starting at 0 and rising.
    const int lods[] = {0, 500, 1000, 5000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->GetInt(static_cast<ParamID>(mtl_lod1 + i)), lods[i]);
    EXPECT_EQ(m->GetInt(mtl_techniquesAreLods), 0);

    IParamBlock2* t = textureUnit()->GetParamBlock(0);
    EXPECT_EQ(t->GetInt(tu_textureType), 2);
    EXPECT_EQ(t->GetInt(tu_envMap), -1);
    EXPECT_FLOAT_EQ(t->GetFloat(tu_waveFreq), 0.2f);
    // A new texture unit already has five entries in its list, so code can set an entry by index
    // without growing it first.
    EXPECT_EQ(t->Count(tu_animTextures), 5);
}

TEST_F(GessoTest, SlotsAreReferencesFollowedByTheBlock) {
    Mtl* m = material();
    Mtl* tech = technique();
    Mtl* p = pass();
    Texmap* unit = textureUnit();
    // Five sub-materials take references 0 to 4 and the parameter block takes 5. Slot 0 is the
    // render material and 1 to 4 are the techniques.
    EXPECT_EQ(m->NumRefs(), 6);
    EXPECT_EQ(m->NumSubMtls(), 5);
    EXPECT_EQ(m->GetReference(5), m->GetParamBlock(0));
    EXPECT_EQ(m->GetReference(9), m->GetParamBlock(0)); // beyond the last sub-object
    // The index is one past the last sub-material. The block sits there as a reference, but it
    // must not appear as a material.
    EXPECT_EQ(m->GetSubMtl(5), nullptr);

    m->SetSubMtl(1, tech);
    // The slot call and the block parameter are two views of one link: what is set through one is
    // read through the other.
    EXPECT_EQ(m->GetParamBlock(0)->GetMtl(mtl_technique1), tech);
    tech->SetSubMtl(0, p);
    EXPECT_EQ(tech->GetReference(0), p);
    p->SetSubTexmap(2, unit);
    EXPECT_EQ(p->GetParamBlock(0)->GetTexmap(static_cast<ParamID>(pass_unit1 + 2)), unit);

    // A texture unit's sub-map replaces reference 0 and leaves its block in place.
    Texmap* shown = textureUnit();
    IParamBlock2* block = unit->GetParamBlock(0);
    unit->SetSubTexmap(0, shown);
    EXPECT_EQ(unit->GetSubTexmap(0), shown);
    EXPECT_EQ(unit->GetReference(1), block);

    // A slot keeps only objects of its family.
    p->ReplaceReference(1, tech);
    EXPECT_EQ(p->GetSubTexmap(1), nullptr);
    tech->ReplaceReference(1, unit);
    EXPECT_EQ(tech->GetSubMtl(1), nullptr);
}

TEST_F(GessoTest, HostSeesPassColoursThroughTechniqueAndTheRenderMaterial) {
    Mtl* m = material();
    Mtl* tech = technique();
    Mtl* p = pass();
    p->GetParamBlock(0)->SetValue(pass_diffuse, 0, Color(1, 0, 0));
    p->GetParamBlock(0)->SetValue(pass_glossiness, 0, 55.0f);
    // A technique has no colour of its own, so without a pass it reports black.
    EXPECT_EQ(tech->GetDiffuse(), Color(0, 0, 0));
    tech->SetSubMtl(0, p);
    EXPECT_EQ(tech->GetDiffuse(), Color(1, 0, 0));
    EXPECT_FLOAT_EQ(tech->GetShininess(), 55.0f);
    EXPECT_FLOAT_EQ(p->GetShinStr(), 1.0f);

    // Without a render material the host sees the shared default standard material.
    Mtl* other = material();
    // Two separate materials must agree, and the value is then pinned to the grey of that default.
    EXPECT_EQ(m->GetDiffuse(), other->GetDiffuse());
    EXPECT_EQ(m->GetDiffuse(), Color(0.588f, 0.588f, 0.588f));
    // Slot 0 accepts a pass directly, and the host then sees its red instead of the default grey.
    m->SetSubMtl(0, p);
    EXPECT_EQ(m->GetDiffuse(), Color(1, 0, 0));
}

TEST_F(GessoTest, ValidityEmptiesOnChangeAndIsRebuiltOnUpdate) {
    Mtl* p = pass();
    Interval valid = FOREVER;
    // Validity is filled in by Update; a change empties it until the next Update. That order is
    // what the test walks through.
    p->Update(0, valid);
    EXPECT_EQ(p->Validity(0), FOREVER);
    // The value is set on the block and not on the pass, so the block has to tell its owner about
    // the change.
    p->GetParamBlock(0)->SetValue(pass_lighting, 0, false);
    EXPECT_TRUE(p->Validity(0).Empty());
    p->Update(0, valid);
    EXPECT_EQ(p->Validity(0), FOREVER);
    // Putting a map into a slot must empty the validity in the same way as changing a value.
    p->SetSubTexmap(0, textureUnit());
    EXPECT_TRUE(p->Validity(0).Empty());
}

TEST_F(GessoTest, ResetDropsSlotsValuesAndBitmap) {
    Mtl* p = pass();
    p->SetSubTexmap(0, textureUnit());
    p->GetParamBlock(0)->SetValue(pass_depthBias, 0, 4);
    // Reset has to empty the slots and also bring values back to their defaults, here the depth
    // bias from 4 to 0.
    p->Reset();
    EXPECT_EQ(p->GetSubTexmap(0), nullptr);
    EXPECT_EQ(p->GetParamBlock(0)->GetInt(pass_depthBias), 0);

    Texmap* unit = textureUnit();
    // The bitmap name is not a block parameter, so resetting the block alone would leave it
    // behind.
    bitmap(unit).setBitmapFileName("maps/rock.png");
    unit->Reset();
    EXPECT_EQ(bitmap(unit).bitmapFileName(), "");
}

TEST_F(GessoTest, CloneCopiesValuesAndKeepsSharedSubObjectsShared) {
    Mtl* m = material();
    Mtl* tech = technique();
    Mtl* p = pass();
    Texmap* unit = textureUnit();
    bitmap(unit).setBitmapFileName("maps/rock.png");
    // The unit is placed twice in the pass and the technique twice in the material. A clone that
    // copied slot by slot would turn each of them into two objects.
    p->SetSubTexmap(0, unit);
    p->SetSubTexmap(1, unit);
    tech->SetSubMtl(0, p);
    m->SetSubMtl(1, tech);
    m->SetSubMtl(2, tech);
    m->GetParamBlock(0)->SetValue(mtl_lod1 + 2, 0, 777);
    programs(p)
        .programParameters(ProgramSlot::vertex)
        .push_back(std::make_unique<ProgramParameter>(ProgramParameterKind::float1));

    // The remap calls this for an object that has no copy yet. Clone gets the same remap, so
    // nested objects go through it too and a shared one is copied a single time. Anything that is
    // not a material or map gives null.
    RemapDir remap([](ReferenceTarget* original, RemapDir& r) -> ReferenceTarget* {
        auto* mb = dynamic_cast<MtlBase*>(original);
        return mb ? mb->Clone(r) : nullptr;
    });
    auto* copy = static_cast<Mtl*>(remap.CloneRef(m));
    // The clone of the top material brings copies of its sub-objects along, so keep is called for
    // each copy the remap made and not just for the one returned.
    for (auto& [original, clone] : remap.Copies())
        keep(clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ClassID(), GESSO_MATERIAL_CLASS_ID);
    EXPECT_EQ(copy->GetParamBlock(0)->GetInt(mtl_lod1 + 2), 777);
    Mtl* techCopy = copy->GetSubMtl(1);
    ASSERT_NE(techCopy, nullptr);
    // The copy must be a new technique, and the next check wants the same new one in both slots.
    EXPECT_NE(techCopy, tech);
    EXPECT_EQ(copy->GetSubMtl(2), techCopy);
    Mtl* passCopy = techCopy->GetSubMtl(0);
    ASSERT_NE(passCopy, nullptr);
    EXPECT_EQ(passCopy->GetSubTexmap(0), passCopy->GetSubTexmap(1));
    EXPECT_EQ(bitmap(passCopy->GetSubTexmap(0)).bitmapFileName(), "maps/rock.png");
    // Stored program parameters belong to the pass they were edited on.
    EXPECT_TRUE(programs(passCopy).programParameters(ProgramSlot::vertex).empty());
}

TEST_F(GessoTest, ReservedBlockAccessors) {
    Mtl* p = pass();
    IParamBlock2* block = p->GetParamBlock(0);
    EXPECT_EQ(p->GetParamBlockByID(0), block);
    EXPECT_EQ(p->GetParamBlockByID(0x4008), nullptr);
    // Some index values are reserved as commands to the pass. The call still returns the block, as
    // it does for an index with no meaning such as 12345.
    EXPECT_EQ(p->GetParamBlock(kPrepareVertexParameters), block);
    EXPECT_EQ(p->GetParamBlock(12345), block);
    programs(p)
        .programParameters(ProgramSlot::fragment)
        .push_back(std::make_unique<ProgramParameter>(ProgramParameterKind::float4));
    // Called for its side effect, so the returned block is ignored: this index empties the stored
    // fragment parameters.
    p->GetParamBlock(kClearFragmentParameters);
    EXPECT_TRUE(programs(p).programParameters(ProgramSlot::fragment).empty());
    // Without an engine running nothing makes a parameter set.
    EXPECT_EQ(programs(p).parameterSet(ProgramSlot::vertex), nullptr);
}

} // namespace
