/*
 * Checks movable-style memory blocks reached through handles: a block is allocated, locked to get
 * its address, unlocked and freed. The tests follow the lock count of a handle, since it decides
 * whether a purge may discard a discardable block, and they check that sharing carries that count
 * over. Handles that were freed or made up must be refused by each call they are passed to. Every
 * test runs in a fixture that compares the number of live handles before and after.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Platform/System/Memory.h"

namespace {

// Frees what a test left behind, so one failing case does not leak into
// the next.
class MemoryTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A test that forgets to free a handle fails here, under its own name.
        EXPECT_EQ(plat::LiveMemoryHandleCount(), liveAtStart);
    }
    // Read while the fixture is constructed, before the test body runs. GoogleTest builds a new
    // fixture for each test, so the comparison is relative to that test's own start.
    size_t liveAtStart = plat::LiveMemoryHandleCount();
};

TEST_F(MemoryTest, ZeroInitBlockReadsAsZerosAndKeepsItsAddress)
{
    plat::MemoryHandle h = plat::AllocateMemory(64, plat::mem::ZeroInit);
    ASSERT_NE(h, nullptr);
    auto* p = static_cast<unsigned char*>(plat::LockMemory(h));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(p[i], 0);
    // A pattern other than zero, so that the second lock can show that the contents survived the
    // unlock as well as the address.
    std::memset(p, 0x5A, 64);
    ASSERT_TRUE(plat::UnlockMemory(h));
    auto* again = static_cast<unsigned char*>(plat::LockMemory(h));
    EXPECT_EQ(again, p);
    EXPECT_EQ(again[63], 0x5A);
    EXPECT_EQ(plat::MemorySize(h), 64u);
    plat::UnlockMemory(h);
    EXPECT_TRUE(plat::FreeMemory(h));
}

TEST_F(MemoryTest, ZeroSizeBlockIsUsableAndReportsZero)
{
    plat::MemoryHandle h = plat::AllocateMemory(0, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(plat::MemorySize(h), 0u);
    EXPECT_NE(plat::LockMemory(h), nullptr);
    plat::FreeMemory(h);
}

TEST_F(MemoryTest, StaleAndForgedHandlesAreRefused)
{
    plat::MemoryHandle h = plat::AllocateMemory(8, 0);
    ASSERT_TRUE(plat::FreeMemory(h));
    // The slot is reused by the next block; the old handle must not reach it.
    plat::MemoryHandle next = plat::AllocateMemory(8, 0);
    ASSERT_NE(next, nullptr);
    // Handle values must differ even when the storage behind them is reused, or the old handle
    // would pass for the new one.
    EXPECT_NE(next, h);
    EXPECT_FALSE(plat::FreeMemory(h));
    EXPECT_EQ(plat::LockMemory(h), nullptr);
    EXPECT_FALSE(plat::UnlockMemory(h));
    EXPECT_EQ(plat::MemorySize(h), 0u);
    EXPECT_FALSE(plat::SetMemoryDiscardable(h, true));
    EXPECT_EQ(plat::ShareMemory(h), nullptr);
    EXPECT_TRUE(plat::IsMemoryHandle(next));

    // A handle made from a bare number and not from AllocateMemory: it has to be refused without
    // being followed as a pointer.
    auto forged = reinterpret_cast<plat::MemoryHandle>(static_cast<uintptr_t>(0x7FFFFFF));
    EXPECT_FALSE(plat::IsMemoryHandle(forged));
    EXPECT_EQ(plat::LockMemory(forged), nullptr);
    EXPECT_FALSE(plat::IsMemoryHandle(nullptr));
    EXPECT_TRUE(plat::FreeMemory(next));
}

TEST_F(MemoryTest, UnlockWithoutLockIsRefused)
{
    plat::MemoryHandle h = plat::AllocateMemory(4, 0);
    // The lock count goes 0, 1, 0 in this test. An unlock at 0 is refused and does not take the
    // count below it.
    EXPECT_FALSE(plat::UnlockMemory(h));
    plat::LockMemory(h);
    EXPECT_TRUE(plat::UnlockMemory(h));
    EXPECT_FALSE(plat::UnlockMemory(h));
    plat::FreeMemory(h);
}

TEST_F(MemoryTest, PurgeDiscardsOnlyUnlockedDiscardableBlocks)
{
    plat::MemoryHandle plain = plat::AllocateMemory(16, 0);
    plat::MemoryHandle locked = plat::AllocateMemory(16, plat::mem::Discardable);
    plat::MemoryHandle loose = plat::AllocateMemory(16, plat::mem::Discardable);
    ASSERT_NE(plat::LockMemory(locked), nullptr);

    // Of the three blocks just `loose` is both discardable and unlocked, hence 1.
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 1);

    EXPECT_NE(plat::LockMemory(plain), nullptr);
    EXPECT_EQ(plat::LockMemory(loose), nullptr);
    // Discarding takes the contents but not the handle: it still answers queries, with size 0 and
    // the Discarded flag added.
    EXPECT_EQ(plat::MemoryFlags(loose), plat::mem::Discardable | plat::mem::Discarded);
    EXPECT_EQ(plat::MemorySize(loose), 0u);
    EXPECT_FALSE(plat::UnlockMemory(loose)); // the failed lock counted nothing
    EXPECT_EQ(plat::MemoryFlags(locked), plat::mem::Discardable);

    // Once unlocked, the other one goes on the next purge.
    plat::UnlockMemory(locked);
    // `loose` is unlocked too, but it was discarded before and is not counted again.
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 1);
    EXPECT_EQ(plat::LockMemory(locked), nullptr);

    plat::FreeMemory(plain);
    plat::FreeMemory(locked);
    plat::FreeMemory(loose);
}

TEST_F(MemoryTest, MarkingNotDiscardableProtectsTheBlock)
{
    plat::MemoryHandle h = plat::AllocateMemory(16, plat::mem::Discardable);
    EXPECT_EQ(plat::MemoryFlags(h), plat::mem::Discardable);
    ASSERT_TRUE(plat::SetMemoryDiscardable(h, false));
    EXPECT_EQ(plat::MemoryFlags(h), 0u);
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 0);
    EXPECT_NE(plat::LockMemory(h), nullptr);
    plat::FreeMemory(h);
}

TEST_F(MemoryTest, SharedHandlesKeepTheBlockUntilTheLastGoes)
{
    // Eight bytes hold "shared" and its terminator, seven in all.
    plat::MemoryHandle first = plat::AllocateMemory(8, plat::mem::ZeroInit | plat::mem::Discardable);
    auto* p = static_cast<char*>(plat::LockMemory(first));
    std::strcpy(p, "shared");
    plat::MemoryHandle second = plat::ShareMemory(first);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    // The share starts with the source's lock, so the freeing of the source
    // leaves a locked, intact block.
    ASSERT_TRUE(plat::FreeMemory(first));
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 0);
    // The one lock taken through `first` is released through `second`; the next unlock finds the
    // count at 0.
    EXPECT_TRUE(plat::UnlockMemory(second));
    EXPECT_FALSE(plat::UnlockMemory(second));
    auto* q = static_cast<char*>(plat::LockMemory(second));
    ASSERT_EQ(q, p);
    EXPECT_STREQ(q, "shared");
    plat::UnlockMemory(second);
    // The share also kept the Discardable flag, so the block can be purged once it is unlocked.
    EXPECT_EQ(plat::PurgeUnlockedDiscardableBlocks(), 1);
    plat::FreeMemory(second);
}

TEST_F(MemoryTest, LimitMakesLargeAllocationsFail)
{
    plat::SetMemoryLimitForTesting(100);
    // The limit is inclusive: with 100 set, 101 bytes are refused and exactly 100 are granted.
    EXPECT_EQ(plat::AllocateMemory(101, 0), nullptr);
    plat::MemoryHandle h = plat::AllocateMemory(100, 0);
    EXPECT_NE(h, nullptr);
    plat::FreeMemory(h);
}

} // namespace
