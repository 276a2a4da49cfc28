// The shader parameter editor against the live view: the engine-material sample's GLSL pass, its
// constants listed from the compiled programs, edits reaching the rendered pixels at once,
// automatic-constant bindings, the rows stored in the pass and carried through a saved document
// into an exported material script, and a program that does not compile.

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include <OGRE/OgreCamera.h>
#include <OGRE/OgreColourValue.h>
#include <OGRE/OgreHighLevelGpuProgram.h>
#include <OGRE/OgreHighLevelGpuProgramManager.h>
#include <OGRE/OgreSceneManager.h>

#include "../viewport/view_fixture.h"
#include "common/gesso_objects.h"
#include "common/gesso_params.h"
#include "host/plugin/paramblock.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/actions.h"
#include "host/ui/messages.h"
#include "host/ui/property_list.h"
#include "host/ui/window.h"
#include "support/read_file.h"
#include "support/workbench_process.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/scene/scene.h"

namespace {

using ::testing::HasSubstr;
using namespace ui::headless;

// Drives the parameter editor the way a user would, through headless actions, and checks the
// result on rendered frames, the stored parameters and the exported script. The fixture loads the
// plug-ins, opens the sample scene in a live view and keeps a pointer to the pass under test. Each
// test opens an editor for that pass, finds its window by resource id and changes rows through
// edit(). A committed row shows in the next frame, while the pass's own parameters change only
// when the editor is closed, so tests that read them close it first.
constexpr int kGrid = 1032;

struct Pixel {
    int r, g, b;
};

Pixel pixelAt(const Ogre::Image& image, size_t x, size_t y) {
    const Ogre::ColourValue c = image.getColourAt(x, y, 0);
    return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
            static_cast<int>(c.b * 255 + 0.5f)};
}

// The open editor windows (dialog 107), in creation order.
std::vector<HWND> editorWindows() {
    std::vector<HWND> found;
    // Windows of other kinds and dialogs with another resource id are passed over, and a handle
    // that no longer maps to a window is skipped by the null test.
    for (HWND h : ui::AllWindows())
        if (const ui::Window* w = ui::FromHandle(h);
            w && w->kind == ui::WindowKind::Dialog && w->resourceId == 107)
            found.push_back(h);
    return found;
}

// Gives -1 when no row has the name, which edit() turns into a test failure. With duplicate names
// the first row wins.
int rowNamed(HWND dialog, const std::string& name) {
    HWND grid = GetDlgItem(dialog, kGrid);
    for (int i = 0; i < PropertyList_GetCount(grid); ++i)
        if (PropertyList_GetRow(grid, i).name == name)
            return i;
    return -1;
}

