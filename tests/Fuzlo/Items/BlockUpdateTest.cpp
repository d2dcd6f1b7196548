// The block in motion and on screen: knocks, falls, tumbles, drawing.

#include <numbers>

#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBlock;

// Puts blocks through knocks, falls, rest poses, bounces and drawing, and reads back speed, fall
// level, host and frame. Tower() makes m_Upper a member of m_Host, so tests that use it can follow
// both the base and what rested on it. Mover() adds the sprite that strikes, and the knock is
// worked out when the struck block's own RunUpdate() is called. Where chance decides a result, the
// tests accept a range, try many seeds, or do both.
class UpdateTest : public ItemsTest {
protected:
    // A host at (100, 400) with a block on it.
    void Tower()
    {
        m_Host = BlockAt(100, 400);
        m_Upper = BlockAt(100, 372);
        // The guard lasts to the end of the function and so covers the move into the host.
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*m_Upper, *m_Host, -1);
    }

    // A moving sprite over the rectangle.
    TestZura* Mover(const XRect& rect, double speed, PhysicsMode mode)
    {
        TestZura* s = Make("mover", rect, m_Room);
        s->SetPhysical(false);
        s->SetSpeed(speed);
        // A fixed heading, so that a knocked block's angle can be recognised as taken from the
        // mover.
        s->SetAngle(0.25);
        s->SetPhysicsMode(mode);
        return s;
    }

    TestBlock* m_Host = nullptr;
    TestBlock* m_Upper = nullptr;
};

TEST_F(UpdateTest, ABallRollingIntoTheBaseKnocksItOutAlongItsHeading)
{
    Tower();
    Mover(XRect(105, 380, 135, 410), 8.0, ePhysicsMode_Floor);
    m_Host->RunUpdate();
    // The accepted speeds are 0.5 to 0.74 of the mover's 8.0, that is 4.0 to 5.92; the 1e-9
    // absorbs rounding.
    EXPECT_GE(m_Host->GetSpeed(), 4.0);
    EXPECT_LE(m_Host->GetSpeed(), 5.92 + 1e-9);
    EXPECT_NEAR(m_Host->GetAngle(), 0.25, 1e-6);
    EXPECT_EQ(m_Host->m_FallLevel, -1) << "it stood on the floor level";
    EXPECT_EQ(m_Host->GetHostSize(0), 0);
    EXPECT_EQ(m_Upper->GetInHost(), m_Room) << "the rest went to the lowest member";
    // Tested at the old level with the knock's values: it lost its hold.
    EXPECT_EQ(m_Upper->m_FallLevel, 400);
    // The member gets at least half the host's speed: with the host at 4.0 the bound is 2.0.
    EXPECT_GE(m_Upper->GetSpeed(), 0.5 * m_Host->GetSpeed() - 1e-9);
}

TEST_F(UpdateTest, ABallFlyingThroughTheTopKnocksOnlyTheBlocksAboveTheFloor)
{
    Tower();
    Mover(XRect(95, 350, 130, 410), 8.0, ePhysicsMode_Airborne);
    m_Host->RunUpdate();
    // The host is updated first and must stay still although the mover's rectangle reaches down to
    // 410; the upper block is knocked by its own update.
    EXPECT_EQ(m_Host->GetSpeed(), 0.0);
    m_Upper->RunUpdate();
    EXPECT_EQ(m_Upper->m_FallLevel, 400);
    EXPECT_GT(m_Upper->GetSpeed(), 0.0);
    EXPECT_EQ(m_Upper->GetInHost(), m_Room);
}

TEST_F(UpdateTest, SlowAndHeldSpritesNeverKnock)
{
    Tower();
    Mover(XRect(105, 380, 135, 410), 0.9, ePhysicsMode_Floor);
    // The same rectangle, mode and speed as the ball that knocks the base out, so only being held
    // can explain why the tower stands. The other mover is free but too slow at 0.9.
    TestZura* held = Mover(XRect(105, 380, 135, 410), 8.0, ePhysicsMode_Floor);
    held->SetGrabbing(g_CursorSprite, nullptr);
    m_Host->RunUpdate();
    EXPECT_EQ(m_Host->GetSpeed(), 0.0);
    EXPECT_EQ(m_Upper->GetInHostZura(), m_Host);
    held->SetGrabbing(nullptr, nullptr);
}

TEST_F(UpdateTest, AFallEndsOnlyAtRestOnTheFloorPlane)
{
    TestBlock* block = BlockAt(100, 400);
    block->m_FallLevel = 400;
    struct Case {
        PhysicsMode mode;
        double speed;
        int after;
    };
    // The block keeps its fall level from one case to the next, so the case that resets it to -1
    // has to come last.
    const Case cases[] = {{ePhysicsMode_Airborne, 0.0, 400}, {ePhysicsMode_Floor, 0.1, 400}, {ePhysicsMode_Floor, 0.0, -1}};
    for (const Case& c : cases) {
        block->SetPhysicsMode(c.mode);
        block->SetSpeed(c.speed);
        // While the fall lasts, the horizon may not lie above level 400; once it has ended, 0 or
        // more is enough. The level is read after this call so that a change made by it is seen.
        EXPECT_GE(block->GetLowestHorizonAt(100, 122), c.after == -1 ? 0 : 400);
        EXPECT_EQ(block->m_FallLevel, c.after) << c.mode << " " << c.speed;
    }
}

