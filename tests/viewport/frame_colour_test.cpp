// The engine window on its own (the viewport's core library, without the plug-in module): the
// colour the host draws around the active viewport is sampled at the first paint that can see it,
// and only once; a view command finds the view active when that colour shows around it.

#include <filesystem>

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "viewport/frame/viewport_utility.h"
#include "viewport/window/view_start.h"
#include "workbench/app/host_root.h"
#include "workbench/core/core.h"

namespace viewport_test {
namespace {

TEST(EngineWindowFrame, FrameColourIsSampledOnceFromAroundTheView) {
    ui::headless::ScopedHeadless headless;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "frame_colour_root";
    ASSERT_EQ(workbench::layOutHostRoot(root.string()), "");
    workbench::Core core(nullptr, root.string());
    core.install();
    HWND panel = CreateChildWindow(GetMainWindow(), "panel", 0, 0, 200, 150, {}, nullptr);
    headless->SetWindowColour(panel, RGB(200, 10, 10));
    ViewportUtility utility;
    // Inside a frame of 5 pixels: the host's colour shows just above the view.
    HWND view = utility.CreateViewWindow(panel, 5, 5, 190, 140);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(utility.window().frameColour());
    InvalidateRect(view, nullptr, 0);
    UpdateWindow(view);
    ASSERT_TRUE(utility.window().frameColour());
    EXPECT_EQ(*utility.window().frameColour(), RGB(200, 10, 10));
    headless->SetWindowColour(panel, RGB(0, 0, 255));
    InvalidateRect(view, nullptr, 0);
    UpdateWindow(view);
    EXPECT_EQ(*utility.window().frameColour(), RGB(200, 10, 10));
    // A view command while the view is not known to be active: the host's frame colour around
    // it decides whether it is.
    utility.navigation().setActive(false);
    utility.navigation().viewAction(VIEW_KIND_LEFT);
    EXPECT_FALSE(utility.navigation().active()) << "another colour shows around the view";
    headless->SetWindowColour(panel, RGB(200, 10, 10));
    utility.navigation().viewAction(VIEW_KIND_LEFT);
    EXPECT_TRUE(utility.navigation().active());
    utility.DestroyViewWindow(view);
    EXPECT_FALSE(utility.CanCreate() == 0);
    DestroyWindow(panel);
}

} // namespace
} // namespace viewport_test