class ShaderEditorTest : public viewport_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The scene's engine-material objects belong to Gesso, so the plug-ins have to be loaded
        // before the scene is read.
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Gesso.so"));
        ASSERT_TRUE(plugins_->LoadLibrary(std::string(PLUGIN_DIR) + "/Tallow.so"));
        // The sample's programs are declared in samples/media.
        const std::string cfg = readFile((root_ / "resources.cfg").string());
        std::string withMedia = cfg;
        // The 10 characters replaced are the section header and its newline; the header is written
        // back with the media folder as the first entry below it. A resources.cfg without that
        // header would make replace() throw, since find() then returns npos.
        withMedia.replace(cfg.find("[General]\n"), 10, "[General]\nFileSystem=" SAMPLES_DIR "/media\n");
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before the scene is loaded and the view opened.
        std::ofstream((root_ / "resources.cfg").string()) << withMedia;
        std::unique_ptr<workbench::Scene> scene =
            workbench::loadSceneWithPlugins(std::string(SAMPLES_DIR) + "/engine_material.json");
        ASSERT_TRUE(scene);
        core_->openScene(std::move(scene));
        // Near enough for the material's first technique (the second is for 500 units and more),
        // and wide enough (horizontally, as the host's angles are) to show the quad's
        // surroundings.
        viewport_->setPerspective(Point3(0.0f, -2.0f, 2.5f), Point3(0.0f, 0.0f, 0.0f), 1.03f);
        // open() reports failure as text, so an empty string means the view is up.
        ASSERT_EQ(view_->open(), "");
        // The tests read pixels out of the frames, so the overlay is switched off.
        vpi().debugOverlay(false);
        tintPass_ = findMaterial("Tint Pass");
        // programs() dereferences tintPass_, so the pointer has to be checked before the next line
        // uses it.
        ASSERT_NE(tintPass_, nullptr);
        ASSERT_NE(programs().parameterSet(gesso::ProgramSlot::fragment), nullptr);
    }

    // The view goes first, while the scene it shows still exists. After resetScene() tintPass_ no
    // longer points at a live material and must not be used.
    void TearDown() override {
        // The scene's engine-material objects are Gesso's: they go before the plug-ins do.
        view_.reset();
        core_->resetScene();
        ViewFixture::TearDown();
    }

    // Returns the first owned target that is a material with this name, or null. The scene keeps
    // ownership, so the pointer is good only until the scene is reset or replaced.
    Mtl* findMaterial(const std::string& name) {
        for (ReferenceTarget* t : core_->scene().owned())
            if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == name)
                return m;
        return nullptr;
    }
    // Asks the pass for the interface on each call rather than keeping it, so it follows
    // tintPass_. The pass must be alive and must answer this interface id.
    gesso::IPassPrograms& programs() {
        return *static_cast<gesso::IPassPrograms*>(
            tintPass_->GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID));
    }
    // Renders a new frame on each call, so it shows edits made since the last one.
    Pixel centre() {
        Ogre::Image image = frame();
        return pixelAt(image, image.getWidth() / 2, image.getHeight() / 2);
    }
    // Edits the named row of the editor and commits it.
    void edit(HWND editor, const std::string& name, const std::function<void(PropertyRow&)>& change) {
        const int row = rowNamed(editor, name);
        // An ASSERT in a helper leaves only the helper: the calling test is marked as failed but
        // runs on.
        ASSERT_GE(row, 0) << name;
        // The row is copied, changed and handed back whole, so fields the callback leaves alone
        // keep their present values. The change goes in as a grid action, which returns an empty
        // string when it was carried out.
        PropertyRow value = PropertyList_GetRow(GetDlgItem(editor, kGrid), row);
        change(value);
        EXPECT_EQ(Perform(editor, EditRow(kGrid, row, value)), "");
    }
    void closeEditor(HWND editor) {
        // Closing with Cancel still stores the rows in the pass. The pump then lets queued
        // messages run before the caller looks at the windows or the stored parameters.
        Perform(editor, Press(IDCANCEL));
        PumpMessages();
    }

    Mtl* tintPass_ = nullptr;
};

TEST_F(ShaderEditorTest, ListsTheCompiledConstantsWithThePassValues) {
    // The second argument picks the program: 1 opens the fragment editor and 0 the vertex editor,
    // as the captions below confirm.
    vpi().editShader(tintPass_, 1);
    vpi().editShader(tintPass_, 0);
    vpi().editShader(tintPass_, 1); // raised, not opened again
    const std::vector<HWND> editors = editorWindows();
    ASSERT_EQ(editors.size(), 2u);
    HWND fragment = editors[0], vertex = editors[1];
    EXPECT_TRUE(IsWindowVisible(fragment));
    EXPECT_EQ(GetWindowText(fragment), "Fragment Program Properties Editor");
    EXPECT_EQ(GetWindowText(vertex), "Vertex Program Properties Editor");
    EXPECT_EQ(GetDlgItemText(fragment, 1046), "Sample/TintFP");
    EXPECT_EQ(GetDlgItemText(fragment, 1001), "glsl");

    HWND grid = GetDlgItem(fragment, kGrid);
    // Two rows are the heading and the program's single constant, which is why the constants are
    // read from row 1 on.
    ASSERT_EQ(PropertyList_GetCount(grid), 2);
    EXPECT_EQ(PropertyList_GetRow(grid, 0).kind, PropertyRowKind::Heading);
    EXPECT_EQ(PropertyList_GetRow(grid, 0).name, "Parameters");
    const PropertyRow tint = PropertyList_GetRow(grid, 1);
    EXPECT_EQ(tint.name, "tint");
    EXPECT_EQ(tint.icon, 101);
    ASSERT_EQ(tint.values.size(), 4u);
    // A value of 0.9 that has passed through a float comes back as about 0.89999998, so it is
    // compared with a margin.
    EXPECT_NEAR(tint.values[0], 0.9, 1e-6);
    EXPECT_NEAR(tint.values[1], 0.3, 1e-6);

    const PropertyRow wvp = PropertyList_GetRow(GetDlgItem(vertex, kGrid), 1);
    EXPECT_EQ(wvp.name, "worldViewProj");
    EXPECT_EQ(wvp.kind, PropertyRowKind::Choice);
    EXPECT_EQ(wvp.icon, 111);
    // The cast turns a selection of -1 into a huge number, so this one check rules out both
    // "nothing selected" and an index past the end before the choice is read.
    ASSERT_LT(static_cast<size_t>(wvp.selected), wvp.choices.size());
    EXPECT_EQ(wvp.choices[static_cast<size_t>(wvp.selected)], "WORLDVIEWPROJ_MATRIX");
    // A compile error would have raised a message box, so an empty list shows that both programs
    // compiled.
    EXPECT_TRUE(headless_->MessageBoxes().empty());
}

