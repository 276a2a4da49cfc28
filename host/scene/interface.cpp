#include "host/scene/interface.h"

#include "host/plugin/core_interfaces.h"
#include "host/plugin/notify.h"

namespace {
Interface* g_core = nullptr;
}

Interface* GetCOREInterface() {
    return g_core;
}

void SetCOREInterface(Interface* ip) {
    if (ip == g_core)
        return;
    if (g_core)
        BroadcastNotification(NOTIFY_SYSTEM_SHUTDOWN);
    g_core = ip;
    if (g_core)
        BroadcastNotification(NOTIFY_SYSTEM_STARTUP);
}

// The host's own answer first; then the registry, where FP_CORE interfaces register themselves
// (also before the host has started, so plug-ins loaded by a bare loader find each other).
FPInterface* GetCOREInterface(Interface_ID id) {
    if (g_core)
        if (FPInterface* fpi = g_core->GetFPInterface(id))
            return fpi;
    return CoreInterfaceRegistry::Instance().Find(id);
}

int GetTicksPerFrame() {
    return g_core ? g_core->GetTicksPerFrame() : TIME_TICKSPERSEC / 30;
}

int GetFrameRate() {
    return g_core ? g_core->GetFrameRate() : 30;
}
