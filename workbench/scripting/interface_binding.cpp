/*
 * Makes the interfaces published by plug-ins and the core callable from Lua, with one global table
 * per interface name. A walk over the class directory and the core interfaces gathers the
 * descriptors, and both the binding and the Markdown reference are built from that list. Each
 * function becomes a closure over a descriptor pointer and a function ID; a call checks the
 * argument count, converts the arguments, invokes the descriptor and converts the result back. Two
 * registry tables, filled by bindInterfaces, link interfaces and tables in both directions.
 * Descriptors are held as raw pointers, so they must outlive the Lua state.
 */
#include "workbench/scripting/interface_binding.h"

#include <exception>
#include <sstream>
#include <typeinfo>

#include <lua.hpp>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/plugin/core_interfaces.h"
#include "host/plugin/fp_interface.h"
#include "workbench/scripting/lua_values.h"

namespace workbench::scripting {

namespace {

// Registry tables: interface pointer -> global table, and global table -> interface pointer.
constexpr const char* TABLE_OF_INTERFACE = "workbench.interfaceTables";
constexpr const char* INTERFACE_OF_TABLE = "workbench.tableInterfaces";

// Merges by name: a later descriptor with a known name adds only functions whose names are new. If
// the first has open and close and the second close and save, the entry takes open and close from
// the first and save from the second. A null interface or one without a descriptor is skipped.
void addDescriptor(std::vector<PublishedInterface>& out, FPInterface* fpi) {
    FPInterfaceDesc* desc = fpi ? fpi->GetDesc() : nullptr;
    if (!desc)
        return;
    PublishedInterface* entry = nullptr;
    for (PublishedInterface& p : out)
        if (p.name == desc->internal_name)
            entry = &p;
    if (!entry) {
        out.push_back({desc->internal_name, desc->description, {}, {}});
        // Taken after push_back, which may move the elements.
        entry = &out.back();
    }
    for (FPInterfaceDesc* known : entry->descriptors)
        if (known == desc)
            return;
    entry->descriptors.push_back(desc);
    for (const FPFunctionDef& def : desc->functions) {
        bool known = false;
        for (const auto& [owner, f] : entry->functions)
            known = known || f->internal_name == def.internal_name;
        // Stores a pointer into the descriptor's own function list, so that list must not change
        // while the entry is in use.
        if (!known)
            entry->functions.emplace_back(desc, &def);
    }
}

// Runs the call of the closure's function with the script's arguments. Pushes the result and
// answers true, or pushes the error message and answers false; the caller raises it once every
// C++ object of this frame is gone.
bool invokePublished(lua_State* L) {
    auto* desc = static_cast<FPInterfaceDesc*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto fid = static_cast<FunctionID>(lua_tointeger(L, lua_upvalueindex(2)));
    const FPFunctionDef* def = desc->GetFnDef(fid);
    const std::string fn = desc->internal_name + "." + def->internal_name;
    const int given = lua_gettop(L);
    const int wanted = static_cast<int>(def->params.size());
    auto fail = [L](const std::string& message) {
        // Level 1 is the code that called this function, so the message starts with the script's
        // position.
        luaL_where(L, 1);
        lua_pushstring(L, message.c_str());
        lua_concat(L, 2);
        return false;
    };
    // The count must match exactly: no defaults are filled in, and an explicit nil counts as
    // given.
    if (given != wanted) {
        std::string names;
        for (const FPParamDef& p : def->params)
            names += (names.empty() ? "" : ", ") + p.internal_name;
        std::string message = fn + " takes " + std::to_string(wanted) + " argument(s)" +
                              (names.empty() ? "" : " (" + names + ")") + ", " + std::to_string(given) +
                              " given";
        // A colon call passes the table itself first: a function of two parameters then sees three
        // arguments, with its own table at index 1.
        if (given == wanted + 1 && interfaceOfTable(L, 1) == desc)
            message += " (call it as " + fn + "(...), with a dot)";
        return fail(message);
    }
    FPParams params;
    params.params.resize(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        const FPParamDef& p = def->params[static_cast<std::size_t>(i)];
        // An empty string means success; the first argument that fails ends the call before
        // Invoke.
        if (std::string error = toFPValue(L, i + 1, p.type, params[i]); !error.empty())
            return fail(fn + ": argument " + std::to_string(i + 1) + " \"" + p.internal_name + "\" " + error);
    }
    FPValue result;
    if (desc->Invoke(fid, result, &params) != FPS_OK)
        return fail(desc->GetLastError());
    pushFPValue(L, result);
    return true;
}

int callPublished(lua_State* L) {
    try {
        if (invokePublished(L))
            return 1;
    } catch (const std::exception& e) {
        // A result the declared type cannot carry: the plug-in's fault, reported as the call's.
        luaL_where(L, 1);
        lua_pushstring(L, e.what());
        lua_concat(L, 2);
    }
    // Raised outside the try block and its handler, because lua_error may leave by longjmp, which
    // would skip the destructor of the caught exception.
    return lua_error(L);
}

// __index of an interface table: a name the interface does not publish.
int unknownFunction(lua_State* L) {
    // Lua consults __index only for absent keys, so a misspelt name raises an error where a plain
    // table would give nil.
    luaL_getmetafield(L, 1, "__name");
    const char* name = lua_tostring(L, -1);
    const char* key = lua_tostring(L, 2);
    return luaL_error(L, "%s.%s is not a published function of %s", name ? name : "?", key ? key : "?",
                      name ? name : "?");
}

} // namespace

// The class directory is walked before the core interfaces, so its functions win when both publish
// the same names.
std::vector<PublishedInterface> publishedInterfaces() {
    std::vector<PublishedInterface> out;
    ClassDirectory& directory = GetClassDirectory();
    for (int c = 0; c < directory.Count(); ++c)
        if (ClassDesc* cd = directory.At(c))
            for (int i = 0; i < cd->NumInterfaces(); ++i)
                addDescriptor(out, cd->GetInterfaceAt(i));
    for (int i = 0; i < NumCOREInterfaces(); ++i)
        addDescriptor(out, GetCOREInterfaceAt(i));
    return out;
}

void bindInterfaces(lua_State* L) {
    luaL_getsubtable(L, LUA_REGISTRYINDEX, TABLE_OF_INTERFACE);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, INTERFACE_OF_TABLE);
    for (const PublishedInterface& p : publishedInterfaces()) {
        // An existing global is left alone, so library tables are not overwritten and a second run
        // skips names already bound.
        if (lua_getglobal(L, p.name.c_str()) != LUA_TNIL) {
            lua_pop(L, 1);
            continue;
        }
        lua_pop(L, 1);
        lua_createtable(L, 0, static_cast<int>(p.functions.size()));
        for (const auto& [desc, def] : p.functions) {
            lua_pushlightuserdata(L, desc);
            lua_pushinteger(L, def->ID);
            lua_pushcclosure(L, callPublished, 2);
            lua_setfield(L, -2, def->internal_name.c_str());
        }
        lua_createtable(L, 0, 2);
        lua_pushstring(L, p.name.c_str());
        lua_setfield(L, -2, "__name");
        lua_pushcfunction(L, unknownFunction);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        // Each merged descriptor leads to the same table. The cast matters: pushInterfaceTable
        // looks up by FPInterface address, and a base pointer may differ from the derived one once
        // stored as a void pointer.
        for (FPInterfaceDesc* desc : p.descriptors) {
            lua_pushvalue(L, -1);
            lua_rawsetp(L, -4, static_cast<FPInterface*>(desc));
        }
        // The way back holds a single pointer, so interfaceOfTable answers with the first
        // descriptor of a merged table.
        lua_pushvalue(L, -1);
        lua_pushlightuserdata(L, static_cast<FPInterface*>(p.descriptors.front()));
        lua_rawset(L, -4);
        lua_setglobal(L, p.name.c_str());
    }
    lua_pop(L, 2);
}

