// The performance counter: CLOCK_MONOTONIC in nanoseconds, or a clock the
// renderer installs to run in virtual time.  The installed clock belongs to
// the thread that installs it, so transitions on different threads each run
// on their own clock.
#include <gdi/soft.h>

#include <ctime>

namespace gdi {
namespace {
thread_local soft::Clock* installedClock = nullptr;

LONGLONG MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return LONGLONG(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    soft::Clock* c = installedClock;
    frequency->QuadPart = c ? c->Frequency() : 1'000'000'000;
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    soft::Clock* c = installedClock;
    count->QuadPart = c ? c->Count() : MonotonicNanoseconds();
    return TRUE;
}

namespace soft {
void SetClock(Clock* clock) { installedClock = clock; }
}  // namespace soft

}  // namespace gdi
