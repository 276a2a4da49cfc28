#pragma once
// The host's own material kinds (standard, blend, baked shell) and bitmap textures as plain
// material data (material_records.h). Live material mode names textures as the viewport loads
// them (texture_name.h).

#include <vector>

#include "exporter/materials/material_records.h"

class ExportLog;
class Mtl;
class Texmap;

// How addTextureLayer blends a layer onto the ones before it.
enum class LayerKind { plain = 0, additive = 1, lightMap = 2 };

// Fills `target` from a host material: colours at time 0, two-sided and opacity flags, and the
// texture units of its diffuse and self-illumination maps. `log` may be null.
void convertStandardMaterial(Mtl* hostMaterial, MaterialEntry& target, bool liveMaterialMode, ExportLog* log);
// Appends at most one texture unit for `texture` (null or of an unsupported kind: none).
void addTextureLayer(std::vector<TextureUnitEntry>& textureUnits, Texmap* texture, int coordinateSet,
                     LayerKind layerKind, bool liveMaterialMode);
