#include "exporter/geometry/checked_file_stream.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;
// Blocks this big go to the file at once, not through the buffer.
constexpr size_t kDirectBytes = size_t(64) << 10;

} // namespace

CheckedFileStream::CheckedFileStream(const std::string& path, const std::string& target)
    : Ogre::DataStream(Ogre::DataStream::WRITE),
      fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), buffer_(kBufferBytes),
      target_(target) {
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

void CheckedFileStream::writeAll(const char* bytes, size_t count) {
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
}

void CheckedFileStream::flushBuffer() {
    writeAll(buffer_.data(), used_);
    used_ = 0;
}

size_t CheckedFileStream::write(const void* buf, size_t count) {
    const char* bytes = static_cast<const char*>(buf);
    if (count >= kDirectBytes || used_ + count > buffer_.size()) {
        flushBuffer();
        if (count >= kDirectBytes) {
            writeAll(bytes, count);
            return count;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes, count);
    used_ += count;
    return count;
}

size_t CheckedFileStream::read(void*, size_t) {
    return 0;
}

void CheckedFileStream::skip(long count) {
    flushBuffer();
    if (fd_ >= 0 && ::lseek(fd_, count, SEEK_CUR) < 0)
        keep(errno);
}

void CheckedFileStream::seek(size_t pos) {
    flushBuffer();
    if (fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0)
        keep(errno);
}

size_t CheckedFileStream::tell() const {
    const off_t at = fd_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1;
    return at < 0 ? used_ : static_cast<size_t>(at) + used_;
}

bool CheckedFileStream::eof() const {
    return false;
}

void CheckedFileStream::close() {
    if (fd_ < 0)
        return;
    flushBuffer();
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
