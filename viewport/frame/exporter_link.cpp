/*
 * Finds the exporter by its ids on every call and keeps no pointer.
 */
#include "viewport/frame/exporter_link.h"

#include "common/exporter_interface.h"
#include "common/plugin_ids.h"
#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/scene/interface.h"

ITallow* findExporterCore() {
    return static_cast<ITallow*>(GetCOREInterface(TALLOW_INTERFACE_ID));
}

ITallow* findExporter() {
    if (ClassDesc* cd = GetClassDirectory().FindClass(TALLOW_SUPER_CLASS_ID, TALLOW_CLASS_ID))
        if (FPInterface* fpi = cd->GetInterface(TALLOW_INTERFACE_ID))
            return static_cast<ITallow*>(fpi);
    // Reached both when the class is not registered and when its descriptor lacks the interface.
    return findExporterCore();
}
