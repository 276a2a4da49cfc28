/*
 * Passes edits, selection and time changes from the panels to the core and then announces them.
 * The state changes first and the signal goes out last, so listeners read the finished state. A
 * refused edit, undo or redo ends early, with no redraw and no signal.
 */
#include "workbench/qt/app/workspace.h"

namespace workbench::qt {

Workspace::Workspace(Core& core, QObject* parent)
    : QObject(parent), core_(core), history_(std::make_unique<EditHistory>(core.scene())) {}

Workspace::~Workspace() = default;

void Workspace::replaceScene(std::unique_ptr<Scene> scene, const std::string& path) {
    // The history was built on the scene about to go, so it is dropped first and built again on
    // the new scene. In between history_ is null, so history() must not be called while the scene
    // opens.
    history_.reset();
    core_.openScene(std::move(scene));
    history_ = std::make_unique<EditHistory>(core_.scene());
    scenePath_ = path;
    Q_EMIT sceneReplaced();
}

void Workspace::changedOutsideHistory(bool sceneWasReplaced) {
    history_ = std::make_unique<EditHistory>(core_.scene());
    if (sceneWasReplaced)
        Q_EMIT sceneReplaced();
    else
        Q_EMIT sceneChanged();
}

bool Workspace::perform(std::unique_ptr<SceneEdit> edit) {
    if (!history_->perform(std::move(edit)))
        return false;
    core_.RedrawViews(time());
    Q_EMIT sceneChanged();
    return true;
}

bool Workspace::undo() {
    if (!history_->undo())
        return false;
    core_.RedrawViews(time());
    Q_EMIT sceneChanged();
    return true;
}

bool Workspace::redo() {
    if (!history_->redo())
        return false;
    core_.RedrawViews(time());
    Q_EMIT sceneChanged();
    return true;
}

SceneNode* Workspace::selected() const {
    for (SceneNode* n : core_.scene().nodes())
        if (n->selected())
            return n;
    return nullptr;
}

void Workspace::select(SceneNode* node) {
    if (node == selected())
        return;
    // Touches only nodes whose flag differs. A null node matches none of them, so it clears the
    // selection.
    for (SceneNode* n : core_.scene().nodes())
        if (n->selected() != (n == node))
            n->setSelected(n == node);
    // The host redraws its views after a selection, so that a live view shows it too.
    core_.RedrawViews(time());
    Q_EMIT selectionChanged();
}

void Workspace::setTime(TimeValue t) {
    // An equal time stops here, so a panel that answers timeChanged() by setting the same time
    // starts no loop.
    if (t == time())
        return;
    core_.SetTime(t);
    Q_EMIT timeChanged();
}

} // namespace workbench::qt
