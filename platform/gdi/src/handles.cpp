// The handle table.
//
// A handle is a 64-bit value laid out as
//     bits 63..32  generation of the slot when the object was registered
//     bits 31..4   slot index + 1
//     bits  3..0   0xA, a tag that rejects most small integers and pointers
// so that a deleted object's handle stops matching once its slot is reused,
// and a value that never came from here decodes to an out-of-range slot or
// a wrong generation.  Slots live in fixed-size chunks that are never moved
// or freed, so Lookup reads them without a lock while Register (under the
// mutex) appends chunks.
#include "handles.h"
#include "raster.h"
#include "state.h"

#include <atomic>
#include <mutex>

namespace gdi::detail {

using namespace handles;

// Constant-initialised, so the lookup path carries no initialisation guard;
// chunks are never freed, so handles released during exit stay safe.
constinit Table handles::gTable;

namespace {

inline Table& TheTable() { return gTable; }

HANDLE Encode(std::size_t index, std::uint32_t generation) {
    return reinterpret_cast<HANDLE>((std::uintptr_t(generation) << 32) | (std::uintptr_t(index + 1) << 4) | kTag);
}

}  // namespace

HANDLE Register(std::unique_ptr<Object> obj) {
    if (!obj) return nullptr;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::size_t index;
    Slot* slot;
    if (t.freeHead) {
        index = t.freeHead - 1;
        slot = &t.chunks[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
        t.freeHead = slot->nextFree;
    } else {
        index = t.slotCount.load(std::memory_order_relaxed);
        std::size_t chunk = index >> kChunkBits;
        if (chunk >= kMaxChunks) return nullptr;
        Slot* base = t.chunks[chunk].load(std::memory_order_relaxed);
        if (!base) {
            base = new Slot[kChunkSize];
            t.chunks[chunk].store(base, std::memory_order_release);
        }
        slot = &base[index & (kChunkSize - 1)];
        t.slotCount.store(index + 1, std::memory_order_release);
    }
    if (!obj->stock) ++t.liveNonStock;
    std::uint32_t gen = slot->generation.load(std::memory_order_relaxed);
    slot->object.store(obj.release(), std::memory_order_release);
    return Encode(index, gen);
}

// Protected: calls from inside the library bind directly, not through the PLT.
__attribute__((visibility("protected"))) Object* Lookup(HANDLE h) { return Find(h); }

// Here rather than with the rest of the DC so that the lookup inlines: every
// drawing call asks for its DCs' targets (protected, like Lookup, so that
// those calls bind directly).
__attribute__((visibility("protected"))) Surface* Dc::Target() const {
    if (targetCache) return targetCache;
    if (isScreen) return &Screen();
    Object* o = Find(state.bitmap);
    if (o && o->kind == Kind::Bitmap) return &static_cast<BitmapObj*>(o)->surface;
    return &LookupBitmap(StockBitmap())->surface;
}

void Unregister(HANDLE h) {
    Object* o = Lookup(h);
    if (!o) return;
    Table& t = TheTable();
    {
        std::lock_guard lock(t.mutex);
        auto v = reinterpret_cast<std::uintptr_t>(h);
        std::size_t index = ((v & 0xFFFFFFFFu) >> 4) - 1;
        Slot& slot = t.chunks[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
        if (slot.object.load(std::memory_order_relaxed) != o) return;  // lost a race with another Unregister
        slot.object.store(nullptr, std::memory_order_release);
        std::uint32_t gen = slot.generation.load(std::memory_order_relaxed) + 1;
        slot.generation.store(gen ? gen : 1, std::memory_order_release);
        slot.nextFree = t.freeHead;
        t.freeHead = std::uint32_t(index + 1);
        if (!o->stock) --t.liveNonStock;
    }
    delete o;
}

// Visits every live object under the table's mutex (screen changes mark the
// screen DCs' clips dirty this way).
void ForEachObject(void (*visit)(Object&, void*), void* context) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::size_t n = t.slotCount.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < n; ++i) {
        Slot& slot = t.chunks[i >> kChunkBits].load(std::memory_order_relaxed)[i & (kChunkSize - 1)];
        if (Object* o = slot.object.load(std::memory_order_relaxed)) visit(*o, context);
    }
}

}  // namespace gdi::detail

namespace gdi::soft {
std::size_t LiveObjectCount() {
    auto& t = detail::TheTable();
    std::lock_guard lock(t.mutex);
    return t.liveNonStock;
}
}  // namespace gdi::soft
