/*
 * Sets up the material's parameter block and picks whose values the host sees: slot 0's material,
 * or else the shared default.
 */
#include "enginematerial/classes/engine_material.h"

#include "common/plugin_ids.h"
#include "enginematerial/classes/default_material.h"
#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/param_blocks.h"

namespace gesso {

EngineMaterial::EngineMaterial() {
    sharedDefaultMaterial();
    materialBlockDesc();
    makeBlock();
}

Class_ID EngineMaterial::ClassID() const {
    return GESSO_MATERIAL_CLASS_ID;
}

std::string EngineMaterial::GetClassName() const {
    return materialClassDesc().ClassName();
}

ClassDesc2& EngineMaterial::classDesc() {
    return materialClassDesc();
}

// Slot 0 is read again on each call, so no pointer to its material is cached here.
Mtl& EngineMaterial::shown() {
    Mtl* render = sub(0);
    return render ? *render : sharedDefaultMaterial();
}

} // namespace gesso
