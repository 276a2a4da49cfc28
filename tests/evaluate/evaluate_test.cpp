// "Evaluate" and the "Gesso" interface: host materials compiled by the loaded exporter and read
// back into Gesso techniques, passes and texture units.

#include <algorithm>

#include <OgreIteratorWrapper.h>
#include <OgreLodStrategyManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTextureManager.h>

#include "evaluate_fixture.h"

namespace {

using namespace gesso;

// Function numbers of the interface: 0 goes over the places of a multi-material, 1 works on one
// engine material. Number 2 is unknown to it, which a test below relies on.
constexpr FunctionID evaluateMulti = 0;
constexpr FunctionID evaluateStd = 1;

// Records the change messages a material's dependents hear.
class Listener : public ReferenceMaker {
public:
    // `target_` is assigned in SetReference alone, so the constructor goes through the host's
    // reference call, which also makes this object a dependent of the target; storing the pointer
    // here would bring no messages.
    explicit Listener(ReferenceTarget* target) { MakeRefByID(FOREVER, 0, target); }
    // Dropped here while the overrides of this class still answer; in the base destructor the
    // virtual calls would no longer reach them. The target also stops sending to an object that is
    // going away.
    ~Listener() override { DeleteAllRefs(); }
    Class_ID ClassID() const override { return Class_ID(0x1234, 0x5678); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 1; }
    ReferenceTarget* GetReference(int) override { return target_; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget*, PartID&, RefMessage message) override {
        // Kept in order of arrival, repeats included; the test searches the list for one message
        // and ignores the rest.
        heard.push_back(message);
        return RefResult::SUCCEED;
    }
    std::vector<RefMessage> heard;

protected:
    void SetReference(int, ReferenceTarget* target) override { target_ = target; }

private:
    ReferenceTarget* target_ = nullptr;
};

class Evaluate : public EvaluateFixture {};

std::size_t count(Ogre::MaterialManager& materials) {
    std::size_t n = 0;
    for (auto it = materials.getResourceIterator(); it.hasMoreElements(); it.moveNext())
        ++n;
    return n;
}

TEST_F(Evaluate, DiffuseBitmapBecomesOneTechniqueOnePassOneUnit) {
    Mtl* engine = engineMaterial();
    workbench::StandardMaterial* stone = bitmapMaterial();
    // An ambient that is not black makes the black read back below a result of the compile, not a
    // value carried over.
    stone->ambient = Color(0.2f, 0.3f, 0.4f);
    engine->SetSubMtl(0, stone);
    // Listening starts after the render material is set, so what `engineSide` hears comes from the
    // evaluation.
    Listener hostSide(stone), engineSide(engine);

    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);

    Mtl* technique = engine->GetSubMtl(1);
    ASSERT_NE(technique, nullptr);
    EXPECT_EQ(technique->ClassID(), GESSO_TECHNIQUE_CLASS_ID);
    EXPECT_EQ(technique->GetName(), "technique_0");
    Mtl* pass = technique->GetSubMtl(0);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->ClassID(), GESSO_PASS_CLASS_ID);
    EXPECT_EQ(pass->GetName(), "pass_0");
    EXPECT_EQ(technique->GetSubMtl(1), nullptr);
    // The texture carries the colour: diffuse white, ambient black.
    EXPECT_EQ(block(pass).GetColor(pass_diffuse), Color(1, 1, 1));
    EXPECT_EQ(block(pass).GetColor(pass_ambient), Color(0, 0, 0));
    // A one-sided material without an opacity map: culling 2 and blend -1 here, against 1 and 0
    // for the two-sided one with an opacity map in the next test.
    EXPECT_EQ(block(pass).GetInt(pass_cullHardware), 2);
    EXPECT_EQ(block(pass).GetInt(pass_blendType), -1);
    Texmap* unit = pass->GetSubTexmap(0);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->ClassID(), GESSO_TEXTURE_UNIT_CLASS_ID);
    EXPECT_EQ(unit->GetName(), "textureUnit_0");
    EXPECT_EQ(bitmapFile(unit), flagstones());
    EXPECT_EQ(block(unit).GetInt(tu_texCoord), 0);
    EXPECT_EQ(pass->GetSubTexmap(1), nullptr);
    // The compile gave one technique, which went into slot 1, so the technique slots after it stay
    // empty.
    for (int slot = 2; slot <= 4; ++slot)
        EXPECT_EQ(engine->GetSubMtl(slot), nullptr) << slot;
    EXPECT_EQ(engine->GetSubMtl(0), stone) << "the render material stays";

    EXPECT_NE(std::find(hostSide.heard.begin(), hostSide.heard.end(), 0x14098u), hostSide.heard.end());
    EXPECT_NE(std::find(engineSide.heard.begin(), engineSide.heard.end(), REFMSG_CHANGE),
              engineSide.heard.end());
    // Nothing of the compile is left in the process.
    EXPECT_EQ(Ogre::MaterialManager::getSingletonPtr(), nullptr);
}

