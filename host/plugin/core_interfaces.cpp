/*
 * Keeps one process-wide list of borrowed interface pointers, unique by id when registered; the
 * free functions at the end forward to it.
 */
#include "host/plugin/core_interfaces.h"

#include <algorithm>

#include "host/plugin/fp_interface.h"

CoreInterfaceRegistry& CoreInterfaceRegistry::Instance() {
    static CoreInterfaceRegistry registry;
    return registry;
}

bool CoreInterfaceRegistry::Register(FPInterface* fpi) {
    if (!fpi)
        return false;
    // Tested before the id: an interface registered a second time would otherwise find itself
    // under its own id and be refused.
    if (std::find(interfaces_.begin(), interfaces_.end(), fpi) != interfaces_.end())
        return true;
    if (Find(fpi->GetID()))
        return false;
    interfaces_.push_back(fpi);
    return true;
}

void CoreInterfaceRegistry::Unregister(FPInterface* fpi) {
    // Compares pointers, not ids, so an interface that was refused can unregister without removing
    // the one that holds its id.
    interfaces_.erase(std::remove(interfaces_.begin(), interfaces_.end(), fpi), interfaces_.end());
}

FPInterface* CoreInterfaceRegistry::Find(Interface_ID id) const {
    for (FPInterface* f : interfaces_)
        if (f->GetID() == id)
            return f;
    return nullptr;
}

FPInterface* CoreInterfaceRegistry::At(int i) const {
    return i >= 0 && i < Count() ? interfaces_[static_cast<std::size_t>(i)] : nullptr;
}

bool RegisterCOREInterface(FPInterface* fpi) {
    return CoreInterfaceRegistry::Instance().Register(fpi);
}

void UnRegisterCOREInterface(FPInterface* fpi) {
    CoreInterfaceRegistry::Instance().Unregister(fpi);
}

int NumCOREInterfaces() {
    return CoreInterfaceRegistry::Instance().Count();
}

FPInterface* GetCOREInterfaceAt(int i) {
    return CoreInterfaceRegistry::Instance().At(i);
}
