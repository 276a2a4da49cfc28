/*
 * Gives Lua scripts the "workbench" table and the methods of node, material and texture map
 * values. A call enters through guarded, which turns C++ exceptions into Lua errors; the function
 * behind it checks its arguments with the *Arg helpers, finds the ScriptHost through the Lua
 * registry, and works on the host's core and scene. Results go back as numbers, strings, tables or
 * scene object values. registerHostFunctions must run on a Lua state before scripts do, because
 * hostOf relies on the pointer it stores there.
 */
#include "workbench/scripting/host_functions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <lua.hpp>

#include "host/plugin/class_desc.h"
#include "host/plugin/class_directory.h"
#include "host/scene/material.h"
#include "host/ui/child_window.h"
#include "host/ui/dialogs.h"
#include "host/ui/messages.h"
#include "workbench/cli/commands.h"
#include "workbench/core/core.h"
#include "workbench/document/document_error.h"
#include "workbench/import/scene_source.h"
#include "workbench/plugins/plugin_hooks.h"
#include "workbench/scene/box_mesh.h"
#include "workbench/scene/keyframe_controller.h"
#include "workbench/scene/mesh_object.h"
#include "workbench/scene/standard_material.h"
#include "workbench/scripting/lua_values.h"
#include "workbench/scripting/script_export.h"

