#pragma once
// The pass's two GPU-program rollouts (maps 1 and 2): the list of the engine's high-level
// programs of the rollout's kind, the program the pass uses ("mtl_vp" / "mtl_fp") and the "Edit"
// button that opens the live viewport's shader editor on the pass. Without an engine in the host
// the list stays empty and the stored name is still shown.

#include <string>

#include "common/gesso_objects.h"
#include "host/plugin/parammap.h"

class Mtl;

namespace gesso {

class ProgramPanel : public ParamMap2UserDlgProc {
public:
    // `pass` (a Gesso pass, offering IPassPrograms) outlives the rollout.
    ProgramPanel(Mtl& pass, ProgramSlot slot);
    INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void init(HWND panel);
    void programChosen(HWND panel);
    void edit(HWND panel);
    void setButton(HWND panel, bool enabled, const std::string& text);

    Mtl& pass_;
    IPassPrograms& programs_;
    ProgramSlot slot_;
    ParamID nameParam_;
    int listId_;
    int buttonId_;
};

} // namespace gesso
