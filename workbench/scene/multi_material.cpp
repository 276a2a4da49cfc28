/*
 * Keeps a table of sub-material pointers that reads as null outside its range, and tells
 * dependents after a change.
 */
#include "workbench/scene/multi_material.h"

namespace workbench {

Mtl* MultiMaterial::GetSubMtl(int i) {
    if (i < 0 || i >= NumSubMtls())
        return nullptr;
    return subs_[static_cast<size_t>(i)];
}

void MultiMaterial::setSubMtl(int i, Mtl* m) {
    if (i < 0)
        return;
    // Writing place 4 of a two-place table makes five, with 2 and 3 null.
    if (i >= NumSubMtls())
        subs_.resize(static_cast<size_t>(i) + 1, nullptr);
    subs_[static_cast<size_t>(i)] = m;
    NotifyDependents(FOREVER, PART_MTL, REFMSG_CHANGE);
}

void MultiMaterial::setNumSubMtls(int n) {
    subs_.resize(n > 0 ? static_cast<size_t>(n) : 0, nullptr);
    NotifyDependents(FOREVER, PART_MTL, REFMSG_CHANGE);
}

} // namespace workbench
