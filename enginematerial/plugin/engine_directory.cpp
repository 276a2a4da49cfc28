/*
 * Enters the host's root folder on construction and goes back on destruction; a folder call that
 * fails leaves its error in a local code and the directory as it was.
 */
#include "enginematerial/plugin/engine_directory.h"

#include <system_error>

#include "host/scene/interface.h"

namespace gesso {

EngineDirectory::EngineDirectory() {
    Interface* host = GetCOREInterface();
    if (!host)
        return;
    std::error_code ec;
    saved_ = std::filesystem::current_path(ec);
    const std::string dir = host->GetDir(APP_MAXROOT_DIR);
    if (ec || dir.empty())
        return;
    std::filesystem::current_path(dir, ec);
}

EngineDirectory::~EngineDirectory() {
    std::error_code ec;
    if (!saved_.empty())
        std::filesystem::current_path(saved_, ec);
}

} // namespace gesso