TEST_F(ShaderEditorTest, ColourEditsAndBindingsReachThePixelsAtOnce) {
    Ogre::Image before = frame();
    const Pixel original = pixelAt(before, before.getWidth() / 2, before.getHeight() / 2);
    // A margin of 40 between two channels tells the hue without fixing the exact shade.
    EXPECT_GT(original.r, original.g + 40) << "the sample's tint is orange";
    keep(before, "shader_editor_before");

    vpi().editShader(tintPass_, 1);
    HWND fragment = editorWindows().at(0);
    edit(fragment, "tint", [](PropertyRow& r) { r.values = {0.1, 0.9, 0.1, 1.0}; });
    // The editor is still open here: the frame has to show the new colour without the rows being
    // stored first.
    Ogre::Image green = frame();
    keep(green, "shader_editor_green");
    const Pixel now = pixelAt(green, green.getWidth() / 2, green.getHeight() / 2);
    EXPECT_GT(now.g, now.r + 40);
    // The background around the quad is untouched.
    EXPECT_EQ(pixelAt(green, 2, 2).g, pixelAt(before, 2, 2).g);

    // Bound to the world matrix alone the quad leaves its place; bound back to the
    // world-view-projection matrix it is where it was.
    vpi().editShader(tintPass_, 0);
    // The fragment editor is still open at index 0, so the vertex editor is the second window.
    HWND vertex = editorWindows().at(1);
    const auto& names = PropertyList_GetRow(GetDlgItem(vertex, kGrid), 1).choices;
    // The row stores its choice as an index, so the name is turned into its position in the list.
    // A name that is missing would give the list's size, one past the last choice.
    const int wvp =
        static_cast<int>(std::find(names.begin(), names.end(), "WORLDVIEWPROJ_MATRIX") - names.begin());
    const int view = static_cast<int>(std::find(names.begin(), names.end(), "VIEW_MATRIX") - names.begin());
    edit(vertex, "worldViewProj", [&](PropertyRow& r) { r.selected = view; });
    Ogre::Image moved = frame();
    keep(moved, "shader_editor_view_matrix");
    edit(vertex, "worldViewProj", [&](PropertyRow& r) { r.selected = wvp; });
    Ogre::Image back = frame();
    int differentMoved = 0, differentBack = 0;
    // Every fourth pixel in both directions is compared, one in sixteen, so 100 differing samples
    // stand for roughly 1600 pixels. Both counts are taken against the green frame, because the
    // tint edit is still in force.
    for (size_t y = 0; y < back.getHeight(); y += 4)
        for (size_t x = 0; x < back.getWidth(); x += 4) {
            const Pixel a = pixelAt(green, x, y), b = pixelAt(back, x, y), m = pixelAt(moved, x, y);
            differentBack += a.r != b.r || a.g != b.g || a.b != b.b;
            differentMoved += a.r != m.r || a.g != m.g || a.b != m.b;
        }
    // Binding the original matrix again has to restore the picture exactly, so no tolerance is
    // given.
    EXPECT_EQ(differentBack, 0);
    EXPECT_GT(differentMoved, 100);
    // Where the view's camera puts the quad: inside its corners the tint, outside them none.
    Ogre::Camera* camera = vpi().getSceneMgr()->getCamera("Camera_1");
    // The points lie just inside and just outside corners at 1 and -1. The first entry spells out
    // std::pair because the element type is deduced from it; the bare braces after it could not
    // supply one.
    for (const auto& [corner, inside] : {std::pair{Point3(0.9f, 0.9f, 0.0f), true},
                                         {Point3(-0.9f, -0.9f, 0.0f), true},
                                         {Point3(1.1f, 1.1f, 0.0f), false},
                                         {Point3(-1.1f, -1.1f, 0.0f), false}}) {
        // Host coordinates have z up and the engine has y up, so (x, y, z) becomes (x, z, -y): the
        // corner (0.9, 0.9, 0) turns into (0.9, 0, -0.9). Multiplying a vector by the projection
        // matrix also divides by w, so the result is already in the range -1 to 1 for visible
        // points.
        const Ogre::Vector3 ndc = camera->getProjectionMatrix() *
                                  (camera->getViewMatrix() * Ogre::Vector3(corner.x, corner.z, -corner.y));
        // Image rows count downwards while y in the projected space points up, hence 1 - y: a y of
        // 0.5 lands a quarter of the way down.
        const Point3 at((ndc.x + 1) / 2 * back.getWidth(), (1 - ndc.y) / 2 * back.getHeight(), 0.0f);
        // Checked before the casts, because a negative float has no valid size_t value and the
        // pixel read needs a position within the image.
        ASSERT_TRUE(at.x >= 0 && at.x < back.getWidth() && at.y >= 0 && at.y < back.getHeight());
        const Pixel p = pixelAt(back, static_cast<size_t>(at.x), static_cast<size_t>(at.y));
        EXPECT_EQ(p.g > p.r + 40, inside) << corner.x << ", " << corner.y << " at " << at.x << ", " << at.y;
    }
}

