#pragma once
// Chunked save and load of plug-in data: how an object writes itself into a scene document and
// reads itself back, skipping what it does not know.
//
// Stream format (all numbers little-endian): a sequence of chunks, each a 16-bit id, a 32-bit
// length counting the whole chunk including this 6-byte header, then the payload. A payload is
// either data or a sequence of nested chunks; the writer of a chunk decides which, and its reader
// knows. Data written outside every chunk is allowed and is read back the same way.
//
// Writing:
//     ISave save;
//     save.BeginChunk(0x4010);
//     save.WriteCString("C");
//     save.EndChunk();
//     std::vector<unsigned char> bytes = save.TakeBuffer();
//
// Reading, chunks in any order, unknown ones skipped:
//     ILoad load(bytes);
//     IOResult res;
//     while ((res = load.OpenChunk()) == IO_OK) {
//         switch (load.CurChunkID()) {
//         case 0x4010: res = load.ReadCString(marker); break;
//         default: break; // skipped by CloseChunk
//         }
//         if (res != IO_OK) break;
//         load.CloseChunk();
//     }
//     if (res == IO_ERROR) report(load.ErrorMessage());
//
// Every length and size read is checked against the bytes left in the enclosing chunk (or the
// stream) before anything is read or allocated. A corrupt stream gives IO_ERROR and a message
// naming the chunk id and the byte offset; after the first error every call answers IO_ERROR, so
// a reader may check only at the end. Neither class throws.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/api.h"
#include "host/types.h"

using USHORT = std::uint16_t;

enum IOResult {
    IO_OK = 0,
    IO_END = 1,   // OpenChunk: no further chunk in the enclosing chunk (or the stream)
    IO_ERROR = 2, // corrupt or truncated stream, or calls out of order; see ErrorMessage()
};

// Writes chunks into a byte buffer it owns.
class HOST_API ISave {
public:
    static constexpr std::size_t kHeaderSize = 6;

    // Opens a chunk inside the innermost open one (or at the top level).
    void BeginChunk(USHORT id);
    // Closes the innermost open chunk and writes its length. IO_ERROR when none is open or the
    // chunk outgrew 4 GiB.
    IOResult EndChunk();
    // Open chunks, innermost last.
    int OpenChunks() const { return static_cast<int>(open_.size()); }

    // Appends raw bytes; nwrit (may be null) receives the count written.
    IOResult Write(const void* buf, ULONG nbytes, ULONG* nwrit = nullptr);
    // The characters and a terminating NUL; a null pointer writes the empty string.
    IOResult WriteCString(const char* s);
    IOResult WriteCString(const std::string& s);
    IOResult WriteInt(int v);           // 4 bytes
    IOResult WriteUInt(unsigned int v); // 4 bytes
    IOResult WriteUShort(USHORT v);     // 2 bytes
    IOResult WriteFloat(float v);       // 4 bytes, IEEE single
    IOResult WriteDouble(double v);     // 8 bytes, IEEE double
    IOResult WriteBool(bool v);         // 1 byte, 0 or 1

    // The bytes written so far; a complete stream once every chunk is closed.
    const std::vector<unsigned char>& Buffer() const { return buf_; }
    // Hands the bytes over and starts a new, empty stream. Chunks still open are dropped.
    std::vector<unsigned char> TakeBuffer();

private:
    std::vector<unsigned char> buf_;
    std::vector<std::size_t> open_; // offsets of the open chunks' headers
};

// Reads chunks from a byte buffer it owns a copy of.
class HOST_API ILoad {
public:
    explicit ILoad(std::vector<unsigned char> data);
    ILoad(const void* data, std::size_t size);

    // Opens the next chunk inside the innermost open one (or at the top level): IO_OK, IO_END
    // when that chunk (or the stream) has no bytes left, IO_ERROR for a truncated header or a
    // length that is shorter than the header or runs past the end of the enclosing chunk.
    IOResult OpenChunk();
    // Skips what is left of the innermost open chunk and closes it. IO_ERROR when none is open.
    IOResult CloseChunk();
    // The id of the innermost open chunk; 0 when none is open.
    USHORT CurChunkID() const;
    // The payload size of the innermost open chunk (header excluded); 0 when none is open.
    ULONG CurChunkLength() const;
    // Bytes not yet read in the innermost open chunk, or in the stream when none is open.
    std::size_t BytesLeft() const;
    // Offset of the next byte to read, from the start of the stream.
    std::size_t Offset() const { return pos_; }
    int OpenChunks() const { return static_cast<int>(open_.size()); }

    // Reads exactly nbytes. When fewer are left in the chunk nothing is read, nread (may be null)
    // receives 0 and the result is IO_ERROR.
    IOResult Read(void* buf, ULONG nbytes, ULONG* nread = nullptr);
    // Up to and including the NUL, which must lie inside the chunk.
    IOResult ReadCString(std::string& s);
    IOResult ReadInt(int& v);
    IOResult ReadUInt(unsigned int& v);
    IOResult ReadUShort(USHORT& v);
    IOResult ReadFloat(float& v);
    IOResult ReadDouble(double& v);
    IOResult ReadBool(bool& v); // any non-zero byte is true
    // Reads a 32-bit element count and checks that count * elementSize bytes are left in the
    // chunk, so that the caller may allocate count elements safely.
    IOResult ReadCount(unsigned int& count, std::size_t elementSize);

    // What went wrong at the first IO_ERROR, with the chunk id and byte offset; empty otherwise.
    const std::string& ErrorMessage() const { return error_; }
    bool Failed() const { return !error_.empty(); }

private:
    struct Open {
        USHORT id;
        std::size_t start; // offset of the header
        std::size_t end;   // offset one past the last byte
    };
    std::size_t limit() const { return open_.empty() ? data_.size() : open_.back().end; }
    std::string where() const;
    IOResult fail(const std::string& what);
    IOResult readExact(void* buf, std::size_t n, const char* what);

    std::vector<unsigned char> data_;
    std::size_t pos_ = 0;
    std::vector<Open> open_;
    std::string error_;
};
