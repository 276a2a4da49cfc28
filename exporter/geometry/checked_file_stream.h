#pragma once
// The engine's serializers write through a stream and never look at what a write returned: on a
// full disk their file ends short and nothing says so. This stream writes to a file descriptor,
// keeps the first failure (a short or failed write, the flush to disk, the close) and lets the
// writer ask for it before the file replaces an older one. The serializers write field by field
// (several per triangle and edge of an edge list): small writes are gathered in a buffer of a
// megabyte, big blocks (vertex and index buffers) go to the file at once.

#include <string>
#include <vector>

#include <OgreDataStream.h>

class CheckedFileStream : public Ogre::DataStream {
public:
    // Opens `path` for writing (truncated). `target` is the file the content is meant for, named
    // in errors. Throws std::system_error naming `target` when `path` cannot be opened.
    CheckedFileStream(const std::string& path, const std::string& target);
    ~CheckedFileStream() override;

    // Takes all of `buf` (returns `count`); a failure to write it is kept for finish().
    size_t write(const void* buf, size_t count) override;
    size_t read(void* buf, size_t count) override;
    void skip(long count) override;
    void seek(size_t pos) override;
    size_t tell() const override;
    bool eof() const override;
    // Flushes the content to the disk and closes the file; errors are kept as the writes' are.
    void close() override;

    // Closes the file and throws std::system_error naming the target and the system's reason
    // when any write, the flush or the close failed.
    void finish();

private:
    void keep(int error);
    void writeAll(const char* bytes, size_t count);
    void flushBuffer();

    int fd_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    std::string target_;
    int error_ = 0;
};
