// The headless backend's real X windows behind child windows: made on request, sized like the
// kit window, following its moves, and none without a display.

#include <cstdlib>

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"

// Xlib's macros (None, Bool, ...) last, after every kit header.
#include <X11/Xlib.h>

namespace viewport_test {
namespace {

struct XSize {
    int width = 0, height = 0;
};

XSize sizeOf(unsigned long xid) {
    Display* d = XOpenDisplay(nullptr);
    XWindowAttributes a{};
    XGetWindowAttributes(d, xid, &a);
    XCloseDisplay(d);
    return {a.width, a.height};
}

TEST(HeadlessNativeWindows, ChildWindowsGetXWindowsThatFollowTheirSize) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ui::headless::ScopedHeadless headless;
    HWND panel = CreateChildWindow(GetMainWindow(), "panel", 0, 0, 300, 200, {}, nullptr);
    HWND view = CreateChildWindow(panel, "view", 0, 0, 300, 200, {}, nullptr);
    const unsigned long xid = GetNativeWindowHandle(view);
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(GetNativeWindowHandle(view), xid) << "made once";
    EXPECT_NE(GetNativeWindowHandle(panel), xid);
    EXPECT_EQ(sizeOf(xid).width, 300);
    MoveWindow(view, 0, 0, 120, 80, 0);
    EXPECT_EQ(sizeOf(xid).width, 120);
    EXPECT_EQ(sizeOf(xid).height, 80);
    // The main window is not a child window: it has no X window of its own.
    EXPECT_EQ(GetNativeWindowHandle(GetMainWindow()), 0u);
    DestroyWindow(panel);
}

TEST(HeadlessNativeWindows, WithoutDisplayThereIsNoneAndTheReasonIsGiven) {
    const char* before = std::getenv("DISPLAY");
    const std::string saved = before ? before : "";
    unsetenv("DISPLAY");
    {
        ui::headless::ScopedHeadless headless;
        HWND panel = CreateChildWindow(GetMainWindow(), "panel", 0, 0, 300, 200, {}, nullptr);
        EXPECT_EQ(GetNativeWindowHandle(panel), 0u);
        EXPECT_EQ(GetNativeWindowError(), "no X display: DISPLAY is not set (run under xvfb-run)");
        DestroyWindow(panel);
    }
    if (before)
        setenv("DISPLAY", saved.c_str(), 1);
}

} // namespace
} // namespace viewport_test
