/*
 * Saves scenes to JSON, reads them back and compares the result, once over the scene files on disk
 * and once over a scene built in code. A round trip is judged in two ways: two successive saves
 * must be equal as JSON, and selected fields and pointers of the scene read back must hold the
 * expected values. The second way matters because a value the writer drops is absent from both
 * saves and leaves them equal. The remaining tests cover plug-in creation hooks, the files written
 * to disk and placeholder plug-in materials that refer to other entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/math/quat.h"
#include "workbench/document/scene_document.h"
#include "workbench/scene/biped_controller.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/blend_material.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/derived_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/multi_material.h"
#include "workbench/scene/physique_modifier.h"
#include "workbench/scene/primitive_object.h"
#include "workbench/scene/shell_material.h"
#include "workbench/scene/skin_modifier.h"
#include "workbench/scene/standard_material.h"

using namespace workbench;
namespace fs = std::filesystem;

namespace {

// The search does not descend into subfolders, and the files come in whatever order the file
// system gives, so tests must not rely on that order. A folder that does not exist makes the
// iterator throw instead of giving an empty list.
std::vector<fs::path> documents() {
    std::vector<fs::path> all;
    for (const char* dir : {SAMPLES_DIR, TEST_DATA_DIR "/scenes"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json")
                all.push_back(e.path());
    return all;
}

// Save, load and save again: the two saves are the same document.
void expectStableRoundTrip(Scene& scene, const std::string& label) {
    // The first save is the reference, not the file the scene came from: a source file may order
    // or spell things differently from the writer and still pass.
    const nlohmann::json first = writeScene(scene);
    std::unique_ptr<Scene> again = readScene(first, label);
    EXPECT_EQ(writeScene(*again), first) << label;
}

TEST(DocumentRoundTrip, EverySampleAndFixture) {
    const auto files = documents();
    // Without this check a wrong or empty folder would let the test pass with the loop never
    // entered.
    ASSERT_FALSE(files.empty());
    for (const fs::path& f : files) {
        // The trace puts the file name on failures raised anywhere inside the loop body, including
        // those without a label of their own.
        SCOPED_TRACE(f.string());
        std::unique_ptr<Scene> scene = loadScene(f.string());
        expectStableRoundTrip(*scene, f.string());
    }
}

TEST(DocumentRoundTrip, InstancesStayInstances) {
    std::unique_ptr<Scene> loaded = loadScene(SAMPLES_DIR "/courtyard.json");
    // The scene under test has been through one save and one load, so the pointer checks below
    // test the sharing that the written document expresses.
    std::unique_ptr<Scene> scene = readScene(writeScene(*loaded), "again.json");
    SceneNode* a = scene->findNode("Crate01");
    SceneNode* b = scene->findNode("Crate02");
    ASSERT_TRUE(a && b);
    // Equal pointers mean that both crates use one object. A reader that built a copy for each
    // node would give equal values but different addresses.
    EXPECT_EQ(a->GetObjectRef(), b->GetObjectRef());
    EXPECT_EQ(a->GetMtl(), b->GetMtl());
    // The counterpart of the check above: sharing must not spread to a node with an object of its
    // own.
    EXPECT_NE(a->GetObjectRef(), scene->findNode("Tower")->GetObjectRef());
}

// A scene that holds one of everything the document format knows.
struct Everything {
    // Tests construct their own instance, so they can't disturb each other. Several of them read
    // back fixed positions from this scene, such as root reference 3 and node index 3, so adding
    // or moving nodes and references here can mean changing those checks.
    Scene scene;
    Everything() {
        scene.setFrameRate(25);
        scene.setAnimationRange(Interval(-96, 2500)); // not on frame boundaries: written in ticks
        scene.setCurrentTime(48);
        scene.setBitmapPaths({"maps", "/opt/textures"});
        auto* tex = scene.add<BitmapTexture>("C:\\art\\brick.png", "Brick");
        tex->setAlphaSource(ALPHA_RGB);
        tex->uvGen().uOffset = 0.25f;
        tex->uvGen().vTiling = 3.0f;
        tex->uvGen().wAngle = 0.5f;
        tex->uvGen().tiling = U_MIRROR | V_WRAP;
        tex->uvGen().mapChannel = 2;
        auto* std1 = scene.add<StandardMaterial>("Brick wall");
        std1->selfIllumColorOn = true;
        std1->selfIllumColor = Color(0.1f, 0.2f, 0.3f);
        std1->opacity = 0.5f;
        // One texture fills two slots of the material and is also the mask of the blend below, so
        // the document has to express a shared texture.
        std1->setTexmap(ID_DI, tex, 0.75f);
        std1->setTexmap(ID_OP, tex, 1.0f, false);
        auto* std2 = scene.add<StandardMaterial>("Brick wall"); // same name, other material
        auto* multi = scene.add<MultiMaterial>("Multi");
        multi->setSubMtl(0, std1);
        // Slots 1 and 2 are left unset. The gap has to survive: the test expects four slots, from
        // 0 to 3, with slot 1 null.
        multi->setSubMtl(3, std2);
        auto* blend = scene.add<BlendMaterial>("Blend");
        blend->setSubMtl(1, std1);
        blend->setMask(tex);
        blend->setMixAmount(0.3f);
        auto* shell = scene.add<ShellMaterial>("Shell");
        shell->setSubMtl(0, std2);
        shell->setSubMtl(1, blend);
        PluginData pd;
        pd.classId = Class_ID(0x48D6E8B2, 0x2530CAD5);
        pd.superClass = MATERIAL_CLASS_ID;
        // The bytes include 0 and 255, the two ends of the range, so neither a text conversion
        // that stops at zero nor a signed byte would return them intact.
        pd.chunks.push_back({0x10, {0, 1, 2, 255}});
        // The list mixes an integer, a fraction and a string, so the element types have to be kept
        // one by one.
        pd.paramBlocks = {{"block", 0}, {"values", {1, 2.5, "x"}}};
        auto* plugin = scene.add<PluginMaterial>(pd);
        plugin->SetName("Engine");

        Mesh m;
        m.setNumVerts(3);
        // 0.1f has no exact binary form and 1e-7f is tiny, so the number text has to carry enough
        // digits to give back the same floats.
        m.setVert(0, Point3(0.1f, 0.0f, 0.0f));
        m.setVert(1, {1, 0, 0});
        m.setVert(2, Point3(0.0f, 1.0f, 1e-7f));
        m.setNumFaces(1);
        m.getFace(0).setVerts(0, 1, 2);
        // Bits 0 and 31 are set. The top bit makes the value exceed a signed 32-bit integer, so it
        // has to travel as unsigned.
        m.getFace(0).setSmGroup(0x80000001u);
        m.getFace(0).setMatID(3);
        // The edge bits are cleared before one is set, because the face may start with others on;
        // flags outside the edge mask stay as they were.
        m.getFace(0).flags = (m.getFace(0).flags & ~EDGE_ALL) | EDGE_A;
        // Channel 2 is not among these, and the test reads it back as unsupported, which shows
        // that reading does not fill in the channels between 1 and 99.
        for (int ch : {MAP_ALPHA, MAP_VERTEX_COLOR, 1, 99}) {
            m.setMapSupport(ch, true);
            m.Map(ch).tv = {Point3(0, 0, 0), Point3(1.0f, 0.5f, 0.0f)};
            m.Map(ch).tf.resize(1);
            // Only two map vertices exist per channel, so the valid indices are 0 and 1 and the
            // last corner repeats 1.
            m.Map(ch).tf[0].setTVerts(0, 1, 1);
        }
        m.specifiedNormals.normals = {{0, 0, 1}};
        m.specifiedNormals.faces.resize(1);
        auto* mesh = scene.add<MeshObject>(m);
        auto* stack = scene.add<DerivedObject>(mesh);

        SceneNode* bone = scene.createNode("Bone");
        bone->setController(scene.add<BipedController>(BipedPart::Body));
        SceneNode* twin1 = scene.createNode("Twin", bone);
        SceneNode* twin2 = scene.createNode("Twin");
        auto* skin = scene.add<SkinModifier>();
        // The null keeps place 1 occupied. Weights name bones by index, so dropping it would move
        // the second Twin from 2 to 1 and leave the weights pointing at the wrong place.
        skin->setBones({bone, nullptr, twin2});
        // One entry per mesh vertex, each a list of bone index and weight. The first vertex is
        // split evenly between bones 0 and 2, the second has no weights at all, and the third
        // belongs wholly to bone 0.
        skin->setWeights({{{0, 0.5f}, {2, 0.5f}}, {}, {{0, 1.0f}}});
        // A quarter turn about Z with an offset of 5 along X, so a swap of rows and columns would
        // change the matrix.
        skin->setBindTransform(2,
                               Matrix3(Point3(0, 1, 0), Point3(-1, 0, 0), Point3(0, 0, 1), Point3(5, 0, 0)));
        auto* phy = scene.add<PhysiqueModifier>();
        // The first vertex has one link and the second two, with weights 0.25 and 0.75 that add up
        // to 1. The third has the bare type number 7 and empty lists, so both the number and the
        // emptiness must come back.
        phy->setVertices({{RIGID_TYPE, {{bone, 1.0f}}, {}},
                          {RIGID_BLENDED_TYPE, {{bone, 0.25f}, {twin1, 0.75f}}, {{twin2, 1.0f}}},
                          {7, {}, {}}});
        // The order of these two calls is checked: the test expects the skin modifier at index 0
        // of the stack.
        stack->addModifier(skin);
        stack->addModifier(phy);

        SceneNode* body = scene.createNode("Body", twin1);
        body->setObject(stack);
        body->SetMtl(multi);
        // The scale is the same on the three axes, so its rotation does not change the shape, yet
        // it is still a stored value that must come back.
        body->setObjectOffset({1, 2, 3}, QFromAngAxis(0.5f, Point3::XAxis),
                              ScaleValue(Point3(2, 2, 2), QFromAngAxis(0.1f, Point3::YAxis)));
        body->setHidden(true);
        body->setSelected(true);
        body->setCastShadows(false);
        body->setReceiveShadows(false);
        body->setUnlitSwitch(1);
        // The text has a list value, a line without an equals sign and CRLF line ends, so it only
        // survives if it is kept as raw text and not rebuilt from parsed pairs.
        body->userProperties().setBuffer("LOD = 1,2\r\nnote\r\n_COL_ = 0");
        KeyframeController* k = Scene::keyframes(body);
        // Constant values and keys are set on the same controller, so the document has to carry
        // both. The keys below include a time before zero.
        k->setConstant({1, 1, 1}, QFromAngAxis(1.0f, Point3::ZAxis), {1, 2, 3});
        k->addPositionKey(0, {0, 0, 0});
        k->addPositionKey(37, {1, 0, 0});
        k->addRotationKey(10, QFromAngAxis(0.3f, Point3::XAxis));
        k->addScaleKey(-5, {2, 2, 2});

        SceneNode* cam = scene.createNode("Cam");
        CameraState cs;
        cs.fov = 1.1f;
        cs.manualClip = true;
        cs.hither = 0.5f;
        cs.yon = 500.0f;
        cam->setObject(scene.add<CameraObject>(cs, true));
        SceneNode* target = scene.createNode("Cam.Target");
        target->setObject(scene.add<TargetObject>());
        cam->setTarget(target);
        SceneNode* lamp = scene.createNode("Lamp");
        LightState ls;
        ls.type = SPOT_LGT;
        ls.color = Color(1.0f, 0.5f, 0.25f);
        ls.intens = 2;
        ls.hotsize = 20;
        ls.fallsize = 30;
        ls.on = false;
        ls.shadow = true;
        ls.useAtten = true;
        ls.attenStart = 5;
        ls.attenEnd = 50;
        auto* light = scene.add<LightObject>(ls, false);
        lamp->setObject(light);
        // The light object is set on two nodes, and the test later compares their object pointers.
        scene.createNode("Lamp2")->setObject(light);
        scene.createNode("Box")->setObject(scene.add<PrimitiveObject>(m));
        scene.root()->ReplaceReference(3, plugin);
        scene.root()->ReplaceReference(5, shell);
        scene.root()->SetUserPropString("_TL_SETTINGS", "1,1,1,1,2,1,31744,");
        // The same data now exists twice, as the material in root reference 3 and as a loose
        // record of the scene.
        scene.pluginRecords().push_back(pd);
    }
};

TEST(DocumentRoundTrip, EveryFeatureOfABuiltScene) {
    Everything e;
    const nlohmann::json doc = writeScene(e.scene);
    std::unique_ptr<Scene> s = readScene(doc, "/tmp/everything.json");
    // If this fails, a value changed or got lost between the two saves. The field checks below
    // catch what the first save already left out.
    EXPECT_EQ(writeScene(*s), doc);

    EXPECT_EQ(s->frameRate(), 25);
    EXPECT_EQ(s->animationRange(), Interval(-96, 2500));
    EXPECT_EQ(s->currentTime(), 48);
    SceneNode* body = s->findNode("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetParentNode()->GetName(), "Twin");
    EXPECT_TRUE(body->IsHidden());
    EXPECT_EQ(body->GetUnlitSwitch(), 1u);
    auto* stack = dynamic_cast<IDerivedObject*>(body->GetObjectRef());
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->NumModifiers(), 2);
    auto* skin = dynamic_cast<SkinModifier*>(stack->GetModifier(0));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetBone(0), s->findNode("Bone"));
    EXPECT_EQ(skin->GetBone(1), nullptr);
    // The bone named "Twin" twice is kept by its place, not its name.
    EXPECT_EQ(skin->GetBone(2), s->nodes()[3]);
    EXPECT_EQ(s->findNode("Bone")->GetTMController()->ClassID(), BIPBODY_CONTROL_CLASS_ID);
    auto* tri = dynamic_cast<TriObject*>(stack->GetObjRef());
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->GetMesh().getFace(0).getMatID(), 3);
    EXPECT_EQ(tri->GetMesh().getFace(0).getSmGroup(), 0x80000001u);
    EXPECT_TRUE(tri->GetMesh().mapSupport(MAP_ALPHA));
    EXPECT_TRUE(tri->GetMesh().mapSupport(99));
    EXPECT_FALSE(tri->GetMesh().mapSupport(2));
    EXPECT_EQ(s->findNode("Lamp")->GetObjectRef(), s->findNode("Lamp2")->GetObjectRef());
    auto* box = dynamic_cast<PrimitiveObject*>(s->findNode("Box")->GetObjectRef());
    ASSERT_NE(box, nullptr);
    // The conversion must give a new object, because the unique_ptr deletes it while the scene
    // read back still holds the box.
    std::unique_ptr<Object> converted(box->ConvertToType(0, TRIOBJ_CLASS_ID));
    ASSERT_NE(converted.get(), box);
    EXPECT_EQ(static_cast<TriObject*>(converted.get())->GetMesh().getNumFaces(), 1);
    EXPECT_EQ(s->findNode("Cam")->GetTarget(), s->findNode("Cam.Target"));
    auto* plugin = dynamic_cast<PluginMaterial*>(s->root()->GetReference(3));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->ClassID(), Class_ID(0x48D6E8B2, 0x2530CAD5));
    EXPECT_EQ(plugin->pluginData().chunks[0].data, (std::vector<std::uint8_t>{0, 1, 2, 255}));
    auto* multi = dynamic_cast<MultiMaterial*>(body->GetMtl());
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->NumSubMtls(), 4);
    EXPECT_EQ(multi->GetSubMtl(1), nullptr);
    // Both materials are called "Brick wall", so different pointers here show that the reader did
    // not merge them by name.
    EXPECT_NE(multi->GetSubMtl(0), multi->GetSubMtl(3));
    std::string settings;
    EXPECT_TRUE(s->root()->GetUserPropString("_TL_SETTINGS", settings));
    EXPECT_EQ(settings, "1,1,1,1,2,1,31744,");
}

TEST(DocumentRoundTrip, PluginHooksMakeAndSaveLiveObjects) {
    Everything e;
    const nlohmann::json doc = writeScene(e.scene);
    int made = 0;
    PluginHooks hooks;
    // The hook returns an ordinary standard material, so finding that type in the slot later
    // proves the object came from here and is not a placeholder.
    hooks.create = [&](Scene&, const PluginData& d) -> std::unique_ptr<ReferenceTarget> {
        ++made;
        auto m = std::make_unique<StandardMaterial>("live");
        // EXPECT is required here: the ASSERT macros return without a value, which does not
        // compile in a lambda that returns a pointer.
        EXPECT_EQ(d.superClass, MATERIAL_CLASS_ID);
        return m;
    };
    std::unique_ptr<Scene> s = readScene(doc, "hooks.json", &hooks);
    // One call, although the scene also keeps the same data as a loose plug-in record: the record
    // alone does not cause an object to be made.
    EXPECT_EQ(made, 1);
    EXPECT_NE(dynamic_cast<StandardMaterial*>(s->root()->GetReference(3)), nullptr);

    // The record asks for a material and this hook hands back a texture, so the load has to fail
    // instead of storing an object of the wrong family.
    hooks.create = [](Scene&, const PluginData&) -> std::unique_ptr<ReferenceTarget> {
        return std::make_unique<BitmapTexture>("x.png");
    };
    EXPECT_THROW(readScene(doc, "hooks.json", &hooks), DocumentError);
}

TEST(DocumentFiles, SaveReplacesAtomicallyAndLoadReportsBadFiles) {
    const fs::path dir = fs::temp_directory_path() / "workbench_document_files";
    // Files left by an earlier run would upset the count of files below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    Everything e;
    const std::string path = (dir / "scene.json").string();
    saveScene(e.scene, path);
    std::unique_ptr<Scene> s = loadScene(path);
    EXPECT_EQ(s->documentFolder(), dir.string());
    // The text form loses nothing either.
    EXPECT_EQ(writeScene(*s), writeScene(e.scene));
    EXPECT_EQ(fs::directory_iterator(dir) == fs::directory_iterator(), false);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir))
        ++files;
    // One file means that saving left no temporary file beside the document.
    EXPECT_EQ(files, 1u);

    // The parent folder does not exist; saving reports that instead of creating it, and the
    // document saved earlier stays in place.
    EXPECT_THROW(saveScene(e.scene, (dir / "missing" / "x.json").string()), DocumentError);
    EXPECT_TRUE(fs::exists(path));

    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The unnamed stream is destroyed at the end of this statement, so the data is flushed and the
    // file closed before it is loaded. Half of the text lacks the closing brace and can't be valid
    // JSON.
    std::ofstream(dir / "cut.json") << text.substr(0, text.size() / 2);
    try {
        loadScene((dir / "cut.json").string());
        FAIL() << "a truncated document loaded";
    } catch (const DocumentError& err) {
        EXPECT_EQ(err.file(), (dir / "cut.json").string());
        EXPECT_NE(err.reason().find("not valid JSON"), std::string::npos);
    }
    EXPECT_THROW(loadScene((dir / "absent.json").string()), DocumentError);
    fs::remove_all(dir);
}

} // namespace

namespace {

// A plug-in material whose plug-in is not loaded keeps the materials and maps it holds: the
// placeholder takes the slots the document names and writes them back.
TEST(DocumentRoundTrip, PlaceholdersKeepTheirReferences) {
    // The references are listed as slot 2, then slot 0, while the expected output has them in
    // rising slot order. JSON arrays compare by position, so the saved order is part of the check.
    const nlohmann::json doc = nlohmann::json::parse(R"({
      "format": "workbench-scene", "version": 1,
      "textures": [{"id": "rock", "kind": "bitmap", "file": "rock.png"}],
      "materials": [
        {"id": "Inner", "kind": "standard"},
        {"id": "Outer", "kind": "plugin", "name": "Outer",
         "plugin": {"class_id": [1234, 5678], "super_class": 3072},
         "references": [{"slot": 2, "material": "Inner"}, {"slot": 0, "texture": "rock"}]}]})");
    auto scene = readScene(doc, "scene.json");
    const nlohmann::json saved = writeScene(*scene);
    const nlohmann::json& outer = saved["materials"][1];
    ASSERT_EQ(outer["name"], "Outer");
    EXPECT_EQ(outer["references"], nlohmann::json::parse(R"([{"slot": 0, "texture": "rock"},
                                                              {"slot": 2, "material": "Inner"}])"));
    // The comparison starts from the saved form, since the input above lists its slots in another
    // order and would not equal it.
    EXPECT_EQ(writeScene(*readScene(saved, "scene.json")), saved);
}

} // namespace
