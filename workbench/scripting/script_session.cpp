/*
 * Owns one Lua state and runs scripts in it, from a file or a string. Both ways load text only, as
 * mode "t" refuses precompiled chunks, and end in runLoaded, which writes errors to the host's
 * stream and returns false. Globals a script sets stay for later runs of the session.
 */
#include "workbench/scripting/script_session.h"

#include <lua.hpp>

#include "workbench/scripting/interface_binding.h"

namespace workbench::scripting {

namespace {

// The message handler of every run: the error's text followed by the Lua traceback.
int withTraceback(lua_State* L) {
    const char* message = lua_tostring(L, 1);
    // An error value such as a table has no string form yet; luaL_tolstring makes one, through
    // __tostring if defined.
    if (!message)
        message = luaL_tolstring(L, 1, nullptr);
    luaL_traceback(L, L, message, 1);
    return 1;
}

} // namespace

ScriptSession::ScriptSession(Core& core, std::string scenePath, std::ostream& err)
    : host_{core, std::move(scenePath), err, {}}, L_(luaL_newstate()) {
    luaL_openlibs(L_);
    registerHostFunctions(L_, host_);
    // Comes last because names that are already globals are left alone.
    bindInterfaces(L_);
}

ScriptSession::~ScriptSession() {
    lua_close(L_);
}

bool ScriptSession::runFile(const std::string& path, const std::vector<std::string>& args) {
    lua_createtable(L_, static_cast<int>(args.size()), 1);
    lua_pushstring(L_, path.c_str());
    lua_rawseti(L_, -2, 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
        lua_pushstring(L_, args[i].c_str());
        lua_rawseti(L_, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setglobal(L_, "arg");
    return runLoaded(luaL_loadfilex(L_, path.c_str(), "t"));
}

bool ScriptSession::runString(const std::string& code, const std::string& chunkName) {
    // The "@" marks a file name, so messages begin with chunkName and the line.
    return runLoaded(luaL_loadbufferx(L_, code.data(), code.size(), ("@" + chunkName).c_str(), "t"));
}

// Expects the chunk or the load error's text on top of the stack and removes it.
bool ScriptSession::runLoaded(int loadStatus) {
    if (loadStatus != LUA_OK) {
        host_.err << lua_tostring(L_, -1) << "\n";
        lua_pop(L_, 1);
        return false;
    }
    lua_pushcfunction(L_, withTraceback);
    // The handler goes below the chunk, where index -2 finds it.
    lua_insert(L_, -2);
    const int status = lua_pcall(L_, 0, 0, -2);
    if (status != LUA_OK) {
        host_.err << lua_tostring(L_, -1) << "\n";
        lua_pop(L_, 1);
    }
    lua_pop(L_, 1);
    return status == LUA_OK;
}

} // namespace workbench::scripting
