#pragma once
// The library's one lock. It guards the report buffer and is held by a crash
// report from start to end, so reports of several threads follow one another.
// Taking it needs no allocation and no C library lock, so a signal handler
// may take it; it is not recursive, and callers ask HeldByCallingThread first
// to tell a fault inside a report from a report of another thread.

#include <sys/types.h>

#include <atomic>

namespace blurt {

// The kernel's id of the calling thread (safe in a signal handler).
pid_t CurrentThreadId();

class ReportLock {
public:
    void Acquire();
    void Release();
    bool HeldByCallingThread() const;

private:
    std::atomic<pid_t> m_Owner{0};
};

ReportLock& TheReportLock();

class ReportLockGuard {
public:
    explicit ReportLockGuard(ReportLock& lock) : m_Lock(lock) { m_Lock.Acquire(); }
    ~ReportLockGuard() { m_Lock.Release(); }
    ReportLockGuard(const ReportLockGuard&) = delete;
    ReportLockGuard& operator=(const ReportLockGuard&) = delete;

private:
    ReportLock& m_Lock;
};

} // namespace blurt
