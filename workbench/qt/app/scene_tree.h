#pragma once
// The scene tree: every node under its parent with its kind. Selecting a row selects the node in
// the scene (and so in every view); a selection made elsewhere selects its row.

#include <QTreeWidget>

namespace workbench {
class SceneNode;
}

namespace workbench::qt {

class Workspace;

class SceneTree : public QTreeWidget {
    Q_OBJECT
public:
    // The workspace outlives the tree.
    explicit SceneTree(Workspace& workspace, QWidget* parent = nullptr);

    // The row of a node; null when the node has none.
    QTreeWidgetItem* itemOf(const SceneNode* node) const;

private:
    void rebuild();
    void showSelection();

    Workspace& workspace_;
    bool showing_ = false; // inside showSelection: row changes are ours, not the artist's
};

} // namespace workbench::qt
