/*
 * Keeps the pointer lists of class descriptors and finds the module that holds an address. Both
 * lists borrow their pointers, skip null and duplicates, and are searched linearly, so among equal
 * ids the one attached first wins. Removal closes the gap, so the indices after it shift down by
 * one.
 */
#include "host/plugin/class_desc.h"

#include <algorithm>

#include <dlfcn.h>

#include "host/plugin/fp_interface.h"
#include "host/plugin/paramblock_desc.h"

// Frees the list only; the interfaces it points to are not deleted.
ClassDesc::~ClassDesc() = default;

FPInterface* ClassDesc::GetInterfaceAt(int i) const {
    return i >= 0 && i < NumInterfaces() ? interfaces_[static_cast<std::size_t>(i)] : nullptr;
}

FPInterface* ClassDesc::GetInterface(Interface_ID id) {
    for (FPInterface* f : interfaces_)
        if (f->GetID() == id)
            return f;
    return nullptr;
}

void ClassDesc::AddInterface(FPInterface* fpi) {
    if (fpi && std::find(interfaces_.begin(), interfaces_.end(), fpi) == interfaces_.end())
        interfaces_.push_back(fpi);
}

void ClassDesc::RemoveInterface(FPInterface* fpi) {
    interfaces_.erase(std::remove(interfaces_.begin(), interfaces_.end(), fpi), interfaces_.end());
}

ParamBlockDesc2* ClassDesc2::GetParamBlockDesc(int i) const {
    return i >= 0 && i < NumParamBlockDescs() ? pbDescs_[static_cast<std::size_t>(i)] : nullptr;
}

ParamBlockDesc2* ClassDesc2::GetParamBlockDescByID(BlockID id) const {
    for (ParamBlockDesc2* d : pbDescs_)
        if (d->ID == id)
            return d;
    return nullptr;
}

void ClassDesc2::AddParamBlockDesc(ParamBlockDesc2* pbd) {
    if (pbd && std::find(pbDescs_.begin(), pbDescs_.end(), pbd) == pbDescs_.end())
        pbDescs_.push_back(pbd);
}

void ClassDesc2::RemoveParamBlockDesc(ParamBlockDesc2* pbd) {
    pbDescs_.erase(std::remove(pbDescs_.begin(), pbDescs_.end(), pbd), pbDescs_.end());
}

HINSTANCE ModuleHandleOf(const void* address) {
    Dl_info info{};
    // dladdr returns 0 on failure, not on success, so dli_fbase is read only after a nonzero
    // result.
    if (!address || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}
