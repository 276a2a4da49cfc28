// Every published function of "Tallow" called from Lua through the workbench's generic binding,
// with the effects checked in the exporter's state and through the dispatcher; the host
// functions scripts edit the scene with; and the script errors of wrong calls.

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMeshManager.h>

#include <sstream>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "common/node_animation.h"
#include "exporter/frame/settings_store.h"
#include "live_fixture.h"
#include "workbench/scene/standard_material.h"
#include "workbench/scripting/lua_values.h"
#include "workbench/scripting/script_session.h"

namespace {

template <class Base> class WithLua : public Base {
protected:
    // Runs `code` as "test.lua" in a session of its own, with `globals` set as scripts see
    // them (what a C++ caller hands a script); true when it ran to its end.
    bool run(const std::string& code, const std::vector<std::pair<const char*, FPValue>>& globals = {}) {
        errors.str("");
        workbench::scripting::ScriptSession session(*this->host, "", errors);
        for (const auto& [name, value] : globals) {
            workbench::scripting::pushFPValue(session.state(), value);
            lua_setglobal(session.state(), name);
        }
        return session.runString(code, "test.lua");
    }
    std::string address(const void* p) { return std::to_string(reinterpret_cast<std::intptr_t>(p)); }

    std::ostringstream errors;
};

using TallowLua = WithLua<TallowFixture>;
// With the viewport's engine: no file export can run beside it (the engine has one of each
// manager).
using TallowLuaLive = WithLua<TallowLive>;

TEST_F(TallowLua, SceneSettingsFunctionsConvertAndClamp) {
    auto* sky = scene().add<workbench::StandardMaterial>("Sky Blue");
    ASSERT_TRUE(run(R"(
        Tallow.setShadowColor(255, 128, 0)
        local c = Tallow.getShadowColor()
        assert(c.r == 1 and math.abs(c.g - 0.501961) < 1e-6 and c.b == 0, "colour")
        assert(c[1] == c.r and c[2] == c.g and c[3] == c.b, "colour as array")
        Tallow.setShadowType(10)          -- index 10 is 9, out of range
        assert(Tallow.getShadowType() == 0, "shadow clamp")
        Tallow.setShadowType(3)           -- the third shadow type, 2
        assert(Tallow.getShadowType() == 2, "shadow index")
        Tallow.setSceneMgrType(10)
        assert(Tallow.getSceneMgrType() == 9, "scene manager kept")
        Tallow.setSkyType(8)
        assert(Tallow.getSkyType() == 0, "sky clamp")
        Tallow.setSkyType(0)              -- -1
        assert(Tallow.getSkyType() == 0, "negative sky")
        Tallow.setSkyType(3)
        Tallow.setWorldGeometry("terrain.cfg")
        assert(Tallow.getWorldGeometry() == "terrain.cfg")
        Tallow.setShadowSettings(1024, 2)
        assert(Tallow.getShadowSize() == 1024 and Tallow.getShadowCount() == 2)
        local m = workbench.findMaterial("Sky Blue")
        Tallow.setSkyMaterial(m)
        assert(Tallow.getSkyMaterial() == m, "the same object")
        Tallow.setSkySettings(false, 900.5, 2, 4, 0.25, 8, 12)
        assert(Tallow.getSkyDrawFirst() == false and Tallow.getSkyDist() == 900.5)
        assert(Tallow.getSkyTiling() == 4 and Tallow.getSkyBow() == 0.25)
        assert(Tallow.getSkyXSegments() == 8 and Tallow.getSkyYSegments() == 12)
        assert(not pcall(function() return Tallow.getSkyScale() end), "getSkyScale is not published")
        Tallow.saveSettings()
        Tallow.loadSettings(true)
        assert(Tallow.getSkyType() == 0 and Tallow.getShadowSize() == 512, "reset")
        Tallow.loadSettings(false)
        assert(Tallow.getSkyType() == 2 and Tallow.getShadowSize() == 1024, "reloaded")
    )")) << errors.str();
    // As reloaded from the scene's text: six significant digits, types beyond 3 read as 0.
    const SceneSettings& s = sceneSettings();
    EXPECT_NEAR(s.shadowColour.g, 0.501961f, 1e-6f);
    EXPECT_EQ(s.shadowColour.a, 1.0f);
    EXPECT_EQ(s.sceneManagerType, 0);
    EXPECT_EQ(s.skyMaterial, sky);
    EXPECT_EQ(scene().root()->GetReference(SKY_MATERIAL_REF), sky);
    EXPECT_FLOAT_EQ(s.skyScale, 2.0f);
    FPValue scale;
    ASSERT_EQ(core->Invoke(TallowFn::getSkyScale, scale), FPS_OK);
    EXPECT_FLOAT_EQ(scale.f(), 2.0f);
}

// The live functions, with the viewport double handed over as its interface table.
TEST_F(TallowLuaLive, LiveFunctionsCompileIntoTheViewportsEngine) {
    workbench::SceneNode* group = scene().createNode("Group");
    cube("Left", Point3(-2, 0, 0), group);
    cube("Right", Point3(2, 0, 0), group);
    cube("Single", Point3(0, 0, 5));
    scene().add<workbench::StandardMaterial>("Glass Pane");
    lendEngine();
    ASSERT_TRUE((run(R"(
        assert(Tallow.getExporterPtr() == pointers, "the exporter's pointers, as a handle")
        assert(tostring(pointers):find('(ExporterPointers*)', 1, true), tostring(pointers))
        Tallow.updateScene(workbench.findNode("Group"))
        Tallow.updateMaterial(workbench.findMaterial("Glass Pane"), "Glass Pane", nil)
        Tallow.addNode(workbench.findNode("Single"), 0, OgreViewPort)
    )",
                     {{"pointers", FPValue(TYPE_VALUE, tallow->getExporterPtr())}})))
        << errors.str();
    for (const char* name : {"__HALYARD_Left", "__HALYARD_Right", "__HALYARD_Single"})
        EXPECT_TRUE(engine().hasEntity(name)) << name;
    // updateMaterial converts under the caller's name.
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("Glass Pane"));
    EXPECT_EQ(
        viewport->calls,
        (std::vector<std::string>{
            "getRenderSystem", "addMaterial __HALYARD___HALYARD_Left_mesh_material -",
            "addSceneNode __HALYARD_Left_node Left", "addMaterial __HALYARD___HALYARD_Right_mesh_material -",
            "addSceneNode __HALYARD_Right_node Right", "addMaterial Glass Pane Glass Pane", "getRoot",
            "getRenderSystem", "addMaterial __HALYARD___HALYARD_Single_mesh_material -",
            "addSceneNode __HALYARD_Single_node Single"}));
    EXPECT_EQ(engineContext().viewportInterface, nullptr); // addNode took it back
}

