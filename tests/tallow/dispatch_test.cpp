// The interface "Tallow" by function id: the published table, the two descriptors, the
// dispatcher's id range and the scene-settings operations with their clamps and storage.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/node_animation.h"
#include "common/plugin_ids.h"
#include "exporter/frame/settings_store.h"
#include "host/plugin/core_interfaces.h"
#include "support/viewport_stub.h"
#include "tallow_fixture.h"
#include "workbench/scene/standard_material.h"

namespace {

// One published function as a caller sees it. The length of `paramDescriptions` is also the
// expected number of parameters.
struct TableRow {
    FunctionID id;
    const char* signature;   // as FPSignature shows it
    const char* description; // of the function, then of each parameter
    std::vector<const char*> paramDescriptions;
};

// The rows stand in publishing order, because the test compares them with the descriptor by
// position. Id 24 is left out on purpose: the function answers when called but is not published.
// Rows with an id of 6 or more are also the expected content of the core descriptor, so a new row
// there affects two tests.
const TableRow kTable[] = {
    {0,
     "Tallow.exportMesh(node: node, time: time, filename: string)",
     "Export mesh",
     {"Node", "TimeValue", "File name"}},
    {1,
     "Tallow.addNode(node: node, time: time, val: interface)",
     "Add Entity",
     {"Node", "TimeValue", "Value"}},
    {2, "Tallow.updateScene(node: node)", "Update scene", {"Node"}},
    {3,
     "Tallow.updateMaterial(mtl: material, string: string, val: value)",
     "Update Material",
     {"Mtl", "String", "Value"}},
    {4, "Tallow.getExporterPtr(): value", "Get ExporterPtr", {}},
    {5,
     "Tallow.compileAnimation(node: node, val: value, val: value)",
     "Compile Animation",
     {"Node", "Value", "Value"}},
    {6, "Tallow.setSceneMgrType(sceneType: index)", "Set SceneManager Type", {"Scene Type"}},
    {7, "Tallow.setWorldGeometry(filename: string)", "Set World Geometry", {"File name"}},
    {8, "Tallow.setShadowType(shadowType: index)", "Set Shadow Type", {"Shadow Type"}},
    {9,
     "Tallow.setShadowColor(red: integer, green: integer, blue: integer)",
     "Set Shadow Color",
     {"Red Component", "Green Component", "Blue Component"}},
    {10, "Tallow.setShadowSettings(size: integer, count: integer)", "Set Shadow Settings", {"Size", "Count"}},
    {11, "Tallow.getSceneMgrType(): integer", "Get SceneManager Type", {}},
    {12, "Tallow.getWorldGeometry(): string object", "Get World Geometry", {}},
    {13, "Tallow.getShadowType(): integer", "Get Shadow Type", {}},
    {14, "Tallow.getShadowColor(): colour", "Get Shadow Color", {}},
    {15, "Tallow.getShadowSize(): integer", "Get Shadow Size", {}},
    {16, "Tallow.getShadowCount(): integer", "Get Shadow Count", {}},
    {17, "Tallow.setSkyType(skyType: index)", "Set Sky Type", {"Value"}},
    {18, "Tallow.setSkyMaterial(setSkyMaterial: material)", "Set Sky Material", {"Mtl"}},
    {19,
     "Tallow.setSkySettings(drawFirst: bool, dist: real, scale: real, tiling: real, bow: real, xSegments: "
     "integer, ySegments: integer)",
     "Set Sky Settings",
     {"Value", "Value", "Value", "Value", "Value", "Value", "Value"}},
    {20, "Tallow.getSkyType(): integer", "Get Sky Type", {}},
    {21, "Tallow.getSkyMaterial(): material", "Get Sky Mtl", {}},
    {22, "Tallow.getSkyDrawFirst(): bool", "Get Sky Draw First", {}},
    {23, "Tallow.getSkyDist(): real", "Get Sky Dist", {}},
    {25, "Tallow.getSkyTiling(): real", "Get Sky Tiling", {}},
    {26, "Tallow.getSkyBow(): real", "Get Sky Bow", {}},
    {27, "Tallow.getSkyXSegments(): integer", "Get Sky Segments", {}},
    {28, "Tallow.getSkyYSegments(): integer", "Get Sky Segments", {}},
    {29, "Tallow.loadSettings(clearSettings: bool)", "Load Settings", {"Value"}},
    {30, "Tallow.saveSettings()", "Save Settings", {}},
};

using TallowDispatch = TallowFixture;

// Invokes by id and reports a refusal with the descriptor's own error text. The failure is not
// fatal: the caller goes on with whatever `result` holds. `params` is taken by value because
// Invoke wants a pointer to a list it may change, and a call without arguments passes an empty
// list rather than null.
FPValue call(FPInterface& fpi, FunctionID id, FPParams params = {}) {
    FPValue result;
    EXPECT_EQ(fpi.Invoke(id, result, &params), FPS_OK) << "id " << id << ": " << fpi.GetLastError();
    return result;
}

TEST_F(TallowDispatch, PublishesTheTabulatedFunctions) {
    // Fatal, because the loop indexes both lists with the same counter.
    ASSERT_EQ(tallow->functions.size(), std::size(kTable));
    for (std::size_t i = 0; i < std::size(kTable); ++i) {
        const TableRow& row = kTable[i];
        const FPFunctionDef& fn = tallow->functions[i];
        SCOPED_TRACE(row.signature);
        EXPECT_EQ(fn.ID, row.id);
        EXPECT_EQ(FPSignature(*tallow, fn), row.signature);
        EXPECT_EQ(fn.description, row.description);
        EXPECT_EQ(fn.flags, 0u);
        // Fatal for the same reason: the inner loop reads the row's descriptions by the function's
        // parameter index.
        ASSERT_EQ(fn.params.size(), row.paramDescriptions.size());
        for (std::size_t p = 0; p < fn.params.size(); ++p)
            EXPECT_EQ(fn.params[p].description, row.paramDescriptions[p]);
    }
    EXPECT_TRUE(tallow->Problems().empty());
}

// Two descriptors share one interface id. The first is reached through the plug-in's class
// descriptor, the second through the global core lookup; only the second has the FP_CORE flag, and
// its class descriptor is null.
TEST_F(TallowDispatch, ClassAndCoreDescriptorsAreFoundByTheirLookups) {
    ClassDesc* cd = GetClassDirectory().FindClass(SCENE_EXPORT_CLASS_ID, TALLOW_CLASS_ID);
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->GetInterface(TALLOW_INTERFACE_ID), tallow);
    EXPECT_EQ(GetCOREInterface(TALLOW_INTERFACE_ID), core);
    EXPECT_EQ(tallow->flags, 0u);
    EXPECT_EQ(core->flags, FP_CORE);
    EXPECT_EQ(core->cd, nullptr);
    for (ExporterInterface* desc : {tallow, core}) {
        EXPECT_EQ(desc->internal_name, "Tallow");
        EXPECT_EQ(desc->description, "DazoZuduzade");
        EXPECT_TRUE(desc->ID == TALLOW_INTERFACE_ID);
    }
    std::vector<FunctionID> coreIds;
    for (const FPFunctionDef& fn : core->functions)
        coreIds.push_back(fn.ID);
    std::vector<FunctionID> expected;
    // The core descriptor publishes ids from 6 up, in the same order. Ids 0 to 5, which take
    // nodes, materials or raw pointers, are published by the class descriptor alone.
    for (const TableRow& row : kTable)
        if (row.id >= 6)
            expected.push_back(row.id);
    EXPECT_EQ(coreIds, expected);
}

