/*
 * Turns window messages into engine work. Creation boots the engine, the first usable size builds
 * the render window, scene, overlay and first camera pose, and later sizes refit them; mouse and
 * key messages go on to the navigation. Engine steps run in separate guarded blocks, so the code
 * after a block tests the pointers to learn how far it got. Painting updates the render window,
 * whose listener callbacks fit the camera angle before drawing and add the logo afterwards.
 */
#include "viewport/window/engine_window.h"

#include <algorithm>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreLogManager.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreResourceGroupManager.h>
#include <OGRE/OgreRoot.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreStringConverter.h>
#include <OGRE/OgreViewport.h>
#include <OGRE/Overlay/OgreOverlay.h>
#include <OGRE/Overlay/OgreOverlaySystem.h>

#include "host/scene/interface.h"
#include "host/ui/dialogs.h"
#include "host/ui/message_box.h"
#include "host/ui/messages.h"
#include "viewport/environment/sky_setup.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/frame/working_dir.h"
#include "viewport/window/camera_pose.h"
#include "viewport/window/debug_overlay.h"
#include "viewport/window/scene_manager_types.h"

EngineWindow::~EngineWindow() {
    destroy();
}

// The per-window state is reset before the window is made, because the creation message already
// runs onMessage() inside CreateChildWindow().
HWND EngineWindow::create(HWND parent, int x, int y, int width, int height, const ViewStart& view) {
    view_ = view;
    mainFov_ = ViewStart().fov;
    frameColour_.reset();
    noNativeWindowReported_ = false;
    return CreateChildWindow(
        parent, "OgreViewport", x, y, width, height,
        [this](HWND w, UINT msg, WPARAM wParam, LPARAM lParam) { return onMessage(w, msg, wParam, lParam); },
        nullptr);
}

