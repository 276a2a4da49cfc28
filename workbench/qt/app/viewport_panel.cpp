/*
 * Draws the scene through the panel's own camera, turns mouse input into selection and transform
 * edits, and passes camera and size on to a viewport of the core. Workspace signals ask for a
 * repaint, and a replaced scene also refits the camera. The core's viewport is made at the first
 * show; until then syncHostViewport and makeActive do nothing. The engine view needs that viewport
 * and its widget, and is closed before the widget is hidden or released. A left press starts a
 * drag, moves go to dragTo, and a release without an edit picks a node.
 */
#include "workbench/qt/app/viewport_panel.h"

#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <limits>
#include <vector>

#include "host/math/quat.h"
#include "host/scene/material.h"
#include "host/ui/backend.h"
#include "host/viewport/view_exp.h"
#include "workbench/qt/app/wireframe.h"
#include "workbench/qt/app/workspace.h"
#include "workbench/qt/child_widget.h"
#include "workbench/qt/qt_backend.h"
#include "workbench/viewports/engine_view.h"
#include "workbench/viewports/viewport_set.h"

namespace workbench::qt {

namespace {

// The host's viewport colours: a mid-grey ground, a darker grid, white for the selection.
const QColor kBackground(118, 118, 118);
const QColor kGrid(96, 96, 96);
const QColor kAxisGrid(64, 64, 64);
const QColor kSelected(255, 255, 255);
const QColor kLabel(225, 225, 225); // not the selection's white, so that it never reads as selected
constexpr int kPickRadius = 12;     // pixels

// A node's wire colour: its standard material's diffuse, else one of a few distinct hues.
QColor wireColour(SceneNode& node, int index) {
    // The cast gives null for a node without a material as well as for another material type, so
    // both take a hue from the table.
    if (auto* std = dynamic_cast<StdMat*>(node.GetMtl())) {
        const Color c = std->GetDiffuse();
        return QColor::fromRgbF(c.r, c.g, c.b);
    }
    static const QColor hues[] = {{28, 89, 177}, {177, 28, 149}, {26, 177, 26}, {225, 198, 87},
                                  {6, 134, 6},   {88, 199, 225}, {143, 225, 87}};
    // The index wraps round the seven hues: node 7 gets the same colour as node 0.
    return hues[index % (sizeof hues / sizeof hues[0])];
}

} // namespace

ViewportPanel::ViewportPanel(Workspace& workspace, ViewType type, QWidget* parent)
    : QWidget(parent), workspace_(workspace) {
    // The type has to be set before zoomExtents, which refits the camera for whatever type it
    // finds there.
    camera_.type = type;
    setMinimumSize(160, 120);
    setMouseTracking(false);
    setAccessibleName(viewName(type));
    zoomExtents();
    auto repaint = [this] { update(); };
    connect(&workspace_, &Workspace::sceneChanged, this, repaint);
    connect(&workspace_, &Workspace::selectionChanged, this, repaint);
    connect(&workspace_, &Workspace::timeChanged, this, repaint);
    connect(&workspace_, &Workspace::sceneReplaced, this, [this] { zoomExtents(); });

    // The callback holds a raw pointer to this panel, so the destructor unregisters with the same
    // three arguments; otherwise a later notification would reach a destroyed panel.
    RegisterNotification(&ViewportPanel::onViewportChange, this, NOTIFY_VIEWPORT_CHANGE);
}

ViewportPanel::~ViewportPanel() {
    UnRegisterNotification(&ViewportPanel::onViewportChange, this, NOTIFY_VIEWPORT_CHANGE);
    engine_.reset();
    // The viewport's panel window is the core's: it goes with the core's viewports, not with us.
    if (hostWidget_) {
        hostWidget_->hide();
        // Without a parent, the widget is not deleted along with this panel's children.
        hostWidget_->setParent(nullptr);
    }
}

void ViewportPanel::setViewType(ViewType type) {
    // The whole camera is replaced, so any earlier target, distance and span are lost, even when
    // the type stays the same.
    camera_ = fitCamera(type, sceneBounds(workspace_.scene(), workspace_.time()));
    setAccessibleName(viewName(type));
    syncHostViewport();
    update();
}

bool ViewportPanel::engineViewAvailable() const {
    // The menu offers the engine view only if the view window is registered and the installed
    // backend is the Qt one, since the view has to be embedded in a widget.
    return workspace_.core().viewports().viewWindow(kEngineViewName) != nullptr &&
           dynamic_cast<QtBackend*>(ui::InstalledBackend()) != nullptr;
}

void ViewportPanel::onViewportChange(void* self, NotifyInfo*) {
    static_cast<ViewportPanel*>(self)->update();
}

void ViewportPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A panel can be hidden and shown many times; the viewport is made once and kept.
    if (hostViewport_)
        return;
    // Once the main window shows: the panel window starts as its child.
    hostViewport_ = &workspace_.core().viewports().add(0, 0, std::max(1, width()), std::max(1, height()));
    if (auto* backend = dynamic_cast<QtBackend*>(ui::InstalledBackend()))
        hostWidget_ = backend->WidgetOf(hostViewport_->GetHWnd());
    if (hostWidget_) {
        // Before an engine embeds its window in it: the panel window lives in this panel.
        hostWidget_->setParent(this);
        hostWidget_->installEventFilter(this);
    }
    syncHostViewport();
}

