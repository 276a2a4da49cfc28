#pragma once
// The workbench as the host's core interface: the scene, time, selection, directories, the
// progress bar and the registry of core function interfaces that plug-ins publish.
//
// The core owns its scene; replacing the scene invalidates every pointer into the old one.
// install() makes this core the process's GetCOREInterface() and its scene the one bitmap names
// resolve against; the destructor uninstalls it when it is still installed.

#include <map>
#include <memory>
#include <string>

#include "host/scene/interface.h"
#include "workbench/core/progress_bar.h"
#include "workbench/scene/scene.h"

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
    // The window that owns message boxes (GetMAXHWnd); null, the default, for none.
    void setMainWindow(HWND w) { mainWindow_ = w; }
    ProgressBar& progress() { return progress_; }
    // Calls of RedrawViews so far (the workbench has no viewports of its own to redraw).
    int redrawCount() const { return redraws_; }
    // Registers a plug-in's core interface; null removes it. The interface stays owned by the
    // plug-in and must be removed before it goes.
    void registerFPInterface(Interface_ID id, FPInterface* fp);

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
    HWND GetMAXHWnd() override { return mainWindow_; }
    std::string GetDir(int which) override;
    bool ProgressStart(const std::string& title, bool disp, LPTHREAD_START_ROUTINE fn, void* arg) override;
    void ProgressUpdate(int pct, bool showPct = true, const std::string& title = {}) override;
    void ProgressEnd() override { progress_.end(); }
    bool GetCancel() override { return progress_.cancelled(); }
    void SetCancel(bool sw) override { progress_.setCancel(sw); }
    void RedrawViews(TimeValue t) override;
    FPInterface* GetFPInterface(Interface_ID id) override;

private:
    std::unique_ptr<Scene> scene_;
    std::string rootDir_;
    ProgressBar progress_;
    std::map<Interface_ID, FPInterface*> fpInterfaces_;
    HWND mainWindow_ = nullptr;
    int redraws_ = 0;
};

} // namespace workbench
