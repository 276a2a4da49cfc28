#pragma once
// The host's own functions for scripts: the global table `workbench` (scene, selection, time,
// materials, files, export) and the methods of node and material objects. Edits go through the
// scene model, so they send the change messages its edits send (a move tells the node's
// dependents of a transform change, a selection a selection change, a new material a material
// change) and a replaced scene is announced with the file-open notifications.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "workbench/import/texture_scratch_folder.h"

struct lua_State;

namespace workbench {
class Core;
}

namespace workbench::scripting {

// What the host functions work on. Lives as long as the Lua state it is registered in.
struct ScriptHost {
    Core& core;            // the running host; its scene is the one scripts see
    std::string scenePath; // the scene document or model the scene was read from; empty for none
    std::ostream& err;     // message boxes and warnings of host operations
    // The private folders workbench.load made for embedded textures; removed with the session.
    std::vector<std::unique_ptr<TextureScratchFolder>> textureFolders;
};

// Sets the global `workbench` and the methods of the script objects.
void registerHostFunctions(lua_State* L, ScriptHost& host);

// The functions of `workbench`, in the order the help lists them.
std::vector<std::string> hostFunctionNames();

} // namespace workbench::scripting
