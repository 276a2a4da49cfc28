// The live scene follows the host's edits: moves, geometry edits (with and without autoUpdate),
// material colours, links, selection, deletion and clearing, each driven from Lua and checked in
// the engine scene and in the rendered pixels.

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>
#include <OGRE/OgreViewport.h>

#include "host/scene/material.h"
#include "scripted_view_fixture.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"

namespace viewport_test {

// A scene of boxes with standard materials, seen from the front.
class MirrorFixture : public ScriptedViewFixture {
protected:
    // The base set-up must come first, as viewport_ is used straight after it. The eye stands 300
    // units down the host's negative y axis and looks at the origin, so a host x move runs across
    // the picture and a host z move runs up it. The angle 0.785398 is a quarter of pi, 45 degrees.
    void SetUp() override {
        ScriptedViewFixture::SetUp();
        viewport_->setPerspective(Point3(0.0f, -300.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
    }
    // "Red" is looked up as "__HALYARD_Red_node". The engine throws for a name it does not have,
    // so a test for absence has to ask hasSceneNode instead.
    Ogre::SceneNode* engineNode(const std::string& name) {
        return vpi().getSceneMgr()->getSceneNode("__HALYARD_" + name + "_node");
    }
    // The pixel where the engine view's camera projects a host point.
    Ogre::Vector2 project(const Point3& host) {
        // Viewport and camera are fetched on each call, so the result follows whatever the window
        // shows at that moment.
        Ogre::Viewport* vp = view_->renderWindow()->getViewport(0);
        Ogre::Camera* camera = vp->getCamera();
        // The host has z up and the engine y up, so host (x, y, z) becomes engine (x, z, -y): (40,
        // 0, 20) turns into (40, 20, 0). Multiplying a vector by the projection matrix also
        // divides by w, which leaves coordinates from -1 to 1 for points in view.
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() *
                                  (camera->getViewMatrix() * Ogre::Vector3(host.x, host.z, -host.y));
        // Pixel rows count downwards while y in projected coordinates points up, hence the 1 - y:
        // y = 1 gives row 0, and (0, 0) gives the middle of the viewport.
        return {(ndc.x + 1.0f) * 0.5f * vp->getActualWidth(), (1.0f - ndc.y) * 0.5f * vp->getActualHeight()};
    }

    void save(Ogre::Image& image, const std::string& name) { image.save(picturePath(name)); }
    // The pixels of `colour` are centred where the view projects the host point `at`.
    void expectColourAt(Ogre::Image& image, const Ogre::ColourValue& colour, const Point3& at) {
        // A colour that is nowhere in the picture comes back with a negative x, which the tests
        // below also use to check that a colour is gone.
        const auto [x, y] = centreOf(image, colour);
        EXPECT_NEAR(x, project(at).x, 2.0f) << colour;
        EXPECT_NEAR(y, project(at).y, 2.0f) << colour;
    }
};

TEST_F(MirrorFixture, MoveFromLuaMovesThePixelsByTheProjectionAndCopiesOnlyTheFinalTransform) {
    box("Red", Point3(0, 0, 0), Color(1, 0, 0));
    ASSERT_EQ(view_->open(), "");
    unlit();
    Ogre::Image before = frame();
    const auto [x0, y0] = centreOf(before, Ogre::ColourValue::Red);
    // Without red in the first picture, the shift measured at the end would mean nothing.
    ASSERT_GE(x0, 0.0f);
    // Many moves before one redraw: nothing reaches the engine until the redraw, which takes the
    // last place.
    ASSERT_TRUE(run("local n = workbench.findNode('Red')\n"
                    "for i = 1, 10 do n:setPosition(i * 4, 0, i * 2) end"))
        << errors.str();
    // The script's last step, i = 10, asks for host (40, 0, 20), yet the engine node is still at
    // the origin.
    EXPECT_EQ(engineNode("Red")->getPosition(), Ogre::Vector3(0, 0, 0));
    ASSERT_TRUE(run("workbench.redraw()")) << errors.str();
    EXPECT_TRUE(engineNode("Red")->getPosition().positionEquals(Ogre::Vector3(40, 20, 0), 1e-3f));
    Ogre::Image after = frame();
    const auto [x1, y1] = centreOf(after, Ogre::ColourValue::Red);
    const Ogre::Vector2 p0 = project(Point3(0, 0, 0));
    const Ogre::Vector2 p1 = project(Point3(40, 0, 20));
    // Shifts are compared rather than places, so a constant offset between the box's pixel centre
    // and its projected origin cancels out.
    EXPECT_NEAR(x1 - x0, p1.x - p0.x, 1.5f);
    EXPECT_NEAR(y1 - y0, p1.y - p0.y, 1.5f);
    save(after, "mirror_moved.png");
}

// The name ends up in the test's name, so it must be unique and made of letters and digits.
struct GeometryCase {
    const char* name;
    bool autoUpdate;
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class GeometryEdits : public MirrorFixture, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(GeometryEdits, RebuildTheMeshAtTheNextRedrawOnlyWithAutoUpdate) {
    box("Red", Point3(0, 0, 0), Color(1, 0, 0));
    ASSERT_EQ(view_->open(), "");
    unlit();
    vpi().setAutoUpdate(GetParam().autoUpdate);
    // Only the two coordinates leave the lambda; the first picture is released at once.
    const auto [x0, y0] = [&] {
        Ogre::Image image = frame();
        return centreOf(image, Ogre::ColourValue::Red);
    }();
    // The mesh's address serves as its identity, so it has to be taken before the edit.
    Ogre::Mesh* meshBefore = vpi().getSceneMgr()->getEntity("__HALYARD_Red")->getMesh().get();
    ASSERT_TRUE(run("workbench.findNode('Red'):moveVertices(30, 0, 0)\nworkbench.redraw()")) << errors.str();
    Ogre::Image image = frame();
    const auto [x1, y1] = centreOf(image, Ogre::ColourValue::Red);
    Ogre::Mesh* meshAfter = vpi().getSceneMgr()->getEntity("__HALYARD_Red")->getMesh().get();
    if (GetParam().autoUpdate) {
        EXPECT_NE(meshBefore, meshAfter);
        // The node stays where it is and its vertices move 30 along x, so the pixels shift by the
        // projected distance between those two points.
        EXPECT_NEAR(x1 - x0, project(Point3(30, 0, 0)).x - project(Point3()).x, 1.5f);
    } else {
        // Nothing was rebuilt, so both pictures show the same mesh and the centre must match
        // without the tolerance used above.
        EXPECT_EQ(meshBefore, meshAfter);
        EXPECT_FLOAT_EQ(x1, x0);
    }
    // The edit runs along x only, so the row stays the same in both cases.
    EXPECT_FLOAT_EQ(y1, y0);
}

INSTANTIATE_TEST_SUITE_P(AutoUpdate, GeometryEdits,
                         ::testing::Values(GeometryCase{"Off", false}, GeometryCase{"On", true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MirrorFixture, MaterialColourChangeRecompilesOnlyThatMaterialAndChangesThePixels) {
    box("Left", Point3(-50, 0, 0), Color(1, 0, 0));
    box("Right", Point3(50, 0, 0), Color(0, 0, 1));
    ASSERT_EQ(view_->open(), "");
    unlit();
    Ogre::MaterialManager& mm = Ogre::MaterialManager::getSingleton();
    // A recompile builds the material's techniques anew: the technique tells which were.
    Ogre::Technique* leftBefore = mm.getByName("__HALYARD_LeftPaint")->getTechnique(0);
    Ogre::Technique* rightBefore = mm.getByName("__HALYARD_RightPaint")->getTechnique(0);
    // The script asks for no redraw: unlike a move, a colour change has to reach the engine
    // material by itself.
    ASSERT_TRUE(run("workbench.findMaterial('LeftPaint'):setDiffuse({0, 1, 0})")) << errors.str();
    EXPECT_NE(mm.getByName("__HALYARD_LeftPaint")->getTechnique(0), leftBefore);
    EXPECT_EQ(mm.getByName("__HALYARD_RightPaint")->getTechnique(0), rightBefore);
    Ogre::Image image = frame();
    save(image, "mirror_material.png");
    EXPECT_LT(centreOf(image, Ogre::ColourValue::Red).first, 0.0f);
    expectColourAt(image, Ogre::ColourValue::Green, Point3(-50, 0, 0));
    expectColourAt(image, Ogre::ColourValue::Blue, Point3(50, 0, 0));
}

TEST_F(MirrorFixture, ReplacingAMaterialInTheSceneMovesItsTrackingToTheReplacement) {
    box("Left", Point3(-50, 0, 0), Color(1, 0, 0));
    box("Right", Point3(50, 0, 0), Color(0, 0, 1));
    ASSERT_TRUE(run("workbench.createMaterial('GreenPaint', {0, 1, 0})")) << errors.str();
    ASSERT_EQ(view_->open(), "");
    unlit();
    // Lua's assert turns any result but 1 into a script error, which makes run() fail.
    ASSERT_TRUE(run("assert(workbench.replaceMaterial(workbench.findMaterial('LeftPaint'),\n"
                    "                                 workbench.findMaterial('GreenPaint')) == 1)"))
        << errors.str();
    Ogre::Entity* left = vpi().getSceneMgr()->getEntity("__HALYARD_Left");
    EXPECT_EQ(left->getSubEntity(0)->getMaterialName(), "__HALYARD_GreenPaint");
    Ogre::Image image = frame();
    save(image, "mirror_replaced_material.png");
    EXPECT_LT(centreOf(image, Ogre::ColourValue::Red).first, 0.0f);
    expectColourAt(image, Ogre::ColourValue::Green, Point3(-50, 0, 0));
    expectColourAt(image, Ogre::ColourValue::Blue, Point3(50, 0, 0));
    // The view follows the replacement, no longer the material it replaced: nothing holds that
    // one now.
    for (ReferenceTarget* t : core_->scene().owned())
        if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == "LeftPaint") {
            EXPECT_TRUE(m->Dependents().empty());
        }
    // Recolouring the replacement shows that its changes are now followed: the left box goes from
    // green to magenta.
    ASSERT_TRUE(run("workbench.findMaterial('GreenPaint'):setDiffuse({1, 0, 1})")) << errors.str();
    Ogre::Image recoloured = frame();
    expectColourAt(recoloured, Ogre::ColourValue(1, 0, 1), Point3(-50, 0, 0));
}

TEST_F(MirrorFixture, LinksSelectionAndDeletionReachTheEngineScene) {
    box("Parent", Point3(-50, 0, 0), Color(1, 0, 0));
    box("Child", Point3(50, 0, 0), Color(0, 0, 1));
    ASSERT_EQ(view_->open(), "");
    Ogre::SceneNode* root = vpi().getSceneMgr()->getRootSceneNode();
    // A host node without a parent hangs directly under the engine's root node.
    ASSERT_EQ(engineNode("Child")->getParentSceneNode(), root);
    ASSERT_TRUE(run("workbench.findNode('Child'):setParent(workbench.findNode('Parent'))")) << errors.str();
    EXPECT_EQ(engineNode("Child")->getParentSceneNode(), engineNode("Parent"));
    ASSERT_TRUE(run("workbench.findNode('Child'):setParent(nil)")) << errors.str();
    EXPECT_EQ(engineNode("Child")->getParentSceneNode(), root);

    EXPECT_FALSE(engineNode("Parent")->getShowBoundingBox());
    ASSERT_TRUE(run("workbench.select(workbench.findNode('Parent'))")) << errors.str();
    EXPECT_TRUE(engineNode("Parent")->getShowBoundingBox());
    ASSERT_TRUE(run("workbench.select(nil)")) << errors.str();
    EXPECT_FALSE(engineNode("Parent")->getShowBoundingBox());

    // A deleted node is no longer tracked; its engine objects stay until the scene is cleared.
    ASSERT_TRUE(run("workbench.deleteNode(workbench.findNode('Child'))\nworkbench.redraw()")) << errors.str();
    EXPECT_TRUE(vpi().getSceneMgr()->hasSceneNode("__HALYARD_Child_node"));
    // The remaining node must still be followed after its former child was deleted: it goes from x
    // = -50 to the origin.
    ASSERT_TRUE(run("workbench.findNode('Parent'):setPosition(0, 0, 0)\nworkbench.redraw()")) << errors.str();
    EXPECT_TRUE(engineNode("Parent")->getPosition().positionEquals(Ogre::Vector3::ZERO, 1e-3f));
}

TEST_F(MirrorFixture, ClearingTheSceneInACameraViewSwitchesToPerspectiveFirst) {
    box("Red", Point3(0, 0, 0), Color(1, 0, 0));
    workbench::Scene& scene = core_->scene();
    workbench::SceneNode* cam = scene.createNode("Cam");
    CameraState state;
    state.fov = 0.8f;
    cam->setObject(scene.add<workbench::CameraObject>(state));
    // The cast is unchecked, so it relies on the node's transform controller being a
    // KeyframeController. The rotation is a quarter turn about x.
    static_cast<workbench::KeyframeController*>(cam->GetTMController())
        ->setConstant(Point3(0, -200, 0), Quat(AngAxis(Point3(1, 0, 0), -1.5707963f)));
    viewport_->setCamera(cam, 0.8f);
    ASSERT_EQ(view_->open(), "");
    Ogre::Viewport* vp = view_->renderWindow()->getViewport(0);
    // Confirms the starting point: the window really looks through the node's camera before the
    // scene is cleared.
    ASSERT_EQ(vp->getCamera()->getName(), "_HLY_CAM_Cam");
    vpi().clearScene();
    EXPECT_EQ(vp->getCamera()->getName(), "Camera_1");
    EXPECT_EQ(vp->getCamera()->getProjectionType(), Ogre::PT_PERSPECTIVE);
    EXPECT_FALSE(vpi().getSceneMgr()->hasCamera("_HLY_CAM_Cam"));
    // Clearing removes the camera made for the host node but keeps the view's own camera node.
    EXPECT_TRUE(vpi().getSceneMgr()->hasSceneNode("_HLY_camera_y_node_"));
}

} // namespace viewport_test
