#pragma once
// The undo and redo stacks of one scene's edits.
//
// Ownership: the history owns its edits and borrows the scene, which must outlive it (a window
// that replaces its scene makes a new history). A new edit clears what could be redone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbench/scene/scene_edits.h"

namespace workbench {

class EditHistory {
public:
    explicit EditHistory(Scene& scene) : scene_(scene) {}

    // Applies the edit and keeps it for undo; false (and the edit dropped) when it was refused.
    bool perform(std::unique_ptr<SceneEdit> edit);
    // False when there is nothing to undo (redo).
    bool undo();
    bool redo();
    bool canUndo() const { return !done_.empty(); }
    bool canRedo() const { return !undone_.empty(); }
    // Labels of the next undo and redo; empty when there is none.
    std::string undoLabel() const { return done_.empty() ? std::string() : done_.back()->label(); }
    std::string redoLabel() const { return undone_.empty() ? std::string() : undone_.back()->label(); }
    // Called after every perform, undo and redo that changed the scene.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    void renameEverywhere(const SceneNode* before, SceneNode* after);
    void changed() const;

    Scene& scene_;
    std::vector<std::unique_ptr<SceneEdit>> done_;
    std::vector<std::unique_ptr<SceneEdit>> undone_;
    std::function<void()> onChange_;
};

} // namespace workbench
