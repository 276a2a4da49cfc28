// The workbench's allocation of big blocks: a scene of millions of triangles lives in a few
// arrays of tens of megabytes, and touching them page by page in 4 KiB pages costs a fault
// each, more than the work done on them. Blocks of 4 MiB and more ask the kernel for
// transparent huge pages (kernels in the "madvise" mode grant them only on request; in the
// "always" mode this changes nothing); everything else is glibc's malloc as before. The
// environment variable WORKBENCH_HUGE_PAGES=0 turns the request off, so that the benchmarks can
// measure both ways by turns: on a machine whose memory other jobs have fragmented, the kernel
// compacts memory synchronously to grant the pages, and the request can cost more than it saves.

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kBigBlock = std::size_t(4) << 20;

bool hugePagesWanted() {
    const char* value = std::getenv("WORKBENCH_HUGE_PAGES");
    return !(value && value[0] == '0' && value[1] == '\0');
}

void adviseHugePages(void* block, std::size_t size) {
    static const bool wanted = hugePagesWanted();
    if (!wanted)
        return;
    // Only the whole huge pages inside the block: the kernel takes aligned ranges.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace

void* operator new(std::size_t size) {
    for (;;) {
        if (void* block = std::malloc(size ? size : 1)) {
            if (size >= kBigBlock)
                adviseHugePages(block, size);
            return block;
        }
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