LRESULT EngineWindow::onMessage(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        // Taken from the message, since CreateChildWindow() has not returned yet and later steps
        // need the handle.
        hwnd_ = w;
        onCreate();
        return 0;
    case WM_SIZE:
        // The casts to short keep the sign of each 16-bit half: 0xFFFF is read as -1, not 65535.
        onSize(static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_PAINT:
        // Default handling comes first; in Win32 it validates the update region, without which the
        // paint message would keep coming back.
        DefWindowProc(w, msg, wParam, lParam);
        onPaint();
        return 0;
    case shader_editor::kShaderEditorClosed:
        // The address serves as a key for the lookup and is not dereferenced here.
        utility_.shaderEditors().release(reinterpret_cast<const shader_editor::ShaderEditor*>(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        utility_.navigation().buttonDown(msg == WM_LBUTTONDOWN   ? 0
                                         : msg == WM_MBUTTONDOWN ? 1
                                                                 : 2,
                                         static_cast<short>(lParam & 0xFFFF),
                                         static_cast<short>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_LBUTTONDBLCLK:
        utility_.navigation().leftDoubleClick();
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        utility_.navigation().buttonUp();
        return 0;
    case WM_MOUSEMOVE:
        utility_.navigation().mouseMove(static_cast<short>(lParam & 0xFFFF),
                                        static_cast<short>((lParam >> 16) & 0xFFFF),
                                        static_cast<unsigned>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // The high word is the signed wheel distance: 0x0078 is 120, one notch forward, and 0xFF88
        // is -120, one notch back.
        utility_.navigation().mouseWheel(static_cast<short>((wParam >> 16) & 0xFFFF));
        return 0;
    case WM_KEYDOWN:
        utility_.navigation().keyDown();
        return 0;
    default:
        return DefWindowProc(w, msg, wParam, lParam);
    }
}

void EngineWindow::onCreate() {
    ScopedWorkingDir inRoot(hostRootDir());
    engine_ = bootstrapEngine();
    if (engine_.root) {
        Interface* ip = GetCOREInterface();
        // Registered only when the engine has a root; destroy() uses the same condition to take
        // the callback off again.
        if (ip)
            ip->RegisterTimeChangeCallback(&utility_.timeHook());
    }
}

// Until a render window exists, each size message with non-zero sides tries to build one, so a
// failed attempt is repeated at the next size. Afterwards the message resizes what is there, and
// an empty size is ignored.
void EngineWindow::onSize(int width, int height) {
    if (!renderWindow_) {
        if (engine_.root && width != 0 && height != 0)
            createRenderWindowAndScene(width, height);
        return;
    }
    if (width <= 0 || height <= 0)
        return;
    guardEngine([&] {
        renderWindow_->resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
        renderWindow_->windowMovedOrResized();
        // The viewport may show a mirrored host camera instead of camera_, so the one it holds now
        // is fitted. A view of 800 by 600 gives an aspect of 1.33; the lower bound of 1 prevents a
        // division by zero.
        if (viewport_ && viewport_->getCamera())
            fitFieldOfView(*viewport_->getCamera(),
                           static_cast<float>(viewport_->getActualWidth()) /
                               static_cast<float>(std::max(1, viewport_->getActualHeight())));
    });
}

void EngineWindow::createRenderWindowAndScene(int width, int height) {
    ScopedWorkingDir inRoot(hostRootDir());
    const unsigned long native = GetNativeWindowHandle(hwnd_);
    if (!native) {
        // Reported once per window: every later size message would otherwise ask again.
        if (!noNativeWindowReported_) {
            noNativeWindowReported_ = true;
            const std::string why = GetNativeWindowError();
            MessageBox(hwnd_,
                       "The engine view has no native window to draw into" + (why.empty() ? "" : ": " + why),
                       "Ogre Message", MB_OK);
            logEngineError("no native window for the engine view: " + why);
        }
        return;
    }
    guardEngine([&] {
        Ogre::NameValuePairList params;
        // OGRE takes window parameters as text, so the handle is passed as a decimal string.
        params["parentWindowHandle"] = Ogre::StringConverter::toString(native);
        renderWindow_ = engine_.root->createRenderWindow("OgreView", 100, 100, false, &params);
        if (!renderWindow_)
            return;
        // The engine's child window starts at the size asked for; the host's size is the truth.
        renderWindow_->resize(static_cast<unsigned>(width), static_cast<unsigned>(height));
        renderWindow_->windowMovedOrResized();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        for (const char* group : {"exporterMeshGroup", "exporterSkelGroup", "exporterMaterialGroup"})
            if (!groups.resourceGroupExists(group))
                groups.createResourceGroup(group);
        // The overlay system brings the parsers of font definitions and overlay scripts: it must
        // exist before the groups are initialised.
        if (!overlaySystem_)
            overlaySystem_ = OGRE_NEW Ogre::OverlaySystem();
        groups.initialiseAllResourceGroups();
        engine_.root->getRenderSystem()->_initRenderTargets();
    });
    // An engine error above may have ended the block early; without a render window there is
    // nothing to build a scene on.
    if (!renderWindow_)
        return;
    setUpScene();
    guardEngine([&] {
        // The logo is built before the listener is added, because postRenderTargetUpdate() draws
        // it after each update from then on.
        logo_.build();
        renderWindow_->addListener(this);
        debugText_ = "Debug Text";
    });
    if (!viewport_)
        return;
    guardEngine([&] {
        // In a block of its own, so that a missing font or material costs only the overlay.
        // debugOverlay_ then stays null, and the caption calls in this class check it first.
        debugOverlay_ = createDebugOverlay();
        if (debugOverlay_) {
            setViewNameCaption(view_.viewName);
            debugText_ = view_.viewName;
        }
    });
    utility_.applyColours();
    // Runs before placeCamera(), which looks for the host camera by name among the cameras of the
    // scene manager.
    if (utility_.settings().autoUpdateScene)
        utility_.updateScene(false);
    guardEngine([&] { placeCamera(); });
}

// Chooses between three starts: a host camera, a perspective view and an orthographic view.
// Camera_1 gets the start position in all of them, even when the viewport shows a host camera.
void EngineWindow::placeCamera() {
    if (!view_.orthographic && view_.viewTypeId == VIEW_KIND_CAMERA) {
        // A view named "Cam01" looks for "_HLY_CAM_Cam01". When there is no such camera, the
        // viewport stays on Camera_1.
        const std::string name = "_HLY_CAM_" + view_.viewName;
        if (sceneManager_->hasCamera(name)) {
            Ogre::Camera* hostCamera = sceneManager_->getCamera(name);
            viewport_->setCamera(hostCamera);
            setHorizontalFieldOfView(*hostCamera, view_.fov);
            if (debugOverlay_)
                setViewNameCaption(view_.viewName);
            debugText_ = "C";
        }
    } else if (!view_.orthographic) {
        // Remembered so that setUpScene() can give the same angle to a camera it makes anew.
        mainFov_ = view_.fov;
        setHorizontalFieldOfView(*camera_, mainFov_);
    } else {
        freeCameraYaw(*camera_);
        camera_->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
        // In an orthographic view fov acts as a zoom: 0.5 gives a near distance of 150 and so a
        // view height of about 124.
        setOrthographicNear(*camera_, view_.fov * 300.0f);
    }
    const Point3& p = view_.position;
    const Point3& d = view_.direction;
    // The host's z axis points up, the engine's y axis does: host (1, 2, 3) becomes engine (1, 3,
    // -2). The direction is also negated, so a host direction of (0, 0, 1) makes the camera look
    // straight down.
    aimCamera(*camera_, Ogre::Vector3(p.x, p.z, -p.y), Ogre::Vector3(-d.x, -d.z, d.y));
}

// The first run builds everything; a later run empties the old scene, makes a new camera and keeps
// the viewport. The view name is read before the teardown and written back once the viewport has
// its new camera.
void EngineWindow::setUpScene() {
    if (!engine_.root || !renderWindow_)
        return;
    guardEngine([&] {
        std::string caption;
        if (sceneManager_) {
            if (debugOverlay_)
                caption = viewNameCaption();
            // The near distance is what an orthographic view keeps of its zoom.
            if (previousSceneManagerType_ != 4)
                view_.fov = camera_->getNearClipDistance();
            sceneManager_->destroyCamera(camera_);
            // Cleared at once, so that no dangling pointer remains if a later step throws.
            camera_ = nullptr;
            sceneManager_->clearScene();
            // Taken off before the new manager gets it: were sceneManagerForType() to return the
            // same manager, the listener would be registered twice.
            sceneManager_->removeRenderQueueListener(overlaySystem_);
            utility_.mirrorClear();
        }
        const int type = utility_.settings().sceneManagerType;
        sceneManager_ = sceneManagerForType(*engine_.root, type);
        sceneManager_->addRenderQueueListener(overlaySystem_);
        camera_ = sceneManager_->createCamera("Camera_1");
        camera_->setAutoAspectRatio(true);
        // The new camera is not on the viewport yet, so this fit uses its initial aspect ratio;
        // preViewportUpdate() fits it again before drawing.
        setHorizontalFieldOfView(*camera_, mainFov_);
        previousSceneManagerType_ = type;
        if (!viewport_) {
            // The fractions cover the whole window. Added once only, as OGRE refuses a second
            // viewport at the same z-order.
            viewport_ = renderWindow_->addViewport(camera_, 0, 0.0f, 0.0f, 1.0f, 1.0f);
        } else {
            viewport_->setCamera(camera_);
            if (!caption.empty() && debugOverlay_)
                setViewNameCaption(caption);
        }
        cameraYawNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode("_HLY_camera_y_node_");
        cameraNode_ = cameraYawNode_->createChildSceneNode("_HLY_camera_node_");
        camera_->setNearClipDistance(0.1f);
        camera_->setFarClipDistance(100000.0f);
    });
    applyExporterSky(utility_);
}

// Call only after the scene was cleared: OGRE refuses a second node with a name still in use.
void EngineWindow::recreateOrbitRig() {
    if (!sceneManager_)
        return;
    cameraYawNode_ = sceneManager_->getRootSceneNode()->createChildSceneNode("_HLY_camera_y_node_");
    cameraNode_ = cameraYawNode_->createChildSceneNode("_HLY_camera_node_");
}

void EngineWindow::onPaint() {
    if (renderWindow_) {
        try {
            renderWindow_->update();
        } catch (const Ogre::Exception& e) {
            // Reported once while the library is loaded: a broken view would otherwise show a box
            // at every paint.
            if (!utility_.paintErrorReported()) {
                utility_.paintErrorReported() = true;
                MessageBox(hwnd_,
                           e.getFullDescription() + "\nYou are advised to save your work.\n\nReport it",
                           "Ogre Message", MB_OK);
                logEngineError(e.getFullDescription());
            }
        }
    }
    // Tried again at each paint until a colour is found, then kept as the reference for
    // hostFrameShowsActive().
    if (!frameColour_)
        sampleFrameColour();
}

std::optional<COLORREF> EngineWindow::colourAroundView() const {
    HWND parent = GetParent(hwnd_);
    RECT p{}, c{};
    if (!parent || !GetWindowRect(parent, &p) || !GetWindowRect(hwnd_, &c))
        return std::nullopt;
    // Points are relative to the parent's top left corner, one pixel above or below the view. With
    // the parent at (100, 100) and the view from (110, 140) to (510, 440), they are (10, 39), (10,
    // 341), (410, 341) and (410, 39).
    const POINT candidates[] = {{c.left - p.left, c.top - p.top - 1},
                                {c.left - p.left, c.bottom - p.top + 1},
                                {c.right - p.left, c.bottom - p.top + 1},
                                {c.right - p.left, c.top - p.top - 1}};
    for (const POINT& at : candidates)
        if (std::optional<COLORREF> colour = GetWindowPixel(parent, at))
            return colour;
    return std::nullopt;
}

void EngineWindow::sampleFrameColour() {
    frameColour_ = colourAroundView();
}

bool EngineWindow::hostFrameShowsActive() const {
    // A present sample is required first, since two empty optionals would compare equal.
    return frameColour_ && colourAroundView() == frameColour_;
}

void EngineWindow::preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) {
    // The host's horizontal angle holds for whichever camera the viewport shows at its size now.
    Ogre::Viewport* vp = event.source;
    // A viewport without height has no aspect ratio, so its camera keeps the angle it has.
    if (vp && vp->getCamera() && vp->getActualHeight() > 0)
        fitFieldOfView(*vp->getCamera(),
                       static_cast<float>(vp->getActualWidth()) / static_cast<float>(vp->getActualHeight()));
}

void EngineWindow::postRenderTargetUpdate(const Ogre::RenderTargetEvent&) {
    if (sceneManager_ && viewport_)
        logo_.draw(*sceneManager_, *viewport_);
}

void EngineWindow::renderOneFrame() {
    if (renderWindow_)
        guardEngine([&] { engine_.root->renderOneFrame(); });
}

// Users of the engine go before the root: logo, listeners, overlay system. The call with ::
// reaches the free function that takes down the root; without it the member would call itself.
void EngineWindow::shutdownEngine() {
    logo_.destroy();
    if (renderWindow_)
        renderWindow_->removeListener(this);
    if (sceneManager_ && overlaySystem_)
        sceneManager_->removeRenderQueueListener(overlaySystem_);
    // The overlay system holds overlays, fonts and materials of the root's managers: it goes first.
    OGRE_DELETE overlaySystem_;
    overlaySystem_ = nullptr;
    ::shutdownEngine(engine_);
    // These objects belonged to the root and went with it, so the pointers are only reset, not
    // deleted.
    sceneManager_ = nullptr;
    camera_ = nullptr;
    viewport_ = nullptr;
    renderWindow_ = nullptr;
    debugOverlay_ = nullptr;
    cameraYawNode_ = cameraNode_ = nullptr;
    previousSceneManagerType_ = 0;
}

void EngineWindow::destroy() {
    if (!hwnd_)
        return;
    // Noted now, because the shutdown below clears the root.
    const bool hadRoot = engine_.root != nullptr;
    guardEngine([&] { shutdownEngine(); });
    HWND w = hwnd_;
    // Cleared before DestroyWindow(), so that a nested destroy() during the window's teardown
    // returns at once.
    hwnd_ = nullptr;
    DestroyWindow(w);
    if (hadRoot)
        if (Interface* ip = GetCOREInterface())
            ip->UnRegisterTimeChangeCallback(&utility_.timeHook());
}
