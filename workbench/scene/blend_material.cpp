/*
 * Changes the blend material's parts, storing each value before notifying dependents, so that they
 * read the new one.
 */
#include "workbench/scene/blend_material.h"

namespace workbench {

void BlendMaterial::setSubMtl(int i, Mtl* m) {
    // Other indices change nothing and notify nobody.
    if (i != 0 && i != 1)
        return;
    subs_[i] = m;
    NotifyDependents(FOREVER, PART_MTL, REFMSG_CHANGE);
}

void BlendMaterial::setMask(Texmap* mask) {
    mask_ = mask;
    NotifyDependents(FOREVER, PART_TEXMAP, REFMSG_CHANGE);
}

void BlendMaterial::setMixAmount(float amount) {
    mix_ = amount;
    NotifyDependents(FOREVER, PART_MTL, REFMSG_CHANGE);
}

} // namespace workbench
