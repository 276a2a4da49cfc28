/*
 * Resolves bitmap names through one replaceable function that all callers share.
 */
#include "host/scene/texmap.h"

#include <filesystem>

namespace {
// Built on first use, so a resolver can be installed even during static initialisation.
BitmapResolver& resolver() {
    static BitmapResolver r;
    return r;
}
} // namespace

void SetBitmapResolver(BitmapResolver r) {
    resolver() = std::move(r);
}

bool BMMGetFullFilename(BitmapInfo* bi, std::string& fullPath) {
    if (!bi || bi->Name().empty())
        return false;
    if (resolver())
        return resolver()(bi->Name(), fullPath);
    // With an error_code, a failed file query gives false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(bi->Name(), ec))
        return false;
    fullPath = bi->Name();
    return true;
}