// Id 24 has no table entry but reaches getSkyScale; either descriptor dispatches every id from
// 0 to 30 and refuses the rest.
TEST_F(TallowDispatch, DispatchesIdsZeroToThirty) {
    // Set directly in the shared settings, so reading it through both descriptors shows that
    // neither keeps a copy of its own.
    sceneSettings().skyScale = 2.5f;
    for (ExporterInterface* desc : {tallow, core}) {
        FPValue scale = call(*desc, TallowFn::getSkyScale);
        EXPECT_EQ(scale.type, TYPE_FLOAT);
        EXPECT_FLOAT_EQ(scale.f(), 2.5f);
        // Id 4 is not among the core descriptor's published functions, yet it dispatches there and
        // gives the same list as the class descriptor.
        FPValue pointers = call(*desc, 4);
        EXPECT_EQ(pointers.v().AsPointer(), tallow->getExporterPtr());
        // -1 and 31 are the nearest ids outside the range on either side.
        for (FunctionID id : {-1, 31, 1000}) {
            FPValue ignored;
            EXPECT_EQ(desc->Invoke(id, ignored, nullptr), FPS_NO_SUCH_FUNCTION) << id;
        }
    }
    // A surplus argument is a failed call, not an unknown function, even for the id that has no
    // published definition to count against.
    FPParams extra{FPValue(TYPE_INT, 1)};
    FPValue ignored;
    EXPECT_EQ(tallow->Invoke(TallowFn::getSkyScale, ignored, &extra), FPS_FAIL);
}

