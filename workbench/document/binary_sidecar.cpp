/*
 * Keeps arrays of 32-bit words in a binary file beside a scene document, which refers to them by
 * file name, byte offset and item count. The writer appends arrays to a temporary file and moves
 * it over the final one on commit(). On reading, a reference is checked against the file's size
 * and charged to the caller's budget before storage is asked for; the words then go into one piece
 * of storage or through a callback in blocks.
 */
#include "workbench/document/binary_sidecar.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/io/file_replacement.h"
#include "workbench/document/document_error.h"
#include "workbench/document/scene_document.h"

namespace workbench {

namespace fs = std::filesystem;

namespace {

// Items of one reference are limited to what the mesh model indexes with an int.
constexpr std::uint64_t kMaxItems = 0x7FFFFFFF;

// The file holds little-endian words; on a big-endian machine they are swapped in place.
void toFileOrder(std::uint32_t* words, std::size_t count) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // Swapping twice restores a word, so the same function serves writing and reading.
    for (std::size_t i = 0; i < count; ++i)
        words[i] = __builtin_bswap32(words[i]);
#else
    (void)words;
    (void)count;
#endif
}

} // namespace

std::string binaryFileFor(const std::string& documentPath) {
    // "scene.json" gives "scene.bin"; a name without extension gets ".bin" appended.
    return fs::path(documentPath).replace_extension(".bin").string();
}

std::string temporaryFileFor(const std::string& path) {
    return replacementTemporaryFor(path);
}

void replaceWithTemporary(const std::string& temporary, const std::string& path, bool written,
                          const std::string& what) {
    std::error_code ec;
    if (!written) {
        // The error code overload keeps a failed removal from throwing in place of the write error
        // below.
        fs::remove(temporary, ec);
        throw DocumentError(path, "", "cannot write the " + what);
    }
    try {
        moveOverTarget(temporary, path);
    } catch (const std::system_error& e) {
        throw DocumentError(path, "", "cannot replace the " + what + ": " + e.code().message());
    }
}

SidecarWriter::SidecarWriter(std::string finalPath)
    : finalPath_(std::move(finalPath)), tempPath_(temporaryFileFor(finalPath_)) {}

SidecarWriter::~SidecarWriter() {
    // An open stream means the file was begun but commit() did not get as far as closing it, so
    // the partial temporary is dropped. After commit() the stream is closed and nothing is removed
    // here.
    if (out_.is_open()) {
        out_.close();
        std::error_code ec;
        fs::remove(tempPath_, ec);
    }
}

// The words are taken by value because they may be byte-swapped in place. The file is created by
// the first call, so a document without binary arrays makes none.
nlohmann::json SidecarWriter::add(std::vector<std::uint32_t> words, std::size_t count) {
    if (!out_.is_open()) {
        out_.open(tempPath_, std::ios::binary | std::ios::trunc);
        if (!out_)
            throw DocumentError(finalPath_, "", "cannot write the binary file");
    }
    toFileOrder(words.data(), words.size());
    const std::size_t bytes = words.size() * 4;
    // A failed write is not reported here: the stream stays in its failed state and commit()
    // reports it.
    out_.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(bytes));
    // The reference names the final file, not the temporary, and without its folder, as the reader
    // demands. The offset is in bytes: after a first array of 6 words the next one starts at 24.
    nlohmann::json ref = {
        {"binary", fs::path(finalPath_).filename().string()}, {"offset", offset_}, {"count", count}};
    offset_ += bytes;
    return ref;
}

void SidecarWriter::commit() {
    if (!out_.is_open())
        return;
    // Flushing first makes a failure to write the buffered bytes show in the stream's state, which
    // is read before closing.
    out_.flush();
    const bool written = static_cast<bool>(out_);
    out_.close();
    replaceWithTemporary(tempPath_, finalPath_, written, "binary file");
}