TEST_F(Evaluate, TwoSidedOpacityMappedGivesNoCullingAndAlphaBlend) {
    Mtl* engine = engineMaterial();
    workbench::StandardMaterial* glass = bitmapMaterial("Glass");
    glass->twoSided = true;
    glass->setTexmap(ID_OP, scene().add<workbench::BitmapTexture>(flagstones()));
    engine->SetSubMtl(0, glass);

    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    Mtl* pass = engine->GetSubMtl(1)->GetSubMtl(0);
    EXPECT_EQ(block(pass).GetInt(pass_cullHardware), 1);
    EXPECT_EQ(block(pass).GetInt(pass_cullSoftware), 1);
    EXPECT_EQ(block(pass).GetInt(pass_blendType), 0);
}

TEST_F(Evaluate, TilingAndRotationReadBackAsTheUnitsExportWritesThem) {
    Mtl* engine = engineMaterial();
    workbench::StandardMaterial* tiles = bitmapMaterial("Tiles");
    auto* map = static_cast<workbench::BitmapTexture*>(tiles->GetSubTexmap(ID_DI));
    // Four different values, so a mix-up of axes or settings would show: u tiling 2 and v tiling 4
    // must arrive as scale x 2 and scale y 4, the angle as 0.5 and the offset as 0.25.
    map->uvGen().uTiling = 2.0f;
    map->uvGen().vTiling = 4.0f;
    map->uvGen().wAngle = 0.5f;
    map->uvGen().uOffset = 0.25f;
    engine->SetSubMtl(0, tiles);

    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    IParamBlock2& unit = block(engine->GetSubMtl(1)->GetSubMtl(0)->GetSubTexmap(0));
    EXPECT_FLOAT_EQ(unit.GetFloat(tu_scaleX), 2.0f);
    EXPECT_FLOAT_EQ(unit.GetFloat(tu_scaleY), 4.0f);
    EXPECT_FLOAT_EQ(unit.GetFloat(tu_rotate), 0.5f);
    EXPECT_FLOAT_EQ(unit.GetFloat(tu_scrollX), 0.25f);
    EXPECT_EQ(unit.GetInt(tu_addressMode), 0);
}

TEST_F(Evaluate, MultiMaterialReadsBackItsFirstEntryOnly) {
    Mtl* engine = engineMaterial();
    auto* multi = scene().add<workbench::MultiMaterial>("Multi");
    auto* red = scene().add<workbench::StandardMaterial>("Red");
    red->diffuse = Color(1, 0, 0);
    auto* blue = scene().add<workbench::StandardMaterial>("Blue");
    blue->diffuse = Color(0, 0, 1);
    // An empty first place: the lowest place that holds a material is read back.
    multi->setSubMtl(1, red);
    multi->setSubMtl(2, blue);
    engine->SetSubMtl(0, multi);

    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    ASSERT_NE(engine->GetSubMtl(1), nullptr);
    EXPECT_EQ(block(engine->GetSubMtl(1)->GetSubMtl(0)).GetColor(pass_diffuse), Color(1, 0, 0));
    // Two entries are filled, yet one technique comes back: blue at place 2 is left out.
    EXPECT_EQ(engine->GetSubMtl(2), nullptr);
}

