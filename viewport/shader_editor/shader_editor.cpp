/*
 * Runs the dialog in which one program's constants are edited. open creates the hidden window,
 * populate finds the program by the name in the pass's parameter block, compiles it if needed and
 * fills the grid, and then the window is shown. From there the grid's notifications drive the
 * work: a commit sends all rows to the engine set, a click may convert a row, and Enter or the
 * close box ends in close. The grid is the only holder of the rows, so they have to be read before
 * the window is destroyed; window_ tells whether it still exists.
 */
#include "viewport/shader_editor/shader_editor.h"

#include <algorithm>

#include <OGRE/OgreHighLevelGpuProgram.h>
#include <OGRE/OgreHighLevelGpuProgramManager.h>
#include <OGRE/OgreLogManager.h>

#include "common/gesso_params.h"
#include "host/plugin/paramblock.h"
#include "host/scene/material.h"
#include "host/ui/child_window.h"
#include "host/ui/dialog_template.h"
#include "host/ui/dialogs.h"
#include "host/ui/message_box.h"
#include "host/ui/messages.h"
#include "host/ui/property_list.h"
#include "host/ui/system_metrics.h"
#include "viewport/frame/engine_error.h"
#include "viewport/shader_editor/editor_rows.h"

namespace shader_editor {
namespace {

const char* const kLookupFailedText =
    "Shader Program has been modified or been used with another Render System\n"
    "Refresh the shader before editing parameters\n"
    "Select another shader and then this again on the list";
const char* const kLookupFailedCaption = "Kestrel Shader System";

DialogTemplate editorTemplate() {
    DialogTemplate t;
    t.resourceId = kShaderEditorDialog;
    t.caption = "";
    t.cx = 263;
    t.cy = 178;
    t.visible = false;
    t.closeBox = true;
    const unsigned gridStyle = ControlStyle::OwnerDraw | ControlStyle::VScroll | ControlStyle::Border;
    t.controls = {
        {IDC_STATIC, ControlKind::Frame, "", 4, 4, 255, 29},
        {IDC_STATIC, ControlKind::Static, "Shader:", 23, 8, 26, 8},
        {kProgramNameLabel, ControlKind::Static, "Shader name", 61, 8, 145, 8},
        {IDC_STATIC, ControlKind::Static, "Language:", 23, 20, 35, 8},
        {kLanguageLabel, ControlKind::Static, "shader language", 61, 20, 54, 8},
        {IDC_STATIC, ControlKind::Static, "Target:", 142, 20, 24, 8},
        {kTargetLabel, ControlKind::Static, "shader target", 172, 20, 69, 8},
        {IDC_STATIC, ControlKind::Frame, "", 4, 35, 255, 139},
        {kParameterGrid, ControlKind::ListBox, "", 7, 39, 248, 115, true, false, true, gridStyle},
        {kEditCodeButton, ControlKind::Button, "Edit Code", 90, 158, 82, 11},
    };
    return t;
}

// Gathers what the engine logs while a program compiles: a GLSL compile error is logged, not
// thrown.
class CompileLog : public Ogre::LogListener {
public:
    // Listens from construction to destruction. log_ stays null when there is no log manager or
    // default log, and then text simply stays empty.
    CompileLog() {
        if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
            if ((log_ = logs->getDefaultLog()))
                log_->addListener(this);
    }
    // The log keeps a bare pointer to its listener, so it must be taken off before this object
    // goes.
    ~CompileLog() override {
        if (log_)
            log_->removeListener(this);
    }
    CompileLog(const CompileLog&) = delete;
    CompileLog& operator=(const CompileLog&) = delete;
    void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                       bool&) override {
        text += message + "\n";
    }
    std::string text;

private:
    Ogre::Log* log_ = nullptr;
};

// Row 0 is the heading added at WM_INITDIALOG; it is passed along too, and both applyRows and
// storeRows write nothing for it.
std::vector<PropertyRow> gridRows(HWND grid) {
    std::vector<PropertyRow> rows;
    const int n = PropertyList_GetCount(grid);
    for (int i = 0; i < n; ++i)
        rows.push_back(PropertyList_GetRow(grid, i));
    return rows;
}

} // namespace

