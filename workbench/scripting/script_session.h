#pragma once
// One Lua 5.4 environment of the workbench: the standard libraries, the global `workbench`
// (host functions, host_functions.h) and one global table per published function interface of
// the loaded plug-ins (interface_binding.h), bound when the session starts.
//
// A script error (a Lua error, a wrong call of a published function, a failed host operation)
// stops the script; the error's text, which names the script file and line, and the Lua
// traceback go to the session's error stream.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "workbench/scripting/host_functions.h"

struct lua_State;

namespace workbench::scripting {

class ScriptSession {
public:
    // `core` is the running host (installed by the caller) and outlives the session;
    // `scenePath` is where its scene was read from (empty: nowhere). Errors go to `err`.
    ScriptSession(Core& core, std::string scenePath, std::ostream& err);
    ~ScriptSession();
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Runs the script file with the global `arg` = {[0] = path, args...}. True when it ran to its
    // end; false after a script error (reported).
    bool runFile(const std::string& path, const std::vector<std::string>& args = {});
    // Runs `code` as a chunk called `chunkName` (shown in error messages as the file name).
    bool runString(const std::string& code, const std::string& chunkName);

    lua_State* state() { return L_; }
    // Where the scene currently comes from (workbench.load changes it).
    const std::string& scenePath() const { return host_.scenePath; }

private:
    bool runLoaded(int loadStatus);

    ScriptHost host_;
    lua_State* L_;
};

} // namespace workbench::scripting
