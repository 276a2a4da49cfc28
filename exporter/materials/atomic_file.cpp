/*
 * Writes and checks new content in a temporary file in the target's directory, then renames it
 * over the target. Sharing the directory lets the rename replace the target in one step, so a
 * reader finds either the old content or the new. Failures once the temporary file exists pass
 * through one catch block that removes it.
 */
#include "exporter/materials/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::runtime_error fileError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " '" + path + "': " + std::strerror(errno));
}

mode_t newFileMode() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives mode
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void replaceFileAtomically(const std::string& path, const std::function<void(const std::string&)>& write,
                           const std::function<void(const std::string&)>& verify) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw fileError("Cannot create a temporary file for", path);
    const std::string temporary(name.data());
    // mkstemp creates the file for its owner only. The result is kept and tested inside the try,
    // so that a failure also closes the descriptor and removes the file.
    const bool modeSet = ::fchmod(fd, newFileMode()) == 0;
    ::close(fd);
    try {
        if (!modeSet)
            throw fileError("Cannot set the permissions of", temporary);
        write(temporary);
        verify(temporary);
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
            throw fileError("Cannot replace", path);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
}
