#include "host/core/remap_dir.h"

ReferenceTarget* RemapDir::CloneRef(ReferenceTarget* original) {
    if (!original)
        return nullptr;
    auto it = copies_.find(original);
    if (it != copies_.end())
        return it->second;
    // Marked before cloning: an object met again while its own copy is being made (a cycle)
    // leaves that slot empty instead of recursing forever.
    copies_[original] = nullptr;
    ReferenceTarget* copy = cloner_ ? cloner_(original, *this) : nullptr;
    copies_[original] = copy;
    return copy;
}
