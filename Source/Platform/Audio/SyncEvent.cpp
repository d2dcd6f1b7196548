#include "Platform/Audio/SyncEvent.h"

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <list>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

namespace {

struct Waiter {
    SyncEvent* const* events = nullptr;
    size_t count = 0;
    bool all = false;
    bool released = false;
    int result = kWaitTimedOut;
    bool woken = false;   // released by a tracked signal
};

// A thread released by a tracked signal owes the stepper one "quiet again";
// it pays when it next waits or when it ends.
struct WakeDebt {
    bool owed = false;
    ~WakeDebt();
};

thread_local int t_Tracking = 0;
thread_local WakeDebt t_Debt;

} // namespace

struct EventHub {
    std::mutex lock;
    std::condition_variable released;   // a waiter was released
    std::condition_variable quiet;      // the outstanding wakes went down
    std::list<Waiter*> waiters;         // longest waiting first
    int outstanding = 0;
    // The auto-reset events with a pending wake, each with the thread that
    // set it.
    std::vector<std::pair<SyncEvent*, std::thread::id>> pending;

    static EventHub& Get()
    {
        // Never destroyed: threads may still wait or end while the program
        // exits.
        static EventHub* hub = new EventHub;
        return *hub;
    }

    static bool IsSet(const SyncEvent* e) { return e != nullptr && e->m_Set; }

    // Ends an event's pending wake (it stays set).
    void DropPending(SyncEvent* e)
    {
        if (!e->m_PendingWake)
            return;
        e->m_PendingWake = false;
        --outstanding;
        pending.erase(std::remove_if(pending.begin(), pending.end(), [e](const auto& p) { return p.first == e; }),
                      pending.end());
        quiet.notify_all();
    }

    // A pending wake is counted on the thread that set it taking the signal
    // at its next wait. When that thread waits for other events instead, or
    // ends, no one is counted on to take it: the count is dropped, or it
    // would hold every later step for the whole settle time (a stream
    // thread's last signal, set as it ends, that only the engine's shut-down
    // waits for).
    void DropPendingOf(std::thread::id setter, SyncEvent* const* events, size_t count)
    {
        for (size_t i = 0; i < pending.size();) {
            SyncEvent* e = pending[i].first;
            if (pending[i].second != setter || std::find(events, events + count, e) != events + count) {
                ++i;
                continue;
            }
            DropPending(e);
        }
    }

    // The index a waiter would get now, or kWaitTimedOut.
    static int Satisfied(const Waiter& w)
    {
        if (w.all) {
            for (size_t i = 0; i < w.count; ++i)
                if (!IsSet(w.events[i]))
                    return kWaitTimedOut;
            return 0;
        }
        for (size_t i = 0; i < w.count; ++i)
            if (IsSet(w.events[i]))
                return static_cast<int>(i);
        return kWaitTimedOut;
    }

    // Takes what the waiter got; answers whether any of it was a tracked
    // signal still waiting for a taker.
    bool Consume(const Waiter& w, int index)
    {
        bool tracked = false;
        auto take = [&](SyncEvent* e) {
            if (e->m_Manual)
                return;
            e->m_Set = false;
            if (e->m_PendingWake) {
                // Taken: the count moves to the taker (the caller's).
                DropPending(e);
                tracked = true;
            }
        };
        if (w.all) {
            for (size_t i = 0; i < w.count; ++i)
                take(w.events[i]);
        } else {
            take(w.events[index]);
        }
        return tracked;
    }

    // Releases the waiters that the events now satisfy, in waiting order.
    void Dispatch(bool tracked)
    {
        for (auto it = waiters.begin(); it != waiters.end();) {
            Waiter& w = **it;
            int index = Satisfied(w);
            if (index == kWaitTimedOut) {
                ++it;
                continue;
            }
            bool woken = Consume(w, index) || tracked;
            w.released = true;
            w.result = index;
            w.woken = woken;
            if (woken)
                ++outstanding;
            it = waiters.erase(it);
        }
    }

    void PayDebt()
    {
        if (!t_Debt.owed)
            return;
        t_Debt.owed = false;
        --outstanding;
        quiet.notify_all();
    }