TEST_F(TallowDispatch, RefusesArgumentsThatDoNotFitNamingTheParameter) {
    // Only the second of the three arguments has the wrong type; the message counts from 1 and so
    // names argument 2.
    FPParams wrongType{FPValue(TYPE_INT, 1), FPValue(TYPE_STRING, std::string("green")),
                       FPValue(TYPE_INT, 3)};
    FPValue ignored;
    EXPECT_EQ(core->Invoke(9, ignored, &wrongType), FPS_FAIL);
    EXPECT_EQ(core->GetLastError(),
              "Tallow.setShadowColor: argument 2 \"green\" must be integer, got string");
    FPParams tooFew{FPValue(TYPE_INT, 1)};
    EXPECT_EQ(tallow->Invoke(10, ignored, &tooFew), FPS_FAIL);
    EXPECT_EQ(tallow->GetLastError(), "Tallow.setShadowSettings takes 2 argument(s), 1 given");
    // A refused call must change nothing. Had the fitting red value of 1 been stored before green
    // was checked, the colour would no longer be plain black.
    EXPECT_EQ(sceneSettings().shadowColour, Ogre::ColourValue(0, 0, 0, 1));
}

// The single-precision 1/255 times each component, alpha 1.
TEST_F(TallowDispatch, ShadowColourIsStoredInSinglePrecisionSteps) {
    call(*core, 9, {FPValue(TYPE_INT, 255), FPValue(TYPE_INT, 128), FPValue(TYPE_INT, 0)});
    const Ogre::ColourValue stored = sceneSettings().shadowColour;
    // Exact comparison on purpose: the component is multiplied by the rounded 1/255, which may
    // differ in the last bit from dividing by 255. The looser checks below only tie the results to
    // readable numbers, 128 giving about 0.501961.
    EXPECT_EQ(stored.r, 255.0f * (1.0f / 255.0f));
    EXPECT_EQ(stored.g, 128.0f * (1.0f / 255.0f));
    EXPECT_NEAR(stored.r, 1.0f, 1e-6f);
    EXPECT_NEAR(stored.g, 0.501961f, 1e-6f);
    EXPECT_EQ(stored.b, 0.0f);
    EXPECT_EQ(stored.a, 1.0f);
    FPValue colour = call(*core, 14);
    EXPECT_EQ(colour.type, TYPE_COLOR);
    // The host colour has no alpha, so only the three components come back.
    EXPECT_EQ(colour.clr(), Color(stored.r, stored.g, 0.0f));
}

// `given` goes in through one id and `stored` is what the matching getter must return.
struct ClampCase {
    FunctionID setter;
    int given;
    FunctionID getter;
    int stored;
};

TEST_F(TallowDispatch, SettersClampAsPublished) {
    // A value out of range falls back to 0 instead of the nearest limit: shadow type 4 gives 0,
    // not 3, and sky type -1 gives 0. The scene manager type (ids 6 and 11) is stored as given,
    // even -5.
    const ClampCase cases[] = {
        {17, 7, 20, 0}, {17, -1, 20, 0}, {17, 3, 20, 3}, {8, 9, 13, 0},
        {8, 4, 13, 0},  {8, 3, 13, 3},   {6, 9, 11, 9},  {6, -5, 11, -5},
    };
    for (const ClampCase& c : cases) {
        // The setters take an index value while the getters answer with a plain integer, hence the
        // type check below.
        call(*tallow, c.setter, {FPValue(TYPE_INDEX, c.given)});
        FPValue got = call(*tallow, c.getter);
        EXPECT_EQ(got.type, TYPE_INT);
        EXPECT_EQ(got.i(), c.stored) << "setter " << c.setter << " with " << c.given;
    }
}

