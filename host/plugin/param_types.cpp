/*
 * Maps a parameter type to the fixed text that scripts and documentation show for it, one string
 * literal per enumerator.
 */
#include "host/plugin/param_types.h"

// The result points to a string literal, so it stays valid for the whole run and must not be freed
// or modified.
const char* ParamTypeName(ParamType2 t) {
    switch (t) {
    case TYPE_VOID:
        return "void";
    case TYPE_INT:
        return "integer";
    case TYPE_FLOAT:
        return "real";
    case TYPE_BOOL:
        return "bool";
    case TYPE_INDEX:
        return "index";
    case TYPE_TIMEVALUE:
        return "time";
    case TYPE_STRING:
        return "string";
    case TYPE_TSTR:
        return "string object";
    case TYPE_COLOR:
        return "colour";
    case TYPE_POINT3:
        return "point3";
    case TYPE_INODE:
        return "node";
    case TYPE_MTL:
        return "material";
    case TYPE_TEXMAP:
        return "texture map";
    case TYPE_INTERFACE:
        return "interface";
    case TYPE_VALUE:
        return "value";
    case TYPE_FILENAME:
        return "file name";
    case TYPE_INT_TAB:
        return "integer list";
    case TYPE_FLOAT_TAB:
        return "real list";
    case TYPE_STRING_TAB:
        return "string list";
    case TYPE_INODE_TAB:
        return "node list";
    case TYPE_MTL_TAB:
        return "material list";
    case TYPE_TEXMAP_TAB:
        return "texture map list";
    case TYPE_FILENAME_TAB:
        return "file name list";
    }
    // Reached by numbers outside the enumeration, such as 100 cast to ParamType2; callers
    // therefore get printable text instead of null.
    return "unknown type";
}
