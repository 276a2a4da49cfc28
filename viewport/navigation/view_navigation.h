#pragma once
// Camera navigation of the engine view: the view kinds (left, right, top, front orthographic
// views, the host cameras, the perspective view) and the mouse and keys that move the camera
// (free look, orbit around the selection, dolly, pan, orthographic zoom, arrow keys). The view
// state goes with the host scene file as chunks 0x4010 (marker), 0x4012 (camera name), 0x4020 and
// 0x4021 (main camera position and direction, engine axes).
//
// Works on the engine objects of the utility's EngineWindow (borrowed); everything here does
// nothing while no render window exists.

#include <string>

#include <OGRE/OgreQuaternion.h>
#include <OGRE/OgreVector.h>

#include "host/core/chunks.h"

class ViewportUtility;

// Save chunk ids of the view state.
constexpr USHORT VIEW_MARKER_CHUNK = 0x4010;
constexpr USHORT VIEW_CAMERA_CHUNK = 0x4012;
constexpr USHORT VIEW_POSITION_CHUNK = 0x4020;
constexpr USHORT VIEW_DIRECTION_CHUNK = 0x4021;

// The host's navigation tools (command mode ids): zoom, pan and arc-rotate.
constexpr int COMMAND_MODE_ZOOM = 200;
constexpr int COMMAND_MODE_PAN = 202;
constexpr int COMMAND_MODE_ARC_ROTATE = 203;

class ViewNavigation {
public:
    explicit ViewNavigation(ViewportUtility& utility) : utility_(utility) {}

    // Switches the view kind (VIEW_KIND_* of view_start.h) and renders a frame. The camera kind
    // steps to the next camera of the scene in name order.
    void switchView(int kind);
    // The view name shown in the overlay and the marker of the current kind.
    char marker() const;

    // Window messages of the engine window (client pixels; MK_* button flags).
    void buttonDown(int button, int x, int y); // 0 left, 1 middle, 2 right
    void leftDoubleClick();
    void buttonUp();
    void mouseMove(int x, int y, unsigned flags);
    void mouseWheel(int delta);
    void keyDown();

    // The host asks for a view-switch command; true when the engine view handled it. A view not
    // yet known to be active becomes active when the host shows its active frame colour around
    // it.
    bool viewAction(int kind);

    // The engine view is the host's active viewport.
    bool active() const { return active_; }
    void setActive(bool on) { active_ = on; }

    // The remembered perspective pose (position, orientation) and the orthographic zoom.
    const Ogre::Vector3& storedPosition() const { return storedPosition_; }
    const Ogre::Quaternion& storedOrientation() const { return storedOrientation_; }
    void storePose(const Ogre::Vector3& p, const Ogre::Quaternion& q) {
        storedPosition_ = p;
        storedOrientation_ = q;
    }
    void setOrthoNear(float n) { orthoNear_ = n; }

    IOResult save(ISave& isave);
    // A camera view whose camera the engine scene does not hold yet (a file opens: the view state
    // is read before anything of the new scene is compiled) waits for the next compile.
    IOResult load(ILoad& iload);
    // After a compile: a camera view the last load asked for shows when its camera exists now.
    void showPendingCamera();

    // The main camera leaves the orbit rig keeping its world pose (nothing when it is not on it).
    void releaseFromRig();

private:
    // The camera of that name becomes the viewport's, shown as a camera view; false when the
    // scene has no such camera.
    bool showCamera(const std::string& name);
    void orbit(float dx, float dy);
    void invalidate();

    ViewportUtility& utility_;
    Ogre::Vector3 storedPosition_ = Ogre::Vector3::ZERO;
    Ogre::Quaternion storedOrientation_ = Ogre::Quaternion::IDENTITY;
    float orthoNear_ = 0.785398f;
    int lastX_ = 0, lastY_ = 0;
    bool active_ = false;
    std::string pendingCamera_; // empty: none
};
