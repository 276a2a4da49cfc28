#pragma once
// Copying a graph of materials and maps: every object is cloned once per copy operation, so that
// a sub-object held by several slots of the original is held by the same slots of the copy.

#include <functional>
#include <map>

#include "host/api.h"

class ReferenceTarget;

class HOST_API RemapDir {
public:
    // How to clone one object; null when it cannot be copied (the slot stays empty in the copy).
    using Cloner = std::function<ReferenceTarget*(ReferenceTarget* original, RemapDir& remap)>;
    explicit RemapDir(Cloner cloner) : cloner_(std::move(cloner)) {}

    // The copy of `original` made in this operation, cloned on first use; null for null. The
    // copies are owned by whoever started the operation (the host puts them into the scene).
    ReferenceTarget* CloneRef(ReferenceTarget* original);
    // Every copy made so far, by original.
    const std::map<ReferenceTarget*, ReferenceTarget*>& Copies() const { return copies_; }

private:
    Cloner cloner_;
    std::map<ReferenceTarget*, ReferenceTarget*> copies_;
};
