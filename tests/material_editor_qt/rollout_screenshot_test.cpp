// The six Gesso rollouts opened by the material editor on the Qt backend: each one is grabbed
// as a picture (written to the temporary folder as gesso-rollouts/DIALOG.png) that is not blank,
// and every control of it lies inside the rollout's bounds.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/plugin_ids.h"
#include "host/scene/material.h"
#include "host/scene/texmap.h"
#include "host/ui/dialogs.h"
#include "host/ui/window.h"
#include "workbench/core/core.h"
#include "workbench/editor/material_editor.h"
#include "workbench/plugins/plugin_loader.h"
#include "workbench/qt/qt_session.h"

namespace {

namespace fs = std::filesystem;

// Shows a material, a technique, a pass and a texture unit in the material editor one after
// another, and checks each rollout that opens as a real Qt widget. One Qt session serves the whole
// suite, while the plugin loader, host and editor are made anew for each test. For each rollout
// the test grabs a picture, counts its colours and compares the direct child widgets with the
// rollout's rectangle. The dialog ids met on the way are collected and must in the end be exactly
// the expected six.
class RolloutScreenshots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt reads the platform variable when the application object is built, so it has to be set
        // before the session is created.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // These are static because QApplication keeps referring to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test_material_editor_qt";
        static char* argv[] = {name, nullptr};
        session = new workbench::qt::QtSession(argc, argv);
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(loader.LoadLibrary(std::string(PLUGIN_DIR) + "/Gesso.so"));
        host = std::make_unique<workbench::Core>();
        host->install();
    }
    void TearDown() override {
        editor.reset();
        // Events left over from closing the editor are handled while the host still exists.
        QCoreApplication::processEvents();
        host.reset();
    }
    template <typename T> T* make(SClass_ID super, Class_ID id) {
        // The dynamic_cast gives null when the created object is not a T.
        return dynamic_cast<T*>(static_cast<Animatable*>(host->CreateInstance(super, id)));
    }

    static workbench::qt::QtSession* session;
    workbench::PluginLoader loader{[](const std::string&) {}};
    std::unique_ptr<workbench::Core> host;
    std::unique_ptr<workbench::MaterialEditor> editor;
};
workbench::qt::QtSession* RolloutScreenshots::session = nullptr;

TEST_F(RolloutScreenshots, EveryRolloutShowsItsControlsInsideItsBounds) {
    auto* material = make<Mtl>(MATERIAL_CLASS_ID, GESSO_MATERIAL_CLASS_ID);
    material->SetName("Hull");
    auto* technique = make<Mtl>(MATERIAL_CLASS_ID, GESSO_TECHNIQUE_CLASS_ID);
    auto* pass = make<Mtl>(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID);
    auto* unit = make<Texmap>(TEXMAP_CLASS_ID, GESSO_TEXTURE_UNIT_CLASS_ID);
    // The four objects form one chain, each set in a slot of the one before it, as in an authored
    // material.
    material->SetSubMtl(1, technique);
    technique->SetSubMtl(0, pass);
    pass->SetSubTexmap(0, unit);

    editor = std::make_unique<workbench::MaterialEditor>(*host);
    const fs::path out = fs::temp_directory_path() / "gesso-rollouts";
    fs::create_directories(out);
    std::set<int> seen;
    for (MtlBase* object : {static_cast<MtlBase*>(material), static_cast<MtlBase*>(technique),
                            static_cast<MtlBase*>(pass), static_cast<MtlBase*>(unit)}) {
        editor->show(object);
        // Showing and laying out widgets goes through the event queue, so it must run before
        // visibility and geometry are read.
        QCoreApplication::processEvents();
        ASSERT_FALSE(editor->rollouts().empty()) << object->GetClassName();
        for (HWND rollout : editor->rollouts()) {
            QWidget* widget = session->Backend().WidgetOf(rollout);
            ASSERT_NE(widget, nullptr);
            ASSERT_TRUE(widget->isVisible()) << GetWindowText(rollout);
            const int dialogId = ui::FromHandle(rollout)->resourceId;
            // A set, so a dialog that opens for more than one object counts once.
            seen.insert(dialogId);
            const QImage picture = widget->grab().toImage();
            ASSERT_FALSE(picture.isNull());
            EXPECT_GT(picture.width(), 200);
            EXPECT_GT(picture.height(), 30);
            picture.save(QString::fromStdString((out / (std::to_string(dialogId) + ".png")).string()));
            // Not blank: labels, frames and fields give the picture many colours.
            std::set<QRgb> colours;
            // Every second pixel in both directions is enough: a 300 by 100 picture gives 150
            // times 50, or 7500 samples. A picture of one flat colour would leave a single entry
            // in the set.
            for (int y = 0; y < picture.height(); y += 2)
                for (int x = 0; x < picture.width(); x += 2)
                    colours.insert(picture.pixel(x, y));
            EXPECT_GT(colours.size(), 8u) << dialogId;
            int controls = 0;
            // Direct children only, because geometry() is relative to the parent widget and so can
            // be compared with this rollout's rect().
            for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                // A child that is a window of its own has screen coordinates, which cannot be
                // compared with the rollout.
                if (child->isWindow())
                    continue;
                ++controls;
                EXPECT_TRUE(widget->rect().contains(child->geometry()))
                    << dialogId << ": control " << child->metaObject()->className() << " at "
                    << child->geometry().x() << "," << child->geometry().y() << " size "
                    << child->geometry().width() << "x" << child->geometry().height() << " outside "
                    << widget->width() << "x" << widget->height();
            }
            // Without this count, a rollout with no controls would pass the bounds check.
            EXPECT_GT(controls, 2) << dialogId;
        }
    }
    EXPECT_EQ(seen, (std::set<int>{101, 102, 103, 104, 105, 106}));
}

} // namespace
