/*
 * Tells the host what the exporter is called and how to create it, through one static descriptor.
 */
#include "exporter/frame/exporter_class_desc.h"

#include "common/plugin_ids.h"
#include "exporter/frame/scene_exporter.h"
#include "exporter/frame/strings.h"

void* ExporterClassDesc::Create(bool) {
    // The cast fixes which base address the void pointer carries, since the host casts it back to
    // SceneExport.
    return static_cast<SceneExport*>(new SceneExporter());
}

std::string ExporterClassDesc::ClassName() {
    return GetString(IDS_CLASS_NAME);
}

SClass_ID ExporterClassDesc::SuperClassID() {
    return TALLOW_SUPER_CLASS_ID;
}

Class_ID ExporterClassDesc::ClassID() {
    return TALLOW_CLASS_ID;
}

std::string ExporterClassDesc::Category() {
    return GetString(IDS_CATEGORY);
}

HINSTANCE ExporterClassDesc::HInstance() {
    // Any address inside this library identifies its module.
    return ModuleHandleOf(reinterpret_cast<const void*>(&exporterClassDesc));
}

ExporterClassDesc& exporterClassDesc() {
    static ExporterClassDesc desc;
    return desc;
}