TEST_F(Evaluate, SlotsBeyondTheCompiledTechniquesKeepTheirTechniques) {
    Mtl* engine = engineMaterial();
    // Three techniques fill slots 1 to 3, but the bitmap material compiles to one. Slot 1
    // therefore gets a new object, while slots 2 and 3 must hold the same pointers as before.
    Mtl* old[3] = {technique(), technique(), technique()};
    for (int i = 0; i < 3; ++i)
        engine->SetSubMtl(i + 1, old[i]);
    engine->SetSubMtl(0, bitmapMaterial());

    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_NE(engine->GetSubMtl(1), old[0]);
    EXPECT_EQ(engine->GetSubMtl(1)->GetName(), "technique_0");
    EXPECT_EQ(engine->GetSubMtl(2), old[1]);
    EXPECT_EQ(engine->GetSubMtl(3), old[2]);
}

TEST_F(Evaluate, EvaluatingTwiceSeesTheHostMaterialsChange) {
    Mtl* engine = engineMaterial();
    auto* plain = scene().add<workbench::StandardMaterial>("Plain");
    plain->diffuse = Color(1, 0, 0);
    engine->SetSubMtl(0, plain);
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    // The same material under the same name, changed between two runs: a compiled result kept from
    // the first run would still give red.
    plain->diffuse = Color(0, 1, 0);
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_EQ(block(engine->GetSubMtl(1)->GetSubMtl(0)).GetColor(pass_diffuse), Color(0, 1, 0));
}

TEST_F(Evaluate, WrongKindsAndEmptySlotsChangeNothing) {
    Mtl* engine = engineMaterial();
    // FPS_OK tells that the call was dispatched, not that something was evaluated: an empty render
    // slot, a material of the wrong kind and a null material return it too.
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_EQ(engine->GetSubMtl(1), nullptr) << "no render material: no change";

    workbench::StandardMaterial* stone = bitmapMaterial();
    ASSERT_EQ(call(evaluateStd, stone), FPS_OK);
    ASSERT_EQ(call(evaluateMulti, stone), FPS_OK);
    ASSERT_EQ(call(evaluateStd, nullptr), FPS_OK);
    // The diffuse map is still a bitmap texture, so none of these calls replaced it with a texture
    // unit.
    EXPECT_EQ(stone->GetSubTexmap(ID_DI)->ClassID(), BMTEX_CLASS_ID);

    FPParams p{FPValue(TYPE_MTL, engine)};
    EXPECT_EQ(gesso()->Invoke(2, &p), FPS_NO_SUCH_FUNCTION);
}

