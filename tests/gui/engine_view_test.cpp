// The engine view in a panel of the main window: opened through the panel's view menu, following
// the edits of the window (a typed move and its undo reach the engine's pixels through the scene
// mirror), and navigated with the mouse through the Qt backend.

#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <cmath>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreImage.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreSceneManager.h>
#include <OGRE/OgreSceneNode.h>
#include <OGRE/OgreViewport.h>

#include "common/viewport_interface.h"
#include "gui_fixture.h"
#include "host/scene/object.h"
#include "host/ui/child_window.h"
#include "host/ui/ui_colors.h"
#include "workbench/qt/app/time_bar.h"
#include "workbench/qt/qt_backend.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/scene_edits.h"
#include "workbench/viewports/engine_view.h"
#include "workbench/viewports/host_viewport.h"

using namespace guitest;
using workbench::SceneNode;

namespace {

// Clicks `button` on the view's name in the corner of `target` (a panel, or the engine view in
// it) and picks `item` of the view menu that opens. Returns the items the menu offered,
// ';'-separated.
QString pickFromViewMenu(QWidget* target, Qt::MouseButton button, const QString& item) {
    QTimer picker;
    QString offered;
    bool picked = false;
    QObject::connect(&picker, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            offered += a->text() + ";";
        picked = true;
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                menu->close();
                a->trigger();
                return;
            }
        menu->close();
    });
    picker.start(20);
    QTest::mouseClick(target, button, {}, QPoint(12, 8));
    // The engine view's menu opens after its click has been handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked; }, 2000)) << "no view menu opened";
    picker.stop();
    return offered;
}

Ogre::Image engineFrame(workbench::EngineView& engine) {
    Ogre::Image frame;
    engine.renderFrame(frame);
    return frame;
}

// Where the engine view's camera shows a host point, in the frame's pixels.
Ogre::Vector2 engineProject(workbench::EngineView& engine, const Point3& host) {
    Ogre::Viewport* vp = engine.renderWindow()->getViewport(0);
    Ogre::Camera* camera = vp->getCamera();
    const Ogre::Vector3 ndc =
        camera->getProjectionMatrix() * (camera->getViewMatrix() * Ogre::Vector3(host.x, host.z, -host.y));
    return {(ndc.x + 1.0f) * 0.5f * vp->getActualWidth(), (1.0f - ndc.y) * 0.5f * vp->getActualHeight()};
}

bool isWhite(Ogre::Image& frame, size_t x, size_t y) {
    const Ogre::ColourValue c = frame.getColourAt(x, y, 0);
    return c.r > 0.98f && c.g > 0.98f && c.b > 0.98f;
}

// The centre of the frame's pure white pixels that are not white in `without` (the view name and
// lit faces are white too): the selection's bounding box when `without` is the frame without the
// selection. And their count.
WhitePixels engineWhite(Ogre::Image& frame, Ogre::Image& without) {
    WhitePixels w;
    for (size_t y = 0; y < frame.getHeight(); ++y)
        for (size_t x = 0; x < frame.getWidth(); ++x)
            if (isWhite(frame, x, y) && !isWhite(without, x, y)) {
                w.x += double(x);
                w.y += double(y);
                ++w.count;
            }
    if (w.count) {
        w.x /= w.count;
        w.y /= w.count;
    }
    return w;
}

// How many pixels of two frames of one size differ by more than a step of 8 in some channel.
int differingPixels(Ogre::Image& a, Ogre::Image& b) {
    int n = 0;
    for (size_t y = 0; y < a.getHeight(); ++y)
        for (size_t x = 0; x < a.getWidth(); ++x) {
            const Ogre::ColourValue p = a.getColourAt(x, y, 0), q = b.getColourAt(x, y, 0);
            n += std::abs(p.r - q.r) > 8 / 255.0f || std::abs(p.g - q.g) > 8 / 255.0f ||
                 std::abs(p.b - q.b) > 8 / 255.0f;
        }
    return n;
}