TEST_F(ShaderEditorTest, AClickOnTheIconStripBindsTheConstantAtTheNextCommit) {
    // Pure blue ambient light is far from the sample's orange, so the centre pixel tells which of
    // the two the constant is using.
    vpi().setAmbientLight(0, 0, 255);
    vpi().editShader(tintPass_, 1);
    HWND fragment = editorWindows().at(0);
    const int tint = rowNamed(fragment, "tint");
    EXPECT_EQ(Perform(fragment, ClickRow(kGrid, tint, {25, 5})), "");
    const PropertyRow bound = PropertyList_GetRow(GetDlgItem(fragment, kGrid), tint);
    ASSERT_EQ(bound.kind, PropertyRowKind::Choice);
    EXPECT_EQ(bound.choices.at(static_cast<size_t>(bound.selected)), "WORLD_MATRIX");
    // The row already reads WORLD_MATRIX, but the pixel must stay orange until a commit.
    EXPECT_GT(centre().r, 150) << "a conversion alone changes nothing in the engine";

    // The names are read from the local copy of the row, which the edit below does not touch.
    const auto& names = bound.choices;
    edit(fragment, "tint", [&](PropertyRow& r) {
        r.selected =
            static_cast<int>(std::find(names.begin(), names.end(), "AMBIENT_LIGHT_COLOUR") - names.begin());
    });
    const Pixel ambient = centre();
    EXPECT_LT(ambient.r, 10);
    EXPECT_GT(ambient.b, 245);
    closeEditor(fragment);
    // Read after the close, since that is when the binding replaces the plain value in the pass.
    const auto& stored = programs().programParameters(gesso::ProgramSlot::fragment);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->kind(), gesso::ProgramParameterKind::autoConstant);
    EXPECT_EQ(stored[0]->autoType(), Ogre::GpuProgramParameters::ACT_AMBIENT_LIGHT_COLOUR);
}

TEST_F(ShaderEditorTest, ClosedEditorsStoreTheirRowsThroughSaveReloadAndExport) {
    vpi().editShader(tintPass_, 1);
    HWND fragment = editorWindows().at(0);
    edit(fragment, "tint", [](PropertyRow& r) { r.values = {0.1, 0.9, 0.1, 1.0}; });
    // Component 0 was edited to 0.1 in the row, so 0.9 here is the sample's original red.
    EXPECT_FLOAT_EQ(programs().programParameters(gesso::ProgramSlot::fragment).at(0)->values()[0], 0.9f)
        << "nothing is stored while the editor is open";
    closeEditor(fragment);
    EXPECT_TRUE(editorWindows().empty());
    const auto& stored = programs().programParameters(gesso::ProgramSlot::fragment);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->name(), "tint");
    EXPECT_EQ(stored[0]->kind(), gesso::ProgramParameterKind::float4);
    // Green was 0.3 in the sample, so 0.9 in component 1 can only have come from the edit.
    EXPECT_FLOAT_EQ(stored[0]->values()[1], 0.9f);

    const std::string saved = (root_ / "edited.json").string();
    workbench::saveSceneWithPlugins(core_->scene(), saved);
    std::unique_ptr<workbench::Scene> reloaded = workbench::loadSceneWithPlugins(saved);
    ASSERT_TRUE(reloaded);
    Mtl* pass = nullptr;
    // Searches the reloaded scene; findMaterial() looks in the open one and would return the
    // edited pass itself.
    for (ReferenceTarget* t : reloaded->owned())
        if (auto* m = dynamic_cast<Mtl*>(t); m && m->GetName() == "Tint Pass")
            pass = m;
    ASSERT_NE(pass, nullptr);
    auto* reloadedPrograms =
        static_cast<gesso::IPassPrograms*>(pass->GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID));
    ASSERT_EQ(reloadedPrograms->programParameters(gesso::ProgramSlot::fragment).size(), 1u);
    // Compares the contents of two separate objects: the one read from disk and the one still held
    // by the open scene.
    EXPECT_TRUE(*reloadedPrograms->programParameters(gesso::ProgramSlot::fragment)[0] == *stored[0]);
    // The vertex editor was never opened in this test, yet its binding has to survive the save as
    // well.
    ASSERT_EQ(reloadedPrograms->programParameters(gesso::ProgramSlot::vertex).size(), 1u);

    std::filesystem::create_directories(root_ / "out");
    // The export runs as a process of its own and gets only the saved document, so the values in
    // its script must have come through that file.
    const Outcome r =
        runWorkbench("export " + saved + " " + (root_ / "out" / "quad.osm").string() + " --export-materials",
                     "WORKBENCH_ROOT=" SAMPLES_DIR);
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string script = readFile((root_ / "out" / "quad.material").string());
    EXPECT_THAT(script, HasSubstr("param_named tint float4 0.1 0.9 0.1 1\n"));
    // The constant keeps its spelling, while the binding's name is written in lower case:
    // WORLDVIEWPROJ_MATRIX becomes worldviewproj_matrix.
    EXPECT_THAT(script, HasSubstr("param_named_auto worldViewProj worldviewproj_matrix\n"));
}

