/*
 * Owns the viewport panels, records which plug-in window fills each one, and passes redraws and
 * time changes on to registered callbacks. A slot's view window kind and its content are set and
 * cleared together, and a plug-in is asked to destroy a window only while its kind is still
 * registered. Each change of the active viewport redraws the frames, but only setActive announces
 * it to plug-ins.
 */
#include "workbench/viewports/viewport_set.h"

#include <algorithm>

#include "host/plugin/notify.h"
#include "host/ui/child_window.h"

namespace workbench {

namespace {
template <class T> void eraseValue(std::vector<T>& v, const T& value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
} // namespace

ViewportSet::~ViewportSet() {
    // Done while the panels and the list of registered view windows still exist; closeViewWindow
    // needs both.
    for (Slot& s : slots_)
        closeViewWindow(*s.viewport);
}

HostViewport& ViewportSet::add(int x, int y, int width, int height) {
    // Each viewport is allocated on its own, so the returned reference stays valid when slots_
    // grows.
    slots_.push_back({std::make_unique<HostViewport>(x, y, width, height), nullptr, nullptr});
    if (!active_)
        active_ = slots_.back().viewport.get();
    showFrames();
    return *slots_.back().viewport;
}

// The slot pointer holds only until the next add(), which may move the slots.
ViewportSet::Slot* ViewportSet::slotOf(HostViewport& vp) {
    for (Slot& s : slots_)
        if (s.viewport.get() == &vp)
            return &s;
    return nullptr;
}

HostViewport* ViewportSet::holding(HWND w) {
    for (Slot& s : slots_)
        if (s.content == w || s.viewport->GetHWnd() == w)
            return s.viewport.get();
    return nullptr;
}

HWND ViewportSet::openViewWindow(HostViewport& vp, const std::string& name) {
    Slot* slot = slotOf(vp);
    ViewWindow* kind = viewWindow(name);
    // An unknown name leaves the current content of the panel alone.
    if (!slot || !kind)
        return nullptr;
    // Closed before CanCreate is asked, so a plug-in that permits one window at a time can reopen
    // it in the same panel. If it then refuses, the panel stays empty.
    closeViewWindow(vp);
    if (!kind->CanCreate())
        return nullptr;
    active_ = &vp;
    showFrames();
    const RECT area = vp.viewArea();
    HWND w = kind->CreateViewWindow(vp.GetHWnd(), area.left, area.top, vp.width(), vp.height());
    if (w) {
        slot->kind = kind;
        slot->content = w;
    }
    return w;
}

void ViewportSet::closeViewWindow(HostViewport& vp) {
    Slot* slot = slotOf(vp);
    if (!slot || !slot->content)
        return;
    ViewWindow* kind = slot->kind;
    HWND w = slot->content;
    // Emptied before the plug-in is called, so a nested close of the same viewport finds nothing
    // to do.
    slot->kind = nullptr;
    slot->content = nullptr;
    // A plug-in that unregistered its view window has taken its windows down already.
    if (std::find(viewWindows_.begin(), viewWindows_.end(), kind) != viewWindows_.end())
        kind->DestroyViewWindow(w);
}

HWND ViewportSet::content(HostViewport& vp) const {
    for (const Slot& s : slots_)
        if (s.viewport.get() == &vp)
            return s.content;
    return nullptr;
}

void ViewportSet::resize(HostViewport& vp, int width, int height) {
    RECT r{};
    GetWindowRect(vp.GetHWnd(), &r);
    RECT parent{};
    GetWindowRect(GetParent(vp.GetHWnd()), &parent);
    // Window rectangles are in screen coordinates, a child's position is relative to its parent: a
    // panel at 150,90 in a parent at 100,50 stays at 50,40.
    MoveWindow(vp.GetHWnd(), r.left - parent.left, r.top - parent.top, width, height, 1);
    // Has to follow the panel's move, because viewArea() reads the panel's new size.
    if (HWND w = content(vp)) {
        const RECT area = vp.viewArea();
        MoveWindow(w, area.left, area.top, vp.width(), vp.height(), 1);
    }
}

void ViewportSet::registerViewWindow(ViewWindow* vw) {
    if (vw && std::find(viewWindows_.begin(), viewWindows_.end(), vw) == viewWindows_.end())
        viewWindows_.push_back(vw);
}

void ViewportSet::unregisterViewWindow(ViewWindow* vw) {
    // Only forgets the windows; destroying them is left to the plug-in.
    for (Slot& s : slots_)
        if (s.kind == vw) {
            s.kind = nullptr;
            s.content = nullptr;
        }
    eraseValue(viewWindows_, vw);
}

ViewWindow* ViewportSet::viewWindow(const std::string& name) const {
    for (ViewWindow* vw : viewWindows_)
        if (vw->GetName() == name)
            return vw;
    return nullptr;
}

void ViewportSet::registerDisplayCallback(bool preScene, ViewportDisplayCallback* cb) {
    // The phase is part of the key: one callback can be registered for both phases and must be
    // removed from each separately.
    if (cb && std::find(display_.begin(), display_.end(), std::make_pair(preScene, cb)) == display_.end())
        display_.emplace_back(preScene, cb);
}

void ViewportSet::unregisterDisplayCallback(bool preScene, ViewportDisplayCallback* cb) {
    eraseValue(display_, std::make_pair(preScene, cb));
}

void ViewportSet::registerTimeChange(TimeChangeCallback* tc) {
    if (tc && std::find(timeChange_.begin(), timeChange_.end(), tc) == timeChange_.end())
        timeChange_.push_back(tc);
}

void ViewportSet::unregisterTimeChange(TimeChangeCallback* tc) {
    eraseValue(timeChange_, tc);
}

void ViewportSet::redraw(TimeValue t) {
    for (bool pre : {true, false})
        for (Slot& s : slots_)
            for (const auto& [preScene, cb] : std::vector(display_))
                if (preScene == pre)
                    cb->Display(t, s.viewport.get(), 0);
}

void ViewportSet::timeChanged(TimeValue t) {
    // Walks a copy, so a callback may unregister itself from within TimeChanged.
    for (TimeChangeCallback* tc : std::vector(timeChange_))
        tc->TimeChanged(t);
}

void ViewportSet::setActive(HostViewport* vp) {
    if (vp == active_)
        return;
    // Set before the broadcast, so listeners that ask for active() get the new viewport. Null is
    // accepted and hides every frame.
    active_ = vp;
    showFrames();
    BroadcastNotification(NOTIFY_VIEWPORT_CHANGE);
}

void ViewportSet::showFrames() {
    for (Slot& s : slots_)
        s.viewport->showFrame(s.viewport.get() == active_);
}

} // namespace workbench