// updateMaterial converts the material whatever its third argument; only the caller's name
// list, handed over as a handle, gets the slot names.
TEST_F(TallowLuaLive, UpdateMaterialFillsOnlyANameList) {
    auto* glass = scene().add<workbench::StandardMaterial>("Glass Pane");
    lendEngine();
    MaterialNameList names;
    AnimationClipList clips(1);
    ASSERT_TRUE((run(R"(
        local glass = workbench.findMaterial("Glass Pane")
        Tallow.updateMaterial(glass, "x", 7)
        Tallow.updateMaterial(glass, "y", clips)
        Tallow.updateMaterial(glass, "z", glass)
        Tallow.updateMaterial(glass, "w", names)
    )",
                     {{"names", FPValue(TYPE_VALUE, &names)}, {"clips", FPValue(TYPE_VALUE, &clips)}})))
        << errors.str();
    EXPECT_EQ(names, (MaterialNameList{{"w", glass}}));
    EXPECT_EQ(clips.size(), 1u);
    EXPECT_EQ(viewport->calls,
              (std::vector<std::string>{"addMaterial x Glass Pane", "addMaterial y Glass Pane",
                                        "addMaterial z Glass Pane", "addMaterial w Glass Pane"}));
}

// The caller's lists reach a script as handles and come back to the exporter as those lists.
TEST_F(TallowLua, CompileAnimationAndExportMeshFromAScript) {
    workbench::SceneNode* node = cube("Mover", Point3(0, 0, 0));
    workbench::Scene::keyframes(node)->addPositionKey(0, Point3(0, 0, 0));
    workbench::Scene::keyframes(node)->addPositionKey(10 * scene().ticksPerFrame(), Point3(0, 4, 0));
    AnimationClipList clips(1);
    clips[0].name = "rise";
    clips[0].end = 10;
    NodeAnimationList result;
    ASSERT_TRUE((run(R"(
        local mover = workbench.findNode("Mover")
        Tallow.compileAnimation(mover, clips, result)
        Tallow.exportMesh(mover, 0, "mover.mesh")
    )",
                     {{"clips", FPValue(TYPE_VALUE, &clips)}, {"result", FPValue(TYPE_VALUE, &result)}})))
        << errors.str();
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].name, "rise");
    EXPECT_NEAR(result[0].keys.back().translation.z, -4.0f, 1e-4f);
    EXPECT_TRUE(std::filesystem::exists("mover.mesh"));
    EXPECT_TRUE(std::filesystem::exists("mover.material"));
}

