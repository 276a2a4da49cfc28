// The four entry points the host looks up in the Halyard library; nothing else is exported.

#include "host/plugin/entry.h"
#include "viewport/frame/viewport_class_desc.h"

PLUGIN_EXPORT const char* LibDescription() {
    return "";
}

PLUGIN_EXPORT int LibNumberClasses() {
    return 1;
}

PLUGIN_EXPORT ClassDesc* LibClassDesc(int i) {
    return i == 0 ? &viewportClassDesc() : nullptr;
}

PLUGIN_EXPORT ULONG LibVersion() {
    return HOST_API_VERSION;
}
