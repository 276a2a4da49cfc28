#pragma once
// Values between Lua and the host: scene objects as script objects, and function-publishing
// values (FPValue) converted by their parameter type.
//
// Script objects (nodes, materials, texture maps) are full userdata holding a borrowed pointer
// and the scene generation they belong to; one object per pointer, so == compares identity.
// When the script replaces the scene (ScriptScene::replaced), every object of the old scene goes
// stale and using it is a script error, never a dangling pointer.
//
// Pointers of generic values (TYPE_VALUE) reach scripts as handles: full userdata that keep
// the pointer and its C++ type, print as "handle 0x... (Type*)" and compare equal when address
// and type are. A handle passed back to a value parameter arrives with its type, so a plug-in
// reads it only as what it was handed out as. Handles borrow: they are valid while the plug-in
// keeps the object.
//
// Errors are returned as text (empty: none) so that callers raise the Lua error after every C++
// object of theirs is gone (lua_error does not unwind C++ frames).

#include <cstdint>
#include <string>

#include "host/plugin/fp_value.h"

struct lua_State;
class INode;
class Mtl;
class Texmap;

namespace workbench::scripting {

// Metatable names of the script objects.
inline constexpr const char* NODE_TYPE = "workbench.node";
inline constexpr const char* MATERIAL_TYPE = "workbench.material";
inline constexpr const char* TEXMAP_TYPE = "workbench.texmap";
inline constexpr const char* HANDLE_TYPE = "workbench.handle";

// The generation of the scene scripts see; bumped whenever the scene is replaced.
std::uint64_t& sceneGeneration();

// Pushes the script object for `node` (nil for null).
void pushNode(lua_State* L, INode* node);
void pushMaterial(lua_State* L, Mtl* mtl);
void pushTexmap(lua_State* L, Texmap* map);

// Pushes a handle of `pointer` (nil for a null address).
void pushHandle(lua_State* L, const ScriptPointer& pointer);

// Makes the script object of `object`, when there is one, stale (the object is being deleted).
void forgetObject(lua_State* L, void* object);

// The object at stack index `idx` when it is a live object of that type; null with `error` set
// when it is not one (or stale). nil gives null without an error when `nilAllowed`.
INode* toNode(lua_State* L, int idx, bool nilAllowed, std::string& error);
Mtl* toMaterial(lua_State* L, int idx, bool nilAllowed, std::string& error);
Texmap* toTexmap(lua_State* L, int idx, bool nilAllowed, std::string& error);

// What a script value at `idx` is called in error messages ("integer", "string", "node",
// "handle", ...).
std::string scriptTypeName(lua_State* L, int idx);

// Converts the Lua value at `idx` to an argument of type `type` (index values are 1-based in
// scripts and 0-based in `out`). For a value parameter, scene objects travel as pointers of
// their host type (INode, Mtl, Texmap), interface tables as FPInterface pointers, handles as
// the typed pointer they keep, integers as integers. Empty when it converts, else what was
// expected and found, for example "must be integer, got string".
std::string toFPValue(lua_State* L, int idx, ParamType2 type, FPValue& out);

// Pushes `value` as scripts see it: numbers, booleans, strings; colours as {r=, g=, b=} and
// points as {x=, y=, z=}; host objects as script objects; interfaces as their global table when
// there is one; pointers of generic values as handles; lists as arrays. Index values become
// 1-based.
void pushFPValue(lua_State* L, const FPValue& value);

} // namespace workbench::scripting
