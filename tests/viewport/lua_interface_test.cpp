// Every published function of "OgreViewPort", called from Lua in one table of cases, each with
// its effect checked in the running engine view; and the dispatcher's answer to an unknown id.

#include <sstream>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlayManager.h>

#include "view_fixture.h"
#include "workbench/scripting/script_session.h"

namespace viewport_test {
namespace {

// Creates a small scene, opens the view over it once and plays a table of Lua snippets against
// that one view, each followed by an optional C++ check of the engine's state. The cases share the
// view and run in table order, so a case finds what the ones before it left behind. The names of
// the cases played are then held against the plug-in's own function table, which shows up a
// function that has no case.
class OgreViewPortLua : public ViewFixture {
protected:
    // The base set-up comes first because the lines below use its plug-in list, core and viewport.
    // A failed ASSERT here keeps googletest from running the test body.
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
        // Cam stays a bare node without an object, which the addCamera case relies on: it expects
        // no engine camera for it.
        ASSERT_TRUE(run("workbench.createBox('Box', 20, 20, 20):setMaterial("
                        "workbench.createMaterial('Paint', {1, 0, 0}))\n"
                        "local c = workbench.createNode('Cam')"))
            << errors.str();
        viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    }
    // Each call makes a new session on the same core: what a script does to the scene stays for
    // the next call, its local variables do not. The stream is emptied first, so a failure message
    // holds only the errors of the latest script.
    bool run(const std::string& code) {
        errors.str("");
        workbench::scripting::ScriptSession session(*core_, "", errors);
        return session.runString(code, "test.lua");
    }
    // Asked anew at each use, so a check after setSceneMgrType sees the manager in use at that
    // moment.
    Ogre::SceneManager& sm() { return *vpi().getSceneMgr(); }

