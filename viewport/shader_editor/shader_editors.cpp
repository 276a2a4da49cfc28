/*
 * Keeps one editor per pass and program slot: a request for a pair already on the list raises its
 * window, and a closed editor is looked up by address and erased.
 */
#include "viewport/shader_editor/shader_editors.h"

#include <algorithm>

#include "host/scene/material.h"

namespace shader_editor {

void ShaderEditors::open(Mtl* pass, gesso::ProgramSlot slot, HWND owner, std::function<void()> redraw,
                         HWND closeTarget) {
    if (!pass || !pass->GetInterface(gesso::PASS_PROGRAMS_INTERFACE_ID))
        return;
    for (const auto& editor : editors_)
        if (editor->pass() == pass && editor->slot() == slot) {
            editor->raise();
            return;
        }
    editors_.push_back(std::make_unique<ShaderEditor>(pass, slot, std::move(redraw), closeTarget));
    editors_.back()->open(owner);
}

void ShaderEditors::release(const ShaderEditor* editor) {
    auto it =
        std::find_if(editors_.begin(), editors_.end(), [&](const auto& e) { return e.get() == editor; });
    // Erasing destroys the editor, so the caller's pointer dangles from here on.
    if (it != editors_.end())
        editors_.erase(it);
}

} // namespace shader_editor
