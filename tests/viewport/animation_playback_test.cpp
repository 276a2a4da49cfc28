// The live view follows the host's time: an animated camera shows at frame N what the host camera
// sees at frame N, animated entity nodes stand where the host has them (held at the end of their
// animation, with the animation range starting past frame 0), and scrubbing back shows what
// playing forward shows; a skinned model plays like the render of its own file export loaded
// with the scene loader.

#include <filesystem>
#include <sstream>

#include <OGRE/OgreAnimation.h>
#include <OGRE/OgreAnimationState.h>
#include <OGRE/OgreCamera.h>
#include <OGRE/OgreEntity.h>
#include <OGRE/OgreKeyFrame.h>
#include <OGRE/OgreLight.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>

#include "common/engine_axes.h"
#include "host/scene/camera.h"
#include "plain_export_view.h"
#include "sceneloader/scene_loader.h"
#include "view_fixture.h"
#include "viewport/frame/engine_bootstrap.h"
#include "viewport/frame/working_dir.h"
#include "workbench/cli/export_command.h"
#include "workbench/import/model_import.h"
#include "workbench/scene/box_mesh.h"
#include "workbench/scene/camera_object.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/light_object.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"
#include "workbench/scripting/script_session.h"

namespace viewport_test {
namespace {

// Checks the live engine view against the host scene over time. The fixtures build or import a
// scene, open the view, move the host's time with a script and then compare engine node poses or
// grabbed pictures with what is expected. Host keys are set in ticks, so frames are multiplied by
// the ticks per frame, while engine animations run in seconds from the start of the range. The
// skinned test draws the same frames a second time from an exported file in a separate plain
// engine, which is opened after the live view has closed.
constexpr int kWidth = 320, kHeight = 240;

// Where failing pictures go: build/artefacts/viewport, beside build/bin.
std::filesystem::path artefacts() {
    const std::filesystem::path folder =
        std::filesystem::path(WORKBENCH_EXE).parent_path().parent_path() / "artefacts" / "viewport";
    std::filesystem::create_directories(folder);
    return folder;
}

// Pixels (outside the live view's logo corner) whose colours differ by more than 6/255.
int differingPixels(Ogre::Image& a, Ogre::Image& b) {
    int differing = 0;
    for (size_t y = 0; y < a.getHeight(); ++y)
        for (size_t x = 0; x < a.getWidth(); ++x) {
            // Skips the bottom right corner, from column 221 and row 190 of a 320 by 240 picture.
            // The loop runs over a's size and reads b at the same places, so b must be at least as
            // large.
            if (x >= 0.69 * a.getWidth() && y >= 0.79 * a.getHeight())
                continue;
            const Ogre::ColourValue p = a.getColourAt(x, y, 0), q = b.getColourAt(x, y, 0);
            const float d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            differing += d > 6.0f / 255 ? 1 : 0;
        }
    return differing;
}

// Adds the three channel differences and counts pixels whose sum exceeds 0.05. The tests use the
// count to show that a picture is not empty, so that two blank pictures cannot pass as equal. The
// logo corner is counted here.
int pixelsUnlike(Ogre::Image& image, const Ogre::ColourValue& background) {
    int n = 0;
    for (size_t y = 0; y < image.getHeight(); ++y)
        for (size_t x = 0; x < image.getWidth(); ++x) {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            n += std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) >
                 0.05f;
        }
    return n;
}

class Playback : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
    }
    int tpf() { return core_->GetTicksPerFrame(); }
    Ogre::Image grab() { return frame(); }
    // Creates a named box at a fixed pose. Ambient and diffuse share one colour, so that under the
    // full white ambient light the box picture tests set, its faces show that colour whatever way
    // they point. The pose goes through the keyframe controller, to which a caller can add keys
    // later, as is done for Mover.
    workbench::SceneNode* box(const std::string& name, const Point3& at, const Color& colour) {
        workbench::Scene& scene = core_->scene();
        workbench::SceneNode* node = scene.createNode(name);
        node->setObject(scene.add<workbench::MeshObject>(workbench::boxMesh(20.0f, 20.0f, 20.0f)));
        auto* material = scene.add<workbench::StandardMaterial>(name + "Paint");
        material->ambient = material->diffuse = colour;
        node->SetMtl(material);
        workbench::Scene::keyframes(node)->setConstant(at, Quat());
        return node;
    }
    // The script's way of moving the host's time.
    void setFrame(int frame) {
        // The script takes ticks, so the frame is multiplied by the ticks per frame. A script
        // error fails the test with the text collected in errors.
        std::ostringstream errors;
        workbench::scripting::ScriptSession session(*core_, "", errors);
        ASSERT_TRUE(session.runString("workbench.setTime(" + std::to_string(frame * tpf()) + ")", "time.lua"))
            << errors.str();
    }
    void keepPair(Ogre::Image& a, Ogre::Image& b, const std::string& name) {
        a.save((artefacts() / (name + "_a.png")).string());
        b.save((artefacts() / (name + "_b.png")).string());
    }
};

