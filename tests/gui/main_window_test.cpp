// The desktop workbench as an artist uses it: the sample opened in the main window, a node picked
// in the scene tree, moved by typed values and by a handle drag, undone; the export run through
// its dialogs; the progress bar's cancel; the Lua console on the open scene; a press making a panel
// the host's active viewport.

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <fstream>
#include <sstream>

#include "gui_fixture.h"
#include "workbench/editor/material_editor.h"
#include "workbench/qt/app/lua_console.h"
#include "workbench/qt/app/progress_strip.h"
#include "workbench/qt/app/scene_tree.h"
#include "workbench/qt/app/time_bar.h"
#include "workbench/scene/standard_material.h"

using namespace guitest;
using workbench::SceneNode;

namespace {

QPushButton* buttonWithText(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Hears what a node tells its dependents, as the live view's scene mirror does.
class NodeListener : public ReferenceMaker {
public:
    explicit NodeListener(SceneNode* n) { MakeRefByID(FOREVER, 0, n); }
    ~NodeListener() override { DeleteAllRefs(); }
    Class_ID ClassID() const override { return Class_ID(7, 9); }
    SClass_ID SuperClassID() const override { return REF_TARGET_CLASS_ID; }
    int NumRefs() override { return 1; }
    ReferenceTarget* GetReference(int) override { return node; }
    RefResult NotifyRefChanged(const Interval&, ReferenceTarget*, PartID& part, RefMessage msg) override {
        selections += msg == REFMSG_NODE_SELECTION_CHANGED;
        transforms += msg == REFMSG_CHANGE && (part & PART_TM);
        return RefResult::SUCCEED;
    }
    int selections = 0, transforms = 0;
    ReferenceTarget* node = nullptr;

protected:
    void SetReference(int, ReferenceTarget* t) override { node = t; }
};

QAction* menuAction(QWidget* window, const QString& text) {
    for (QAction* a : window->findChildren<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(MainWindowTest, ShowsTheSampleInTheTreeAndFourPanels) {
    auto* tree = window->sceneTree();
    EXPECT_EQ(window->windowTitle(), "Workbench - courtyard.json");
    // Every node has a row under its parent, with its kind.
    struct Row {
        const char* name;
        const char* kind;
        const char* parent;
    };
    for (const Row& r :
         {Row{"Ground", "mesh", ""}, Row{"Vane", "mesh", "Tower"}, Row{"Camera01", "camera", ""},
          Row{"Lamp", "light", ""}, Row{"Camera01.Target", "target", ""}, Row{"Bone03", "empty", "Bone02"}}) {
        QTreeWidgetItem* item = tree->itemOf(core->scene().findNode(r.name));
        ASSERT_NE(item, nullptr) << r.name;
        EXPECT_EQ(item->text(1).toStdString(), r.kind) << r.name;
        EXPECT_EQ(item->parent() ? item->parent()->text(0).toStdString() : std::string(), r.parent) << r.name;
    }
    // Each panel draws the scene: wire pixels of the ground's flagstone colour and of the
    // crates' wood, in each of the four views.
    const char* names[] = {"Top", "Front", "Left", "Perspective"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(workbench::qt::viewName(window->panel(i)->viewType()), std::string(names[i]));
        const QImage image = grabPanel(window->panel(i));
        int wire = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                wire += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p); // the grid and ground are grey
            }
        EXPECT_GT(wire, 50) << names[i];
    }
    // The window as it opens, with a selection and a line of the console.
    selectInTree(window->sceneTree(), core->scene().findNode("Crate01"));
    window->console()->run(
        "print(#workbench.nodes() .. ' nodes in ' .. workbench.scenePath():match('[^/]*$'))");
    const QImage shot = window->grab().toImage();
    shot.save(QString::fromStdString((artefactDir() / "main_window.png").string()));
}

// The move by typed values reaches the scene and the views; undo puts every pixel back.
TEST_F(MainWindowTest, TypedMoveMovesTheSelectionInTheViewsAndUndoPutsItBack) {
    SceneNode* crate = core->scene().findNode("Crate01");
    SceneNode* selectedFirst = workspace->selected(); // the sample keeps a selection
    auto* top = window->panel(0);
    auto* front = window->panel(1);
    const QImage topBefore = grabPanel(top);
    const QImage frontBefore = grabPanel(front);

    NodeListener listener(crate);
    selectInTree(window->sceneTree(), crate);
    EXPECT_EQ(workspace->selected(), crate);
    EXPECT_TRUE(crate->selected());
    EXPECT_EQ(listener.selections, 1);
    const WhitePixels selectedTop = whitePixels(grabPanel(top));
    const WhitePixels selectedFront = whitePixels(grabPanel(front));
    ASSERT_GT(selectedTop.count, 20);
    ASSERT_GT(selectedFront.count, 20);
    auto* x = window->findChild<QDoubleSpinBox*>("positionX");
    EXPECT_DOUBLE_EQ(x->value(), 20.0);

    typeValue(window.get(), "positionX", "40");
    typeValue(window.get(), "positionZ", "15");
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().x, 40.0f);
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().z, 15.0f);