TEST_F(TallowDispatch, WorldGeometryAndShadowSettingsAreStored) {
    call(*core, 7, {FPValue(TYPE_STRING, std::string("terrain.cfg"))});
    // A null name is ignored, so the name set just before must still be there.
    core->setWorldGeometry(nullptr);
    FPValue geometry = call(*core, 12);
    EXPECT_EQ(geometry.type, TYPE_TSTR);
    EXPECT_EQ(geometry.s(), "terrain.cfg");
    call(*core, 10, {FPValue(TYPE_INT, 1024), FPValue(TYPE_INT, 3)});
    EXPECT_EQ(call(*core, 15).i(), 1024);
    EXPECT_EQ(call(*core, 16).i(), 3);
}

// Records the sky update the exporter forwards.
class SkyViewport : public ViewportStub {
public:
    void setSkySettings(int type, Mtl* mtl, bool drawFirst, float dist, float scale, float tiling, float bow,
                        int x, int y) override {
        // The whole update becomes one string, so a single comparison covers all arguments and
        // their order. std::to_string prints floats with six decimals and the bool as 0 or 1; a
        // missing material shows as a dash.
        calls.push_back(std::to_string(type) + " " + (mtl ? mtl->GetName() : "-") + " " +
                        std::to_string(drawFirst) + " " + std::to_string(dist) + " " + std::to_string(scale) +
                        " " + std::to_string(tiling) + " " + std::to_string(bow) + " " + std::to_string(x) +
                        " " + std::to_string(y));
    }
    std::vector<std::string> calls;
};

TEST_F(TallowDispatch, SkySettingsAreStoredAndForwardedToTheViewport) {
    auto* sky = scene().add<workbench::StandardMaterial>("Clouds");
    call(*core, 18, {FPValue(TYPE_MTL, static_cast<Mtl*>(sky))});
    // The material is kept as a reference on the scene's root node, not just as a pointer in the
    // settings.
    EXPECT_EQ(scene().root()->GetReference(SKY_MATERIAL_REF), sky);
    // Function 19 carries neither type nor material, so both must be set beforehand for the
    // forwarded update to include them.
    call(*core, 17, {FPValue(TYPE_INDEX, 2)});
    const FPParams sky7{FPValue(TYPE_BOOL, false), FPValue(TYPE_FLOAT, 900.0f), FPValue(TYPE_FLOAT, 2.0f),
                        FPValue(TYPE_FLOAT, 4.0f), FPValue(TYPE_FLOAT, 0.5f),   FPValue(TYPE_INT, 8),
                        FPValue(TYPE_INT, 12)};
    call(*core, 19, sky7); // no viewport: stored only
    SkyViewport viewport;
    *tallow->getExporterPtr()->viewportInterface = &viewport;
    call(*core, 19, sky7);
    // Exactly one entry: the call made before the viewport was attached is not replayed, and this
    // one is forwarded once.
    EXPECT_EQ(viewport.calls,
              std::vector<std::string>{"2 Clouds 0 900.000000 2.000000 4.000000 0.500000 8 12"});
    EXPECT_EQ(call(*core, 20).i(), 2);
    EXPECT_EQ(call(*core, 21).mtl(), sky);
    EXPECT_FALSE(call(*core, 22).b());
    EXPECT_FLOAT_EQ(call(*core, 23).f(), 900.0f);
    // The scale is read through the unpublished id 24.
    EXPECT_FLOAT_EQ(call(*core, 24).f(), 2.0f);
    EXPECT_FLOAT_EQ(call(*core, 25).f(), 4.0f);
    EXPECT_FLOAT_EQ(call(*core, 26).f(), 0.5f);
    EXPECT_EQ(call(*core, 27).i(), 8);
    EXPECT_EQ(call(*core, 28).i(), 12);
}