namespace workbench::scripting {

namespace {

// Registry key shared by registerHostFunctions, which stores the host pointer under it, and
// hostOf, which reads it.
constexpr const char* HOST_KEY = "workbench.host";

// The pointer is dereferenced without a test, so this works just on states that went through
// registerHostFunctions.
ScriptHost& hostOf(lua_State* L) {
    lua_getfield(L, LUA_REGISTRYINDEX, HOST_KEY);
    auto* host = static_cast<ScriptHost*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return *host;
}

// Runs a host function; a ScriptError or any other exception it throws becomes a Lua error at
// the script's line, raised once the C++ frames are gone.
template <int (*F)(lua_State*)> int guarded(lua_State* L) {
    try {
        return F(L);
    } catch (const std::exception& e) {
        // Level 1 is the function that called the host function, so the message starts with the
        // script's own position. lua_pushstring copies the text, which therefore outlives the
        // exception.
        luaL_where(L, 1);
        lua_pushstring(L, e.what());
        lua_concat(L, 2);
    }
    // lua_error does not return, and in a Lua built as C it leaves by longjmp, which runs no
    // destructors. By this point the locals of F and the exception object are already destroyed.
    return lua_error(L);
}

// Builds the common wording of argument errors. For ("node:select", 2, "on", "must be bool, got
// string") it gives: node:select: argument 2 "on" must be bool, got string.
std::string argError(const char* fn, int i, const char* name, const std::string& what) {
    return std::string(fn) + ": argument " + std::to_string(i) + " \"" + name + "\" " + what;
}

std::string stringArg(lua_State* L, int i, const char* fn, const char* name) {
    // The exact type is tested because lua_isstring and lua_tostring accept numbers too, and a
    // number given by mistake should be reported.
    if (lua_type(L, i) != LUA_TSTRING)
        throw ScriptError(argError(fn, i, name, "must be string, got " + scriptTypeName(L, i)));
    return lua_tostring(L, i);
}

double numberArg(lua_State* L, int i, const char* fn, const char* name) {
    // Lua would convert a string such as "5" to a number; the type test refuses it.
    if (lua_type(L, i) != LUA_TNUMBER)
        throw ScriptError(argError(fn, i, name, "must be real, got " + scriptTypeName(L, i)));
    return lua_tonumber(L, i);
}

lua_Integer integerArg(lua_State* L, int i, const char* fn, const char* name) {
    int isInteger = 0;
    // lua_tointegerx accepts floats with a whole value, so 3.0 passes as 3 while 3.5 fails. It
    // also converts numeric strings, hence the separate type test.
    lua_Integer v = lua_tointegerx(L, i, &isInteger);
    if (lua_type(L, i) != LUA_TNUMBER || !isInteger)
        throw ScriptError(argError(fn, i, name, "must be integer, got " + scriptTypeName(L, i)));
    return v;
}

bool boolArg(lua_State* L, int i, const char* fn, const char* name, bool absent) {
    // A missing argument and an explicit nil both give the caller's default. Other values must be
    // real booleans, so 0, which is true in Lua, is rejected instead of switching something on.
    if (lua_isnoneornil(L, i))
        return absent;
    if (lua_type(L, i) != LUA_TBOOLEAN)
        throw ScriptError(argError(fn, i, name, "must be bool, got " + scriptTypeName(L, i)));
    return lua_toboolean(L, i) != 0;
}

SceneNode* nodeArg(lua_State* L, int i, const char* fn, const char* name) {
    std::string error;
    INode* node = toNode(L, i, false, error);
    if (!node)
        throw ScriptError(argError(fn, i, name, error));
    // The methods here need SceneNode functions that INode does not offer, so a node of another
    // implementation is refused.
    auto* sceneNode = dynamic_cast<SceneNode*>(node);
    if (!sceneNode)
        throw ScriptError(argError(fn, i, name, "is not a node of the workbench's scene"));
    return sceneNode;
}

Mtl* materialArg(lua_State* L, int i, const char* fn, const char* name, bool nilAllowed) {
    std::string error;
    Mtl* mtl = toMaterial(L, i, nilAllowed, error);
    // The error text decides, not the pointer, since null is a proper result when nil is allowed.
    // Callers that pass false use the result at once and count on an error being set whenever
    // there is no material.
    if (!error.empty())
        throw ScriptError(argError(fn, i, name, error));
    return mtl;
}

void pushNodes(lua_State* L, const std::vector<SceneNode*>& nodes) {
    lua_createtable(L, static_cast<int>(nodes.size()), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        pushNode(L, nodes[i]);
        // Lua arrays start at 1, so element 0 goes to index 1. lua_rawseti takes the value off the
        // stack and leaves the table on top.
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
}

// Stores each coordinate twice, by name and by position, so a script can read the same point as
// p.x or p[1].
void pushPoint(lua_State* L, const Point3& p) {
    lua_createtable(L, 3, 3);
    const float v[3] = {p.x, p.y, p.z};
    const char* keys[3] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        lua_pushnumber(L, v[i]);
        lua_setfield(L, -2, keys[i]);
        lua_pushnumber(L, v[i]);
        lua_rawseti(L, -2, i + 1);
    }
}

// Picks the materials out of everything the scene owns, so materials that no node uses are
// included. The order is that of the scene's list, which decides which of two equal names
// findMaterial returns.
std::vector<Mtl*> sceneMaterials(Scene& scene) {
    std::vector<Mtl*> out;
    for (ReferenceTarget* t : scene.owned())
        if (auto* mtl = dynamic_cast<Mtl*>(t))
            out.push_back(mtl);
    return out;
}

// ---- node methods ----

int nodeName(lua_State* L) {
    lua_pushstring(L, nodeArg(L, 1, "node:name", "self")->GetName().c_str());
    return 1;
}

int nodeParent(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:parent", "self");
    pushNode(L, node->parent());
    return 1;
}

int nodeChildren(lua_State* L) {
    pushNodes(L, nodeArg(L, 1, "node:children", "self")->children());
    return 1;
}

int nodeIsSelected(lua_State* L) {
    lua_pushboolean(L, nodeArg(L, 1, "node:isSelected", "self")->selected());
    return 1;
}

int nodeSelect(lua_State* L) {
    // Affects this node alone: without an argument it is selected, with false it is deselected,
    // and the rest of the selection stays.
    nodeArg(L, 1, "node:select", "self")->setSelected(boolArg(L, 2, "node:select", "on", true));
    return 0;
}

int nodeIsHidden(lua_State* L) {
    lua_pushboolean(L, nodeArg(L, 1, "node:isHidden", "self")->hidden());
    return 1;
}

int nodeSetHidden(lua_State* L) {
    nodeArg(L, 1, "node:setHidden", "self")->setHidden(boolArg(L, 2, "node:setHidden", "on", true));
    return 0;
}

int nodePosition(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:position", "self");
    // Taken from the node's full transform at the current time, whereas setPosition works relative
    // to the parent. For a child of a displaced parent the two therefore use different
    // coordinates.
    pushPoint(L, node->GetNodeTM(hostOf(L).core.GetTime()).GetTrans());
    return 1;
}

// Arguments 1 to 4: the node and its new position relative to its parent. The position of a
// node without position keys; keyed positions stay as they are.
void moveNode(lua_State* L, const char* fn, const char* nodeName) {
    SceneNode* node = nodeArg(L, 1, fn, nodeName);
    const Point3 p(numberArg(L, 2, fn, "x"), numberArg(L, 3, fn, "y"), numberArg(L, 4, fn, "z"));
    // Null when the transform is driven by something other than keyframes; there is no constant
    // position to set then.
    KeyframeController* keys = Scene::keyframes(node);
    if (!keys)
        throw ScriptError(std::string(fn) + ": " + node->GetName() +
                          " has a transform controller of another kind");
    // setConstant takes position, rotation and scale together, so the present rotation and scale
    // are handed back to keep them.
    keys->setConstant(p, keys->constantRotation(), keys->constantScale());
}

int nodeSetPosition(lua_State* L) {
    moveNode(L, "node:setPosition", "self");
    return 0;
}

int nodeMaterial(lua_State* L) {
    pushMaterial(L, nodeArg(L, 1, "node:material", "self")->GetMtl());
    return 1;
}

int nodeSetMaterial(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:setMaterial", "self");
    // Passing nil is allowed and sets a null material on the node.
    node->SetMtl(materialArg(L, 2, "node:setMaterial", "material", true));
    return 0;
}

// Links the node under another node, or with nil under the scene root (the host's unlink).
int nodeSetParent(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:setParent", "self");
    SceneNode* parent = lua_isnoneornil(L, 2) ? nullptr : nodeArg(L, 2, "node:setParent", "parent");
    // setParent reports a refused link by returning false, which becomes a script error here so
    // that the script does not carry on with a hierarchy it did not get.
    if (!node->setParent(parent))
        throw ScriptError("node:setParent: " + node->GetName() +
                          " cannot be linked there (the scene root, or a link into its own subtree)");
    return 0;
}

// Moves every vertex of the node's editable mesh by (x, y, z), object space: a geometry edit.
int nodeMoveVertices(lua_State* L) {
    const char* fn = "node:moveVertices";
    SceneNode* node = nodeArg(L, 1, fn, "self");
    // The node's object reference must itself be a MeshObject; other kinds of object end in the
    // error below.
    auto* mesh = dynamic_cast<MeshObject*>(node->GetObjectRef());
    if (!mesh)
        throw ScriptError(std::string(fn) + ": " + node->GetName() + " has no editable mesh");
    // The three offsets are read before the first vertex is touched, so a bad argument leaves the
    // mesh as it was.
    const Point3 d(numberArg(L, 2, fn, "x"), numberArg(L, 3, fn, "y"), numberArg(L, 4, fn, "z"));
    for (int i = 0; i < mesh->mesh.getNumVerts(); ++i)
        mesh->mesh.setVert(i, mesh->mesh.getVert(i) + d);
    // Announced once after the loop rather than for each vertex.
    mesh->meshChanged();
    return 0;
}

int nodeUserProperty(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:userProperty", "self");
    std::string value;
    // A missing key gives nil, which lets a script tell it from a property whose value is empty.
    if (node->GetUserPropString(stringArg(L, 2, "node:userProperty", "key"), value))
        lua_pushstring(L, value.c_str());
    else
        lua_pushnil(L);
    return 1;
}

int nodeSetUserProperty(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "node:setUserProperty", "self");
    node->SetUserPropString(stringArg(L, 2, "node:setUserProperty", "key"),
                            stringArg(L, 3, "node:setUserProperty", "value"));
    return 0;
}

// Serves as __tostring for the three object types, so it tries them in turn. When none fits, it
// returns a plain text and raises no error, so printing an outdated value does not stop a script.
int objectToString(lua_State* L) {
    std::string error;
    if (INode* node = toNode(L, 1, false, error)) {
        lua_pushstring(L, ("node \"" + node->GetName() + "\"").c_str());
        return 1;
    }
    // Each attempt reports failure through the same string, so it is emptied before the next one.
    error.clear();
    if (Mtl* mtl = toMaterial(L, 1, false, error)) {
        lua_pushstring(L, ("material \"" + mtl->GetName() + "\"").c_str());
        return 1;
    }
    error.clear();
    if (Texmap* map = toTexmap(L, 1, false, error)) {
        lua_pushstring(L, ("texture map \"" + map->GetName() + "\"").c_str());
        return 1;
    }
    lua_pushstring(L, "stale scene object");
    return 1;
}

// ---- material methods ----

int materialName(lua_State* L) {
    lua_pushstring(L, materialArg(L, 1, "material:name", "self", false)->GetName().c_str());
    return 1;
}

int materialSubMaterials(lua_State* L) {
    Mtl* mtl = materialArg(L, 1, "material:subMaterials", "self", false);
    lua_createtable(L, mtl->NumSubMtls(), 0);
    for (int i = 0; i < mtl->NumSubMtls(); ++i) {
        pushMaterial(L, mtl->GetSubMtl(i));
        // Place i goes to index i + 1, the same numbering that setSubMaterial takes.
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// The diffuse (and ambient) colour of a standard material, {r, g, b} from 0 to 1.
int materialSetDiffuse(lua_State* L) {
    Mtl* mtl = materialArg(L, 1, "material:setDiffuse", "self", false);
    auto* standard = dynamic_cast<StandardMaterial*>(mtl);
    if (!standard)
        throw ScriptError("material:setDiffuse: " + mtl->GetName() + " is not a standard material");
    FPValue colour;
    if (std::string error = toFPValue(L, 2, TYPE_COLOR, colour); !error.empty())
        throw ScriptError(argError("material:setDiffuse", 2, "colour", error));
    standard->diffuse = colour.clr();
    standard->ambient = colour.clr();
    // Writing the colour fields notifies nobody, so the change is announced here, once, after both
    // are set.
    standard->changed();
    return 0;
}

// Puts a material into place `index` (1-based) of a multi-material; nil empties the place.
int materialSetSubMaterial(lua_State* L) {
    Mtl* mtl = materialArg(L, 1, "material:setSubMaterial", "self", false);
    const lua_Integer index = integerArg(L, 2, "material:setSubMaterial", "index");
    Mtl* sub = materialArg(L, 3, "material:setSubMaterial", "material", true);
    // Compared as lua_Integer before the cast to int, so a very large index is refused and cannot
    // wrap into the valid range.
    if (index < 1 || index > mtl->NumSubMtls())
        throw ScriptError(
            argError("material:setSubMaterial", 2, "index",
                     "is outside 1 to " + std::to_string(mtl->NumSubMtls()) + " of " + mtl->GetName()));
    mtl->SetSubMtl(static_cast<int>(index - 1), sub);
    return 0;
}

// ---- workbench functions ----

int hostRoot(lua_State* L) {
    pushNode(L, hostOf(L).core.scene().root());
    return 1;
}

int hostNodes(lua_State* L) {
    pushNodes(L, hostOf(L).core.scene().nodes());
    return 1;
}

int hostFindNode(lua_State* L) {
    pushNode(L, hostOf(L).core.scene().findNode(stringArg(L, 1, "workbench.findNode", "name")));
    return 1;
}

int hostSelection(lua_State* L) {
    std::vector<SceneNode*> selected;
    for (SceneNode* node : hostOf(L).core.scene().nodes())
        if (node->selected())
            selected.push_back(node);
    pushNodes(L, selected);
    return 1;
}

// Takes one node, an array of nodes or nil. The arguments are resolved in full before the
// selection changes, so a bad entry leaves the selection as it was.
int hostSelect(lua_State* L) {
    std::vector<SceneNode*> chosen;
    if (lua_type(L, 1) == LUA_TTABLE) {
        const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, 1));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, 1, i);
            chosen.push_back(nodeArg(L, -1, "workbench.select", "nodes"));
            lua_pop(L, 1);
        }
    } else if (!lua_isnil(L, 1)) {
        chosen.push_back(nodeArg(L, 1, "workbench.select", "nodes"));
    }
    const bool add = boolArg(L, 2, "workbench.select", "add", false);
    for (SceneNode* node : hostOf(L).core.scene().nodes()) {
        const bool on = std::find(chosen.begin(), chosen.end(), node) != chosen.end();
        // Without add, nodes outside the list are switched off; with add they are left alone. If A
        // and B are selected and the list is B and C, the result is B and C, or A, B and C with
        // add.
        if (on || !add)
            if (node->selected() != on)
                node->setSelected(on);
    }
    return 0;
}