bool samePixel(Ogre::Image& a, Ogre::Image& b, const Ogre::Vector2& at) {
    const auto x = size_t(at.x), y = size_t(at.y);
    const Ogre::ColourValue p = a.getColourAt(x, y, 0), q = b.getColourAt(x, y, 0);
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 0.05f;
}

// The world centre of a mesh node's bounding box at time 0.
Point3 boxCentre(SceneNode& node) {
    const ObjectState os = node.EvalWorldState(0);
    return os.obj->GetBoundingBox(0).Center() * node.GetObjectTM(0);
}

// What the display shows of the window (a widget grab leaves the engine's GL window out), kept
// as an artefact.
QImage keepScreenshot(QWidget* window, const char* name) {
    QApplication::processEvents();
    const QImage shot = window->screen()->grabWindow(window->winId()).toImage();
    shot.save(QString::fromStdString((artefactDir() / name).string()));
    return shot;
}

class EngineViewPanelTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "the engine view needs an X display";
    }
    // The perspective panel switched to the engine view through its menu.
    workbench::EngineView* openInPerspective() {
        workbench::qt::ViewportPanel* perspective = window->panel(3);
        EXPECT_TRUE(perspective->engineViewAvailable()); // the live viewport plug-in registered it
        const QString offered = pickFromViewMenu(perspective, Qt::LeftButton, "Ogre ViewWindow");
        EXPECT_TRUE(offered.contains("Ogre ViewWindow")) << offered.toStdString();
        workbench::EngineView* engine = perspective->engineView();
        EXPECT_TRUE(engine && engine->renderWindow());
        return engine && engine->renderWindow() ? engine : nullptr;
    }
};

TEST_F(EngineViewPanelTest, APanelSwitchesToTheEngineViewAndBack) {
    workbench::qt::ViewportPanel* perspective = window->panel(3);
    selectInTree(window->sceneTree(), core->scene().findNode("Crate01"));
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    // The view inside the host's frame.
    EXPECT_EQ(engine->renderWindow()->getWidth(),
              unsigned(perspective->width() - 2 * workbench::HostViewport::FRAME_WIDTH));

    // The engine draws the sample: the frame is not the background alone.
    Ogre::Image frame = engineFrame(*engine);
    const Ogre::ColourValue background = frame.getColourAt(frame.getWidth() - 1, frame.getHeight() - 1, 0);
    int drawn = 0;
    for (size_t y = 0; y < frame.getHeight(); y += 2)
        for (size_t x = 0; x < frame.getWidth(); x += 2) {
            const Ogre::ColourValue c = frame.getColourAt(x, y, 0);
            drawn +=
                std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) >
                0.1f;
        }
    EXPECT_GT(drawn, 200);
    frame.save((artefactDir() / "engine_view.png").string());
    // The small one is docs/images/workbench.png.
    keepScreenshot(window.get(), "main_window_engine_view.png")
        .scaledToWidth(960, Qt::SmoothTransformation)
        .save(QString::fromStdString((artefactDir() / "main_window_engine_view_small.png").string()));

    // Another scene opened under the open view: the view stays and draws.
    ASSERT_TRUE(window->openFile(SAMPLES_DIR "/engine_material.json"));
    ASSERT_NE(perspective->engineView(), nullptr);
    Ogre::Image other = engineFrame(*perspective->engineView());
    EXPECT_EQ(other.getWidth(), frame.getWidth());

    // Back through the engine view's own right click on the view's name, which asks the host
    // for the panel's view menu.
    auto* backend = dynamic_cast<workbench::qt::QtBackend*>(&session->Backend());
    ASSERT_NE(backend, nullptr);
    QWidget* view = backend->WidgetOf(perspective->engineView()->window());
    ASSERT_NE(view, nullptr);
    const QString offered = pickFromViewMenu(view, Qt::RightButton, "Perspective");
    EXPECT_TRUE(offered.contains("Ogre ViewWindow")) << offered.toStdString();
    EXPECT_EQ(perspective->engineView(), nullptr);
    EXPECT_EQ(workbench::qt::viewName(perspective->viewType()), std::string("Perspective"));
}

