#pragma once
// What the panels of the main window share: the running host (its scene, time and progress bar),
// the edit history of the scene and the selection. Panels edit only through perform(), undo()
// and redo(), so every edit reaches the scene as the scene model's change messages, and hear of
// each other's changes through the signals.
//
// Ownership: the workspace borrows the core, which outlives it. Node pointers handed out are
// the scene's: they stay valid until the next sceneReplaced() or a deleting edit (sceneChanged).

#include <QObject>
#include <memory>
#include <string>

#include "workbench/core/core.h"
#include "workbench/scene/edit_history.h"

namespace workbench::qt {

class Workspace : public QObject {
    Q_OBJECT
public:
    explicit Workspace(Core& core, QObject* parent = nullptr);
    ~Workspace() override;

    Core& core() { return core_; }
    Scene& scene() { return core_.scene(); }
    EditHistory& history() { return *history_; }
    // Where the scene was read from or last saved to; empty for a new scene.
    const std::string& scenePath() const { return scenePath_; }
    void setScenePath(const std::string& path) { scenePath_ = path; }

    // Replaces the scene (null: an empty one) with the file-open notifications around it; the
    // history starts over.
    void replaceScene(std::unique_ptr<Scene> scene, const std::string& path);
    // The scene changed outside the history (a script ran, and may have loaded another scene):
    // what could be undone may no longer name live nodes, so the history starts over.
    void changedOutsideHistory(bool sceneWasReplaced);

    // Each edit, undo and redo that changed the scene asks the host to redraw its views, as the
    // host does after every edit (a live view redraws when its mirror says something changed).
    bool perform(std::unique_ptr<SceneEdit> edit);
    bool undo();
    bool redo();

    // The selected node, or null. Selecting one deselects the others and asks the host to redraw
    // its views.
    SceneNode* selected() const;
    void select(SceneNode* node);

    TimeValue time() const { return core_.scene().currentTime(); }
    void setTime(TimeValue t);

Q_SIGNALS:
    void sceneReplaced();
    void sceneChanged();
    void selectionChanged();
    void timeChanged();

private:
    Core& core_;
    std::unique_ptr<EditHistory> history_;
    std::string scenePath_;
};

} // namespace workbench::qt
