#pragma once
// The desktop workbench's main window, in the host's layout: four viewport panels (top, front,
// left, perspective) over the time slider, the scene tree on the left, the property panel on the
// right, the Lua console below, the progress bar in the status bar; menus for files (open, save,
// import, export), edits (undo, redo, delete, unlink) and tools (the host's material editor with
// the plug-ins' rollouts, scripts).
//
// Ownership: the window borrows the workspace, which outlives it, and owns the material editor
// it opens, which it closes before the scene goes (a file open, also one a script makes).

#include <QMainWindow>
#include <array>
#include <memory>

struct NotifyInfo;

namespace workbench {
class MaterialEditor;
}

namespace workbench::qt {

class LuaConsole;
class ProgressStrip;
class PropertyPanel;
class SceneTree;
class TimeBar;
class ViewportPanel;
class Workspace;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The panels in the host's order: top, front, left, perspective.
    ViewportPanel* panel(int i) { return panels_.at(static_cast<size_t>(i)); }
    SceneTree* sceneTree() { return tree_; }
    PropertyPanel* properties() { return properties_; }
    TimeBar* timeBar() { return timeBar_; }
    LuaConsole* console() { return console_; }
    ProgressStrip* progress() { return progress_; }
    // Opens the host's material editor (workbench/editor/) on the selected node's material; null
    // when it cannot open.
    workbench::MaterialEditor* openMaterialEditor();
    // The open material editor, else null.
    workbench::MaterialEditor* materialEditor() { return materialEditor_.get(); }

    // What the File menu does once a file is chosen; each reports failures in a message box
    // and answers whether it worked.
    bool openFile(const QString& path);
    bool importModel(const QString& path);
    bool saveTo(const QString& path);
    // Runs the host's export command as the command line does, but with the exporter's options
    // dialog and log window on screen.
    bool exportTo(const QString& path);

private:
    void buildMenus();
    void updateActions();
    // Long work runs: nothing but the progress bar's Cancel answers meanwhile.
    void setBusy(bool busy);
    void updateTitle();
    void chooseAndOpen();
    void chooseAndImport();
    void chooseAndExport();
    bool save();
    bool chooseAndSave();
    QString chooseFile(bool saving, const QString& caption, const QString& filter);
    bool loadWithProgress(const QString& path, bool importOnly);

    Workspace& workspace_;
    std::array<ViewportPanel*, 4> panels_{};
    SceneTree* tree_;
    PropertyPanel* properties_;
    TimeBar* timeBar_;
    LuaConsole* console_;
    ProgressStrip* progress_;
    std::unique_ptr<workbench::MaterialEditor> materialEditor_;
    // Before a scene goes, the material editor that shows its objects closes.
    static void beforeSceneGoes(void* self, NotifyInfo* info);
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* unlink_ = nullptr;
};

} // namespace workbench::qt
