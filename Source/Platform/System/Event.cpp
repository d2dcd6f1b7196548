/*
 * Events made of eventfd counters, and a wait that polls the descriptors of several waitable
 * objects. Setting an event adds one to its counter, resetting reads the counter back to zero, and
 * poll reports the descriptor readable while the counter is above zero. The wait polls first and
 * only then asks the object to take its signal, so two waiters can wake for one auto-reset signal
 * and the loser polls again.
 */
#include "Platform/System/Event.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <vector>

namespace plat {

struct EventObject final : WaitableObject {
    int fd = -1;
    EventKind kind = EventKind::ManualReset;

    ~EventObject() override
    {
        if (fd >= 0)
            ::close(fd);
    }
    int WaitDescriptor() const override { return fd; }
    bool TakeSignal() override
    {
        if (kind == EventKind::ManualReset)
            return true;
        // The counter is read and cleared at once: only one waiter gets it.
        uint64_t value = 0;
        // Three sets before this read still count as one signal, as the read takes the whole
        // counter. The descriptor is non-blocking, so a waiter that comes too late gets false
        // instead of hanging.
        return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
};

EventHandle CreateEventHandle(EventKind kind, bool initiallySignalled)
{
    // EFD_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = ::eventfd(initiallySignalled ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto* event = new EventObject;
    event->fd = fd;
    event->kind = kind;
    return event;
}

void CloseEventHandle(EventHandle event)
{
    delete event;
}

bool SetEventHandle(EventHandle event)
{
    if (event == nullptr)
        return false;
    const uint64_t one = 1;
    // A full counter (EAGAIN) is already signalled.
    return ::write(event->fd, &one, sizeof one) == static_cast<ssize_t>(sizeof one) || errno == EAGAIN;
}

bool ResetEventHandle(EventHandle event)
{
    if (event == nullptr)
        return false;
    uint64_t value = 0;
    // An event that is not set has a zero counter and fails with EAGAIN, which counts as success:
    // it is already reset.
    return ::read(event->fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value) || errno == EAGAIN;
}

bool IsEventSignalled(EventHandle event)
{
    if (event == nullptr)
        return false;
    pollfd p{event->fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

WaitHandle AsWaitHandle(EventHandle event)
{
    return event;
}

int WaitForAnyHandle(const WaitHandle* handles, size_t count, int32_t timeoutMs)
{
    // Polling no descriptors without a time-out would sleep with nothing to wake it.
    if (count == 0)
        return kWaitFailed;
    std::vector<pollfd> fds(count);
    for (size_t i = 0; i < count; ++i) {
        if (handles[i] == nullptr)
            return kWaitFailed;
        fds[i] = pollfd{handles[i]->WaitDescriptor(), POLLIN, 0};
    }
    for (;;) {
        const int n = ::poll(fds.data(), fds.size(), timeoutMs < 0 ? -1 : timeoutMs);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return kWaitFailed;
        }
        if (n == 0)
            return kWaitTimeout;
        // Going up from 0 gives the lowest index its priority. A broken descriptor fails the wait
        // only if no handle before it passed.
        for (size_t i = 0; i < count; ++i) {
            if ((fds[i].revents & (POLLERR | POLLNVAL)) != 0)
                return kWaitFailed;
            if ((fds[i].revents & POLLIN) != 0 && handles[i]->TakeSignal())
                return static_cast<int>(i);
        }
        // Another waiter took the signal first: wait again. A time-out
        // restarts here; only this process's own races land here.
    }
}

} // namespace plat
