// The Qt backend drives real widgets: a modal dialog clicked programmatically, a message box
// answered by its button, a child window receiving mouse events and posted messages.
// Runs on the X display when there is one (xvfb-run), else on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>

#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/list_view.h"
#include "host/ui/message_box.h"
#include "support/qt_test_session.h"
#include "workbench/qt/qt_session.h"

namespace {

// Runs host-style dialog and window calls against real Qt widgets, under one session that the
// whole suite shares. The modal tests queue a zero-delay timer and then block in the dialog or
// message box call; the timer fires inside that call's event loop, works the widgets, and so lets
// the call return. The dialog procedure writes what it sees into a record on the test's stack,
// which the test checks afterwards. The child window tests need no modal loop: they create windows
// directly and call processEvents to have queued work done.
constexpr int kCheck = 1004, kName = 1019, kList = 1008;

class QtBackendTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt chooses its platform plugin when the application object is made, so the variable has
        // to be set before the session exists.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        session =
            new workbench::qt::QtSession(test_support::qtArguments().argc, test_support::qtArguments().argv);
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void TearDown() override {
        for (HWND h : ui::AllWindows())
            DestroyWindow(h);
        // Events still queued are handled now rather than in the middle of the next test.
        QCoreApplication::processEvents();
    }

    static workbench::qt::QtSession* session;
    // Read for each test object, which GoogleTest constructs after SetUpTestSuite, so the session
    // is already there.
    workbench::qt::QtBackend& backend = session->Backend();
};
workbench::qt::QtSession* QtBackendTest::session = nullptr;

// Remembers the dialog and what it showed at OK.
struct Seen {
    // Set in WM_INITDIALOG and kept after the dialog ends, so the test can still ask IsWindow
    // about the old handle.
    HWND dialog = nullptr;
    bool checkedAtOk = false;
    std::string nameAtOk;
    // The row index of each double click, -1 for one that hit no row.
    std::vector<int> doubleClicks;
};

INT_PTR proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Not yet the record while WM_INITDIALOG is handled, so that case goes through lParam instead.
    auto* seen = reinterpret_cast<Seen*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        // lParam is the last argument of DialogBoxParam, the address of the test's Seen; later
        // messages find it through the user data.
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        reinterpret_cast<Seen*>(lParam)->dialog = dlg;
        HWND list = GetDlgItem(dlg, kList);
        ListView_InsertColumn(list, 0, "Name", LVCFMT_LEFT, 75);
        ListView_InsertItem(list, 0, "Walk");
        CenterWindow(dlg, nullptr);
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The controls are read before EndDialog, while the dialog still has them.
            seen->checkedAtOk = IsDlgButtonChecked(dlg, kCheck) == BST_CHECKED;
            seen->nameAtOk = GetDlgItemText(dlg, kName);
            EndDialog(dlg, 1);
        } else if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
        }
        return 1;
    case WM_NOTIFY:
        // The code is checked first because lParam points to the larger NMITEMACTIVATE only for
        // some notifications.
        if (reinterpret_cast<NMHDR*>(lParam)->code == NM_DBLCLK)
            seen->doubleClicks.push_back(reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem);
        return 1;
    }
    return 0;
}

DialogTemplate smallTemplate() {
    DialogTemplate t;
    t.resourceId = 101;
    t.caption = "Options";
    t.cx = 200;
    t.cy = 100;
    t.controls = {{kCheck, ControlKind::CheckBox, "Export animations", 5, 5, 100, 10},
                  {kName, ControlKind::Edit, "", 5, 20, 100, 12},
                  {kList, ControlKind::ListView, "", 5, 35, 150, 40},
                  {IDOK, ControlKind::Button, "Export", 100, 80, 40, 14},
                  {IDCANCEL, ControlKind::Button, "Cancel", 150, 80, 40, 14}};
    return t;
}

// Null when the control has no widget or its widget is of another class, so a caller can tell a
// wrong mapping from a right one.
template <class T> T* widgetOf(workbench::qt::QtBackend& backend, HWND dialog, int id) {
    return dynamic_cast<T*>(backend.WidgetOf(GetDlgItem(dialog, id)));
}