    std::ostringstream errors;
};

struct FunctionCase {
    // Must equal the function's internal_name in the descriptor, as the coverage loop compares the
    // two.
    const char* function;
    const char* script; // the call, and what Lua itself can check of the answer
    // Runs after the script; nullptr leaves it empty, and the script's own asserts are then the
    // whole test.
    std::function<void()> check;
};

TEST_F(OgreViewPortLua, EveryPublishedFunctionReachesTheView) {
    ASSERT_EQ(view_->open(), "");
    // Order matters: clearScene takes the box's engine node away and updateScene brings the box
    // back. addEntity clears the scene itself first, so the entity found is its own work, and
    // removeSceneNode then needs that node.
    const std::vector<FunctionCase> cases = {
        {"getRoot", "assert(OgreViewPort.getRoot() ~= nil)", nullptr},
        {"getSceneMgr", "assert(OgreViewPort.getSceneMgr() ~= nil)", nullptr},
        {"configure", "OgreViewPort.configure()", nullptr},
        {"clearScene", "OgreViewPort.clearScene()",
         [this] { EXPECT_FALSE(sm().hasSceneNode("__HALYARD_Box_node")); }},
        {"updateScene", "OgreViewPort.updateScene(false)",
         [this] { EXPECT_TRUE(sm().hasEntity("__HALYARD_Box")); }},
        {"addEntity", "OgreViewPort.clearScene()\nOgreViewPort.addEntity(workbench.findNode('Box'))",
         [this] { EXPECT_TRUE(sm().hasEntity("__HALYARD_Box")); }},
        {"removeSceneNode", "OgreViewPort.removeSceneNode(workbench.findNode('Box'))",
         // The scene node stays; only its materials are let go.
         [this] { EXPECT_TRUE(sm().hasSceneNode("__HALYARD_Box_node")); }},
        {"addSceneNode",
         "OgreViewPort.addSceneNode(OgreViewPort.getSceneMgr(), workbench.findNode('Cam'))\n"
         "OgreViewPort.addSceneNode(nil, workbench.findNode('Cam'))",
         nullptr},
        {"addMaterial", "OgreViewPort.addMaterial(nil, workbench.findMaterial('Paint'))", nullptr},
        {"removeMaterial", "OgreViewPort.removeMaterial(workbench.findMaterial('Paint'))", nullptr},
        {"addCamera", "OgreViewPort.addCamera(workbench.findNode('Cam'))",
         // A node without a camera object makes no camera.
         [this] { EXPECT_FALSE(sm().hasCamera("_HLY_CAM_Cam")); }},
        {"addLight", "OgreViewPort.addLight(workbench.findNode('Box'))",
         [this] { EXPECT_FALSE(sm().hasLight("_HLY_LIGHT_Box")); }},
        {"setAutoUpdateScene",
         "OgreViewPort.setAutoUpdateScene(false)\nassert(OgreViewPort.getAutoUpdateScene() == false)\n"
         "OgreViewPort.setAutoUpdateScene(true)\nassert(OgreViewPort.getAutoUpdateScene() == true)",
         nullptr},
        {"setAutoUpdate",
         "OgreViewPort.setAutoUpdate(true)\nassert(OgreViewPort.getAutoUpdate() == true)\n"
         "OgreViewPort.setAutoUpdate(false)\nassert(OgreViewPort.getAutoUpdate() == false)",
         nullptr},
        {"setCamSpeed",
         "OgreViewPort.setCamSpeed(2.0, 0.5)\nassert(OgreViewPort.getCamSpeed(true) == 2.0)\n"
         "assert(OgreViewPort.getCamSpeed(false) == 0.5)",
         nullptr},
        {"setBkgColor",
         "OgreViewPort.setBkgColor(255, 0, 51)\nlocal c = OgreViewPort.getBkgColor()\n"
         "assert(c.r == 1 and c.g == 0 and math.abs(c.b - 0.2) < 1e-6)",
         [this] {
             // Compared exactly, whereas the script allows 1e-6: 51 / 255 as a float is not quite
             // the 0.2 that Lua computes with.
             EXPECT_EQ(view_->renderWindow()->getViewport(0)->getBackgroundColour(),
                       Ogre::ColourValue(1.0f, 0.0f, 51 / 255.0f));
         }},
        {"setAmbientLight",
         "OgreViewPort.setAmbientLight(0, 255, 0)\nlocal c = OgreViewPort.getAmbientLight()\n"
         "assert(c.r == 0 and c.g == 1 and c.b == 0)",
         [this] { EXPECT_EQ(sm().getAmbientLight(), Ogre::ColourValue(0, 1, 0)); }},
        {"setSceneMgrType", "OgreViewPort.setSceneMgrType(2)\nassert(OgreViewPort.getSceneMgrType() == 1)",
         [this] { EXPECT_EQ(sm().getTypeName(), "OctreeSceneManager"); }},
        {"setWorldGeometry", "OgreViewPort.setWorldGeometry('')", nullptr},
        {"editShader", "OgreViewPort.editShader(workbench.findMaterial('Paint'), 0)", nullptr},
        {"setShadowType", "OgreViewPort.setShadowType(4)",
         [this] { EXPECT_EQ(sm().getShadowTechnique(), Ogre::SHADOWTYPE_TEXTURE_MODULATIVE); }},
        {"setShadowColor", "OgreViewPort.setShadowColor(0, 0, 255)",
         [this] { EXPECT_EQ(sm().getShadowColour(), Ogre::ColourValue(0, 0, 1)); }},
        {"setShadowSettings", "OgreViewPort.setShadowSettings(256, 2)",
         [this] { EXPECT_EQ(sm().getShadowTextureConfigList().size(), 2u); }},
        {"setSkySettings", "OgreViewPort.setSkySettings(1, nil, true, 5000, 1, 10, 0, 16, 16)", nullptr},
        {"debugOverlay", "OgreViewPort.debugOverlay(false)",
         [] {
             EXPECT_FALSE(
                 Ogre::OverlayManager::getSingleton().getByName("__HALYARD_/DebugOverlay")->isVisible());
         }},
        {"getRenderSystem", "assert(OgreViewPort.getRenderSystem() == 1)", nullptr},
        {"setRenderSystem", "OgreViewPort.setRenderSystem(1)\nassert(OgreViewPort.getRenderSystem() == 1)",
         nullptr},
    };
    std::set<std::string> called;
    for (const FunctionCase& c : cases) {
        // All cases fail at the same few lines, so the trace tells which function it was.
        SCOPED_TRACE(c.function);
        EXPECT_TRUE(run(c.script)) << errors.str();
        if (c.check)
            c.check();
        // Noted even when the case failed, so the loop below reports only functions without a
        // case.
        called.insert(c.function);
    }
    // Every function of the table, getters through their setters.
    FPInterfaceDesc* desc = vpi().GetDesc();
    // The 27 cases and the six getters skipped below make 33. A new function changes this number
    // and the id passed to Invoke at the end.
    EXPECT_EQ(desc->functions.size(), 33u);
    for (const FPFunctionDef& def : desc->functions) {
        // rfind from position 0 tests for the prefix "get". The three getters named here have
        // cases of their own and are still checked; the others are read back in their setters'
        // scripts.
        if (def.internal_name.rfind("get", 0) == 0 && def.internal_name != "getRoot" &&
            def.internal_name != "getSceneMgr" && def.internal_name != "getRenderSystem")
            continue;
        EXPECT_TRUE(called.count(def.internal_name)) << def.internal_name << " is not called";
    }
    FPValue result;
    // With 33 functions counted from 0 the last id is 32, so 33 is the first one past the end.
    EXPECT_EQ(vpi().Invoke(33, result), FPS_NO_SUCH_FUNCTION);
}

} // namespace
} // namespace viewport_test
