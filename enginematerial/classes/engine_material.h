#pragma once
// The engine material ("Ogre Material", Class_ID (0x48D6E8B2, 0x2530CAD5)): up to four
// techniques, optionally LOD levels, and the host material that represents it in the host's
// viewports and renderer.
//
// References and sub-materials: 0 the "Max viewport/render material" (any host material),
// 1 to 4 techniques 1 to 4 (any host material; the exporter converts what it finds), 5 the
// parameter block "Techniques".

#include "enginematerial/classes/gesso_object.h"

namespace gesso {

class EngineMaterial : public GessoObject<Mtl, Mtl, 5> {
public:
    EngineMaterial();

    Class_ID ClassID() const override;
    std::string GetClassName() const override;

    int NumSubMtls() override { return 5; }
    Mtl* GetSubMtl(int i) override { return sub(i); }
    void SetSubMtl(int i, Mtl* m) override { setSub(i, m); }

    // What the host's viewports and renderer see: the values of the render material, or of the
    // shared default standard material when that slot is empty.
    Color GetAmbient(TimeValue t = 0) override { return shown().GetAmbient(t); }
    Color GetDiffuse(TimeValue t = 0) override { return shown().GetDiffuse(t); }
    Color GetSpecular(TimeValue t = 0) override { return shown().GetSpecular(t); }
    float GetShininess(TimeValue t = 0) override { return shown().GetShininess(t); }
    float GetShinStr(TimeValue t = 0) override { return shown().GetShinStr(t); }
    float GetXParency(TimeValue t = 0) override { return shown().GetXParency(t); }
    float GetSelfIllum(TimeValue t = 0) override { return shown().GetSelfIllum(t); }
    bool GetSelfIllumColorOn(TimeValue t = 0) override { return shown().GetSelfIllumColorOn(t); }
    Color GetSelfIllumColor(TimeValue t = 0) override { return shown().GetSelfIllumColor(t); }

protected:
    ClassDesc2& classDesc() override;

private:
    Mtl& shown();
};

} // namespace gesso
