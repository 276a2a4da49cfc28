/*
 * Fills the records from the arguments alone and reads nothing from the host objects, so the other
 * fields keep their defaults.
 */
#include "exporter/materials/engine_material_entry.h"

MaterialEntry makeEngineMaterialEntry(Mtl* engineMaterial, const std::string& name, DWORD unlitSwitch) {
    MaterialEntry entry;
    entry.hostMaterial = engineMaterial;
    entry.name = name;
    entry.unlitSwitch = unlitSwitch;
    return entry;
}

void addEngineTextureUnit(std::vector<TextureUnitEntry>& textureUnits, Texmap*) {
    textureUnits.emplace_back();
}