    int Wait(SyncEvent* const* events, size_t count, bool all, uint32_t timeoutMs)
    {
        std::unique_lock<std::mutex> hold(lock);
        PayDebt();
        DropPendingOf(std::this_thread::get_id(), events, count);
        Waiter w;
        w.events = events;
        w.count = count;
        w.all = all;
        int index = Satisfied(w);
        if (index != kWaitTimedOut) {
            if (Consume(w, index)) {
                ++outstanding;
                t_Debt.owed = true;
            }
            return index;
        }
        if (timeoutMs == 0)
            return kWaitTimedOut;
        waiters.push_back(&w);
        auto done = [&w] { return w.released; };
        if (timeoutMs == kWaitForever)
            released.wait(hold, done);
        else
            released.wait_for(hold, std::chrono::milliseconds(timeoutMs), done);
        if (!w.released) {
            waiters.remove(&w);
            return kWaitTimedOut;
        }
        if (w.woken)
            t_Debt.owed = true;
        return w.result;
    }
};

namespace {

WakeDebt::~WakeDebt()
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    hub.DropPendingOf(std::this_thread::get_id(), nullptr, 0);
    if (!owed)
        return;
    owed = false;
    --hub.outstanding;
    hub.quiet.notify_all();
}

} // namespace

SyncEvent::SyncEvent(EventReset reset, bool initiallySet)
    : m_Manual(reset == EventReset::Manual), m_Set(initiallySet)
{
}

SyncEvent::~SyncEvent()
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    hub.DropPending(this);
}

void SyncEvent::Set()
{
    EventHub& hub = EventHub::Get();
    {
        std::lock_guard<std::mutex> hold(hub.lock);
        bool tracked = t_Tracking > 0 || t_Debt.owed;
        m_Set = true;
        hub.Dispatch(tracked);
        // A woken thread's signal that no one takes yet is usually its own
        // (a stream stopping its buffer sets the stop event it waits on
        // next): the thread that takes it counts as woken. The stepper's
        // own signals that no one waits for are not kept, so a notification
        // nobody listens to never holds a step up.
        if (t_Debt.owed && m_Set && !m_Manual && !m_PendingWake) {
            m_PendingWake = true;
            ++hub.outstanding;
            hub.pending.emplace_back(this, std::this_thread::get_id());
        }
    }
    hub.released.notify_all();
}

void SyncEvent::Reset()
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    m_Set = false;
    hub.DropPending(this);
}

bool SyncEvent::IsSet() const
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    return m_Set;
}

bool SyncEvent::Wait(uint32_t timeoutMs)
{
    SyncEvent* self = this;
    return EventHub::Get().Wait(&self, 1, false, timeoutMs) == 0;
}

int WaitAny(std::span<SyncEvent* const> events, uint32_t timeoutMs)
{
    return EventHub::Get().Wait(events.data(), events.size(), false, timeoutMs);
}

bool WaitAll(std::span<SyncEvent* const> events, uint32_t timeoutMs)
{
    return EventHub::Get().Wait(events.data(), events.size(), true, timeoutMs) == 0;
}

void BeginWakeTracking()
{
    ++t_Tracking;
}

void EndWakeTracking()
{
    if (t_Tracking > 0)
        --t_Tracking;
}

bool WaitForWokenThreads(uint32_t timeoutMs)
{
    EventHub& hub = EventHub::Get();
    std::unique_lock<std::mutex> hold(hub.lock);
    hub.PayDebt();
    auto quiet = [&hub] { return hub.outstanding <= 0; };
    if (timeoutMs == kWaitForever) {
        hub.quiet.wait(hold, quiet);
        return true;
    }
    return hub.quiet.wait_for(hold, std::chrono::milliseconds(timeoutMs), quiet);
}

int OutstandingWakes()
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    return hub.outstanding;
}

int WaitingThreads()
{
    EventHub& hub = EventHub::Get();
    std::lock_guard<std::mutex> hold(hub.lock);
    return int(hub.waiters.size());
}

} // namespace plat
