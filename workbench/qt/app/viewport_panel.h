#pragma once
// One viewport panel of the main window: the scene drawn as a wireframe with the panel's host
// camera, its view name in the corner (click it to pick another view), and handles for the
// selected node. A click picks the node nearest the pointer; a drag moves, rotates or scales
// the selected node in the view plane, as one edit of the history.
//
// Each panel is one of the host's viewports (workbench/viewports/), with this panel's camera: a
// press of any button anywhere in the panel makes it the active viewport, as the host's panels
// do, and the active one shows the host's frame along its edges.
//
// The panel may show the engine view instead ("Ogre ViewWindow", the view window the live
// viewport plug-in registered): the host viewport's panel window then becomes this panel's
// content and the view window opens in it; switching back closes the view window.

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "host/plugin/notify.h"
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

    // This panel's viewport, made when the panel first shows: the core's, alive while the core is.
    // Null before the panel showed.
    HostViewport* hostViewport() { return hostViewport_; }
    // Makes this panel the host's active viewport (the core's MakeExtendedViewportActive), which
    // moves the frame here and tells the plug-ins.
    void makeActive();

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
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A press in the engine view (or the frame around it) makes the panel active too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SceneNode* pick(QPointF at) const;
    QRect labelRect() const;
    void dragTo(QPointF at);
    // The host viewport takes this panel's camera and size.
    void syncHostViewport();
    // Another viewport became active (NOTIFY_VIEWPORT_CHANGE): the frame moves.
    static void onViewportChange(void* self, NotifyInfo* info);

    Workspace& workspace_;
    ViewCamera camera_;
    HandleMode mode_ = HandleMode::Move;
    // A drag in progress: where it started, and whether its edit is in the history yet.
    bool dragging_ = false;
    bool dragEdited_ = false;
    QPointF dragStart_;
    // The viewport is the core's; its panel window's widget (when the Qt backend shows it) is this
    // panel's child, shown only with the engine view.
    HostViewport* hostViewport_ = nullptr;
    QPointer<QWidget> hostWidget_;
    std::unique_ptr<EngineView> engine_;
};

} // namespace workbench::qt
