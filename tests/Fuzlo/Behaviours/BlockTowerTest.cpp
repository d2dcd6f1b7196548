// Building with blocks: the first block put down founds the tower where it
// comes to rest, the base picked up leaves no tower, leaving the put-down before its release lets
// the block go unstacked, the entry call skips the tower's checks; and the
// arrival at a tower's ends or at the bucket.
#include "ItemFixture.h"

#include "Behaviours/BlockTower.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"

namespace behaviourtest {
namespace {

// A block that needs no drawing port and does not move by itself: its kind is set in the
// constructor and physics is off, so its place changes only when a test or the baby moves it.
class TestBlock : public Sprite_Block_X1 {
public:
    TestBlock()
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetPhysical(false);
        // The block is made a host so that others can be stacked on it; a test reads its host
        // contents to see whether that happened.
        InitHost(eOpen_Full, false, 0);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// The bucket counterpart of TestBlock, set up the same way but opening at the front instead of
// fully.
class TestBucket : public Sprite_Block_Bucket_X1 {
public:
    TestBucket()
    {
        SetAdjValue(eAdjVoda, cItemKind);
        SetPhysical(false);
        InitHost(eOpen_Front, false, 0);
    }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class BlockTowerTest : public ItemTest {
protected:
    // A baby that can start building at once: no goals run by themselves, its hands are at stage
    // 9, and it is turned to 60, a turn the play accepts. Its base and target are the empty
    // sprite, so there is no tower until a test names one.
    HandBaby* Builder()
    {
        HandBaby* baby = StarterBaby<HandBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->SetDevelopmentStageForSkill(eDevelopment_Hands, static_cast<DevelopmentStage>(9));
        Turn(*baby, 60);
        baby->m_secondTargetSprite = g_EmptySprite;
        baby->m_targetSprite = g_EmptySprite;
        BabyFields(*baby).m_anchorPoint.x = BabyStatePlayBlocks::cAnchorUnset;
        return baby;
    }
    // Puts a square item into the room with its centre at the point: (330, 420) with the default
    // half of 16 gives the rectangle 314, 404, 346, 436.
    template <class Item = TestBlock>
    Item* ItemAt(XPoint at, int half = 16)
    {
        auto* item = new Item;
        item->SetDrawRect(XRect(at.x - half, at.y - half, at.x + half, at.y + half));
        g_Oberon.AddZura(*item);
        g_Oberon.MoveZuraToHere(*item, -1);
        return item;
    }
    // The place of a numbered ball on this baby as it stands at the time of the call, so it is
    // taken after Builder has turned the baby.
    static XPoint HandPoint(BabySprite& baby, int uBall)
    {
        return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(uBall)));
    }
    // The state is tested before any frame runs, so one that is already reached costs no frame.
    bool Until(BabySprite& baby, int state, int limit = 100)
    {
        return FramesUntil([&] { return baby.GetCurState() == state; }, limit);
    }
};

// With no base yet, the held block itself becomes the base when it is released. It must lie at
// tower position 0 and have no host.
TEST_F(BlockTowerTest, TheFirstBlockPutDownFoundsTheTowerAndTheNextMayJoinIt)
{
    HandBaby* baby = Builder();
    TestBlock* first = ItemAt(HandPoint(*baby, 20));
    GiveToy(*baby, *first);
    // Set before the state is entered: 0 for the first block here, 1 in the later test where a
    // base already lies at position 0.
    BabyFields(*baby).m_stateValue1 = 0;
    baby->NewState(eBabyState_DropBlock);
    ASSERT_TRUE(Until(*baby, eBabyState_PlayBlocks));
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), nullptr);
    EXPECT_EQ(baby->m_secondTargetSprite.Get(), first) << "the new base";
    // Its place is remembered once it rests (at once here: nothing moves it).
    Frames(1);
    EXPECT_EQ(baby->m_statePoint1, XTPoint<int>(first->GetDrawPoint().x, first->GetDrawPoint().y));
    EXPECT_EQ(first->GetInHostZura(), nullptr) << "never stacked";
    EXPECT_EQ(baby->GetBlockTowerPositionForXPoint(first->GetDrawPoint()), 0);
}