int hostTime(lua_State* L) {
    lua_pushinteger(L, hostOf(L).core.GetTime());
    return 1;
}

int hostSetTime(lua_State* L) {
    const lua_Integer t = integerArg(L, 1, "workbench.setTime", "ticks");
    hostOf(L).core.SetTime(static_cast<TimeValue>(t));
    return 0;
}

int hostTicksPerFrame(lua_State* L) {
    // Scripts multiply a frame number by this to get the ticks that setTime expects.
    lua_pushinteger(L, hostOf(L).core.GetTicksPerFrame());
    return 1;
}

int hostMaterials(lua_State* L) {
    const std::vector<Mtl*> materials = sceneMaterials(hostOf(L).core.scene());
    lua_createtable(L, static_cast<int>(materials.size()), 0);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        pushMaterial(L, materials[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int hostFindMaterial(lua_State* L) {
    const std::string name = stringArg(L, 1, "workbench.findMaterial", "name");
    Mtl* found = nullptr;
    for (Mtl* mtl : sceneMaterials(hostOf(L).core.scene()))
        if (!found && mtl->GetName() == name)
            found = mtl;
    pushMaterial(L, found);
    return 1;
}

int hostCreateNode(lua_State* L) {
    const std::string name = stringArg(L, 1, "workbench.createNode", "name");
    SceneNode* parent = lua_isnoneornil(L, 2) ? nullptr : nodeArg(L, 2, "workbench.createNode", "parent");
    pushNode(L, hostOf(L).core.scene().createNode(name, parent));
    return 1;
}

int hostCreateBox(lua_State* L) {
    const char* fn = "workbench.createBox";
    const std::string name = stringArg(L, 1, fn, "name");
    const float w = static_cast<float>(numberArg(L, 2, fn, "width"));
    const float l = static_cast<float>(numberArg(L, 3, fn, "length"));
    const float h = static_cast<float>(numberArg(L, 4, fn, "height"));
    // The last argument is checked before the scene is touched, so a bad call creates no node.
    SceneNode* parent = lua_isnoneornil(L, 5) ? nullptr : nodeArg(L, 5, fn, "parent");
    Scene& scene = hostOf(L).core.scene();
    SceneNode* node = scene.createNode(name, parent);
    // The mesh object is added to the scene first and then set on the node.
    node->setObject(scene.add<MeshObject>(boxMesh(w, l, h)));
    pushNode(L, node);
    return 1;
}

int hostCreateMaterial(lua_State* L) {
    const std::string name = stringArg(L, 1, "workbench.createMaterial", "name");
    auto* mtl = hostOf(L).core.scene().add<StandardMaterial>(name);
    // Without a colour the material keeps the grey that StandardMaterial starts with. A given
    // colour sets diffuse and ambient alike, as material:setDiffuse does.
    if (!lua_isnoneornil(L, 2)) {
        FPValue colour;
        if (std::string error = toFPValue(L, 2, TYPE_COLOR, colour); !error.empty())
            throw ScriptError(argError("workbench.createMaterial", 2, "diffuse", error));
        mtl->diffuse = colour.clr();
        mtl->ambient = colour.clr();
        mtl->changed();
    }
    pushMaterial(L, mtl);
    return 1;
}

// Looks through the class directory for a public material class whose internal name or class name
// equals className, and makes an instance of the first one found.
int hostCreatePluginMaterial(lua_State* L) {
    const char* fn = "workbench.createPluginMaterial";
    const std::string className = stringArg(L, 1, fn, "className");
    const std::string name = stringArg(L, 2, fn, "name");
    ClassDirectory& classes = GetClassDirectory();
    for (int i = 0; i < classes.Count(); ++i) {
        auto* cd = dynamic_cast<ClassDesc2*>(classes.At(i));
        if (!cd || cd->SuperClassID() != MATERIAL_CLASS_ID || !cd->IsPublic() ||
            (cd->InternalName() != className && cd->ClassName() != className))
            continue;
        // The instance passes through Animatable* before the dynamic_cast, since a void* has no
        // type to examine and casting it straight to Mtl* would skip any pointer adjustment
        // between the base classes.
        auto* mtl = dynamic_cast<Mtl*>(
            static_cast<Animatable*>(hostOf(L).core.CreateInstance(MATERIAL_CLASS_ID, cd->ClassID())));
        if (!mtl)
            throw ScriptError(std::string(fn) + ": the class " + className + " made no material");
        mtl->SetName(name);
        pushMaterial(L, mtl);
        return 1;
    }
    // Reached when the loop ends without a match; a match returns or throws inside it.
    throw ScriptError(
        argError(fn, 1, "className", "names no material class of the loaded plug-ins: " + className));
}

int hostDeleteNode(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "workbench.deleteNode", "node");
    if (node == hostOf(L).core.scene().root())
        throw ScriptError("workbench.deleteNode: the scene root cannot be deleted");
    // Must come before deleteNode, while the pointer still refers to a living node.
    forgetObject(L, node);
    hostOf(L).core.scene().deleteNode(node);
    return 0;
}

int hostAssignMaterial(lua_State* L) {
    SceneNode* node = nodeArg(L, 1, "workbench.assignMaterial", "node");
    node->SetMtl(materialArg(L, 2, "workbench.assignMaterial", "material", true));
    return 0;
}

// The host's "replace material in the scene": every user of the first material takes the second.
int hostReplaceMaterial(lua_State* L) {
    // The material to replace must be given, while the replacement may be nil. The script gets the
    // number that the scene's replaceMaterial returns.
    Mtl* old = materialArg(L, 1, "workbench.replaceMaterial", "material", false);
    Mtl* replacement = materialArg(L, 2, "workbench.replaceMaterial", "replacement", true);
    lua_pushinteger(L, hostOf(L).core.scene().replaceMaterial(old, replacement));
    return 1;
}

int hostMove(lua_State* L) {
    moveNode(L, "workbench.move", "node");
    return 0;
}

// Option tables become the command-line options of `workbench export`: {["export-hidden"] =
// false, sample_step = 2, clip = {"walk:0:30"}} is --no-export-hidden --sample-step 2 --clip
// walk:0:30. The key "selected" is the export-selected switch.
std::vector<std::string> exportOptions(lua_State* L, int idx, bool& selected) {
    std::vector<std::string> args;
    if (lua_isnoneornil(L, idx))
        return args;
    if (lua_type(L, idx) != LUA_TTABLE)
        throw ScriptError(
            argError("workbench.export", idx, "options", "must be table, got " + scriptTypeName(L, idx)));
    // A nil key starts the traversal. Each lua_next then replaces the key with the next key and
    // its value, so idx must be an absolute stack index, as the caller's 2 is; a relative one
    // would shift as values are pushed.
    lua_pushnil(L);
    while (lua_next(L, idx) != 0) {
        if (lua_type(L, -2) != LUA_TSTRING) {
            lua_pop(L, 2);
            throw ScriptError("workbench.export: option keys must be names, got " + scriptTypeName(L, -2));
        }
        // The key is known to be a string here, so lua_tostring leaves it as it is. Converting a
        // number key in place would confuse the following lua_next.
        std::string name = lua_tostring(L, -2);
        // Underscores let scripts write option names as plain Lua identifiers: sample_step becomes
        // sample-step.
        std::replace(name.begin(), name.end(), '_', '-');
        const int type = lua_type(L, -1);
        if (name == "selected") {
            // Handed back through the reference and not added to the arguments. Anything but the
            // boolean true counts as false.
            selected = type == LUA_TBOOLEAN && lua_toboolean(L, -1);
        } else if (type == LUA_TBOOLEAN) {
            args.push_back((lua_toboolean(L, -1) ? "--" : "--no-") + name);
        } else if (type == LUA_TNUMBER || type == LUA_TSTRING) {
            args.push_back("--" + name);
            // lua_tostring may turn a number into a string in place, which is harmless for the
            // value because it is popped before the next step.
            args.push_back(lua_tostring(L, -1));
        } else if (type == LUA_TTABLE) {
            const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
            // A list repeats the option for each string or number in it: clip = {"a", "b"} gives
            // --clip a --clip b. Elements of other types are skipped, and an empty list adds
            // nothing.
            for (lua_Integer i = 1; i <= n; ++i) {
                lua_rawgeti(L, -1, i);
                if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
                    args.push_back("--" + name);
                    args.push_back(lua_tostring(L, -1));
                }
                lua_pop(L, 1);
            }
        } else {
            const std::string got = scriptTypeName(L, -1);
            lua_pop(L, 2);
            throw ScriptError("workbench.export: option " + name +
                              " must be a bool, number, string or list, got " + got);
        }
        // Removes the value and keeps the key, which lua_next needs to find the following pair.
        // The traversal order is not defined by Lua, so the order of different options is not
        // either.
        lua_pop(L, 1);
    }
    return args;
}

int hostExport(lua_State* L) {
    const std::string path = stringArg(L, 1, "workbench.export", "path");
    bool selected = false;
    const std::vector<std::string> options = exportOptions(L, 2, selected);
    ScriptHost& host = hostOf(L);
    const ExportSummary s = exportFromScript(host.core, path, options, selected, host.err);
    // Room for the six named fields set below; each lua_setfield pops its value and leaves the
    // table on top as the single result.
    lua_createtable(L, 0, 6);
    lua_pushinteger(L, s.objects);
    lua_setfield(L, -2, "objects");
    lua_pushinteger(L, s.triangles);
    lua_setfield(L, -2, "triangles");
    lua_pushinteger(L, s.files);
    lua_setfield(L, -2, "files");
    lua_pushinteger(L, s.meshes);
    lua_setfield(L, -2, "meshes");
    lua_pushinteger(L, s.materials);
    lua_setfield(L, -2, "materials");
    lua_pushnumber(L, s.seconds);
    lua_setfield(L, -2, "seconds");
    return 1;
}

// Reads the file into a separate scene first and swaps it in at the end. If reading fails, the
// current scene, its path and the generation counter are unchanged.
int hostLoad(lua_State* L) {
    const std::string path = stringArg(L, 1, "workbench.load", "path");
    ScriptHost& host = hostOf(L);
    std::string textures;
    if (lua_isnoneornil(L, 2)) {
        try {
            // The folder object is kept in the host, so it lives on after this call along with the
            // scene that was loaded using it.
            host.textureFolders.push_back(std::make_unique<TextureScratchFolder>("load"));
        } catch (const std::system_error& e) {
            throw ScriptError(std::string("workbench.load: ") + e.what());
        }
        textures = host.textureFolders.back()->path();
    } else {
        textures = stringArg(L, 2, "workbench.load", "textureFolder");
    }
    std::ostringstream warnings;
    std::unique_ptr<Scene> scene;
    try {
        scene = openScene(path, ImportOptions{textures}, warnings);
    } catch (const std::exception& e) {
        throw ScriptError(std::string("workbench.load: ") + e.what());
    }
    // Warnings are collected during reading and passed on after it succeeds.
    host.err << warnings.str();
    // The counter moves once the new scene is in hand and just before the old one is replaced, so
    // a failed load does not touch it.
    ++sceneGeneration();
    host.scenePath = path;
    host.core.openScene(std::move(scene));
    return 0;
}

int hostSave(lua_State* L) {
    ScriptHost& host = hostOf(L);
    const std::string path =
        lua_isnoneornil(L, 1) ? host.scenePath : stringArg(L, 1, "workbench.save", "path");
    if (path.empty())
        throw ScriptError("workbench.save: the scene was not read from a file; name the document to write");
    // This also covers the default path: a scene loaded from a model file must be given a document
    // name to save to.
    if (!isSceneDocument(path))
        throw ScriptError("workbench.save: " + path +
                          " is not a scene document (.json); models are never overwritten");
    try {
        saveSceneWithPlugins(host.core.scene(), path);
    } catch (const DocumentError& e) {
        throw ScriptError(std::string("workbench.save: ") + e.what());
    }
    return 0;
}

int hostScenePath(lua_State* L) {
    lua_pushstring(L, hostOf(L).scenePath.c_str());
    return 1;
}

int hostFiles(lua_State* L) {
    const std::string folder = stringArg(L, 1, "workbench.files", "folder");
    std::vector<std::string> extensions;
    if (lua_type(L, 2) == LUA_TTABLE) {
        const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, 2));
        for (lua_Integer i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            if (lua_type(L, -1) == LUA_TSTRING)
                extensions.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    } else if (!lua_isnoneornil(L, 2)) {
        extensions.push_back(stringArg(L, 2, "workbench.files", "extensions"));
    }
    // Brings the wanted extensions into the form compared below, lower case with a leading dot:
    // "PNG" becomes ".png". An empty string stays empty and so matches files that have no
    // extension.
    for (std::string& e : extensions) {
        std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!e.empty() && e[0] != '.')
            e = "." + e;
    }
    std::error_code ec;
    std::vector<std::string> files;
    // Looks at the folder itself and not at its subfolders. If it cannot be opened, ec is set and
    // the loop body does not run; the test after the loop reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // With no extensions given, the filter is off and regular files of any kind are listed.
        if (extensions.empty() || std::find(extensions.begin(), extensions.end(), ext) != extensions.end())
            files.push_back(entry.path().string());
    }
    if (ec)
        throw ScriptError("workbench.files: cannot read the folder " + folder + ": " + ec.message());
    // Directory iteration has no defined order; sorting gives scripts the same list on each run.
    std::sort(files.begin(), files.end());
    lua_createtable(L, static_cast<int>(files.size()), 0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        lua_pushstring(L, files[i].c_str());
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int hostRedraw(lua_State* L) {
    ScriptHost& host = hostOf(L);
    host.core.RedrawViews(host.core.GetTime());
    return 0;
}

// Runs a view command of the host's "Main UI" table by its description ("Left View", ...);
// true when a plug-in's view (the engine view) took it.
int hostViewCommand(lua_State* L) {
    lua_pushboolean(L, hostOf(L).core.runAction(stringArg(L, 1, "workbench.viewCommand", "command")));
    return 1;
}

// Picks a navigation tool: 200 zoom, 202 pan, 203 arc-rotate, 0 none.
int hostSetCommandMode(lua_State* L) {
    hostOf(L).core.setCommandMode(static_cast<int>(integerArg(L, 1, "workbench.setCommandMode", "id")));
    return 0;
}

// Scripted input to the engine view: the view window the active viewport shows, and the keys a
// gesture holds down.
HWND activeViewWindow(lua_State* L, const char* fn) {
    ViewportSet& viewports = hostOf(L).core.viewports();
    HostViewport* active = viewports.active();
    // Two cases end in the same error: no viewport is active, or the active one has no window as
    // its content.
    HWND window = active ? viewports.content(*active) : nullptr;
    if (!window)
        throw ScriptError(std::string(fn) + ": the active viewport shows no view window");
    return window;
}

int keyCode(const std::string& name, const char* fn) {
    static const std::pair<const char*, int> keys[] = {
        {"alt", VK_MENU},  {"ctrl", VK_CONTROL}, {"shift", VK_SHIFT}, {"up", VK_UP},
        {"down", VK_DOWN}, {"left", VK_LEFT},    {"right", VK_RIGHT}};
    // Names must match exactly in lower case; "Alt" is an unknown key.
    for (const auto& [n, code] : keys)
        if (name == n)
            return code;
    throw ScriptError(std::string(fn) + ": unknown key \"" + name +
                      "\" (alt, ctrl, shift, up, down, left, right)");
}

// The keys of argument i: nil, one key name or an array of them.
std::vector<int> keysArg(lua_State* L, int i, const char* fn, const char* name) {
    std::vector<int> codes;
    if (lua_isnoneornil(L, i))
        return codes;
    if (lua_type(L, i) == LUA_TSTRING)
        return {keyCode(lua_tostring(L, i), fn)};
    if (lua_type(L, i) != LUA_TTABLE)
        throw ScriptError(
            argError(fn, i, name, "must be a key name or an array of them, got " + scriptTypeName(L, i)));
    const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, i));
    for (lua_Integer k = 1; k <= n; ++k) {
        lua_rawgeti(L, i, k);
        if (lua_type(L, -1) != LUA_TSTRING) {
            // Only the element is popped; what else is on the stack is discarded by Lua when the
            // error leaves the function.
            lua_pop(L, 1);
            throw ScriptError(argError(fn, i, name, "must hold key names"));
        }
        codes.push_back(keyCode(lua_tostring(L, -1), fn));
        lua_pop(L, 1);
    }
    return codes;
}

