/*
 * Pins down the headless clock, the replaceable wall clock and the seeded random generator. The
 * clock and generator keep state between calls, so each test first installs a backend, fixes a
 * time or sets a seed.
 */
#include <gtest/gtest.h>

#include "Platform/Backend.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/headless/HeadlessBackend.h"

TEST(HeadlessClock, StandsStillUntilSteppedAndWraps)
{
    plat::HeadlessBackend& backend = plat::InstallHeadlessBackend();
    EXPECT_EQ(plat::Milliseconds(), 0u);
    EXPECT_EQ(plat::Milliseconds(), 0u);
    backend.AdvanceMilliseconds(30);
    EXPECT_EQ(plat::Milliseconds(), 30u);
    // Sleeping moves the headless clock instead of waiting: 30 + 250 = 280.
    plat::Sleep(250);
    EXPECT_EQ(plat::Milliseconds(), 280u);
    backend.SetMilliseconds(0xFFFFFFF0u);
    // The counter is 32 bits wide: 0xFFFFFFF0 + 0x20 passes the top and leaves 0x10.
    backend.AdvanceMilliseconds(0x20);
    EXPECT_EQ(plat::Milliseconds(), 0x10u);
}

TEST(WallClock, CanBeFixedForTests)
{
    plat::SetWallClockForTesting(915148800);
    EXPECT_EQ(plat::WallClockSeconds(), 915148800);
    plat::ResetWallClockForTesting();
    EXPECT_GT(plat::WallClockSeconds(), 1600000000);
}

TEST(ProjectRandom, FollowsTheClassicLinearCongruentialSequence)
{
    // Seed 1 gives the well-known sequence of the classic 15-bit generator.
    plat::SeedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int e : expected)
        EXPECT_EQ(plat::NextRandom(), e);
}

TEST(ProjectRandom, StaysWithinFifteenBitsAndRepeatsFromASeed)
{
    plat::SeedRandom(12345);
    int first[100];
    for (int& v : first) {
        v = plat::NextRandom();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, plat::kRandomMax);
    }
    // Seeding again must restart the sequence, whatever was drawn before.
    plat::SeedRandom(12345);
    for (int v : first)
        EXPECT_EQ(plat::NextRandom(), v);
}
