// The handle table: every GDI object a caller holds is a tagged slot index
// with a generation, so that a stale, foreign or forged handle is found to
// be none and the call fails cleanly instead of touching freed memory.
// handles.cpp hands slots out and takes them back under the mutex; the
// look-up is lock-free.
#pragma once

#include "objects.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace gdi::detail {

// Its layout (see handles.cpp) is here so that the lock-free look-up inlines
// into the drawing calls that sit on it: a dissolve makes a BitBlt per pixel.
namespace handles __attribute__((visibility("hidden"))) {

constexpr std::uintptr_t kTag = 0xA;
constexpr std::size_t kChunkBits = 10;
constexpr std::size_t kChunkSize = std::size_t(1) << kChunkBits;
constexpr std::size_t kMaxChunks = 4096;  // 4 M live objects

struct Slot {
    std::atomic<Object*> object{nullptr};
    std::atomic<std::uint32_t> generation{1};
    std::uint32_t nextFree = 0;  // free list link (index + 1), under the mutex
};

struct Table {
    std::atomic<Slot*> chunks[kMaxChunks] = {};
    std::atomic<std::size_t> slotCount{0};  // slots ever handed out
    std::mutex mutex;
    std::uint32_t freeHead = 0;  // index + 1 of the first free slot
    std::size_t liveNonStock = 0;
};
extern Table gTable;

// The object of a live handle, or null for anything else.
inline Object* Find(HANDLE h) {
    auto v = reinterpret_cast<std::uintptr_t>(h);
    if ((v & 0xF) != kTag) return nullptr;
    std::size_t index = ((v & 0xFFFFFFFFu) >> 4) - 1;  // wraps to huge for slot field 0
    if (index >= gTable.slotCount.load(std::memory_order_acquire)) return nullptr;
    Slot& slot = gTable.chunks[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunkSize - 1)];
    Object* o = slot.object.load(std::memory_order_acquire);
    if (!o || slot.generation.load(std::memory_order_acquire) != std::uint32_t(v >> 32)) return nullptr;
    return o;
}
// Both DCs of a blit, or false: Find twice with the shared checks made once.
inline bool FindDcs(HDC a, HDC b, Dc*& da, Dc*& db) {
    const auto va = reinterpret_cast<std::uintptr_t>(a), vb = reinterpret_cast<std::uintptr_t>(b);
    if (((va ^ kTag) | (vb ^ kTag)) & 0xF) return false;
    const std::size_t ia = ((va & 0xFFFFFFFFu) >> 4) - 1, ib = ((vb & 0xFFFFFFFFu) >> 4) - 1;
    const std::size_t count = gTable.slotCount.load(std::memory_order_acquire);
    if (ia >= count || ib >= count) return false;
    Slot& sa = gTable.chunks[ia >> kChunkBits].load(std::memory_order_acquire)[ia & (kChunkSize - 1)];
    Slot& sb = gTable.chunks[ib >> kChunkBits].load(std::memory_order_acquire)[ib & (kChunkSize - 1)];
    Object* oa = sa.object.load(std::memory_order_acquire);
    Object* ob = sb.object.load(std::memory_order_acquire);
    if (!oa || !ob || sa.generation.load(std::memory_order_acquire) != std::uint32_t(va >> 32) ||
        sb.generation.load(std::memory_order_acquire) != std::uint32_t(vb >> 32))
        return false;
    if (oa->kind != Kind::Dc || ob->kind != Kind::Dc) return false;
    da = static_cast<Dc*>(oa);
    db = static_cast<Dc*>(ob);
    return true;
}

}  // namespace handles

}  // namespace gdi::detail
