/*
 * Ties a temporary folder on disk to the life of one object.
 */
#include "workbench/import/texture_scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace workbench {

TextureScratchFolder::TextureScratchFolder(const std::string& purpose)
    : path_((std::filesystem::temp_directory_path() / ("workbench-" + purpose + "-XXXXXX")).string()) {
    // mkdtemp replaces the six X in place, so path_ holds the real name afterwards.
    if (!::mkdtemp(path_.data()))
        throw std::system_error(errno, std::generic_category(),
                                "cannot make a temporary folder from " + path_);
}

TextureScratchFolder::~TextureScratchFolder() {
    // Takes the failure that remove_all would otherwise throw from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace workbench
