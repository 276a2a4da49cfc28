/*
 * Moves the view in answer to mouse, wheel, keys and view commands. One main camera serves both
 * the perspective and the axis views, while a camera view puts a scene camera in the viewport
 * instead; projection type, viewport camera and the marker letter together decide what a gesture
 * does. A button press records the start point, each move works from the difference to the last
 * point, and the release takes the camera off the orbit nodes. The perspective pose and the
 * orthographic zoom are kept across switches.
 */
#include "viewport/navigation/view_navigation.h"

#include <algorithm>
#include <cmath>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>

#include "host/scene/interface.h"
#include "host/scene/node.h"
#include "host/ui/child_window.h"
#include "host/ui/messages.h"
#include "viewport/frame/engine_error.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/window/camera_pose.h"
#include "viewport/window/debug_overlay.h"
#include "viewport/window/view_start.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

struct OrthoView {
    int kind;
    Ogre::Vector3 position;
    Ogre::Vector3 lookAt;
    const char* name;
    const char* marker;
};

constexpr int NAME_PREFIX_LENGTH = 9; // "_HLY_CAM_"

// Each view stands 5000 units out on one axis and looks at a point just past the origin, so Left,
// at x -5000, looks along +X. Other kinds give null, which sends switchView on to its camera and
// perspective branches.
const OrthoView* orthoView(int kind) {
    static const OrthoView views[] = {
        {VIEW_KIND_LEFT, {-5000, 0, 0}, {1, 0, 0}, "Left", "L"},
        {VIEW_KIND_RIGHT, {5000, 0, 0}, {-1, 0, 0}, "Right", "R"},
        {VIEW_KIND_TOP, {0, 5000, 0}, {0, -1, 0}, "Top", "T"},
        {VIEW_KIND_FRONT, {0, 0, 5000}, {0, 0, -1}, "Front", "F"},
    };
    for (const OrthoView& v : views)
        if (v.kind == kind)
            return &v;
    return nullptr;
}

void caption(EngineWindow& w, const std::string& name) {
    if (w.debugOverlay())
        setViewNameCaption(name);
}

} // namespace

// The first letter of the debug text records which view is shown, as switchView sets it. Panning
// and the wheel depend on it, so changing that text changes how they behave.
char ViewNavigation::marker() const {
    const std::string& text = utility_.window().debugText();
    return text.empty() ? '\0' : text[0];
}

