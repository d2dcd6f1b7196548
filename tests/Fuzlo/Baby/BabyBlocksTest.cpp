// Block play: the places of the tower in front of the baby, the level at a
// point, the top block of a structure, the height the hands allow, and the
// choice of the next step. The baby stands with its rectangle's bottom at
// 400 and its aim point (universal ball 16) at x 300; it sits in a neutral
// position from which core pose 0 is one step away.
#include <set>
#include <vector>

#include "BabyPlayFixture.h"

#include "Objects/Sprite_Util.h"
#include "Platform/System/Random.h"

namespace babyplay {
namespace {

class BlockBaby : public WorldBaby {
public:
    using WorldBaby::WorldBaby;
    ZuraSprite* GetWhatThisSpriteIsHolding1(ZuraSprite* sprite) override
    {
        return sprite == this ? m_Holding : WorldBaby::GetWhatThisSpriteIsHolding1(sprite);
    }
    ZuraSprite* m_Holding = nullptr;
};

class BabyBlocksTest : public BabyPlayTest {
protected:
    void SetUp() override
    {
        BabyPlayTest::SetUp();
        m_Builder = Make<BlockBaby>("builder", Around(XPoint(320, 360), 40), m_Room);
        m_Builder->MakeManagers();
        m_Builder->SetBall(16, XPoint(300, 380));
        m_Builder->GetCloneBlock().m_PosAfterAction = 2;
        m_Marker = new Sprite_Util;
        m_Marker->InitUtil(GetNewSessionID(1000), "Block marker");
        m_Builder->m_utilSprite2 = m_Marker;
        m_Builder->m_secondTargetSprite = g_EmptySprite;
        m_Builder->m_HandsStage = 9;
    }

    void TearDown() override
    {
        delete m_Marker;
        BabyPlayTest::TearDown();
    }

    // A tower at the baby's column: a base at level 0 and blocks stacked
    // on it up to `top`; the top block.
    PlayBlock* Tower(int top)
    {
        m_Base = Block(m_Builder->GetXPointForBlockTowerPosition(0));
        PlayBlock* at = m_Base;
        for (int level = 1; level <= top; ++level)
            at = Block(m_Builder->GetXPointForBlockTowerPosition(level), at);
        m_Builder->m_secondTargetSprite = m_Base;
        return at;
    }

    BlockBaby* m_Builder = nullptr;
    Sprite_Util* m_Marker = nullptr;
    PlayBlock* m_Base = nullptr;
};

TEST_F(BabyBlocksTest, ThePlacesOfTheTowerFollowTheBabyAndItsFacing)
{
    struct Case {
        int rotation, level;
        XPoint place;
    };
    const Case cases[] = {{0, 0, {350, 383}}, {0, 3, {350, 303}}, {0, 5, {350, 262}}, {10, 0, {240, 382}},
        {10, 3, {240, 300}}, {0, 6, {350, 383}}, {0, -1, {350, 383}}, {10, 99, {240, 382}}};
    for (const Case& c : cases) {
        m_Builder->Turn(c.rotation);
        EXPECT_EQ(m_Builder->GetXPointForBlockTowerPosition(c.level), c.place) << c.rotation << " " << c.level;
    }
}

TEST_F(BabyBlocksTest, EveryPlaceIsReadBackAsItsLevelWithinTheTolerances)
{
    for (const int rotation : {0, 20, -20}) {
        m_Builder->Turn(rotation);
        for (int level = 0; level < 6; ++level) {
            const XPoint p = m_Builder->GetXPointForBlockTowerPosition(level);
            EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(p), level) << rotation;
            EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(p.x + 15, p.y)), level);
            EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(p.x - 15, p.y - 10)), level);
            EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(p.x + 16, p.y)), -1);
            EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(p.x - 16, p.y)), -1);
        }
    }
    m_Builder->Turn(0);
    EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(365, 383)), 0);
    EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(366, 383)), -1);
    EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(350, 393)), 0);
    EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(350, 394)), -1);
    EXPECT_EQ(m_Builder->GetBlockTowerPositionForXPoint(XPoint(350, 372)), -1);
}

