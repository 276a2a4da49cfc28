// The engine view keeps the host's horizontal field of view: boxes land on the pixels where the
// host viewport's own projection puts them, for a perspective view and for a host camera's view,
// at two aspect ratios (the window resized between them).

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreViewport.h>

#include "scripted_view_fixture.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"

namespace viewport_test {
namespace {

struct FovCase {
    const char* name;
    bool throughHostCamera;
};

class FieldOfView : public ScriptedViewFixture, public ::testing::WithParamInterface<FovCase> {};

TEST_P(FieldOfView, BoxesLandWhereTheHostViewProjectsThemAtTwoAspectRatios) {
    const struct {
        const char* name;
        Point3 at;
        Ogre::ColourValue colour;
    } boxes[] = {{"Red", {60.0f, 0.0f, 0.0f}, Ogre::ColourValue::Red},
                 {"Green", {0.0f, 0.0f, 45.0f}, Ogre::ColourValue::Green},
                 {"Blue", {-40.0f, 0.0f, -50.0f}, Ogre::ColourValue::Blue}};
    for (const auto& b : boxes)
        ASSERT_NE(box(b.name, b.at, Color(b.colour.r, b.colour.g, b.colour.b), 10.0f), nullptr);
    // A wide angle, so that a vertical reading of it would be far off.
    const float fov = 1.1f;
    if (GetParam().throughHostCamera) {
        workbench::Scene& scene = core_->scene();
        workbench::SceneNode* cam = scene.createNode("Cam");
        CameraState state;
        state.fov = fov;
        cam->setObject(scene.add<workbench::CameraObject>(state));
        // At (0, -250, 0) looking along +Y at the boxes.
        static_cast<workbench::KeyframeController*>(cam->GetTMController())
            ->setConstant(Point3(0.0f, -250.0f, 0.0f), Quat(AngAxis(Point3(1.0f, 0.0f, 0.0f), 1.5707963f)));
        viewport_->setCamera(cam, fov);
    } else {
        viewport_->setPerspective(Point3(0.0f, -250.0f, 0.0f), Point3(0.0f, 0.0f, 0.0f), fov);
    }
    ASSERT_EQ(view_->open(), "");
    unlit();
    vpi().debugOverlay(false);
    const std::string expectedCamera = GetParam().throughHostCamera ? "_HLY_CAM_Cam" : "Camera_1";
    for (auto [width, height] : {std::pair{320, 240}, {200, 300}}) {
        // The view of that size inside the host's frame.
        core_->viewports().resize(*viewport_, width + 2 * workbench::HostViewport::FRAME_WIDTH,
                                  height + 2 * workbench::HostViewport::FRAME_WIDTH);
        Ogre::Image image = frame();
        ASSERT_EQ(image.getWidth(), static_cast<size_t>(width));
        EXPECT_EQ(view_->renderWindow()->getViewport(0)->getCamera()->getName(), expectedCamera);
        for (const auto& b : boxes) {
            const Point3 expected = viewport_->project(b.at);
            const auto [x, y] = centreOf(image, b.colour);
            EXPECT_NEAR(x, expected.x, 1.5f) << b.name << " at " << width << "x" << height;
            EXPECT_NEAR(y, expected.y, 1.5f) << b.name << " at " << width << "x" << height;
        }
        image.save(picturePath(std::string("fov_") + GetParam().name + "_" + std::to_string(width) + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Views, FieldOfView,
                         ::testing::Values(FovCase{"Perspective", false}, FovCase{"HostCamera", true}),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace viewport_test
