#pragma once
// The workbench as the host's core interface: the scene, time, selection, directories and the
// progress bar. Core function interfaces are answered from the one registry plug-ins publish
// them in (host/plugin/core_interfaces.h); the main window is the windowing kit's (host/ui).
//
// The core owns its scene; replacing the scene invalidates every pointer into the old one.
// install() makes this core the process's GetCOREInterface() and its scene the one bitmap names
// resolve against; the destructor uninstalls it when it is still installed.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/plugin/actions.h"
#include "host/scene/interface.h"
#include "workbench/core/progress_bar.h"
#include "workbench/scene/scene.h"
#include "workbench/viewports/viewport_set.h"

namespace workbench {

class Core : public Interface {
public:
    explicit Core(std::unique_ptr<Scene> scene = nullptr, std::string rootDir = {});
    ~Core() override;
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    void install();
    Scene& scene() { return *scene_; }
    // Null is replaced by an empty scene.
    void setScene(std::unique_ptr<Scene> scene);
    void setRootDir(const std::string& dir) { rootDir_ = dir; }
    ProgressBar& progress() { return progress_; }
    ViewportSet& viewports() { return viewports_; }
    // Scene changes plug-ins are told of (notifications before and after): a reset to an empty
    // scene, a new scene, a scene opened from a file (saving tells them in
    // saveSceneWithPlugins, plugins/plugin_hooks.h). Opening also hands the running global
    // utilities their records of the scene (restoreUtilityRecords); a record one cannot read is
    // a warning of the system log.
    void resetScene();
    void newScene(std::unique_ptr<Scene> scene);
    void openScene(std::unique_ptr<Scene> scene);
    // Calls of RedrawViews so far (the workbench has no viewports of its own to redraw).
    int redrawCount() const { return redraws_; }

    // Interface
    INode* GetRootNode() override { return scene_->root(); }
    TimeValue GetTime() override { return scene_->currentTime(); }
    void SetTime(TimeValue t, bool redraw = true) override;
    Interval GetAnimRange() override { return scene_->animationRange(); }
    void SetAnimRange(Interval range) override { scene_->setAnimationRange(range); }
    int GetFrameRate() override { return scene_->frameRate(); }
    int GetTicksPerFrame() override { return scene_->ticksPerFrame(); }
    int GetSelNodeCount() override;
    INode* GetSelNode(int i) override;
    INode* GetINodeByName(const std::string& name) override;
    // The kit's main window (headless or the Qt main window), which owns top-level dialogs.
    HWND GetMAXHWnd() override;
    std::string GetDir(int which) override;
    bool ProgressStart(const std::string& title, bool disp, LPTHREAD_START_ROUTINE fn, void* arg) override;
    void ProgressUpdate(int pct, bool showPct = true, const std::string& title = {}) override;
    void ProgressEnd() override { progress_.end(); }
    bool GetCancel() override { return progress_.cancelled(); }
    void SetCancel(bool sw) override { progress_.setCancel(sw); }
    void RedrawViews(TimeValue t) override;
    FPInterface* GetFPInterface(Interface_ID id) override;
    // Adopted into the current scene.
    void* CreateInstance(SClass_ID super, Class_ID id) override;
    ViewExp* GetActiveViewport() override { return viewports_.active(); }
    void ReleaseViewport(ViewExp*) override {}
    void MakeExtendedViewportActive(HWND hWnd) override;
    void RegisterViewWindow(ViewWindow* vw) override { viewports_.registerViewWindow(vw); }
    void UnRegisterViewWindow(ViewWindow* vw) override { viewports_.unregisterViewWindow(vw); }
    void RegisterViewportDisplayCallback(bool preScene, ViewportDisplayCallback* cb) override {
        viewports_.registerDisplayCallback(preScene, cb);
    }
    void UnRegisterViewportDisplayCallback(bool preScene, ViewportDisplayCallback* cb) override {
        viewports_.unregisterDisplayCallback(preScene, cb);
    }
    void RegisterTimeChangeCallback(TimeChangeCallback* tc) override { viewports_.registerTimeChange(tc); }
    void UnRegisterTimeChangeCallback(TimeChangeCallback* tc) override {
        viewports_.unregisterTimeChange(tc);
    }
    // The navigation tool the artist picked (200 zoom, 202 pan, 203 arc-rotate; 0 none).
    int GetCommandModeID() override { return commandMode_; }
    void PopCommandMode() override { commandMode_ = 0; }
    void setCommandMode(int id) { commandMode_ = id; }
    // The host's viewport menu, for a click in the window hWnd (a view window in a viewport's
    // panel) at the client point (x, y): the desktop window shows that panel's view menu. Without
    // a window that offers one (the command line), nothing shows.
    void ShowViewportMenu(HWND hWnd, int x, int y) override {
        if (viewportMenu_)
            viewportMenu_(hWnd, x, y);
    }
    // Who shows the viewport menu; empty: nobody. The caller must reset it before it goes.
    void setViewportMenu(std::function<void(HWND, int, int)> show) { viewportMenu_ = std::move(show); }
    // Table 0, "Main UI": the view-switch commands "Front View", "Top View", "Left View",
    // "Right View", "Camera View" and "Perspective User View".
    ActionTable* GetActionTable(int index) override { return index == 0 ? &mainUi_ : nullptr; }
    // Runs the command with that description through the table's callback; true when a callback
    // handled it, false when the host keeps it (or no command has that description).
    bool runAction(const std::string& description);
    // The system log records every entry (SystemLog()) and writes it to standard error.
    LogSys* Log() override { return &log_; }
    struct LogRecord {
        DWORD type;
        std::string title, text;
    };
    const std::vector<LogRecord>& SystemLog() const { return log_.entries; }

private:
    struct RecordingLog : LogSys {
        std::vector<LogRecord> entries;
        void LogEntry(DWORD type, BOOL dialogue, const std::string& title, const std::string& text) override;
    };
    std::unique_ptr<Scene> scene_;
    std::string rootDir_;
    RecordingLog log_;
    // Declared last: its view windows go before the scene they show.
    ViewportSet viewports_;
    ProgressBar progress_;
    int redraws_ = 0;
    int commandMode_ = 0;
    ActionTable mainUi_;
    std::function<void(HWND, int, int)> viewportMenu_;
};

} // namespace workbench
