/*
 * Answers the host's core interface from one owned scene: node queries walk or forward to the
 * scene, time and redraw calls go on to the viewport set, and progress calls to the progress bar.
 * install() publishes this object and a bitmap resolver process-wide, and the destructor withdraws
 * both together. A scene replacement made by reset, new or open is wrapped in a notification
 * before it, while pointers into the old scene still hold, and one after it, when they no longer
 * do.
 */
#include "workbench/core/core.h"

#include <iostream>

#include "host/plugin/class_directory.h"
#include "host/plugin/core_interfaces.h"
#include "host/plugin/notify.h"
#include "host/scene/texmap.h"
#include "host/ui/child_window.h"
#include "workbench/plugins/plugin_hooks.h"

namespace workbench {

Core::Core(std::unique_ptr<Scene> scene, std::string rootDir)
    : scene_(scene ? std::move(scene) : std::make_unique<Scene>()), rootDir_(std::move(rootDir)) {
    mainUi_.name = "Main UI";
    // The id is raised before use, so "Front View" gets 40001 and "Perspective User View" 40006.
    int id = 40000;
    for (const char* command :
         {"Front View", "Top View", "Left View", "Right View", "Camera View", "Perspective User View"})
        mainUi_.items.push_back({++id, command});
}

bool Core::runAction(const std::string& description) {
    // The first item with the description decides; with no callback set the result is false, the
    // same as for an unknown description.
    for (const ActionItem& item : mainUi_.items)
        if (item.description == description)
            return mainUi_.callback && mainUi_.callback->ExecuteAction(item.id);
    return false;
}

Core::~Core() {
    // A core installed after this one keeps its registration. The resolver goes too because it
    // holds this pointer.
    if (GetCOREInterface() == this) {
        SetCOREInterface(nullptr);
        SetBitmapResolver({});
    }
}

void Core::install() {
    SetCOREInterface(this);
    // The lambda captures the core, not the scene, so a scene set later is searched without
    // installing again. fullPath is left untouched when nothing is found.
    SetBitmapResolver([this](const std::string& name, std::string& fullPath) {
        std::string found = scene_->resolveBitmap(name);
        if (found.empty())
            return false;
        fullPath = found;
        return true;
    });
}

void Core::setScene(std::unique_ptr<Scene> scene) {
    scene_ = scene ? std::move(scene) : std::make_unique<Scene>();
}

void Core::SetTime(TimeValue t, bool redraw) {
    // The scene takes the new time before the viewports are told, so code they call that asks
    // GetTime() gets t.
    scene_->setCurrentTime(t);
    viewports_.timeChanged(t);
    if (redraw)
        RedrawViews(t);
}

void Core::resetScene() {
    BroadcastNotification(NOTIFY_SYSTEM_PRE_RESET);
    scene_ = std::make_unique<Scene>();
    BroadcastNotification(NOTIFY_SYSTEM_POST_RESET);
}

void Core::newScene(std::unique_ptr<Scene> scene) {
    BroadcastNotification(NOTIFY_SYSTEM_PRE_NEW);
    setScene(std::move(scene));
    BroadcastNotification(NOTIFY_SYSTEM_POST_NEW);
}

void Core::openScene(std::unique_ptr<Scene> scene) {
    BroadcastNotification(NOTIFY_FILE_PRE_OPEN);
    setScene(std::move(scene));
    // The utilities read what they keep with the scene while it opens, as the host's file load
    // has them; a record one cannot read costs only that utility's state.
    for (const std::string& failure : restoreUtilityRecords(*scene_))
        log_.LogEntry(SYSLOG_WARN, false, "Scene open", failure);
    // Sent after the records are restored, so listeners find the utilities' state already in
    // place.
    BroadcastNotification(NOTIFY_FILE_POST_OPEN);
}

void Core::MakeExtendedViewportActive(HWND hWnd) {
    if (HostViewport* vp = viewports_.holding(hWnd))
        viewports_.setActive(vp);
}

void Core::RecordingLog::LogEntry(DWORD type, BOOL, const std::string& title, const std::string& text) {
    entries.push_back({type, title, text});
    std::cerr << title << ": " << text << "\n";
}

int Core::GetSelNodeCount() {
    int n = 0;
    for (SceneNode* node : scene_->nodes())
        n += node->selected() ? 1 : 0;
    return n;
}

INode* Core::GetSelNode(int i) {
    if (i < 0)
        return nullptr;
    // The index counts down on selected nodes only, since the short circuit skips the decrement
    // for the others: with i = 1 the first selected node lowers it to 0 and the second is
    // returned. An index at or past GetSelNodeCount() runs through to null.
    for (SceneNode* node : scene_->nodes())
        if (node->selected() && i-- == 0)
            return node;
    return nullptr;
}

INode* Core::GetINodeByName(const std::string& name) {
    return scene_->findNode(name);
}

std::string Core::GetDir(int which) {
    if (which == APP_MAXROOT_DIR)
        return rootDir_;
    return {};
}

// The thread routine and its argument are ignored: the caller does its work itself between
// ProgressStart and ProgressEnd.
bool Core::ProgressStart(const std::string& title, bool, LPTHREAD_START_ROUTINE, void*) {
    progress_.start(title);
    return true;
}

void Core::ProgressUpdate(int pct, bool, const std::string& title) {
    progress_.update(pct, title);
}

void Core::RedrawViews(TimeValue t) {
    ++redraws_;
    viewports_.redraw(t);
}

HWND Core::GetMAXHWnd() {
    return GetMainWindow();
}

FPInterface* Core::GetFPInterface(Interface_ID id) {
    return CoreInterfaceRegistry::Instance().Find(id);
}

void* Core::CreateInstance(SClass_ID super, Class_ID id) {
    // Only reference-target families can be owned by the scene; the others (exporters, utilities)
    // have owners of their own kind.
    if (super != MATERIAL_CLASS_ID && super != TEXMAP_CLASS_ID)
        return nullptr;
    // The leading :: picks the global function; without it the call would find this method again
    // and recurse.
    void* made = ::CreateInstance(super, id);
    if (!made)
        return nullptr;
    // The untyped pointer is taken back as an Animatable first and only then cast down, so that
    // the compiler can adjust the address if the base is not at the start of the object. The scene
    // owns the object from here on, and the caller gets a borrowed pointer.
    auto* target = static_cast<ReferenceTarget*>(static_cast<Animatable*>(made));
    scene_->adopt(std::unique_ptr<ReferenceTarget>(target));
    return made;
}

} // namespace workbench
