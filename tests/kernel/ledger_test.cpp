// The ledger of tracked objects and blocks, fault injection, the status
// callback.
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace gdi;

constexpr const char* kHere = "tests/kernel/ledger_test.cpp";

// One row of the table below. make takes the fixture's handles, which only some creations use, and
// release must match it, since DCs, GDI objects, zeroed blocks and plain blocks each have their
// own release call. void* lets them all share one signature.
struct Creation {
    const char* name;
    dz::LedgerKind kind;
    std::function<void*(HDC screen, HBITMAP pattern)> make;
    std::function<void(void*)> release;
};

void DeleteTrackedObject(void* h) { EXPECT_TRUE(dz::TrackDeleteObject(h, __LINE__, kHere)); }
void DeleteTrackedDC(void* h) { EXPECT_TRUE(dz::TrackDeleteDC(static_cast<HDC>(h), __LINE__, kHere)); }

const BITMAPINFOHEADER kDibHeader{sizeof(BITMAPINFOHEADER), 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};

// Every tracked creation: each must enter the ledger, leave it on deletion,
// and create nothing at all when FailNthCreation picks it.
const Creation kCreations[] = {
    {"CompatibleDC", dz::LedgerKind::Dc, [](HDC s, HBITMAP) { return (void*)dz::TrackCreateCompatibleDC(s, 1, kHere); },
     DeleteTrackedDC},
    {"DisplayDC", dz::LedgerKind::Dc, [](HDC, HBITMAP) { return (void*)dz::TrackCreateDisplayDC(2, kHere); },
     DeleteTrackedDC},
    {"CompatibleBitmap", dz::LedgerKind::Object,
     [](HDC s, HBITMAP) { return (void*)dz::TrackCreateCompatibleBitmap(s, 8, 8, 3, kHere); }, DeleteTrackedObject},
    {"Bitmap", dz::LedgerKind::Object,
     [](HDC, HBITMAP) { return (void*)dz::TrackCreateBitmap(8, 8, 1, 1, nullptr, 4, kHere); }, DeleteTrackedObject},
    {"DIBitmap", dz::LedgerKind::Object,
     [](HDC s, HBITMAP) {
         return (void*)dz::TrackCreateDIBitmap(s, &kDibHeader, 0, nullptr, nullptr, DIB_RGB_COLORS, 5, kHere);
     },
     DeleteTrackedObject},
    {"DIBSection", dz::LedgerKind::Object,
     [](HDC, HBITMAP) {
         void* bits = nullptr;
         // At 24 bpp the pixels hold their own colours, so the colour table after the header stays
         // empty.
         const BITMAPINFO info{kDibHeader, {}};
         return (void*)dz::TrackCreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0, 6, kHere);
     },
     DeleteTrackedObject},
    {"SolidBrush", dz::LedgerKind::Object,
     [](HDC, HBITMAP) { return (void*)dz::TrackCreateSolidBrush(RGB(1, 2, 3), 7, kHere); }, DeleteTrackedObject},
    {"HatchBrush", dz::LedgerKind::Object,
     [](HDC, HBITMAP) { return (void*)dz::TrackCreateHatchBrush(HS_CROSS, RGB(1, 2, 3), 8, kHere); },
     DeleteTrackedObject},
    {"BrushIndirect", dz::LedgerKind::Object,
     [](HDC, HBITMAP) {
         const LOGBRUSH lb{BS_SOLID, RGB(4, 5, 6), 0};
         return (void*)dz::TrackCreateBrushIndirect(&lb, 9, kHere);
     },
     DeleteTrackedObject},
    {"PatternBrush", dz::LedgerKind::Object,
     [](HDC, HBITMAP p) { return (void*)dz::TrackCreatePatternBrush(p, 10, kHere); }, DeleteTrackedObject},
    {"Pen", dz::LedgerKind::Object,
     [](HDC, HBITMAP) { return (void*)dz::TrackCreatePen(PS_SOLID, 1, RGB(7, 8, 9), 11, kHere); },
     DeleteTrackedObject},
    {"RectRgn", dz::LedgerKind::Object,
     [](HDC, HBITMAP) { return (void*)dz::TrackCreateRectRgn(0, 0, 5, 5, 12, kHere); }, DeleteTrackedObject},
    {"Palette", dz::LedgerKind::Object,
     [](HDC, HBITMAP) {
         // LOGPALETTE declares a one-element array, so a palette of one entry fits in a plain
         // local variable.
         const LOGPALETTE lp{0x300, 1, {{10, 20, 30, 0}}};
         return (void*)dz::TrackCreatePalette(&lp, 13, kHere);
     },
     DeleteTrackedObject},
    {"ZeroedBlock", dz::LedgerKind::ZeroedBlock,
     [](HDC, HBITMAP) { return dz::TrackAllocZeroed(16, 4, 14, kHere); },
     [](void* p) { dz::TrackFreeZeroed(p, __LINE__, kHere); }},
    {"Block", dz::LedgerKind::Block, [](HDC, HBITMAP) { return dz::TrackAlloc(3, 5, 15, kHere); },
     [](void* p) { dz::TrackFree(p, __LINE__, kHere); }},
};

class LedgerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both handles are created with plain GDI calls, so they stay out of the ledger, and
        // TearDown deletes them the same way.
        screen_ = CreateCompatibleDC(nullptr);
        pattern_ = CreateBitmap(8, 8, 1, 1, nullptr);
        ASSERT_NE(screen_, nullptr);
        ASSERT_NE(pattern_, nullptr);
    }
    void TearDown() override {
        // Disarms a countdown left by a test that ended early, before it can reach a creation in
        // the next test.
        dz::FailNthCreation(0);
        DeleteObject(pattern_);
        DeleteDC(screen_);
    }
    HDC screen_ = nullptr;
    HBITMAP pattern_ = nullptr;
};

TEST_F(LedgerTest, EveryCreationEntersAndLeavesTheLedger) {
    for (const Creation& c : kCreations) {
        SCOPED_TRACE(c.name);
        // Taken anew for each row, so one leaking creation does not fail the rows after it.
        const std::size_t live = dz::LiveCount();
        void* h = c.make(screen_, pattern_);
        ASSERT_NE(h, nullptr);
        // This has to be an ASSERT, because back() on an empty list would be undefined. The new
        // entry is expected last, so LiveEntries must keep the order of creation.
        ASSERT_EQ(dz::LiveCount(), live + 1);
        const dz::LedgerEntry e = dz::LiveEntries().back();
        EXPECT_EQ(e.handle, h);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_GT(e.line, 0);
        EXPECT_EQ(e.file, kHere);
        c.release(h);
        EXPECT_EQ(dz::LiveCount(), live);
    }
}

TEST_F(LedgerTest, FailNthCreationFailsExactlyThatOneAndCreatesNothing) {
    for (const Creation& c : kCreations) {
        SCOPED_TRACE(c.name);
        const std::size_t live = dz::LiveCount();
        // The ledger alone would miss an object that was created but not recorded, so the GDI's
        // own count is compared as well.
        const std::size_t objects = soft::LiveObjectCount();
        dz::FailNthCreation(1);
        EXPECT_EQ(c.make(screen_, pattern_), nullptr);
        EXPECT_EQ(dz::LiveCount(), live);
        EXPECT_EQ(soft::LiveObjectCount(), objects);
        // Spent: the next one succeeds again.
        void* h = c.make(screen_, pattern_);
        EXPECT_NE(h, nullptr);
        // EXPECT does not stop the test, and releasing a null handle would add a second,
        // misleading failure.
        if (h) c.release(h);
    }
    // The countdown covers objects and blocks alike: with n = 3 the first
    // two creations succeed, whatever they are.
    dz::FailNthCreation(3);
    // Counted in order: the block is 1, the brush 2, the DC 3 and fails, and the zeroed block
    // comes after the countdown is spent.
    void* block = dz::TrackAlloc(1, 1, __LINE__, kHere);
    HBRUSH brush = dz::TrackCreateSolidBrush(0, __LINE__, kHere);
    HDC dc = dz::TrackCreateCompatibleDC(screen_, __LINE__, kHere);
    void* after = dz::TrackAllocZeroed(1, 1, __LINE__, kHere);
    EXPECT_NE(block, nullptr);
    EXPECT_NE(brush, nullptr);
    EXPECT_EQ(dc, nullptr);
    EXPECT_NE(after, nullptr);
    dz::TrackFreeZeroed(after, __LINE__, kHere);
    dz::TrackDeleteObject(brush, __LINE__, kHere);
    dz::TrackFree(block, __LINE__, kHere);
}

TEST_F(LedgerTest, ForeignAndRegisteredHandles) {
    const std::size_t live = dz::LiveCount();
    // Untracked object: the GDI still deletes it; the ledger is untouched.
    HBRUSH brush = CreateSolidBrush(RGB(1, 1, 1));
    // Taken after the brush exists, so its deletion must bring the count to one less.
    const std::size_t objects = soft::LiveObjectCount();
    EXPECT_TRUE(dz::TrackDeleteObject(brush, __LINE__, kHere));
    EXPECT_EQ(soft::LiveObjectCount(), objects - 1);
    EXPECT_EQ(dz::LiveCount(), live);
    // Stale, null and made-up handles fail cleanly.
    EXPECT_FALSE(dz::TrackDeleteObject(brush, __LINE__, kHere));
    EXPECT_FALSE(dz::TrackDeleteObject(nullptr, __LINE__, kHere));
    EXPECT_FALSE(dz::TrackDeleteDC(reinterpret_cast<HDC>(std::uintptr_t(0x5a5a0)), __LINE__, kHere));
    EXPECT_EQ(dz::LiveCount(), live);

    // A region made elsewhere and registered is deleted through the ledger.
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    dz::TrackRegister(dz::kTrackRegion, rgn, 42, kHere);
    dz::TrackRegister(dz::kTrackRegion, rgn, 43, kHere);  // once is enough
    ASSERT_EQ(dz::LiveCount(), live + 1);
    // The second registration of the same handle neither adds an entry nor changes the first, so
    // the line is still 42.
    EXPECT_EQ(dz::LiveEntries().back().line, 42);
    EXPECT_TRUE(dz::TrackDeleteObject(rgn, __LINE__, kHere));
    EXPECT_EQ(dz::LiveCount(), live);
}

