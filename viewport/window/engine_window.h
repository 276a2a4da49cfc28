#pragma once
// EngineWindow: the view window's child window, the engine render window embedded in it, the
// engine scene (scene manager by type, main camera "Camera_1", one viewport, the OrbitRig nodes),
// the debug overlay and the logo drawn after every update. It draws only on demand: on its paint
// message and when asked to render a frame; nothing draws in the background.
//
// Lifetime: create() makes the child window, whose creation message boots the engine; the first
// size message with a non-zero size makes the render window and the scene; destroy() takes the
// engine down (logo, overlay system, then the root with the render window, scene manager, camera
// and viewport) and then the child window. Engine pointers are null outside that span and are
// owned here; others only borrow them.

#include <optional>
#include <string>

#include <OGRE/OgreRenderTargetListener.h>

#include "host/ui/child_window.h"
#include "viewport/frame/engine_bootstrap.h"
#include "viewport/window/camera_pose.h"
#include "viewport/window/logo_quad.h"
#include "viewport/window/view_start.h"

namespace Ogre {
class Camera;
class Overlay;
class OverlaySystem;
class RenderWindow;
class SceneManager;
class SceneNode;
class Viewport;
} // namespace Ogre

class ViewportUtility;

class EngineWindow : public Ogre::RenderTargetListener {
public:
    explicit EngineWindow(ViewportUtility& utility) : utility_(utility) {}
    ~EngineWindow() override;
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;

    // Makes the child window "OgreViewport" in parent at (x, y, width, height) with the first
    // view; its creation message boots the engine (engine_bootstrap.h) in the host root directory.
    // Null when the windowing kit refused the window.
    HWND create(HWND parent, int x, int y, int width, int height, const ViewStart& view);
    // Engine shutdown, then the child window goes. Nothing happens when there is no window.
    void destroy();

    HWND handle() const { return hwnd_; }
    Ogre::Root* root() const { return engine_.root; }
    Ogre::SceneManager* sceneManager() const { return sceneManager_; }
    Ogre::Camera* camera() const { return camera_; }
    Ogre::Viewport* viewport() const { return viewport_; }
    Ogre::RenderWindow* renderWindow() const { return renderWindow_; }
    Ogre::Overlay* debugOverlay() const { return debugOverlay_; }
    const ViewStart& view() const { return view_; }
    // The render window's debug text: the view name when the view opened, "C" for a camera view;
    // its first letter is the view kind's marker.
    const std::string& debugText() const { return debugText_; }
    void setDebugText(const std::string& text) { debugText_ = text; }
    // The OrbitRig: "_HLY_camera_y_node_" (yaw) and its child "_HLY_camera_node_" (pitch); null
    // while no scene exists.
    Ogre::SceneNode* orbitYawNode() const { return cameraYawNode_; }
    Ogre::SceneNode* orbitPitchNode() const { return cameraNode_; }
    // The rig nodes again after the scene manager's scene was cleared.
    void recreateOrbitRig();
    // The host colour around the active viewport, once a paint could sample it.
    std::optional<COLORREF> frameColour() const { return frameColour_; }
    // The host draws the sampled frame colour around the view now: it takes the view for its
    // active viewport. False while no colour was sampled or none shows.
    bool hostFrameShowsActive() const;

    // The scene set-up: the scene manager of the utility's current type, the main camera, the
    // viewport and the OrbitRig nodes. Run again when the scene manager type changes; the
    // mirrored scene is emptied then. Engine errors are reported; what was built stays.
    void setUpScene();
    // The root renders one frame when the render window exists; engine errors are reported.
    void renderOneFrame();

private:
    LRESULT onMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onSize(int width, int height);
    void onPaint();
    void createRenderWindowAndScene(int width, int height);
    void placeCamera();
    void sampleFrameColour();
    // The colour the host shows just outside the view, at the first visible one of the points
    // above, left below, right below and right above the view; none when no point is visible.
    std::optional<COLORREF> colourAroundView() const;
    void shutdownEngine();

    // Fits the shown camera's vertical angle to the viewport's aspect ratio before it draws.
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override;
    // Draws the logo after each update of the render window.
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

    ViewportUtility& utility_;
    HWND hwnd_ = nullptr;
    EngineRoot engine_;
    Ogre::OverlaySystem* overlaySystem_ = nullptr;
    Ogre::SceneManager* sceneManager_ = nullptr;
    Ogre::Camera* camera_ = nullptr;
    Ogre::Viewport* viewport_ = nullptr;
    Ogre::RenderWindow* renderWindow_ = nullptr;
    Ogre::Overlay* debugOverlay_ = nullptr;
    Ogre::SceneNode* cameraYawNode_ = nullptr; // OrbitRig "_HLY_camera_y_node_"
    Ogre::SceneNode* cameraNode_ = nullptr;    // OrbitRig "_HLY_camera_node_"
    int previousSceneManagerType_ = 0;
    // The main camera's horizontal field of view (radians): the host viewport's for a perspective
    // start, the host's default otherwise; kept when the scene set-up makes the camera anew.
    float mainFov_ = 0.785398f;
    // The view kind's marker: its first letter tells other code the current kind.
    std::string debugText_;
    ViewStart view_;
    LogoQuad logo_;
    std::optional<COLORREF> frameColour_;
    bool noNativeWindowReported_ = false;
};
