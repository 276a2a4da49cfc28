/*
 * Small writes collect in a one-megabyte buffer, while a block of 64 KiB or more first empties the
 * buffer and then goes straight to the file, so bytes reach the file in call order. A failed write
 * is remembered in failed_ while write() still returns the full count. The caller learns of it
 * from close(), so an export has to call close() and not leave the file to the destructor.
 */
#include "exporter/geometry/buffered_file_stream.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

constexpr size_t kBufferSize = size_t(1) << 20;
// Blocks this big (vertex and index buffers) go to the file at once, not through the buffer.
constexpr size_t kDirectSize = size_t(64) << 10;

} // namespace

BufferedFileStream::BufferedFileStream(const std::string& path)
    : Ogre::DataStream(path, Ogre::DataStream::WRITE), path_(path), buffer_(kBufferSize) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    }
}

BufferedFileStream::~BufferedFileStream() {
    if (file_) {
        // Unwinding from a failed export: the caller removes the partial file.
        std::fclose(file_);
    }
}

size_t BufferedFileStream::write(const void* buf, size_t count) {
    if (!file_) {
        throw std::runtime_error("write to " + path_ + " after it was closed");
    }
    const auto* bytes = static_cast<const unsigned char*>(buf);
    // A block under 64 KiB fits after the flush. With 1,048,000 bytes held, a write of 1,000
    // passes 1,048,576, so the buffer is emptied and the block lands at its start.
    if (count >= kDirectSize || used_ + count > buffer_.size()) {
        flush();
        if (count >= kDirectSize) {
            failed_ = failed_ || std::fwrite(bytes, 1, count, file_) != count;
            written_ += count;
            return count;
        }
    }
    std::memcpy(buffer_.data() + used_, bytes, count);
    used_ += count;
    written_ += count;
    return count;
}

void BufferedFileStream::flush() {
    if (used_ > 0) {
        // After a first failure the short circuit skips further writes, yet used_ still returns to
        // 0 so later copies stay inside the buffer.
        failed_ = failed_ || std::fwrite(buffer_.data(), 1, used_, file_) != used_;
        used_ = 0;
    }
}

void BufferedFileStream::close() {
    if (!file_) {
        return;
    }
    flush();
    const bool closed = std::fclose(file_) == 0;
    // Cleared before the throw, or the destructor would close the file again.
    file_ = nullptr;
    if (failed_ || !closed) {
        throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
    }
}

size_t BufferedFileStream::read(void*, size_t) {
    return 0;
}

void BufferedFileStream::skip(long) {
    throw std::logic_error(path_ + " is written front to back; it cannot skip");
}

void BufferedFileStream::seek(size_t) {
    throw std::logic_error(path_ + " is written front to back; it cannot seek");
}
