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

// A generic script value: nothing, an integer, a real, a bool, a string or a raw pointer. Plug-ins
// pass engine objects and caller-owned lists as pointers; scripts see pointers as integers, so an
// integer value is also accepted wherever a pointer is expected.
class HOST_API ScriptValue {
public:
    using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string, void*>;

    ScriptValue() = default;
    static ScriptValue Integer(std::int64_t v) { return ScriptValue(Data(v)); }
    static ScriptValue Real(double v) { return ScriptValue(Data(v)); }
    static ScriptValue Boolean(bool v) { return ScriptValue(Data(v)); }
    static ScriptValue String(std::string v) { return ScriptValue(Data(std::move(v))); }
    static ScriptValue Pointer(void* p) { return ScriptValue(Data(p)); }
    // A pointer handed out as an integer value (how the engine objects reach scripts).
    static ScriptValue Address(const void* p) {
        return Integer(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(p)));
    }

    bool IsNil() const { return std::holds_alternative<std::monostate>(data); }
    // The pointer the value carries: a pointer, or an integer holding an address; null otherwise.
    void* AsPointer() const;
    template <class T> T* AsPointerTo() const { return static_cast<T*>(AsPointer()); }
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
    // bools and strings become that script value and any other pointer a pointer value. Throws
    // FPTypeError otherwise.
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

    // The C++ type T read from this value (used by the generated dispatchers). Pointers of other
    // types are read from a generic value, or cross-cast from an interface (null when the
    // interface is not one).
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
    // A pointer to a type FPValue has no slot for: the object a generic value carries, or an
    // interface viewed as another of its bases (a cross-cast, null when it is not one; needs
    // host/plugin/fp_interface.h where it is used).
    template <class P> P* otherPointer() const {
        if constexpr (std::is_polymorphic_v<P>)
            if (auto* q = std::get_if<FPInterface*>(&data))
                return dynamic_cast<P*>(*q);
        return static_cast<P*>(v().AsPointer());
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
        // Any other object travels as a pointer in a generic value (engine objects, caller lists).
        if (t == TYPE_VALUE) {
            data = ScriptValue::Pointer(const_cast<void*>(static_cast<const void*>(v)));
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