void ViewportPanel::makeActive() {
    if (hostViewport_)
        workspace_.core().MakeExtendedViewportActive(hostViewport_->GetHWnd());
}

bool ViewportPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        makeActive();
    // The base class returns false, so the press still goes on to the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void ViewportPanel::syncHostViewport() {
    if (!hostViewport_)
        return;
    // Sizes are raised to at least 1, as a panel may have no width or height yet.
    workspace_.core().viewports().resize(*hostViewport_, std::max(1, width()), std::max(1, height()));
    if (camera_.perspective()) {
        hostViewport_->setPerspective(camera_.eye(), camera_.target, camera_.fieldOfView);
        return;
    }
    // The host's orthographic zoom: a height of 600 tan(pi/8) fov units.
    const float shownHeight = camera_.span * height() / std::max(1, std::min(width(), height()));
    const float fov = shownHeight / (600.0f * std::tan(3.14159265f / 8.0f));
    // Perspective has already returned, so the last branch is reached by the front view alone.
    const int type = camera_.type == ViewType::Top    ? VIEW_TOP
                     : camera_.type == ViewType::Left ? VIEW_LEFT
                                                      : VIEW_FRONT;
    hostViewport_->setOrthographic(type, camera_.target, fov);
}

std::string ViewportPanel::showEngineView(bool on) {
    if (!on) {
        engine_.reset();
        if (hostWidget_)
            hostWidget_->hide();
        update();
        return {};
    }
    if (engine_)
        return {};
    if (!dynamic_cast<QtBackend*>(ui::InstalledBackend()))
        return "the engine view needs the desktop window's windowing backend";
    if (!hostViewport_)
        return "the panel is not shown";
    if (!hostWidget_)
        return "the windowing kit shows the viewport in no widget";
    // The widget gets its size, camera and visibility before the engine opens in it. If opening
    // fails it is hidden again and engine_ stays null, so a later call can try afresh.
    hostWidget_->setGeometry(rect());
    syncHostViewport();
    hostWidget_->show();
    auto engine = std::make_unique<EngineView>(workspace_.core(), *hostViewport_);
    if (std::string why = engine->open(); !why.empty()) {
        hostWidget_->hide();
        return why;
    }
    engine_ = std::move(engine);
    // Mouse events go to the innermost widget, so the engine's own window needs the filter as well
    // as the panel window around it.
    if (QWidget* view = dynamic_cast<QtBackend*>(ui::InstalledBackend())->WidgetOf(engine_->window()))
        view->installEventFilter(this);
    return {};
}