// The host draws its active-viewport colour around the engine view's panel while it is the
// active viewport: the screen shows it in the panel's border, the view's first paint learns it,
// and the host's view commands go to the engine view exactly while it shows.
TEST_F(EngineViewPanelTest, TheActivePanelShowsTheHostFrameAroundTheEngineView) {
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    workbench::HostViewport* viewport = core->viewports().active();
    ASSERT_NE(viewport, nullptr);
    auto* backend = dynamic_cast<workbench::qt::QtBackend*>(&session->Backend());
    ASSERT_NE(backend, nullptr);
    QWidget* panel = backend->WidgetOf(viewport->GetHWnd());
    ASSERT_NE(panel, nullptr);
    const COLORREF active = GetUIColor(UI_COLOR_VIEWPORT_ACTIVE);
    const QColor frameColour(GetRValue(active), GetGValue(active), GetBValue(active));
    const int f = workbench::HostViewport::FRAME_WIDTH;
    auto shot = [&] { return panel->screen()->grabWindow(panel->winId()).toImage(); };
    // Along every edge, inside the frame's width.
    auto framed = [&](const QImage& image) {
        const int w = image.width(), h = image.height();
        for (QPoint p : {QPoint(0, 0), QPoint(w / 2, f - 1), QPoint(w - 1, h / 2), QPoint(w / 3, h - f),
                         QPoint(f - 1, h - 1)})
            if (image.pixelColor(p) != frameColour)
                return false;
        return true;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return framed(shot()); }, 2000));
    const QImage image = shot();
    image.save(QString::fromStdString((artefactDir() / "engine_view_frame.png").string()));
    EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), frameColour) << "the view is inside";
    EXPECT_EQ(GetWindowPixel(viewport->GetHWnd(), {1, 1}), active);

    // No viewport active: the frame goes, and the host keeps its view commands.
    core->viewports().setActive(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot().pixelColor(0, 0) != frameColour; }, 2000));
    EXPECT_FALSE(core->runAction("Left View"));
    core->viewports().setActive(viewport);
    EXPECT_TRUE(QTest::qWaitFor([&] { return framed(shot()); }, 2000));
    EXPECT_TRUE(core->runAction("Left View"));
    EXPECT_EQ(engine->renderWindow()->getViewport(0)->getCamera()->getProjectionType(),
              Ogre::PT_ORTHOGRAPHIC);
}

// A press in the engine view makes its panel the active viewport again after another panel was,
// and the plug-ins hear of it; the host's frame moves back around the engine view.
TEST_F(EngineViewPanelTest, APressInTheEngineViewMakesItsPanelActive) {
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    workbench::qt::ViewportPanel* perspective = window->panel(3);
    workbench::qt::ViewportPanel* top = window->panel(0);
    auto* backend = dynamic_cast<workbench::qt::QtBackend*>(&session->Backend());
    ASSERT_NE(backend, nullptr);
    QWidget* frame = backend->WidgetOf(perspective->hostViewport()->GetHWnd());
    QWidget* view = backend->WidgetOf(engine->window());
    ASSERT_TRUE(frame && view);
    auto shot = [&] { return frame->screen()->grabWindow(frame->winId()).toImage(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsActiveFrame(shot()); }, 2000));

    ViewportChanges changes;
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->width() / 2, top->height() - 20));
    EXPECT_EQ(core->viewports().active(), top->hostViewport());
    EXPECT_TRUE(showsActiveFrame(grabPanel(top)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsActiveFrame(shot()); }, 2000));
    EXPECT_FALSE(core->runAction("Left View")) << "the host keeps its view commands";

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() / 2));
    EXPECT_EQ(core->viewports().active(), perspective->hostViewport());
    EXPECT_EQ(changes.count, 2);
    EXPECT_FALSE(showsActiveFrame(grabPanel(top)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsActiveFrame(shot()); }, 2000));
    EXPECT_TRUE(core->runAction("Left View"));
}

