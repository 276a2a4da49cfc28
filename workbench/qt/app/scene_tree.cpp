/*
 * Keeps a two-column tree in step with the workspace's scene. When the scene is replaced or
 * changed, rebuild discards the rows, makes new ones from the root down and then restores the
 * selection. A click goes to the workspace, whose selection signal comes back to showSelection.
 * The showing_ flag marks row changes made by the code, so they are not sent to the workspace as
 * clicks.
 */
#include "workbench/qt/app/scene_tree.h"

#include <QHeaderView>
#include <functional>

#include "workbench/qt/app/workspace.h"
#include "workbench/scene/node_kind.h"

namespace workbench::qt {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;

SceneNode* nodeOf(const QTreeWidgetItem* item) {
    return item ? static_cast<SceneNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}
} // namespace

SceneTree::SceneTree(Workspace& workspace, QWidget* parent) : QTreeWidget(parent), workspace_(workspace) {
    setColumnCount(2);
    setHeaderLabels({"Name", "Kind"});
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAccessibleName("Scene tree");
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (showing_)
            return;
        const QList<QTreeWidgetItem*> rows = selectedItems();
        workspace_.select(rows.isEmpty() ? nullptr : nodeOf(rows.front()));
    });
    connect(&workspace_, &Workspace::sceneReplaced, this, &SceneTree::rebuild);
    connect(&workspace_, &Workspace::sceneChanged, this, &SceneTree::rebuild);
    connect(&workspace_, &Workspace::selectionChanged, this, &SceneTree::showSelection);
    rebuild();
}

QTreeWidgetItem* SceneTree::itemOf(const SceneNode* node) const {
    for (QTreeWidgetItemIterator it(const_cast<SceneTree*>(this)); *it; ++it)
        if (nodeOf(*it) == node)
            return *it;
    return nullptr;
}

void SceneTree::rebuild() {
    showing_ = true;
    clear();
    std::function<void(SceneNode*, QTreeWidgetItem*)> add = [&](SceneNode* node,
                                                                QTreeWidgetItem* parentItem) {
        // The root gets no row itself: called with a null parent item, its children become the
        // top-level rows. The std::function lets the lambda call itself by name.
        for (SceneNode* child : node->children()) {
            auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
            item->setText(0, QString::fromStdString(child->GetName()));
            item->setText(1, QString::fromStdString(nodeKind(*child, workspace_.time())));
            // Column 0 carries the raw node pointer that nodeOf reads back, which ties a click to
            // its node and itemOf's search to its row.
            item->setData(0, kNodeRole, QVariant::fromValue<void*>(child));
            add(child, item);
        }
    };
    add(workspace_.scene().root(), nullptr);
    expandAll();
    showing_ = false;
    showSelection();
}

void SceneTree::showSelection() {
    showing_ = true;
    // With nothing selected, itemOf finds no row for null and the tree ends up with no selection.
    QTreeWidgetItem* item = itemOf(workspace_.selected());
    clearSelection();
    if (item) {
        item->setSelected(true);
        scrollToItem(item);
    }
    showing_ = false;
}

} // namespace workbench::qt