// A box grid round the origin, a camera that flies past it between frames 10 and 40 of a range
// starting at frame 10, and a box that moves over the same frames.
class AnimatedScene : public Playback {
protected:
    void SetUp() override {
        Playback::SetUp();
        const Color colours[] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.8f, 0.1f}, {0.1f, 0.2f, 0.9f},
                                 {0.9f, 0.9f, 0.1f}, {0.1f, 0.9f, 0.9f}, {0.9f, 0.1f, 0.9f}};
        for (int i = 0; i < 6; ++i) {
            // The boxes stand 40 apart in x and alternate in z: the first at (-100, 0, -30), the
            // last at (100, 0, 30).
            const Point3 at(-100.0f + 40.0f * i, 0.0f, i % 2 ? 30.0f : -30.0f);
            boxes_.push_back({box("Box" + std::to_string(i), at, colours[i]), at, colours[i]});
        }
        mover_ = box("Mover", Point3(0, 0, 80), Color(1, 1, 1));
        auto* moving = workbench::Scene::keyframes(mover_);
        moving->addPositionKey(10 * tpf(), Point3(-60, 0, 80));
        moving->addPositionKey(40 * tpf(), Point3(60, 50, 60));

        workbench::Scene& scene = core_->scene();
        lamp_ = scene.createNode("Lamp");
        LightState spot;
        spot.type = SPOT_LGT;
        spot.on = false; // moved, not lighting the boxes the camera checks
        lamp_->setObject(scene.add<workbench::LightObject>(spot, false));
        auto* swing = workbench::Scene::keyframes(lamp_);
        swing->addPositionKey(10 * tpf(), Point3(0, -100, 150));
        // The lamp turns as well as moves, so that its direction can be checked and not just its
        // place.
        swing->addRotationKey(10 * tpf(), Quat(AngAxis(Point3(1, 0, 0), 0.4f)));
        swing->addPositionKey(40 * tpf(), Point3(50, -80, 120));
        swing->addRotationKey(40 * tpf(), Quat(AngAxis(Normalize(Point3(1, 1, 0)), 0.9f)));
        camera_ = scene.createNode("Cam");
        camera_->setObject(scene.add<workbench::CameraObject>(CameraState{}));
        auto* flight = workbench::Scene::keyframes(camera_);
        // A quarter turn about X. The camera looks along its own -Z, and the turn points that at
        // the boxes, which lie at y 0 while the camera flies from y -260 to -230.
        const Quat lookAlongY(AngAxis(Point3(1, 0, 0), 1.5707963f));
        flight->addPositionKey(10 * tpf(), Point3(-60, -260, 20));
        flight->addRotationKey(10 * tpf(), lookAlongY);
        flight->addPositionKey(40 * tpf(), Point3(70, -230, -10));
        flight->addRotationKey(40 * tpf(), lookAlongY * Quat(AngAxis(Point3(0, 0, 1), 0.3f)));
        // Host frame 10 becomes second 0 of the engine animations, and the range is 30 frames
        // long.
        scene.setAnimationRange(Interval(10 * tpf(), 40 * tpf()));
        viewport_->setCamera(camera_, CameraState{}.fov);
    }
    Ogre::Camera* shown() { return view_->renderWindow()->getViewport(0)->getCamera(); }

    struct Box {
        workbench::SceneNode* node;
        Point3 at;
        Color colour;
    };
    std::vector<Box> boxes_;
    workbench::SceneNode* mover_ = nullptr;
    workbench::SceneNode* camera_ = nullptr;
    workbench::SceneNode* lamp_ = nullptr;
};