// Selected in the tree, moved by typed values, undone: the engine view shows the selection's
// box, the crate's pixels go where the engine camera projects the move, and come back.
TEST_F(EngineViewPanelTest, ATypedMoveMovesTheEnginePixelsAndUndoPutsThemBack) {
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    SceneNode* crate = core->scene().findNode("Crate01");
    SceneNode* selectedFirst = workspace->selected();
    Ogre::Image unselected = engineFrame(*engine);

    selectInTree(window->sceneTree(), crate);
    Ogre::Image before = engineFrame(*engine);
    const WhitePixels boxBefore = engineWhite(before, unselected);
    ASSERT_GT(boxBefore.count, 15) << "the selection's box is not in the engine view";
    const Point3 from = boxCentre(*crate);

    typeValue(window.get(), "positionY", "-40");
    typeValue(window.get(), "positionZ", "10");
    const Point3 to = boxCentre(*crate);
    ASSERT_NEAR(Length(to - from - Point3(0, -50, 10)), 0, 1e-3);
    Ogre::Image after = engineFrame(*engine);
    const WhitePixels boxAfter = engineWhite(after, unselected);
    ASSERT_GT(boxAfter.count, 15);
    const Ogre::Vector2 p0 = engineProject(*engine, from), p1 = engineProject(*engine, to);
    // The box's wire is not centred on its centre's image in perspective: a pixel or two.
    EXPECT_NEAR(boxAfter.x - boxBefore.x, p1.x - p0.x, 3.0);
    EXPECT_NEAR(boxAfter.y - boxBefore.y, p1.y - p0.y, 3.0);
    ASSERT_GT((p1 - p0).length(), 25.0f) << "the move is too small to tell the two places apart";
    // The crate left its old place and shows at the new one.
    EXPECT_FALSE(samePixel(before, after, p0));
    EXPECT_FALSE(samePixel(before, after, p1));
    after.save((artefactDir() / "engine_view_moved.png").string());
    keepScreenshot(window.get(), "main_window_engine_view_moved.png");

    // Ctrl+Z twice (two typed values, two edits): the engine's pixels are back, and with the
    // first selection back they are those of the frame before the selection.
    window->panel(0)->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().y, 10.0f);
    Ogre::Image undone = engineFrame(*engine);
    EXPECT_EQ(differingPixels(undone, before), 0);
    workspace->select(selectedFirst);
    Ogre::Image deselected = engineFrame(*engine);
    EXPECT_EQ(differingPixels(deselected, unselected), 0);
}

// The mouse on the engine view reaches the engine's navigation through the Qt backend: a middle
// drag pans the engine camera, the wheel dollies it, and the pixels follow.
TEST_F(EngineViewPanelTest, MouseDragAndWheelOnTheEngineViewMoveTheEngineCamera) {
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    auto* backend = dynamic_cast<workbench::qt::QtBackend*>(&session->Backend());
    ASSERT_NE(backend, nullptr);
    QWidget* view = backend->WidgetOf(engine->window());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    Ogre::Camera* camera = engine->renderWindow()->getViewport(0)->getCamera();
    const Ogre::Vector3 start = camera->getDerivedPosition();
    const Ogre::Vector3 right = camera->getDerivedRight(), up = camera->getDerivedUp();
    const Ogre::Vector3 back = -camera->getDerivedDirection();
    Ogre::Image before = engineFrame(*engine);

    // 40 pixels to the left with the middle button: the camera pans right, at the mouse speed
    // (0.2) and 5 units a step.
    const QPoint at = view->rect().center();
    QTest::mousePress(view, Qt::MiddleButton, {}, at);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(view, at - QPoint(step * 10, 0));
    QTest::mouseRelease(view, Qt::MiddleButton, {}, at - QPoint(40, 0));
    const Ogre::Vector3 panned = camera->getDerivedPosition();
    EXPECT_TRUE(panned.positionEquals(start + right * (40 * 0.2f * 5), 1e-2f)) << panned << " from " << start;
    Ogre::Image afterPan = engineFrame(*engine);
    EXPECT_GT(differingPixels(before, afterPan), 500);

    // One notch of the wheel towards the scene: 120 units along the view.
    QWheelEvent wheel(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    const Ogre::Vector3 dollied = camera->getDerivedPosition();
    EXPECT_TRUE(dollied.positionEquals(panned - back * 120, 1e-2f)) << dollied << " from " << panned;
    EXPECT_TRUE(camera->getDerivedUp().directionEquals(up, Ogre::Degree(0.01f)));
    Ogre::Image afterWheel = engineFrame(*engine);
    EXPECT_GT(differingPixels(afterPan, afterWheel), 500);
}

} // namespace

