#pragma once
// Kernel-backed events and waits, for threads that wait on events and on
// other waitable objects (folder change notifications) together.
//
// An event is an eventfd: manual reset (set until reset; every wait passes)
// or auto reset (a wait that passes takes the signal and clears it). A wait
// on several handles answers the lowest index that is signalled, so a
// handle placed first (a stop event) wins over the others when both are.
//
// Handles are created and closed by their owner; any thread may set, reset
// and wait. Closing a handle that another thread still waits on is the
// caller's fault: owners close only after the waiters are gone.

#include <cstddef>
#include <cstdint>

namespace plat {

// What a wait can watch: a descriptor that becomes readable when signalled,
// and how a passing wait takes the signal.
struct WaitableObject {
    virtual ~WaitableObject() = default;
    // The descriptor that polls readable while signalled.
    virtual int WaitDescriptor() const = 0;
    // Called by a wait that found it readable: takes an auto-reset signal.
    // False when another waiter took it first (the wait goes on).
    virtual bool TakeSignal() = 0;
};
using WaitHandle = WaitableObject*;

struct EventObject;
using EventHandle = EventObject*;

enum class EventKind { ManualReset, AutoReset };

// Null when the system has no descriptor left (errno in LastEventError()).
EventHandle CreateEventHandle(EventKind kind, bool initiallySignalled);
void CloseEventHandle(EventHandle event);
bool SetEventHandle(EventHandle event);
bool ResetEventHandle(EventHandle event);
// Whether it is signalled now, without taking the signal.
bool IsEventSignalled(EventHandle event);
WaitHandle AsWaitHandle(EventHandle event);

constexpr int32_t kWaitNoTimeout = -1;
constexpr int kWaitTimeout = -1;
constexpr int kWaitFailed = -2;

// Waits for any of the handles; answers the index of the lowest signalled
// one (its signal taken), kWaitTimeout after `timeoutMs` milliseconds
// (kWaitNoTimeout: never) or kWaitFailed (a null handle, a poll error).
int WaitForAnyHandle(const WaitHandle* handles, size_t count, int32_t timeoutMs);

} // namespace plat
