#include "enginematerial/classes/default_material.h"

#include "host/scene/material.h"

namespace gesso {

namespace {

// A standard material at the host's defaults (the base class answers its colours); it has no
// maps and is never edited.
class DefaultStandardMaterial : public StdMat {
public:
    DefaultStandardMaterial() { SetName("Default"); }
    bool GetTwoSided() override { return false; }
    bool MapEnabled(int) override { return false; }
    float GetTexmapAmt(int, TimeValue) override { return 1.0f; }
    float GetOpacity(TimeValue) override { return 1.0f; }
};

} // namespace

Mtl& sharedDefaultMaterial() {
    static DefaultStandardMaterial material;
    return material;
}

} // namespace gesso
