#pragma once
// Events threads wait on: auto-reset (one waiter takes a signal and the
// event clears) and manual-reset (set until reset, every waiter passes).
// A thread waits for one event, for any of several (the lowest index that
// is set wins) or for all of several, with or without a time-out.
//
// All events share one process-wide lock, so a wait for several events sees
// them in one consistent state. That lock is a leaf: nothing is taken while
// it is held, so events may be set under any other lock (the mixer sets
// position notifications under its own).
//
// Stepping support: while a thread steps the headless audio device, a wait
// released by an event it sets is counted until the woken thread waits
// again (or ends). WaitForWokenThreads lets the stepper return only once
// those threads are quiet. A woken thread that sets events before it waits
// again passes the count on to the threads it wakes, and to the thread
// that later takes an auto-reset signal of its that no one was waiting for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace plat {

constexpr uint32_t kWaitForever = 0xFFFFFFFFu;
constexpr int kWaitTimedOut = -1;

enum class EventReset { Auto, Manual };

class SyncEvent {
public:
    explicit SyncEvent(EventReset reset, bool initiallySet = false);
    ~SyncEvent();
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;

    static std::shared_ptr<SyncEvent> Make(EventReset reset, bool initiallySet = false)
    {
        return std::make_shared<SyncEvent>(reset, initiallySet);
    }

    // Signals the event. An auto-reset event releases the longest waiting
    // thread that it satisfies and clears, or stays set for the next wait.
    void Set();
    void Reset();
    // Whether it is set now (a test's look; nothing is taken).
    bool IsSet() const;

    // True when the event was set within the time-out (an auto-reset
    // event is then clear again).
    bool Wait(uint32_t timeoutMs = kWaitForever);

private:
    friend struct EventHub;
    const bool m_Manual;
    bool m_Set;
    // An auto-reset event set by a stepped thread and not yet taken by a
    // waiter: the thread that takes it counts as woken.
    bool m_PendingWake = false;
};

// The index of the first set event (taking it when it is auto-reset), or
// kWaitTimedOut. Null entries are never set.
int WaitAny(std::span<SyncEvent* const> events, uint32_t timeoutMs = kWaitForever);

// True when all the events were set at once within the time-out; the
// auto-reset ones are then taken together. An empty list is set.
bool WaitAll(std::span<SyncEvent* const> events, uint32_t timeoutMs = kWaitForever);

// Events set by this thread between Begin and End count the threads they
// wake (nestable).
void BeginWakeTracking();
void EndWakeTracking();

// Waits until every thread woken by a tracked event waits again or has
// ended; false when the time-out passed first. The calling thread's own
// count is dropped first (it is not waiting for anything).
bool WaitForWokenThreads(uint32_t timeoutMs);

// How many tracked wakes are outstanding, and how many threads are blocked
// in a wait now (tests).
int OutstandingWakes();
int WaitingThreads();

} // namespace plat
