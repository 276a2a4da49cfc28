/*
 * Checks the chunk writer ISave against the reader ILoad, byte by byte and through whole records.
 * A Record goes through save() into nested chunks, and load() rebuilds it by opening a chunk,
 * branching on its ID and closing it, which also steps over whatever was left unread. The damage
 * tests cut or edit the bytes that save() made and expect load() to return IO_ERROR. Chunks nest
 * strictly, so both sides must close an inner chunk before going on in the outer one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/chunks.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A small plug-in record: a header chunk with numbers and a name, a list chunk of points.
constexpr USHORT kRecord = 0x0100, kHeader = 0x0110, kPoints = 0x0120, kPoint = 0x0121, kUnknown = 0x7777;

struct Record {
    int i = 0;
    unsigned int u = 0;
    USHORT s = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    std::string name;
    std::vector<float> points; // three floats per point
};

// Saved without the unknown chunk, this record takes 92 bytes: 6 for the record's own header, 44
// for the header chunk (6 plus 38 of payload) and 42 for the points chunk (6 plus two points of
// 18). Changing the name's length shifts these totals.
Record sample() {
    Record r;
    r.i = -123456;
    r.u = 0xDEADBEEF;
    r.s = 0xBEEF;
    r.f = 3.25f;
    r.d = -1.0 / 3.0;
    r.b = true;
    r.name = "Box01 material";
    r.points = {1.0f, 2.0f, 3.0f, -4.0f, 0.5f, 1e-7f};
    return r;
}

Bytes save(const Record& r, bool withUnknown = false) {
    ISave s;
    s.BeginChunk(kRecord);
    // The unknown chunk comes first and mixes a nested chunk with loose data, 32 bytes in all. A
    // reader that skipped it by the wrong amount would misread everything after it.
    if (withUnknown) {
        s.BeginChunk(kUnknown);
        s.BeginChunk(0x0001);
        s.WriteDouble(99.0);
        s.EndChunk();
        s.WriteCString("not for you");
        s.EndChunk();
    }
    s.BeginChunk(kHeader);
    s.WriteInt(r.i);
    s.WriteUInt(r.u);
    s.WriteUShort(r.s);
    s.WriteFloat(r.f);
    s.WriteDouble(r.d);
    s.WriteBool(r.b);
    s.WriteCString(r.name);
    s.EndChunk();
    s.BeginChunk(kPoints);
    // Steps by whole points: six floats give p = 0 and p = 3. The p + 2 test drops an incomplete
    // last triple, so the 12-byte write never runs past the vector.
    for (size_t p = 0; p + 2 < r.points.size(); p += 3) {
        s.BeginChunk(kPoint);
        s.Write(&r.points[p], 12);
        s.EndChunk();
    }
    s.EndChunk();
    EXPECT_EQ(IO_OK, s.EndChunk());
    EXPECT_EQ(0, s.OpenChunks());
    return s.TakeBuffer();
}

// Reads what save() wrote, in any order, skipping chunks it does not know.
IOResult load(ILoad& l, Record& r) {
    IOResult res;
    while ((res = l.OpenChunk()) == IO_OK) {
        if (l.CurChunkID() == kRecord) {
            while ((res = l.OpenChunk()) == IO_OK) {
                if (l.CurChunkID() == kHeader) {
                    l.ReadInt(r.i);
                    l.ReadUInt(r.u);
                    l.ReadUShort(r.s);
                    l.ReadFloat(r.f);
                    l.ReadDouble(r.d);
                    l.ReadBool(r.b);
                    // Only this last result is kept. Reader errors stick, so a failure in one of
                    // the reads above makes this one return IO_ERROR too.
                    res = l.ReadCString(r.name);
                } else if (l.CurChunkID() == kPoints) {
                    while ((res = l.OpenChunk()) == IO_OK) {
                        float p[3];
                        if ((res = l.Read(p, sizeof p)) != IO_OK)
                            return res;
                        // Points are appended, so the caller must pass a record whose list is
                        // still empty.
                        r.points.insert(r.points.end(), p, p + 3);
                        l.CloseChunk();
                    }
                    if (res == IO_ERROR)
                        return res;
                    // The points loop normally ends with IO_END. Without this reset the check
                    // below would return early and leave the rest of the record unread.
                    res = IO_OK;
                }
                if (res != IO_OK)
                    return res;
                l.CloseChunk();
            }
            if (res == IO_ERROR)
                return res;
        }
        l.CloseChunk();
    }
    // Running out of chunks is success only if no error was recorded on the way, because the
    // results of CloseChunk are not looked at above.
    return res == IO_END ? (l.Failed() ? IO_ERROR : IO_OK) : res;
}

void expectSame(const Record& a, const Record& b) {
    EXPECT_EQ(a.i, b.i);
    EXPECT_EQ(a.u, b.u);
    EXPECT_EQ(a.s, b.s);
    EXPECT_EQ(a.f, b.f);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.points, b.points);
}

TEST(Chunks, HeaderAndNumbersAreLittleEndian) {
    ISave s;
    s.BeginChunk(0x4010);
    s.WriteUInt(0x01020304);
    s.WriteUShort(0xA0B0);
    s.WriteCString("C");
    s.EndChunk();
    // ID 0x4010 low byte first, then the length 14, which counts the 6-byte header as well as the
    // payload: 6 + 4 + 2 + 2. The string is stored as its characters and a NUL, with no length in
    // front.
    const Bytes expected = {0x10, 0x40, 14, 0, 0, 0, 4, 3, 2, 1, 0xB0, 0xA0, 'C', 0};
    EXPECT_EQ(expected, s.Buffer());
}

TEST(Chunks, NestedRoundTrip) {
    Record in = sample(), out;
    ILoad l(save(in));
    ASSERT_EQ(IO_OK, load(l, out)) << l.ErrorMessage();
    expectSame(in, out);
    EXPECT_EQ(0, l.OpenChunks());
    EXPECT_EQ(0u, l.BytesLeft());
}

TEST(Chunks, UnknownChunksAreSkipped) {
    Record in = sample(), out;
    Bytes bytes = save(in, true);
    ILoad l(bytes.data(), bytes.size());
    ASSERT_EQ(IO_OK, load(l, out)) << l.ErrorMessage();
    expectSame(in, out);
}

TEST(Chunks, ChunkQueries) {
    ILoad l(save(sample()));
    EXPECT_EQ(0, l.CurChunkID());
    ASSERT_EQ(IO_OK, l.OpenChunk());
    EXPECT_EQ(kRecord, l.CurChunkID());
    ASSERT_EQ(IO_OK, l.OpenChunk());
    EXPECT_EQ(kHeader, l.CurChunkID());
    // 23 bytes of numbers plus 15 for the name and its NUL give 38. CurChunkLength leaves out the
    // header, while the stored length field holds 44.
    const ULONG headerPayload = 4 + 4 + 2 + 4 + 8 + 1 + ULONG(sample().name.size() + 1);
    EXPECT_EQ(headerPayload, l.CurChunkLength());
    EXPECT_EQ(headerPayload, l.BytesLeft());
    // Two headers of 6 bytes have been read: the record's and the header chunk's.
    EXPECT_EQ(12u, l.Offset());
    // Nothing of the payload was read, so closing has to jump over all 38 bytes for the next open
    // to find the points chunk.
    EXPECT_EQ(IO_OK, l.CloseChunk());
    EXPECT_EQ(IO_OK, l.OpenChunk());
    EXPECT_EQ(kPoints, l.CurChunkID());
    EXPECT_EQ(IO_OK, l.CloseChunk());
    // IO_END here means the end of the enclosing record; after the record is closed, the same
    // result means the end of the stream.
    EXPECT_EQ(IO_END, l.OpenChunk());
    EXPECT_EQ(IO_OK, l.CloseChunk());
    EXPECT_EQ(IO_END, l.OpenChunk());
    EXPECT_FALSE(l.Failed());
}

TEST(Chunks, EveryTruncationIsRejected) {
    const Bytes full = save(sample());
    // Each proper prefix must fail, since the record's length field claims all 92 bytes. Zero
    // bytes is a separate case: an empty stream ends normally with IO_END.
    for (size_t n = 1; n < full.size(); ++n) {
        SCOPED_TRACE("first " + std::to_string(n) + " bytes");
        Record out;
        ILoad l(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_EQ(IO_ERROR, load(l, out));
        EXPECT_NE(std::string::npos, l.ErrorMessage().find("offset")) << l.ErrorMessage();
    }
    ILoad empty(Bytes{});
    EXPECT_EQ(IO_END, empty.OpenChunk());
}

// Overwrites the length of the chunk whose header starts at offset `header`, low byte first,
// skipping the 2-byte ID. The buffer must already hold that header.
void setLength(Bytes& b, size_t header, std::uint32_t length) {
    for (int i = 0; i < 4; ++i)
        b[header + 2 + size_t(i)] = static_cast<unsigned char>(length >> (8 * i));
}

// One length field of a real stream corrupted: the header chunk sits at offset 6 in the record.
struct Corruption {
    const char* name;
    std::uint32_t length;
    const char* message; // part of the expected error
};

// A length of 0 is a marker that the test replaces. In the last entry, 6 + 10 leaves room for the
// two 4-byte integers and the 2-byte short, so the float at offset 12 + 10 = 22 finds nothing
// left.
const std::vector<Corruption> kCorruptions = {
    {"about 4 GiB", 0xFFFFFFF0u, "chunk 0x0110 at offset 6 claims 4294967280 bytes"},
    {"past the record, inside the stream", 0, "in chunk 0x0100 at offset 0"},
    {"shorter than a header", 3, "chunk 0x0110 at offset 6 claims 3 bytes"},
    {"too short for its data", 6 + 10,
     "reading a float of 4 bytes at offset 22: only 0 left in chunk 0x0110"},
};

TEST(Chunks, CorruptLengthIsRejectedWithChunkAndOffset) {
    const Bytes good = save(sample());
    for (const Corruption& c : kCorruptions) {
        SCOPED_TRACE(c.name);
        Bytes bad = good;
        Bytes padded = good;
        std::uint32_t length = c.length;
        if (length == 0) { // longer than the record, and the stream has room for it
            padded.resize(good.size() + 64);
            bad = padded;
            // With a 92-byte record this is 102, so the chunk would end at offset 108: beyond the
            // record but inside the 156-byte padded stream. Only a check against the parent chunk
            // can catch it.
            length = static_cast<std::uint32_t>(good.size() + 10);
        }
        setLength(bad, 6, length);
        Record out;
        ILoad l(bad);
        EXPECT_EQ(IO_ERROR, load(l, out));
        EXPECT_NE(std::string::npos, l.ErrorMessage().find(c.message)) << l.ErrorMessage();
    }
}

TEST(Chunks, CountsAndStringsStayInsideTheirChunk) {
    ISave s;
    s.BeginChunk(0x0200);
    s.WriteUInt(1000000000u); // a count of 12-byte elements in a chunk holding 12 bytes
    s.Write("abcdefghijkl", 12);
    s.EndChunk();
    ILoad l(s.TakeBuffer());
    ASSERT_EQ(IO_OK, l.OpenChunk());
    // A value the stream does not contain, to show that a refused count leaves the variable
    // untouched.
    unsigned int count = 7;
    EXPECT_EQ(IO_ERROR, l.ReadCount(count, 12));
    EXPECT_EQ(7u, count);
    EXPECT_NE(std::string::npos, l.ErrorMessage().find("count 1000000000 at offset 6")) << l.ErrorMessage();
    // Errors stick: nothing more is read.
    EXPECT_EQ(IO_ERROR, l.CloseChunk());
    EXPECT_EQ(IO_ERROR, l.OpenChunk());

    // A string whose NUL lies only past the end of its chunk.
    s.BeginChunk(0x0201);
    s.Write("no terminator", 13);
    s.EndChunk();
    // Written outside any chunk, right behind the unterminated string, so a search that ignored
    // the chunk's end would find this NUL.
    s.WriteCString("after");
    const Bytes stream = s.TakeBuffer();
    ILoad n(stream);
    ASSERT_EQ(IO_OK, n.OpenChunk());
    std::string str;
    EXPECT_EQ(IO_ERROR, n.ReadCString(str));
    EXPECT_NE(std::string::npos, n.ErrorMessage().find("end of chunk 0x0201 at offset 0"))
        << n.ErrorMessage();

    // A fresh reader is needed because the failed read leaves `n` in its error state.
    ILoad o(stream);
    ASSERT_EQ(IO_OK, o.OpenChunk());
    ASSERT_EQ(IO_OK, o.CloseChunk());
    EXPECT_EQ(IO_OK, o.ReadCString(str));
    EXPECT_EQ("after", str);
}

TEST(Chunks, CallsOutOfOrder) {
    ISave s;
    EXPECT_EQ(IO_ERROR, s.EndChunk());
    ILoad l(Bytes{1, 2});
    EXPECT_EQ(IO_ERROR, l.CloseChunk());
    EXPECT_NE(std::string::npos, l.ErrorMessage().find("no chunk open"));
    ILoad m(Bytes{1, 2});
    EXPECT_EQ(IO_ERROR, m.OpenChunk());
    EXPECT_NE(std::string::npos, m.ErrorMessage().find("truncated chunk header at offset 0"));
    ILoad n(Bytes{});
    std::string str;
    EXPECT_EQ(IO_ERROR, n.ReadCString(str));
}

} // namespace