// In the world a base let go drops onto the floor, bounces and tumbles a
// few pixels before it rests: that is no move of the tower, which is where
// the base comes to rest; a move after that ends the play.
TEST_F(BlockTowerTest, ABaseLetGoSettlesWhereItRestsAndOnlyAMoveAfterThatEndsThePlay)
{
    HandBaby* baby = Builder();
    TestBlock* base = ItemAt(HandPoint(*baby, 20));
    GiveToy(*baby, *base);
    BabyFields(*baby).m_stateValue1 = 0;
    baby->NewState(eBabyState_DropBlock);
    ASSERT_TRUE(Until(*baby, eBabyState_PlayBlocks));
    ASSERT_EQ(baby->m_secondTargetSprite.Get(), base);
    // The play taken up afresh while the base still tumbles from its drop.
    base->SetPhysicsMode(ePhysicsMode_Levitate);
    // The non-zero speed marks the base as still on its way, so the place it has when the play
    // starts must not be taken as the tower's.
    base->SetSpeed(6.5);
    BabyFields(*baby).m_currentScript = -1;
    baby->NewState(eBabyState_PlayBlocks);
    // Moves the base and sets its speed and physics mode before running the frame, so the baby
    // sees all three changes together, as it would after a physics step.
    const auto step = [&](XPoint by, double speed, PhysicsMode mode) {
        base->SetDrawPoint(XPoint(base->GetDrawPoint().x + by.x, base->GetDrawPoint().y + by.y));
        base->SetSpeed(speed);
        base->SetPhysicsMode(mode);
        Frames(1);
    };
    step(XPoint(1, 8), 12.8, ePhysicsMode_Levitate);
    step(XPoint(0, 2), 1.4, ePhysicsMode_Floor);
    // The last pixel and the stop come in one frame.
    step(XPoint(0, 1), 0.0, ePhysicsMode_Floor);
    ASSERT_EQ(baby->GetCurState(), eBabyState_PlayBlocks) << "settling is no move";
    // The three steps add up to 1 right and 11 down. The remembered place must be the last of
    // them, not the drop point or one passed on the way.
    EXPECT_EQ(baby->m_statePoint1, XTPoint<int>(base->GetDrawPoint().x, base->GetDrawPoint().y)) << "where it rests";
    // Three pixels at speed zero: the base has already come to rest, so this time the shift counts
    // as a move and ends the play.
    step(XPoint(3, 0), 0.0, ePhysicsMode_Floor);
    EXPECT_NE(baby->GetCurState(), eBabyState_PlayBlocks) << "moved once at rest";
}

// Leaves the put-down in the middle. The hand must be emptied on the way out, but the block must
// not join the base as a normal release might let it.
TEST_F(BlockTowerTest, LeavingThePutDownBeforeItsReleaseLetsTheBlockGoUnstacked)
{
    HandBaby* baby = Builder();
    TestBlock* base = ItemAt(baby->GetXPointForBlockTowerPosition(0));
    baby->m_secondTargetSprite = base;
    TestBlock* held = ItemAt(HandPoint(*baby, 20));
    GiveToy(*baby, *held);
    BabyFields(*baby).m_stateValue1 = 1;
    baby->NewState(eBabyState_DropBlock);
    // The block must still be in the hand here; if the entering call had released it, leaving the
    // state would prove nothing.
    ASSERT_NE(baby->GetWhatThisSpriteIsHolding1(baby), nullptr);
    baby->NewState(eBabyState_None);
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), nullptr);
    EXPECT_EQ(held->GetInHostZura(), nullptr);
    EXPECT_EQ(base->GetHostContents().GetSize(), 0) << "not stacked";
}

// When the block taken from the top is the base itself, nothing is left to build on, so the baby
// ends up holding the block with its base set back to the empty sprite.
TEST_F(BlockTowerTest, PickingUpTheBaseLeavesNoTower)
{
    HandBaby* baby = Builder();
    // Big enough for the hand to reach it wherever the action takes it.
    TestBlock* base = ItemAt(HandPoint(*baby, 20), 150);
    baby->m_secondTargetSprite = base;
    baby->m_targetSprite = base;
    // The remembered place matches the real one, so the play has no reason to think that the tower
    // was moved.
    baby->m_statePoint1 = XTPoint<int>(base->GetDrawPoint().x, base->GetDrawPoint().y);
    BabyFields(*baby).m_currentScript = BabyStatePlayBlocks::cTakeTop;
    BabyFields(*baby).m_stateValue1 = 0;
    baby->NewState(eBabyState_PickUpBlock);
    // Back in the play, which may hand over at once (to put it down).
    ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() != eBabyState_PickUpBlock; }, 100));
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), base);
    EXPECT_EQ(baby->m_secondTargetSprite.Get(), g_EmptySprite);
}

TEST_F(BlockTowerTest, ATakeFromTheBucketWithoutABlockModuleEndsThePlay)
{
    HandBaby* baby = Builder();
    const auto saved = BabySprite::s_blockMaker;
    // The maker is replaced by one that returns null, so the bucket can give no block and the hand
    // stays empty.
    BabySprite::s_blockMaker = [] { return nullptr; };
    TestBucket* bucket = ItemAt<TestBucket>(baby->GetXPointForBlockTowerPosition(0));
    baby->m_blockBucket = bucket;
    baby->m_blockBucketPoint = XTPoint<int>(bucket->GetDrawPoint().x, bucket->GetDrawPoint().y);
    BabyFields(*baby).m_currentScript = BabyStatePlayBlocks::BucketAction(*baby);
    baby->NewState(eBabyState_PickUpBlock);
    // Back in the play with empty hands: the play fails (no goal: no state).
    EXPECT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_None; }, 100));
    EXPECT_EQ(baby->GetWhatThisSpriteIsHolding1(baby), nullptr);
    // The maker is static and so shared by all babies; left in place, the null one would reach
    // later tests. The checks above are expects, so a failed one still gets here.
    BabySprite::s_blockMaker = saved;
}