    // Top: +20 in X is 20 units to the right; front: also 15 up.
    EXPECT_GE(core->redrawCount(), 2); // each edit asked the host's views to redraw
    EXPECT_GE(listener.transforms, 2); // and told the node's dependents
    const float topScale = std::min(top->width(), top->height()) / top->camera().span;
    const float frontScale = std::min(front->width(), front->height()) / front->camera().span;
    const WhitePixels movedTop = whitePixels(grabPanel(top));
    const WhitePixels movedFront = whitePixels(grabPanel(front));
    EXPECT_NEAR(movedTop.x - selectedTop.x, 20 * topScale, 1.5);
    EXPECT_NEAR(movedTop.y - selectedTop.y, 0, 1.5);
    EXPECT_NEAR(movedFront.x - selectedFront.x, 20 * frontScale, 1.5);
    EXPECT_NEAR(movedFront.y - selectedFront.y, -15 * frontScale, 1.5);
    window->grab().save(QString::fromStdString((artefactDir() / "moved.png").string()));

    // Two typed values were two edits; Ctrl+Z twice, with the first selection back, shows the
    // panels exactly as before.
    window->panel(3)->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().x, 20.0f);
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().z, 0.0f);
    EXPECT_DOUBLE_EQ(x->value(), 20.0);
    workspace->select(selectedFirst);
    EXPECT_EQ(grabPanel(top), topBefore);
    EXPECT_EQ(grabPanel(front), frontBefore);
}

