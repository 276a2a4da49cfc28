#include "host/scene/interface.h"

namespace {
Interface* g_core = nullptr;
}

Interface* GetCOREInterface() { return g_core; }

void SetCOREInterface(Interface* ip) { g_core = ip; }

FPInterface* GetCOREInterface(Interface_ID id) { return g_core ? g_core->GetFPInterface(id) : nullptr; }

int GetTicksPerFrame() { return g_core ? g_core->GetTicksPerFrame() : TIME_TICKSPERSEC / 30; }

int GetFrameRate() { return g_core ? g_core->GetFrameRate() : 30; }