void ViewNavigation::switchView(int kind) {
    // The artist's choice wins over a camera view still waiting for its camera.
    pendingCamera_.clear();
    EngineWindow& w = utility_.window();
    Ogre::Camera* main = w.camera();
    Ogre::Viewport* vp = w.viewport();
    Ogre::SceneManager* sm = w.sceneManager();
    if (!w.renderWindow() || !main || !vp || !sm)
        return;
    guardEngine([&] {
        if (const OrthoView* v = orthoView(kind)) {
            caption(w, v->name);
            w.setDebugText(v->marker);
            // Only a perspective pose is worth going back to. From another axis view the near
            // distance is saved instead, since it holds the orthographic zoom; going from Left to
            // Top thus keeps the zoom.
            if (main->getProjectionType() == Ogre::PT_PERSPECTIVE)
                storePose(main->getPosition(), main->getOrientation());
            else
                orthoNear_ = main->getNearClipDistance();
            vp->setCamera(main);
            freeCameraYaw(*main);
            main->setProjectionType(Ogre::PT_ORTHOGRAPHIC);
            setOrthographicNear(*main, orthoNear_);
            main->setPosition(v->position);
            // With its yaw axis free, lookAt turns the camera from the orientation it has.
            // Starting from identity gives a view the same roll whichever view came before.
            main->setOrientation(Ogre::Quaternion::IDENTITY);
            main->lookAt(v->lookAt);
        } else if (kind == VIEW_KIND_CAMERA) {
            if (vp->getCamera() == main && main->getProjectionType() == Ogre::PT_PERSPECTIVE)
                storePose(main->getPosition(), main->getOrientation());
            std::vector<std::string> names;
            for (const auto& [name, camera] : sm->getCameras())
                names.push_back(name);
            std::sort(names.begin(), names.end());
            // This return leaves only the guarded block; the frame below is still rendered.
            if (names.empty())
                return;
            auto at = std::find(names.begin(), names.end(), vp->getCamera()->getName());
            // Steps through the cameras in name order and wraps round: with A, B and C, showing C
            // leads back to A. A current camera that is not in the list also leads to the first.
            const std::string next = at == names.end() || at + 1 == names.end() ? names.front() : *(at + 1);
            Ogre::Camera* camera = sm->getCamera(next);
            vp->setCamera(camera);
            // Scene cameras lose their nine-character prefix, so "_HLY_CAM_Cam01" is shown as
            // "Cam01". The main camera has no such prefix and is named directly.
            caption(w, camera == main ? std::string("Perspective") : next.substr(NAME_PREFIX_LENGTH));
            w.setDebugText("C");
        } else if (kind == VIEW_KIND_PERSPECTIVE) {
            // An all-zero quaternion is no rotation, so it marks that no pose is stored. The
            // camera then keeps its direction and moves in toward the origin: from 5000 units out
            // to 150.
            if (storedOrientation_ == Ogre::Quaternion(0, 0, 0, 0)) {
                main->setPosition(main->getPosition() * 0.03f);
            } else {
                main->setPosition(storedPosition_);
                main->setOrientation(storedOrientation_);
            }
            // The stored pose has been put back by now, so repeating the command in the
            // perspective view returns to it, while projection and caption need no change.
            if (vp->getCamera() == main && main->getProjectionType() == Ogre::PT_PERSPECTIVE)
                return;
            main->setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
            // The zoom must be saved before the near distance is set to 1 for perspective, or the
            // next axis view would open with that 1 as its zoom.
            if (main->getProjectionType() == Ogre::PT_ORTHOGRAPHIC)
                orthoNear_ = main->getNearClipDistance();
            main->setNearClipDistance(1.0f);
            main->setProjectionType(Ogre::PT_PERSPECTIVE);
            vp->setCamera(main);
            caption(w, "Perspective");
            w.setDebugText("P");
        }
    });
    utility_.renderOneFrame();
}

bool ViewNavigation::viewAction(int kind) {
    // The host may have made the view active without a click in it: its frame colour tells.
    if (!active_)
        active_ = utility_.window().hostFrameShowsActive();
    if (!active_ || !utility_.window().renderWindow())
        return false;
    // False leaves the command to the host's previous callback through ViewActionHook; true means
    // it was used up here.
    switchView(kind);
    return true;
}

void ViewNavigation::invalidate() {
    if (HWND h = utility_.window().handle())
        InvalidateRect(h, nullptr, 0);
}

void ViewNavigation::buttonDown(int button, int x, int y) {
    EngineWindow& w = utility_.window();
    Interface* ip = GetCOREInterface();
    if (ip)
        ip->MakeExtendedViewportActive(w.handle());
    active_ = true;
    const int mode = ip ? ip->GetCommandModeID() : 0;
    const bool navigationTool =
        mode == COMMAND_MODE_ZOOM || mode == COMMAND_MODE_PAN || mode == COMMAND_MODE_ARC_ROTATE;
    // Button 2 starts no drag: it opens the viewport menu in the top left corner (x 1 to 49, y 1
    // to 19), leaves a navigation tool and ends an orbit, without capturing the mouse.
    if (button == 2) {
        if (x > 0 && x < 50 && y > 0 && y < 20 && ip)
            ip->ShowViewportMenu(w.handle(), x, y);
        if (navigationTool && ip)
            ip->PopCommandMode();
        releaseFromRig();
        return;
    }
    // Capture keeps the moves coming when the pointer leaves the window during a drag; buttonUp
    // releases it.
    SetCapture(w.handle());
    lastX_ = x;
    lastY_ = y;
}

void ViewNavigation::leftDoubleClick() {
    Interface* ip = GetCOREInterface();
    if (ip)
        ip->MakeExtendedViewportActive(utility_.window().handle());
    active_ = true;
    SetCapture(utility_.window().handle());
}

void ViewNavigation::buttonUp() {
    ReleaseCapture();
    releaseFromRig();
}

