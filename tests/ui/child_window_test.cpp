// Child windows: message order, posted messages and paints, sizes, destruction, capture and keys.

#include <gtest/gtest.h>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"

namespace {

using namespace ui::headless;

// Records the messages that child windows send to their procedures and compares them, in order,
// with an expected list. Log supplies the window procedure, and each call to it becomes a Msg.
// Tests often clear the log after creating windows, to keep creation messages out of the
// comparison. Where a Log is used it is declared before ScopedHeadless, and so destroyed after it,
// because the procedure keeps a pointer to it.
struct Msg {
    HWND window;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Msg& o) const {
        return window == o.window && msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// A handler that logs every message; creation parameters and WM_CREATE's answer are checked.
struct Log {
    std::vector<Msg> messages;
    void* createParam = nullptr;
    LRESULT createAnswer = 0;

    // The returned procedure captures this, so the Log must stay at its address for as long as a
    // window can call it.
    WNDPROC handler() {
        return [this](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == WM_CREATE) {
                createParam = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
                // For WM_CREATE lParam points to a CREATESTRUCT that lives only during the call,
                // so zeros are logged in place of an address no test could predict.
                messages.push_back({w, msg, 0, 0});
                return createAnswer;
            }
            messages.push_back({w, msg, wp, lp});
            return DefWindowProc(w, msg, wp, lp);
        };
    }
    std::vector<UINT> codes() const {
        std::vector<UINT> c;
        for (const Msg& m : messages)
            c.push_back(m.msg);
        return c;
    }
};

TEST(ChildWindows, CreationSendsCreateThenSizeAndCanBeRefused) {
    Log log, refusing;
    ScopedHeadless headless;
    int param = 7;
    HWND w = CreateChildWindow(GetMainWindow(), "OgreViewport", 10, 20, 320, 240, log.handler(), &param);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(log.createParam, &param);
    EXPECT_EQ(log.codes(), (std::vector<UINT>{WM_CREATE, WM_SIZE}));
    EXPECT_EQ(log.messages[1].lParam, MAKELPARAM(320, 240));
    EXPECT_EQ(GetParent(w), GetMainWindow());

    // -1 from WM_CREATE makes creation return null. The refused window still gets WM_DESTROY, but
    // no WM_SIZE.
    refusing.createAnswer = -1;
    EXPECT_EQ(CreateChildWindow(GetMainWindow(), "x", 0, 0, 5, 5, refusing.handler(), nullptr), nullptr);
    EXPECT_EQ(refusing.codes(), (std::vector<UINT>{WM_CREATE, WM_DESTROY}));
}

TEST(ChildWindows, PostedMessagesArriveInOrderAtThePumpThenPaints) {
    Log log, chained;
    ScopedHeadless headless;
    HWND w = CreateChildWindow(nullptr, "view", 0, 0, 100, 100, log.handler(), nullptr);
    log.messages.clear();
    PostMessage(w, WM_USER + 1, 1, 0);
    // Invalidated between the two posts, yet painted last: the pump counts two posted messages and
    // one paint, 3 in all.
    InvalidateRect(w, nullptr, 0);
    PostMessage(w, WM_USER + 2, 2, 0);
    SendMessage(w, WM_USER + 9, 9, 0); // sent messages do not wait
    EXPECT_EQ(log.codes(), (std::vector<UINT>{WM_USER + 9}));
    EXPECT_EQ(PumpMessages(), 3);
    EXPECT_EQ(log.codes(), (std::vector<UINT>{WM_USER + 9, WM_USER + 1, WM_USER + 2, WM_PAINT}));
    EXPECT_EQ(PumpMessages(), 0); // painting validated the window

    // A message posted by a handler during the pump is delivered by the same pump.
    HWND c = CreateChildWindow(
        nullptr, "c", 0, 0, 10, 10,
        [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            // Posted before the first message is logged, yet logged second: PostMessage only
            // queues, and the handler runs to its end first.
            if (msg == WM_USER + 1)
                PostMessage(h, WM_USER + 2, 0, 0);
            return chained.handler()(h, msg, wp, lp);
        },
        nullptr);
    chained.messages.clear();
    PostMessage(c, WM_USER + 1, 0, 0);
    PumpMessages();
    EXPECT_EQ(chained.codes(), (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
}

TEST(ChildWindows, MessagesToDestroyedWindowsAreDropped) {
    Log log;
    ScopedHeadless headless;
    HWND parent = CreateChildWindow(nullptr, "parent", 0, 0, 100, 100, log.handler(), nullptr);
    HWND child = CreateChildWindow(parent, "child", 5, 5, 50, 50, log.handler(), nullptr);
    // Still queued when the child dies with its parent, so the pump must drop it and count 0.
    PostMessage(child, WM_USER, 0, 0);
    log.messages.clear();
    DestroyWindow(parent);
    EXPECT_EQ(log.messages, (std::vector<Msg>{{parent, WM_DESTROY, 0, 0}, {child, WM_DESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
    EXPECT_EQ(SendMessage(child, WM_USER, 0, 0), 0);
}

TEST(ChildWindows, MoveWindowSendsSizeOnlyWhenTheSizeChanges) {
    Log log;
    ScopedHeadless headless;
    HWND parent = CreateChildWindow(nullptr, "parent", 100, 50, 400, 300, DefWindowProc, nullptr);
    HWND w = CreateChildWindow(parent, "view", 0, 0, 0, 0, log.handler(), nullptr);
    log.messages.clear();
    // The size stays 0 by 0 here, and the third call changes only the position, so the second call
    // alone sends WM_SIZE.
    MoveWindow(w, 10, 10, 0, 0, 0);
    MoveWindow(w, 10, 10, 200, 150, 0);
    MoveWindow(w, 20, 30, 200, 150, 0);
    EXPECT_EQ(log.messages, (std::vector<Msg>{{w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150)}}));
    RECT r;
    GetWindowRect(w, &r);
    // Child positions count from the parent's corner: 100 + 20 = 120 and 50 + 30 = 80, with the
    // right edge at 120 + 200 = 320. The point (125, 85) is therefore (5, 5) in the view.
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right, 320);
    POINT p{125, 85};
    ScreenToClient(w, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
}

TEST(Capture, MouseGoesToTheHolderInItsOwnCoordinates) {
    Log log;
    ScopedHeadless headless;
    HWND a = CreateChildWindow(nullptr, "a", 0, 0, 100, 100, log.handler(), nullptr);
    HWND b = CreateChildWindow(nullptr, "b", 200, 0, 100, 100, log.handler(), nullptr);
    log.messages.clear();

    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    // Point (10, 20) in b is (210, 20) on screen, as b lies at x = 200. Window a holds the capture
    // and starts at 0, so it gets 210.
    ui::DeliverMouse(b, WM_MOUSEMOVE, {10, 20}, MK_LBUTTON);
    EXPECT_EQ(log.messages.back(), (Msg{a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(210, 20)}));

    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(log.messages.back(), (Msg{a, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(b)}));
    ReleaseCapture();
    EXPECT_EQ(log.messages.back(), (Msg{b, WM_CAPTURECHANGED, 0, 0}));
    EXPECT_EQ(GetCapture(), nullptr);

    ui::DeliverMouse(b, WM_MOUSEWHEEL, {1, 2}, 0, -120);
    EXPECT_EQ(log.messages.back().window, b);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log.messages.back().wParam), -120);
    EXPECT_EQ(GET_X_LPARAM(log.messages.back().lParam), 1);

    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(KeyState, HighBitWhileDownLowBitTogglesPerPress) {
    ScopedHeadless headless;
    EXPECT_EQ(GetKeyState(VK_LEFT), 0);
    headless->SetKeyDown(VK_LEFT, true);
    // Key states are signed 16-bit values, so a set high bit reads as negative.
    EXPECT_LT(GetKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetKeyState(VK_LEFT) & 1, 1);
    EXPECT_LT(GetAsyncKeyState(VK_LEFT), 0);
    headless->SetKeyDown(VK_LEFT, true); // still down: no new press
    headless->SetKeyDown(VK_LEFT, false);
    // Only a new press flips the low bit: 1 after the first, 0 after the second, whatever repeats
    // and releases come between.
    EXPECT_EQ(GetKeyState(VK_LEFT), 1);
    headless->SetKeyDown(VK_LEFT, true);
    headless->SetKeyDown(VK_LEFT, false);
    EXPECT_EQ(GetKeyState(VK_LEFT), 0);
    EXPECT_EQ(GetKeyState(VK_RIGHT), 0);
}

TEST(Pixels, VisibleOnlyInsideAShownWindow) {
    ScopedHeadless headless;
    HWND w = CreateChildWindow(nullptr, "frame", 0, 0, 50, 40, DefWindowProc, nullptr);
    EXPECT_FALSE(GetWindowPixel(w, {1, 1}));
    headless->SetWindowColour(w, RGB(255, 200, 0));
    EXPECT_EQ(GetWindowPixel(w, {1, 1}), RGB(255, 200, 0));
    // The window is 50 by 40, so x runs from 0 to 49 and 50 is already outside.
    EXPECT_FALSE(GetWindowPixel(w, {50, 1}));
    EXPECT_FALSE(GetWindowPixel(w, {1, -1}));
    ShowWindow(w, SW_HIDE);
    EXPECT_FALSE(GetWindowPixel(w, {1, 1}));
}

} // namespace
