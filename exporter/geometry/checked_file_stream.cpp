/*
 * Writes pass through a one-megabyte buffer to a file descriptor, with big blocks sent directly
 * after the buffer is emptied. Errors from writing, seeking, syncing and closing all go to keep(),
 * and close() throws the one it kept. Once an error is kept, writeAll() writes nothing more,
 * though write() goes on accepting data and advancing the position. The content is therefore known
 * to be complete when close() returns normally, not before.
 */
#include "exporter/geometry/checked_file_stream.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t kBufferBytes = size_t(1) << 20;
// Blocks this big (vertex and index buffers) go to the file at once, not through the buffer.
constexpr size_t kAtOnceBytes = size_t(64) << 10;

} // namespace

CheckedFileStream::CheckedFileStream(const std::string& path, const std::string& target)
    : Ogre::DataStream(target.empty() ? path : target, Ogre::DataStream::WRITE),
      target_(target.empty() ? path : target),
      fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)), buffer_(kBufferBytes) {
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot write '" + target_ + "'");
}

CheckedFileStream::~CheckedFileStream() {
    if (fd_ >= 0)
        ::close(fd_);
}

// The first error wins, because later ones are often just its consequences.
void CheckedFileStream::keep(int error) {
    if (error_ == 0)
        error_ = error;
}

void CheckedFileStream::writeAll(const char* bytes, size_t count) {
    size_t done = 0;
    while (fd_ >= 0 && error_ == 0 && done < count) {
        const ssize_t n = ::write(fd_, bytes + done, count - done);
        // A signal before any byte was written is no failure, so the same range is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would loop forever, so it counts as a full disk. A short write
        // just continues: after 60,000 of 100,000 bytes the next call asks for the other 40,000.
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
    if (fd_ < 0)
        throw std::logic_error("write to '" + target_ + "' after it was closed");
    const char* bytes = static_cast<const char*>(buf);
    position_ += count;
    if (count >= kAtOnceBytes || used_ + count > buffer_.size()) {
        flushBuffer();
        if (count >= kAtOnceBytes) {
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
    // At position 10, skip(-4) seeks to 6, while skip(-11) would pass the start, so it is kept as
    // an error and the position stays.
    if (count < 0 && static_cast<size_t>(-count) > position_) {
        keep(EINVAL);
        return;
    }
    seek(static_cast<size_t>(static_cast<long>(position_) + count));
}

void CheckedFileStream::seek(size_t pos) {
    if (fd_ < 0)
        return;
    // The buffered bytes belong at the old offset and must go out before the descriptor moves.
    flushBuffer();
    if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) {
        keep(errno);
        return;
    }
    position_ = pos;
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
    if (error_ != 0)
        throw std::system_error(error_, std::generic_category(), "Cannot write '" + target_ + "'");
}
