/*
 * Runs published functions by id and keeps the tables that describe them. A caller can turn a name
 * into an id with FindFn and pass it to Invoke, which looks up the definition, has CheckCall test
 * the arguments, and only then runs the operation. Failures come back as a status plus a
 * last-error text. A descriptor attaches itself to its class and, with FP_CORE, to the core
 * registry when constructed, and detaches from both when destroyed.
 */
#include "host/plugin/fp_interface.h"

#include <exception>

#include "host/plugin/class_desc.h"
#include "host/plugin/core_interfaces.h"

BaseInterface::~BaseInterface() = default;

FPStatus FPInterface::Invoke(FunctionID fid, FPValue& result, FPParams* p) {
    FPInterfaceDesc* desc = GetDesc();
    const FPFunctionDef* def = desc ? desc->GetFnDef(fid) : nullptr;
    // A table entry without an operation is reported the same way as an unknown id.
    if (!def || !def->invoke) {
        SetLastError("no function with id " + std::to_string(fid));
        return FPS_NO_SUCH_FUNCTION;
    }
    // Checked before the call, so on a mismatch the operation does not run and result is left
    // untouched.
    if (std::string error = desc->CheckCall(fid, p); !error.empty()) {
        SetLastError(std::move(error));
        return FPS_FAIL;
    }
    // Operations take their arguments by reference, so a null p is replaced by this shared empty
    // list.
    static const FPParams none;
    // Exceptions from the operation stop here and become FPS_FAIL; result may already have been
    // written by then.
    try {
        def->invoke(*this, *def, result, p ? *p : none);
    } catch (const std::exception& e) {
        SetLastError(desc->internal_name + "." + def->internal_name + " failed: " + e.what());
        return FPS_FAIL;
    } catch (...) {
        SetLastError(desc->internal_name + "." + def->internal_name + " failed with an unknown exception");
        return FPS_FAIL;
    }
    // Clears the text of an earlier failure, so it does not outlive a successful call.
    SetLastError({});
    return FPS_OK;
}

FunctionID FPInterface::FindFn(const std::string& internalName) {
    FPInterfaceDesc* desc = GetDesc();
    const FPFunctionDef* def = desc ? desc->GetFnDef(internalName) : nullptr;
    return def ? def->ID : FP_NO_FUNCTION;
}

FPInterfaceDesc::FPInterfaceDesc(Interface_ID id, std::string internalName, std::string descriptionText,
                                 ClassDesc* classDesc, ULONG interfaceFlags, std::vector<FPFunctionDef> table)
    : ID(id), internal_name(std::move(internalName)), description(std::move(descriptionText)), cd(classDesc),
      flags(interfaceFlags), functions(std::move(table)) {
    // Table mistakes are collected in problems_ and do not stop construction. Each entry is
    // compared with all earlier ones, so three functions sharing one id give three messages: one
    // for the second entry and two for the third.
    for (std::size_t a = 0; a < functions.size(); ++a) {
        const FPFunctionDef& f = functions[a];
        const std::string fn = internal_name + "." + f.internal_name + " (id " + std::to_string(f.ID) + "): ";
        for (std::size_t b = 0; b < a; ++b) {
            if (functions[b].ID == f.ID)
                problems_.push_back(fn + "the id is used twice");
            if (functions[b].internal_name == f.internal_name)
                problems_.push_back(fn + "the name is used twice");
        }
        if (!f.invoke)
            problems_.push_back(fn + "no operation to run");
    }
    // Attaching comes after the members are set, since registering asks this object for its id.
    if (cd)
        cd->AddInterface(this);
    if (flags & FP_CORE)
        RegisterCOREInterface(this);
}

// Uses cd again, so the class descriptor must outlive an interface attached to it.
FPInterfaceDesc::~FPInterfaceDesc() {
    if (cd)
        cd->RemoveInterface(this);
    if (flags & FP_CORE)
        UnRegisterCOREInterface(this);
}

// Returns a pointer into the table; when an id is used twice, the earlier entry answers.
const FPFunctionDef* FPInterfaceDesc::GetFnDef(FunctionID fid) const {
    for (const FPFunctionDef& f : functions)
        if (f.ID == fid)
            return &f;
    return nullptr;
}

const FPFunctionDef* FPInterfaceDesc::GetFnDef(const std::string& name) const {
    for (const FPFunctionDef& f : functions)
        if (f.internal_name == name)
            return &f;
    return nullptr;
}

std::string FPInterfaceDesc::CheckCall(FunctionID fid, const FPParams* p) const {
    const FPFunctionDef* def = GetFnDef(fid);
    if (!def)
        return internal_name + ": no function with id " + std::to_string(fid);
    const std::string fn = internal_name + "." + def->internal_name;
    const int given = p ? p->Count() : 0;
    const int wanted = static_cast<int>(def->params.size());
    if (given != wanted)
        return fn + " takes " + std::to_string(wanted) + " argument(s), " + std::to_string(given) + " given";
    // A null p counted as zero arguments above, so the loop body is reached only with a real list
    // of exactly the wanted length.
    for (int i = 0; i < wanted; ++i) {
        const FPParamDef& pd = def->params[static_cast<std::size_t>(i)];
        const FPValue& v = (*p)[i];
        // Convertible is enough; the types need not be equal. Messages number arguments from 1, so
        // index 0 is reported as argument 1.
        if (!v.ConvertsTo(pd.type))
            return fn + ": argument " + std::to_string(i + 1) + " \"" + pd.internal_name + "\" must be " +
                   ParamTypeName(pd.type) + ", got " + ParamTypeName(v.type);
    }
    return {};
}

// For interface "a", function "f" and parameters x and y, this gives "a.f(x: T, y: U)", with T and
// U standing for the type names; a result type other than TYPE_VOID is added after another colon.
std::string FPSignature(const FPInterfaceDesc& desc, const FPFunctionDef& fn) {
    std::string text = desc.internal_name + "." + fn.internal_name + "(";
    for (std::size_t i = 0; i < fn.params.size(); ++i)
        text += (i ? ", " : "") + fn.params[i].internal_name + ": " + ParamTypeName(fn.params[i].type);
    text += ")";
    if (fn.result_type != TYPE_VOID)
        text += std::string(": ") + ParamTypeName(fn.result_type);
    return text;
}
