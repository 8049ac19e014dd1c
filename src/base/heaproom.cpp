#include "base/heaproom.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
// mallinfo2 came with glibc 2.33.
#if __GLIBC_PREREQ(2, 33) && defined(MADV_HUGEPAGE)
#define HEAP_ROOM_ADVISES 1
#endif
#endif

HeapRoom::HeapRoom(std::size_t bytes)
{
#if defined(HEAP_ROOM_ADVISES)
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    // glibc raises its threshold for a mapped block of at most 32 MiB.
    constexpr std::size_t MostBlock = std::size_t(28) << 20;
    constexpr std::size_t MostRoom = std::size_t(1) << 30;
    if (bytes < 4 * HugePage)
        return;
    // Only whole huge pages inside the room are advised: a page more at
    // each end.
    bytes = std::min(bytes, MostRoom) + 2 * HugePage;
    const std::size_t block = std::min(bytes, MostBlock);
    const std::size_t count = (bytes + block - 1) / block;
    std::vector<char *> blocks;
    blocks.reserve(count);
    m_plugs.reserve(count);

    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A little over a block, with room to spare for what the top holds
    // already. Through a volatile: the compiler may drop a block never used.
    void *volatile raising = std::malloc(block + HugePage);
    std::free(raising);
    // Larger than all the free heap below the top, so it comes from the
    // top, right behind the block before it. Never written to: it costs
    // address space, not memory.
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t plugSize = std::max(std::size_t(64) << 10, heap.fordblks - heap.keepcost + 4096);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t size = std::min(block, bytes - i * block);
        char *const made = static_cast<char *>(std::malloc(size));
        blocks.push_back(made);
        if (i + 2 >= count)
            continue;
        char *const plug = static_cast<char *>(std::malloc(plugSize));
        m_plugs.push_back(plug);
        // Not right behind it: the top would take this block back in with
        // the next ones, so no more are made.
        if (!made || plug < made || plug > made + size + 64)
            break;
    }
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // The first block starts in the free top the heap had already, when it
    // had one: that is room too.
    const auto front = reinterpret_cast<std::uintptr_t>(blocks.front());
    const std::uintptr_t start = front != 0 && front < before && front + block >= before ? front : before;
    const std::uintptr_t first = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t last = after & ~(HugePage - 1);
    // Only a heap that grew is the room; otherwise the blocks were mapped
    // on their own and are simply handed back.
    if (before != std::uintptr_t(-1) && after > before && last > first &&
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE) == 0) {
        m_advisedStart = reinterpret_cast<const void *>(first);
        m_advisedBytes = last - first;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
#else
    (void)bytes;
#endif
}

HeapRoom::~HeapRoom()
{
    for (void *plug : m_plugs)
        std::free(plug);
}