// The same within the six significant digits of the stored text.
bool sameSettings(const SceneSettings& a, const SceneSettings& b) {
    // 128/255 is about 0.50196078 and comes back from six digits as 0.501961, off by about 2e-7,
    // which the 1e-6 limit lets through. The other floats are compared exactly, so test values for
    // them must survive six digits unchanged, as 1.5 and 0.25 do. Alpha is not compared.
    const Ogre::ColourValue d = a.shadowColour - b.shadowColour;
    const bool sameColour = std::fabs(d.r) < 1e-6f && std::fabs(d.g) < 1e-6f && std::fabs(d.b) < 1e-6f;
    return a.sceneManagerType == b.sceneManagerType && a.worldGeometry == b.worldGeometry &&
           a.shadowType == b.shadowType && sameColour && a.shadowTextureSize == b.shadowTextureSize &&
           a.shadowTextureCount == b.shadowTextureCount && a.skyType == b.skyType &&
           a.skyMaterial == b.skyMaterial && a.skyDist == b.skyDist && a.skyScale == b.skyScale &&
           a.skyTiling == b.skyTiling && a.skyDrawFirst == b.skyDrawFirst && a.skyBow == b.skyBow &&
           a.skyXSegments == b.skyXSegments && a.skyYSegments == b.skyYSegments;
}

// Saves through id 30, wipes the settings in memory and loads through id 29. A new setting has to
// be given a value here and added to sameSettings, or its loss would go unnoticed.
TEST_F(TallowDispatch, SavedSettingsLoadBackTheSame) {
    auto* sky = scene().add<workbench::StandardMaterial>("Sky");
    tallow->setSceneMgrType(2);
    tallow->setWorldGeometry("terrain.cfg");
    tallow->setShadowType(3);
    tallow->setShadowColor(255, 128, 0);
    tallow->setShadowSettings(2048, 2);
    tallow->setSkyType(3);
    tallow->setSkyMaterial(sky);
    tallow->setSkySettings(false, 4000.0f, 1.5f, 12.0f, 0.25f, 20, 24);
    call(*core, 30);
    // A copy, not a reference: the shared settings are overwritten in the next step.
    const SceneSettings saved = sceneSettings();

    // With the memory back at its defaults, the values can only return from what was stored in the
    // scene.
    sceneSettings() = SceneSettings();
    call(*core, 29, {FPValue(TYPE_BOOL, false)});
    EXPECT_TRUE(sameSettings(sceneSettings(), saved));
}

// The reset leaves the scene unread: the stored settings do not come back.
TEST_F(TallowDispatch, LoadSettingsWithClearResetsWithoutReadingTheScene) {
    tallow->setSceneMgrType(4);
    tallow->setShadowType(2);
    tallow->setSkyType(1);
    tallow->saveSettings();
    call(*tallow, 29, {FPValue(TYPE_BOOL, true)});
    // A freshly built object supplies the defaults, so the test does not repeat their values.
    SceneSettings reset;
    EXPECT_EQ(sceneSettings().sceneManagerType, reset.sceneManagerType);
    EXPECT_EQ(sceneSettings().shadowType, reset.shadowType);
    EXPECT_EQ(sceneSettings().skyType, reset.skyType);
    // The saved property is still in the scene, which shows that the reset touched the settings in
    // memory and did not erase what was stored.
    EXPECT_TRUE(scene().root()->UserPropExists(SettingsKey::sceneManager));
}

// The list's entries are where the viewport writes; each is a field of the library's context.
TEST_F(TallowDispatch, ExporterPointersAddressTheEngineContext) {
    const ExporterPointers* p = tallow->getExporterPtr();
    EngineContext& ec = engineContext();
    EXPECT_EQ(p->viewportInterface, &ec.viewportInterface);
    EXPECT_EQ(p->liveMode, &ec.liveMode);
    EXPECT_EQ(p->sceneManager, &ec.sceneManager);
    EXPECT_EQ(p->meshManager, &ec.meshManager);
    EXPECT_EQ(p->skeletonManager, &ec.skeletonManager);
    EXPECT_EQ(p->liveMaterialMode, &ec.liveMaterialMode);
    EXPECT_EQ(p->materialManager, &ec.materialManager);
    EXPECT_EQ(p->logManager, &ec.logManager);
    EXPECT_EQ(p->liveHardwareBufferManager, &ec.liveHardwareBufferManager);
    EXPECT_EQ(p->engineMaterialMode, &ec.engineMaterialMode);
    // Both descriptors hand out the very same list, not equal copies.
    EXPECT_EQ(core->getExporterPtr(), p);
}

