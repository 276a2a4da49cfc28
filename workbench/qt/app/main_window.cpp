/*
 * Builds the window, fills its menus and turns their commands into calls on the workspace. Edits
 * go to the workspace, whose signals come back to updateActions and updateTitle, so the menu
 * states follow the history and the selection. Both ways of loading a file meet in
 * loadWithProgress, which builds the new scene apart from the open one and hands it over only on
 * success. Meanwhile the progress strip's busyChanged drives setBusy, which locks everything but
 * the status bar. The material editor is dropped by host notifications sent before a scene goes.
 */
#include "workbench/qt/app/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <sstream>

#include "host/plugin/notify.h"
#include "host/ui/backend.h"
#include "workbench/cli/export_command.h"
#include "workbench/editor/material_editor.h"
#include "workbench/import/scene_source.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/qt/app/lua_console.h"
#include "workbench/qt/app/progress_strip.h"
#include "workbench/qt/app/property_panel.h"
#include "workbench/qt/app/scene_tree.h"
#include "workbench/qt/app/time_bar.h"
#include "workbench/qt/app/viewport_panel.h"
#include "workbench/qt/app/workspace.h"
#include "workbench/qt/qt_backend.h"

namespace workbench::qt {

namespace {
// The widget that shows a window of the kit, when the Qt backend shows it.
QWidget* widgetOf(HWND h) {
    // The cast gives null when no backend is installed or another kind is, so callers must be
    // ready for a null widget.
    auto* backend = dynamic_cast<QtBackend*>(ui::InstalledBackend());
    return backend ? backend->WidgetOf(h) : nullptr;
}

constexpr const char* kSceneFilter = "Scene documents (*.json)";
constexpr const char* kModelFilter =
    "Models (*.fbx *.gltf *.glb *.dae *.3ds *.ase *.x *.smd *.obj *.ply *.stl);;"
    "All files (*)";
} // namespace

// Widgets made here without a parent get one once their layout or dock is attached to the window.
// Qt then deletes them with it, so the raw pointer members own nothing.
MainWindow::MainWindow(Workspace& workspace, QWidget* parent) : QMainWindow(parent), workspace_(workspace) {
    setObjectName("workbenchMainWindow");
    auto* centre = new QWidget;
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const ViewType types[] = {ViewType::Top, ViewType::Front, ViewType::Left, ViewType::Perspective};
    // Fills the grid row by row: i = 2, the left view, lands in row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        panels_[static_cast<size_t>(i)] = new ViewportPanel(workspace_, types[i]);
        grid->addWidget(panels_[static_cast<size_t>(i)], i / 2, i % 2);
    }
    // The stretch of 1 gives spare height to the viewports; the time bar below has none and keeps
    // its own height.
    column->addLayout(grid, 1);
    timeBar_ = new TimeBar(workspace_);
    column->addWidget(timeBar_);
    setCentralWidget(centre);

    tree_ = new SceneTree(workspace_);
    auto* treeDock = new QDockWidget("Scene", this);
    treeDock->setObjectName("sceneDock");
    treeDock->setWidget(tree_);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);

    properties_ = new PropertyPanel(workspace_);
    auto* propertyDock = new QDockWidget("Properties", this);
    propertyDock->setObjectName("propertyDock");
    propertyDock->setWidget(properties_);
    addDockWidget(Qt::RightDockWidgetArea, propertyDock);

    console_ = new LuaConsole(workspace_);
    auto* consoleDock = new QDockWidget("Lua Console", this);
    consoleDock->setObjectName("consoleDock");
    consoleDock->setWidget(console_);
    addDockWidget(Qt::BottomDockWidgetArea, consoleDock);

    progress_ = new ProgressStrip(workspace_.core().progress());
    statusBar()->addPermanentWidget(progress_);

    // Must come before the first updateActions, which dereferences undo_, redo_, delete_ and
    // unlink_; they are null until the menus exist.
    buildMenus();
    // The engine view covers its panel's name: its right click there asks the host for the
    // viewport menu, which is that panel's. Shown once the click's handler has returned: an item
    // of the menu may close the engine view the click is in.
    workspace_.core().setViewportMenu([this](HWND window, int, int) {
        // A window that no panel holds opens no menu.
        for (ViewportPanel* p : panels_)
            if (p->holdsWindow(window)) {
                QMetaObject::invokeMethod(p, &ViewportPanel::showViewMenu, Qt::QueuedConnection);
                return;
            }
    });
    // The registration stores this window's address, so the destructor has to withdraw the same
    // function, pointer and codes. A code added here must be added there too.
    for (int code : {NOTIFY_FILE_PRE_OPEN, NOTIFY_SYSTEM_PRE_NEW, NOTIFY_SYSTEM_PRE_RESET})
        RegisterNotification(&MainWindow::beforeSceneGoes, this, code);
    connect(progress_, &ProgressStrip::busyChanged, this, &MainWindow::setBusy);
    connect(&workspace_, &Workspace::sceneChanged, this, &MainWindow::updateActions);
    connect(&workspace_, &Workspace::sceneReplaced, this, [this] {
        updateActions();
        updateTitle();
    });
    connect(&workspace_, &Workspace::selectionChanged, this, &MainWindow::updateActions);
    updateActions();
    updateTitle();
    resize(1280, 860);
    resizeDocks({consoleDock}, {110}, Qt::Vertical);
    // Docks and sizes pair by position: the tree gets 210 and the properties 290.
    resizeDocks({treeDock, propertyDock}, {210, 290}, Qt::Horizontal);
}

