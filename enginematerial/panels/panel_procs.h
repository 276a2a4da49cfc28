#pragma once
// The panel code of the material, pass (map 0) and texture-unit rollouts: what the parameter
// map's bindings cannot do. Each procedure works on one object, which outlives its rollout.

#include "host/plugin/parammap.h"

class Mtl;

namespace gesso {

class EnginePass;
class EngineTextureUnit;

// "Evaluate" (1043): fills the material's techniques from its viewport/render material.
class MaterialPanel : public ParamMap2UserDlgProc {
public:
    explicit MaterialPanel(Mtl& material) : material_(material) {}
    INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    Mtl& material_;
};

// The pass's eight lists, filled at creation and shown again with every change of the block.
class PassPanel : public ParamMap2UserDlgProc {
public:
    explicit PassPanel(Mtl& pass) : pass_(pass) {}
    INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update(TimeValue t) override;

private:
    Mtl& pass_;
    HWND panel_ = nullptr;
};

// The texture unit's seven lists, its bitmap button and "View Image".
class TextureUnitPanel : public ParamMap2UserDlgProc {
public:
    explicit TextureUnitPanel(EngineTextureUnit& unit) : unit_(unit) {}
    INT_PTR DlgProc(TimeValue t, IParamMap2* map, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Update(TimeValue t) override;

private:
    void chooseBitmap(HWND panel);
    void viewImage(HWND panel);

    EngineTextureUnit& unit_;
    HWND panel_ = nullptr;
};

} // namespace gesso
