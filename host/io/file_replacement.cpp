#include "host/io/file_replacement.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::system_error fileError(int error, const std::string& what, const std::string& path) {
    return std::system_error(error, std::generic_category(), what + " '" + path + "'");
}

} // namespace

std::string replacementTemporaryFor(const std::string& target) {
    return target + ".part";
}

void moveOverTarget(const std::string& temporary, const std::string& target) {
    if (std::rename(temporary.c_str(), target.c_str()) == 0)
        return;
    const int error = errno;
    std::remove(temporary.c_str());
    throw fileError(error, "Cannot replace", target);
}

void replaceFileAtomically(const std::string& path, const std::function<void(const std::string&)>& write,
                           const std::function<void(const std::string&)>& verify) {
    const std::string temporary = replacementTemporaryFor(path);
    // Only a plain file is cleared away; anything else in the temporary's place makes the
    // exclusive create below fail, and the target stays as it was.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        throw fileError(errno, "Cannot create a temporary file for", path);
    ::close(fd);
    try {
        write(temporary);
        if (verify)
            verify(temporary);
    } catch (...) {
        std::remove(temporary.c_str());
        throw;
    }
    moveOverTarget(temporary, path);
}
