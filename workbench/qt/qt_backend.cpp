/*
 * Shows the kit's windows as Qt widgets, with a map from handle to widget as the link between the
 * two. WindowCreated fills the map, WindowChanged pushes model changes to the mapped widget, and
 * WindowDestroying removes the entry. A modal dialog runs its own nested event loop in RunModal
 * until ModalEnded quits it, while posted messages are pumped from a zero timer. Widgets are held
 * through QPointer, so one that Qt deletes along with its parent reads as null instead of
 * dangling.
 */
#include "workbench/qt/qt_backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "host/ui/child_window.h"
#include "host/ui/message_box.h"
#include "host/ui/system_metrics.h"
#include "workbench/qt/child_widget.h"
#include "workbench/qt/control_widgets.h"
#include "workbench/qt/key_map.h"

namespace workbench::qt {
namespace {

// RECT's right and bottom lie just outside the area, so plain differences give the size: {10, 20,
// 110, 70} becomes 100 x 50 at (10, 20).
QRect rectOf(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Builds Qt's filter syntax: "Images" with "*.png;*.jpg" becomes "Images (*.png *.jpg)", and
// entries are joined by ";;".
QString filterText(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const auto& [description, patterns] : filters)
        parts << QString::fromStdString(description) + " (" +
                     QString::fromStdString(patterns).replace(';', ' ') + ")";
    return parts.join(";;");
}

} // namespace

QtBackend::QtBackend() : keys_(std::make_unique<KeyTracker>()) {}

QtBackend::~QtBackend() {
    // Only widgets without a parent are deleted here. Children go with their parent, which also
    // nulls their QPointer, so a later turn of this loop skips them. The adopted main widget
    // belongs to the application.
    for (auto& [h, w] : widgets_)
        if (w && !w->parentWidget() && w.data() != adopted_.data())
            delete w.data();
}

QWidget* QtBackend::WidgetOf(HWND h) const {
    auto it = widgets_.find(h);
    return it == widgets_.end() ? nullptr : it->second.data();
}

HWND QtBackend::WindowOf(const QWidget* widget) const {
    for (const auto& [h, w] : widgets_)
        if (w.data() == widget)
            return h;
    return nullptr;
}

void QtBackend::AdoptMainWidget(QWidget* widget) {
    HWND main = GetMainWindow();
    QWidget* placeholder = WidgetOf(main);
    // The map is repointed before the placeholder is deleted, so the handle already leads to the
    // new widget during the deletion.
    widgets_[main] = widget;
    adopted_ = widget;
    if (placeholder && placeholder != widget)
        delete placeholder;
    if (ui::Window* w = ui::FromHandle(main)) {
        QRect r = widget->geometry();
        // The model takes over the widget's place and title, not the other way round. Right and
        // bottom are computed from the size because QRect::right() is one less: left 100 and width
        // 800 must give 900, not 899.
        w->rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        w->text = widget->windowTitle().toStdString();
    }
}

QWidget* QtBackend::parentWidget(const ui::Window& w) const {
    // A child window sits in its parent; a window without one, such as an owned dialog, uses its
    // owner. With neither, the result is null and the widget becomes top-level.
    return WidgetOf(w.parent ? w.parent : w.owner);
}

void QtBackend::place(const ui::Window& w, QWidget* widget) {
    // For a top-level widget, move() places the outer frame while resize() sets the area inside
    // it; setGeometry() would place the inside and push the title bar above the requested point.
    if (widget->isWindow()) {
        widget->resize(w.rect.right - w.rect.left, w.rect.bottom - w.rect.top);
        widget->move(w.rect.left, w.rect.top);
    } else {
        widget->setGeometry(rectOf(w.rect));
    }
}

void QtBackend::WindowCreated(HWND h) {
    ui::Window* w = ui::FromHandle(h);
    if (!w)
        return;
    QWidget* widget = nullptr;
    switch (w->kind) {
    case ui::WindowKind::Main:
        widget = new QWidget();
        widget->setWindowTitle(QString::fromStdString(w->text));
        break;
    case ui::WindowKind::Dialog: {
        auto* dialog = new KitDialog(h, parentWidget(*w));
        dialog->setWindowTitle(QString::fromStdString(w->text));
        dialog->setSizeGripEnabled(false);
        // The dialog's controls are read from the model and built together with it, so its
        // children must be in the model before this call.
        for (HWND c : w->children) {
            ui::Window* cw = ui::FromHandle(c);
            QWidget* cwidget = CreateControlWidget(*cw, dialog);
            place(*cw, cwidget);
            cwidget->setEnabled(cw->enabled);
            cwidget->setVisible(cw->visible);
            // Frames and group boxes are drawn behind the controls they surround.
            if (cw->control == ControlKind::GroupBox || cw->control == ControlKind::Frame)
                cwidget->lower();
            widgets_[c] = cwidget;
        }
        widget = dialog;
        break;
    }
    case ui::WindowKind::Child:
        widget = new ChildWidget(h, parentWidget(*w));
        widget->setWindowTitle(QString::fromStdString(w->text));
        break;
    case ui::WindowKind::Control:
        // Controls get their widget from the Dialog case above, or from a Kind change later.
        return;
    }
    widgets_[h] = widget;
    place(*w, widget);
    widget->setEnabled(w->enabled);
    // Dialogs are shown once initialised (RunModal, or the Visible change of a modeless dialog).
    if (w->kind == ui::WindowKind::Child && w->visible)
        widget->show();
}

void QtBackend::WindowDestroying(HWND h) {
    // Must come before the map entry is erased: CaptureChanged finds the widget through the map to
    // release the mouse.
    if (captured_ == h)
        CaptureChanged(nullptr);
    auto it = widgets_.find(h);
    if (it == widgets_.end())
        return;
    if (QWidget* widget = it->second.data(); widget && widget != adopted_.data()) {
        widget->hide();
        // Later: the widget may be inside one of its own event handlers right now.
        widget->deleteLater();
    }
    // The adopted widget loses its entry too but stays alive. Once the entry is gone,
    // WindowChanged ignores this handle.
    widgets_.erase(it);
}

void QtBackend::WindowChanged(HWND h, ui::Change what) {
    ui::Window* w = ui::FromHandle(h);
    QWidget* widget = WidgetOf(h);
    // Changes can concern a window that has no widget, such as a control whose dialog is not built
    // yet; the model keeps the state and creation reads it.
    if (!w || !widget)
        return;
    switch (what) {
    case ui::Change::Enabled:
        widget->setEnabled(w->enabled);
        return;
    case ui::Change::Visible:
        widget->setVisible(w->visible);
        if (w->visible && widget->isWindow())
            widget->raise();
        return;
    case ui::Change::Geometry:
        place(*w, widget);
        return;
    case ui::Change::Frame:
        if (auto* child = dynamic_cast<ChildWidget*>(widget))
            child->frameChanged();
        return;
    case ui::Change::Focus:
        widget->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
        return;
    case ui::Change::Kind: {
        // A control turned into another kind (a property list): a new widget in the old one's place.
        QWidget* replacement = CreateControlWidget(*w, widget->parentWidget());
        place(*w, replacement);
        replacement->setEnabled(w->enabled);
        replacement->setVisible(w->visible);
        widget->hide();
        widget->deleteLater();
        widgets_[h] = replacement;
        return;
    }
    case ui::Change::Text:
        // Only a control shows its text inside itself; for other kinds it is the window title. A
        // control leaves the switch and is handled by SyncControlWidget.
        if (w->kind != ui::WindowKind::Control) {
            widget->setWindowTitle(QString::fromStdString(w->text));
            return;
        }
        break;
    default:
        break;
    }
    if (w->kind == ui::WindowKind::Control)
        SyncControlWidget(*w, widget, what);
}

// Blocks until the dialog ends, yet events keep flowing through the nested loop. Each running
// dialog has its own entry in loops_, so one modal dialog can open another.
void QtBackend::RunModal(HWND dialog) {
    QWidget* widget = WidgetOf(dialog);
    ui::Window* w = ui::FromHandle(dialog);
    if (!widget || !w)
        return;
    widget->setWindowModality(Qt::ApplicationModal);
    widget->show();
    widget->raise();
    widget->activateWindow();
    QEventLoop loop;
    loops_[dialog] = &loop;
    // Showing the dialog can run code that ends or destroys it. A quit() before exec() has no
    // effect, so entering the loop then would wait for an end that has already happened; hence the
    // handle is looked up afresh.
    if (ui::Window* still = ui::FromHandle(dialog); still && !still->ended)
        loop.exec();
    // The entry points at a local loop and must not outlive this call.
    loops_.erase(dialog);
}

void QtBackend::ModalEnded(HWND dialog) {
    if (QWidget* widget = WidgetOf(dialog))
        widget->hide();
    auto it = loops_.find(dialog);
    // Only asks the loop to stop; RunModal returns once control is back in its exec().
    if (it != loops_.end())
        it->second->quit();
}

void QtBackend::MessagePosted() {
    // Several posts before the timer fires share one pump.
    if (pumpScheduled_)
        return;
    pumpScheduled_ = true;
    QTimer::singleShot(0, [this] {
        // Cleared before pumping, so that a message posted by a handler schedules a new pump. This
        // also keeps messages moving when a handler opens a modal dialog and PumpMessages does not
        // return for a while.
        pumpScheduled_ = false;
        PumpMessages();
    });
}

void QtBackend::CaptureChanged(HWND h) {
    // The previous holder lets go first, so at most one widget of the kit holds the grab. A null
    // handle just ends the capture.
    if (QWidget* old = WidgetOf(captured_))
        old->releaseMouse();
    captured_ = h;
    if (QWidget* now = WidgetOf(h))
        now->grabMouse();
}

int QtBackend::ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) {
    QMessageBox box(WidgetOf(owner));
    box.setText(QString::fromStdString(text));
    box.setWindowTitle(QString::fromStdString(caption));
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // Read in both directions: from answer to button when filling the box, and from the clicked
    // button back to the answer.
    const std::pair<int, QMessageBox::StandardButton> known[] = {
        {IDOK, QMessageBox::Ok},         {IDCANCEL, QMessageBox::Cancel}, {IDYES, QMessageBox::Yes},
        {IDNO, QMessageBox::No},         {IDABORT, QMessageBox::Abort},   {IDRETRY, QMessageBox::Retry},
        {IDIGNORE, QMessageBox::Ignore},
    };
    std::vector<int> answers = MessageBoxButtons(type);
    for (int answer : answers)
        for (auto [id, button] : known)
            if (id == answer)
                box.addButton(button);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (auto [id, button] : known)
        if (clicked && box.standardButton(clicked) == button)
            return id;
    // Closed without a button: the answer that does not go on.
    return answers.size() == 1 ? answers.front() : IDCANCEL;
}

