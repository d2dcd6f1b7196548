// The ball group pool: least-recently-used release of unlocked groups under
// the budget, and the byte count through frees, reloads and discards.
#include <gtest/gtest.h>

#include <memory>

#include "Figure/XBallGroup.h"
#include "Platform/System/Memory.h"

namespace {

// Loads one-megabyte groups into a pool with a two-megabyte budget and checks which of them keep
// their memory and what byte total the pool reports. Two groups fit exactly, so a third forces a
// choice, made by order of last use and by locks. Later tests follow the total through discards,
// frees and deletions, and a group that outlives its pool.
constexpr uint32_t cMeg = 0x100000;

// The pool is declared before the groups, so it is built first and destroyed last, while no group
// refers to it any more.
class BallGroupPoolTest : public ::testing::Test {
protected:
    XBallGroupMaster pool{0x200000};
    XBallGroup a{nullptr, &pool};
    XBallGroup b{nullptr, &pool};
    XBallGroup c{nullptr, &pool};

    // Loads a group and uses it, as a frame fetch does.
    static void Use(XBallGroup& group)
    {
        // A loaded group skips the allocation, so using it again changes only its place in the
        // order.
        if (!group.IsAllocated())
            group.XAllocate(static_cast<int32_t>(cMeg), XMemory::cPurgeable);
        group.Add();
    }
};

TEST_F(BallGroupPoolTest, ThirdGroupOverTheBudgetFreesTheLeastRecentlyUsed)
{
    Use(a);
    Use(b);
    // The total now equals the budget, which is still allowed; only going above it frees a group.
    EXPECT_EQ(pool.GetBytesInUse(), 2 * cMeg);
    Use(c);
    EXPECT_FALSE(a.IsAllocated());
    EXPECT_TRUE(b.IsAllocated());
    EXPECT_EQ(pool.GetBytesInUse(), 2 * cMeg);

    // b is used again, so c is now the oldest loaded group.
    Use(b);
    // Since a was freed earlier, this is a reload that would bring the total to three megabytes,
    // and c has to go.
    Use(a);
    EXPECT_FALSE(c.IsAllocated());
    EXPECT_TRUE(a.IsAllocated());
    EXPECT_TRUE(b.IsAllocated());
    EXPECT_EQ(pool.GetBytesInUse(), 2 * cMeg);
}

TEST_F(BallGroupPoolTest, LockedGroupAtTheOldEndIsPassedOver)
{
    Use(a);
    Use(b);
    // The lock protects the oldest group, so b, the next oldest, is freed in its place.
    a.XLock();
    Use(c);
    EXPECT_TRUE(a.IsAllocated());
    EXPECT_FALSE(b.IsAllocated());
    a.XUnlock();
}

TEST_F(BallGroupPoolTest, WithEveryOtherGroupLockedTheTotalStaysAboveTheBudget)
{
    Use(a);
    Use(b);
    a.XLock();
    b.XLock();
    Use(c);
    EXPECT_TRUE(a.IsAllocated());
    EXPECT_TRUE(b.IsAllocated());
    EXPECT_TRUE(c.IsAllocated());
    EXPECT_EQ(pool.GetBytesInUse(), 3 * cMeg);
    a.XUnlock();
    b.XUnlock();
}

TEST_F(BallGroupPoolTest, GroupJustUsedIsNeverFreedByItsOwnUse)
{
    XBallGroup big(nullptr, &pool);
    big.XAllocate(static_cast<int32_t>(3 * cMeg), XMemory::cPurgeable);
    big.Add();
    EXPECT_TRUE(big.IsAllocated());
    EXPECT_EQ(pool.GetBytesInUse(), 3 * cMeg);
}

TEST_F(BallGroupPoolTest, UsingALoadedGroupOnlyMovesItToTheFront)
{
    Use(a);
    Use(b);
    EXPECT_EQ(pool.GetHead().NextGroup(), &b);
    Use(a);
    // The head links both ends of the list: next is the group used last, previous the one unused
    // longest.
    EXPECT_EQ(pool.GetHead().NextGroup(), &a);
    EXPECT_EQ(pool.GetHead().PrevGroup(), &b);
    EXPECT_EQ(pool.GetBytesInUse(), 2 * cMeg);
}

TEST_F(BallGroupPoolTest, DiscardedGroupCountsItsOldSizeUntilReloaded)
{
    Use(a);
    // The purge takes the memory of the unlocked group behind the pool's back, so XLock returns
    // null while the count stays at one megabyte.
    EXPECT_GE(plat::PurgeUnlockedDiscardableBlocks(), 1);
    EXPECT_EQ(a.XLock(), nullptr);
    EXPECT_EQ(pool.GetBytesInUse(), cMeg);
    // The reload frees the old handle first.
    a.XAllocate(static_cast<int32_t>(cMeg / 2), XMemory::cPurgeable);
    EXPECT_EQ(pool.GetBytesInUse(), cMeg / 2);
}

TEST_F(BallGroupPoolTest, FreedAndDeletedGroupsLeaveTheCount)
{
    Use(a);
    Use(b);
    a.FreeMyMemory();
    EXPECT_EQ(pool.GetBytesInUse(), cMeg);
    EXPECT_TRUE(a.IsAttached());
    {
        XBallGroup d(nullptr, &pool);
        Use(d);
        // With a freed, b and d make exactly two megabytes and neither is pushed out; the end of
        // the scope then deletes d and its share.
        EXPECT_EQ(pool.GetBytesInUse(), 2 * cMeg);
    }
    EXPECT_EQ(pool.GetBytesInUse(), cMeg);
}

TEST(BallGroupPoolLifetimeTest, GroupOutlivingItsPoolForgetsIt)
{
    std::unique_ptr<XBallGroup> group;
    {
        XBallGroupMaster pool(0x200000);
        group = std::make_unique<XBallGroup>(nullptr, &pool);
        group->XAllocate(16, XMemory::cPurgeable);
        // Links the group into the pool, so the pool's destructor has a member to detach.
        group->Add();
        EXPECT_EQ(pool.GetBytesInUse(), 16u);
    }
    EXPECT_EQ(group->GetMaster(), nullptr);
    EXPECT_FALSE(group->IsAttached());
    group.reset(); // must not reach the pool that is gone
}

} // namespace