namespace {

// Drags the slider's handle from where it is by `frames` steps with the mouse, as the artist
// scrubs; returns the value it lands on.
int dragSlider(QSlider* slider, int frames) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    QStyle* style = slider->style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const int span = groove.width() - handle.width();
    const int shift =
        QStyle::sliderPositionFromValue(option.minimum, option.maximum, slider->value() + frames, span) -
        QStyle::sliderPositionFromValue(option.minimum, option.maximum, slider->value(), span);
    const QPoint from = handle.center();
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(shift * i / 8, 0)),
                         slider->mapToGlobal(QPointF(from + QPoint(shift * i / 8, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(shift, 0));
    return slider->value();
}

// A crate moving along host X over the first 30 frames: the engine view follows the host's time
// as the slider is dragged, the engine node stands where the host evaluates the node at that
// frame, the picture is the one a view opened at that frame shows, and dragging back shows the
// first picture again.
TEST_F(EngineViewPanelTest, DraggingTheTimeSliderPlaysTheAnimatedCrateInTheEngineView) {
    SceneNode* crate = core->scene().findNode("Crate01");
    ASSERT_NE(crate, nullptr);
    auto* keys = dynamic_cast<workbench::KeyframeController*>(crate->GetTMController());
    ASSERT_NE(keys, nullptr);
    const TimeValue tpf = core->GetTicksPerFrame();
    const Point3 start = crate->GetNodeTM(0).GetTrans();
    keys->addPositionKey(0, workbench::localTransformAt(*crate, 0).position);
    keys->addPositionKey(30 * tpf, workbench::localTransformAt(*crate, 0).position + Point3(40, 0, 0));
    ASSERT_NEAR(Length(crate->GetNodeTM(30 * tpf).GetTrans() - start - Point3(40, 0, 0)), 0, 1e-3);
    QSlider* slider = window->timeBar()->slider();
    slider->setValue(0);
    workbench::EngineView* engine = openInPerspective();
    ASSERT_NE(engine, nullptr);
    Ogre::Image first = engineFrame(*engine);
    Ogre::SceneManager* sm = workbench::findViewportInterface()->getSceneMgr();
    ASSERT_TRUE(sm->hasSceneNode("__HALYARD_Crate01_node"));
    Ogre::SceneNode* node = sm->getSceneNode("__HALYARD_Crate01_node");

    const int frame = dragSlider(slider, 20);
    ASSERT_GT(frame, 10);
    ASSERT_LT(frame, 30);
    EXPECT_EQ(core->GetTime(), frame * tpf);
    const Point3 host = crate->GetNodeTM(frame * tpf).GetTrans();
    EXPECT_NEAR(host.x - start.x, 40.0f * frame / 30, 1e-2f);
    EXPECT_TRUE(node->_getDerivedPosition().positionEquals(Ogre::Vector3(host.x, host.z, -host.y), 1e-2f))
        << node->_getDerivedPosition() << " at frame " << frame;
    Ogre::Image moved = engineFrame(*engine);
    moved.save((artefactDir() / "engine_view_time_slider.png").string());
    EXPECT_GT(differingPixels(first, moved), 100) << "the crate did not move on screen";
    // The same frame from a view opened at that time: compiled there, not played there.
    workbench::qt::ViewportPanel* perspective = window->panel(3);
    ASSERT_EQ(perspective->showEngineView(false), "");
    ASSERT_EQ(perspective->showEngineView(true), "");
    engine = perspective->engineView();
    ASSERT_NE(engine, nullptr);
    Ogre::Image opened = engineFrame(*engine);
    EXPECT_LT(differingPixels(moved, opened), 10);

    dragSlider(slider, -frame);
    ASSERT_EQ(slider->value(), 0);
    Ogre::Image back = engineFrame(*engine);
    EXPECT_LT(differingPixels(first, back), 10);
}

} // namespace