bool ViewportPanel::holdsWindow(HWND window) {
    // A null window never matches, nor does any window before the panel has first shown.
    return hostViewport_ && window &&
           (window == hostViewport_->GetHWnd() ||
            workspace_.core().viewports().holding(window) == hostViewport_);
}

void ViewportPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (hostWidget_)
        hostWidget_->setGeometry(rect());
    syncHostViewport();
}

void ViewportPanel::zoomExtents() {
    setViewType(camera_.type);
}

QRect ViewportPanel::labelRect() const {
    // The same rectangle places the text, catches the click and anchors the menu, so the three
    // agree for every view name.
    return QRect(4, 2, fontMetrics().horizontalAdvance(viewName(camera_.type)) + 8,
                 fontMetrics().height() + 4);
}

void ViewportPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    const int w = width(), h = height();
    auto at = [&](const Point3& world) { return camera_.project(world, w, h); };
    // A segment is drawn only if both ends project; in perspective, one with an end too near or
    // behind the eye is left out whole.
    auto line = [&](const Point3& a, const Point3& b) {
        auto pa = at(a), pb = at(b);
        if (pa && pb)
            p.drawLine(QPointF(pa->x, pa->y), QPointF(pb->x, pb->y));
    };

    // The home grid on the ground plane (XY), or on the view's own plane for front and left.
    const float step = std::pow(10.0f, std::floor(std::log10(std::max(camera_.span, 1.0f) / 2.0f)));
    const int lines = 12;
    const Point3 c = camera_.target;
    Point3 u = camera_.perspective() || camera_.type == ViewType::Top ? Point3(1, 0, 0) : camera_.right;
    Point3 v = camera_.perspective() || camera_.type == ViewType::Top ? Point3(0, 1, 0) : Point3(0, 0, 1);
    // Orthographic grids follow the target but snap to multiples of the step, so that lines stay
    // on round world coordinates: with step 10, a target at 37 centres the grid on 40. The
    // perspective grid stays at the world origin.
    const Point3 origin = camera_.perspective()
                              ? Point3(0, 0, 0)
                              : Point3(std::round(c.x / step) * step, std::round(c.y / step) * step,
                                       std::round(c.z / step) * step);
    for (int i = -lines; i <= lines; ++i) {
        p.setPen(i == 0 ? kAxisGrid : kGrid);
        line(origin + u * (i * step) - v * (lines * step), origin + u * (i * step) + v * (lines * step));
        line(origin + v * (i * step) - u * (lines * step), origin + v * (i * step) + u * (lines * step));
    }

    int index = 0;
    SceneNode* selected = workspace_.selected();
    std::vector<QLineF> edges;
    forEachShownNode(workspace_.scene(), workspace_.time(),
                     [&](SceneNode& node, const Matrix3& tm, const Mesh* mesh) {
                         // The index advances for the selected node too, so selecting a node does
                         // not shift the hues of those after it.
                         const QColor own = wireColour(node, index++);
                         p.setPen(QPen(&node == selected ? kSelected : own, 1));
                         if (!mesh) {
                             // Nodes without a mesh show as a small cross at their pivot.
                             const float r = camera_.span / 60.0f;
                             const Point3 o = tm.GetTrans();
                             for (int axis = 0; axis < 3; ++axis) {
                                 Point3 d;
                                 d[axis] = r;
                                 line(o - d, o + d);
                             }
                             return;
                         }
                         // Each vertex is projected once and the result shared by the faces that
                         // use it; an empty entry marks a vertex that cannot be shown.
                         std::vector<std::optional<Point3>> screen(static_cast<size_t>(mesh->getNumVerts()));
                         for (int i = 0; i < mesh->getNumVerts(); ++i)
                             screen[static_cast<size_t>(i)] = at(mesh->getVert(i) * tm);
                         // One call per node: a big model has millions of edges.
                         edges.clear();
                         for (int f = 0; f < mesh->getNumFaces(); ++f) {
                             const Face& face = mesh->getFace(f);
                             // A face with no edge flagged visible shows all three. Otherwise only
                             // flagged edges are drawn: with bits 0 and 2 set, the edge from v[1]
                             // to v[2] is skipped.
                             const DWORD shown = (face.flags & EDGE_ALL) ? face.flags : EDGE_ALL;
                             for (int e = 0; e < 3; ++e) {
                                 if (!(shown & (1u << e)))
                                     continue;
                                 const DWORD a = face.v[e], b = face.v[(e + 1) % 3];
                                 // Face indices are checked against the vertex count before use,
                                 // and an edge with an unprojected end is dropped.
                                 if (a >= screen.size() || b >= screen.size() || !screen[a] || !screen[b])
                                     continue;
                                 edges.emplace_back(screen[a]->x, screen[a]->y, screen[b]->x, screen[b]->y);
                             }
                         }
                         p.drawLines(edges.data(), static_cast<int>(edges.size()));
                     });

    // The move handle of the selection: its world axes in red, green and blue.
    if (selected) {
        const Matrix3 tm = selected->GetNodeTM(workspace_.time());
        // Scaling by units per pixel keeps the handle near 40 pixels at the target's depth
        // whatever the zoom: at 0.1 units a pixel, each axis is 4 units long.
        const float length = camera_.unitsPerPixel(w, h) * 40.0f;
        const QColor axes[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            Point3 dir;
            dir[i] = length;
            p.setPen(QPen(axes[i], 2));
            line(tm.GetTrans(), tm.GetTrans() + dir);
        }
    }

    p.setPen(kLabel);
    p.drawText(labelRect(), Qt::AlignCenter, viewName(camera_.type));
    // Keyboard focus inside the host's frame, so that the two never hide each other.
    const int f = HostViewport::FRAME_WIDTH;
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 0), 2));
        // The pen is 2 pixels wide and straddles its path, hence one more pixel of inset beyond
        // the frame's width.
        p.drawRect(rect().adjusted(f + 1, f + 1, -f - 1, -f - 1));
    }
    // The host's frame as its viewport window has it: the active viewport's colour, else none.
    if (hostViewport_)
        PaintWindowFrame(p, hostViewport_->GetHWnd(), w, h);
}

