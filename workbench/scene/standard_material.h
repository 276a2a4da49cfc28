#pragma once
// The standard material: colours, amounts and twelve texture slots (ID_AM .. ID_DP). Texture maps
// are owned by the scene; a slot may be empty. Values are constant over time.

#include <array>

#include "host/scene/material.h"

namespace workbench {

class StandardMaterial : public StdMat {
public:
    explicit StandardMaterial(const std::string& name = "Material") { SetName(name); }
    std::string GetClassName() const override { return "Standard"; }

    Color GetAmbient(TimeValue = 0) override { return ambient; }
    Color GetDiffuse(TimeValue = 0) override { return diffuse; }
    Color GetSpecular(TimeValue = 0) override { return specular; }
    float GetShininess(TimeValue = 0) override { return shininess; }
    float GetShinStr(TimeValue = 0) override { return shininessStrength; }
    float GetXParency(TimeValue = 0) override { return 1.0f - opacity; }
    float GetSelfIllum(TimeValue = 0) override { return selfIllum; }
    bool GetSelfIllumColorOn(TimeValue = 0) override { return selfIllumColorOn; }
    Color GetSelfIllumColor(TimeValue = 0) override { return selfIllumColor; }
    bool GetTwoSided() override { return twoSided; }
    bool MapEnabled(int id) override;
    float GetTexmapAmt(int id, TimeValue = 0) override;
    float GetOpacity(TimeValue = 0) override { return opacity; }

    int NumSubTexmaps() override { return NTEXMAPS; }
    Texmap* GetSubTexmap(int i) override;
    // Out-of-range slots are ignored.
    void setTexmap(int slot, Texmap* map, float amount = 1.0f, bool enabled = true);

    // Tells watchers after fields were set directly.
    void changed() { NotifyDependents(FOREVER, PART_ALL, REFMSG_CHANGE); }

    Color ambient{0.588f, 0.588f, 0.588f};
    Color diffuse{0.588f, 0.588f, 0.588f};
    Color specular{0.9f, 0.9f, 0.9f};
    float shininess = 0.1f;         // 0 to 1
    float shininessStrength = 0.0f; // 0 to 9.99
    float selfIllum = 0.0f;         // amount, 0 to 1
    bool selfIllumColorOn = false;
    Color selfIllumColor{0, 0, 0};
    float opacity = 1.0f; // 0 to 1
    bool twoSided = false;

    struct Slot {
        Texmap* map = nullptr;
        float amount = 1.0f;
        bool enabled = true;
    };
    const std::array<Slot, NTEXMAPS>& slots() const { return slots_; }

private:
    std::array<Slot, NTEXMAPS> slots_{};
};

} // namespace workbench
