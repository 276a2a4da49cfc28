// The four entry points the host looks up in the Tallow library; nothing else is exported.

#include "exporter/frame/exporter_class_desc.h"
#include "exporter/frame/strings.h"
#include "exporter/frame/tallow_interface.h"
#include "host/plugin/entry.h"

namespace {
// The published interfaces live from load to unload, like the class descriptor they attach to.
[[maybe_unused]] const bool interfacesPublished = (tallowClassInterface(), tallowCoreInterface(), true);
} // namespace

PLUGIN_EXPORT const char* LibDescription() {
    return GetString(IDS_LIBDESCRIPTION).c_str();
}

PLUGIN_EXPORT int LibNumberClasses() {
    return 1;
}

PLUGIN_EXPORT ClassDesc* LibClassDesc(int i) {
    return i == 0 ? &exporterClassDesc() : nullptr;
}

PLUGIN_EXPORT ULONG LibVersion() {
    return HOST_API_VERSION;
}
