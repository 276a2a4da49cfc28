#pragma once
// Entries for the classes of the engine-material plug-in. Their authored techniques, passes and
// texture units are not read yet: an engine material is entered like a material without host
// settings, and an engine texture unit like a texture unit without a texture.

#include <string>
#include <vector>

#include "exporter/materials/material_records.h"

class Mtl;
class Texmap;

// An entry with the defaults for `engineMaterial` under `name`.
MaterialEntry makeEngineMaterialEntry(Mtl* engineMaterial, const std::string& name, DWORD unlitSwitch);
// Appends one texture unit with the defaults for `engineTextureUnit`.
void addEngineTextureUnit(std::vector<TextureUnitEntry>& textureUnits, Texmap* engineTextureUnit);