SceneNode* ViewportPanel::pick(QPointF at) const {
    SceneNode* best = nullptr;
    // Starting at the radius makes it the limit: a point 12 pixels away or more is not picked.
    // Pivots and mesh vertices compete by screen distance alone, without regard to depth, and on a
    // tie the node visited first wins.
    double bestDistance = kPickRadius;
    auto consider = [&](SceneNode& node, const Point3& world) {
        auto s = camera_.project(world, width(), height());
        if (!s)
            return;
        const double d = std::hypot(s->x - at.x(), s->y - at.y());
        if (d < bestDistance) {
            bestDistance = d;
            best = &node;
        }
    };
    forEachShownNode(workspace_.scene(), workspace_.time(),
                     [&](SceneNode& node, const Matrix3& tm, const Mesh* mesh) {
                         consider(node, tm.GetTrans());
                         if (mesh)
                             for (int i = 0; i < mesh->getNumVerts(); ++i)
                                 consider(node, mesh->getVert(i) * tm);
                     });
    return best;
}

void ViewportPanel::showViewMenu() {
    QMenu menu(this);
    for (ViewType type : {ViewType::Top, ViewType::Front, ViewType::Left, ViewType::Perspective}) {
        QAction* action = menu.addAction(viewName(type));
        action->setCheckable(true);
        action->setChecked(type == camera_.type && !engine_);
        connect(action, &QAction::triggered, this, [this, type] {
            // The engine view is closed first, since its widget would cover the wireframe of the
            // chosen view.
            showEngineView(false);
            setViewType(type);
        });
    }
    if (engineViewAvailable()) {
        QAction* engine = menu.addAction(kEngineViewName);
        engine->setCheckable(true);
        engine->setChecked(engine_ != nullptr);
        // The action is checkable, so the flag is its new state: choosing the entry while the
        // engine view is open closes it.
        connect(engine, &QAction::triggered, this, [this](bool on) {
            if (std::string why = showEngineView(on); !why.empty())
                QMessageBox::warning(this, kEngineViewName, QString::fromStdString(why));
        });
    }
    menu.addSeparator();
    connect(menu.addAction("Zoom Extents"), &QAction::triggered, this, [this] { zoomExtents(); });
    menu.exec(mapToGlobal(labelRect().bottomLeft()));
}