void ViewNavigation::releaseFromRig() {
    Ogre::Camera* main = utility_.window().camera();
    if (!main || !main->isAttached())
        return;
    guardEngine([&] {
        Ogre::SceneNode* holder = main->getParentSceneNode();
        // The world pose is read while the camera is still attached and written back after
        // detaching, when its own pose is no longer relative to a node. Without this the view
        // would jump at the end of an orbit. A camera that is not attached is left as it is.
        const Ogre::Vector3 position = main->getDerivedPosition();
        const Ogre::Quaternion orientation = main->getDerivedOrientation();
        holder->detachObject(main);
        main->setPosition(position);
        main->setOrientation(orientation);
    });
}

void ViewNavigation::orbit(float dx, float dy) {
    EngineWindow& w = utility_.window();
    Ogre::Camera* main = w.camera();
    Ogre::SceneNode* yaw = w.orbitYawNode();
    Ogre::SceneNode* pitch = w.orbitPitchNode();
    Interface* ip = GetCOREInterface();
    // Only the first selected node counts, and it must be mirrored to serve as the pivot.
    INode* selected = ip && ip->GetSelNodeCount() > 0 ? ip->GetSelNode(0) : nullptr;
    Ogre::SceneNode* target = selected ? utility_.mirror().sceneNodeOf(selected) : nullptr;
    if (!target || !yaw || !pitch) {
        // Nothing to orbit around: the gesture looks around instead.
        main->yaw(Ogre::Degree(dx));
        main->pitch(Ogre::Degree(dy));
        return;
    }
    // The rig is set up on the first move of a gesture only. The camera then stays attached, and
    // the pivot stays put, until releaseFromRig runs.
    if (!main->isAttached()) {
        // The pose is saved before the nodes and the camera are reset, as the offset needs it. A
        // camera at (10, 0, 0), turned 90 degrees about Y and orbiting the origin, gets the local
        // offset (0, 0, 10); the pitch node's orientation turns that back to (10, 0, 0).
        const Ogre::Vector3 pivot = target->_getDerivedPosition();
        const Ogre::Vector3 position = main->getPosition();
        const Ogre::Quaternion orientation = main->getOrientation();
        yaw->setOrientation(Ogre::Quaternion::IDENTITY);
        yaw->setPosition(pivot);
        pitch->setOrientation(orientation);
        pitch->setPosition(Ogre::Vector3::ZERO);
        main->setPosition(Ogre::Vector3::ZERO);
        main->setOrientation(Ogre::Quaternion::IDENTITY);
        pitch->attachObject(main);
        // The camera keeps its place: its offset from the pivot, in the pitch node's frame.
        main->setPosition(orientation.Inverse() * (position - pivot));
    }
    // The yaw turns about the world's up axis through the pivot, the pitch about the view's
    // horizontal axis, so the camera circles the pivot without rolling.
    yaw->yaw(Ogre::Degree(dx), Ogre::Node::TS_LOCAL);
    pitch->pitch(Ogre::Degree(dy), Ogre::Node::TS_LOCAL);
}

