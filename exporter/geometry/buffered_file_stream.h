#pragma once
// A write-only engine stream into a file through a buffer of its own. The mesh serializer writes
// a file field by field (several per triangle and edge of an edge list); through the engine's
// file stream each field is one call down the C++ stream layers, here it is a copy into the
// buffer, and the file gets it a megabyte at a time (big blocks, such as vertex buffers, at once).

#include <cstdio>
#include <string>
#include <vector>

#include <OgreDataStream.h>

class BufferedFileStream final : public Ogre::DataStream {
public:
    // Creates or truncates `path`. Throws std::runtime_error naming the path and the system's
    // reason when it cannot be opened.
    explicit BufferedFileStream(const std::string& path);
    ~BufferedFileStream() override;

    size_t write(const void* buf, size_t count) override;
    // Writes what the buffer holds and closes the file. Throws std::runtime_error naming the
    // path when the file cannot be written; a stream closed once stays closed.
    void close() override;

    // Not readable: reads return nothing, seeking is refused (the serializer never seeks).
    size_t read(void* buf, size_t count) override;
    void skip(long count) override;
    void seek(size_t pos) override;
    size_t tell() const override { return written_; }
    bool eof() const override { return true; }

private:
    void flush();

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<unsigned char> buffer_;
    size_t used_ = 0;
    size_t written_ = 0;
    bool failed_ = false;
};