TEST_F(UpdateTest, RestPosesAreExactNamesAtTheirDistancesFromTheGroupsEnd)
{
    TestBlock* block = BlockAt(100, 400);
    const XRect frame(0, 0, 32, 36);
    // RestingA takes a frame ahead of the roll, so index 0 can later stand for "nothing picked".
    // Short shares the beginning of the roll's name, which an exact comparison must tell apart.
    GiveStrip(*block, {{"RestingA", 1, frame}, {"ShortRollR29", 11, frame}, {"Short", 3, frame}});
    Filmstrip* strip = block->GetFilmstrip();
    const int first = strip->GetCommentIndex("ShortRollR29");
    strip->SetCurrentGroup("ShortRollR29");
    for (int offset = 0; offset < 11; ++offset) {
        strip->SetCurIndex(static_cast<short>(first + offset));
        // Counted back from the end of the 11 frames, these offsets lie 10, 7, 4 and 1 frames
        // away.
        const bool rest = offset == 1 || offset == 4 || offset == 7 || offset == 10;
        EXPECT_EQ(block->IsNeutralFrame(), rest) << offset;
    }
    // Offset 10 was a rest pose under the right name, so only the changed case can make the next
    // check fail to find one.
    strip->SetCurIndex(static_cast<short>(first + 10));
    strip->SetCurrentGroup("shortrollr29");
    EXPECT_FALSE(block->IsNeutralFrame()) << "the name's case counts";

    // Picking a rest pose lands on one; a missing or short group keeps the
    // frame shown.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        plat::SeedRandom(seed);
        strip->SetCurIndex(0);
        strip->SetCurrentGroup("RestingA");
        const int picked = block->PickNeutralFrame();
        if (picked == 0)
            continue; // another group was drawn: kept
        // Holds only when the offset leaves 1 on division by 3: 7 gives 1 + 3 * 2 = 7, while 8
        // also gives 7 and fails.
        EXPECT_EQ(picked - first, 1 + 3 * ((picked - first) / 3)) << seed;
        EXPECT_TRUE(block->IsNeutralFrame()) << seed;
    }
}

TEST_F(UpdateTest, FixBounceKicksWithinItsRangesAndTumbles)
{
    const XRect frame(0, 0, 32, 36);
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        TestBlock* block = BlockAt(100, 400);
        GiveStrip(*block, {{"RestingA", 1, frame}, {"ShortRollR29", 11, frame}, {"ShortRollL29", 11, frame}});
        plat::SeedRandom(seed);
        block->FixBounce();
        EXPECT_GE(block->GetSpeed(), 11.25 - 1e-9);
        EXPECT_LE(block->GetSpeed(), 18.6 + 1e-9);
        EXPECT_GE(block->GetAngle(), 0.0);
        EXPECT_LE(block->GetAngle(), 3.140 + 1e-9);
        // Must stop the test on failure, since the next line reads the first element.
        ASSERT_EQ(block->m_Sounds.size(), 1u);
        EXPECT_GE(block->m_Sounds[0], 10) << "a falling sound";
        // The roll's side follows the kick's angle: 0.5 is below pi / 4 (about 0.785) and rolls
        // right, 1.0 rolls left.
        const char* expected = block->GetAngle() < std::numbers::pi / 4 ? "ShortRollR29" : "ShortRollL29";
        // Marks a step as due so that the update moves the strip; the frame is compared only
        // afterwards.
        block->m_FilmstripStepDue = true;
        block->UpdateFilmstripAndRect();
        EXPECT_EQ(block->GetFilmstrip()->GetCurIndex(), block->GetFilmstrip()->GetCommentIndex(expected)) << seed;
        Discard(*block);
    }
}

TEST_F(UpdateTest, AColumnDrawsBottomFirstARowRightToLeftAndMembersOnlyInTheHostsPass)
{
    std::vector<const TestBlock*> log;
    TestBlock* a = BlockAt(100, 400);
    TestBlock* b = BlockAt(100, 372);
    TestBlock* c = BlockAt(100, 344);
    for (TestBlock* t : {a, b, c})
        t->m_DrawLog = &log;
    {
        StructureCheckPause pause;
        // The top block joins before the middle one, yet b must be drawn before c: the order comes
        // from where the blocks stand, not from when they joined.
        g_Oberon.MoveZuraToHost(*c, *a, -1);
        g_Oberon.MoveZuraToHost(*b, *a, -1);
    }
    a->Draw(nullptr, nullptr, nullptr, static_cast<EStackDraw>(0));
    EXPECT_EQ(log, (std::vector<const TestBlock*>{b, c}));
    Discard(*a);

    log.clear();
    TestBlock* d = BlockAt(100, 400);
    TestBlock* e = BlockAt(130, 400);
    TestBlock* f = BlockAt(160, 400);
    for (TestBlock* t : {d, e, f})
        t->m_DrawLog = &log;
    {
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*e, *d, -1);
        g_Oberon.MoveZuraToHost(*f, *d, -1);
    }
    d->Draw(nullptr, nullptr, nullptr, static_cast<EStackDraw>(0));
    // Here e joined before f, and the one further right is still drawn first.
    EXPECT_EQ(log, (std::vector<const TestBlock*>{f, e}));
    EXPECT_FALSE(g_ShlGlobals->m_DrawingStructure);
}

TEST_F(UpdateTest, LevitateRectanglesReachBelowAndAroundTheStructure)
{
    TestBlock* loose = BlockAt(300, 400);
    XRect expected = loose->GetDrawRect();
    expected.bottom += 10;
    EXPECT_EQ(loose->GetLevitateRect(), expected);
    Tower();
    XRect tower = m_Host->GetDrawRect();
    // The top is measured from the upper block and the bottom from the host, each moved out by 20;
    // the sides stay those of the host. A loose block gets 10 below and nothing above.
    tower.top = m_Upper->GetDrawRect().top - 20;
    tower.bottom += 20;
    EXPECT_EQ(m_Host->GetLevitateRect(), tower);
}

} // namespace