FPInterface* interfaceOfTable(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TTABLE)
        return nullptr;
    // Made absolute because the pushes below would shift a negative index.
    idx = lua_absindex(L, idx);
    lua_getfield(L, LUA_REGISTRYINDEX, INTERFACE_OF_TABLE);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushvalue(L, idx);
    lua_rawget(L, -2);
    // An unregistered table looks up as nil, which gives a null pointer here.
    auto* fpi = static_cast<FPInterface*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return fpi;
}

// Null becomes nil, and a bound interface becomes the same table that was set as its global. One
// without a table goes out as a handle tagged with the FPInterface pointer type.
void pushInterfaceTable(lua_State* L, FPInterface* fpi) {
    if (!fpi) {
        lua_pushnil(L);
        return;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, TABLE_OF_INTERFACE);
    if (lua_istable(L, -1) && lua_rawgetp(L, -1, fpi) == LUA_TTABLE) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, lua_istable(L, -1) ? 2 : 1);
    pushHandle(L, ScriptPointer{fpi, &typeid(FPInterface*)});
}

// Needs no Lua state, since it reads the descriptors directly; merged interfaces appear once, with
// their functions in gathering order.
std::string interfaceReference() {
    std::ostringstream out;
    for (const PublishedInterface& p : publishedInterfaces()) {
        out << "### " << p.name << "\n\n" << p.description << "\n";
        for (const auto& [desc, def] : p.functions) {
            out << "\n- `" << FPSignature(*desc, *def) << "`: " << def->description << " (id " << def->ID
                << ")\n";
            for (const FPParamDef& param : def->params)
                out << "  - `" << param.internal_name << "` (" << ParamTypeName(param.type)
                    << "): " << param.description << "\n";
        }
        out << "\n";
    }
    return out.str();
}

} // namespace workbench::scripting
