/*
 * Reads the payloads of script values and published-function values. The FPValue accessors choose
 * by what the variant actually holds, not by the type tag, which only goes into the error text.
 * When no alternative fits they throw FPTypeError, while the ScriptValue readers answer null or 0.
 * ConvertsTo is the non-throwing check on the same payload, which Load also uses when it stores a
 * list.
 */
#include "host/plugin/fp_value.h"

void* ScriptValue::AsPointer() const {
    if (auto* p = std::get_if<ScriptPointer>(&data))
        return p->address;
    return nullptr;
}

// The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Nil, strings and
// pointers all give 0, so a 0 does not prove that an integer was held.
std::int64_t ScriptValue::AsInteger() const {
    if (auto* i = std::get_if<std::int64_t>(&data))
        return *i;
    if (auto* d = std::get_if<double>(&data))
        return static_cast<std::int64_t>(*d);
    if (auto* b = std::get_if<bool>(&data))
        return *b ? 1 : 0;
    return 0;
}

std::string FPValue::mismatch(ParamType2 want) const {
    return std::string("expected ") + ParamTypeName(want) + ", got " + ParamTypeName(type);
}

// Index and time values share the int payload and are read here too; t() relies on it. A float is
// truncated, so -1.5f gives -1.
int FPValue::i() const {
    if (auto* v = std::get_if<int>(&data))
        return *v;
    if (auto* v = std::get_if<bool>(&data))
        return *v ? 1 : 0;
    if (auto* v = std::get_if<float>(&data))
        return static_cast<int>(*v);
    throw FPTypeError(mismatch(TYPE_INT));
}

float FPValue::f() const {
    if (auto* v = std::get_if<float>(&data))
        return *v;
    if (auto* v = std::get_if<int>(&data))
        return static_cast<float>(*v);
    throw FPTypeError(mismatch(TYPE_FLOAT));
}

bool FPValue::b() const {
    if (auto* v = std::get_if<bool>(&data))
        return *v;
    if (auto* v = std::get_if<int>(&data))
        return *v != 0;
    throw FPTypeError(mismatch(TYPE_BOOL));
}

// The reference points into this value's payload, so it must not be used after the value is
// reloaded, freed or destroyed.
const std::string& FPValue::s() const {
    if (auto* v = std::get_if<std::string>(&data))
        return *v;
    throw FPTypeError(mismatch(TYPE_STRING));
}

Color FPValue::clr() const {
    if (auto* v = std::get_if<Color>(&data))
        return *v;
    if (auto* v = std::get_if<Point3>(&data))
        return {v->x, v->y, v->z};
    throw FPTypeError(mismatch(TYPE_COLOR));
}

Point3 FPValue::p() const {
    if (auto* v = std::get_if<Point3>(&data))
        return *v;
    if (auto* v = std::get_if<Color>(&data))
        return {v->r, v->g, v->b};
    throw FPTypeError(mismatch(TYPE_POINT3));
}

const ScriptValue& FPValue::v() const {
    if (auto* v = std::get_if<ScriptValue>(&data))
        return *v;
    throw FPTypeError(mismatch(TYPE_VALUE));
}

// Stricter than i(): a float payload is refused for the integer types, although i() would truncate
// it. Only the held alternative counts, so a null INode* or an empty list still passes, and a
// plain int fails TYPE_VALUE until it is wrapped in a ScriptValue.
bool FPValue::ConvertsTo(ParamType2 want) const {
    switch (want) {
    case TYPE_VOID:
        return true;
    case TYPE_INT:
    case TYPE_INDEX:
    case TYPE_TIMEVALUE:
    case TYPE_BOOL:
        return std::holds_alternative<int>(data) || std::holds_alternative<bool>(data);
    case TYPE_FLOAT:
        return std::holds_alternative<float>(data) || std::holds_alternative<int>(data);
    case TYPE_STRING:
    case TYPE_TSTR:
    case TYPE_FILENAME:
        return std::holds_alternative<std::string>(data);
    case TYPE_COLOR:
    case TYPE_POINT3:
        return std::holds_alternative<Color>(data) || std::holds_alternative<Point3>(data);
    case TYPE_INODE:
        return std::holds_alternative<INode*>(data);
    case TYPE_MTL:
        return std::holds_alternative<Mtl*>(data);
    case TYPE_TEXMAP:
        return std::holds_alternative<Texmap*>(data);
    case TYPE_INTERFACE:
        return std::holds_alternative<FPInterface*>(data);
    case TYPE_VALUE:
        return std::holds_alternative<ScriptValue>(data);
    case TYPE_INT_TAB:
        return std::holds_alternative<std::vector<int>>(data);
    case TYPE_FLOAT_TAB:
        return std::holds_alternative<std::vector<float>>(data);
    case TYPE_STRING_TAB:
    case TYPE_FILENAME_TAB:
        return std::holds_alternative<std::vector<std::string>>(data);
    case TYPE_INODE_TAB:
        return std::holds_alternative<std::vector<INode*>>(data);
    case TYPE_MTL_TAB:
        return std::holds_alternative<std::vector<Mtl*>>(data);
    case TYPE_TEXMAP_TAB:
        return std::holds_alternative<std::vector<Texmap*>>(data);
    }
    return false;
}