ShaderEditor::ShaderEditor(Mtl* pass, gesso::ProgramSlot slot, std::function<void()> redraw, HWND closeTarget)
    : pass_(pass), slot_(slot), redraw_(std::move(redraw)), closeTarget_(closeTarget) {}

ShaderEditor::~ShaderEditor() {
    // After close, window_ is null and nothing is left to do. Otherwise the window has to go with
    // the editor, because its message handler captured this.
    if (window_) {
        PropertyList_EndEdit(grid(), 0);
        HWND w = window_;
        window_ = nullptr;
        DestroyWindow(w);
    }
}

HWND ShaderEditor::grid() const {
    return window_ ? GetDlgItem(window_, kParameterGrid) : nullptr;
}

gesso::IPassPrograms* ShaderEditor::programs() const {
    return static_cast<gesso::IPassPrograms*>(pass_->GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID));
}

void ShaderEditor::open(HWND owner) {
    // WM_INITDIALOG arrives before this call returns, while window_ is still null, so the handler
    // has to use its dialog argument there and not grid().
    window_ = CreateDialogParam(
        editorTemplate(), owner,
        [this](HWND d, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR { return onMessage(d, msg, wp, lp); }, 0);
    if (!window_)
        return;
    populate();
    CenterWindow(window_, owner);
    ShowWindow(window_, SW_SHOW);
}

void ShaderEditor::raise() {
    if (!window_)
        return;
    BringWindowToTop(window_);
    SetFocus(window_);
}

INT_PTR ShaderEditor::onMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        HWND list = GetDlgItem(dialog, kParameterGrid);
        PropertyList_Attach(list);
        PropertyList_AddRow(list, headingRow("Parameters"));
        BringWindowToTop(dialog);
        return 1;
    }
    case WM_NOTIFY: {
        const auto* info = reinterpret_cast<const NMPROPERTYLIST*>(lParam);
        if (!info || info->hdr.idFrom != static_cast<UINT_PTR>(kParameterGrid))
            return 0;
        if (info->hdr.code == PLN_COMMIT)
            apply();
        else if (info->hdr.code == NM_CLICK || info->hdr.code == NM_DBLCLK)
            onClick(info->row, info->pt, info->hdr.code == NM_DBLCLK);
        return 1;
    }
    case WM_COMMAND:
        // Enter (IDOK) closes like the close box: otherwise the editor would stay in the open list
        // with its window gone and its rows never stored.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            close();
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void ShaderEditor::populate() {
    const bool vertex = slot_ == gesso::ProgramSlot::vertex;
    SetWindowText(window_,
                  vertex ? "Vertex Program Properties Editor" : "Fragment Program Properties Editor");
    IParamBlock2* block = pass_->GetParamBlock(0);
    const std::string name =
        block ? block->GetStr(vertex ? gesso::pass_vertexProgram : gesso::pass_fragmentProgram, 0) : "";
    SetDlgItemText(window_, kProgramNameLabel, name);

    Ogre::HighLevelGpuProgramManager* manager = Ogre::HighLevelGpuProgramManager::getSingletonPtr();
    if (!manager || name.empty())
        return;
    Ogre::HighLevelGpuProgramPtr program;
    guardEngine([&] { program = manager->getByName(name, Ogre::RGN_AUTODETECT); });
    if (!program)
        return;
    SetDlgItemText(window_, kLanguageLabel, program->getLanguage());
    SetDlgItemText(window_, kTargetLabel, program->getSyntaxCode());
    // This platform's render system speaks GLSL where the host's spoke Cg and HLSL.
    const std::string& language = program->getLanguage();
    if (language != "cg" && language != "hlsl" && language != "glsl")
        return;
    if (!loadProgram(*program))
        return;

    gesso::IPassPrograms* passPrograms = programs();
    const Ogre::GpuProgramParametersSharedPtr set =
        passPrograms ? passPrograms->parameterSet(slot_) : nullptr;
    bool lookupFailed = false;
    std::vector<PropertyRow> rows;
    // If the engine throws, the assignment does not happen and rows stays empty. If only a lookup
    // failed, the rows made before it are still shown and the message follows.
    guardEngine([&] { rows = parameterRows(program->getConstantDefinitions(), set.get(), lookupFailed); });

    HWND list = grid();
    // Four horizontal dialog units are one average character width, so unit.right becomes that
    // width in pixels. With 8 pixels, a longest name of 20 characters and a 16 pixel icon, the
    // column gets 20 × 8 + 16 + 5 = 181.
    RECT unit{0, 0, 4, 0};
    MapDialogRect(window_, &unit);
    size_t widest = 0;
    for (const PropertyRow& row : rows) {
        PropertyList_AddRow(list, row);
        widest = std::max(widest, row.name.size());
    }
    // The row icons sit in the name column too.
    PropertyList_SetNameWidth(list,
                              static_cast<int>(widest) * unit.right + GetSystemMetrics(SM_CXSMICON) + 5);
    if (lookupFailed)
        MessageBox(window_, kLookupFailedText, kLookupFailedCaption, MB_OK);
}

