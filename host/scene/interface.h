#pragma once
// The core interface: the running host as a plug-in sees it. Obtain it with GetCOREInterface().

#include <string>

#include "host/api.h"
#include "host/types.h"

class INode;
struct ActionTable;
class BaseInterface;
class FPInterface;
class LogSys;
class TimeChangeCallback;
class ViewExp;
class ViewportDisplayCallback;
class ViewWindow;

using HWND = void*; // a host window handle (a windowing-kit window), null for none

// A progress callback of the host's progress bar; its result is ignored.
using LPTHREAD_START_ROUTINE = unsigned long (*)(void*);

// Directories the host can be asked for (GetDir).
constexpr int APP_PLUGCFG_DIR = 7;
constexpr int APP_MAXROOT_DIR = 20; // the host root: where the engine's configuration files live

class HOST_API Interface {
public:
    virtual ~Interface() = default;

    virtual INode* GetRootNode() = 0;
    virtual TimeValue GetTime() = 0;
    virtual void SetTime(TimeValue t, bool redraw = true) = 0;
    virtual Interval GetAnimRange() = 0;
    virtual void SetAnimRange(Interval range) = 0;
    virtual int GetFrameRate() = 0;
    virtual int GetTicksPerFrame() = 0;

    virtual int GetSelNodeCount() = 0;
    virtual INode* GetSelNode(int i) = 0;
    virtual INode* GetINodeByName(const std::string& name) = 0;

    virtual HWND GetMAXHWnd() = 0;
    virtual std::string GetDir(int which) = 0;

    // The host progress bar. ProgressStart returns false when no bar could be shown.
    virtual bool ProgressStart(const std::string& title, bool disp, LPTHREAD_START_ROUTINE fn, void* arg) = 0;
    virtual void ProgressUpdate(int pct, bool showPct = true, const std::string& title = {}) = 0;
    virtual void ProgressEnd() = 0;
    virtual bool GetCancel() = 0;
    virtual void SetCancel(bool sw) = 0;

    // Redraw of the viewports after scene changes.
    virtual void RedrawViews(TimeValue t) = 0;

    // Core interfaces registered by plug-ins, found by id; null when absent.
    virtual FPInterface* GetFPInterface(Interface_ID id) = 0;

    // A new object of the class (as ClassDesc::Create(false) gives it) that the host's scene
    // owns from now on, as it owns what the artist creates: a material, texture map or other
    // reference target made by a plug-in at run time. Null when the class is unknown or is not
    // a reference target, and from a host that keeps no scene (the default).
    virtual void* CreateInstance(SClass_ID super, Class_ID id) {
        (void)super;
        (void)id;
        return nullptr;
    }

    // Viewports (host/viewport/view_exp.h). A host without viewports answers null and ignores
    // registrations, which is what these defaults do.
    // The active viewport, or null; hand it back with ReleaseViewport.
    virtual ViewExp* GetActiveViewport() { return nullptr; }
    virtual void ReleaseViewport(ViewExp* vpt) { (void)vpt; }
    // Makes the viewport whose panel holds the view window hWnd the active one.
    virtual void MakeExtendedViewportActive(HWND hWnd) { (void)hWnd; }
    // The current command mode's id (the navigation tools: 200 zoom, 202 pan, 203 arc-rotate;
    // 0 when the host has none) and leaving it for the previous mode.
    virtual int GetCommandModeID() { return 0; }
    // Action table `index` (0: "Main UI"); null when the host has none.
    virtual ActionTable* GetActionTable(int index) {
        (void)index;
        return nullptr;
    }
    virtual void PopCommandMode() {}
    // Shows the host's viewport menu at a client point of the window.
    virtual void ShowViewportMenu(HWND hWnd, int x, int y) {
        (void)hWnd;
        (void)x;
        (void)y;
    }
    // View windows offered to every viewport; not owned, they must stay alive while registered.
    virtual void RegisterViewWindow(ViewWindow* vw) { (void)vw; }
    virtual void UnRegisterViewWindow(ViewWindow* vw) { (void)vw; }
    // Callbacks of every viewport redraw; preScene: before the scene is drawn. Not owned.
    virtual void RegisterViewportDisplayCallback(bool preScene, ViewportDisplayCallback* cb) {
        (void)preScene;
        (void)cb;
    }
    virtual void UnRegisterViewportDisplayCallback(bool preScene, ViewportDisplayCallback* cb) {
        (void)preScene;
        (void)cb;
    }
    // Callbacks of time changes (SetTime). Not owned.
    virtual void RegisterTimeChangeCallback(TimeChangeCallback* tc) { (void)tc; }
    virtual void UnRegisterTimeChangeCallback(TimeChangeCallback* tc) { (void)tc; }
    // The host system log; null for a host without one.
    virtual LogSys* Log() { return nullptr; }
};

// The running host; null before the host has started.
HOST_API Interface* GetCOREInterface();
// The core interface registered under id: the host's own answer (GetFPInterface), else the
// CoreInterfaceRegistry of host/plugin/core_interfaces.h; null when neither has one.
HOST_API FPInterface* GetCOREInterface(Interface_ID id);
// Installed by the host application when it starts (null uninstalls). Replacing an installed
// core first broadcasts NOTIFY_SYSTEM_SHUTDOWN (the old core still answers), installing one
// broadcasts NOTIFY_SYSTEM_STARTUP afterwards (host/plugin/notify.h); global utilities start and
// stop with them.
HOST_API void SetCOREInterface(Interface* ip);

HOST_API int GetTicksPerFrame();
HOST_API int GetFrameRate();
