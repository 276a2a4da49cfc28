#pragma once
// The published function table of "OgreViewPort": every function's id, internal name,
// description, result and parameters, in the order scripts list them. The dispatcher, the Lua
// binding and the scripting reference are all driven by it.

#include <vector>

#include "host/plugin/fp_interface.h"

// Ids 0 to 32, declared in the interface's own order (1, 3, 0, 2, 6 ... 25, 4, 5, 26 ... 32).
const std::vector<FPFunctionDef>& viewportFunctionTable();
