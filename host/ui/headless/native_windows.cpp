#include "host/ui/headless/native_windows.h"

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "host/ui/window.h"

#include <X11/Xlib.h>

namespace ui::headless {

namespace {
Display* dpy(void* d) {
    return static_cast<Display*>(d);
}
} // namespace

NativeWindows::~NativeWindows() {
    // The server destroys every window of a connection when it closes.
    if (display_)
        XCloseDisplay(dpy(display_));
}

bool NativeWindows::openDisplay() {
    if (display_)
        return true;
    if (triedDisplay_)
        return false;
    triedDisplay_ = true;
    const char* name = std::getenv("DISPLAY");
    // An X server under load (Xvfb on a busy machine) now and then drops a connection before it
    // answers; a few tries tell that from a display that is not there.
    for (int attempt = 0; attempt < 10 && name && *name && !display_; ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display_ = XOpenDisplay(nullptr);
    }
    if (!display_) {
        error_ = name && *name ? std::string("cannot open the X display \"") + name + "\""
                               : std::string("no X display: DISPLAY is not set (run under xvfb-run)");
        return false;
    }
    return true;
}

unsigned long NativeWindows::HandleOf(HWND w) {
    if (auto it = windows_.find(w); it != windows_.end())
        return it->second;
    Window* kit = FromHandle(w);
    if (!kit || kit->kind != WindowKind::Child || !openDisplay())
        return 0;
    Display* d = dpy(display_);
    Window* parentKit = kit->parent ? FromHandle(kit->parent) : nullptr;
    const bool nested = parentKit && parentKit->kind == WindowKind::Child;
    unsigned long parent = nested ? HandleOf(kit->parent) : DefaultRootWindow(d);
    if (!parent)
        return 0;
    const int width = kit->rect.right - kit->rect.left, height = kit->rect.bottom - kit->rect.top;
    const int screen = DefaultScreen(d);
    unsigned long xid = XCreateSimpleWindow(
        d, parent, nested ? kit->rect.left : 0, nested ? kit->rect.top : 0,
        static_cast<unsigned>(width > 0 ? width : 1), static_cast<unsigned>(height > 0 ? height : 1), 0,
        BlackPixel(d, screen), BlackPixel(d, screen));
    XStoreName(d, xid, kit->text.c_str());
    XMapWindow(d, xid);
    // Others (the engine) open their own connection and must find the window already there.
    XSync(d, False);
    windows_[w] = xid;
    return xid;
}

void NativeWindows::Moved(HWND w) {
    auto it = windows_.find(w);
    Window* kit = FromHandle(w);
    if (it == windows_.end() || !kit)
        return;
    const bool nested = windows_.count(kit->parent) != 0;
    const int width = kit->rect.right - kit->rect.left, height = kit->rect.bottom - kit->rect.top;
    XMoveResizeWindow(dpy(display_), it->second, nested ? kit->rect.left : 0, nested ? kit->rect.top : 0,
                      static_cast<unsigned>(width > 0 ? width : 1),
                      static_cast<unsigned>(height > 0 ? height : 1));
    XSync(dpy(display_), False);
}

void NativeWindows::Destroying(HWND w) {
    auto it = windows_.find(w);
    if (it == windows_.end())
        return;
    XDestroyWindow(dpy(display_), it->second);
    XSync(dpy(display_), False);
    windows_.erase(it);
    // The X windows of its descendants went with it.
    for (auto c = windows_.begin(); c != windows_.end();) {
        bool below = false;
        for (Window* kit = FromHandle(c->first); kit && !below; kit = FromHandle(kit->parent))
            below = kit->parent == w;
        c = below ? windows_.erase(c) : std::next(c);
    }
}

} // namespace ui::headless
