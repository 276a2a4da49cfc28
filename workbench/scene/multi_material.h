#pragma once
// The multi/sub-object material: sub-material i serves material id i; a place may be empty.
// Sub-materials are owned by the scene.

#include <vector>

#include "host/scene/material.h"

namespace workbench {

class MultiMaterial : public MultiMtl {
public:
    explicit MultiMaterial(const std::string& name = "Multi") { SetName(name); }
    std::string GetClassName() const override { return "Multi/Sub-Object"; }
    int NumSubMtls() override { return static_cast<int>(subs_.size()); }
    Mtl* GetSubMtl(int i) override;
    void SetSubMtl(int i, Mtl* m) override { setSubMtl(i, m); }
    // Grows the table as needed; null leaves the place empty.
    void setSubMtl(int i, Mtl* m);
    void setNumSubMtls(int n);

private:
    std::vector<Mtl*> subs_;
};

} // namespace workbench
