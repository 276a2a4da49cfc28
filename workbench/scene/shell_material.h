#pragma once
// The baked shell material: sub-material 0 is the original, 1 the baked one (owned by the scene;
// places may be empty).

#include "host/scene/material.h"

namespace workbench {

class ShellMaterial : public ShellMtl {
public:
    explicit ShellMaterial(const std::string& name = "Shell") { SetName(name); }
    std::string GetClassName() const override { return "Shell Material"; }
    int NumSubMtls() override { return 2; }
    Mtl* GetSubMtl(int i) override { return i == 0 || i == 1 ? subs_[i] : nullptr; }
    void setSubMtl(int i, Mtl* m);

private:
    Mtl* subs_[2] = {nullptr, nullptr};
};

} // namespace workbench
