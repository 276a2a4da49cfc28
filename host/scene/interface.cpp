#include "host/scene/interface.h"

#include "host/plugin/core_interfaces.h"

namespace {
Interface* g_core = nullptr;
}

Interface* GetCOREInterface() { return g_core; }

void SetCOREInterface(Interface* ip) { g_core = ip; }

// Before the host has started, the registry answers directly, so plug-ins loaded by a bare
// loader still find each other's core interfaces.
FPInterface* GetCOREInterface(Interface_ID id) {
    return g_core ? g_core->GetFPInterface(id) : CoreInterfaceRegistry::Instance().Find(id);
}

int GetTicksPerFrame() { return g_core ? g_core->GetTicksPerFrame() : TIME_TICKSPERSEC / 30; }

int GetFrameRate() { return g_core ? g_core->GetFrameRate() : 30; }
