#pragma once
// Engine materials of the Gesso plug-in as plain data (engine_material_records.h), read through
// the host's generic object interface: sub-materials and sub-maps, the parameter blocks by the ids
// of common/gesso_params.h, and the pass and texture-unit interfaces of common/gesso_objects.h.
// All values are read at time 0. Empty and switched-off slots are skipped without a message.

#include <vector>

#include "exporter/materials/engine_material_records.h"

class Mtl;
class Texmap;
class ExportLog;
namespace Ogre {
class Material;
}

// Fills `entry` (whose name, slot and host material the caller set) from the Gesso material
// `material`: marks it an engine material and converts its techniques. Host materials and maps
// found in technique, pass and texture slots take the standard conversion
// (standard_material_conversion.h) in the run's material mode, logging to `log` (may be null).
void convertEngineMaterial(Mtl* material, MaterialEntry& entry, bool liveMaterialMode, ExportLog* log);
// One technique slot holding a Gesso technique: its passes.
void convertEngineTechnique(Mtl* technique, TechniqueEntry& entry, bool liveMaterialMode, ExportLog* log);
// One pass slot holding a Gesso pass. A named, switched-on program first has the pass prepare its
// parameter set; the entry then shares that set (which may be none, `*ProgramProblem` says why).
void convertEnginePass(Mtl* pass, PassEntry& entry, bool liveMaterialMode);
// A host material in a technique or pass slot: the standard conversion, as a pass.
void convertStandardMaterialToPass(Mtl* material, PassEntry& entry, bool liveMaterialMode, ExportLog* log);

// The Gesso texture-unit branch of addTextureLayer: appends one unit read from `unit`'s block and
// bitmap. The texture name follows the rule for host bitmaps (`liveMaterialMode`: the full
// resolved path; else the bare file name; an empty name stays empty).
void addEngineTextureUnit(std::vector<TextureUnitEntry>& textureUnits, Texmap* unit, bool liveMaterialMode);

// Builds `entry`'s engine data into `material`, which holds exactly one technique with one pass
// (new, or emptied for a rebuild). A named program without a parameter set is left out of its
// pass, with a line in `log` (may be null) that says which and why. Engine exceptions reach the
// caller.
void compileEngineMaterial(const MaterialEntry& entry, Ogre::Material& material, ExportLog* log);
