#pragma once
// Values passed to and returned from published functions: FPValue (one typed value), FPParams (an
// ordered argument list) and ScriptValue (the host's generic tagged value, type "value").
//
// Values own what they hold by value (strings, lists, script values); host objects (nodes,
// materials, texture maps, interfaces) are borrowed pointers that may be null and stay owned by
// the scene or by the library that published them.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "host/api.h"
#include "host/math/color.h"
#include "host/math/point.h"
#include "host/plugin/param_types.h"
#include "host/types.h"

class INode;
class Mtl;
class Texmap;
class FPInterface;

// A pointer in a generic value and the C++ type it points to: `type` is typeid(P*) for a
// pointee type P without const (a pointer type, so that P may be incomplete where the value is
// made); null for an untyped pointer, made from void*. Borrowed: the value never owns what it
// points to.
struct ScriptPointer {
    void* address = nullptr;
    const std::type_info* type = nullptr;

    bool operator==(const ScriptPointer& o) const {
        return address == o.address && (type == o.type || (type && o.type && *type == *o.type));
    }
};

// A generic script value: nothing, an integer, a real, a bool, a string or a typed pointer.
// Plug-ins pass engine objects and caller-owned lists as pointers; a pointer is read back only
// as the type it was made from, so an integer, an untyped pointer or a pointer of another type
// never turns into an object of the type an operation wants.
class HOST_API ScriptValue {
public:
    using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string, ScriptPointer>;

    ScriptValue() = default;
    static ScriptValue Integer(std::int64_t v) { return ScriptValue(Data(v)); }
    static ScriptValue Real(double v) { return ScriptValue(Data(v)); }
    static ScriptValue Boolean(bool v) { return ScriptValue(Data(v)); }
    static ScriptValue String(std::string v) { return ScriptValue(Data(std::move(v))); }
    // A pointer recorded as T (without const); untyped when T is void.
    template <class T> static ScriptValue Pointer(T* p) {
        using P = std::remove_cv_t<T>;
        void* address = const_cast<void*>(static_cast<const void*>(p));
        if constexpr (std::is_void_v<P>)
            return ScriptValue(Data(ScriptPointer{address, nullptr}));
        else
            return ScriptValue(Data(ScriptPointer{address, &typeid(P*)}));
    }
    static ScriptValue Pointer(const ScriptPointer& p) { return ScriptValue(Data(p)); }

    bool IsNil() const { return std::holds_alternative<std::monostate>(data); }
    // The address of the pointer the value carries, whatever its type; null for any other value
    // (an integer is not an address).
    void* AsPointer() const;
    // The pointer the value carries when it was recorded as exactly T (const aside); null
    // otherwise: another type, an untyped pointer, any value that is not a pointer.
    template <class T> T* AsPointerTo() const {
        const auto* p = std::get_if<ScriptPointer>(&data);
        if (!p || !p->type || *p->type != typeid(std::remove_cv_t<T>*))
            return nullptr;
        return static_cast<T*>(p->address);
    }
    // Integer, real and bool values as an integer; 0 otherwise.
    std::int64_t AsInteger() const;

    bool operator==(const ScriptValue& o) const { return data == o.data; }

    Data data;

private:
    explicit ScriptValue(Data d) : data(std::move(d)) {}
};

