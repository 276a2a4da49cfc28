#pragma once
// Parameter types shared by function publishing (FPValue, function tables) and parameter blocks.
// The numbers are our own; they are written into saved parameter blocks, so never renumber one.

#include "host/api.h"

// Parameter-block identifiers: a block within its owner class, a parameter within its block, a
// rollout (parameter map) within its block.
using BlockID = short;
using ParamID = short;
using MapID = int;

enum ParamType2 : int {
    TYPE_VOID = 0,       // no value (a function without result)
    TYPE_INT = 1,        // int
    TYPE_FLOAT = 2,      // float ("real" to scripts)
    TYPE_BOOL = 3,       // bool (stored as int 0 or 1 in parameter blocks)
    TYPE_INDEX = 4,      // int, 0-based in C++; the scripting binding shows it 1-based
    TYPE_TIMEVALUE = 5,  // TimeValue, ticks
    TYPE_STRING = 6,     // std::string (a C string of the host)
    TYPE_TSTR = 7,       // std::string, the host's string object (a result the caller keeps)
    TYPE_COLOR = 8,      // Color, red, green, blue floats 0 to 1
    TYPE_POINT3 = 9,     // Point3
    TYPE_INODE = 10,     // INode*, may be null
    TYPE_MTL = 11,       // Mtl*, may be null
    TYPE_TEXMAP = 12,    // Texmap*, may be null
    TYPE_INTERFACE = 13, // FPInterface*, may be null
    TYPE_VALUE = 14,     // ScriptValue: the host's generic tagged value (see fp_value.h)
    TYPE_FILENAME = 15,  // std::string naming a file

    // Lists (tables) of the types above.
    TYPE_INT_TAB = 101,
    TYPE_FLOAT_TAB = 102,
    TYPE_STRING_TAB = 106,
    TYPE_INODE_TAB = 110,
    TYPE_MTL_TAB = 111,
    TYPE_TEXMAP_TAB = 112,
    TYPE_FILENAME_TAB = 115,
};

// The element type of a table type, or the type itself when it is not a table.
constexpr ParamType2 BaseType(ParamType2 t) {
    return t >= TYPE_INT_TAB ? static_cast<ParamType2>(t - 100) : t;
}
constexpr bool IsTabType(ParamType2 t) {
    return t >= TYPE_INT_TAB;
}
constexpr ParamType2 TabTypeOf(ParamType2 t) {
    return static_cast<ParamType2>(BaseType(t) + 100);
}

// The type's name as scripts and generated documentation show it ("integer", "material", ...).
HOST_API const char* ParamTypeName(ParamType2 t);
