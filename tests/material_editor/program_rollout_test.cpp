// The pass's GPU-program rollouts with an engine in the host: the program lists come from the
// engine's high-level program manager, choices make the pass's parameter sets, and "Edit" hands
// the pass to the live viewport's shader editor when the viewport is loaded.

#include <OgreGpuProgramManager.h>
#include <OgreHighLevelGpuProgramManager.h>
#include <OgreLogManager.h>
#include <OgreRoot.h>

#include "evaluate/evaluate_fixture.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/headless/headless_backend.h"
#include "support/viewport_stub.h"
#include "workbench/editor/material_editor.h"

namespace {

using namespace gesso;
using namespace ui::headless;
namespace me = workbench::material_editor;

class ViewportClass : public ClassDesc {
public:
    int IsPublic() override { return 0; }
    void* Create(bool) override { return nullptr; }
    std::string ClassName() override { return "viewport stand-in"; }
    SClass_ID SuperClassID() override { return HALYARD_SUPER_CLASS_ID; }
    Class_ID ClassID() override { return HALYARD_CLASS_ID; }
    std::string Category() override { return {}; }
};

class EditRecorder : public ViewportStub {
public:
    using ViewportStub::ViewportStub;
    // Keeps the arguments instead of opening an editor, so a test can compare both the material
    // and the kind number.
    void editShader(Mtl* mtl, int kind) override { edits.emplace_back(mtl, kind); }
    std::vector<std::pair<Mtl*, int>> edits;
};

class ProgramRollout : public EvaluateFixture {
protected:
    void SetUp() override {
        EvaluateFixture::SetUp();
        // The log manager comes before Root, which uses an existing one instead of creating its
        // own.
        log = std::make_unique<Ogre::LogManager>();
        log->createLog("", true, false, true);
        root = std::make_unique<Ogre::Root>("", "", "");
        // What a render system would bring: parameter sets are made by the low-level manager.
        lowLevel = std::make_unique<Ogre::GpuProgramManager>();
        // Root creates this manager, so the programs can be registered only once Root exists.
        auto& programs = Ogre::HighLevelGpuProgramManager::getSingleton();
        // The names are deliberately not in alphabetical order: the list test expects Wobble
        // before Plain, which a sorted list would not give.
        for (const char* name : {"Test/WobbleVP", "Test/PlainVP"})
            programs.createProgram(name, Ogre::RGN_DEFAULT, "glsl", Ogre::GPT_VERTEX_PROGRAM);
        programs.createProgram("Test/TintFP", Ogre::RGN_DEFAULT, "glsl", Ogre::GPT_FRAGMENT_PROGRAM);

        Mtl* m = engineMaterial("Hull");
        Mtl* t = technique();
        m->SetSubMtl(1, t);
        pass = static_cast<Mtl*>(
            static_cast<Animatable*>(host->CreateInstance(MATERIAL_CLASS_ID, GESSO_PASS_CLASS_ID)));
        t->SetSubMtl(0, pass);
    }
    void TearDown() override {
        // The editor was built on the host, so it closes before the base fixture is taken down.
        // The programs are removed while Root and their manager still exist, and the log goes last
        // because the engine writes to it as it shuts down.
        editor.reset();
        EvaluateFixture::TearDown();
        Ogre::HighLevelGpuProgramManager::getSingleton().removeAll();
        lowLevel.reset();
        root.reset();
        log.reset();
    }
    // Anything that must be there when the rollouts open has to be stored in the pass before this
    // call. A failed ASSERT leaves only this helper, and the calling test runs on.
    void openPass() {
        editor = std::make_unique<workbench::MaterialEditor>(*host);
        EXPECT_EQ(Perform(editor->window(), Select(me::IDC_MATERIALS, 0)), "");
        // The first rollout is looked up again for each click, because handling the messages in
        // between can replace the rollouts.
        EXPECT_EQ(Perform(editor->rollouts().at(0), Click(1503)), "");
        PumpMessages();
        EXPECT_EQ(Perform(editor->rollouts().at(0), Click(1501)), "");
        PumpMessages();
        ASSERT_EQ(editor->shown(), pass);
    }
    // Looked up on each call, so the handle stays right if the editor rebuilds its rollouts; valid
    // only after openPass().
    HWND vertex() const { return editor->rollouts().at(1); }
    HWND fragment() const { return editor->rollouts().at(2); }
    IPassPrograms& programs() {
        return *static_cast<IPassPrograms*>(pass->GetInterface(PASS_PROGRAMS_INTERFACE_ID));
    }
    static std::vector<std::string> items(HWND r, int id) {
        std::vector<std::string> out;
        // Kept in a named variable because a temporary snapshot inside the loop's range could be
        // destroyed before the first row is read.
        const DialogSnapshot snapshot = TakeSnapshot(r);
        for (const auto& row : snapshot[id].rows)
            out.push_back(row.at(0));
        return out;
    }

