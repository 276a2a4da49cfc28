/*
 * Runs the sky through a MaterialTable local to this call and hands back only the name of its
 * first entry, so the scene settings have to be written to the scene file after this step.
 */
#include "exporter/materials/sky_material.h"

#include "exporter/materials/material_names.h"
#include "exporter/materials/material_script.h"
#include "exporter/materials/material_table.h"
#include "exporter/state/export_run.h"
#include "exporter/state/file_names.h"
#include "exporter/state/scene_settings.h"
#include "host/scene/material.h"

void exportSkyMaterial(SceneSettings& settings, const ExportRun& run, ExportLog* log) {
    if (!settings.skyMaterial)
        return;
    MaterialTable table(run, log);
    const std::string name = scriptSafeMaterialName(settings.skyMaterial->GetName());
    table.addMaterial(settings.skyMaterial, name, 0);
    if (table.entryCount() > 0) {
        // A multi-material sky names its entries "parent/sub"; the scene file must name the one
        // that is compiled.
        const int slot = table.firstSlot();
        table.compileMaterial(slot);
        settings.skyMaterialName = table.findEntry(slot)->name;
    } else {
        // A single space is not an empty name, so writeSceneSettings writes it as the material
        // instead of falling back to the default for the sky type.
        settings.skyMaterialName = " ";
    }
    if (run.options.has(ExportFlag::perObjectMaterialFile))
        writeMaterialScript(run, exportFilePath(run.folder, "scene.material"), log);
}
