#pragma once
// The workbench's viewports and what plug-ins register for them: view windows offered as
// viewport content, display callbacks run on every redraw and time-change callbacks. Registered
// objects are not owned and must stay alive while registered.

#include <memory>
#include <string>
#include <vector>

#include "workbench/viewports/host_viewport.h"

namespace workbench {

class ViewportSet {
public:
    ViewportSet() = default;
    // Closes every view window, then the panels go.
    ~ViewportSet();
    ViewportSet(const ViewportSet&) = delete;
    ViewportSet& operator=(const ViewportSet&) = delete;

    // A new panel at (x, y, width, height) of the main window; the first one becomes active. The
    // active viewport's panel shows the host's frame (HostViewport::showFrame).
    HostViewport& add(int x, int y, int width, int height);
    HostViewport* active() { return active_; }
    // Another viewport becoming active tells the plug-ins (NOTIFY_VIEWPORT_CHANGE).
    void setActive(HostViewport* vp);
    // The viewport whose panel holds the window w (directly), or null.
    HostViewport* holding(HWND w);

    // Asks the view window registered under name to create itself in the viewport's view area
    // (inside the frame), with the viewport active. Returns its window, null when no such view window is
    // registered, it cannot create one now, or creating failed. A view window already in the panel is closed
    // first.
    HWND openViewWindow(HostViewport& vp, const std::string& name);
    // Gives the panel's view window back to its plug-in (DestroyViewWindow).
    void closeViewWindow(HostViewport& vp);
    // The view window in the panel, or null.
    HWND content(HostViewport& vp) const;
    // Resizes the panel to width by height and its content to the view area inside the frame.
    void resize(HostViewport& vp, int width, int height);

    void registerViewWindow(ViewWindow* vw);
    void unregisterViewWindow(ViewWindow* vw);
    ViewWindow* viewWindow(const std::string& name) const;
    void registerDisplayCallback(bool preScene, ViewportDisplayCallback* cb);
    void unregisterDisplayCallback(bool preScene, ViewportDisplayCallback* cb);
    void registerTimeChange(TimeChangeCallback* tc);
    void unregisterTimeChange(TimeChangeCallback* tc);

    // A redraw of every viewport: the pre-scene display callbacks, then the post-scene ones. View
    // windows draw themselves (a display callback decides whether something changed).
    void redraw(TimeValue t);
    void timeChanged(TimeValue t);

private:
    struct Slot {
        std::unique_ptr<HostViewport> viewport;
        ViewWindow* kind = nullptr;
        HWND content = nullptr;
    };
    Slot* slotOf(HostViewport& vp);
    // The host's frame around the active viewport only.
    void showFrames();

    std::vector<Slot> slots_;
    HostViewport* active_ = nullptr;
    std::vector<ViewWindow*> viewWindows_;
    std::vector<std::pair<bool, ViewportDisplayCallback*>> display_;
    std::vector<TimeChangeCallback*> timeChange_;
};

} // namespace workbench
