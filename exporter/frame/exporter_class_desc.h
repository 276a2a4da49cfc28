#pragma once
// The exporter's class descriptor: how the host lists and creates the scene exporter. One static
// instance lives from library load to unload (exporterClassDesc()).

#include "host/plugin/class_desc.h"

class ExporterClassDesc : public ClassDesc2 {
public:
    int IsPublic() override { return 1; }
    // A new SceneExporter, as SceneExport*; the host deletes it after the export.
    void* Create(bool loading = false) override;
    std::string ClassName() override;
    SClass_ID SuperClassID() override;
    Class_ID ClassID() override;
    std::string Category() override;
    std::string InternalName() override { return "Tallow"; }
    HINSTANCE HInstance() override;
};

ExporterClassDesc& exporterClassDesc();
