#pragma once
// Core interfaces: function-publishing interfaces registered with the host itself rather than
// with a class, found by Interface_ID through GetCOREInterface(id) (host/scene/interface.h).
//
// The registry holds pointers only; an interface stays registered until it is unregistered or
// destroyed (FPInterfaceDesc with FP_CORE does both for itself). The workbench's Interface
// answers GetFPInterface(id) from this registry.

#include <vector>

#include "host/api.h"
#include "host/types.h"

class FPInterface;

class HOST_API CoreInterfaceRegistry {
public:
    // The process-wide registry.
    static CoreInterfaceRegistry& Instance();

    // Registers `fpi` (not null). Refused (false) when another interface already holds its id,
    // so the first library to publish an id keeps it.
    bool Register(FPInterface* fpi);
    // Removes `fpi` when it is registered; other interfaces with its id are not touched.
    void Unregister(FPInterface* fpi);
    // The interface registered under `id`, or null.
    FPInterface* Find(Interface_ID id) const;

    int Count() const { return static_cast<int>(interfaces_.size()); }
    // Registration order; null outside 0 to Count() - 1.
    FPInterface* At(int i) const;

private:
    std::vector<FPInterface*> interfaces_;
};

// Shorthands for the registry.
HOST_API bool RegisterCOREInterface(FPInterface* fpi);
HOST_API void UnRegisterCOREInterface(FPInterface* fpi);
HOST_API int NumCOREInterfaces();
HOST_API FPInterface* GetCOREInterfaceAt(int i);