TEST_F(BabyBlocksTest, TheTopBlockNearestTheBaby)
{
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(nullptr), nullptr);
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(Thing(Around(XPoint(100, 100)), false)), nullptr);
    // A lone block is its own top; one in a bucket has none.
    PlayBlock* lone = Block(XPoint(100, 400));
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(lone), lone);
    PlayBucket* bucket = Bucket(XPoint(500, 400));
    PlayBlock* bucketed = Block(XPoint(500, 400), bucket);
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(bucketed), nullptr);
    // A tower: its top, asked of the base; a block resting on another has
    // none of its own.
    PlayBlock* top = Tower(2);
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(m_Base), top);
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(top), nullptr);
    int level = -7;
    EXPECT_EQ(m_Builder->GetReachableTopBlock(level, m_Base), top);
    EXPECT_EQ(level, 2);
    // Two tops: the one nearer the baby (x 320) in x; on a tie the earlier
    // in the structure's list (the host's contents in order: the tower's
    // top before the block put in after it).
    PlayBlock* side = Block(XPoint(300, 300), m_Base);
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(m_Base), side);
    side->SetDrawPoint(XPoint(390, 300));
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(m_Base), top);
    side->SetDrawPoint(XPoint(290, 300));
    EXPECT_EQ(m_Builder->GetClosestColumnTopBlock(m_Base), top) << "a tie goes to the earlier";
    // A top that stands at no place is not reachable; the level is -1:
    // turned left, the baby's column is elsewhere.
    m_Builder->Turn(10);
    level = 3;
    EXPECT_EQ(m_Builder->GetReachableTopBlock(level, m_Base), nullptr);
    EXPECT_EQ(level, -1);
    level = 3;
    EXPECT_EQ(m_Builder->GetReachableTopBlock(level, nullptr), nullptr);
    EXPECT_EQ(level, 3) << "no top: the level is not written";
}

TEST_F(BabyBlocksTest, TheHandsStageSetsTheHighestTowerAndTheFumbles)
{
    const int highest[10] = {2, 2, 3, 3, 3, 6, 6, 6, 6, 6};
    const int fumbleChance[10] = {100, 50, 50, 50, 20, 20, 20, 0, 0, 0};
    for (int stage = 0; stage < 10; ++stage) {
        m_Builder->m_HandsStage = stage;
        EXPECT_EQ(m_Builder->HighestWeCanBuild(), highest[stage]) << stage;
        int fumbles = 0;
        for (int i = 0; i < 1000; ++i)
            fumbles += m_Builder->ShouldWeFumbleGrasp() ? 1 : 0;
        EXPECT_NEAR(fumbles / 10.0, fumbleChance[stage], 6.0) << stage;
    }
}

TEST_F(BabyBlocksTest, HoldingABlockTheBabyStopsAtItsHighest)
{
    struct Case {
        int stage, top;
        bool goesOn;
        int level;
    };
    const Case cases[] = {{1, 1, false, 0}, {2, 1, true, 2}, {2, 2, false, 0}, {5, 4, true, 5}, {9, 5, false, 0}};
    PlayBlock* held = Block(XPoint(50, 50));
    for (const Case& c : cases) {
        Tower(c.top);
        m_Builder->m_HandsStage = c.stage;
        m_Builder->m_Holding = held;
        int script = 619;
        m_Builder->m_stateCounter = 0;
        const bool answer = m_Builder->ChooseNextPlayBlockScript(script);
        EXPECT_EQ(answer, c.goesOn) << c.stage << " " << c.top;
        if (c.goesOn) {
            EXPECT_EQ(m_Builder->m_stateCounter, c.level);
            EXPECT_TRUE(script == 559 || script == 618 || script == 392) << script;
        } else {
            EXPECT_EQ(script, 619) << "the script is left alone";
        }
    }
}

TEST_F(BabyBlocksTest, TheFirstStepLooksAtLevelZeroWithoutADie)
{
    for (const bool holding : {false, true}) {
        m_Builder->m_Holding = holding ? Block(XPoint(50, 50)) : nullptr;
        int script = -1;
        plat::SeedRandom(11);
        const int first = plat::NextRandom();
        plat::SeedRandom(11);
        EXPECT_TRUE(m_Builder->ChooseNextPlayBlockScript(script));
        EXPECT_EQ(plat::NextRandom(), first) << "no die drawn";
        EXPECT_EQ(script, holding ? 618 : 619);
        EXPECT_EQ(m_Builder->m_stateCounter, 0);
        EXPECT_EQ(m_Marker->GetDrawPoint(), XPoint(350, 383));
        EXPECT_EQ(m_Builder->GetTargetHeadSprite(), m_Marker);
    }
    // Out of posture: sit first, looking at the user.
    m_Builder->GetCloneBlock().m_PosAfterAction = 4;
    int script = -1;
    EXPECT_TRUE(m_Builder->ChooseNextPlayBlockScript(script));
    EXPECT_EQ(script, 36);
}