TEST_F(MainWindowTest, AHandleDragInTheTopViewIsOneUndoableMove) {
    SceneNode* crate = core->scene().findNode("Crate02");
    workspace->select(crate);
    auto* top = window->panel(0);
    const float scale = std::min(top->width(), top->height()) / top->camera().span;
    auto pivot = top->camera().project(crate->GetNodeTM(0).GetTrans(), top->width(), top->height());
    ASSERT_TRUE(pivot);
    const QPoint from(int(pivot->x), int(pivot->y));
    QTest::mousePress(top, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(top, from + QPoint(step * 10, 0));
    QTest::mouseRelease(top, Qt::LeftButton, {}, from + QPoint(40, 0));
    EXPECT_NEAR(crate->GetNodeTM(0).GetTrans().x, 32 + 40 / scale, 0.01);
    EXPECT_NEAR(crate->GetNodeTM(0).GetTrans().y, 12, 0.01);
    EXPECT_EQ(workspace->selected(), crate); // the drag did not pick another node
    ASSERT_TRUE(workspace->undo());
    EXPECT_FALSE(workspace->history().canUndo());
    EXPECT_NEAR(crate->GetNodeTM(0).GetTrans().x, 32, 1e-4);
}

// A press of any button in a panel makes it the host's active viewport, as a script's call does:
// the core's active viewport is the panel's, its frame shows and no other panel's does, and the
// plug-ins hear of each change.
TEST_F(MainWindowTest, APressInAPanelMakesItTheActiveViewport) {
    ViewportChanges changes;
    // From the script's side first: the frame follows the core.
    core->MakeExtendedViewportActive(window->panel(2)->hostViewport()->GetHWnd());
    struct Press {
        int panel;
        Qt::MouseButton button;
    };
    const Press presses[] = {
        {2, Qt::NoButton}, {0, Qt::LeftButton}, {1, Qt::MiddleButton}, {1, Qt::LeftButton}};
    const int expectedChanges[] = {1, 2, 3, 3}; // pressing the active panel again changes nothing
    for (size_t step = 0; step < std::size(presses); ++step) {
        const Press& press = presses[step];
        auto* panel = window->panel(press.panel);
        if (press.button != Qt::NoButton)
            QTest::mouseClick(panel, press.button, {}, QPoint(panel->width() / 2, panel->height() - 20));
        EXPECT_EQ(core->viewports().active(), panel->hostViewport()) << step;
        EXPECT_EQ(changes.count, expectedChanges[step]) << step;
        for (int i = 0; i < 4; ++i) {
            const QImage image = grabPanel(window->panel(i));
            EXPECT_EQ(showsActiveFrame(image), i == press.panel) << "step " << step << ", panel " << i;
            if (step == 1 && i == 0)
                image.save(QString::fromStdString((artefactDir() / "active_top_panel.png").string()));
        }
    }
    window->grab().save(QString::fromStdString((artefactDir() / "active_front_panel.png").string()));
}

// File > Export: the file dialog, the exporter's options dialog (Export), its log window (OK),
// then the files beside the chosen scene file; the moved crate is where the export puts it.
TEST_F(MainWindowTest, ExportRunsThroughTheDialogsAndWritesTheFiles) {
    workspace->select(core->scene().findNode("Crate01"));
    typeValue(window.get(), "positionY", "-25");
    const std::filesystem::path out = std::filesystem::current_path() / "courtyard.osm";
    QAction* exportAction = menuAction(window.get(), "&Export...");
    ASSERT_NE(exportAction, nullptr);

    ModalScript script;
    QString logText;
    script.steps = {
        [&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(out.string()));
            QTest::keyClick(name, Qt::Key_Return);
        },
        [&](QWidget* w) {
            QPushButton* exportButton = buttonWithText(w, "Export");
            ASSERT_NE(exportButton, nullptr);
            w->grab().save(QString::fromStdString((artefactDir() / "export_options.png").string()));
            QTest::mouseClick(exportButton, Qt::LeftButton);
        },
        [&](QWidget* w) {
            for (QWidget* child : w->findChildren<QWidget*>())
                if (child->inherits("QPlainTextEdit") || child->inherits("QTextEdit") ||
                    child->inherits("QLineEdit"))
                    logText += child->property("plainText").toString() + child->property("text").toString();
            QPushButton* ok = buttonWithText(w, "OK");
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        },
    };
    script.runWhile([&] { exportAction->trigger(); });

    EXPECT_TRUE(script.unexpected.empty()) << script.unexpected.front().toStdString();
    ASSERT_EQ(script.seen.size(), 3u);
    EXPECT_EQ(script.seen[2].toStdString(), "Ogre Exporter Log");
    EXPECT_TRUE(logText.contains("Exporting Objects")) << logText.toStdString();
    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::exists(out.parent_path() / "courtyard.material"));
    EXPECT_TRUE(std::filesystem::exists(out.parent_path() / "Crate01.mesh") ||
                std::filesystem::exists(out.parent_path() / "crate.mesh"));
    const std::string osm = readText(out);
    EXPECT_NE(osm.find("Crate01"), std::string::npos);
    EXPECT_FALSE(window->progress()->isVisible()); // the bar went with the export
}

TEST_F(MainWindowTest, TheProgressBarShowsLongWorkAndItsCancelReachesTheHost) {
    auto* strip = window->progress();
    EXPECT_FALSE(strip->isVisible());
    core->ProgressStart("Exporting", true, nullptr, nullptr);
    core->ProgressUpdate(40);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->bar()->value(), 40);
    // Nothing else starts meanwhile, not even by a shortcut.
    EXPECT_FALSE(window->centralWidget()->isEnabled());
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(menuAction(window.get(), "&Open...")->isEnabled());
    EXPECT_FALSE(core->GetCancel());
    QTest::mouseClick(strip->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(core->GetCancel());
    core->ProgressEnd();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_TRUE(window->centralWidget()->isEnabled());
    EXPECT_TRUE(menuAction(window.get(), "&Open...")->isEnabled());
}