// A value argument that is not the list the operation wants (the list's address as an integer,
// a scene object, an interface, a handle of another type) reaches it as no list: the call does
// nothing and the lists are untouched.
TEST_F(TallowLua, CompileAnimationTakesOnlyItsOwnLists) {
    workbench::SceneNode* node = cube("Mover", Point3(0, 0, 0));
    workbench::Scene::keyframes(node)->addPositionKey(0, Point3(0, 0, 0));
    workbench::Scene::keyframes(node)->addPositionKey(10 * scene().ticksPerFrame(), Point3(0, 4, 0));
    scene().add<workbench::StandardMaterial>("Paint");
    AnimationClipList clips(1);
    clips[0].name = "rise";
    clips[0].end = 10;
    NodeAnimationList result;
    const std::string calls[] = {
        "Tallow.compileAnimation(node, 1, 2)",
        "Tallow.compileAnimation(node, " + address(&clips) + ", " + address(&result) + ")",
        "Tallow.compileAnimation(node, node, Tallow)",
        "Tallow.compileAnimation(node, result, clips)",
        "Tallow.compileAnimation(node, clips, Tallow.getExporterPtr())",
        "Tallow.compileAnimation(node, workbench.findMaterial('Paint'), 'result')",
        "Tallow.compileAnimation(node, clips, 2.5)",
        "Tallow.compileAnimation(node, nil, result)",
    };
    for (const std::string& call : calls) {
        EXPECT_TRUE((run("local node = workbench.findNode('Mover')\n" + call,
                         {{"clips", FPValue(TYPE_VALUE, &clips)}, {"result", FPValue(TYPE_VALUE, &result)}})))
            << call << ": " << errors.str();
        EXPECT_TRUE(result.empty()) << call;
        ASSERT_EQ(clips.size(), 1u) << call;
        EXPECT_EQ(clips[0].name, "rise") << call;
    }
}

struct ErrorCase {
    const char* code;
    const char* message; // the first line of the report
};

// A wrong call is a script error at the script's line that names the function and the
// parameter, followed by the Lua traceback; nothing of the call happens.
TEST_F(TallowLua, WrongCallsAreScriptErrorsNamingFunctionAndParameter) {
    const ErrorCase cases[] = {
        {"Tallow.setShadowColor(1, 2)",
         "test.lua:1: Tallow.setShadowColor takes 3 argument(s) (red, green, blue), 2 given"},
        {"Tallow.setShadowColor(1, 'x', 3)",
         "test.lua:1: Tallow.setShadowColor: argument 2 \"green\" must be integer, got string"},
        {"Tallow.setShadowColor(1, 2.5, 3)",
         "test.lua:1: Tallow.setShadowColor: argument 2 \"green\" must be integer, got real"},
        {"\nTallow.setSkyMaterial(workbench.root())",
         "test.lua:2: Tallow.setSkyMaterial: argument 1 \"setSkyMaterial\" must be material, got node"},
        {"Tallow:setShadowType(2)",
         "test.lua:1: Tallow.setShadowType takes 1 argument(s) (shadowType), 2 given (call it as "
         "Tallow.setShadowType(...), with a dot)"},
        {"Tallow.loadSettings(1)",
         "test.lua:1: Tallow.loadSettings: argument 1 \"clearSettings\" must be bool, got integer"},
        {"Tallow.frobnicate()", "test.lua:1: Tallow.frobnicate is not a published function of Tallow"},
        {"Tallow.exportMesh(workbench.root(), 0, 'x.mesh')",
         "test.lua:1: Tallow.exportMesh failed: exportMesh Scene Root: the node has no mesh"},
        {"workbench.findNode(3)",
         "test.lua:1: workbench.findNode: argument 1 \"name\" must be string, got integer"},
        {"local x = ", "test.lua:1: unexpected symbol near <eof>"},
    };
    for (const ErrorCase& c : cases) {
        EXPECT_FALSE(run(c.code)) << c.code;
        const std::string report = errors.str();
        EXPECT_EQ(report.substr(0, report.find('\n')), c.message) << c.code;
    }
    EXPECT_EQ(sceneSettings().shadowColour, Ogre::ColourValue(0, 0, 0, 1));
    run("local function f()\n  Tallow.setShadowType()\nend\nf()");
    EXPECT_NE(errors.str().find("stack traceback:\n"), std::string::npos) << errors.str();
    EXPECT_NE(errors.str().find("test.lua:4: in main chunk"), std::string::npos) << errors.str();
}

