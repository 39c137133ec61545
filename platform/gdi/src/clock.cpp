// The performance counter: CLOCK_MONOTONIC in nanoseconds, or a clock the
// renderer installs to run in virtual time.
#include <gdi/soft.h>

#include <atomic>
#include <ctime>

namespace gdi {
namespace {
std::atomic<soft::Clock*> installedClock{nullptr};

LONGLONG MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return LONGLONG(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    soft::Clock* c = installedClock.load(std::memory_order_acquire);
    frequency->QuadPart = c ? c->Frequency() : 1'000'000'000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    soft::Clock* c = installedClock.load(std::memory_order_acquire);
    count->QuadPart = c ? c->Count() : MonotonicNanoseconds();
    return TRUE;
}

namespace soft {
void SetClock(Clock* clock) { installedClock.store(clock, std::memory_order_release); }
}  // namespace soft

}  // namespace gdi
