#pragma once
// One viewport panel of the main window: the scene drawn as a wireframe with the panel's host
// camera, its view name in the corner (click it to pick another view), and handles for the
// selected node. A click picks the node nearest the pointer; a drag moves, rotates or scales
// the selected node in the view plane, as one edit of the history.
//
// The panel may show the engine view instead ("Ogre ViewWindow", the view window the live
// viewport plug-in registered): the panel then holds a host viewport (workbench/viewports/) with
// its own camera, whose panel window becomes this panel's content, and opens the view window in
// it; switching back closes the view window.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "host/ui/win_types.h"
#include "workbench/qt/app/view_camera.h"

namespace workbench {
class EngineView;
class HostViewport;
class SceneNode;
} // namespace workbench

namespace workbench::qt {

class Workspace;

enum class HandleMode { Select, Move, Rotate, Scale };

class ViewportPanel : public QWidget {
    Q_OBJECT
public:
    // The workspace outlives the panel.
    ViewportPanel(Workspace& workspace, ViewType type, QWidget* parent = nullptr);
    // Closes the engine view first: the engine goes before its window.
    ~ViewportPanel() override;

    // The name of the live viewport's view window.
    static constexpr const char* kEngineViewName = "Ogre ViewWindow";
    // Whether a plug-in registered the engine view (so the view menu offers it).
    bool engineViewAvailable() const;
    // Shows the engine view in the panel (true), or the wireframe again (false). Empty when done,
    // else why the engine view cannot open (no display, no plug-in, no engine); the panel then
    // keeps its wireframe.
    std::string showEngineView(bool on);
    // The open engine view, else null.
    EngineView* engineView() { return engine_.get(); }

    ViewType viewType() const { return camera_.type; }
    void setViewType(ViewType type);
    const ViewCamera& camera() const { return camera_; }
    // Fits the camera to the whole scene.
    void zoomExtents();
    void setHandleMode(HandleMode mode) { mode_ = mode; }
    // Whether the window is this panel's engine view (or its panel window): the host's viewport
    // menu it asks for is this panel's.
    bool holdsWindow(HWND window);
    // The view menu under the view's name: the view types, the engine view, Zoom Extents.
    void showViewMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SceneNode* pick(QPointF at) const;
    QRect labelRect() const;
    void dragTo(QPointF at);
    // The host viewport takes this panel's camera and size.
    void syncHostViewport();

    Workspace& workspace_;
    ViewCamera camera_;
    HandleMode mode_ = HandleMode::Move;
    // A drag in progress: where it started, and whether its edit is in the history yet.
    bool dragging_ = false;
    bool dragEdited_ = false;
    QPointF dragStart_;
    // Made on the first switch to the engine view; the viewport is the core's, its panel window
    // this panel's child.
    HostViewport* hostViewport_ = nullptr;
    QPointer<QWidget> hostWidget_;
    std::unique_ptr<EngineView> engine_;
};

} // namespace workbench::qt
