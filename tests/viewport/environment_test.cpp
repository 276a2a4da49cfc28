// The live view's environment, rendered for real: shadows of a box on the ground plane where the
// light puts them, their colour, the three skies with their materials (default and host), the
// sky box's check for a cube material, an edit of the sky's host material, the background and
// ambient colours, the settings stored with a scene file, and bad settings reported while the
// view goes on drawing.

#include <cmath>
#include <functional>
#include <sstream>

#include <OGRE/OgreMaterialManager.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreTechnique.h>

#include "host/viewport/view_exp.h"
#include "scripted_view_fixture.h"
#include "workbench/scene/bitmap_texture.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/scene.h"
#include "workbench/scene/standard_material.h"

namespace viewport_test {
namespace {

// The colours of the default sky textures (made by the build's media tool): a gradient from the
// zenith down to the horizon.
const Ogre::ColourValue ZENITH(0.25f, 0.45f, 0.8f), HORIZON(0.8f, 0.88f, 0.95f);

bool onSkyGradient(const Ogre::ColourValue& c) {
    const float t = (c.r - ZENITH.r) / (HORIZON.r - ZENITH.r);
    if (t < -0.05f || t > 1.05f)
        return false;
    const Ogre::ColourValue expected = ZENITH + (HORIZON - ZENITH) * t;
    return std::abs(c.g - expected.g) < 0.05f && std::abs(c.b - expected.b) < 0.05f;
}

bool near(const Ogre::ColourValue& a, const Ogre::ColourValue& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

std::string str(const Ogre::ColourValue& c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

// The scripted view with boxes of any proportions and shadow-casting lights.
class EnvironmentFixture : public ScriptedViewFixture {
protected:
    // A box node of the given size (host units) centred at `at`, with a standard material.
    void box(const std::string& name, const Point3& size, const Point3& at, const Color& colour) {
        std::ostringstream code;
        code << "local n = workbench.createBox('" << name << "', " << size.x << ", " << size.y << ", "
             << size.z << ")\n"
             << "n:setPosition(" << at.x << ", " << at.y << ", " << at.z << ")\n"
             << "n:setMaterial(workbench.createMaterial('" << name << "Paint', {" << colour.r << ", "
             << colour.g << ", " << colour.b << "}))";
        EXPECT_TRUE(run(code.str())) << errors.str();
    }
    // An omni light at `at` (host axes) whose shadow switch is on.
    void shadowLight(const Point3& at) {
        workbench::Scene& scene = core_->scene();
        workbench::SceneNode* node = scene.createNode("Sun");
        LightState state;
        state.shadow = true;
        node->setObject(scene.add<workbench::LightObject>(state));
        workbench::Scene::keyframes(node)->setConstant(at, Quat());
    }
    // The pixel of a host point as the host viewport projects it.
    static Ogre::ColourValue pixel(Ogre::Image& image, const workbench::HostViewport& vp,
                                   const Point3& host) {
        const Point3 p = vp.project(host);
        return image.getColourAt(static_cast<size_t>(p.x), static_cast<size_t>(p.y), 0);
    }
    size_t boxes() { return headless_->MessageBoxes().size(); }
    std::string lastBox() {
        return headless_->MessageBoxes().empty() ? std::string() : headless_->MessageBoxes().back().text;
    }

    std::ostringstream errors;
};

// The shadow scene: a 400 by 400 ground plane with its top at z = 0 that casts no shadows, a 40-unit cube
// standing on it at the origin, and an omni light at (-150, 0, 150). Rays from the light over the cube's far
// top edge (x = 20, z = 40) reach the ground at x = -150 + 170 * 150 / 110 = 81.8: the shadow covers x from
// 20 to 81.8, |y| up to 27 at x = 50.
class ShadowFixture : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        box("Ground", Point3(400, 400, 2), Point3(0, 0, -1), Color(1, 1, 1));
        // A caster receives no texture shadows: the ground only receives.
        core_->scene().findNode("Ground")->setCastShadows(false);
        box("Caster", Point3(40, 40, 40), Point3(0, 0, 20), Color(0, 0, 1));
        shadowLight(Point3(-150, 0, 150));
        viewport_->setPerspective(Point3(40, -250, 300), Point3(40, 0, 0), 0.785398f);
        ASSERT_EQ(view_->open(), "");
        vpi().setAmbientLight(50, 50, 50);
    }
    const Point3 inShadow{50, 0, 0};
    // Lit ground: on the light's side, beside the shadow and beyond its end.
    const Point3 lit[3] = {{-80, 0, 0}, {50, 90, 0}, {130, 0, 0}};
};

struct ShadowCase {
    const char* name;
    int type; // 0-based shadow technique
};

class ShadowTypes : public ShadowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowTypes, DarkenTheGroundWhereTheCubeHidesTheLightAndNowhereElse) {
    Ogre::Image before = frame();
    vpi().setShadowType(GetParam().type);
    EXPECT_EQ(headless_->MessageBoxes().size(), 0u) << lastBox();
    Ogre::Image after = frame();
    after.save(picturePath(std::string("shadow_") + GetParam().name + ".png"));
    const Ogre::ColourValue shade = pixel(after, *viewport_, inShadow),
                            bare = pixel(before, *viewport_, inShadow);
    EXPECT_GT(bare.r, 0.6f) << "the ground is lit there without shadows: " << str(bare);
    EXPECT_LT(shade.r, bare.r * 0.5f) << str(shade) << " against " << str(bare);
    for (const Point3& p : lit)
        EXPECT_TRUE(near(pixel(after, *viewport_, p), pixel(before, *viewport_, p)))
            << "at (" << p.x << ", " << p.y << "): " << str(pixel(after, *viewport_, p)) << " against "
            << str(pixel(before, *viewport_, p));
    // Switched off, the ground is as it was.
    vpi().setShadowType(0);
    Ogre::Image off = frame();
    EXPECT_TRUE(near(pixel(off, *viewport_, inShadow), bare));
}

INSTANTIATE_TEST_SUITE_P(Techniques, ShadowTypes,
                         ::testing::Values(ShadowCase{"StencilModulative", 1},
                                           ShadowCase{"StencilAdditive", 2},
                                           ShadowCase{"TextureModulative", 3}),
                         [](const auto& c) { return std::string(c.param.name); });

class ShadowColours : public ShadowFixture, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowColours, TintOnlyTheShadowedPixels) {
    vpi().setShadowType(GetParam().type);
    Ogre::Image grey = frame();
    vpi().setShadowColor(255, 0, 0);
    Ogre::Image red = frame();
    red.save(picturePath(std::string("shadow_red_") + GetParam().name + ".png"));
    const Ogre::ColourValue shade = pixel(red, *viewport_, inShadow);
    EXPECT_GT(shade.r, 0.5f) << str(shade);
    EXPECT_LT(shade.g, 0.1f) << str(shade);
    EXPECT_LT(shade.b, 0.1f) << str(shade);
    EXPECT_FALSE(near(shade, pixel(grey, *viewport_, inShadow)));
    for (const Point3& p : lit)
        EXPECT_TRUE(near(pixel(red, *viewport_, p), pixel(grey, *viewport_, p))) << p.x << ", " << p.y;
    EXPECT_EQ(vpi().getSceneMgr()->getShadowColour(), Ogre::ColourValue(1, 0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Modulative, ShadowColours,
                         ::testing::Values(ShadowCase{"Stencil", 1}, ShadowCase{"Texture", 3}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ShadowFixture, ShadowTextureSettingsOutOfRangeAreReportedAndLeaveTheShadows) {
    vpi().setShadowType(3);
    vpi().setShadowSettings(256, 1);
    for (auto [size, count] : {std::pair{0, 1}, {512, 0}, {-5, -5}, {70000, 1}}) {
        const size_t before = boxes();
        vpi().setShadowSettings(size, count);
        ASSERT_EQ(boxes(), before + 1) << size << ", " << count;
        EXPECT_NE(lastBox().find("shadow texture size " + std::to_string(size)), std::string::npos)
            << lastBox();
        Ogre::Image image = frame();
        EXPECT_LT(pixel(image, *viewport_, inShadow).r, 0.3f) << size << ", " << count;
    }
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTextureConfigList()[0].width, 256u);
}

TEST_F(ShadowFixture, TypeOutOfRangeSwitchesShadowsOff) {
    vpi().setShadowType(1);
    vpi().setShadowType(4);
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    // From a script the index is 1-based: 5 is the fifth type, which does not exist.
    vpi().setShadowType(1);
    ASSERT_TRUE(run("OgreViewPort.setShadowType(5)")) << errors.str();
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    EXPECT_EQ(boxes(), 0u) << lastBox();
    Ogre::Image image = frame();
    EXPECT_GT(pixel(image, *viewport_, inShadow).r, 0.6f);
}

// A view looking along the host's +Y, level, with a red background: the upper half of the view is
// sky when there is one.
class SkyFixture : public EnvironmentFixture {
protected:
    void SetUp() override {
        EnvironmentFixture::SetUp();
        viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
        ASSERT_EQ(view_->open(), "");
        vpi().setBkgColor(200, 0, 0);
    }
    Ogre::ColourValue top(Ogre::Image& image) const { return image.getColourAt(160, 12, 0); }
    const Ogre::ColourValue background{200 / 255.0f, 0, 0};
};

struct SkyCase {
    const char* name;
    int type; // 0-based sky type
    float dist, scale, tiling, bow;
    bool zenithAtTheTop; // the view's upper edge is nearer the zenith colour than its middle
};

class Skies : public SkyFixture, public ::testing::WithParamInterface<SkyCase> {};

TEST_P(Skies, FillTheBackgroundWithTheDefaultSkyMaterial) {
    const SkyCase& c = GetParam();
    Ogre::Image bare = frame();
    EXPECT_TRUE(near(top(bare), background)) << str(top(bare));
    vpi().setSkySettings(c.type, nullptr, true, c.dist, c.scale, c.tiling, c.bow, 16, 16);
    EXPECT_EQ(boxes(), 0u) << lastBox();
    Ogre::Image sky = frame();
    sky.save(picturePath(std::string("sky_") + c.name + ".png"));
    EXPECT_TRUE(onSkyGradient(top(sky))) << str(top(sky));
    if (c.zenithAtTheTop) {
        const Ogre::ColourValue middle = sky.getColourAt(160, 110, 0);
        EXPECT_TRUE(onSkyGradient(middle)) << str(middle);
        EXPECT_LT(top(sky).r, middle.r - 0.05f) << str(top(sky)) << " above " << str(middle);
    }
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    EXPECT_EQ(sm.isSkyPlaneEnabled(), c.type == 1);
    EXPECT_EQ(sm.isSkyBoxEnabled(), c.type == 2);
    EXPECT_EQ(sm.isSkyDomeEnabled(), c.type == 3);
    if (c.type == 3) {
        EXPECT_FLOAT_EQ(sm.getSkyDomeGenParameters().skyDomeCurvature, c.bow);
    }
    // Sky type 0 switches every sky off again.
    vpi().setSkySettings(0, nullptr, true, c.dist, c.scale, c.tiling, c.bow, 16, 16);
    Ogre::Image off = frame();
    EXPECT_TRUE(near(top(off), background)) << str(top(off));
    EXPECT_FALSE(sm.isSkyPlaneEnabled() || sm.isSkyBoxEnabled() || sm.isSkyDomeEnabled());
}

// The plane hangs 100 units up and reaches 1000 units out: everything 6 degrees above the horizon
// is sky.
INSTANTIATE_TEST_SUITE_P(Types, Skies,
                         ::testing::Values(SkyCase{"Plane", 1, 100, 1000, 1, 0, false},
                                           SkyCase{"Box", 2, 5000, 1000, 10, 0, true},
                                           SkyCase{"Dome", 3, 4000, 1000, 1, 12, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SkyFixture, HostSkyMaterialIsCompiledOnceAndDrawsTheSky) {
    vpi().setAmbientLight(255, 255, 255);
    // From a script: the type index is 1-based (2 is the plane) and every value lands in its place.
    const std::string call =
        "OgreViewPort.setSkySettings(2, workbench.findMaterial('SkyPaint'), true, 100, 900, "
        "1, 0, 4, 3)";
    ASSERT_TRUE(run("workbench.createMaterial('SkyPaint', {0, 1, 0})\n" + call)) << errors.str();
    Ogre::MaterialPtr compiled = Ogre::MaterialManager::getSingleton().getByName("__HLY_SkyMaterial/Mtl");
    ASSERT_TRUE(compiled);
    Ogre::Image image = frame();
    image.save(picturePath("sky_host_material.png"));
    EXPECT_TRUE(near(top(image), Ogre::ColourValue::Green, 0.05f)) << str(top(image));
    const Ogre::SceneManager::SkyPlaneGenParameters& p = vpi().getSceneMgr()->getSkyPlaneGenParameters();
    EXPECT_FLOAT_EQ(p.skyPlaneScale, 900.0f);
    EXPECT_EQ(p.skyPlaneXSegments, 4);
    EXPECT_EQ(p.skyPlaneYSegments, 3);
    // A second compile would build the material's techniques anew.
    compiled->getTechnique(0)->setName("first compile");
    ASSERT_TRUE(run(call)) << errors.str();
    EXPECT_EQ(compiled->getTechnique(0)->getName(), "first compile");
    // Another host material is compiled into the same engine material.
    ASSERT_TRUE(run(
        "workbench.createMaterial('NightPaint', {0, 0, 1})\n"
        "OgreViewPort.setSkySettings(2, workbench.findMaterial('NightPaint'), true, 100, 900, 1, 0, 4, 3)"))
        << errors.str();
    Ogre::Image night = frame();
    EXPECT_TRUE(near(top(night), Ogre::ColourValue::Blue, 0.05f)) << str(top(night));
    // Another view engine has no such material: the same choice compiles again there.
    compiled.reset();
    view_->close();
    ASSERT_EQ(view_->open(), "");
    ASSERT_TRUE(run(call)) << errors.str();
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().getByName("__HLY_SkyMaterial/Mtl"));
    EXPECT_EQ(boxes(), 0u) << lastBox();
}

// Counts the compiles of one engine material: each builds it anew and loads it.
class CompileCounter : public Ogre::Resource::Listener {
public:
    void loadingComplete(Ogre::Resource*) override { ++compiles; }
    int compiles = 0;
};

struct SkyEditCase {
    const char* name;
    bool onABox; // a box at the centre of the view wears the sky's host material as well
};

class SkyMaterialEdits : public SkyFixture, public ::testing::WithParamInterface<SkyEditCase> {};

TEST_P(SkyMaterialEdits, ColourEditRecompilesTheSkyOnceAndTheNodesMaterialOnlyWhenUsed) {
    vpi().setAmbientLight(255, 255, 255);
    std::string code = "workbench.createMaterial('SkyPaint', {0, 1, 0})\n";
    if (GetParam().onABox)
        code += "workbench.createBox('Box', 40, 40, 40):setMaterial(workbench.findMaterial('SkyPaint'))\n";
    ASSERT_TRUE(run(code)) << errors.str();
    // The live scene holds the box before the sky is chosen: a scene update sets the sky anew.
    vpi().updateScene(false);
    ASSERT_TRUE(
        run("OgreViewPort.setSkySettings(2, workbench.findMaterial('SkyPaint'), true, 100, 900, 1, 0, "
            "4, 3)"))
        << errors.str();
    Ogre::MaterialManager& mm = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr sky = mm.getByName("__HLY_SkyMaterial/Mtl");
    ASSERT_TRUE(sky);
    Ogre::Image green = frame();
    ASSERT_TRUE(near(top(green), Ogre::ColourValue::Green, 0.05f)) << str(top(green));
    EXPECT_EQ(mm.resourceExists("__HALYARD_SkyPaint"), GetParam().onABox);
    CompileCounter counter;
    sky->addListener(&counter);
    ASSERT_TRUE(run("workbench.findMaterial('SkyPaint'):setDiffuse({1, 0, 0})")) << errors.str();
    sky->removeListener(&counter);
    EXPECT_EQ(counter.compiles, 1);
    Ogre::Image red = frame();
    red.save(picturePath(std::string("sky_material_edit_") + GetParam().name + ".png"));
    EXPECT_TRUE(near(top(red), Ogre::ColourValue::Red, 0.05f)) << str(top(red));
    // Only a node's use of the material has the edit compiled under the material's object name.
    EXPECT_EQ(mm.resourceExists("__HALYARD_SkyPaint"), GetParam().onABox);
    if (GetParam().onABox) {
        const Ogre::ColourValue centre = red.getColourAt(160, 140, 0); // the box below the horizon
        EXPECT_TRUE(near(centre, Ogre::ColourValue::Red, 0.05f)) << str(centre);
    }
    EXPECT_EQ(boxes(), 0u) << lastBox();
}

INSTANTIATE_TEST_SUITE_P(Uses, SkyMaterialEdits,
                         ::testing::Values(SkyEditCase{"SkyOnly", false}, SkyEditCase{"AlsoOnABox", true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SkyFixture, ZeroSegmentsAndNegativeSizesKeepTheViewDrawing) {
    for (int type : {1, 3}) {
        vpi().setSkySettings(type, nullptr, true, 100, 1000, 1, type == 3 ? 10.0f : 0.0f, 0, 0);
        Ogre::Image image = frame();
        EXPECT_TRUE(onSkyGradient(top(image))) << type << ": " << str(top(image));
    }
    for (int type : {1, 2, 3}) {
        vpi().setSkySettings(type, nullptr, true, -100, -1000, 1, 10, 16, 16);
        frame();
    }
}

struct BoxMaterialCase {
    const char* name;
    bool bitmap; // the host material has a one-frame diffuse map (else no texture at all)
};

class SkyBoxMaterials : public SkyFixture, public ::testing::WithParamInterface<BoxMaterialCase> {};

TEST_P(SkyBoxMaterials, WithoutSixFramesShowTheMessageAndNoSky) {
    workbench::Scene& scene = core_->scene();
    auto* material = scene.add<workbench::StandardMaterial>("Flat");
    if (GetParam().bitmap)
        material->setTexmap(ID_DI, scene.add<workbench::BitmapTexture>("grain.png"));
    vpi().setSkySettings(1, nullptr, true, 100, 1000, 1, 0, 16, 16);
    vpi().setSkySettings(2, material, true, 5000, 1000, 10, 0, 16, 16);
    ASSERT_EQ(boxes(), 1u);
    EXPECT_EQ(headless_->MessageBoxes()[0].text, "SkyBox needs a CubeMaterial with 6 textures/frames");
    EXPECT_EQ(headless_->MessageBoxes()[0].caption, "Ogre Message");
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    EXPECT_FALSE(sm.isSkyPlaneEnabled() || sm.isSkyBoxEnabled() || sm.isSkyDomeEnabled());
    Ogre::Image image = frame();
    EXPECT_TRUE(near(top(image), background)) << str(top(image));
}

INSTANTIATE_TEST_SUITE_P(HostMaterials, SkyBoxMaterials,
                         ::testing::Values(BoxMaterialCase{"OneFrame", true},
                                           BoxMaterialCase{"NoTexture", false}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(EnvironmentFixture, BackgroundAndAmbientColourThePixelsTheyOwn) {
    box("Cube", Point3(60, 60, 60), Point3(0, 0, 0), Color(1, 1, 1));
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    vpi().setBkgColor(255, 0, 0);
    vpi().setAmbientLight(0, 0, 0);
    Ogre::Image dark = frame();
    EXPECT_TRUE(near(dark.getColourAt(2, 2, 0), Ogre::ColourValue::Red));
    EXPECT_TRUE(near(dark.getColourAt(160, 120, 0), Ogre::ColourValue::Black))
        << str(dark.getColourAt(160, 120, 0));
    const Color bg = vpi().getBkgColor();
    EXPECT_EQ(Ogre::ColourValue(bg.r, bg.g, bg.b), Ogre::ColourValue::Red);
    vpi().setBkgColor(0, 0, 255);
    vpi().setAmbientLight(0, 255, 0);
    Ogre::Image green = frame();
    green.save(picturePath("ambient_green.png"));
    EXPECT_TRUE(near(green.getColourAt(2, 2, 0), Ogre::ColourValue::Blue));
    EXPECT_TRUE(near(green.getColourAt(160, 120, 0), Ogre::ColourValue::Green))
        << str(green.getColourAt(160, 120, 0));
    EXPECT_NEAR(vpi().getAmbientLight().g, 1.0f, 1e-6);
    // Both are kept for the next view, and applied when its render window comes.
    view_->close();
    ASSERT_EQ(view_->open(), "");
    Ogre::Image again = frame();
    EXPECT_TRUE(near(again.getColourAt(160, 120, 0), Ogre::ColourValue::Green));
    EXPECT_TRUE(near(again.getColourAt(2, 2, 0), Ogre::ColourValue::Blue));
}

TEST_F(EnvironmentFixture, SceneSettingsReachTheViewOnOpenOnSetUpAndOnUpdateScene) {
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    // Set while no view is open: the scene set-up of the view applies the sky.
    ASSERT_TRUE(run("Tallow.setSkyType(4)\nTallow.setSkySettings(true, 4000, 1000, 1, 12, 16, 16)"))
        << errors.str();
    ASSERT_EQ(view_->open(), "");
    EXPECT_TRUE(vpi().getSceneMgr()->isSkyDomeEnabled());
    // The type alone does not call the view; the next update scene applies it.
    ASSERT_TRUE(run("Tallow.setSkyType(3)")) << errors.str();
    EXPECT_TRUE(vpi().getSceneMgr()->isSkyDomeEnabled());
    vpi().updateScene(false);
    EXPECT_TRUE(vpi().getSceneMgr()->isSkyBoxEnabled());
    EXPECT_FALSE(vpi().getSceneMgr()->isSkyDomeEnabled());
    // A scene file's stored settings: a sky plane 100 units up, modulative stencil shadows in grey.
    auto scene = std::make_unique<workbench::Scene>();
    scene->root()->SetUserPropString("_TL_SKY", "1,1,1,1000,100,0,16,16,");
    scene->root()->SetUserPropString("_TL_SHADOWS", "1,0.5,0.5,0.5,256,2,");
    core_->openScene(std::move(scene));
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    EXPECT_TRUE(sm.isSkyPlaneEnabled());
    EXPECT_FALSE(sm.isSkyBoxEnabled());
    EXPECT_EQ(sm.getShadowTechnique(), Ogre::SHADOWTYPE_STENCIL_MODULATIVE);
    EXPECT_EQ(sm.getShadowColour(), Ogre::ColourValue(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(sm.getShadowTextureConfigList().size(), 2u);
    EXPECT_EQ(sm.getShadowTextureConfigList()[0].width, 256u);
    Ogre::Image image = frame();
    EXPECT_TRUE(onSkyGradient(image.getColourAt(160, 12, 0))) << str(image.getColourAt(160, 12, 0));
    EXPECT_EQ(boxes(), 0u) << lastBox();

    // A stored real that is not finite: the scene opens with the reset settings, and the host's
    // log names the setting.
    auto damaged = std::make_unique<workbench::Scene>();
    damaged->root()->SetUserPropString("_TL_SKY", "1,1,1,1000,100,0,16,16,");
    damaged->root()->SetUserPropString("_TL_SHADOWS", "1,nan,0.5,0.5,256,2,");
    core_->openScene(std::move(damaged));
    EXPECT_FALSE(vpi().getSceneMgr()->isSkyPlaneEnabled());
    EXPECT_EQ(vpi().getSceneMgr()->getShadowTechnique(), Ogre::SHADOWTYPE_NONE);
    ASSERT_FALSE(core_->SystemLog().empty());
    EXPECT_EQ(core_->SystemLog().back().type, SYSLOG_WARN);
    EXPECT_NE(
        core_->SystemLog().back().text.find("_TL_SHADOWS (a user property of the scene root), field 2 (red)"),
        std::string::npos)
        << core_->SystemLog().back().text;
    EXPECT_EQ(boxes(), 0u) << lastBox();
}

struct BadSetting {
    const char* name;
    std::function<void(IOgreViewPort&)> apply;
    const char* reported; // a part of the message shown
};

class BadSettings : public EnvironmentFixture, public ::testing::WithParamInterface<BadSetting> {};

TEST_P(BadSettings, AreReportedAndTheViewGoesOnDrawing) {
    box("Cube", Point3(60, 60, 60), Point3(0, 0, 0), Color(1, 1, 1));
    viewport_->setPerspective(Point3(0, -300, 0), Point3(0, 0, 0), 0.785398f);
    ASSERT_EQ(view_->open(), "");
    vpi().setAmbientLight(0, 255, 0);
    // The default sky materials are gone from the engine, as from a resources.cfg without them.
    for (const char* name : {"_SkyMaterial/SkyPlane", "_SkyMaterial/SkyBox", "_SkyMaterial/SkyDome"})
        Ogre::MaterialManager::getSingleton().remove(name,
                                                     Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    GetParam().apply(vpi());
    ASSERT_EQ(boxes(), 1u);
    EXPECT_EQ(headless_->MessageBoxes()[0].caption, "Ogre Message");
    EXPECT_NE(lastBox().find(GetParam().reported), std::string::npos) << lastBox();
    Ogre::SceneManager& sm = *vpi().getSceneMgr();
    EXPECT_FALSE(sm.isSkyPlaneEnabled() || sm.isSkyBoxEnabled() || sm.isSkyDomeEnabled());
    Ogre::Image image = frame();
    EXPECT_TRUE(near(image.getColourAt(160, 120, 0), Ogre::ColourValue::Green))
        << str(image.getColourAt(160, 120, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettings,
    ::testing::Values(
        BadSetting{"SkyPlaneMaterial",
                   [](IOgreViewPort& v) { v.setSkySettings(1, nullptr, true, 100, 1000, 1, 0, 16, 16); },
                   "_SkyMaterial/SkyPlane"},
        BadSetting{"SkyBoxMaterial",
                   [](IOgreViewPort& v) { v.setSkySettings(2, nullptr, true, 5000, 1000, 1, 0, 16, 16); },
                   "_SkyMaterial/SkyBox"},
        BadSetting{"SkyDomeMaterial",
                   [](IOgreViewPort& v) { v.setSkySettings(3, nullptr, true, 4000, 1000, 1, 10, 16, 16); },
                   "_SkyMaterial/SkyDome"},
        BadSetting{"WorldGeometryFile", [](IOgreViewPort& v) { v.setWorldGeometry("nowhere/terrain.cfg"); },
                   "nowhere/terrain.cfg"}),
    [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace viewport_test
