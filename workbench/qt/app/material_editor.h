#pragma once
// The material editor window: the scene's materials in a list and the chosen one's parameters.
// A standard material shows its colours; the diffuse colour is edited through the history like
// every other edit. A plug-in material (an engine material, its techniques and passes) shows the
// values of its parameter blocks; their own rollouts take that place once the plug-in has them.

#include <QDialog>

class QFormLayout;
class QListWidget;

namespace workbench::qt {

class Workspace;

class MaterialEditor : public QDialog {
    Q_OBJECT
public:
    // The workspace outlives the window.
    explicit MaterialEditor(Workspace& workspace, QWidget* parent = nullptr);

    QListWidget* list() { return list_; }
    // Shows the material of the selected node, when it has one.
    void showSelected();

private:
    void fill();
    void showParameters();

    Workspace& workspace_;
    QListWidget* list_;
    QFormLayout* parameters_;
};

} // namespace workbench::qt
