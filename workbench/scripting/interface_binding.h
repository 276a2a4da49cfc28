#pragma once
// The published function interfaces of the loaded plug-ins as Lua globals, built from their
// function tables alone: one global table per interface name (`Tallow`, `Gesso`,
// `OgreViewPort`, ...) with one function per table entry, which converts the arguments by
// their parameter types, calls the interface by function id and converts the result back. No
// function is written by hand, so every interface a plug-in publishes reaches scripts as its
// table declares it.

#include <string>
#include <vector>

struct lua_State;
class FPInterface;
class FPInterfaceDesc;
struct FPFunctionDef;

namespace workbench::scripting {

// One interface as scripts see it: the descriptors published under one name (a class interface
// and a core interface may share it) and their functions, the first descriptor's entry winning
// when both have a name. Pointers are borrowed from the loaded libraries.
struct PublishedInterface {
    std::string name;
    std::string description;
    std::vector<FPInterfaceDesc*> descriptors;
    // Each function with the descriptor that answers it.
    std::vector<std::pair<FPInterfaceDesc*, const FPFunctionDef*>> functions;
};

// The interfaces of the class directory's classes (in class order), then the core interfaces
// not yet met, by name.
std::vector<PublishedInterface> publishedInterfaces();

// Sets one global table per published interface. A name that is already a global of the script
// environment is left alone (a plug-in cannot replace `string` or `workbench`).
void bindInterfaces(lua_State* L);

// The interface a global table of bindInterfaces stands for, or null for any other value.
FPInterface* interfaceOfTable(lua_State* L, int idx);
// Pushes the global table of `fpi` (nil for null, a handle of the FPInterface pointer for an
// interface without one).
void pushInterfaceTable(lua_State* L, FPInterface* fpi);

// The reference of every published interface, generated from the same tables (Markdown):
// signatures as scripts call them, descriptions, parameters.
std::string interfaceReference();

} // namespace workbench::scripting