// Each case is entered with its fault already present. The entering call must let it pass, and the
// very next frame must end the play or carry on.
TEST_F(BlockTowerTest, TheEntryCallSkipsTheTowersChecksAndTheNextFrameDecides)
{
    struct Case {
        const char* name;
        XPoint stale; // where the baby remembers the base (from its point)
        int turn;
        bool fails;
    };
    const Case cases[] = {
        {"in place, side-on", XPoint(0, 0), 60, false},
        {"the base moved", XPoint(3, 0), 60, true},
        {"turned away", XPoint(0, 0), 40, true},
        {"at the turn's edge", XPoint(0, 0), -56, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandBaby* baby = Builder();
        Turn(*baby, c.turn);
        TestBlock* base = ItemAt(baby->GetXPointForBlockTowerPosition(0));
        baby->m_secondTargetSprite = base;
        // The remembered place is the real one shifted by the case's offset, so (3, 0) looks to
        // the baby as if the base had moved by three pixels.
        baby->m_statePoint1 = XTPoint<int>(base->GetDrawPoint().x + c.stale.x, base->GetDrawPoint().y + c.stale.y);
        BabyFields(*baby).m_currentScript = -1;
        baby->NewState(eBabyState_PlayBlocks);
        EXPECT_EQ(baby->GetCurState(), eBabyState_PlayBlocks) << "the entry call checks nothing";
        // The turn is set again so that the next frame judges the case's own angle, whatever the
        // entering call did to it. 60 and -56 pass, while 40 is too far towards the front.
        Turn(*baby, c.turn);
        Frames(1);
        EXPECT_EQ(baby->GetCurState() != eBabyState_PlayBlocks, c.fails);
        // Emptied before the delete, so that no later frame updates a deleted baby.
        m_Babies.clear();
        delete baby;
    }
}

TEST_F(BlockTowerTest, DroppedAtATowerOrTheBucketTheBabyTurnsSideOnAndWantsToBuild)
{
    struct Case {
        const char* name;
        bool bucket;
        bool otherEnd;
        int facing;
        int turn;
    };
    // In the tower rows the facing has the opposite sign to the expected turn, which shows that
    // the end decides and not the facing. For the bucket the facing decides: -30 gives -60 and 30
    // gives 60.
    const Case cases[] = {
        {"a tower's near end", false, false, -30, 60},
        {"a tower's far end", false, true, 30, -60},
        {"the bucket, facing right", true, false, -30, -60},
        {"the bucket, facing left", true, false, 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HandBaby* baby = Builder();
        GoalManager& goals = *baby->GetGoalManager();
        goals.SetGoalProcessingFlag(true);
        // The idle goal is there to be cleared: the slot count at the end must find the building
        // goal alone.
        goals.AddGoal(GoalToken(eBabyGoal_Idle, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        goals.SetGoalProcessingFlag(false);
        Turn(*baby, c.facing);
        // The cast gives both branches a common type; a bucket pointer and a block pointer do not
        // convert to each other.
        ZuraSprite* target = c.bucket ? static_cast<ZuraSprite*>(ItemAt<TestBucket>(XPoint(330, 420)))
                                      : ItemAt(XPoint(330, 420));
        baby->m_dropTarget = target;
        baby->m_stateFlagA = c.otherEnd;
        baby->NewState(eBabyState_DroppedAtBlocks);
        EXPECT_EQ(BabyFields(*baby).m_stateValue1, c.turn);
        // A negative glide frame means that no glide is under way.
        EXPECT_LT(baby->m_glideFrame, 0) << "no glide before the settle's cue 0";
        bool glided = false;
        ASSERT_TRUE(FramesUntil(
            [&] {
                // Gathered in the condition, which runs before each frame and once after the last,
                // because the glide frame may be reset by the time the state has ended.
                glided |= baby->m_glideFrame >= 0;
                return baby->GetCurState() != eBabyState_DroppedAtBlocks;
            },
            100));
        EXPECT_TRUE(glided) << "the settle's cue 0 starts the glide";
        EXPECT_EQ(baby->m_dropTarget.Get(), nullptr);
        int kept = 0;
        const GoalToken* want = nullptr;
        for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
            if (goals.GetGoal(i).m_Index != -1) {
                ++kept;
                want = &goals.GetGoal(i);
            }
        // An index of -1 marks an empty slot, so the loop counted the goals in use. Exactly one is
        // required before going on, which also guarantees that the pointer read below is not null.
        ASSERT_EQ(kept, 1) << "every other goal deleted";
        EXPECT_EQ(want->m_Index, eBabyGoal_PlayBlocks) << "every other goal deleted";
        EXPECT_EQ(want->m_Priority, 99);
        // The bucket is handed over as the goal's subject, a tower block as its object.
        EXPECT_EQ(want->m_Subject.Get(), c.bucket ? target : g_EmptySprite);
        EXPECT_EQ(want->m_Object.Get(), c.bucket ? g_EmptySprite : target);
        m_Babies.clear();
        delete baby;
    }
}

} // namespace
} // namespace behaviourtest