// Delete, link through the property panel, undo both: the tree follows every step.
TEST_F(MainWindowTest, DeleteAndLinkAreUndoableAndTheTreeFollows) {
    SceneNode* bone2 = core->scene().findNode("Bone02");
    selectInTree(window->sceneTree(), bone2);
    window->panel(0)->setFocus();
    QTest::keyClick(window.get(), Qt::Key_Delete);
    EXPECT_EQ(core->scene().findNode("Bone02"), nullptr);
    QTreeWidgetItem* bone3 = window->sceneTree()->itemOf(core->scene().findNode("Bone03"));
    ASSERT_NE(bone3, nullptr);
    EXPECT_EQ(bone3->parent()->text(0), "Bone01");

    workspace->select(core->scene().findNode("Lamp"));
    auto* parent = window->findChild<QComboBox*>("parent");
    ASSERT_NE(parent, nullptr);
    parent->setFocus();
    QTest::keyClicks(parent, "Tow"); // the combo's keyboard search picks the row
    EXPECT_EQ(parent->currentText(), "Tower");
    EXPECT_EQ(window->sceneTree()->itemOf(core->scene().findNode("Lamp"))->parent()->text(0), "Tower");

    ASSERT_TRUE(workspace->undo());
    ASSERT_TRUE(workspace->undo());
    SceneNode* rebuilt = core->scene().findNode("Bone02");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(window->sceneTree()->itemOf(core->scene().findNode("Bone03"))->parent()->text(0), "Bone02");
    EXPECT_EQ(window->sceneTree()->itemOf(core->scene().findNode("Lamp"))->parent(), nullptr);
}

TEST_F(MainWindowTest, TheLuaConsoleRunsAgainstTheOpenScene) {
    workbench::qt::LuaConsole* console = window->console();
    QLineEdit* input = console->input();
    input->setFocus();
    QTest::keyClicks(input,
                     "local n = workbench.findNode('Crate01'); n:setPosition(1, 2, 3); print(n:name())");
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(console->output().contains("\nCrate01")) << console->output().toStdString();
    SceneNode* crate = core->scene().findNode("Crate01");
    EXPECT_FLOAT_EQ(crate->GetNodeTM(0).GetTrans().y, 2.0f);
    // The property panel shows what the script did.
    workspace->select(crate);
    EXPECT_DOUBLE_EQ(window->findChild<QDoubleSpinBox*>("positionZ")->value(), 3.0);

    EXPECT_FALSE(console->run("workbench.findNode('Crate01'):noSuchMethod()"));
    EXPECT_TRUE(console->output().contains("console:1")) << console->output().toStdString();
}

} // namespace

namespace {

// A one-quad model for the import cases.
std::filesystem::path writeQuadModel() {
    const std::filesystem::path file = std::filesystem::current_path() / "quad.obj";
    std::ofstream(file) << "o Quad\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nf 1 2 3 4\n";
    return file;
}

TEST_F(MainWindowTest, ImportReplacesTheSceneWithTheModel) {
    const std::filesystem::path model = writeQuadModel();
    ModalScript script;
    script.steps = {[&](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(model.string()));
        QTest::keyClick(name, Qt::Key_Return);
    }};
    QAction* import = menuAction(window.get(), "&Import...");
    ASSERT_NE(import, nullptr);
    script.runWhile([&] { import->trigger(); });
    EXPECT_TRUE(script.unexpected.empty());
    EXPECT_EQ(window->windowTitle(), "Workbench - quad.obj");
    EXPECT_EQ(core->scene().findNode("Crate01"), nullptr);
    SceneNode* quad = core->scene().findNode("Quad");
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(window->sceneTree()->itemOf(quad), nullptr);
    EXPECT_EQ(window->sceneTree()->itemOf(quad)->text(1), "mesh");
    EXPECT_FALSE(workspace->history().canUndo()); // a new scene, a new history
}

