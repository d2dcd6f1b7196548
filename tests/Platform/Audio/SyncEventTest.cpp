// Events: auto and manual reset, waits for any and for all, time-outs, and
// the count of threads a stepped signal woke.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Audio/SyncEvent.h"

using namespace plat;

TEST(SyncEvent, AutoResetIsTakenByOneWaitManualStaysUntilReset)
{
    SyncEvent autoEvent(EventReset::Auto);
    SyncEvent manual(EventReset::Manual);
    EXPECT_FALSE(autoEvent.Wait(0));
    autoEvent.Set();
    EXPECT_TRUE(autoEvent.Wait(0));
    EXPECT_FALSE(autoEvent.Wait(0));

    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    SyncEvent initially(EventReset::Manual, true);
    EXPECT_TRUE(initially.IsSet());
}

TEST(SyncEvent, WaitAnyLowestSetIndexWinsAndOnlyItIsTaken)
{
    SyncEvent a(EventReset::Auto), b(EventReset::Auto), c(EventReset::Auto);
    SyncEvent* list[] = {&a, &b, &c};
    EXPECT_EQ(WaitAny(list, 0), kWaitTimedOut);
    c.Set();
    b.Set();
    EXPECT_EQ(WaitAny(list, 0), 1);
    EXPECT_FALSE(b.IsSet());
    EXPECT_TRUE(c.IsSet());
    EXPECT_EQ(WaitAny(list, 0), 2);
    EXPECT_EQ(WaitAny(list, 10), kWaitTimedOut);

    // Null entries are never set.
    SyncEvent* withNull[] = {nullptr, &a};
    a.Set();
    EXPECT_EQ(WaitAny(withNull, 0), 1);
}

TEST(SyncEvent, WaitAllTimesOutWithoutTakingAndTakesAllTogether)
{
    SyncEvent killed[3] = {SyncEvent(EventReset::Manual, true), SyncEvent(EventReset::Manual, true),
                           SyncEvent(EventReset::Auto)};
    SyncEvent* list[] = {&killed[0], &killed[1], &killed[2]};
    EXPECT_FALSE(WaitAll(list, 30));
    EXPECT_TRUE(killed[0].IsSet());   // nothing taken by a failed wait

    std::thread setter([&] { killed[2].Set(); });
    EXPECT_TRUE(WaitAll(list, kWaitForever));
    setter.join();
    EXPECT_FALSE(killed[2].IsSet());  // the auto one taken
    EXPECT_TRUE(killed[0].IsSet());   // the manual ones stay

    std::span<SyncEvent* const> none;
    EXPECT_TRUE(WaitAll(none, 0));
}

TEST(SyncEvent, OneAutoSignalReleasesOneOfTwoWaitersManualReleasesBoth)
{
    SyncEvent gate(EventReset::Auto);
    std::atomic<int> passed{0};
    std::thread first([&] {
        if (gate.Wait(5000))
            ++passed;
    });
    std::thread second([&] {
        if (gate.Wait(5000))
            ++passed;
    });
    // Both wait before the signals come (two signals on a set auto-reset
    // event would be one).
    while (WaitingThreads() != 2)
        std::this_thread::yield();
    gate.Set();
    gate.Set();
    first.join();
    second.join();
    EXPECT_EQ(passed.load(), 2);
    EXPECT_FALSE(gate.IsSet());

    SyncEvent open(EventReset::Manual);
    std::atomic<int> through{0};
    std::thread a([&] { through += open.Wait(5000) ? 1 : 0; });
    std::thread b([&] { through += open.Wait(5000) ? 1 : 0; });
    open.Set();
    a.join();
    b.join();
    EXPECT_EQ(through.load(), 2);
}

TEST(SyncEvent, SteppedSignalCountsTheWokenThreadUntilItWaitsAgain)
{
    SyncEvent work(EventReset::Auto);
    SyncEvent quit(EventReset::Manual);
    SyncEvent* list[] = {&work, &quit};
    std::atomic<int> handled{0};
    std::thread worker([&] {
        while (WaitAny(list) == 0) {
            // Busy for a while: the stepper must not get ahead of it.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ++handled;
        }
    });
    // Once in; from then on each settled step leaves it waiting again.
    while (WaitingThreads() != 1)
        std::this_thread::yield();
    for (int i = 1; i <= 5; ++i) {
        BeginWakeTracking();
        work.Set();
        EndWakeTracking();
        ASSERT_TRUE(WaitForWokenThreads(10000));
        EXPECT_EQ(handled.load(), i);
    }
    quit.Set();
    worker.join();
    EXPECT_EQ(OutstandingWakes(), 0);
}

// A woken thread's signal that no one waits for counts only while the thread
// that set it may still take it: not once it ends (a stream thread's last
// signal as it ends) or waits for other events only. Such a signal used to
// hold every later step for the whole settle time.
TEST(SyncEvent, UntakenSignalOfAWokenThreadStopsCountingWhenItEndsOrWaitsElsewhere)
{
    for (const bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "the setter ends" : "the setter waits for another event");
        SyncEvent work(EventReset::Auto);
        SyncEvent finished(EventReset::Auto);   // only a shut-down would wait for it
        SyncEvent quit(EventReset::Manual);
        std::thread worker([&] {
            work.Wait();
            finished.Set();
            if (!ends)
                quit.Wait();
        });
        while (WaitingThreads() != 1)
            std::this_thread::yield();
        BeginWakeTracking();
        work.Set();
        EndWakeTracking();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(WaitForWokenThreads(10000));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(OutstandingWakes(), 0);
        EXPECT_TRUE(finished.IsSet());   // the signal itself stays
        quit.Set();
        worker.join();
        EXPECT_EQ(OutstandingWakes(), 0);
    }
}