// Returns an empty list when the artist cancels.
std::vector<std::string> QtBackend::ChooseFiles(const FileDialogRequest& request) {
    QWidget* owner = WidgetOf(request.owner);
    QString title = QString::fromStdString(request.title);
    QString start = QString::fromStdString(request.initialDir);
    if (!request.initialName.empty())
        start = start.isEmpty() ? QString::fromStdString(request.initialName)
                                : start + "/" + QString::fromStdString(request.initialName);
    QString filter = filterText(request.filters);
    QString selected;
    QStringList parts = filter.split(";;");
    // The index counts from 0. Outside the list, no filter is preselected and Qt picks one.
    if (request.filterIndex >= 0 && request.filterIndex < parts.size())
        selected = parts[request.filterIndex];
    QFileDialog::Options options;
    if (request.save && !request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    std::vector<std::string> chosen;
    if (request.save) {
        QString name = QFileDialog::getSaveFileName(owner, title, start, filter, &selected, options);
        if (!name.isEmpty()) {
            // The default extension is added only to a name without one: "scene" with "txt"
            // becomes "scene.txt", while "scene.dat" stays.
            if (!request.defaultExt.empty() && QFileInfo(name).suffix().isEmpty())
                name += "." + QString::fromStdString(request.defaultExt);
            chosen.push_back(name.toStdString());
        }
    } else if (request.multiSelect) {
        for (const QString& name :
             QFileDialog::getOpenFileNames(owner, title, start, filter, &selected, options))
            chosen.push_back(name.toStdString());
    } else {
        QString name = QFileDialog::getOpenFileName(owner, title, start, filter, &selected, options);
        if (!name.isEmpty())
            chosen.push_back(name.toStdString());
    }
    return chosen;
}

SHORT QtBackend::KeyState(int virtualKey) {
    return keys_->State(virtualKey);
}

POINT QtBackend::DialogBaseUnits(const DialogFont& font) {
    QFont f(QString::fromStdString(font.face), font.points > 0 ? font.points : 8);
    QFontMetrics m(f);
    // The desktop's own rule: the average width of the 52 letters, rounded, and the line height.
    int width = m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Integer form of width / 52 rounded to nearest: 338 / 26 is 13, and (13 + 1) / 2 gives 7 for
    // an average of 6.5; 312 / 26 is 12, and 13 / 2 gives 6.
    return {(width / 26 + 1) / 2, m.height()};
}

RECT QtBackend::WorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, a fixed size keeps callers from laying out in an empty area.
    if (!screen)
        return {0, 0, 1920, 1080};
    QRect r = screen->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

std::optional<COLORREF> QtBackend::PixelAt(HWND window, POINT client) {
    QWidget* widget = WidgetOf(window);
    if (!widget || !widget->isVisible())
        return std::nullopt;
    // What the screen shows: rendering the widget instead would paint it (a WM_PAINT) first.
    QScreen* screen = widget->screen();
    if (!screen)
        return std::nullopt;
    QImage image = screen->grabWindow(widget->winId(), client.x, client.y, 1, 1).toImage();
    if (image.isNull())
        return std::nullopt;
    QColor c = image.pixelColor(0, 0);
    return RGB(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()),
               static_cast<unsigned>(c.blue()));
}

int QtBackend::SystemMetric(int which) {
    QStyle* style = QApplication::style();
    switch (which) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect r = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
        return which == SM_CXSCREEN ? r.width() : r.height();
    }
    case SM_CXSMICON:
    case SM_CYSMICON:
        // Qt has one size for small icons, so width and height are the same.
        return style->pixelMetric(QStyle::PM_SmallIconSize);
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return style->pixelMetric(which == SM_CXMENUCHECK ? QStyle::PM_IndicatorWidth
                                                          : QStyle::PM_IndicatorHeight);
    default:
        return 0;
    }
}

unsigned long QtBackend::NativeHandle(HWND h) {
    QWidget* widget = WidgetOf(h);
    // winId() makes Qt create the native window if the widget has none yet, so asking is not free
    // of effects.
    return widget ? static_cast<unsigned long>(widget->winId()) : 0;
}

} // namespace workbench::qt
