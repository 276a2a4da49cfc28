/*
 * Moves values across the border between Lua and the host in both directions. toFPValue picks its
 * check by the declared parameter type and fills an FPValue, pushFPValue goes back by the value's
 * own type, and list types convert element by element. Scene pointers travel in boxes that
 * pushObject keeps in a registry cache and toObject checks against sceneGeneration(), so raising
 * that counter makes all earlier boxes unusable at once. Pointers of generic values travel as
 * handles, which have no generation check. Conversions to C++ report failure as text, which must
 * be tested before the result is used.
 */
#include "workbench/scripting/lua_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <cxxabi.h>

#include <lua.hpp>

#include "host/scene/material.h"
#include "host/scene/node.h"
#include "host/scene/texmap.h"
#include "workbench/scripting/interface_binding.h"

namespace workbench::scripting {

namespace {

// The userdata behind a node, material or texture map. Only the metatable tells which of the three
// `object` points to, so it has to be checked before the cast.
struct ObjectBox {
    void* object;
    // The scene generation at the time of the push. forgetObject sets it to 0, which does not
    // match a live scene because sceneGeneration() starts at 1.
    std::uint64_t generation;
};

// Registry table of the script objects made so far, by pointer; weak values, so objects the
// script dropped are collected.
constexpr const char* OBJECT_CACHE = "workbench.objects";

// Leaves one value on the stack: nil, the cached box or a new one. luaL_setmetatable only looks
// `type` up in the registry, so that metatable must be registered before the first push; toObject
// would reject a box without it.
void pushObject(lua_State* L, void* object, const char* type) {
    if (!object) {
        lua_pushnil(L);
        return;
    }
    // luaL_getsubtable pushes the cache either way and returns 0 when it has just made it, so the
    // weak mode is set once.
    if (luaL_getsubtable(L, LUA_REGISTRYINDEX, OBJECT_CACHE) == 0) {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_rawgetp(L, -1, object);
    // A cached box counts only with the same type and the current generation. An address can be
    // reused after its object was deleted; the old box then stays stale for scripts that kept it,
    // and the new object gets its own box below.
    if (auto* box = static_cast<ObjectBox*>(luaL_testudata(L, -1, type));
        box && box->generation == sceneGeneration()) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    auto* box = static_cast<ObjectBox*>(lua_newuserdatauv(L, sizeof(ObjectBox), 0));
    box->object = object;
    box->generation = sceneGeneration();
    luaL_setmetatable(L, type);
    lua_pushvalue(L, -1);
    // Index -3 is the cache: above it lie the new box and the copy that this call pops. Removing
    // the cache next leaves the box alone on the stack.
    lua_rawsetp(L, -3, object);
    lua_remove(L, -2);
}

// With `nilAllowed` a null result is ambiguous, and only `error` tells a passed nil from a
// refusal. The texts start with a verb so that a caller can put the argument's name in front.
void* toObject(lua_State* L, int idx, const char* type, const char* what, bool nilAllowed,
               std::string& error) {
    if (nilAllowed && lua_isnoneornil(L, idx))
        return nullptr;
    auto* box = static_cast<ObjectBox*>(luaL_testudata(L, idx, type));
    if (!box) {
        error = std::string("must be ") + what + ", got " + scriptTypeName(L, idx);
        return nullptr;
    }
    // Compared before `object` is handed out, since the pointer in a stale box may no longer point
    // to a living object.
    if (box->generation != sceneGeneration()) {
        error = std::string("is a ") + what + " that was deleted, or of a scene that was replaced since";
        return nullptr;
    }
    return box->object;
}

// The type test refuses numeric strings, which lua_tointegerx would accept. Reals with an integral
// value pass: 3.0 gives 3, while 3.5 and "3" give false.
bool toInteger(lua_State* L, int idx, lua_Integer& out) {
    if (lua_type(L, idx) != LUA_TNUMBER)
        return false;
    int isInteger = 0;
    out = lua_tointegerx(L, idx, &isInteger);
    return isInteger != 0;
}

// A table's field `key` or, failing that, its array element `i`, as a number. Raw reads: a
// metamethod must not raise an error through this frame.
bool numberField(lua_State* L, int table, const char* key, int i, float& out) {
    // `table` must be an absolute index, because the pushed key shifts relative ones.
    lua_pushstring(L, key);
    lua_rawget(L, table);
    // Only a missing key falls back to the array element; a key that holds something other than a
    // number fails.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_rawgeti(L, table, i);
    }
    const bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok)
        out = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
}

// Each component chooses between key and position by itself: with the keys x, y, z, the table {x =
// 1, 5, 6, 7} gives 1, 6, 7, as y and z come from elements 2 and 3. When the result is false,
// `out` may be partly written.
bool threeNumbers(lua_State* L, int idx, const char* k0, const char* k1, const char* k2, float out[3]) {
    if (lua_type(L, idx) != LUA_TTABLE)
        return false;
    const int t = lua_absindex(L, idx);
    return numberField(L, t, k0, 1, out[0]) && numberField(L, t, k1, 2, out[1]) &&
           numberField(L, t, k2, 3, out[2]);
}

std::string expected(lua_State* L, int idx, ParamType2 type) {
    return std::string("must be ") + ParamTypeName(type) + ", got " + scriptTypeName(L, idx);
}

// Writes what scripts see of a handle, "handle 0x... (Type*)", to `text`.
void describeHandle(const ScriptPointer& handle, char* text, std::size_t size) {
    if (!handle.type) {
        std::snprintf(text, size, "handle %p (untyped)", handle.address);
        return;
    }
    int status = 0;
    // The demangled name is allocated with malloc and belongs to this function, hence the free
    // below. When demangling fails, the raw type name is printed instead.
    char* name = abi::__cxa_demangle(handle.type->name(), nullptr, nullptr, &status);
    std::snprintf(text, size, "handle %p (%s)", handle.address,
                  status == 0 && name ? name : handle.type->name());
    std::free(name);
}

int handleToString(lua_State* L) {
    const auto* handle = static_cast<const ScriptPointer*>(luaL_testudata(L, 1, HANDLE_TYPE));
    if (!handle)
        return luaL_argerror(L, 1, "handle expected");
    char text[512];
    describeHandle(*handle, text, sizeof text);
    lua_pushstring(L, text);
    return 1;
}

// Lua can call __eq with a handle and some other userdata, so both operands are tested; a mixed
// pair is unequal, not an error.
int handlesEqual(lua_State* L) {
    const auto* a = static_cast<const ScriptPointer*>(luaL_testudata(L, 1, HANDLE_TYPE));
    const auto* b = static_cast<const ScriptPointer*>(luaL_testudata(L, 2, HANDLE_TYPE));
    lua_pushboolean(L, a && b && *a == *b);
    return 1;
}

// The generic value a script passes: nothing, a number, a bool or a string as that value; a
// scene object or an interface table as a pointer of its own host type; a handle as the typed
// pointer it keeps.
std::string toScriptValue(lua_State* L, int idx, ScriptValue& out) {
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL:
        out = ScriptValue();
        return {};
    case LUA_TBOOLEAN:
        out = ScriptValue::Boolean(lua_toboolean(L, idx) != 0);
        return {};
    case LUA_TNUMBER: {
        lua_Integer i = 0;
        // Integral reals become integers here too: 2.0 arrives as Integer(2), 2.5 as Real(2.5).
        out = toInteger(L, idx, i) ? ScriptValue::Integer(i) : ScriptValue::Real(lua_tonumber(L, idx));
        return {};
    }
    case LUA_TSTRING:
        out = ScriptValue::String(lua_tostring(L, idx));
        return {};
    case LUA_TLIGHTUSERDATA:
        out = ScriptValue::Pointer(lua_touserdata(L, idx));
        return {};
    default:
        break;
    }
    std::string error;
    if (const auto* handle = static_cast<const ScriptPointer*>(luaL_testudata(L, idx, HANDLE_TYPE))) {
        out = ScriptValue::Pointer(*handle);
        return {};
    }
    // The metatable has matched at this point, so toNode can fail only on a stale box; `out` then
    // holds a null pointer beside the error text. Materials and texture maps work the same way.
    if (luaL_testudata(L, idx, NODE_TYPE)) {
        out = ScriptValue::Pointer(toNode(L, idx, false, error));
        return error;
    }
    if (luaL_testudata(L, idx, MATERIAL_TYPE)) {
        out = ScriptValue::Pointer(toMaterial(L, idx, false, error));
        return error;
    }
    if (luaL_testudata(L, idx, TEXMAP_TYPE)) {
        out = ScriptValue::Pointer(toTexmap(L, idx, false, error));
        return error;
    }
    if (FPInterface* fpi = interfaceOfTable(L, idx)) {
        out = ScriptValue::Pointer(fpi);
        return {};
    }
    return "must be a value (nil, number, boolean, string, object, interface or handle), got " +
           scriptTypeName(L, idx);
}

