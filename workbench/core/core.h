#pragma once
// The workbench as the host's core interface: the scene, time, selection, directories and the
// progress bar. Core function interfaces are answered from the one registry plug-ins publish
// them in (host/plugin/core_interfaces.h); the main window is the windowing kit's (host/ui).
//
// The core owns its scene; replacing the scene invalidates every pointer into the old one.
// install() makes this core the process's GetCOREInterface() and its scene the one bitmap names
// resolve against; the destructor uninstalls it when it is still installed.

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
    ProgressBar& progress() { return progress_; }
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

private:
    std::unique_ptr<Scene> scene_;
    std::string rootDir_;
    ProgressBar progress_;
    int redraws_ = 0;
};

} // namespace workbench