    // Declared ahead of the editor, so the headless backend is destroyed after it.
    ScopedHeadless headless;
    std::unique_ptr<Ogre::LogManager> log;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::GpuProgramManager> lowLevel;
    std::unique_ptr<workbench::MaterialEditor> editor;
    Mtl* pass = nullptr;
};

TEST_F(ProgramRollout, ListsTheEnginesProgramsOfEachKind) {
    openPass();
    EXPECT_EQ(items(vertex(), 1043), (std::vector<std::string>{"Test/WobbleVP", "Test/PlainVP"}));
    EXPECT_EQ(items(fragment(), 1045), (std::vector<std::string>{"Test/TintFP"}));
    // The first row shows as selected although nothing is stored yet, so button 1002 stays
    // disabled.
    EXPECT_EQ(TakeSnapshot(vertex())[1043].selection, 0);
    EXPECT_FALSE(TakeSnapshot(vertex())[1002].enabled);
}

TEST_F(ProgramRollout, ChoosingAProgramStoresItAndMakesAParameterSet) {
    openPass();
    EXPECT_EQ(Perform(vertex(), Select(1043, 1)), "");
    EXPECT_EQ(block(pass).GetStr(pass_vertexProgram), "Test/PlainVP");
    EXPECT_NE(programs().parameterSet(ProgramSlot::vertex), nullptr);
    EXPECT_TRUE(TakeSnapshot(vertex())[1002].enabled);
    EXPECT_EQ(TakeSnapshot(vertex())[1002].text, "Edit");

    // Row 0 is the only row and may already be showing, yet choosing it must still store the name.
    EXPECT_EQ(Perform(fragment(), Select(1045, 0)), "");
    EXPECT_EQ(block(pass).GetStr(pass_fragmentProgram), "Test/TintFP");
    EXPECT_NE(programs().parameterSet(ProgramSlot::fragment), nullptr);
}

TEST_F(ProgramRollout, ANewVertexProgramEmptiesBothStoredLists) {
    for (ProgramSlot slot : {ProgramSlot::vertex, ProgramSlot::fragment}) {
        auto p = std::make_unique<ProgramParameter>(ProgramParameterKind::float1);
        p->setName("scale");
        programs().programParameters(slot).push_back(std::move(p));
    }
    openPass();
    // The fragment rollout empties neither list.
    EXPECT_EQ(Perform(fragment(), Select(1045, 0)), "");
    EXPECT_EQ(programs().programParameters(ProgramSlot::vertex).size(), 1u);
    // A vertex choice also clears the fragment list, not just its own.
    EXPECT_EQ(Perform(vertex(), Select(1043, 1)), "");
    EXPECT_TRUE(programs().programParameters(ProgramSlot::vertex).empty());
    EXPECT_TRUE(programs().programParameters(ProgramSlot::fragment).empty());
}

TEST_F(ProgramRollout, AStoredProgramIsSelectedAndEditOpensTheViewportsEditor) {
    block(pass).SetValue(pass_fragmentProgram, 0, "Test/TintFP");
    // Declared before the viewport, which takes its address, and so destroyed after it.
    ViewportClass cd;
    EditRecorder viewport(OGREVIEWPORT_INTERFACE_ID, OGREVIEWPORT_INTERFACE_NAME, "", &cd, 0,
                          std::vector<FPFunctionDef>{});
    GetClassDirectory().AddClass(&cd, "");
    openPass();
    EXPECT_EQ(TakeSnapshot(fragment())[1045].selection, 0);
    EXPECT_TRUE(TakeSnapshot(fragment())[1490].enabled);
    EXPECT_NE(programs().parameterSet(ProgramSlot::fragment), nullptr) << "made when the rollout opens";
    EXPECT_EQ(Perform(fragment(), Click(1490)), "");
    ASSERT_EQ(viewport.edits.size(), 1u);
    // The fragment rollout passes kind 1.
    EXPECT_EQ(viewport.edits[0], std::make_pair(pass, 1));
    // The editor closes and the directory drops the descriptor before both locals go out of scope;
    // TearDown would be too late.
    editor.reset();
    GetClassDirectory().RemoveClass(&cd);
}

TEST_F(ProgramRollout, EditWithoutTheViewportDoesNothing) {
    block(pass).SetValue(pass_vertexProgram, 0, "Test/WobbleVP");
    openPass();
    EXPECT_EQ(Perform(vertex(), Click(1002)), "");
    EXPECT_EQ(TakeSnapshot(vertex())[1002].text, "Edit");
}

} // namespace