TEST_F(AnimatedScene, TheCameraViewShowsWhatTheHostCameraSees) {
    ASSERT_EQ(view_->open(), "");
    // Overlay off and ambient light fully white, so that a box's pixels hold its material colour
    // with nothing drawn over them.
    vpi().debugOverlay(false);
    vpi().setAmbientLight(255, 255, 255);
    ASSERT_EQ(shown()->getName(), "_HLY_CAM_Cam");
    for (int frame : {10, 25, 40}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        setFrame(frame);
        Ogre::Image image = grab();
        // The engine camera stands and looks where the host camera does.
        const Matrix3 host = camera_->GetNodeTM(frame * tpf());
        EXPECT_TRUE(shown()->getDerivedPosition().positionEquals(toOgrePosition(host.GetTrans()), 1e-2f))
            << shown()->getDerivedPosition();
        // Row 2 is the camera's Z axis in the world; it looks the other way, hence the minus.
        // Normalising removes scale before the dot product, which comes close to 1 for equal
        // directions.
        const Ogre::Vector3 looking = -toOgrePosition(host.GetRow(2)).normalisedCopy();
        EXPECT_GT(shown()->getDerivedDirection().dotProduct(looking), 0.9999f)
            << shown()->getDerivedDirection();
        // Each box in view shows its colour where the host camera's pose and the engine camera's
        // projection put its centre.
        const Ogre::Affine3 view =
            Ogre::Math::makeViewMatrix(toOgrePosition(host.GetTrans()),
                                       Ogre::Quaternion(toOgrePosition(host.GetRow(0)).normalisedCopy(),
                                                        toOgrePosition(host.GetRow(1)).normalisedCopy(),
                                                        toOgrePosition(host.GetRow(2)).normalisedCopy()));
        int inView = 0;
        for (const Box& b : boxes_) {
            const Ogre::Vector3 eye = view * toOgrePosition(b.at);
            const Ogre::Vector3 ndc = shown()->getProjectionMatrix() * eye;
            // Maps the -1 to 1 range to pixels. Rows count downward, so y is flipped: (0, 0) lands
            // at (160, 120) and y 1 at row 0.
            const float x = (ndc.x + 1.0f) * 0.5f * kWidth, y = (1.0f - ndc.y) * 0.5f * kHeight;
            // Leaves out boxes behind the camera, where eye.z is positive, and centres within 5
            // pixels of the edge. The count below makes sure at least three boxes were really
            // compared.
            if (eye.z > 0 || x < 5 || y < 5 || x > kWidth - 5 || y > kHeight - 5)
                continue;
            ++inView;
            const Ogre::ColourValue c = image.getColourAt(static_cast<size_t>(x), static_cast<size_t>(y), 0);
            EXPECT_NEAR(c.r, b.colour.r, 0.1f) << b.node->GetName() << " at " << x << ", " << y;
            EXPECT_NEAR(c.g, b.colour.g, 0.1f) << b.node->GetName() << " at " << x << ", " << y;
            EXPECT_NEAR(c.b, b.colour.b, 0.1f) << b.node->GetName() << " at " << x << ", " << y;
        }
        EXPECT_GE(inView, 3);
        image.save(picturePath("camera_frame_" + std::to_string(frame) + ".png"));
        if (HasFailure())
            image.save((artefacts() / ("camera_frame_" + std::to_string(frame) + ".png")).string());
    }
}

TEST_F(AnimatedScene, EntityAndLightNodesStandWhereTheHostHasThem) {
    ASSERT_EQ(view_->open(), "");
    Ogre::SceneManager* sm = vpi().getSceneMgr();
    // The animation's name is _HLY_ANIM_ followed by the engine node's name, here
    // __HALYARD_Mover_node.
    ASSERT_TRUE(sm->hasAnimation("_HLY_ANIM___HALYARD_Mover_node"));
    ASSERT_TRUE(sm->hasAnimation("_HLY_ANIM__HLY_CAM_NODE_Cam"));
    // Nodes that do not move get no animation.
    EXPECT_FALSE(sm->hasAnimation("_HLY_ANIM___HALYARD_Box0_node"));
    ASSERT_TRUE(sm->hasAnimation("_HLY_ANIM__HLY_LIGHT_NODE_Lamp"));
    Ogre::SceneNode* mover = sm->getSceneNode("__HALYARD_Mover_node");
    Ogre::Light* lamp = sm->getLight("_HLY_LIGHT_Lamp");
    // The range starts at frame 10: frame 10 is the animation's start. Past the end the last pose
    // holds.
    for (int frame : {10, 17, 40, 55}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        setFrame(frame);
        // The host pose is taken no later than frame 40, so at frame 55 the engine node must still
        // stand where it stood at 40. Frame 17 lies between the keys and checks the interpolation.
        const TimeValue t = std::min(frame, 40) * tpf();
        const Point3 host = mover_->GetNodeTM(t).GetTrans();
        EXPECT_TRUE(mover->_getDerivedPosition().positionEquals(toOgrePosition(host), 1e-2f))
            << mover->_getDerivedPosition() << " against " << toOgrePosition(host);
        // The light stands where the host light does and shines along its -Z.
        const Matrix3 light = lamp_->GetNodeTM(t);
        EXPECT_TRUE(lamp->getDerivedPosition().positionEquals(toOgrePosition(light.GetTrans()), 1e-2f))
            << lamp->getDerivedPosition();
        const Ogre::Vector3 shine = -toOgrePosition(light.GetRow(2)).normalisedCopy();
        EXPECT_GT(lamp->getDerivedDirection().dotProduct(shine), 0.9999f) << lamp->getDerivedDirection();
    }
}

