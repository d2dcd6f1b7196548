// Kernel-backed events, waits on several handles and worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/System/Event.h"
#include "Platform/System/WorkerThread.h"

using namespace plat;

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so an event that failed to be created
// closes nothing.
struct EventCloser {
    void operator()(EventObject* event) const { CloseEventHandle(event); }
};
using Event = std::unique_ptr<EventObject, EventCloser>;

Event Make(EventKind kind, bool signalled)
{
    Event event(CreateEventHandle(kind, signalled));
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function returns one.
    EXPECT_NE(event, nullptr);
    return event;
}

// Polls: a timeout of 0 never blocks, so the result is the index of a signalled event or
// kWaitTimeout.
int WaitNow(std::initializer_list<EventHandle> events)
{
    std::vector<WaitHandle> handles;
    for (EventHandle event : events)
        handles.push_back(AsWaitHandle(event));
    return WaitForAnyHandle(handles.data(), handles.size(), 0);
}

TEST(EventTest, ManualResetStaysSignalledUntilReset)
{
    Event event = Make(EventKind::ManualReset, true);
    EXPECT_EQ(WaitNow({event.get()}), 0);
    EXPECT_EQ(WaitNow({event.get()}), 0);
    ResetEventHandle(event.get());
    EXPECT_EQ(WaitNow({event.get()}), kWaitTimeout);
    // Set twice, reset once: reset.
    SetEventHandle(event.get());
    SetEventHandle(event.get());
    ResetEventHandle(event.get());
    EXPECT_FALSE(IsEventSignalled(event.get()));
}

TEST(EventTest, AutoResetIsTakenByOneWait)
{
    Event event = Make(EventKind::AutoReset, false);
    EXPECT_EQ(WaitNow({event.get()}), kWaitTimeout);
    SetEventHandle(event.get());
    // Signals do not add up: after two sets the first wait below gets 0 and the second times out.
    SetEventHandle(event.get());
    EXPECT_EQ(WaitNow({event.get()}), 0);
    EXPECT_EQ(WaitNow({event.get()}), kWaitTimeout);
}

TEST(EventTest, TheLowestSignalledIndexWins)
{
    Event stop = Make(EventKind::ManualReset, false);
    Event work = Make(EventKind::AutoReset, true);
    // This wait also uses up the signal of `work`, which is why it is set again below.
    EXPECT_EQ(WaitNow({stop.get(), work.get()}), 1);
    SetEventHandle(work.get());
    SetEventHandle(stop.get());
    EXPECT_EQ(WaitNow({stop.get(), work.get()}), 0);
    // The loser keeps its signal.
    EXPECT_TRUE(IsEventSignalled(work.get()));
    // `stop` is still signalled here, so a null entry fails the wait even when another entry could
    // satisfy it.
    WaitHandle withNull[] = {AsWaitHandle(stop.get()), nullptr};
    EXPECT_EQ(WaitForAnyHandle(withNull, 2, 0), kWaitFailed);
}

TEST(EventTest, AWorkerWakesFromAnotherThreadsSignalAndReportsItsId)
{
    Event go = Make(EventKind::AutoReset, false);
    Event done = Make(EventKind::ManualReset, false);
    std::atomic<uint32_t> seenId{0};
    uint32_t id = 0;
    // The lambda holds the locals by reference, so the thread must be joined before they go out of
    // scope.
    ThreadHandle thread = StartWorkerThread(
        [&]() -> int32_t {
            seenId = CurrentThreadId();
            WaitHandle pair[] = {AsWaitHandle(go.get())};
            const int woke = WaitForAnyHandle(pair, 1, kWaitNoTimeout);
            SetEventHandle(done.get());
            return woke == 0 ? 7 : -1;
        },
        &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, CurrentThreadId());
    // The signal is kept until a wait takes it, so it does not matter whether the worker is
    // waiting yet.
    SetEventHandle(go.get());
    WaitHandle finished[] = {AsWaitHandle(done.get())};
    // The worker sets `done` before it returns, so this shows that it woke, not that it ended. The
    // join below supplies the exit code, and 7 means that its wait returned index 0.
    EXPECT_EQ(WaitForAnyHandle(finished, 1, kWaitNoTimeout), 0);
    EXPECT_EQ(JoinWorkerThread(thread), 7);
    EXPECT_TRUE(HasThreadEnded(thread));
    EXPECT_EQ(seenId.load(), id);
    CloseThreadHandle(thread);
}

} // namespace
