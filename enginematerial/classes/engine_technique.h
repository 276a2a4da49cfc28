#pragma once
// The engine technique ("Ogre Techniqe", Class_ID (0x2D002E26, 0x464150F8)): up to four passes.
//
// References and sub-materials: 0 to 3 passes 1 to 4 (any host material), 4 the parameter block
// "Techniques".

#include "enginematerial/classes/gesso_object.h"

namespace gesso {

class EngineTechnique : public GessoObject<Mtl, Mtl, 4> {
public:
    EngineTechnique();

    Class_ID ClassID() const override;
    std::string GetClassName() const override;

    int NumSubMtls() override { return 4; }
    Mtl* GetSubMtl(int i) override { return sub(i); }
    void SetSubMtl(int i, Mtl* m) override { setSub(i, m); }

    // The block's four "on" switches as of the last update.
    bool passOn(int i) const { return i >= 0 && i < 4 && on_[i]; }
    void Update(TimeValue t, Interval& valid) override;

    // What the host sees: the values of pass 1, black and 1.0 when that slot is empty.
    Color GetAmbient(TimeValue t = 0) override;
    Color GetDiffuse(TimeValue t = 0) override;
    Color GetSpecular(TimeValue t = 0) override;
    float GetShininess(TimeValue t = 0) override;
    float GetShinStr(TimeValue t = 0) override;
    float GetXParency(TimeValue t = 0) override;

protected:
    ClassDesc2& classDesc() override;
    void copyOwnTo(GessoObject& copy) override;

private:
    bool on_[4] = {true, true, true, true};
};

} // namespace gesso