// The host functions edit the scene model, which tells the node's dependents as its edits do.
TEST_F(TallowLua, HostFunctionsEditTheScene) {
    workbench::SceneNode* a = cube("A", Point3(0, 0, 0));
    workbench::SceneNode* b = cube("B", Point3(0, 0, 0));
    auto* paint = scene().add<workbench::StandardMaterial>("Paint");
    b->setSelected(true);
    ASSERT_TRUE(run(R"(
        local a, b = workbench.findNode("A"), workbench.findNode("B")
        assert(workbench.findNode("nobody") == nil)
        assert(#workbench.nodes() == 2 and workbench.root():children()[1] == a)
        workbench.select(a)
        local sel = workbench.selection()
        assert(#sel == 1 and sel[1] == a and a:isSelected() and not b:isSelected())
        workbench.select({b}, true)
        assert(#workbench.selection() == 2)
        workbench.move(a, 1, 2, 3)
        b:setPosition(0, 0, 7)
        local p = a:position()
        assert(p.x == 1 and p.y == 2 and p.z == 3)
        workbench.assignMaterial(a, workbench.findMaterial("Paint"))
        assert(a:material():name() == "Paint")
        b:setUserProperty("LOD", "yes")
        assert(b:userProperty("LOD") == "yes" and b:userProperty("none") == nil)
        workbench.setTime(3 * workbench.ticksPerFrame())
        assert(workbench.time() == 3 * workbench.ticksPerFrame())
        assert(tostring(a) == 'node "A"')
    )")) << errors.str();
    EXPECT_TRUE(a->selected() && b->selected());
    EXPECT_EQ(a->GetMtl(), paint);
    EXPECT_EQ(a->GetNodeTM(0).GetTrans(), Point3(1, 2, 3));
    EXPECT_EQ(b->GetNodeTM(0).GetTrans(), Point3(0, 0, 7));
    EXPECT_EQ(host->GetTime(), 3 * scene().ticksPerFrame());
    EXPECT_EQ(host->redrawCount(), 1);
}

// Objects made by scripts are the scene's; a deleted node and every object of a replaced scene
// are stale, and the exporter forgets the old scene's sky material.
TEST_F(TallowLua, CreatedDeletedAndReplacedObjects) {
    const std::string sample = std::string(SAMPLES_DIR) + "/courtyard.json";
    ASSERT_TRUE(run(R"(
        local box = workbench.createBox("Crate", 2, 3, 4)
        local paint = workbench.createMaterial("Teal", {0, 0.5, 0.5})
        box:setMaterial(paint)
        local child = workbench.createNode("Handle", box)
        assert(child:parent() == box and box:material() == paint)
        Tallow.setSkyMaterial(paint)
        workbench.deleteNode(box)
        local ok, message = pcall(function() return box:name() end)
        assert(not ok and message:find("node:name: argument 1 \"self\" is a node that was deleted"), message)
        assert(child:parent() == workbench.root(), "the child moved up")
        workbench.load(")" +
                    sample + R"(")
        ok, message = pcall(function() return child:name() end)
        assert(not ok and message:find("of a scene that was replaced"), message)
        assert(workbench.scenePath():find("courtyard.json"))
        assert(#workbench.nodes() > 0 and workbench.findNode("Handle") == nil)
    )")) << errors.str();
    EXPECT_EQ(sceneSettings().skyMaterial, nullptr);
}

// A scene made by a script exported through the host's export command, with options.
TEST_F(TallowLua, ExportFromAScript) {
    ASSERT_TRUE(run(R"(
        workbench.createBox("Crate", 2, 2, 2)
        workbench.createBox("Hidden", 1, 1, 1):setHidden(true)
        local result = workbench.export("out/crates.osm", { ["export-hidden"] = false, per_object_materials = false })
        assert(result.objects == 2 and result.meshes == 1, result.objects .. " " .. result.meshes)
        local ok, message = pcall(workbench.export, "out/crates.txt")
        assert(not ok and message:find("is not an .osm file"), message)
        ok, message = pcall(workbench.export, "out/x.osm", { sample_step = "many" })
        assert(not ok and message:find("sample%-step"), message)
    )")) << errors.str();
    EXPECT_TRUE(std::filesystem::exists("out/crates.osm"));
    EXPECT_TRUE(std::filesystem::exists("out/Crate.mesh"));
    EXPECT_FALSE(std::filesystem::exists("out/Hidden.mesh"));
}

} // namespace