// The bar shows while the model is read; Cancel pressed then keeps the open scene.
TEST_F(MainWindowTest, ACancelledImportKeepsTheOpenScene) {
    const std::filesystem::path model = writeQuadModel();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        shown = window->progress()->isVisible();
        QTest::mouseClick(window->progress()->cancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(window->importModel(QString::fromStdString(model.string())));
    EXPECT_TRUE(shown);
    EXPECT_NE(core->scene().findNode("Crate01"), nullptr);
    EXPECT_EQ(core->scene().findNode("Quad"), nullptr);
    EXPECT_FALSE(window->progress()->isVisible());
}

// The colour swatch of the property panel: the colour dialog, the material, the wire colour in
// the views, and undo.
TEST_F(MainWindowTest, AMaterialColourEditReachesTheViewsAndUndoes) {
    SceneNode* crate = core->scene().findNode("Crate02");
    auto* standard = dynamic_cast<workbench::StandardMaterial*>(crate->GetMtl());
    ASSERT_NE(standard, nullptr);
    const Color before = standard->diffuse;
    auto countRed = [&] {
        const QImage image = grabPanel(window->panel(1));
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                red += (image.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
        return red;
    };
    workspace->select(crate);
    ModalScript script;
    script.steps = {[&](QWidget* w) {
        auto* dialog = qobject_cast<QColorDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(255, 0, 0));
        QTest::mouseClick(buttonWithText(w, "&OK") ? buttonWithText(w, "&OK") : buttonWithText(w, "OK"),
                          Qt::LeftButton);
    }};
    auto* swatch = window->findChild<QPushButton*>("materialColour");
    ASSERT_NE(swatch, nullptr);
    script.runWhile([&] { QTest::mouseClick(swatch, Qt::LeftButton); });
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(standard->diffuse, Color(1, 0, 0));
    workspace->select(nullptr); // the selection draws white
    EXPECT_GT(countRed(), 40);
    ASSERT_TRUE(workspace->undo());
    EXPECT_EQ(standard->diffuse, before);
    EXPECT_EQ(countRed(), 0);
}

TEST_F(MainWindowTest, TheTimeSliderSetsTheSceneTimeAndPlayAdvancesIt) {
    auto* bar = window->timeBar();
    bar->slider()->setValue(30);
    EXPECT_EQ(core->GetTime(), 30 * core->GetTicksPerFrame());
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_TRUE(bar->playing());
    QTRY_VERIFY_WITH_TIMEOUT(core->GetTime() > 31 * core->GetTicksPerFrame(), 2000);
    QTest::mouseClick(bar->playButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->playing());
}

} // namespace

namespace {

TEST_F(MainWindowTest, SaveWritesADocumentThatOpensWithTheEdits) {
    SceneNode* crate = core->scene().findNode("Crate01");
    workspace->select(crate);
    typeValue(window.get(), "rotationZ", "90");
    const std::filesystem::path saved = std::filesystem::current_path() / "edited.json";
    ASSERT_TRUE(window->saveTo(QString::fromStdString(saved.string())));
    EXPECT_EQ(window->windowTitle(), "Workbench - edited.json");

    ASSERT_TRUE(window->openFile(SAMPLES_DIR "/courtyard.json"));
    EXPECT_NEAR(QuatToEuler(workbench::localTransformAt(*core->scene().findNode("Crate01"), 0).rotation).z,
                0.0f, 1e-4f);
    ASSERT_TRUE(window->openFile(QString::fromStdString(saved.string())));
    const Point3 euler =
        QuatToEuler(workbench::localTransformAt(*core->scene().findNode("Crate01"), 0).rotation);
    EXPECT_NEAR(euler.z, 3.14159265f / 2, 1e-4f);
    // A file that cannot be read is reported in a message box; the open scene stays.
    ModalScript script;
    QString reported;
    script.steps = {[&](QWidget* w) {
        reported = w->property("text").toString();
        QTest::keyClick(w, Qt::Key_Return);
    }};
    script.runWhile([&] { EXPECT_FALSE(window->openFile("/no/such/scene.json")); });
    EXPECT_TRUE(reported.contains("/no/such/scene.json")) << reported.toStdString();
    EXPECT_NE(core->scene().findNode("Crate01"), nullptr);
}

} // namespace

namespace {

// Tools > Material Editor: the host's editor on the selected node's material, with the
// engine-material plug-in's rollouts; a file opened meanwhile closes it before the scene goes.
TEST_F(MainWindowTest, TheMaterialEditorShowsTheSelectedEngineMaterialsRollouts) {
    ASSERT_TRUE(window->openFile(SAMPLES_DIR "/engine_material.json"));
    SceneNode* quad = nullptr;
    for (SceneNode* n : core->scene().nodes())
        if (n->GetMtl() && n->GetMtl()->GetName() == "Glow")
            quad = n;
    ASSERT_NE(quad, nullptr);
    selectInTree(window->sceneTree(), quad);
    QAction* open = menuAction(window.get(), "&Material Editor...");
    ASSERT_NE(open, nullptr);
    open->trigger();
    workbench::MaterialEditor* editor = window->materialEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->shown(), quad->GetMtl());
    ASSERT_FALSE(editor->rollouts().empty());
    QWidget* shown = session->Backend().WidgetOf(editor->window());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    QApplication::processEvents();
    shown->grab().save(QString::fromStdString((artefactDir() / "material_editor.png").string()));

    ASSERT_TRUE(window->openFile(SAMPLES_DIR "/courtyard.json"));
    EXPECT_EQ(window->materialEditor(), nullptr);
}

} // namespace
