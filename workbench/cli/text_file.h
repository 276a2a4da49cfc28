#pragma once
// Writing a whole text file, for the files a command writes beside an export.

#include <fstream>
#include <string>
#include <system_error>

namespace workbench {

// Writes `text` to `path` (created or emptied). Throws std::system_error naming `path` when it
// cannot be written completely.
inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write " + path);
}

} // namespace workbench