// The caller's lists travel as pointer values; the node moves in the first clip only.
TEST_F(TallowDispatch, CompileAnimationAppendsToTheCallersList) {
    workbench::SceneNode* node = cube("Mover", Point3(0, 0, 0));
    const int tpf = scene().ticksPerFrame();
    workbench::Scene::keyframes(node)->addPositionKey(0, Point3(0, 0, 0));
    // Keys are set in ticks while the clips below are given in frames, so frame 10 is 10 * tpf.
    workbench::Scene::keyframes(node)->addPositionKey(10 * tpf, Point3(10, 0, 0));
    AnimationClipList clips(2);
    clips[0].name = "slide";
    clips[0].end = 10;
    clips[1].name = "rest";
    clips[1].start = 20;
    clips[1].end = 30;
    NodeAnimationList result(1); // entries already there stay
    call(*tallow, 5,
         {FPValue(TYPE_INODE, static_cast<INode*>(node)), FPValue(TYPE_VALUE, &clips),
          FPValue(TYPE_VALUE, &result)});
    // The entry that was already there plus one for "slide". The node rests from frame 20 to 30,
    // so the second clip adds nothing.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[1].name, "slide");
    ASSERT_FALSE(result[1].keys.empty());
    // The clip ends on the second key, where the node has moved 10 units along x.
    EXPECT_NEAR(result[1].keys.back().translation.x, 10.0f, 1e-4f);
    // Null lists are no lists to fill.
    call(*tallow, 5,
         {FPValue(TYPE_INODE, static_cast<INode*>(node)), FPValue(TYPE_VALUE, ScriptValue()),
          FPValue(TYPE_VALUE, ScriptValue())});
}

// exportMesh writes one node's mesh under the given name, and its material script beside it.
TEST_F(TallowDispatch, ExportMeshWritesTheNodesMeshToTheFile) {
    workbench::SceneNode* node = cube("Crate", Point3(1, 2, 3));
    // The space in the name is deliberate: mesh and script must both refer to the material as
    // Crate_Wood, or the engine would not find it.
    node->SetMtl(scene().add<workbench::StandardMaterial>("Crate Wood"));
    const std::filesystem::path file = std::filesystem::absolute("meshes/crate_only.mesh");
    // The target folder is made here, before the export is asked to write into it.
    std::filesystem::create_directories(file.parent_path());
    call(*tallow, 0,
         {FPValue(TYPE_INODE, static_cast<INode*>(node)), FPValue(TYPE_TIMEVALUE, 0),
          FPValue(TYPE_STRING, file.string())});
    std::ifstream mesh(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(mesh)), std::istreambuf_iterator<char>());
    // The serializer's version text near the start of the file shows that a real mesh was written;
    // the material name shows that the submesh refers to it.
    EXPECT_NE(bytes.find("[MeshSerializer_v"), std::string::npos);
    EXPECT_NE(bytes.find("Crate_Wood"), std::string::npos);
    std::ifstream script(file.parent_path() / "crate_only.material");
    const std::string text((std::istreambuf_iterator<char>(script)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("material Crate_Wood"), std::string::npos);
    // Exporting a single mesh must leave the shared state of a scene export as it was: no export
    // folder and no materials noted as exported.
    EXPECT_TRUE(exportFolder().empty());
    EXPECT_TRUE(exportedMaterials().empty());

    FPValue ignored;
    // A node without geometry: the arguments fit, so the failure comes from the function itself
    // and its text follows the function's name in the error.
    FPParams noMesh{FPValue(TYPE_INODE, static_cast<INode*>(scene().createNode("Empty"))),
                    FPValue(TYPE_TIMEVALUE, 0), FPValue(TYPE_STRING, file.string())};
    EXPECT_EQ(tallow->Invoke(0, ignored, &noMesh), FPS_FAIL);
    EXPECT_EQ(tallow->GetLastError(), "Tallow.exportMesh failed: exportMesh Empty: the node has no mesh");
}

} // namespace
