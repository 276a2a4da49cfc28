/*
 * Opens the folder read-only and tries flock once; the descriptor stays open for the object's
 * life, because closing it is what drops the lock.
 */
#include "host/io/folder_lock.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot open the folder '" + folder + "'");
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
    }
    // Saved first, since close may overwrite errno.
    const int error = errno;
    if (error == EWOULDBLOCK)
        return;
    ::close(fd_);
    throw std::system_error(error, std::generic_category(), "Cannot lock the folder '" + folder + "'");
}

FolderLock::~FolderLock() {
    ::close(fd_);
}
