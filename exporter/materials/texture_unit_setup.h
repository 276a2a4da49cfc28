#pragma once
// Builds engine texture units from TextureUnitEntry records; shared by every material kind.

#include <vector>

#include "exporter/materials/material_records.h"

namespace Ogre {
class Pass;
}
class ExportLog;

// Appends one texture unit per entry to `pass`, in order, and logs "New texture unit " for
// each when `log` is not null. The host's tiling becomes the engine's reciprocal scale and the
// host's rotation the engine's negated one (the two turn the texture in opposite senses).
void setUpTextureUnits(Ogre::Pass& pass, const std::vector<TextureUnitEntry>& units, ExportLog* log);