bool ShaderEditor::loadProgram(Ogre::HighLevelGpuProgram& program) {
    CompileLog log;
    const bool loaded = guardEngine([&] {
        if (!program.isLoaded())
            program.load();
        // A failed GLSL compile returns normally, so the state is tested and an exception raised
        // by hand; guardEngine then treats it like an error the engine threw, and the function
        // returns false.
        if (program.hasCompileError() || !program.isLoaded())
            OGRE_EXCEPT(Ogre::Exception::ERR_RENDERINGAPI_ERROR,
                        "The " + program.getLanguage() + " program " + program.getName() +
                            " could not be compiled" + (log.text.empty() ? "" : ":\n" + log.text),
                        "ShaderEditor::populate");
    });
    return loaded;
}

void ShaderEditor::apply() {
    gesso::IPassPrograms* passPrograms = programs();
    const Ogre::GpuProgramParametersSharedPtr set =
        passPrograms ? passPrograms->parameterSet(slot_) : nullptr;
    if (!set)
        return;
    // One commit needs every row, not just the changed one, because applyRows clears the set
    // before it writes.
    const std::vector<PropertyRow> rows = gridRows(grid());
    guardEngine([&] { applyRows(rows, *set); });
    if (redraw_)
        redraw_();
}

void ShaderEditor::store() {
    if (gesso::IPassPrograms* passPrograms = programs())
        storeRows(gridRows(grid()), passPrograms->programParameters(slot_));
}

void ShaderEditor::close() {
    // The order matters: store and PropertyList_EndEdit reach the grid through window_, so both
    // come before it is cleared. Clearing it ahead of DestroyWindow lets code that runs during the
    // destruction see a closed editor.
    store();
    PropertyList_EndEdit(grid(), 0);
    HWND w = window_;
    window_ = nullptr;
    DestroyWindow(w);
    // Posted and not sent: the receiver has this editor deleted, which must not happen until close
    // and the message handler that called it have returned.
    PostMessage(closeTarget_, kShaderEditorClosed, 0, reinterpret_cast<LPARAM>(this));
}

void ShaderEditor::onClick(int index, POINT pt, bool doubleClick) {
    HWND list = grid();
    if (index < 0 || index >= PropertyList_GetCount(list))
        return;
    PropertyRow row = PropertyList_GetRow(list, index);
    if (!row.enabled)
        return;
    const RowForm form = rowForm(row);
    // A single click on the icon strip binds the row; with a check mark 15 pixels wide that is x
    // from 19 to 32. Headings have nothing to bind and automatic rows are bound already.
    if (!doubleClick && form != RowForm::autoConstant && form != RowForm::heading && pt.x > 18 &&
        pt.x < 18 + GetSystemMetrics(SM_CXMENUCHECK)) {
        PropertyList_SetRow(list, index, toAutoConstant(row));
        return;
    }
    // toggleColour changes the copied row only if it is an integer, float4 or colour row; for
    // others it returns false and the grid is left as it is. This band, x from 1 to 15, does not
    // meet the icon strip.
    if (doubleClick && pt.x > 0 && pt.x < 16 && toggleColour(row))
        PropertyList_SetRow(list, index, row);
}

} // namespace shader_editor
