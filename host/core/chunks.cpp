/*
 * Writes and reads nested, length-prefixed chunks over an in-memory byte vector. The writer keeps
 * a stack of header offsets: BeginChunk leaves a length placeholder, and EndChunk fills it in once
 * the payload size is known. The reader keeps a matching stack of chunk bounds, and the innermost
 * end limits every read. Its first failure is stored as a message, and that stored message is what
 * makes later reads and chunk calls fail.
 */
#include "host/core/chunks.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Lowest byte first, whatever the machine's byte order: 0x1234 in 2 bytes becomes 34 12.
void putLE(std::vector<unsigned char>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

std::uint64_t getLE(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

std::string hexId(USHORT id) {
    char b[8];
    std::snprintf(b, sizeof b, "0x%04X", static_cast<unsigned>(id));
    return b;
}

} // namespace

void ISave::BeginChunk(USHORT id) {
    // An offset rather than a pointer, because the buffer may move as it grows.
    open_.push_back(buf_.size());
    putLE(buf_, id, 2);
    putLE(buf_, 0, 4); // patched by EndChunk
}

IOResult ISave::EndChunk() {
    if (open_.empty())
        return IO_ERROR;
    std::size_t start = open_.back();
    open_.pop_back();
    // Measured from the header, so nested chunks are included. A chunk holding only the string "C"
    // has 6 + 2 = 8 bytes, stored as 08 00 00 00 just after the 2-byte id.
    std::size_t length = buf_.size() - start;
    if (length > std::numeric_limits<std::uint32_t>::max())
        return IO_ERROR;
    for (int i = 0; i < 4; ++i)
        buf_[start + 2 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(length >> (8 * i));
    return IO_OK;
}

IOResult ISave::Write(const void* buf, ULONG nbytes, ULONG* nwrit) {
    if (nwrit)
        *nwrit = 0;
    // A null pointer is accepted when there is nothing to write.
    if (nbytes > 0 && !buf)
        return IO_ERROR;
    const unsigned char* p = static_cast<const unsigned char*>(buf);
    buf_.insert(buf_.end(), p, p + nbytes);
    if (nwrit)
        *nwrit = nbytes;
    return IO_OK;
}

IOResult ISave::WriteCString(const char* s) {
    if (!s)
        s = "";
    return Write(s, static_cast<ULONG>(std::strlen(s) + 1));
}

// Goes through c_str(), so the text ends at the first NUL in s, where ReadCString would stop too.
IOResult ISave::WriteCString(const std::string& s) {
    return WriteCString(s.c_str());
}

// The unsigned conversion keeps the bit pattern: -1 is written as FF FF FF FF, and ReadInt
// converts it back.
IOResult ISave::WriteInt(int v) {
    return WriteUInt(static_cast<unsigned int>(v));
}

IOResult ISave::WriteUInt(unsigned int v) {
    putLE(buf_, v, 4);
    return IO_OK;
}

IOResult ISave::WriteUShort(USHORT v) {
    putLE(buf_, v, 2);
    return IO_OK;
}

IOResult ISave::WriteFloat(float v) {
    std::uint32_t bits;
    // Copies the bits unchanged into an integer, so that putLE can fix their byte order.
    std::memcpy(&bits, &v, 4);
    putLE(buf_, bits, 4);
    return IO_OK;
}

IOResult ISave::WriteDouble(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    putLE(buf_, bits, 8);
    return IO_OK;
}

IOResult ISave::WriteBool(bool v) {
    buf_.push_back(v ? 1 : 0);
    return IO_OK;
}

std::vector<unsigned char> ISave::TakeBuffer() {
    std::vector<unsigned char> out = std::move(buf_);
    // A moved-from vector has no specified content, so it is emptied explicitly. The open offsets
    // go too, as they refer to the bytes handed over.
    buf_.clear();
    open_.clear();
    return out;
}

ILoad::ILoad(std::vector<unsigned char> data) : data_(std::move(data)) {}

// A null pointer gives an empty stream, whatever size says.
ILoad::ILoad(const void* data, std::size_t size)
    : data_(static_cast<const unsigned char*>(data),
            static_cast<const unsigned char*>(data) + (data ? size : 0)) {}

std::string ILoad::where() const {
    if (open_.empty())
        return "at the top level of the stream";
    return "in chunk " + hexId(open_.back().id) + " at offset " + std::to_string(open_.back().start);
}

// Keeps the first message only, since later errors tend to follow from it. The text must not be
// empty, because Failed() tests just that.
IOResult ILoad::fail(const std::string& what) {
    if (error_.empty())
        error_ = what;
    return IO_ERROR;
}

IOResult ILoad::OpenChunk() {
    if (Failed())
        return IO_ERROR;
    std::size_t left = BytesLeft();
    // A normal end, not recorded as an error, so the caller can go on to close the enclosing
    // chunk.
    if (left == 0)
        return IO_END;
    if (left < ISave::kHeaderSize)
        return fail("truncated chunk header at offset " + std::to_string(pos_) + ": " + std::to_string(left) +
                    " bytes left " + where() + ", a header needs 6");
    USHORT id = static_cast<USHORT>(getLE(&data_[pos_], 2));
    std::uint64_t length = getLE(&data_[pos_ + 2], 4);
    // The lower bound keeps the end from falling before the payload, the upper one keeps a chunk
    // inside its parent. With 20 bytes left, a length of 6 is a valid empty chunk and 21 is
    // refused.
    if (length < ISave::kHeaderSize || length > left)
        return fail("chunk " + hexId(id) + " at offset " + std::to_string(pos_) + " claims " +
                    std::to_string(length) + " bytes but " + std::to_string(left) + " are left " + where() +
                    (length < ISave::kHeaderSize ? " and a chunk needs at least 6" : ""));
    // A chunk of length 8 at offset 10 ends at 18; reading resumes at 16, with 2 payload bytes
    // left.
    open_.push_back({id, pos_, pos_ + static_cast<std::size_t>(length)});
    pos_ += ISave::kHeaderSize;
    return IO_OK;
}

IOResult ILoad::CloseChunk() {
    if (Failed())
        return IO_ERROR;
    if (open_.empty())
        return fail("CloseChunk at offset " + std::to_string(pos_) + " with no chunk open");
    // Jumps to the recorded end however much was read, which is how unknown chunks and unread
    // trailing data are skipped.
    pos_ = open_.back().end;
    open_.pop_back();
    return IO_OK;
}

USHORT ILoad::CurChunkID() const {
    return open_.empty() ? 0 : open_.back().id;
}

ULONG ILoad::CurChunkLength() const {
    return open_.empty() ? 0 : static_cast<ULONG>(open_.back().end - open_.back().start - ISave::kHeaderSize);
}

std::size_t ILoad::BytesLeft() const {
    // Cannot wrap below zero: each step that moves pos_ keeps it within the current limit.
    return limit() - pos_;
}

// The shared path of the fixed-size reads: it either copies all n bytes and advances, or records
// an error and leaves pos_ where it was.
IOResult ILoad::readExact(void* buf, std::size_t n, const char* what) {
    if (Failed())
        return IO_ERROR;
    if (n > BytesLeft())
        return fail("reading " + std::string(what) + " of " + std::to_string(n) + " bytes at offset " +
                    std::to_string(pos_) + ": only " + std::to_string(BytesLeft()) + " left " + where());
    // With nothing to copy, pos_ may equal the buffer size, where indexing data_ would be out of
    // range.
    if (n > 0)
        std::memcpy(buf, &data_[pos_], n);
    pos_ += n;
    return IO_OK;
}

IOResult ILoad::Read(void* buf, ULONG nbytes, ULONG* nread) {
    if (nread)
        *nread = 0;
    if (nbytes > 0 && !buf)
        return fail("Read into a null buffer at offset " + std::to_string(pos_));
    IOResult r = readExact(buf, nbytes, "data");
    if (r == IO_OK && nread)
        *nread = nbytes;
    return r;
}

IOResult ILoad::ReadCString(std::string& s) {
    if (Failed())
        return IO_ERROR;
    const std::size_t end = limit();
    // The search stops at the chunk's end, so a missing NUL cannot pull in bytes of the next
    // chunk.
    const void* nul = pos_ < end ? std::memchr(data_.data() + pos_, 0, end - pos_) : nullptr;
    if (!nul)
        return fail("string at offset " + std::to_string(pos_) + " has no terminating NUL before the end " +
                    (open_.empty() ? std::string("of the stream")
                                   : "of chunk " + hexId(open_.back().id) + " at offset " +
                                         std::to_string(open_.back().start)));
    const char* first = reinterpret_cast<const char*>(data_.data() + pos_);
    const char* last = static_cast<const char*>(nul);
    s.assign(first, last);
    pos_ += s.size() + 1;
    return IO_OK;
}

IOResult ILoad::ReadUInt(unsigned int& v) {
    unsigned char b[4];
    IOResult r = readExact(b, 4, "an integer");
    // Assigned only on success; after a failure the caller's variable keeps its old value, as in
    // the other typed reads.
    if (r == IO_OK)
        v = static_cast<unsigned int>(getLE(b, 4));
    return r;
}

IOResult ILoad::ReadInt(int& v) {
    unsigned int u = 0;
    IOResult r = ReadUInt(u);
    if (r == IO_OK)
        v = static_cast<int>(u);
    return r;
}

IOResult ILoad::ReadUShort(USHORT& v) {
    unsigned char b[2];
    IOResult r = readExact(b, 2, "a short");
    if (r == IO_OK)
        v = static_cast<USHORT>(getLE(b, 2));
    return r;
}

IOResult ILoad::ReadFloat(float& v) {
    unsigned char b[4];
    IOResult r = readExact(b, 4, "a float");
    if (r == IO_OK) {
        std::uint32_t bits = static_cast<std::uint32_t>(getLE(b, 4));
        std::memcpy(&v, &bits, 4);
    }
    return r;
}

IOResult ILoad::ReadDouble(double& v) {
    unsigned char b[8];
    IOResult r = readExact(b, 8, "a double");
    if (r == IO_OK) {
        std::uint64_t bits = getLE(b, 8);
        std::memcpy(&v, &bits, 8);
    }
    return r;
}

IOResult ILoad::ReadBool(bool& v) {
    unsigned char b = 0;
    IOResult r = readExact(&b, 1, "a bool");
    if (r == IO_OK)
        v = b != 0;
    return r;
}

IOResult ILoad::ReadCount(unsigned int& count, std::size_t elementSize) {
    std::size_t at = pos_;
    unsigned int n = 0;
    IOResult r = ReadUInt(n);
    if (r != IO_OK)
        return r;
    // Divides instead of multiplying, so a huge count cannot overflow the test. With 10 bytes left
    // after the count and 4-byte elements, 10 / 4 = 2, so a count of 3 is refused. An element size
    // of 0 turns the check off.
    if (elementSize > 0 && n > BytesLeft() / elementSize)
        return fail("count " + std::to_string(n) + " at offset " + std::to_string(at) + " needs " +
                    std::to_string(std::uint64_t(n) * elementSize) + " bytes but only " +
                    std::to_string(BytesLeft()) + " are left " + where());
    count = n;
    return IO_OK;
}
