#pragma once
// ShaderEditors: the open shader editors in opening order, at most one per pass and program. The
// list owns them; an editor is deleted only through it.

#include <functional>
#include <memory>
#include <vector>

#include "viewport/shader_editor/shader_editor.h"

namespace shader_editor {

class ShaderEditors {
public:
    ShaderEditors() = default;
    ShaderEditors(const ShaderEditors&) = delete;
    ShaderEditors& operator=(const ShaderEditors&) = delete;

    // Raises the editor of (pass, slot) when one is open, else opens a new one owned by owner
    // (see ShaderEditor for redraw and closeTarget). A null pass, or one that is not an engine
    // pass, opens nothing.
    void open(Mtl* pass, gesso::ProgramSlot slot, HWND owner, std::function<void()> redraw, HWND closeTarget);
    // An editor closed itself (kShaderEditorClosed): deleted and taken off the list; an editor no
    // longer on the list is ignored.
    void release(const ShaderEditor* editor);
    // The view goes: every editor's window destroyed without storing, the list emptied.
    void discardAll() { editors_.clear(); }

    const std::vector<std::unique_ptr<ShaderEditor>>& editors() const { return editors_; }

private:
    std::vector<std::unique_ptr<ShaderEditor>> editors_;
};

} // namespace shader_editor
