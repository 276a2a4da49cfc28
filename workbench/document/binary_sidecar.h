#pragma once
// Big mesh arrays of scene documents kept out of the JSON text: little-endian 32-bit words in one
// binary file beside the document, referred to in place of the array as
// {"binary": FILE, "offset": BYTES, "count": ITEMS} (docs/scene-format.md). FILE is a bare name
// in the document's folder; what one item holds is fixed by the member the reference stands in.

#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "workbench/document/json_cursor.h"

namespace workbench {

// Meshes with more faces or vertices than this are saved with binary arrays.
constexpr int kBinaryMeshThreshold = 4096;

// The temporary file a save fills before it replaces `path`.
std::string temporaryFileFor(const std::string& path);
// Renames `temporary`, complete when `written`, over `path`; an incomplete one, or one that
// cannot be renamed, is removed and DocumentError names `path` and `what` ("file", "binary file").
void replaceWithTemporary(const std::string& temporary, const std::string& path, bool written,
                          const std::string& what);

// Collects the blocks of one save in a temporary file beside `finalPath`; commit() puts it in
// place. Without commit() (a failed save) the temporary is removed and no file is touched.
class SidecarWriter {
public:
    explicit SidecarWriter(std::string finalPath);
    ~SidecarWriter();
    SidecarWriter(const SidecarWriter&) = delete;
    SidecarWriter& operator=(const SidecarWriter&) = delete;

    // Appends `words` (count items of words.size() / count words each); returns the reference.
    // The words are taken, as they are put in file order in place.
    nlohmann::json add(std::vector<std::uint32_t> words, std::size_t count);
    bool empty() const { return offset_ == 0; }
    // Throws DocumentError naming the file when it cannot be written or put in place.
    void commit();

private:
    std::string finalPath_;
    std::string tempPath_;
    std::ofstream out_;
    std::uint64_t offset_ = 0;
};

// Bytes the binary references of one document may read beyond the sizes of the binary files they
// name: an array may be referred to more than once, but a small document cannot make every
// reference to one big array decode a copy of its own (300 references to 8 MB, 2.4 GB).
constexpr std::uint64_t kBinaryRereadAllowance = 64ull << 20;

// What the binary references of one document have read so far. Each reference is charged
// before its words are read; the document fails at the reference that would read more than the
// distinct binary files it names hold, plus kBinaryRereadAllowance.
class BinaryReadBudget {
public:
    // Charges `bytes` of `file` (which holds `fileSize` bytes) to the reference at `c`; fails at
    // c with the budget named when it is spent.
    void charge(const Cursor& c, const std::string& file, std::uint64_t fileSize, std::uint64_t bytes);

private:
    std::set<std::string> files_;
    std::uint64_t granted_ = kBinaryRereadAllowance;
    std::uint64_t read_ = 0;
};

// A binary reference is an object where the plain form has an array.
inline bool isBinaryReference(const Cursor& c) {
    return c.json().is_object();
}

// The binary array `c` refers to, wordsPerItem words per item, block by block: start gets the
// item count, then take each block's words with the index of its first item, in order, so that
// a big array that is converted item by item is never held twice. The reference is checked
// against the file's size and charged to `budget` before anything is called; faults fail at `c`
// with the binary file named.
void readBinaryBlocks(
    const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
    const std::function<void(std::size_t count)>& start,
    const std::function<void(const std::uint32_t* words, std::size_t first, std::size_t count)>& take);

// The same straight into `items`, whose element must be wordsPerItem 32-bit words with nothing
// between them (a point of three floats, a corner triple), so that nothing is copied twice.
template <typename T>
void readBinaryItems(const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
                     std::vector<T>& items);

namespace detail {
// Checks the reference and charges it, then reads its words into storage(count).
void readBinaryInto(const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
                    const std::function<std::uint32_t*(std::size_t count)>& storage);
} // namespace detail

template <typename T>
void readBinaryItems(const Cursor& c, std::size_t wordsPerItem, BinaryReadBudget& budget,
                     std::vector<T>& items) {
    static_assert(std::is_trivially_copyable<T>::value, "items are read as raw words");
    if (sizeof(T) != wordsPerItem * 4)
        c.fail("an item of this array is not " + std::to_string(wordsPerItem) + " words");
    detail::readBinaryInto(c, wordsPerItem, budget, [&](std::size_t count) {
        items.resize(count);
        return reinterpret_cast<std::uint32_t*>(items.data());
    });
}

} // namespace workbench