TEST_F(ShaderEditorTest, ClosingTheViewDiscardsOpenEditorsWithoutStoring) {
    vpi().editShader(tintPass_, 1);
    edit(editorWindows().at(0), "tint", [](PropertyRow& r) { r.values = {0.1, 0.9, 0.1, 1.0}; });
    view_->close();
    // No messages are pumped before this check, so the editors must be gone by the time close()
    // returns.
    EXPECT_TRUE(editorWindows().empty());
    // The committed green had red at 0.1; the stored 0.9 shows that this way of closing skips the
    // storing step.
    EXPECT_FLOAT_EQ(programs().programParameters(gesso::ProgramSlot::fragment).at(0)->values()[0], 0.9f);
    vpi().editShader(tintPass_, 1); // no view: nothing opens
    EXPECT_TRUE(editorWindows().empty());
}

TEST_F(ShaderEditorTest, AnotherSceneTakesTheEditorsOfTheOldOneAway) {
    vpi().editShader(tintPass_, 0);
    ASSERT_EQ(editorWindows().size(), 1u);
    core_->resetScene(); // the pass is deleted with its scene
    // Checked before the pump, since an editor left open even briefly would refer to a deleted
    // pass. The pump then runs what is still queued, with the pass already gone.
    EXPECT_TRUE(editorWindows().empty());
    PumpMessages();
    tintPass_ = nullptr;
}

TEST_F(ShaderEditorTest, AProgramThatDoesNotCompileShowsTheEngineErrorAndListsNothing) {
    Ogre::HighLevelGpuProgramPtr broken = Ogre::HighLevelGpuProgramManager::getSingleton().createProgram(
        "Test/BrokenFP", Ogre::RGN_DEFAULT, "glsl", Ogre::GPT_FRAGMENT_PROGRAM);
    // Setting the source does not compile it. The undeclared name comes to light only when the
    // program is needed, and it is looked for in the message further down.
    broken->setSource("#version 120\nvoid main() { gl_FragColor = undeclaredColour; }\n");
    tintPass_->GetParamBlock(0)->SetValue(gesso::pass_fragmentProgram, 0, "Test/BrokenFP");
    vpi().editShader(tintPass_, 1);
    const std::vector<HWND> editors = editorWindows();
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(GetDlgItemText(editors[0], 1046), "Test/BrokenFP");
    EXPECT_EQ(PropertyList_GetCount(GetDlgItem(editors[0], kGrid)), 1); // the heading only
    // One failed program gives one message, which has to carry both the program's name and the
    // compiler's own complaint.
    ASSERT_EQ(headless_->MessageBoxes().size(), 1u);
    EXPECT_EQ(headless_->MessageBoxes()[0].caption, "Ogre Message");
    EXPECT_THAT(headless_->MessageBoxes()[0].text, HasSubstr("Test/BrokenFP could not be compiled"));
    EXPECT_THAT(headless_->MessageBoxes()[0].text, HasSubstr("undeclaredColour"));
    closeEditor(editors[0]);
    // The sample's tint was stored here before. Closing an editor that lists no constants replaces
    // it with an empty list.
    EXPECT_TRUE(programs().programParameters(gesso::ProgramSlot::fragment).empty());
    broken.reset();
}

} // namespace
