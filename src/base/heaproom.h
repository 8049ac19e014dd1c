#pragma once

#include <cstddef>
#include <vector>

// Fresh heap for about `bytes` of objects about to be made, in huge pages
// where the system gives them on request (transparent huge pages in their
// common "madvise" mode). Loading a large closet fills
// tens of megabytes of new heap: page by page that is a fault per 4 KiB,
// which on a virtual machine was close to half of a large start; in huge
// pages it is one per 2 MiB.
//
// glibc only, and only as far as its own adaptive thresholds go: handing
// back a large mapped block makes it serve blocks up to that size from the
// heap and keep up to twice that free at the heap's top (as a free of any
// large block does). The heap then grows by the room in blocks of that
// size, handed back at once: the last two join the free top, and each one
// before them stays a free block of its own behind a plug (address space
// only, never written), so the top never passes the size at which glibc
// would give it back to the system. The plugs go with this object; the
// advice stays with that part of the heap. Below a few huge pages, without glibc, or when the heap did not
// grow, nothing is advised and the objects go on ordinary pages.
class HeapRoom
{
public:
    explicit HeapRoom(std::size_t bytes);
    ~HeapRoom();
    HeapRoom(const HeapRoom &) = delete;
    HeapRoom &operator=(const HeapRoom &) = delete;

    // The start of the advised part of the heap and its length (0: none).
    const void *advisedStart() const { return m_advisedStart; }
    std::size_t advisedBytes() const { return m_advisedBytes; }

private:
    std::vector<void *> m_plugs;
    const void *m_advisedStart = nullptr;
    std::size_t m_advisedBytes = 0;
};
