#pragma once
// The host's viewports as plug-ins see them: a view's projection and camera, the view windows
// that plug-ins can put into a viewport, and the callbacks the host makes when it redraws its
// viewports or changes the time.

#include <string>

#include "host/api.h"
#include "host/math/matrix3.h"
#include "host/types.h"
#include "host/ui/win_types.h"

class INode;

// View types of a host viewport (ViewExp::GetViewType), by the host's numbers.
constexpr int VIEW_LEFT = 0;
constexpr int VIEW_RIGHT = 1;
constexpr int VIEW_TOP = 2;
constexpr int VIEW_BOTTOM = 3;
constexpr int VIEW_FRONT = 4;
constexpr int VIEW_BACK = 5;
constexpr int VIEW_ISO_USER = 6;
constexpr int VIEW_PERSP_USER = 7;
constexpr int VIEW_CAMERA = 8;

// One host viewport. Obtained from Interface::GetActiveViewport and handed back with
// Interface::ReleaseViewport; valid until then.
class HOST_API ViewExp {
public:
    virtual ~ViewExp();
    // Field of view in radians (the horizontal angle of a perspective view).
    virtual float GetFOV() = 0;
    // The view transform, world to view (row vectors, host units): the view looks along its -Z
    // axis, Y up on the screen. Its inverse places the eye in the world.
    virtual void GetAffineTM(Matrix3& tm) = 0;
    virtual int GetViewType() = 0;
    // The camera node of a VIEW_CAMERA viewport, else null; owned by the scene.
    virtual INode* GetViewCamera() = 0;
    // The viewport's panel: the window into which view windows are embedded.
    virtual HWND GetHWnd() = 0;
};

// A kind of viewport content a plug-in offers (the host lists it by name for every viewport).
// Registered with Interface::RegisterViewWindow; the object must outlive its registration.
class HOST_API ViewWindow {
public:
    virtual ~ViewWindow();
    virtual std::string GetName() = 0;
    // Creates the content as a child window of the viewport panel hParent at (x, y, w, h) in the
    // panel's client pixels; returns its handle (null when it could not be made). The host calls
    // DestroyViewWindow with that handle before the panel goes or gets other content.
    virtual HWND CreateViewWindow(HWND hParent, int x, int y, int w, int h) = 0;
    virtual void DestroyViewWindow(HWND hWnd) = 0;
    // Whether one more can be created now.
    virtual BOOL CanCreate() { return 1; }
    // How many can exist at once; -1 for no limit.
    virtual int NumberCanCreate() { return -1; }
};

// Called by the host for every viewport it redraws (registered with
// Interface::RegisterViewportDisplayCallback). The viewport is borrowed for the call.
class HOST_API ViewportDisplayCallback {
public:
    virtual ~ViewportDisplayCallback();
    virtual void Display(TimeValue t, ViewExp* vpt, int flags) = 0;
    // The screen rectangle the callback draws into (left, top, right, bottom in viewport pixels).
    virtual void GetViewportRect(TimeValue t, ViewExp* vpt, int rect[4]) = 0;
    // Whether the callback draws in the foreground plane.
    virtual BOOL Foreground() = 0;
};

// Called by the host after the current time changed (Interface::RegisterTimeChangeCallback).
class HOST_API TimeChangeCallback {
public:
    virtual ~TimeChangeCallback();
    virtual void TimeChanged(TimeValue t) = 0;
};

// The host system log: entries with a type; with `dialogue` the host also shows the entry to the
// artist (a batch run records it).
constexpr DWORD SYSLOG_ERROR = 0x00000001;
constexpr DWORD SYSLOG_WARN = 0x00000002;
constexpr DWORD SYSLOG_INFO = 0x00000004;

class HOST_API LogSys {
public:
    virtual ~LogSys();
    virtual void LogEntry(DWORD type, BOOL dialogue, const std::string& title, const std::string& text) = 0;
};
