/*
 * Collects the materials of one object as records by slot and later compiles them one at a time.
 * Adding a material picks the conversion by class ID, starts a clean record in its slot and lets
 * the converter fill it; in a file export the textures are then placed and the record renamed to
 * match. Compiling hands a finished record to the engine side together with the run's queue,
 * viewport and log. The run's engine context and queue are held by reference, so changes to them
 * show up here.
 */
#include "exporter/materials/material_table.h"

#include "common/plugin_ids.h"
#include "exporter/materials/engine_material_conversion.h"
#include "exporter/materials/engine_material_records.h"
#include "exporter/materials/material_compile.h"
#include "exporter/materials/material_names.h"
#include "exporter/state/export_log.h"
#include "exporter/state/export_run.h"
#include "exporter/state/texture_shipment.h"
#include "host/scene/material.h"

MaterialTable::MaterialTable(const ExportRun& run, ExportLog* log)
    : MaterialTable(run, log, run.engine.viewportInterface) {}

MaterialTable::MaterialTable(const ExportRun& run, ExportLog* log, IOgreViewPort* viewport)
    : engine_(run.engine), queue_(run.materials), textures_(run.textures), log_(log), viewport_(viewport) {}

bool MaterialTable::addMaterial(Mtl* hostMaterial, const std::string& name, DWORD unlitSwitch) {
    // Stored before the shell is replaced: for a baked shell currentMaterial() returns the shell,
    // while the entry's hostMaterial points to the baked sub-material.
    currentMaterial_ = hostMaterial;
    Mtl* material = hostMaterial;
    if (material && material->ClassID() == BAKE_SHELL_CLASS_ID) {
        logLine("addMaterial '" + name + "' is baked class, getting second submaterial\r\n");
        material = material->GetSubMtl(1);
    }
    // Tested after the shell substitution, so that a baked engine material is entered as one
    // instead of being read through the standard colour accessors it does not have.
    if (material && material->ClassID() == GESSO_MATERIAL_CLASS_ID) {
        convertEngineMaterial(material, startEntry(0, material, name, unlitSwitch));
        return false;
    }
    if (!material) {
        // Nothing to convert (no material, or a shell without its baked material): the object
        // still gets its one engine material.
        addDefaultMaterial(name, unlitSwitch);
        return false;
    }
    if (material->ClassID() != MULTI_CLASS_ID) {
        convertStandardMaterial(material, startEntry(0, material, name, unlitSwitch));
        return false;
    }
    addMultiMaterial(material, unlitSwitch);
    return true;
}

void MaterialTable::addMultiMaterial(Mtl* multi, DWORD unlitSwitch) {
    // Counts empty places too, because face material IDs wrap at this number. With four places and
    // the second empty, the slots are 0, 2 and 3, entryCount() is 3 and idCount() is 4.
    multiPlaces_ = multi->NumSubMtls();
    for (int i = 0; i < multi->NumSubMtls(); ++i) {
        Mtl* sub = multi->GetSubMtl(i);
        if (!sub)
            continue;
        const std::string name = subMaterialName(multi->GetName(), sub->GetName(), engine_.engineMaterialMode,
                                                 engine_.liveMaterialMode);
        if (sub->ClassID() == GESSO_MATERIAL_CLASS_ID)
            convertEngineMaterial(sub, startEntry(i, sub, name, unlitSwitch));
        else
            convertStandardMaterial(sub, startEntry(i, sub, name, unlitSwitch));
    }
}

void MaterialTable::addDefaultMaterial(const std::string& name, DWORD unlitSwitch) {
    startEntry(0, nullptr, name, unlitSwitch);
}

MaterialEntry& MaterialTable::startEntry(int slot, Mtl* hostMaterial, const std::string& name,
                                         DWORD unlitSwitch) {
    // Assigning a blank record clears whatever an earlier material left in the slot. Map nodes do
    // not move, so the returned reference stays good while other slots are added.
    MaterialEntry& entry = entries_[slot] = MaterialEntry{};
    entry.hostMaterial = hostMaterial;
    entry.name = name;
    entry.unlitSwitch = unlitSwitch;
    return entry;
}

void MaterialTable::compileMaterial(int slot) {
    // The lookup inserts a blank entry for an unknown slot, which entryCount() then includes;
    // having no name, it compiles to nothing.
    compileEngineMaterial(entries_[slot], engine_, queue_, viewport_, log_);
}

// The leading "::" is needed because this member hides the free function of the same name.
// Textures are shipped second, since the conversion is what fills in the units.
void MaterialTable::convertStandardMaterial(Mtl* hostMaterial, MaterialEntry& target) {
    ::convertStandardMaterial(hostMaterial, target, engine_.liveMaterialMode, log_);
    shipTextures(target);
}

void MaterialTable::convertEngineMaterial(Mtl* hostMaterial, MaterialEntry& target) {
    ::convertEngineMaterial(hostMaterial, target, engine_.liveMaterialMode, log_);
    shipTextures(target);
}

// Runs only in a file export that also writes materials; in the other modes the names set by the
// conversion stay.
void MaterialTable::shipTextures(MaterialEntry& target) {
    // A written material names the texture placed beside the export.
    if (!textures_ || engine_.liveMaterialMode || engine_.engineMaterialMode ||
        !(queue_.converterFlags & ConverterFlag::exportMaterials))
        return;
    // A unit without a host file name has no bitmap to place and keeps its texture name.
    auto ship = [&](std::vector<TextureUnitEntry>& units) {
        for (TextureUnitEntry& unit : units)
            if (!unit.hostFileName.empty())
                unit.textureName = textures_->place(unit.hostFileName, target.name);
    };
    ship(target.textureUnits);
    if (!target.engineData)
        return;
    // The converted data is shared and kept as it is: the entry gets a copy with the names.
    auto data = std::make_shared<EngineMaterialData>(*target.engineData);
    for (TechniqueEntry& technique : data->techniques)
        for (PassEntry& pass : technique.passes)
            ship(pass.textureUnits);
    // Only this entry moves to the renamed copy; other holders of the old data still see the old
    // names.
    target.engineData = std::move(data);
}

// Appends to the caller's list without shipping: a unit added through this call is not renamed to
// a placed file unless shipTextures later runs on its entry.
void MaterialTable::addTextureLayer(std::vector<TextureUnitEntry>& textureUnits, Texmap* texture,
                                    int coordinateSet, LayerKind layerKind) {
    ::addTextureLayer(textureUnits, texture, coordinateSet, layerKind, engine_.liveMaterialMode);
}

// Uses find, not the index operator, so that asking for a missing slot does not create it.
const MaterialEntry* MaterialTable::findEntry(int slot) const {
    auto it = entries_.find(slot);
    return it == entries_.end() ? nullptr : &it->second;
}

void MaterialTable::logLine(const std::string& text) {
    if (log_)
        log_->logMessage(text);
}
