#pragma once
// The engine's serializers write through a stream and never look at what a write returned: on a
// full disk their file ends short and nothing says so. This stream writes to a file descriptor,
// keeps the first failure (a short or failed write, the flush to disk, the close) and reports it
// when it is closed, before the file replaces an older one. The serializers write field by field
// (several per triangle and edge of an edge list): small writes are gathered in a buffer of a
// megabyte, big blocks (vertex and index buffers) go to the file at once.

#include <string>
#include <vector>

#include <OgreDataStream.h>

class CheckedFileStream final : public Ogre::DataStream {
public:
    // Opens `path` for writing (created or truncated). `target` is the file the content is meant
    // for, named in errors (the final name when `path` is a temporary beside it); empty: `path`.
    // Throws std::system_error naming the target when `path` cannot be opened.
    explicit CheckedFileStream(const std::string& path, const std::string& target = {});
    // Closes the file without reporting: a writer unwinding from a failure removes the file.
    ~CheckedFileStream() override;

    // Takes all of `buf` (returns `count`); a failure to write it is kept for close(). Throws
    // std::logic_error after close().
    size_t write(const void* buf, size_t count) override;
    // Not readable: reads return nothing.
    size_t read(void* buf, size_t count) override;
    void skip(long count) override;
    void seek(size_t pos) override;
    // The offset in the file the next write goes to.
    size_t tell() const override { return position_; }
    bool eof() const override { return false; }
    // Writes what the buffer holds, flushes the file to the disk and closes it. Throws
    // std::system_error naming the target and the system's reason when any write, seek, the
    // flush or the close failed. A stream closed once stays closed; closing again does nothing.
    void close() override;

private:
    void keep(int error);
    void writeAll(const char* bytes, size_t count);
    void flushBuffer();

    std::string target_;
    int fd_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    size_t position_ = 0;
    int error_ = 0;
};