void ViewNavigation::mouseMove(int x, int y, unsigned flags) {
    EngineWindow& w = utility_.window();
    Ogre::Camera* main = w.camera();
    Ogre::Viewport* vp = w.viewport();
    const bool left = flags & MK_LBUTTON;
    const bool middle = flags & MK_MBUTTON;
    if (!main || !vp || (!left && !middle))
        return;
    Interface* ip = GetCOREInterface();
    const int mode = ip ? ip->GetCommandModeID() : 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool ctrl = (flags & MK_CONTROL) || (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The tools work with the left button, the middle button works without one: alone it pans,
    // with Alt it orbits, with Alt and Ctrl it zooms. Ctrl without Alt still pans.
    const bool orbitGesture = (left && mode == COMMAND_MODE_ARC_ROTATE) || (middle && alt && !ctrl);
    const bool zoomGesture = (left && mode == COMMAND_MODE_ZOOM) || (middle && alt && ctrl);
    const bool panGesture = (left && mode == COMMAND_MODE_PAN) || (middle && !alt);
    const float speed = utility_.settings().mouseSpeed;
    guardEngine([&] {
        if (vp->getCamera() == main && main->getProjectionType() == Ogre::PT_PERSPECTIVE) {
            // Last minus current, so the sign opposes the pointer: 10 pixels to the right at speed
            // 0.5 give dx -5, a turn of -5 degrees, or a pan of 25 units to the left that makes
            // the scene follow the pointer.
            const float dx = static_cast<float>(lastX_ - x) * speed;
            const float dy = static_cast<float>(lastY_ - y) * speed;
            if (orbitGesture)
                orbit(dx, dy);
            else if (zoomGesture)
                main->moveRelative(Ogre::Vector3(0, 0, -dy * 10));
            else if (panGesture)
                main->moveRelative(Ogre::Vector3(dx * 5, -dy * 5, 0));
            else if (left) {
                main->yaw(Ogre::Degree(dx));
                main->pitch(Ogre::Degree(dy));
            }
        } else {
            const float dx = static_cast<float>(lastX_ - x) * speed;
            // The vertical sign is the reverse of the perspective case, so dragging down moves the
            // camera up in a pan and raises the near distance in a zoom.
            const float dy = static_cast<float>(y - lastY_) * speed;
            if (orbitGesture) {
                // Discards the stored pose so that switchView starts from the current axis view
                // instead of jumping back to an older perspective.
                storedOrientation_ = Ogre::Quaternion(0, 0, 0, 0);
                switchView(VIEW_KIND_PERSPECTIVE);
            } else if (zoomGesture) {
                // The near distance is the zoom here, kept to whole numbers and never below 1: 100
                // with dy 2.5 becomes 125.
                const float n = std::max(1.0f, std::trunc(std::trunc(main->getNearClipDistance()) + dy * 10));
                setOrthographicNear(*main, n);
            } else if (panGesture) {
                // The horizontal screen direction is a different world axis in each view. Left
                // looks along +X and has +Z to its right, Right looks along -X and has -Z there,
                // hence the opposite signs of dx. For other markers, such as a camera view,
                // nothing moves.
                switch (marker()) {
                case 'L':
                    main->move(Ogre::Vector3(0, 5 * dy, 5 * dx));
                    break;
                case 'T':
                    main->move(Ogre::Vector3(5 * dx, 0, -5 * dy));
                    break;
                case 'F':
                    main->move(Ogre::Vector3(5 * dx, 5 * dy, 0));
                    break;
                case 'R':
                    main->move(Ogre::Vector3(0, 5 * dy, -5 * dx));
                    break;
                default:
                    break;
                }
            }
        }
    });
    invalidate();
    // Stored after every handled move, so the next one measures only the step since this one and
    // not the whole drag.
    lastX_ = x;
    lastY_ = y;
}

void ViewNavigation::mouseWheel(int delta) {
    Ogre::Camera* main = utility_.window().camera();
    if (!main)
        return;
    guardEngine([&] {
        switch (marker()) {
        case 'P':
            // The camera looks along its local -Z, so a positive delta moves it forward.
            main->moveRelative(Ogre::Vector3(0, 0, static_cast<float>(-delta)));
            break;
        // A scene camera keeps the placement it has from the host, so the wheel does nothing in
        // its view.
        case 'C':
            break;
        default:
            // A near distance of 500.7 with a delta of 120 becomes 380. The lower limit of 1 keeps
            // a long scroll from reaching zero or below.
            setOrthographicNear(*main, std::max(1.0f, std::trunc(main->getNearClipDistance()) - delta));
            break;
        }
    });
    invalidate();
}

void ViewNavigation::keyDown() {
    EngineWindow& w = utility_.window();
    Ogre::Camera* main = w.camera();
    // Keys act only while the main camera is shown in perspective; axis views and scene cameras
    // ignore them.
    if (!main || !w.viewport() || w.viewport()->getCamera() != main ||
        main->getProjectionType() != Ogre::PT_PERSPECTIVE)
        return;
    const float k = utility_.settings().keyboardSpeed;
    auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    // The two axes add up, so Up with Right moves diagonally. Of two opposite keys the one tested
    // later wins: Up with Down moves back, Left with Right moves right.
    Ogre::Vector3 step = Ogre::Vector3::ZERO;
    if (down(VK_UP))
        step.z = -k;
    if (down(VK_DOWN))
        step.z = k;
    if (down(VK_LEFT))
        step.x = -k;
    if (down(VK_RIGHT))
        step.x = k;
    // Other keys arrive here too, and without an arrow held there is nothing to move or repaint.
    if (!(down(VK_UP) || down(VK_DOWN) || down(VK_LEFT) || down(VK_RIGHT)))
        return;
    guardEngine([&] { main->moveRelative(step); });
    invalidate();
}

#pragma GCC diagnostic pop