// Raised by FPValue accessors when the value does not hold the asked type. The dispatcher checks
// argument types against the function table first, so published functions never see it.
class HOST_API FPTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One typed value. `type` says what the value means (TYPE_INDEX and TYPE_INT share the int
// payload, for instance); the payload holds it.
class HOST_API FPValue {
public:
    using Data =
        std::variant<std::monostate, int, float, bool, std::string, Color, Point3, INode*, Mtl*, Texmap*,
                     FPInterface*, ScriptValue, std::vector<int>, std::vector<float>,
                     std::vector<std::string>, std::vector<INode*>, std::vector<Mtl*>, std::vector<Texmap*>>;

    FPValue() = default;
    // A value of type t from v. Arithmetic values are converted to the type's payload; strings,
    // colours, points, host pointers and lists must match the type. For TYPE_VALUE, numbers,
    // bools and strings become that script value and any other pointer a pointer value that
    // records its pointee type (ScriptValue::Pointer). Throws FPTypeError otherwise.
    template <class T> FPValue(ParamType2 t, T&& v) { Load(t, std::forward<T>(v)); }

    template <class T> void Load(ParamType2 t, T&& v);
    // Back to TYPE_VOID, releasing what the value held.
    void Free() {
        type = TYPE_VOID;
        data = std::monostate{};
    }

    // Typed reads. Numbers convert among int, index, time, bool and float; strings accept every
    // string type; lists need their own table type. Throw FPTypeError on anything else.
    int i() const;
    float f() const;
    bool b() const;
    TimeValue t() const { return i(); }
    const std::string& s() const;
    Color clr() const;
    Point3 p() const;
    INode* n() const { return pointer<INode>(TYPE_INODE); }
    Mtl* mtl() const { return pointer<Mtl>(TYPE_MTL); }
    Texmap* tex() const { return pointer<Texmap>(TYPE_TEXMAP); }
    FPInterface* fpi() const { return pointer<FPInterface>(TYPE_INTERFACE); }
    const ScriptValue& v() const;
    template <class E> const std::vector<E>& tab() const;

    // The C++ type T read from this value (used by the generated dispatchers). A pointer of
    // another type P is read from a generic value holding a pointer recorded as P, or
    // cross-cast from an interface (an interface value, or a generic value holding an
    // FPInterface pointer); null otherwise (an integer, a pointer of another type, an interface
    // that is not a P).
    template <class T> T get() const;

    // Whether this value can be read as a parameter of type `want` (the dispatcher's check).
    bool ConvertsTo(ParamType2 want) const;

    bool operator==(const FPValue& o) const { return type == o.type && data == o.data; }

    ParamType2 type = TYPE_VOID;
    Data data;

private:
    template <class P> P* pointer(ParamType2 want) const {
        if (auto* q = std::get_if<P*>(&data))
            return *q;
        throw FPTypeError(mismatch(want));
    }
    // A pointer to a type FPValue has no slot for (needs host/plugin/fp_interface.h where it is
    // used, for the cross-cast).
    template <class P> P* otherPointer() const {
        if constexpr (std::is_polymorphic_v<P>) {
            if (auto* q = std::get_if<FPInterface*>(&data))
                return dynamic_cast<P*>(*q);
            if (FPInterface* fpi = v().AsPointerTo<FPInterface>())
                return dynamic_cast<P*>(fpi);
        }
        return v().AsPointerTo<P>();
    }
    std::string mismatch(ParamType2 want) const;
    static std::string fromCString(const char* c) { return c ? std::string(c) : std::string(); }
};

// The arguments of one call, in the order of the function's parameter list.
class HOST_API FPParams {
public:
    FPParams() = default;
    FPParams(std::initializer_list<FPValue> values) : params(values) {}
    int Count() const { return static_cast<int>(params.size()); }
    FPValue& operator[](int i) { return params.at(static_cast<std::size_t>(i)); }
    const FPValue& operator[](int i) const { return params.at(static_cast<std::size_t>(i)); }

    std::vector<FPValue> params;
};

// ---- template definitions ----

template <class T> void FPValue::Load(ParamType2 t, T&& v) {
    using V = std::decay_t<T>;
    type = t;
    if constexpr (std::is_arithmetic_v<V>) {
        switch (t) {
        case TYPE_INT:
        case TYPE_INDEX:
        case TYPE_TIMEVALUE:
            data = static_cast<int>(v);
            return;
        case TYPE_FLOAT:
            data = static_cast<float>(v);
            return;
        case TYPE_BOOL:
            data = v != V(0);
            return;
        case TYPE_VALUE:
            if constexpr (std::is_same_v<V, bool>)
                data = ScriptValue::Boolean(v);
            else if constexpr (std::is_integral_v<V>)
                data = ScriptValue::Integer(static_cast<std::int64_t>(v));
            else
                data = ScriptValue::Real(static_cast<double>(v));
            return;
        default:
            break;
        }
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        if (t == TYPE_STRING || t == TYPE_TSTR || t == TYPE_FILENAME) {
            data = fromCString(v);
            return;
        }
        if (t == TYPE_VALUE) {
            data = ScriptValue::String(fromCString(v));
            return;
        }
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (t == TYPE_STRING || t == TYPE_TSTR || t == TYPE_FILENAME) {
            data = std::forward<T>(v);
            return;
        }
        if (t == TYPE_VALUE) {
            data = ScriptValue::String(std::forward<T>(v));
            return;
        }
    } else if constexpr (std::is_same_v<V, Color>) {
        if (t == TYPE_COLOR) {
            data = v;
            return;
        }
    } else if constexpr (std::is_same_v<V, Point3>) {
        if (t == TYPE_POINT3) {
            data = v;
            return;
        }
    } else if constexpr (std::is_same_v<V, ScriptValue>) {
        if (t == TYPE_VALUE) {
            data = std::forward<T>(v);
            return;
        }
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        switch (t) {
        case TYPE_INODE:
            data = static_cast<INode*>(nullptr);
            return;
        case TYPE_MTL:
            data = static_cast<Mtl*>(nullptr);
            return;
        case TYPE_TEXMAP:
            data = static_cast<Texmap*>(nullptr);
            return;
        case TYPE_INTERFACE:
            data = static_cast<FPInterface*>(nullptr);
            return;
        default:
            break;
        }
    } else if constexpr (std::is_pointer_v<V>) {
        using P = std::remove_cv_t<std::remove_pointer_t<V>>;
        // Any other object travels as a typed pointer in a generic value (engine objects, caller
        // lists).
        if (t == TYPE_VALUE) {
            data = ScriptValue::Pointer(v);
            return;
        }
        if constexpr (std::is_base_of_v<FPInterface, P> || std::is_same_v<FPInterface, P>) {
            if (t == TYPE_INTERFACE) {
                data = static_cast<FPInterface*>(v);
                return;
            }
        } else if constexpr (std::is_same_v<P, INode> || std::is_same_v<P, Mtl> ||
                             std::is_same_v<P, Texmap>) {
            if (t == (std::is_same_v<P, INode> ? TYPE_INODE
                      : std::is_same_v<P, Mtl> ? TYPE_MTL
                                               : TYPE_TEXMAP)) {
                data = const_cast<P*>(v);
                return;
            }
        }
    } else if constexpr (std::is_constructible_v<Data, V>) {
        Data d(std::forward<T>(v));
        FPValue probe;
        probe.type = t;
        probe.data = std::move(d);
        if (IsTabType(t) && probe.ConvertsTo(t)) {
            data = std::move(probe.data);
            return;
        }
    }
    Free();
    throw FPTypeError(std::string("a value of this C++ type cannot be stored as ") + ParamTypeName(t));
}

template <class E> const std::vector<E>& FPValue::tab() const {
    if (auto* q = std::get_if<std::vector<E>>(&data))
        return *q;
    throw FPTypeError(mismatch(type));
}

template <class T> T FPValue::get() const {
    using V = std::decay_t<T>;
    if constexpr (std::is_same_v<V, bool>)
        return b();
    else if constexpr (std::is_integral_v<V>)
        return static_cast<V>(i());
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(f());
    else if constexpr (std::is_same_v<V, std::string>)
        return s();
    else if constexpr (std::is_same_v<V, const char*>)
        return s().c_str();
    else if constexpr (std::is_same_v<V, Color>)
        return clr();
    else if constexpr (std::is_same_v<V, Point3>)
        return p();
    else if constexpr (std::is_same_v<V, INode*>)
        return n();
    else if constexpr (std::is_same_v<V, Mtl*>)
        return mtl();
    else if constexpr (std::is_same_v<V, Texmap*>)
        return tex();
    else if constexpr (std::is_same_v<V, FPInterface*>)
        return fpi();
    else if constexpr (std::is_same_v<V, ScriptValue>)
        return v();
    else if constexpr (std::is_same_v<V, FPValue>)
        return *this;
    else if constexpr (std::is_pointer_v<V>)
        return otherPointer<std::remove_pointer_t<V>>();
    else
        return tab<typename V::value_type>();
}
