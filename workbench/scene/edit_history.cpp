/*
 * Moves edits between two stacks: an applied edit goes on the done stack, and undo and redo pass
 * the newest one across, so edits are reverted in the opposite order to that in which they were
 * applied. A null or refused edit leaves both stacks as they were.
 */
#include "workbench/scene/edit_history.h"

namespace workbench {

bool EditHistory::perform(std::unique_ptr<SceneEdit> edit) {
    if (!edit || !edit->apply(scene_))
        return false;
    done_.push_back(std::move(edit));
    undone_.clear();
    changed();
    return true;
}

bool EditHistory::undo() {
    if (done_.empty())
        return false;
    std::unique_ptr<SceneEdit> edit = std::move(done_.back());
    done_.pop_back();
    edit->revert(scene_);
    undone_.push_back(std::move(edit));
    // Runs after the push so that the edit itself is renamed too; edits in either stack may still
    // hold the pointer to the removed node.
    if (SceneNode* rebuilt = undone_.back()->recreated())
        renameEverywhere(undone_.back()->removed(), rebuilt);
    changed();
    return true;
}

bool EditHistory::redo() {
    if (undone_.empty())
        return false;
    std::unique_ptr<SceneEdit> edit = std::move(undone_.back());
    undone_.pop_back();
    // What undo could revert can be applied again: the scene is as the edit left it.
    edit->apply(scene_);
    done_.push_back(std::move(edit));
    changed();
    return true;
}

void EditHistory::renameEverywhere(const SceneNode* before, SceneNode* after) {
    for (auto* stack : {&done_, &undone_})
        for (const auto& edit : *stack)
            edit->renameNode(before, after);
}

void EditHistory::changed() const {
    if (onChange_)
        onChange_();
}

} // namespace workbench
