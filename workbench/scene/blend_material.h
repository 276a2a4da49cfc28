#pragma once
// The blend material: two sub-materials mixed by an amount (0: all of the first), with an
// optional mask map. Sub-materials and the mask are owned by the scene; places may be empty.

#include "host/scene/material.h"

namespace workbench {

class BlendMaterial : public MixMtl {
public:
    explicit BlendMaterial(const std::string& name = "Blend") { SetName(name); }
    std::string GetClassName() const override { return "Blend"; }
    int NumSubMtls() override { return 2; }
    Mtl* GetSubMtl(int i) override { return i == 0 || i == 1 ? subs_[i] : nullptr; }
    int NumSubTexmaps() override { return 1; }
    Texmap* GetSubTexmap(int i) override { return i == 0 ? mask_ : nullptr; }
    float GetMixAmount(TimeValue = 0) override { return mix_; }

    void setSubMtl(int i, Mtl* m);
    void setMask(Texmap* mask);
    void setMixAmount(float amount);

private:
    Mtl* subs_[2] = {nullptr, nullptr};
    Texmap* mask_ = nullptr;
    float mix_ = 0.0f;
};

} // namespace workbench