TEST(TrackedMemory, RefusesOverflowAndZeroesBlocks) {
    const std::size_t live = dz::LiveCount();
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    struct Case {
        std::size_t count, size;
    };
    // The wrapped products look harmless, so the overflow itself has to be detected: max / 2 + 1
    // times 2 wraps to exactly 0, the same as the zero-byte request that succeeds below, and max
    // times max wraps to 1.
    for (const Case c : {Case{max / 2 + 1, 2}, Case{2, max / 2 + 1}, Case{max, max}, Case{max / 3, 4}}) {
        EXPECT_EQ(dz::TrackAllocZeroed(c.count, c.size, __LINE__, kHere), nullptr) << c.count << " x " << c.size;
        EXPECT_EQ(dz::TrackAlloc(c.count, c.size, __LINE__, kHere), nullptr) << c.count << " x " << c.size;
    }
    EXPECT_EQ(dz::LiveCount(), live);

    auto* p = static_cast<std::uint8_t*>(dz::TrackAllocZeroed(100, 3, __LINE__, kHere));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0) << i;
    // Fills 5 bytes from offset 10, so 10 to 14 change; bytes 9 and 15 are the neighbours that
    // must stay 0. The value comes before the count, as in memset.
    dz::FillBytes(p + 10, 0xAB, 5);
    EXPECT_EQ(p[9], 0);
    EXPECT_EQ(p[10], 0xAB);
    EXPECT_EQ(p[14], 0xAB);
    EXPECT_EQ(p[15], 0);
    dz::FillBytes(nullptr, 1, 10);  // harmless

    // Zero bytes is not a failure; two such blocks are distinct.
    void* e1 = dz::TrackAllocZeroed(0, 8, __LINE__, kHere);
    void* e2 = dz::TrackAlloc(8, 0, __LINE__, kHere);
    EXPECT_TRUE(e1 && e2 && e1 != e2);
    // The three are p, e1 and e2: zero-byte blocks are entered too and have to be released.
    EXPECT_EQ(dz::LiveCount(), live + 3);

    // Releasing something the ledger does not hold does nothing.
    int onStack = 0;
    // The ledger has to be consulted before any memory is released, since handing the heap a stack
    // address or an already released block would be undefined.
    dz::TrackFree(&onStack, __LINE__, kHere);
    dz::TrackFreeZeroed(nullptr, __LINE__, kHere);
    dz::TrackFreeZeroed(p, __LINE__, kHere);
    dz::TrackFreeZeroed(p, __LINE__, kHere);  // already released
    dz::TrackFreeZeroed(e1, __LINE__, kHere);
    dz::TrackFree(e2, __LINE__, kHere);
    EXPECT_EQ(dz::LiveCount(), live);
}

TEST(TrackedMemory, LedgerSurvivesConcurrentUse) {
    const std::size_t live = dz::LiveCount();
    std::vector<std::thread> threads;
    // Each of the four threads makes and releases 2000 pairs of blocks, so their entries can
    // interleave in the ledger. A lost or doubled update would leave the count off the baseline.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                void* a = dz::TrackAlloc(1, 8, __LINE__, kHere);
                void* b = dz::TrackAllocZeroed(2, 8, __LINE__, kHere);
                dz::TrackFree(a, __LINE__, kHere);
                dz::TrackFreeZeroed(b, __LINE__, kHere);
            }
        });
    }
    // The count means something only after all threads have ended; besides, destroying a
    // std::thread that is still joinable terminates the program.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(dz::LiveCount(), live);
}

// Only the addresses of these two functions are compared; the test itself never calls them.
int StatusStub(std::uint32_t, std::uintptr_t) { return 1; }
int OtherStub(std::uint32_t, std::uintptr_t) { return 0; }

TEST(StatusCallback, RoundTrip) {
    std::uintptr_t user = 99;
    // Clears the callback for a known start and keeps the earlier one to put back at the end.
    const dz::StatusCallback before = dz::SetStatusCallback(nullptr, 0);
    // The query writes its out parameter even when no callback is set, replacing the 99.
    EXPECT_EQ(dz::QueryStatusCallback(&user), nullptr);
    EXPECT_EQ(user, 0u);

    int datum = 0;
    // A real address checks that the user value keeps its full pointer width.
    const auto address = reinterpret_cast<std::uintptr_t>(&datum);
    EXPECT_EQ(dz::SetStatusCallback(StatusStub, address), nullptr);
    EXPECT_EQ(dz::QueryStatusCallback(&user), &StatusStub);
    EXPECT_EQ(user, address);
    EXPECT_EQ(dz::QueryStatusCallback(nullptr), &StatusStub);

    EXPECT_EQ(dz::SetStatusCallback(OtherStub, 7), &StatusStub);
    EXPECT_EQ(dz::QueryStatusCallback(&user), &OtherStub);
    EXPECT_EQ(user, 7u);

    EXPECT_EQ(dz::SetStatusCallback(before, 0), &OtherStub);
}

}  // namespace