TEST_F(AnimatedScene, ACompileOverAnotherRangeReplacesTheAnimation) {
    ASSERT_EQ(view_->open(), "");
    Ogre::SceneManager* sm = vpi().getSceneMgr();
    const float fps = static_cast<float>(core_->GetFrameRate());
    // Frames 10 to 40 are 30 frames, divided by the frame rate to give seconds. At 30 frames a
    // second that would be 1 second, and 0.5 for the shorter range of 15 frames.
    ASSERT_FLOAT_EQ(sm->getAnimation("_HLY_ANIM___HALYARD_Mover_node")->getLength(), 30 / fps);
    core_->scene().setAnimationRange(Interval(10 * tpf(), 25 * tpf()));
    vpi().updateScene(false);
    // Looked up again after the compile, since a pointer from before it may belong to the replaced
    // animation.
    Ogre::Animation* shorter = sm->getAnimation("_HLY_ANIM___HALYARD_Mover_node");
    EXPECT_FLOAT_EQ(shorter->getLength(), 15 / fps);
    Ogre::NodeAnimationTrack* track = shorter->getNodeTrack(0);
    EXPECT_EQ(track->getAssociatedNode(), sm->getSceneNode("__HALYARD_Mover_node"));
    EXPECT_LE(track->getKeyFrame(track->getNumKeyFrames() - 1)->getTime(), 15 / fps + 1e-5f)
        << "no key of the longer animation is left";
}

TEST_F(AnimatedScene, ScrubbingBackShowsWhatPlayingForwardShows) {
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    vpi().setAmbientLight(255, 255, 255);
    // Both pictures are taken at frame 30, one after stepping up from 10, the other after a jump
    // to 40 and back to 12. State left over from the path taken would show as a difference.
    for (int frame = 10; frame <= 30; ++frame)
        setFrame(frame);
    Ogre::Image forward = grab();
    setFrame(40);
    setFrame(12);
    setFrame(30);
    Ogre::Image scrubbed = grab();
    EXPECT_EQ(differingPixels(forward, scrubbed), 0);
    // Two black pictures would match as well, so the scene must fill over 2000 of the 76800
    // pixels.
    EXPECT_GT(pixelsUnlike(forward, Ogre::ColourValue::Black), 2000);
    if (HasFailure())
        keepPair(forward, scrubbed, "scrub_forward_back");
}

// A skinned model played in the live view against its file export, loaded with the scene loader
// into a plain engine window of the same size and camera, at frames across its first clip.
class SkinnedModel : public Playback, public ::testing::WithParamInterface<const char*> {};

