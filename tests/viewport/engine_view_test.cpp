// The engine view in a host viewport, rendered with the GL render system: what shows where, the
// overlay, resizing, the open and close cycle and a broken configuration.

#include <fstream>

#include <OGRE/OgreEntity.h>
#include <OGRE/OgreManualObject.h>
#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreSubEntity.h>
#include <OGRE/OgreTechnique.h>

#include "host/ui/ui_colors.h"
#include "view_fixture.h"

namespace viewport_test {
namespace {

// Opens a real engine view in a host viewport and checks the result three ways: pixels read back
// from rendered frames, the state of the engine and its window, and the message boxes the headless
// host collected. The picture tests set the viewport's camera, open the view, add or load content
// through vpi()'s scene manager and then take a frame. Content has to wait for the open, because
// the engine root exists only between opening and closing. Where a test asks the host viewport to
// project a point, it is checking that the engine's camera agrees with the host's.
Ogre::ColourValue background() {
    const COLORREF c = GetUIColor(UI_COLOR_VIEWPORT_BACKGROUND);
    return Ogre::ColourValue(GetRValue(c) / 255.0f, GetGValue(c) / 255.0f, GetBValue(c) / 255.0f);
}

// Alpha is ignored. 0.02 is about 5 steps of an 8-bit channel (0.02 · 255 = 5.1), which absorbs
// rounding but still tells the test colours apart.
bool near(const Ogre::ColourValue& a, const Ogre::ColourValue& b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// An unlit box of one colour (vertex colours), centred on `centre` (engine axes).
void addBox(Ogre::SceneManager& sm, const std::string& name, const Ogre::Vector3& centre, float half,
            const Ogre::ColourValue& colour) {
    // The scene manager owns the object and refuses a second one of the same name, so every box in
    // a scene needs its own.
    Ogre::ManualObject* box = sm.createManualObject(name);
    box->begin("BaseWhiteNoLighting", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    // Bits 0, 1 and 2 of the corner number pick the sign of x, y and z: corner 5 (binary 101) is
    // (+half, -half, +half). The face table relies on this numbering; {0, 2, 6, 4}, for example,
    // are the corners with bit 0 clear, the face at -x.
    for (int c = 0; c < 8; ++c) {
        box->position(centre +
                      Ogre::Vector3(c & 1 ? half : -half, c & 2 ? half : -half, c & 4 ? half : -half));
        box->colour(colour);
    }
    // Both windings of every face, so that no view culls it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        box->quad(f[0], f[1], f[2], f[3]);
        box->quad(f[3], f[2], f[1], f[0]);
    }
    box->end();
    sm.getRootSceneNode()->createChildSceneNode()->attachObject(box);
}

TEST_F(ViewFixture, UnlitRedQuadFillsTheCentreAndLeavesTheCornersToTheBackground) {
    // 45 degrees at a distance of 100 spans about 2 · 100 · tan(22.5°) = 83 units, so a box 20
    // units wide covers the centre and stays well clear of the corners.
    viewport_->setPerspective(Point3(0.0f, -100.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    // A quad across the view's axis at the origin: host (x, z) is the engine's (x, y).
    addBox(*vpi().getSceneMgr(), "red", Ogre::Vector3(0, 0, 0), 10.0f, Ogre::ColourValue::Red);
    Ogre::Image image = frame();
    EXPECT_TRUE(near(image.getColourAt(160, 120, 0), Ogre::ColourValue::Red));
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 239}, {319, 239}})
        EXPECT_TRUE(near(image.getColourAt(x, y, 0), background())) << x << ", " << y;
    // The checks above are EXPECTs, so a failed one still gets here and the picture is kept for
    // inspection.
    if (HasFailure())
        keep(image, "red_quad");
}

struct OrthoCase {
    const char* name;
    int viewType;
};

// ViewFixture already brings the test base class, so only the parameter interface is added;
// TestWithParam would add a second one.
class OrthographicViews : public ViewFixture, public ::testing::WithParamInterface<OrthoCase> {};

TEST_P(OrthographicViews, PutEachBoxWhereTheHostViewProjectsIt) {
    const OrthoCase& c = GetParam();
    viewport_->setOrthographic(c.viewType, Point3(0.0f, 0.0f, 0.0f), 1.5f);
    ASSERT_EQ(view_->open(), "");
    // Opening the engine view must leave the host viewport's own view type alone.
    EXPECT_EQ(viewport_->GetViewType(), c.viewType);
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    // One box on each host axis. A view along one axis puts that axis's box in the centre and the
    // other two off to the sides, and 100 units of offset against a half size of 8 keeps them from
    // covering each other.
    const struct {
        Point3 host;
        Ogre::ColourValue colour;
    } boxes[] = {{{100.0f, 0.0f, 0.0f}, Ogre::ColourValue::Red},
                 {{0.0f, 100.0f, 0.0f}, Ogre::ColourValue::Green},
                 {{0.0f, 0.0f, 100.0f}, Ogre::ColourValue::Blue}};
    int i = 0;
    // Host (x, y, z) becomes engine (x, z, -y): the green box at host (0, 100, 0) goes to engine
    // (0, 0, -100). The counter keeps the names unique.
    for (const auto& b : boxes)
        addBox(sm, "box" + std::to_string(i++), Ogre::Vector3(b.host.x, b.host.z, -b.host.y), 8.0f, b.colour);
    Ogre::Image image = frame();
    for (const auto& b : boxes) {
        const Point3 at = viewport_->project(b.host);
        EXPECT_TRUE(
            near(image.getColourAt(static_cast<size_t>(at.x), static_cast<size_t>(at.y), 0), b.colour))
            << c.name << ": box at host (" << b.host.x << ", " << b.host.y << ", " << b.host.z
            << ") expected at " << at.x << ", " << at.y;
    }
    if (HasFailure())
        keep(image, std::string("ortho_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Views, OrthographicViews,
                         ::testing::Values(OrthoCase{"Front", VIEW_FRONT}, OrthoCase{"Left", VIEW_LEFT},
                                           OrthoCase{"Top", VIEW_TOP}),
                         [](const ::testing::TestParamInfo<OrthoCase>& p) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });

TEST_F(ViewFixture, OverlayWritesTheViewNameInItsCorner) {
    viewport_->setOrthographic(VIEW_TOP, Point3(0.0f, 0.0f, 0.0f), 1.0f);
    ASSERT_EQ(view_->open(), "");
    // Renders a new frame on each call, so it sees the overlay's current state. The scene is
    // empty, so any pixel in this 50 by 30 patch that differs from the background belongs to the
    // overlay.
    auto textPixels = [&] {
        Ogre::Image image = frame();
        int n = 0;
        for (size_t y = 5; y < 35; ++y)
            for (size_t x = 5; x < 55; ++x)
                n += near(image.getColourAt(x, y, 0), background()) ? 0 : 1;
        return n;
    };
    EXPECT_GT(textPixels(), 20);
    vpi().debugOverlay(false);
    EXPECT_EQ(textPixels(), 0);
    // The logo is drawn after every frame, overlay or not.
    Ogre::Image image = frame();
    EXPECT_TRUE(near(image.getColourAt(300, 220, 0), Ogre::ColourValue(0.85f, 0.55f, 0.15f)))
        << image.getColourAt(300, 220, 0);
}

TEST_F(ViewFixture, GeneratedMediaLoads) {
    // Top view, 600 · tan(π/8) · 0.05 ≈ 12.4 units high: the 10-unit axes cross most of it.
    viewport_->setOrthographic(VIEW_TOP, Point3(0.0f, 0.0f, 0.0f), 0.05f);
    ASSERT_EQ(view_->open(), "");
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    Ogre::Entity* axes = sm.createEntity("axes", "axes.mesh");
    sm.getRootSceneNode()->createChildSceneNode()->attachObject(axes);
    EXPECT_EQ(axes->getSubEntity(0)->getMaterialName(), "Halyard/Axes");
    Ogre::Image image = frame();
    // Engine X (host X) goes right in red; engine Z is host -Y, down on the screen, in blue.
    const Point3 right = viewport_->project(Point3(5.0f, 0.0f, 0.0f));
    const Point3 down = viewport_->project(Point3(0.0f, -5.0f, 0.0f));
    // The axes are thin and the projected point is cut to whole pixels, so a 5 by 5 patch is
    // searched. The point must lie at least 2 pixels inside the image, as a negative coordinate
    // does not survive the cast to size_t.
    auto anyNear = [&](const Point3& at, const Ogre::ColourValue& colour) {
        for (int d = -2; d <= 2; ++d)
            for (int e = -2; e <= 2; ++e)
                if (near(image.getColourAt(static_cast<size_t>(at.x + d), static_cast<size_t>(at.y + e), 0),
                         colour))
                    return true;
        return false;
    };
    EXPECT_TRUE(anyNear(right, Ogre::ColourValue::Red));
    EXPECT_TRUE(anyNear(down, Ogre::ColourValue::Blue));
    for (const char* name : {"_SkyMaterial/SkyPlane", "_SkyMaterial/SkyBox", "_SkyMaterial/SkyDome"}) {
        Ogre::MaterialPtr sky = Ogre::MaterialManager::getSingleton().getByName(name);
        ASSERT_TRUE(sky) << name;
        // Finding the material only proves that its script was parsed; loading it is what brings
        // in the texture checked next.
        sky->load();
        EXPECT_TRUE(sky->getTechnique(0)->getPass(0)->getTextureUnitState(0)->_getTexturePtr()) << name;
    }
    if (HasFailure())
        keep(image, "axes");
}

TEST_F(ViewFixture, ResizingTheHostViewportResizesTheRenderWindowInPlace) {
    ASSERT_EQ(view_->open(), "");
    Ogre::RenderWindow* before = view_->renderWindow();
    const int frame2 = 2 * workbench::HostViewport::FRAME_WIDTH; // inside the host's frame
    // The host takes the outer size, so both borders are added to get a drawing area of exactly
    // 400 by 300.
    core_->viewports().resize(*viewport_, 400 + frame2, 300 + frame2);
    // The same pointer means that the window was resized, not destroyed and created again.
    EXPECT_EQ(view_->renderWindow(), before);
    EXPECT_EQ(before->getWidth(), 400u);
    EXPECT_EQ(before->getHeight(), 300u);
    Ogre::Image image = frame();
    EXPECT_EQ(image.getWidth(), 400u);
    // The last pixel of the new size lies outside the old 320 by 240 picture, so the engine must
    // have drawn the added area too.
    EXPECT_TRUE(near(image.getColourAt(399, 299, 0), background()));
}

TEST_F(ViewFixture, AViewOfNoSizeWaitsForItsFirstSize) {
    workbench::HostViewport& folded = core_->viewports().add(0, 0, 0, 0);
    ASSERT_NE(core_->viewports().openViewWindow(folded, "Ogre ViewWindow"), nullptr);
    // The engine starts at once; only the render window waits for a size.
    EXPECT_NE(vpi().getRoot(), nullptr);
    EXPECT_EQ(view_->renderWindow(), nullptr);
    const int frame2 = 2 * workbench::HostViewport::FRAME_WIDTH; // inside the host's frame
    core_->viewports().resize(folded, 200 + frame2, 100 + frame2);
    ASSERT_NE(view_->renderWindow(), nullptr);
    EXPECT_EQ(view_->renderWindow()->getWidth(), 200u);
    core_->viewports().closeViewWindow(folded);
    EXPECT_EQ(vpi().getRoot(), nullptr);
}

TEST_F(ViewFixture, OpeningAndClosingTenTimesLeavesNoEngineBehind) {
    // The directory iterator's own descriptor is counted too, but equally in every call, so
    // comparisons hold.
    auto openFiles = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    // One cycle runs before the baseline is taken, so that files opened once and kept by the
    // process don't count as a leak. One descriptor lost per round would then show as filesBefore
    // + 10.
    ASSERT_EQ(view_->open(), "");
    view_->close();
    const int filesBefore = openFiles();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(view_->open(), "") << "round " << i;
        EXPECT_NE(vpi().getRoot(), nullptr);
        // One engine view at a time.
        EXPECT_FALSE(core_->viewports().viewWindow("Ogre ViewWindow")->CanCreate());
        view_->close();
        EXPECT_EQ(vpi().getRoot(), nullptr);
        // Asks the engine's own singleton as well, since vpi() could have dropped its pointer
        // while the root lived on.
        EXPECT_EQ(Ogre::Root::getSingletonPtr(), nullptr);
        EXPECT_TRUE(core_->viewports().viewWindow("Ogre ViewWindow")->CanCreate());
    }
    EXPECT_TRUE(headless_->MessageBoxes().empty());
    // Display connections and files of the engine go with it.
    EXPECT_EQ(openFiles(), filesBefore);
}

TEST_F(ViewFixture, BrokenPluginListIsAnEngineErrorAndTheHostGoesOn) {
    // The temporary stream closes at the end of the statement, so the list is fully written before
    // the view reads it.
    std::ofstream(root_ / "plugins.cfg") << "PluginFolder=/nowhere\nPlugin=RenderSystem_Missing\n";
    // open() returns the error text, and an empty string means success.
    EXPECT_NE(view_->open(), "");
    ASSERT_EQ(headless_->MessageBoxes().size(), 1u);
    EXPECT_EQ(headless_->MessageBoxes()[0].caption, "Ogre Message");
    EXPECT_NE(headless_->MessageBoxes()[0].text.find("RenderSystem_Missing"), std::string::npos);
    EXPECT_EQ(vpi().getRoot(), nullptr);
    // Put right, the next view opens.
    std::filesystem::remove(root_ / "plugins.cfg");
    ASSERT_EQ(workbench::layOutHostRoot(root_.string()), "");
    // Opening again in the same process also shows that the failed start left nothing behind that
    // blocks a new engine.
    EXPECT_EQ(view_->open(), "");
}

TEST_F(ViewFixture, MissingResourceListIsAnEngineError) {
    std::filesystem::remove(root_ / "resources.cfg");
    EXPECT_NE(view_->open(), "");
    // The number of messages is left open; the first one has to name the file.
    ASSERT_FALSE(headless_->MessageBoxes().empty());
    EXPECT_NE(headless_->MessageBoxes()[0].text.find("resources.cfg"), std::string::npos);
}

} // namespace
} // namespace viewport_test