// Each element goes through toFPValue with the list's base type and is unpacked as E, so E must be
// the C++ type stored for that base type. `out` is written only once every element has converted.
// For an integer list, {1, "a"} fails with "element 2 must be integer, got string".
template <class E> std::string toList(lua_State* L, int idx, ParamType2 type, FPValue& out) {
    if (lua_type(L, idx) != LUA_TTABLE)
        return expected(L, idx, type);
    const int t = lua_absindex(L, idx);
    std::vector<E> items;
    // The raw length, so no __len metamethod runs. A hole within it is read as nil: an error in
    // lists of numbers or strings, a null entry in lists of scene objects.
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, t));
    for (lua_Integer i = 1; i <= n; ++i) {
        lua_rawgeti(L, t, i);
        FPValue item;
        std::string error = toFPValue(L, -1, BaseType(type), item);
        // Popped before the error check so that the early return leaves the stack balanced.
        lua_pop(L, 1);
        if (!error.empty())
            return "element " + std::to_string(i) + " " + error;
        items.push_back(item.get<E>());
    }
    out.type = type;
    out.data = std::move(items);
    return {};
}

// Sets both c.r and c[1], so scripts may read either. They are separate fields: after a script
// changes only c[1], threeNumbers still takes the old c.r, because keys come first.
void pushColor(lua_State* L, const Color& c) {
    lua_createtable(L, 3, 3);
    const float v[3] = {c.r, c.g, c.b};
    const char* keys[3] = {"r", "g", "b"};
    for (int i = 0; i < 3; ++i) {
        lua_pushnumber(L, v[i]);
        lua_setfield(L, -2, keys[i]);
        lua_pushnumber(L, v[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

// `pushOne` must push exactly one value, which lua_rawseti pops. A null scene object pushes nil
// and so leaves a hole at its position.
template <class E, class F> void pushList(lua_State* L, const FPValue& value, F pushOne) {
    const auto& items = value.tab<E>();
    lua_createtable(L, static_cast<int>(items.size()), 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
        pushOne(items[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

} // namespace

std::uint64_t& sceneGeneration() {
    // One counter for the whole process, handed out by reference so that callers can bump it. It
    // must not return to 0, the mark of forgotten objects.
    static std::uint64_t generation = 1;
    return generation;
}

void pushNode(lua_State* L, INode* node) {
    pushObject(L, node, NODE_TYPE);
}

void pushMaterial(lua_State* L, Mtl* mtl) {
    pushObject(L, mtl, MATERIAL_TYPE);
}

void pushTexmap(lua_State* L, Texmap* map) {
    pushObject(L, map, TEXMAP_TYPE);
}

void pushHandle(lua_State* L, const ScriptPointer& pointer) {
    if (!pointer.address) {
        lua_pushnil(L);
        return;
    }
    // Each push makes a new userdata, unlike scene objects. Equality comes from __eq, so two equal
    // handles are still different table keys. The metatable has no __gc, so no destructor runs and
    // ScriptPointer must not need one.
    new (lua_newuserdatauv(L, sizeof(ScriptPointer), 0)) ScriptPointer(pointer);
    // Pushes the metatable whether or not it is new; the fields are filled in only for the first
    // handle of a Lua state.
    if (luaL_newmetatable(L, HANDLE_TYPE)) {
        lua_pushcfunction(L, handleToString);
        lua_setfield(L, -2, "__tostring");
        lua_pushcfunction(L, handlesEqual);
        lua_setfield(L, -2, "__eq");
        // Scripts cannot reach the metatable to change what a handle is.
        lua_pushstring(L, "handle");
        lua_setfield(L, -2, "__metatable");
    }
    lua_setmetatable(L, -2);
}

// Marks the box itself, so all references a script holds to it turn stale together. This has to
// happen before the address is used again, otherwise pushObject would return the old box for a new
// object of the same type.
void forgetObject(lua_State* L, void* object) {
    // Without a table here no object has been pushed yet; the last pop removes whatever
    // lua_getfield pushed, table or nil.
    if (lua_getfield(L, LUA_REGISTRYINDEX, OBJECT_CACHE) == LUA_TTABLE) {
        lua_rawgetp(L, -1, object);
        if (auto* box = static_cast<ObjectBox*>(lua_touserdata(L, -1)))
            box->generation = 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

INode* toNode(lua_State* L, int idx, bool nilAllowed, std::string& error) {
    return static_cast<INode*>(toObject(L, idx, NODE_TYPE, "node", nilAllowed, error));
}

Mtl* toMaterial(lua_State* L, int idx, bool nilAllowed, std::string& error) {
    return static_cast<Mtl*>(toObject(L, idx, MATERIAL_TYPE, "material", nilAllowed, error));
}

Texmap* toTexmap(lua_State* L, int idx, bool nilAllowed, std::string& error) {
    return static_cast<Texmap*>(toObject(L, idx, TEXMAP_TYPE, "texture map", nilAllowed, error));
}

// Names the kind, not the state: a stale node is still "node". Numbers follow toInteger, so 3.0 is
// "integer" and 3.5 is "real".
std::string scriptTypeName(lua_State* L, int idx) {
    switch (lua_type(L, idx)) {
    case LUA_TNONE:
        return "no value";
    case LUA_TNUMBER: {
        lua_Integer i = 0;
        return toInteger(L, idx, i) ? "integer" : "real";
    }
    case LUA_TUSERDATA:
        if (luaL_testudata(L, idx, NODE_TYPE))
            return "node";
        if (luaL_testudata(L, idx, MATERIAL_TYPE))
            return "material";
        if (luaL_testudata(L, idx, TEXMAP_TYPE))
            return "texture map";
        if (luaL_testudata(L, idx, HANDLE_TYPE))
            return "handle";
        return "userdata";
    case LUA_TTABLE:
        return interfaceOfTable(L, idx) ? "interface" : "table";
    default:
        return luaL_typename(L, idx);
    }
}

// Scene objects, interfaces and generic values accept nil; numbers, booleans, strings, colours,
// points and lists do not. On failure `out` may already hold a null value, so the text has to be
// tested first.
std::string toFPValue(lua_State* L, int idx, ParamType2 type, FPValue& out) {
    std::string error;
    switch (type) {
    case TYPE_INT:
    case TYPE_INDEX:
    case TYPE_TIMEVALUE: {
        lua_Integer i = 0;
        if (!toInteger(L, idx, i))
            return expected(L, idx, type);
        // The range test applies to the shifted value: index 2147483648 becomes 2147483647 and
        // fits, while the same number as TYPE_INT is refused. The message quotes the number as the
        // script wrote it.
        const lua_Integer v = type == TYPE_INDEX ? i - 1 : i;
        if (v < INT32_MIN || v > INT32_MAX)
            return "is out of range: " + std::to_string(i);
        out = FPValue(type, static_cast<int>(v));
        return {};
    }
    case TYPE_FLOAT:
        if (lua_type(L, idx) != LUA_TNUMBER)
            return expected(L, idx, type);
        out = FPValue(type, static_cast<float>(lua_tonumber(L, idx)));
        return {};
    case TYPE_BOOL:
        // Lua's truthiness does not apply: 0, 1 and nil are refused rather than read as true or
        // false.
        if (lua_type(L, idx) != LUA_TBOOLEAN)
            return expected(L, idx, type);
        out = FPValue(type, lua_toboolean(L, idx) != 0);
        return {};
    case TYPE_STRING:
    case TYPE_TSTR:
    case TYPE_FILENAME:
        // Numbers are refused although lua_tostring would convert them, which it would do in place
        // on the caller's stack.
        if (lua_type(L, idx) != LUA_TSTRING)
            return expected(L, idx, type);
        out = FPValue(type, std::string(lua_tostring(L, idx)));
        return {};
    case TYPE_COLOR:
    case TYPE_POINT3: {
        float v[3];
        const bool colour = type == TYPE_COLOR;
        if (!threeNumbers(L, idx, colour ? "r" : "x", colour ? "g" : "y", colour ? "b" : "z", v))
            return std::string("must be ") + ParamTypeName(type) + (colour ? " {r, g, b}" : " {x, y, z}") +
                   ", got " + scriptTypeName(L, idx);
        if (colour)
            out = FPValue(type, Color(v[0], v[1], v[2]));
        else
            out = FPValue(type, Point3(v[0], v[1], v[2]));
        return {};
    }
    case TYPE_INODE: {
        INode* node = toNode(L, idx, true, error);
        out = FPValue(type, node);
        return error;
    }
    case TYPE_MTL: {
        Mtl* mtl = toMaterial(L, idx, true, error);
        out = FPValue(type, mtl);
        return error;
    }
    case TYPE_TEXMAP: {
        Texmap* map = toTexmap(L, idx, true, error);
        out = FPValue(type, map);
        return error;
    }
    case TYPE_INTERFACE: {
        if (lua_isnoneornil(L, idx)) {
            out = FPValue(type, nullptr);
            return {};
        }
        FPInterface* fpi = interfaceOfTable(L, idx);
        if (!fpi)
            return expected(L, idx, type);
        out = FPValue(type, fpi);
        return {};
    }
    case TYPE_VALUE: {
        ScriptValue value;
        error = toScriptValue(L, idx, value);
        out = FPValue(type, std::move(value));
        return error;
    }
    case TYPE_INT_TAB:
        return toList<int>(L, idx, type, out);
    case TYPE_FLOAT_TAB:
        return toList<float>(L, idx, type, out);
    case TYPE_STRING_TAB:
    case TYPE_FILENAME_TAB:
        return toList<std::string>(L, idx, type, out);
    case TYPE_INODE_TAB:
        return toList<INode*>(L, idx, type, out);
    case TYPE_MTL_TAB:
        return toList<Mtl*>(L, idx, type, out);
    case TYPE_TEXMAP_TAB:
        return toList<Texmap*>(L, idx, type, out);
    case TYPE_VOID:
        break;
    }
    return std::string("has a type scripts cannot pass (") + ParamTypeName(type) + ")";
}

// Pushes exactly one value on every path, nil included, so callers can count stack slots without
// looking at the type.
void pushFPValue(lua_State* L, const FPValue& value) {
    switch (value.type) {
    case TYPE_VOID:
        lua_pushnil(L);
        return;
    case TYPE_INT:
    case TYPE_TIMEVALUE:
        lua_pushinteger(L, value.i());
        return;
    case TYPE_INDEX:
        // Widened before the addition, so 2147483647 becomes 2147483648 instead of overflowing
        // int.
        lua_pushinteger(L, static_cast<lua_Integer>(value.i()) + 1);
        return;
    case TYPE_FLOAT:
        lua_pushnumber(L, value.f());
        return;
    case TYPE_BOOL:
        lua_pushboolean(L, value.b());
        return;
    case TYPE_STRING:
    case TYPE_TSTR:
    case TYPE_FILENAME:
        lua_pushstring(L, value.s().c_str());
        return;
    case TYPE_COLOR:
        pushColor(L, value.clr());
        return;
    case TYPE_POINT3: {
        const Point3 p = value.p();
        // Points get only the named keys, unlike colours; threeNumbers reads them back by key.
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, p.x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, p.y);
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, p.z);
        lua_setfield(L, -2, "z");
        return;
    }
    case TYPE_INODE:
        pushNode(L, value.n());
        return;
    case TYPE_MTL:
        pushMaterial(L, value.mtl());
        return;
    case TYPE_TEXMAP:
        pushTexmap(L, value.tex());
        return;
    case TYPE_INTERFACE:
        pushInterfaceTable(L, value.fpi());
        return;
    case TYPE_VALUE: {
        // Integers and reals keep their Lua subtype on the way out. A value that holds none of the
        // alternatives tested here becomes nil.
        const ScriptValue& v = value.v();
        if (const auto* i = std::get_if<std::int64_t>(&v.data))
            lua_pushinteger(L, static_cast<lua_Integer>(*i));
        else if (const auto* d = std::get_if<double>(&v.data))
            lua_pushnumber(L, *d);
        else if (const auto* b = std::get_if<bool>(&v.data))
            lua_pushboolean(L, *b);
        else if (const auto* s = std::get_if<std::string>(&v.data))
            lua_pushstring(L, s->c_str());
        else if (const auto* p = std::get_if<ScriptPointer>(&v.data))
            pushHandle(L, *p);
        else
            lua_pushnil(L);
        return;
    }
    case TYPE_INT_TAB:
        pushList<int>(L, value, [L](int v) { lua_pushinteger(L, v); });
        return;
    case TYPE_FLOAT_TAB:
        pushList<float>(L, value, [L](float v) { lua_pushnumber(L, v); });
        return;
    case TYPE_STRING_TAB:
    case TYPE_FILENAME_TAB:
        pushList<std::string>(L, value, [L](const std::string& v) { lua_pushstring(L, v.c_str()); });
        return;
    case TYPE_INODE_TAB:
        pushList<INode*>(L, value, [L](INode* v) { pushNode(L, v); });
        return;
    case TYPE_MTL_TAB:
        pushList<Mtl*>(L, value, [L](Mtl* v) { pushMaterial(L, v); });
        return;
    case TYPE_TEXMAP_TAB:
        pushList<Texmap*>(L, value, [L](Texmap* v) { pushTexmap(L, v); });
        return;
    }
    lua_pushnil(L);
}

} // namespace workbench::scripting