TEST_F(BabyBlocksTest, AMovedBucketIsForgottenAndAnUnmovedDroppedBlockQuietly)
{
    PlayBucket* bucket = Bucket(XPoint(150, 380));
    for (const auto& [moved, kept] : {std::pair{20, true}, std::pair{21, false}}) {
        m_Builder->m_blockBucket = bucket;
        m_Builder->m_blockBucketPoint = XPoint(150 - moved, 380);
        int script = 619;
        m_Builder->ChooseNextPlayBlockScript(script);
        EXPECT_EQ(m_Builder->m_blockBucket.Get() != nullptr, kept) << moved;
    }
    // At a tower, the block put down last and not moved since: forgotten,
    // no reaction (the choice goes on to the top block).
    PlayBlock* top = Tower(1);
    m_Builder->m_blockBucket = nullptr;
    m_Builder->m_lastDroppedSprite = top;
    m_Builder->m_lastDroppedPoint = top->GetDrawPoint();
    int script = 619;
    m_Builder->ChooseNextPlayBlockScript(script);
    EXPECT_EQ(m_Builder->m_lastDroppedSprite.Get(), nullptr);
    // Moved: looked at.
    m_Builder->m_lastDroppedSprite = top;
    m_Builder->m_lastDroppedPoint = XPoint(top->GetDrawPoint().x + 1, top->GetDrawPoint().y);
    script = 619;
    EXPECT_TRUE(m_Builder->ChooseNextPlayBlockScript(script));
    EXPECT_EQ(script, 619);
    EXPECT_EQ(m_Builder->GetTargetHeadSprite(), top);
}

TEST_F(BabyBlocksTest, EmptyHandsAtALevelFiveTopAdmireUnlessTheyTakeIt)
{
    PlayBlock* top = Tower(5);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        int script = 619;
        ASSERT_TRUE(m_Builder->ChooseNextPlayBlockScript(script));
        seen.insert(script);
        if (script == 552) {
            EXPECT_EQ(m_Builder->m_targetSprite.Get(), top);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{552, 620}));
}

TEST_F(BabyBlocksTest, SeededRunsReachEveryStep)
{
    PlayBucket* bucket = Bucket(XPoint(150, 380));
    PlayBlock* held = Block(XPoint(50, 50));
    // Towers with their tops at levels 0 to 3, all at the baby's column.
    std::vector<ZuraSprite*> bases;
    for (int top = 0; top < 4; ++top) {
        Tower(top);
        bases.push_back(m_Base);
    }
    std::set<int> seen;
    plat::SeedRandom(78);
    for (int i = 0; i < 1200; ++i) {
        const int shape = i % 6;
        m_Builder->m_secondTargetSprite = shape >= 2 ? bases[shape - 2] : g_EmptySprite;
        m_Builder->m_Holding = (i / 6) % 2 == 0 ? held : nullptr;
        m_Builder->m_blockBucket = (i / 12) % 2 == 0 ? bucket : nullptr;
        m_Builder->m_blockBucketPoint = bucket->GetDrawPoint();
        m_Builder->m_HandsStage = (i / 24) % 10;
        m_Builder->Turn((i / 240) % 2 == 0 ? 20 : -20);
        int script = (i % 7 == 0) ? 559 : 619;
        const int before = script;
        const bool answer = m_Builder->ChooseNextPlayBlockScript(script);
        if (!answer) {
            EXPECT_EQ(script, before);
        }
        seen.insert(answer ? script : 0);
    }
    for (const int step : {0, 392, 552, 559, 618, 619, 620, 627, 643})
        EXPECT_TRUE(seen.count(step) != 0) << step;
}

} // namespace
} // namespace babyplay
