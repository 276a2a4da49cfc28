#include "exporter/materials/sky_material.h"

#include "exporter/frame/exporter_state.h"
#include "exporter/frame/file_names.h"
#include "exporter/materials/material_names.h"
#include "exporter/materials/material_table.h"
#include "host/scene/material.h"

void exportSkyMaterial(SceneSettings& settings, ExportLog* log) {
    if (!settings.skyMaterial)
        return;
    MaterialTable table(log);
    const std::string name = whiteSpaceToUnderscore(settings.skyMaterial->GetName());
    table.addMaterial(settings.skyMaterial, name, 0);
    if (table.entryCount() > 0) {
        // A multi-material sky names its entries "parent/sub"; the scene file must name the one
        // that is compiled.
        const int slot = table.firstSlot();
        table.compileMaterial(slot);
        settings.skyMaterialName = table.findEntry(slot)->name;
    } else {
        settings.skyMaterialName = " ";
    }
    if (exportOptions().has(ExportFlag::perObjectMaterialFile))
        table.writeMaterials(exportFilePath("scene.material"));
}