MainWindow::~MainWindow() {
    // The workspace outlives the window and this callback captures the window, so a later right
    // click would otherwise call into a destroyed object.
    workspace_.core().setViewportMenu(nullptr);
    for (int code : {NOTIFY_FILE_PRE_OPEN, NOTIFY_SYSTEM_PRE_NEW, NOTIFY_SYSTEM_PRE_RESET})
        UnRegisterNotification(&MainWindow::beforeSceneGoes, this, code);
    materialEditor_.reset();
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", QKeySequence::Open, this, &MainWindow::chooseAndOpen);
    file->addAction("&Save", QKeySequence::Save, this, &MainWindow::save);
    file->addAction("Save &As...", QKeySequence::SaveAs, this, &MainWindow::chooseAndSave);
    file->addSeparator();
    file->addAction("&Import...", this, &MainWindow::chooseAndImport);
    file->addAction("&Export...", QKeySequence(Qt::CTRL | Qt::Key_E), this, &MainWindow::chooseAndExport);
    file->addSeparator();
    file->addAction("E&xit", QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    // The four edit actions are kept in members because updateActions enables them, and renames
    // the first two, as the scene changes.
    undo_ = edit->addAction("&Undo", QKeySequence::Undo, this, [this] { workspace_.undo(); });
    redo_ = edit->addAction("&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), this, [this] { workspace_.redo(); });
    edit->addSeparator();
    // The selection is read when the action fires, not when the menu is built, and may be null by
    // then.
    delete_ = edit->addAction("&Delete", QKeySequence::Delete, this, [this] {
        if (SceneNode* node = workspace_.selected())
            workspace_.perform(makeDeleteEdit(*node));
    });
    // A null parent stands for the scene root, as it does for the "(none)" entry of the property
    // panel.
    unlink_ = edit->addAction("Un&link Selection", this, [this] {
        if (SceneNode* node = workspace_.selected())
            workspace_.perform(makeLinkEdit(*node, nullptr));
    });

    QToolBar* tools = addToolBar("Handles");
    tools->setObjectName("handles");
    // An action group is exclusive by default: checking one mode unchecks the one before.
    auto* modes = new QActionGroup(this);
    struct Mode {
        const char* name;
        Qt::Key key;
        HandleMode mode;
    };
    for (const Mode& m :
         {Mode{"Select", Qt::Key_Q, HandleMode::Select}, Mode{"Move", Qt::Key_W, HandleMode::Move},
          Mode{"Rotate", Qt::Key_E, HandleMode::Rotate}, Mode{"Scale", Qt::Key_R, HandleMode::Scale}}) {
        QAction* a = tools->addAction(m.name);
        a->setShortcut(m.key);
        a->setCheckable(true);
        // setChecked does not emit triggered, so this marks the button without calling
        // setHandleMode. The mark agrees with the panels only as long as they start in Move
        // themselves.
        a->setChecked(m.mode == HandleMode::Move);
        modes->addAction(a);
        // The handler needs its own copy, since m refers to a temporary list that is gone after
        // the loop.
        const HandleMode mode = m.mode;
        connect(a, &QAction::triggered, this, [this, mode] {
            for (ViewportPanel* p : panels_)
                p->setHandleMode(mode);
        });
    }

    QMenu* view = menuBar()->addMenu("&Views");
    view->addAction("Zoom Extents &All", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Z), this, [this] {
        for (ViewportPanel* p : panels_)
            p->zoomExtents();
    });
    QMenu* toolsMenu = menuBar()->addMenu("&Tools");
    toolsMenu->addAction("&Material Editor...", QKeySequence(Qt::Key_M), this,
                         [this] { openMaterialEditor(); });
    toolsMenu->addAction("Run &Script...", this, [this] {
        const QString path = chooseFile(false, "Run Script", "Lua scripts (*.lua)");
        if (!path.isEmpty())
            console_->runFile(path);
    });
}

// Creates the editor on first use and then reuses it until beforeSceneGoes or the destructor drops
// it. The caller only borrows the returned pointer and must not keep it across a scene change.
workbench::MaterialEditor* MainWindow::openMaterialEditor() {
    if (!materialEditor_)
        materialEditor_ = std::make_unique<workbench::MaterialEditor>(workspace_.core());
    // With nothing selected, or a node without material, the editor is left on whatever it showed
    // before.
    if (SceneNode* node = workspace_.selected(); node && node->GetMtl())
        materialEditor_->show(node->GetMtl());
    // Under a backend other than Qt's there is no widget, and the window is neither shown nor
    // raised from here.
    if (QWidget* w = widgetOf(materialEditor_->window())) {
        w->show();
        w->raise();
    }
    return materialEditor_.get();
}

// Static because the host calls a plain function with the pointer given at registration, which is
// this window. Resetting an empty pointer does nothing, so several notifications in a row need no
// check.
void MainWindow::beforeSceneGoes(void* self, NotifyInfo*) {
    static_cast<MainWindow*>(self)->materialEditor_.reset();
}

void MainWindow::setBusy(bool busy) {
    // The status bar is not among these widgets, so the Cancel button of the strip inside it can
    // still be pressed.
    for (QWidget* w : std::initializer_list<QWidget*>{centralWidget(), menuBar()})
        w->setEnabled(!busy);
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        dock->setEnabled(!busy);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(!busy);
    // Shortcuts work without the menu bar: every action waits too.
    for (QAction* a : findChildren<QAction*>())
        a->setEnabled(!busy);
    // The loop above has just enabled every action. This puts the real states back: with nothing
    // selected, Delete goes grey again.
    if (!busy)
        updateActions();
}

// Brings the edit actions in line with the history and the selection. Labels are asked for only
// when there is a step to undo or redo; otherwise the plain text returns.
void MainWindow::updateActions() {
    EditHistory& h = workspace_.history();
    undo_->setEnabled(h.canUndo());
    undo_->setText(h.canUndo() ? "&Undo " + QString::fromStdString(h.undoLabel()) : QString("&Undo"));
    redo_->setEnabled(h.canRedo());
    redo_->setText(h.canRedo() ? "&Redo " + QString::fromStdString(h.redoLabel()) : QString("&Redo"));
    SceneNode* node = workspace_.selected();
    delete_->setEnabled(node != nullptr);
    // A node directly under the root has no link to remove.
    unlink_->setEnabled(node && node->parent() != workspace_.scene().root());
}

void MainWindow::updateTitle() {
    // An empty path means the scene has no file yet. A path ending in castle.json gives the title
    // "Workbench - castle.json".
    const std::string& path = workspace_.scenePath();
    setWindowTitle(path.empty() ? QString("Workbench")
                                : "Workbench - " + QFileInfo(QString::fromStdString(path)).fileName());
}

// Returns an empty string when the user cancels, which each caller tests before going on. The
// dialog starts from the folder of the scene's path.
QString MainWindow::chooseFile(bool saving, const QString& caption, const QString& filter) {
    // Qt's own dialog, the same on every desktop (and under a test's display).
    const auto options = QFileDialog::DontUseNativeDialog;
    const QString folder = QFileInfo(QString::fromStdString(workspace_.scenePath())).absolutePath();
    return saving ? QFileDialog::getSaveFileName(this, caption, folder, filter, nullptr, options)
                  : QFileDialog::getOpenFileName(this, caption, folder, filter, nullptr, options);
}

void MainWindow::chooseAndOpen() {
    // ";;" is Qt's separator between filters, so the scene documents come first and the model
    // filters follow.
    const QString path = chooseFile(false, "Open", QString(kSceneFilter) + ";;" + kModelFilter);
    if (!path.isEmpty())
        openFile(path);
}

void MainWindow::chooseAndImport() {
    const QString path = chooseFile(false, "Import", kModelFilter);
    if (!path.isEmpty())
        importModel(path);
}

void MainWindow::chooseAndExport() {
    const QString path = chooseFile(true, "Export", "OGRE scene (*.osm)");
    // "level" becomes "level.osm", while "Level.OSM" stays as it is.
    if (!path.isEmpty())
        exportTo(path.endsWith(".osm", Qt::CaseInsensitive) ? path : path + ".osm");
}

bool MainWindow::save() {
    const std::string& path = workspace_.scenePath();
    // loadWithProgress gives the workspace the path of the file it read, which may be a model.
    // Asking for a new name in that case keeps Save from writing a scene document over the model.
    if (path.empty() || !isSceneDocument(path))
        return chooseAndSave();
    return saveTo(QString::fromStdString(path));
}

bool MainWindow::chooseAndSave() {
    QString path = chooseFile(true, "Save As", kSceneFilter);
    if (path.isEmpty())
        return false;
    // The suffix is added before saving, so "level" is stored as "level.json" and saveTo records
    // the full name as the scene's path.
    if (!path.endsWith(".json", Qt::CaseInsensitive))
        path += ".json";
    return saveTo(path);
}

bool MainWindow::openFile(const QString& path) {
    return loadWithProgress(path, false);
}

bool MainWindow::importModel(const QString& path) {
    return loadWithProgress(path, true);
}

// A big model takes a while: the progress bar shows meanwhile, and its Cancel stops the read and
// keeps the open scene.
bool MainWindow::loadWithProgress(const QString& path, bool importOnly) {
    const std::string file = path.toStdString();
    Core& core = workspace_.core();
    // Embedded textures of a model go beside it (the options' default), where a document saved
    // there finds them. While Assimp reads, the window keeps answering through the bar.
    const ImportOptions options;
    // The reader calls this between steps. The update lets the strip process waiting events, so a
    // click on Cancel is delivered before GetCancel looks for it; the order of the two calls
    // matters. The bar stays at 0 because no real percentage is known.
    const KeepReading keepReading = [&core] {
        core.ProgressUpdate(0);
        return !core.GetCancel();
    };
    core.ProgressStart((importOnly ? "Importing " : "Opening ") + QFileInfo(path).fileName().toStdString(),
                       true, nullptr, nullptr);
    std::ostringstream warnings;
    std::unique_ptr<Scene> scene;
    QString failure;
    bool cancelled = false;
    // Failures are only noted inside the handlers, so control still reaches ProgressEnd below.
    // Without it the bar would stay up and the window stay disabled.
    try {
        scene = importOnly ? importScene(file, options, warnings, keepReading)
                           : openScene(file, options, warnings, keepReading);
        // A Cancel pressed as the read ended still keeps the open scene.
        core.ProgressUpdate(100);
        cancelled = core.GetCancel();
    } catch (const ImportCancelled&) {
        cancelled = true;
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    // Ends the busy state before any message box opens or the scene is replaced.
    core.ProgressEnd();
    if (!failure.isEmpty()) {
        QMessageBox::warning(this, importOnly ? "Import" : "Open", failure);
        return false;
    }
    // Here the read may even have finished; the new scene is then simply destroyed on return.
    if (cancelled) {
        statusBar()->showMessage("Cancelled: " + path, 5000);
        return false;
    }
    // From here the workspace owns the scene. All the failing exits lie above, so the open scene
    // is untouched until this point.
    workspace_.replaceScene(std::move(scene), file);
    // Warnings do not count as failure: they go to the console and the load still returns true.
    if (!warnings.str().empty())
        console_->append(QString::fromStdString(warnings.str()).trimmed());
    statusBar()->showMessage((importOnly ? "Imported " : "Opened ") + path, 5000);
    return true;
}

bool MainWindow::saveTo(const QString& path) {
    try {
        saveSceneWithPlugins(workspace_.scene(), path.toStdString());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, "Save", QString::fromStdString(e.what()));
        return false;
    }
    // The path and title change only after the write succeeded, so a failed save leaves the scene
    // tied to its earlier file.
    workspace_.setScenePath(path.toStdString());
    updateTitle();
    statusBar()->showMessage("Saved " + path, 5000);
    return true;
}

bool MainWindow::exportTo(const QString& path) {
    // Two outcomes are told apart below: a missing exporter gets a message box, while an export
    // that ran and failed gets only a status line. Both return false.
    const ExportCommandResult run = runExportCommand(workspace_.core(), path.toStdString(), "osm", false);
    if (!run.exporterFound) {
        QMessageBox::warning(this, "Export", "No loaded exporter offers the file type osm.");
        return false;
    }
    // The options dialog may have stored its settings in the scene.
    Q_EMIT workspace_.sceneChanged();
    statusBar()->showMessage(run.doExportResult ? "Exported " + path : "Export of " + path + " failed", 5000);
    // Zero means that the export failed; other values count as success.
    return run.doExportResult != 0;
}

} // namespace workbench::qt