namespace {

// One binary reference, checked and opened at its first word.
struct BinaryArray {
    fs::path path;
    std::ifstream in;
    std::uint64_t items = 0;
};

BinaryArray openBinaryArray(const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget) {
    if (!c.has("binary"))
        c.fail("expected an array or a binary reference (\"binary\", \"offset\", \"count\")");
    c.allowOnly({"binary", "offset", "count"});
    const std::string name = c["binary"].string();
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        c["binary"].fail("a binary file is a bare file name in the document's folder");
    const std::uint64_t offset = static_cast<std::uint64_t>(c["offset"].integer(0, INT64_MAX / 2));
    const std::uint64_t items = static_cast<std::uint64_t>(c["count"].integer(0, kMaxItems));
    const fs::path path = fs::path(c.file()).parent_path() / name;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec)
        c["binary"].fail("cannot read the binary file " + path.string() + ": " + ec.message());
    // items is below 2^31, so for the few words of an item the product stays well within 64 bits.
    const std::uint64_t bytes = items * wordsPerItem * 4;
    // Testing the offset first keeps size - offset from wrapping. In a file of 100 bytes, 2 items
    // of 3 words at offset 80 need 24 bytes where 20 remain, and are refused.
    if (offset > size || bytes > size - offset)
        c["count"].fail(std::to_string(items) + " items of " + std::to_string(wordsPerItem * 4) +
                        " bytes at offset " + std::to_string(offset) + " run past the end of " + name + " (" +
                        std::to_string(size) + " bytes)");
    // The normalised path makes different spellings of one file count as the same file in the
    // budget.
    budget.charge(c, path.lexically_normal().string(), size, bytes);

    // A failure to open or seek is not tested here; it leaves the stream failed, and readWords
    // reports it.
    BinaryArray array{path, std::ifstream(path, std::ios::binary), items};
    array.in.seekg(static_cast<std::streamoff>(offset));
    return array;
}

void readWords(const Cursor& c, BinaryArray& array, std::uint32_t* words, std::size_t count) {
    array.in.read(reinterpret_cast<char*>(words), static_cast<std::streamsize>(count * 4));
    if (!array.in)
        c["binary"].fail("cannot read " + std::to_string(array.items) + " items of the binary file " +
                         array.path.string());
    toFileOrder(words, count);
}

} // namespace

void BinaryReadBudget::charge(const Cursor& c, const std::string& file, std::uint64_t fileSize,
                              std::uint64_t bytes) {
    // insert reports true only for a file not seen before, so a file referred to ten times grants
    // its size once. A charge is added only when it fits, which keeps read_ from passing granted_
    // and the subtraction below from wrapping.
    if (files_.insert(file).second)
        granted_ += fileSize;
    if (bytes > granted_ - read_)
        c.fail("the binary arrays of this document would read " + std::to_string(read_ + bytes) +
               " bytes, more than the " + std::to_string(granted_ - kBinaryRereadAllowance) +
               " bytes of their binary files plus " + std::to_string(kBinaryRereadAllowance >> 20) +
               " MiB: an array is referred to too many times");
    read_ += bytes;
}

void detail::readBinaryInto(const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
                            const std::function<std::uint32_t*(std::size_t count)>& storage) {
    // The checks come before storage() is called, so a count larger than the file can hold fails
    // without an allocation. storage() must return room for items * wordsPerItem words.
    BinaryArray array = openBinaryArray(c, wordsPerItem, budget);
    const auto items = static_cast<std::size_t>(array.items);
    readWords(c, array, storage(items), items * wordsPerItem);
}

void readBinaryBlocks(
    const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
    const std::function<void(std::size_t count)>& start,
    const std::function<void(const std::uint32_t* words, std::size_t first, std::size_t count)>& take) {
    constexpr std::size_t kBlockItems = 16384;
    BinaryArray array = openBinaryArray(c, wordsPerItem, budget);
    const auto items = static_cast<std::size_t>(array.items);
    // Called once, also for zero items, so the receiver can make room before the first block; take
    // is not called when there are none.
    start(items);
    std::vector<std::uint32_t> block(std::min(items, kBlockItems) * wordsPerItem);
    // 40000 items arrive as blocks of 16384, 16384 and 7232. Each read goes on where the last one
    // stopped, so the single seek at opening is enough. The block is reused, so take must copy
    // what it wants to keep.
    for (std::size_t first = 0; first < items; first += kBlockItems) {
        const std::size_t count = std::min(kBlockItems, items - first);
        readWords(c, array, block.data(), count * wordsPerItem);
        take(block.data(), first, count);
    }
}

} // namespace workbench
