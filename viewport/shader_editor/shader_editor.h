#pragma once
// ShaderEditor: the modeless window in which the artist sets the constants of one GPU program
// (vertex or fragment) of one engine pass (Gesso). It lists every constant the compiled program
// declares with the values the pass's engine parameter set holds, writes each committed change
// into that set at once and redraws the view; when it closes it stores its rows as the pass's
// ProgramParameter list, which is saved with the scene.
//
// Lifetime: ShaderEditors (shader_editors.h) makes and deletes editors. An editor that closes
// destroys its window and posts kShaderEditorClosed with itself to the engine view's window,
// whose handler has the list delete it. The pass is borrowed and must outlive the editor.

#include <functional>
#include <string>

#include "common/gesso_objects.h"
#include "host/ui/win_types.h"

class Mtl;
namespace Ogre {
class HighLevelGpuProgram;
}

namespace shader_editor {

// Posted to the engine view's window when an editor closed; lParam is the ShaderEditor.
constexpr UINT kShaderEditorClosed = 0x4450;

// The editor's dialog (template 107) and its controls.
constexpr int kShaderEditorDialog = 107;
constexpr int kProgramNameLabel = 1046;
constexpr int kLanguageLabel = 1001;
constexpr int kTargetLabel = 1002;
constexpr int kParameterGrid = 1032;
constexpr int kEditCodeButton = 1003;

class ShaderEditor {
public:
    // redraw renders one frame of the engine view; closeTarget gets kShaderEditorClosed.
    ShaderEditor(Mtl* pass, gesso::ProgramSlot slot, std::function<void()> redraw, HWND closeTarget);
    // A window still open is destroyed without storing its rows (the view went away).
    ~ShaderEditor();
    ShaderEditor(const ShaderEditor&) = delete;
    ShaderEditor& operator=(const ShaderEditor&) = delete;

    // Creates the window owned by owner, fills the grid, centres the window over owner and shows it.
    void open(HWND owner);
    // Brings the window to the top with the keyboard focus.
    void raise();

    Mtl* pass() const { return pass_; }
    gesso::ProgramSlot slot() const { return slot_; }
    // Null once the editor closed.
    HWND window() const { return window_; }
    HWND grid() const;

private:
    INT_PTR onMessage(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    void populate();
    // Loads the program when needed; false (with the engine's error shown) when it cannot be used.
    bool loadProgram(Ogre::HighLevelGpuProgram& program);
    void apply();
    void store();
    void close();
    void onClick(int row, POINT pt, bool doubleClick);
    gesso::IPassPrograms* programs() const;

    Mtl* pass_;
    gesso::ProgramSlot slot_;
    std::function<void()> redraw_;
    HWND closeTarget_;
    HWND window_ = nullptr;
};

} // namespace shader_editor