TEST_F(QtBackendTest, ModalDialogTakesProgrammaticClicksAndEndsWithOk) {
    Seen seen;
    // Queued before DialogBoxParam because that call returns only once the dialog has ended. The
    // captured locals outlive the callback, which runs inside the call.
    QTimer::singleShot(0, [&] {
        auto* check = widgetOf<QCheckBox>(backend, seen.dialog, kCheck);
        auto* edit = widgetOf<QLineEdit>(backend, seen.dialog, kName);
        auto* list = widgetOf<QTreeWidget>(backend, seen.dialog, kList);
        if (!check || !edit || !list) {
            ADD_FAILURE() << "the dialog's controls have no widgets";
            EndDialog(seen.dialog, -1); // a dialog left open would hang the test
            return;
        }
        EXPECT_TRUE(backend.WidgetOf(seen.dialog)->isVisible());
        EXPECT_EQ(list->topLevelItemCount(), 1);
        check->click();
        // setText emits textChanged but not textEdited, so the edit signal is emitted by hand
        // after it.
        edit->setText("Run");
        Q_EMIT edit->textEdited("Run"); // what typing sends
        // Three pixels above the bottom of the list, below its single row, so the double click
        // should report item -1.
        QPoint empty(10, list->viewport()->height() - 3);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, empty, list->viewport()->mapToGlobal(empty),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the double click is recorded before the OK click ends the
        // dialog.
        QApplication::sendEvent(list->viewport(), &dbl);
        widgetOf<QPushButton>(backend, seen.dialog, IDOK)->click();
    });
    // The 1 comes from the IDOK branch of proc; a cancel would give 0 and the bail-out above -1.
    EXPECT_EQ(DialogBoxParam(smallTemplate(), nullptr, proc, reinterpret_cast<LPARAM>(&seen)), 1);
    EXPECT_TRUE(seen.checkedAtOk);
    EXPECT_EQ(seen.nameAtOk, "Run");
    EXPECT_EQ(seen.doubleClicks, (std::vector<int>{-1}));
    EXPECT_FALSE(IsWindow(seen.dialog));
}

TEST_F(QtBackendTest, CloseBoxCancels) {
    Seen seen;
    // The handle is read when the timer fires; at the time of queuing it is still null.
    QTimer::singleShot(0, [&] { backend.WidgetOf(seen.dialog)->close(); });
    EXPECT_EQ(DialogBoxParam(smallTemplate(), nullptr, proc, reinterpret_cast<LPARAM>(&seen)), 0);
}

TEST_F(QtBackendTest, MessageBoxAnswersWithTheClickedButton) {
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Exporter Message");
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(MessageBox(nullptr, "Overwrite?", "Exporter Message", MB_YESNO | MB_ICONQUESTION), IDYES);
}

TEST_F(QtBackendTest, TheSessionIsTheActiveBackend) {
    EXPECT_EQ(ui::InstalledBackend(), &backend);
}

TEST_F(QtBackendTest, AnAdoptedMainWidgetHoldsChildWindowsAndOutlivesTheKit) {
    QWidget mainWidget;
    mainWidget.resize(400, 300);
    backend.AdoptMainWidget(&mainWidget);
    HWND panel = CreateChildWindow(GetMainWindow(), "panel", 10, 10, 100, 80, DefWindowProc, nullptr);
    ASSERT_NE(backend.WidgetOf(panel), nullptr);
    EXPECT_EQ(backend.WidgetOf(panel)->parentWidget(), &mainWidget);
    // The panel goes with its parent window, while the adopted widget, which lives on this test's
    // stack, must not be deleted.
    DestroyWindow(GetMainWindow());
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(mainWidget.width(), 400); // still alive and untouched
}

TEST_F(QtBackendTest, ChildWindowGetsMouseAndPostedMessagesInOrder) {
    std::vector<std::pair<UINT, LPARAM>> log;
    HWND w = CreateChildWindow(
        nullptr, "view", 0, 0, 200, 100,
        [&](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            // Other messages the window may receive are left out, so the log can be compared by
            // exact size and position.
            if (msg == WM_LBUTTONDOWN || msg == WM_USER + 1 || msg == WM_USER + 2)
                log.emplace_back(msg, lp);
            return DefWindowProc(h, msg, wp, lp);
        },
        nullptr);
    QWidget* widget = backend.WidgetOf(w);
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(GetNativeWindowHandle(w), 0u);
    QPoint at(12, 34);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent directly, so the press is logged before the two posted messages, which wait for
    // processEvents.
    QApplication::sendEvent(widget, &press);
    PostMessage(w, WM_USER + 1, 0, 1);
    PostMessage(w, WM_USER + 2, 0, 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(log.size(), 3u);
    // The position is packed with x in the low word and y in the high one: 34 * 65536 + 12 =
    // 2228236.
    EXPECT_EQ(log[0], (std::pair<UINT, LPARAM>{WM_LBUTTONDOWN, MAKELPARAM(12, 34)}));
    EXPECT_EQ(log[1].first, WM_USER + 1u);
    EXPECT_EQ(log[2].first, WM_USER + 2u);
    // A key that is down sets the top bit of the 16-bit state, which makes it negative; no release
    // has been sent.
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0); // the press is seen by the key state

    // Sampling a pixel reads the screen and does not make the window paint.
    QCoreApplication::processEvents();
    int paints = 0;
    // Swapped in after pending events have run, so paints from creating the window are not
    // counted.
    SetWindowProc(
        w, [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == WM_PAINT ? ++paints, 0 : 0; });
    GetWindowPixel(w, {5, 5});
    EXPECT_EQ(paints, 0);
}

} // namespace
