#pragma once
// Function publishing: interfaces whose functions are called by id with FPValue arguments.
//
// An interface is described by one declarative table (FPFunctionDef entries: id, internal name,
// description, result type, parameters, and the operation to run). The same table drives
// Invoke, the Lua binding and the generated scripting reference, so a function exists in all
// three or in none. Other plug-ins may also call the operations directly as virtual functions
// of the interface object (cast to the class declared in common/); both routes reach the same
// code.
//
// Lifetime: interface objects are owned by the library that publishes them (usually static
// objects living from library load to unload). Class descriptors and the core-interface
// registry only hold pointers.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/api.h"
#include "host/plugin/fp_value.h"
#include "host/types.h"

class ClassDesc;
class FPInterfaceDesc;
struct FPFunctionDef;

using FunctionID = int;
constexpr FunctionID FP_NO_FUNCTION = -1;

// Result of Invoke.
enum FPStatus : int {
    FPS_FAIL = 0, // the arguments did not match the table, or the operation threw
    FPS_OK = 1,
    FPS_NO_SUCH_FUNCTION = -1, // no function has this id
};

// Interface flags (FPInterfaceDesc::flags).
constexpr ULONG FP_CORE = 0x4; // a core interface: registered with the host, found by GetCOREInterface(id)

// Base of every interface handed out by id.
class HOST_API BaseInterface {
public:
    virtual ~BaseInterface();
    virtual Interface_ID GetID() = 0;
};

// A function-publishing interface.
class HOST_API FPInterface : public BaseInterface {
public:
    // The descriptor with the function table; never null.
    virtual FPInterfaceDesc* GetDesc() = 0;

    // Calls function `fid` with the arguments in `p` (null: none) and stores its result in
    // `result` (set to the declared result type; TYPE_VOID for none). Answers
    // FPS_NO_SUCH_FUNCTION for an id without a table entry, FPS_FAIL when the argument count or
    // a type does not match the table or the operation throws (GetLastError() says why), else
    // FPS_OK. Never throws. Index arguments are 0-based here.
    virtual FPStatus Invoke(FunctionID fid, FPValue& result, FPParams* p = nullptr);
    FPStatus Invoke(FunctionID fid, FPParams* p = nullptr) {
        FPValue ignored;
        return Invoke(fid, ignored, p);
    }

    // The id of the function with that internal name, or FP_NO_FUNCTION.
    FunctionID FindFn(const std::string& internalName);

    // Why the last Invoke on this interface answered FPS_FAIL; empty after a success.
    const std::string& GetLastError() const { return lastError_; }

protected:
    void SetLastError(std::string e) { lastError_ = std::move(e); }

private:
    std::string lastError_;
};

// One parameter of a published function.
struct FPParamDef {
    std::string internal_name; // as scripts name it
    std::string description;   // the description text (a string resource of the plug-in)
    ParamType2 type = TYPE_VOID;
};

// Runs one function: reads its arguments from `params` (already checked against `def`),
// calls the operation on `self` and stores the result with def.result_type.
using FPInvoker =
    std::function<void(FPInterface& self, const FPFunctionDef& def, FPValue& result, const FPParams& params)>;

// One entry of an interface's function table.
struct FPFunctionDef {
    FunctionID ID = FP_NO_FUNCTION;
    std::string internal_name;
    std::string description;
    ParamType2 result_type = TYPE_VOID;
    std::vector<FPParamDef> params;
    FPInvoker invoke;
    ULONG flags = 0; // function flags; none are defined yet (all published functions are plain)
};

// A parameter and a function of a published table, in the order the tables are written.
inline FPParamDef FPParam(std::string name, std::string description, ParamType2 type) {
    return {std::move(name), std::move(description), type};
}
inline FPFunctionDef FPFunction(FunctionID id, std::string name, std::string description, ParamType2 result,
                                std::vector<FPParamDef> params, FPInvoker invoke) {
    return {id, std::move(name), std::move(description), result, std::move(params), std::move(invoke)};
}

// The descriptor of an interface, and the interface itself for static interfaces (called
// without an object): a plug-in derives its interface class from it and appends its own
// virtual operations after these.
class HOST_API FPInterfaceDesc : public FPInterface {
public:
    // Describes interface `id`. With a class descriptor `cd` the interface is attached to it
    // (cd->GetInterface(id) finds it) until this object is destroyed; cd must be constructed
    // first and so outlives it. With FP_CORE in `flags` it is registered as a core interface
    // until it is destroyed.
    // `functions` is the table in declaration order (the order scripts list them). Ids and
    // internal names must be unique and every entry needs an invoker; faults are recorded in
    // Problems() (descriptors are built while a library loads, where nothing may throw), and
    // the plug-in loader refuses a library whose interfaces have problems.
    FPInterfaceDesc(Interface_ID id, std::string internalName, std::string description, ClassDesc* cd,
                    ULONG flags, std::vector<FPFunctionDef> functions);
    ~FPInterfaceDesc() override;
    FPInterfaceDesc(const FPInterfaceDesc&) = delete;
    FPInterfaceDesc& operator=(const FPInterfaceDesc&) = delete;

    Interface_ID GetID() override { return ID; }
    FPInterfaceDesc* GetDesc() override { return this; }

    // The table entry for an id or internal name; null when there is none.
    const FPFunctionDef* GetFnDef(FunctionID fid) const;
    const FPFunctionDef* GetFnDef(const std::string& internalName) const;

    // Empty when `p` fits the parameters of function `fid`, else a message naming the
    // interface, the function and the first parameter that does not fit.
    std::string CheckCall(FunctionID fid, const FPParams* p) const;

    // What is wrong with the function table, one message each; empty for a sound table.
    const std::vector<std::string>& Problems() const { return problems_; }

    const Interface_ID ID;
    const std::string internal_name;
    const std::string description;
    ClassDesc* const cd;
    const ULONG flags;
    const std::vector<FPFunctionDef> functions;

private:
    std::vector<std::string> problems_;
};

// The function as scripts and the scripting reference show it, for example
// "Tallow.setShadowColor(red: integer, green: integer, blue: integer)" or
// "Tallow.getShadowType(): integer".
HOST_API std::string FPSignature(const FPInterfaceDesc& desc, const FPFunctionDef& fn);

// ---- building invokers from member functions ----

namespace fp_detail {
template <class C, class R, class... A, std::size_t... I>
void call(R (C::*m)(A...), FPInterface& self, const FPFunctionDef& def, FPValue& result, const FPParams& p,
          std::index_sequence<I...>) {
    C& obj = static_cast<C&>(self);
    if constexpr (std::is_void_v<R>) {
        (obj.*m)(p[static_cast<int>(I)].template get<std::decay_t<A>>()...);
        result.Free();
    } else {
        result.Load(def.result_type, (obj.*m)(p[static_cast<int>(I)].template get<std::decay_t<A>>()...));
    }
}
} // namespace fp_detail

// An invoker that calls member function `m` of the interface class C, reading each argument with
// FPValue::get<A>() in parameter order and storing the return value as the declared result type.
// C must derive from FPInterface without virtual inheritance.
template <class C, class R, class... A> FPInvoker FPMethod(R (C::*m)(A...)) {
    return [m](FPInterface& self, const FPFunctionDef& def, FPValue& result, const FPParams& p) {
        fp_detail::call(m, self, def, result, p, std::index_sequence_for<A...>{});
    };
}
