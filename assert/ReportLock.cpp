#include "ReportLock.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace blurt {

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

void ReportLock::Acquire()
{
    const pid_t self = CurrentThreadId();
    for (;;) {
        pid_t expected = 0;
        if (m_Owner.compare_exchange_weak(expected, self, std::memory_order_acquire))
            return;
        // Another thread is reporting; reports are rare, so a short sleep
        // (safe in a signal handler) is cheaper than anything cleverer.
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
}

void ReportLock::Release()
{
    m_Owner.store(0, std::memory_order_release);
}

bool ReportLock::HeldByCallingThread() const
{
    return m_Owner.load(std::memory_order_acquire) == CurrentThreadId();
}

namespace {
// Constant-initialised: a signal handler may be its first user.
constinit ReportLock s_Lock;
} // namespace

ReportLock& TheReportLock()
{
    return s_Lock;
}

} // namespace blurt
