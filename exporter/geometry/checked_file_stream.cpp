#include "exporter/geometry/checked_file_stream.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

CheckedFileStream::CheckedFileStream(const std::string& path, const std::string& target)
    : Ogre::DataStream(Ogre::DataStream::WRITE),
      fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), target_(target) {
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot write '" + target_ + "'");
}

CheckedFileStream::~CheckedFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

void CheckedFileStream::keep(int error) {
    if (error_ == 0)
        error_ = error;
}

size_t CheckedFileStream::write(const void* buf, size_t count) {
    const char* bytes = static_cast<const char*>(buf);
    size_t done = 0;
    while (fd_ >= 0 && error_ == 0 && done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            keep(n < 0 ? errno : ENOSPC);
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t CheckedFileStream::read(void*, size_t) {
    return 0;
}

void CheckedFileStream::skip(long count) {
    if (fd_ >= 0 && ::lseek(fd_, count, SEEK_CUR) < 0)
        keep(errno);
}

void CheckedFileStream::seek(size_t pos) {
    if (fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0)
        keep(errno);
}

size_t CheckedFileStream::tell() const {
    const off_t at = fd_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
    return at < 0 ? 0 : static_cast<size_t>(at);
}

bool CheckedFileStream::eof() const {
    return false;
}

void CheckedFileStream::close() {
    if (fd_ < 0)
        return;
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(fd_) != 0)
        keep(errno);
    if (::close(fd_) != 0)
        keep(errno);
    fd_ = -1;
}

void CheckedFileStream::finish() {
    close();
    if (error_ != 0)
        throw std::system_error(error_, std::generic_category(), "Cannot write '" + target_ + "'");
}