// Holds keys down for the lifetime of a gesture, also when the view throws.
class HeldKeys {
public:
    explicit HeldKeys(std::vector<int> keys) : keys_(std::move(keys)) {
        // Presses the keys in the host's input state, where they would stay down after the gesture
        // without the matching release in the destructor.
        for (int k : keys_)
            ui::HoldKey(k, true);
    }
    ~HeldKeys() {
        for (int k : keys_)
            ui::HoldKey(k, false);
    }
    // A copy would release the keys in its own destructor while the original still counts on them
    // being down.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
    // The MK_* flags of the held keys that mouse messages carry.
    WPARAM mouseFlags() const {
        WPARAM flags = 0;
        // Mouse messages have flags just for Ctrl and Shift among these keys. Alt and the arrows
        // add 0 and reach the view through the held key state instead.
        for (int k : keys_)
            flags |= k == VK_CONTROL ? MK_CONTROL : k == VK_SHIFT ? MK_SHIFT : 0;
        return flags;
    }

private:
    std::vector<int> keys_;
};

// A drag in the engine view: button down at (x0, y0), moves in `steps` even steps, button up at
// (x1, y1), with `held` keys down throughout.
int hostViewDrag(lua_State* L) {
    const char* fn = "workbench.viewDrag";
    const std::string button = stringArg(L, 1, fn, "button");
    const POINT from{static_cast<int>(integerArg(L, 2, fn, "x0")),
                     static_cast<int>(integerArg(L, 3, fn, "y0"))};
    const POINT to{static_cast<int>(integerArg(L, 4, fn, "x1")),
                   static_cast<int>(integerArg(L, 5, fn, "y1"))};
    const std::vector<int> keys = keysArg(L, 6, fn, "held");
    const lua_Integer steps = lua_isnoneornil(L, 7) ? 10 : integerArg(L, 7, fn, "steps");
    // The lower limit also prevents a division by zero in the step fraction; the upper one bounds
    // the number of messages a single call sends.
    if (steps < 1 || steps > 10000)
        throw ScriptError(argError(fn, 7, "steps", "must be 1 to 10000"));
    struct Button {
        const char* name;
        UINT down, up;
        WPARAM flag;
    };
    static const Button buttons[] = {{"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                                     {"middle", WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON},
                                     {"right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON}};
    const Button* pressed = nullptr;
    for (const Button& b : buttons)
        if (button == b.name)
            pressed = &b;
    if (!pressed)
        throw ScriptError(argError(fn, 1, "button", "must be \"left\", \"middle\" or \"right\""));
    // Found before the keys go down and kept for the whole drag, so the messages of one gesture go
    // to the same window.
    HWND window = activeViewWindow(L, fn);
    HeldKeys held(keys);
    // The button's own flag is set on the press and the moves but not on the release, matching
    // Windows, where the flags of a button-up message no longer include that button.
    ui::DeliverMouse(window, pressed->down, from, pressed->flag | held.mouseFlags());
    // Starts at 1 because the press already happened at the starting point, and the last step has
    // t = 1 and lands exactly on the end point. From x 0 to 10 in 4 steps, the moves go to 3, 5, 8
    // and 10, as lround rounds halves away from zero.
    for (lua_Integer i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(steps);
        const POINT at{static_cast<int>(std::lround(from.x + (to.x - from.x) * t)),
                       static_cast<int>(std::lround(from.y + (to.y - from.y) * t))};
        ui::DeliverMouse(window, WM_MOUSEMOVE, at, pressed->flag | held.mouseFlags());
    }
    ui::DeliverMouse(window, pressed->up, to, held.mouseFlags());
    return 0;
}

// The mouse wheel over the engine view: delta in the wheel's units (120 a notch, positive away
// from the artist).
int hostViewWheel(lua_State* L) {
    const char* fn = "workbench.viewWheel";
    const lua_Integer delta = integerArg(L, 1, fn, "delta");
    // A wheel message carries its delta as a signed 16-bit number, so values outside that range
    // could not be represented.
    if (delta < -32768 || delta > 32767)
        throw ScriptError(argError(fn, 1, "delta", "must fit a wheel message (-32768 to 32767)"));
    // The position is optional, and each coordinate falls back to 10 on its own.
    const POINT at{lua_isnoneornil(L, 2) ? 10 : static_cast<int>(integerArg(L, 2, fn, "x")),
                   lua_isnoneornil(L, 3) ? 10 : static_cast<int>(integerArg(L, 3, fn, "y"))};
    ui::DeliverMouse(activeViewWindow(L, fn), WM_MOUSEWHEEL, at, 0, static_cast<int>(delta));
    return 0;
}

// One press of a key in the engine view, with the `held` keys down as well (the arrows combine).
int hostViewKey(lua_State* L) {
    const char* fn = "workbench.viewKey";
    const int key = keyCode(stringArg(L, 1, fn, "key"), fn);
    std::vector<int> keys = keysArg(L, 2, fn, "held");
    // The pressed key joins the held ones, so a view that looks at the key state while handling
    // the message finds it down too.
    keys.push_back(key);
    HWND window = activeViewWindow(L, fn);
    HeldKeys held(std::move(keys));
    // SendMessage returns after the window has handled the message, so both messages are processed
    // before HeldKeys releases the keys.
    SendMessage(window, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    SendMessage(window, WM_KEYUP, static_cast<WPARAM>(key), 0);
    return 0;
}

// Creates the metatable registered under the type name. Its __index is a table of the methods,
// which is how node:name() finds its function, and __tostring is the shared objectToString. The
// final pop leaves the stack as it was.
void setMethods(lua_State* L, const char* type, const luaL_Reg* methods) {
    luaL_newmetatable(L, type);
    lua_newtable(L);
    luaL_setfuncs(L, methods, 0);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, guarded<objectToString>);
    lua_setfield(L, -2, "__tostring");
    lua_pop(L, 1);
}

// The functions of the global "workbench" table. Entries go through guarded because a C++
// exception must not pass through Lua's own frames. The null pair at the end stops both
// luaL_setfuncs and hostFunctionNames, so new entries belong above it.
const luaL_Reg hostFunctions[] = {
    {"root", guarded<hostRoot>},
    {"nodes", guarded<hostNodes>},
    {"findNode", guarded<hostFindNode>},
    {"selection", guarded<hostSelection>},
    {"select", guarded<hostSelect>},
    {"time", guarded<hostTime>},
    {"setTime", guarded<hostSetTime>},
    {"ticksPerFrame", guarded<hostTicksPerFrame>},
    {"materials", guarded<hostMaterials>},
    {"findMaterial", guarded<hostFindMaterial>},
    {"assignMaterial", guarded<hostAssignMaterial>},
    {"replaceMaterial", guarded<hostReplaceMaterial>},
    {"createNode", guarded<hostCreateNode>},
    {"createBox", guarded<hostCreateBox>},
    {"createMaterial", guarded<hostCreateMaterial>},
    {"createPluginMaterial", guarded<hostCreatePluginMaterial>},
    {"deleteNode", guarded<hostDeleteNode>},
    {"move", guarded<hostMove>},
    {"export", guarded<hostExport>},
    {"load", guarded<hostLoad>},
    {"save", guarded<hostSave>},
    {"scenePath", guarded<hostScenePath>},
    {"files", guarded<hostFiles>},
    {"redraw", guarded<hostRedraw>},
    {"viewCommand", guarded<hostViewCommand>},
    {"setCommandMode", guarded<hostSetCommandMode>},
    {"viewDrag", guarded<hostViewDrag>},
    {"viewWheel", guarded<hostViewWheel>},
    {"viewKey", guarded<hostViewKey>},
    {nullptr, nullptr},
};

void registerObjectTypes(lua_State* L) {
    static const luaL_Reg nodeMethods[] = {
        {"name", guarded<nodeName>},
        {"parent", guarded<nodeParent>},
        {"children", guarded<nodeChildren>},
        {"isSelected", guarded<nodeIsSelected>},
        {"select", guarded<nodeSelect>},
        {"isHidden", guarded<nodeIsHidden>},
        {"setHidden", guarded<nodeSetHidden>},
        {"position", guarded<nodePosition>},
        {"setPosition", guarded<nodeSetPosition>},
        {"material", guarded<nodeMaterial>},
        {"setMaterial", guarded<nodeSetMaterial>},
        {"userProperty", guarded<nodeUserProperty>},
        {"setUserProperty", guarded<nodeSetUserProperty>},
        {"setParent", guarded<nodeSetParent>},
        {"moveVertices", guarded<nodeMoveVertices>},
        {nullptr, nullptr},
    };
    static const luaL_Reg materialMethods[] = {
        {"name", guarded<materialName>},
        {"subMaterials", guarded<materialSubMaterials>},
        {"setDiffuse", guarded<materialSetDiffuse>},
        {"setSubMaterial", guarded<materialSetSubMaterial>},
        {nullptr, nullptr},
    };
    // Texture maps have no methods; the type is still registered so that its values get a
    // metatable with __tostring.
    static const luaL_Reg texmapMethods[] = {{nullptr, nullptr}};
    setMethods(L, NODE_TYPE, nodeMethods);
    setMethods(L, MATERIAL_TYPE, materialMethods);
    setMethods(L, TEXMAP_TYPE, texmapMethods);
}

} // namespace

// Reads the names from the table that is registered, so the list follows it without separate
// upkeep.
std::vector<std::string> hostFunctionNames() {
    std::vector<std::string> names;
    for (const luaL_Reg* f = hostFunctions; f->name; ++f)
        names.emplace_back(f->name);
    return names;
}

void registerHostFunctions(lua_State* L, ScriptHost& host) {
    // Just the address is stored, so the host must outlive the Lua state and stay where it is.
    lua_pushlightuserdata(L, &host);
    lua_setfield(L, LUA_REGISTRYINDEX, HOST_KEY);
    registerObjectTypes(L);
    // luaL_newlib is a macro that takes the size of its argument, so hostFunctions has to remain
    // an array and not become a pointer.
    luaL_newlib(L, hostFunctions);
    lua_setglobal(L, "workbench");
}

} // namespace workbench::scripting
