#pragma once
// The desktop workbench's main window, in the host's layout: four viewport panels (top, front,
// left, perspective) over the time slider, the scene tree on the left, the property panel on the
// right, the Lua console below, the progress bar in the status bar; menus for files (open, save,
// import, export), edits (undo, redo, delete, unlink) and tools (material editor, console).
//
// Ownership: the window borrows the workspace, which outlives it. The windows it opens (material
// editor) are its children.

#include <QMainWindow>
#include <array>

namespace workbench::qt {

class LuaConsole;
class MaterialEditor;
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
    // The material editor, made on first use.
    MaterialEditor* materialEditor();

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
    MaterialEditor* materialEditor_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* unlink_ = nullptr;
};

} // namespace workbench::qt