// Grabs the live view at the start, middle and end of the first clip, exports the same scene,
// loads the file into a plain engine and grabs it at the matching times. The shot taken from the
// live view carries the camera and background across, so that the pictures can be compared pixel
// by pixel.
TEST_P(SkinnedModel, PlaysLikeItsLoadedFileExport) {
    const std::filesystem::path model = std::filesystem::path("/usr/share/assimp/models") / GetParam();
    if (!std::filesystem::exists(model))
        GTEST_SKIP() << model << " is not installed (assimp-testmodels)";
    workbench::ImportResult imported = workbench::importModel(model.string());
    ASSERT_TRUE(imported.scene);
    core_->openScene(std::move(imported.scene));
    // The first clip the import stored: its frames in the scene file's animation of that name.
    std::string first;
    core_->GetRootNode()->GetUserPropString("_TL_ANIM0", first);
    // The fields are the clip's name, its start frame and its end frame. A value such as Walk,0,25
    // would give the frames 0, 12 and 25, the middle one rounded down by the integer division.
    const Ogre::StringVector clip = Ogre::StringUtil::split(first, ",");
    ASSERT_GE(clip.size(), 3u) << first;
    const int start = std::stoi(clip[1]), end = std::stoi(clip[2]);
    const int frames[] = {start, (start + end) / 2, end};
    const float fps = static_cast<float>(core_->GetFrameRate());

    viewport_->frame(workbench::sceneBounds(*core_, start * tpf()), VIEW_PERSP_USER);
    ASSERT_EQ(view_->open(), "");
    vpi().debugOverlay(false);
    std::vector<Ogre::Image> live;
    for (int frame : frames) {
        setFrame(frame);
        live.push_back(grab());
    }
    // Read before close, as it needs the live engine's viewport and scene manager.
    const ViewShot shot = shotOf(*view_->renderWindow()->getViewport(0), *vpi().getSceneMgr());
    view_->close();

    const std::filesystem::path exported = root_ / "export" / "model.osm";
    std::filesystem::create_directories(exported.parent_path());
    // Ending dialogs with OK lets the export go on instead of being cancelled on the headless
    // backend.
    headless_->SetDefaultFinalCommand(IDOK);
    ASSERT_EQ(workbench::runExportCommand(*core_, exported.string(), "osm", false).doExportResult, 1);

    std::vector<Ogre::Image> loaded;
    PlainExportView plain;
    ASSERT_EQ(plain.open(root_, exported, kWidth, kHeight, shot), "");
    plain.show(plain.cameraLike(shot), shot);
    sceneloader::LoadedScene& scene = plain.scene();
    int skinned = 0;
    for (Ogre::Entity* entity : scene.entities)
        if (entity->hasSkeleton() && entity->getAllAnimationStates()->hasAnimationState(clip[0])) {
            ++skinned;
            entity->getAnimationState(clip[0])->setEnabled(true);
            // Without looping, a time equal to the clip's length keeps the last pose; a looping
            // state would wrap it to the first, and the end frame would not match.
            entity->getAnimationState(clip[0])->setLoop(false);
        }
    ASSERT_GT(skinned, 0) << "skinned entities with the clip " << clip[0];
    for (Ogre::AnimationState* state : scene.animationStates)
        state->setEnabled(state->getAnimationName() == clip[0]);
    for (int frame : frames) {
        // The loaded clip starts at 0, so the start frame is taken off: with a start of 10, frame
        // 25 at 30 frames a second is 0.5 seconds.
        const float seconds = (frame - start) / fps;
        for (Ogre::Entity* entity : scene.entities)
            if (entity->hasSkeleton() && entity->getAllAnimationStates()->hasAnimationState(clip[0]))
                entity->getAnimationState(clip[0])->setTimePosition(seconds);
        for (Ogre::AnimationState* state : scene.animationStates)
            state->setTimePosition(seconds);
        loaded.push_back(plain.frame());
    }

    // Compared and kept while the plain engine (with its image codecs) still runs.
    const std::string stem = std::filesystem::path(GetParam()).stem().string();
    for (size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(frames[i]));
        const int shape = pixelsUnlike(live[i], shot.background);
        EXPECT_GT(shape, 1500) << "the model fills part of the view";
        // The allowance grows with the model's size in the picture: with 5000 model pixels, fewer
        // than 70 may differ, 1 in 100 plus 20.
        EXPECT_LT(differingPixels(live[i], loaded[i]), shape / 100 + 20);
        live[i].save(picturePath(stem + "_live_" + std::to_string(frames[i]) + ".png"));
        if (HasFailure())
            keepPair(live[i], loaded[i], stem + "_frame_" + std::to_string(frames[i]));
    }
    // The three frames show three poses.
    EXPECT_GT(differingPixels(live[0], live[1]), 50);
    EXPECT_GT(differingPixels(live[1], live[2]), 50);
}

INSTANTIATE_TEST_SUITE_P(AssimpTestModels, SkinnedModel, ::testing::Values("X/Testwuson.X"),
                         [](const ::testing::TestParamInfo<const char*>& p) {
                             // Names the case after the file stem, Testwuson, because a gtest name
                             // may hold letters, digits and underscores but not the slash and dot
                             // of the path.
                             return std::filesystem::path(p.param).stem().string();
                         });

} // namespace
} // namespace viewport_test
