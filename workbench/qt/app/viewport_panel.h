#pragma once
// One viewport panel of the main window: the scene drawn as a wireframe with the panel's host
// camera, its view name in the corner (click it to pick another view), and handles for the
// selected node. A click picks the node nearest the pointer; a drag moves, rotates or scales
// the selected node in the view plane, as one edit of the history.

#include <QWidget>
#include <memory>

#include "workbench/qt/app/view_camera.h"

namespace workbench {
class SceneNode;
}

namespace workbench::qt {

class Workspace;

enum class HandleMode { Select, Move, Rotate, Scale };

class ViewportPanel : public QWidget {
    Q_OBJECT
public:
    // The workspace outlives the panel.
    ViewportPanel(Workspace& workspace, ViewType type, QWidget* parent = nullptr);

    ViewType viewType() const { return camera_.type; }
    void setViewType(ViewType type);
    const ViewCamera& camera() const { return camera_; }
    // Fits the camera to the whole scene.
    void zoomExtents();
    void setHandleMode(HandleMode mode) { mode_ = mode; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SceneNode* pick(QPointF at) const;
    QRect labelRect() const;
    void showViewMenu();
    void dragTo(QPointF at);

    Workspace& workspace_;
    ViewCamera camera_;
    HandleMode mode_ = HandleMode::Move;
    // A drag in progress: where it started, and whether its edit is in the history yet.
    bool dragging_ = false;
    bool dragEdited_ = false;
    QPointF dragStart_;
};

} // namespace workbench::qt
