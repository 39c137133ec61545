// Pixel memory of surfaces.
//
// Small surfaces come from calloc.  Large ones are mapped straight from the
// kernel, whose fresh pages are already zero, so they are not cleared a
// second time; they are aligned to 2 MiB and marked for huge pages, because
// a dissolve that touches one pixel here and one there across a full-HD
// frame is bound by TLB misses.  A released large block is kept for the
// next surface of the same size (the off-screen pictures a transition makes
// and deletes again, a renderer's next run), which costs one clear instead
// of a page fault for every page; only a few blocks are kept, and
// soft::ReleaseKeptSurfaceMemory unmaps them.
#include "objects.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sys/mman.h>

namespace gdi::detail {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kMapped = std::size_t(256) << 10;  // from here on, mapped
constexpr std::size_t kKeptBlocks = 4;
constexpr std::size_t kKeptBytes = std::size_t(96) << 20;

std::size_t MappedSize(std::size_t bytes) {
    const std::size_t unit = bytes >= kHugePage ? kHugePage : 4096;
    return (bytes + unit - 1) / unit * unit;
}

BYTE* MapZeroed(std::size_t size) {
    if (size < kHugePage) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : static_cast<BYTE*>(p);
    }
    // Map a huge page more and trim both ends to the alignment.
    void* p = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* base = static_cast<BYTE*>(p);
    const std::size_t lead = (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
    if (lead) munmap(base, lead);
    if (kHugePage - lead) munmap(base + lead + size, kHugePage - lead);
    madvise(base + lead, size, MADV_HUGEPAGE);  // a hint: without huge pages the memory still works
    return base + lead;
}

struct Kept {
    BYTE* block = nullptr;
    std::size_t size = 0;
};

struct Pool {
    std::mutex mutex;
    Kept kept[kKeptBlocks];
    std::size_t bytes = 0;

    BYTE* Take(std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex);
        for (Kept& k : kept) {
            if (k.block && k.size == size) {
                BYTE* b = k.block;
                k = Kept{};
                bytes -= size;
                return b;
            }
        }
        return nullptr;
    }
    // False when the block is not kept (the caller unmaps it).
    bool Keep(BYTE* block, std::size_t size) {
        std::lock_guard<std::mutex> lock(mutex);
        if (bytes + size > kKeptBytes) return false;
        for (Kept& k : kept) {
            if (!k.block) {
                k = Kept{block, size};
                bytes += size;
                return true;
            }
        }
        return false;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        for (Kept& k : kept) {
            if (k.block) munmap(k.block, k.size);
            k = Kept{};
        }
        bytes = 0;
    }
    ~Pool() { Release(); }
};
Pool gPool;

}  // namespace

PixelMemory AllocatePixelMemory(std::size_t bytes) {
    if (bytes < kMapped) return PixelMemory(static_cast<BYTE*>(std::calloc(bytes, 1)), PixelMemoryFree{0});
    const std::size_t size = MappedSize(bytes);
    if (BYTE* reused = gPool.Take(size)) {
        std::memset(reused, 0, bytes);
        return PixelMemory(reused, PixelMemoryFree{size});
    }
    return PixelMemory(MapZeroed(size), PixelMemoryFree{size});
}

void PixelMemoryFree::operator()(BYTE* p) const {
    if (!mapped) {
        std::free(p);
    } else if (!gPool.Keep(p, mapped)) {
        munmap(p, mapped);
    }
}

}  // namespace gdi::detail

namespace gdi::soft {
void ReleaseKeptSurfaceMemory() { detail::gPool.Release(); }
}  // namespace gdi::soft