void ViewportPanel::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() == Qt::RightButton || labelRect().contains(event->position().toPoint())) {
        // Active once the menu is done: the engine view, if picked, opens with the viewport going
        // active while its panel window shows, so that its first paint sees the host's frame.
        showViewMenu();
        makeActive();
        return;
    }
    makeActive();
    if (event->button() != Qt::LeftButton)
        return;
    dragStart_ = event->position();
    dragging_ = true;
    dragEdited_ = false;
}

void ViewportPanel::mouseMoveEvent(QMouseEvent* event) {
    // In Select mode no move reaches dragTo, so dragEdited_ stays false and the release picks even
    // after a long movement.
    if (dragging_ && mode_ != HandleMode::Select && workspace_.selected())
        dragTo(event->position());
}

void ViewportPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button leaves a left drag running.
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    // A click that did not drag picks.
    if (!dragEdited_)
        workspace_.select(pick(event->position()));
}

// Each step of a drag replaces the drag's edit, so that the whole drag is one undo step.
void ViewportPanel::dragTo(QPointF at) {
    SceneNode* node = workspace_.selected();
    const QPointF delta = at - dragStart_;
    // Movement under 3 pixels, counted as across plus down, is still a click. The test stops once
    // an edit exists, so that dragging back to the start can bring the node back there.
    if (!dragEdited_ && delta.manhattanLength() < 3)
        return;
    // Undoing the last step returns the node to its transform before the drag, and delta is
    // measured from the press, so steps do not add up. This relies on the drag's edit being the
    // newest in the history. The selection is read after the undo, and the step ends if there is
    // none.
    if (dragEdited_)
        workspace_.undo();
    node = workspace_.selected();
    if (!node)
        return;
    const TimeValue t = workspace_.time();
    LocalTransform to = localTransformAt(*node, t);
    // The inverse of the parent's matrix takes world directions into the space in which the local
    // transform is stored.
    Matrix3 toParent = node->GetParentTM(t);
    toParent.Invert();
    const float unit = camera_.unitsPerPixel(width(), height());
    switch (mode_) {
    case HandleMode::Move: {
        // Screen y grows downwards, so the vertical part is subtracted. At 0.5 units a pixel, 20
        // pixels to the right move the node 10 units along the camera's right.
        const Point3 world = camera_.right * float(delta.x() * unit) - camera_.up * float(delta.y() * unit);
        to.position = to.position + toParent.VectorTransform(world);
        break;
    }
    case HandleMode::Rotate: {
        // The axis points from the scene to the viewer, and only horizontal movement counts: 100
        // pixels turn the node by 1 radian, about 57 degrees.
        const Point3 axis = Normalize(toParent.VectorTransform(-camera_.forward));
        to.rotation = to.rotation * Quat(AngAxis(axis, float(delta.x()) * 0.01f));
        break;
    }
    case HandleMode::Scale: {
        // The exponential keeps the factor above zero and makes up and down opposites: 100 pixels
        // up scale by about 2.72, 100 down by about 0.37.
        const float factor = std::exp(float(-delta.y()) * 0.01f);
        to.scale = to.scale * factor;
        break;
    }
    case HandleMode::Select:
        return;
    }
    // The result of perform is kept, so that the next step undoes only an edit that was really
    // made.
    dragEdited_ = workspace_.perform(makeTransformEdit(*node, t, to));
}

} // namespace workbench::qt
