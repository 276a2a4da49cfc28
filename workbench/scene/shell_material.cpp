/*
 * Stores one of the shell's two sub-materials and notifies dependents; other indices are ignored.
 */
#include "workbench/scene/shell_material.h"

namespace workbench {

void ShellMaterial::setSubMtl(int i, Mtl* m) {
    if (i != 0 && i != 1)
        return;
    subs_[i] = m;
    NotifyDependents(FOREVER, PART_MTL, REFMSG_CHANGE);
}

} // namespace workbench