TEST_F(Evaluate, EvaluateMultiWrapsEveryPlaceInAnEngineMaterial) {
    auto* multi = scene().add<workbench::MultiMaterial>("Multi");
    auto* red = scene().add<workbench::StandardMaterial>("Red");
    red->diffuse = Color(1, 0, 0);
    auto* blue = scene().add<workbench::StandardMaterial>("Blue");
    blue->diffuse = Color(0, 0, 1);
    multi->setSubMtl(0, red);
    multi->setSubMtl(1, blue);
    // Red stands in two places and place 2 is empty. Both red places must pass the same checks;
    // whether they share one engine material is left open.
    multi->setSubMtl(3, red);

    ASSERT_EQ(call(evaluateMulti, multi), FPS_OK);
    const struct {
        int place;
        const char* name;
        Mtl* shown;
        Color diffuse;
    } expected[] = {{0, "ogre_Red", red, Color(1, 0, 0)},
                    {1, "ogre_Blue", blue, Color(0, 0, 1)},
                    {3, "ogre_Red", red, Color(1, 0, 0)}};
    for (const auto& e : expected) {
        Mtl* m = multi->GetSubMtl(e.place);
        ASSERT_NE(m, nullptr) << e.place;
        EXPECT_EQ(m->ClassID(), GESSO_MATERIAL_CLASS_ID) << e.place;
        EXPECT_EQ(m->GetName(), e.name);
        EXPECT_EQ(m->GetSubMtl(0), e.shown) << "the host still shows the old material";
        ASSERT_NE(m->GetSubMtl(1), nullptr) << e.place;
        EXPECT_EQ(m->GetSubMtl(2), nullptr) << e.place;
        EXPECT_EQ(block(m->GetSubMtl(1)->GetSubMtl(0)).GetColor(pass_diffuse), e.diffuse) << e.place;
        // The host shows the engine material through its render material.
        EXPECT_EQ(m->GetDiffuse(), e.diffuse) << e.place;
    }
    EXPECT_EQ(multi->GetSubMtl(2), nullptr) << "empty places are skipped";
}

// The live viewport's engine: its material manager is used and keeps none of the compiled
// materials, so a second Evaluate sees the host material's change.
TEST_F(Evaluate, InARunningEngineTheCompiledMaterialsAreRemovedAgain) {
    // Built by hand without a Root, in order of dependence: the material manager registers with
    // the resource groups and must also leave them, so it is declared last and destroyed first.
    Ogre::LogManager logs;
    logs.createLog("", true, false, true);
    Ogre::ResourceGroupManager groups;
    Ogre::LodStrategyManager strategies;
    Ogre::DefaultTextureManager textures;
    Ogre::MaterialManager materials;
    materials.initialise();
    // Taken after initialise(), which adds default materials of its own, so the later check
    // compares with this number and not with zero.
    const std::size_t before = count(materials);

    Mtl* engine = engineMaterial();
    auto* plain = scene().add<workbench::StandardMaterial>("Plain");
    plain->diffuse = Color(1, 0, 0);
    engine->SetSubMtl(0, plain);
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_EQ(count(materials), before);
    EXPECT_FALSE(materials.getByName("__GESSO_"));
    plain->diffuse = Color(0, 1, 0);
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_EQ(block(engine->GetSubMtl(1)->GetSubMtl(0)).GetColor(pass_diffuse), Color(0, 1, 0));
    // The singleton is the same object as before, so the evaluation neither replaced nor destroyed
    // the manager it found.
    EXPECT_EQ(Ogre::MaterialManager::getSingletonPtr(), &materials);
}

class EvaluateWithoutExporter : public EvaluateFixture {
protected:
    // Loads Gesso alone; TearDown is inherited unchanged.
    void SetUp() override { load(false); }
};

TEST_F(EvaluateWithoutExporter, ChangesNothingButEvaluateMultiStillWraps) {
    Mtl* engine = engineMaterial();
    engine->SetSubMtl(0, bitmapMaterial());
    // Without the exporter there is nothing to compile with: the call still reports FPS_OK and
    // slot 1 stays empty.
    ASSERT_EQ(call(evaluateStd, engine), FPS_OK);
    EXPECT_EQ(engine->GetSubMtl(1), nullptr);

    auto* multi = scene().add<workbench::MultiMaterial>("Multi");
    multi->setSubMtl(0, bitmapMaterial("Red"));
    ASSERT_EQ(call(evaluateMulti, multi), FPS_OK);
    Mtl* wrapped = multi->GetSubMtl(0);
    ASSERT_EQ(wrapped->ClassID(), GESSO_MATERIAL_CLASS_ID);
    EXPECT_EQ(wrapped->GetName(), "ogre_Red");
    // Wrapping and naming work without the exporter, the techniques do not; the wrapper therefore
    // has an empty slot 1.
    EXPECT_EQ(wrapped->GetSubMtl(1), nullptr);
}

} // namespace
