// The four entry points the host looks up in the Gesso library; nothing else is exported.

#include "enginematerial/plugin/class_descs.h"
#include "enginematerial/plugin/strings.h"
#include "host/plugin/entry.h"
#include "host/ui/custom_controls.h"

namespace {
// The panels use the host's custom controls; they are initialised once, when the host first
// asks for the library's classes.
void startLibrary() {
    static const bool started = [] {
        InitCustomControls(ModuleHandleOf(reinterpret_cast<const void*>(&LibVersion)));
        return true;
    }();
    (void)started;
}
} // namespace

PLUGIN_EXPORT const char* LibDescription() {
    return gesso::GetString(IDS_LIB_DESCRIPTION).c_str();
}

PLUGIN_EXPORT int LibNumberClasses() {
    startLibrary();
    return gesso::kClassCount;
}

PLUGIN_EXPORT ClassDesc* LibClassDesc(int i) {
    startLibrary();
    return gesso::classDescAt(i);
}

PLUGIN_EXPORT ULONG LibVersion() {
    return HOST_API_VERSION;
}
