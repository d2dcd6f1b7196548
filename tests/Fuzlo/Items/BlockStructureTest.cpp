// Structures: the stability check, the hand-over, joins and the queries.

#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBlock;

class StructureTest : public ItemsTest {
protected:
    // The knock groups, each of one 32 x 36 frame, after a rest frame.
    void GiveKnockStrip(TestBlock& block)
    {
        const XRect frame(0, 0, 32, 36);
        GiveStrip(block, {{"RestingA", 1, frame}, {"KnockL", 1, frame}, {"KnockR", 1, frame},
                             {"KnockF", 1, frame}, {"KnockB", 1, frame}});
    }

    // The group the block's strip plays next ("" for none).
    static std::string Playing(TestBlock& block)
    {
        Filmstrip* strip = block.GetFilmstrip();
        if (strip->GetDone())
            return "";
        block.m_FilmstripStepDue = true;
        block.UpdateFilmstripAndRect();
        for (const char* g : {"KnockL", "KnockR", "KnockF", "KnockB"})
            if (strip->GetCurIndex() == strip->GetCommentIndex(g))
                return g;
        return "?";
    }

    // Blocks placed into the host's structure as they stand, no check run.
    static void Place(TestBlock& host, std::initializer_list<TestBlock*> members)
    {
        StructureCheckPause pause;
        for (TestBlock* m : members)
            g_Oberon.MoveZuraToHost(*m, host, -1);
    }
};

TEST_F(StructureTest, ABlockTipsTowardsTheSideItOverhangs)
{
    struct Case {
        int left;
        const char* group;
    };
    // The host spans 100 to 122; the block's centre is its left + 11.
    const Case cases[] = {{100, ""}, {111, ""}, {112, "KnockR"}, {88, "KnockL"}, {89, ""}};
    for (const Case& c : cases) {
        TestBlock* host = BlockAt(100, 400);
        TestBlock* block = BlockAt(c.left, 372);
        GiveKnockStrip(*block);
        PushedEventLog().clear();
        host->MoveZuraInside(*block, nullptr);
        EXPECT_EQ(block->m_FallLevel, *c.group != '\0' ? 400 : -1) << c.left;
        EXPECT_EQ(Playing(*block), c.group) << c.left;
        EXPECT_EQ(Count17(), *c.group != '\0' ? 1 : 0) << "event 17 once per fall";
        // Out of the way of the next case.
        Discard(*block);
        Discard(*host);
    }
}

TEST_F(StructureTest, MarginsGrowWithTheSupportersHeight)
{
    // A column of n blocks, then one on top whose centre lies one pixel
    // inside the supporter's right edge: the margin is 0 up to three block
    // heights above the floor, 2 at four.
    for (const int n : {4, 5}) {
        TestBlock* host = BlockAt(100, 400);
        std::vector<TestBlock*> column;
        for (int k = 1; k < n; ++k)
            column.push_back(BlockAt(100, 400 - 28 * k));
        {
            StructureCheckPause pause;
            for (TestBlock* b : column)
                g_Oberon.MoveZuraToHost(*b, *host, -1);
        }
        TestBlock* top = BlockAt(110, 400 - 28 * n);
        host->MoveZuraInside(*top, nullptr);
        EXPECT_EQ(top->m_FallLevel != -1, n == 5) << n;
        for (TestBlock* b : column)
            EXPECT_EQ(b->m_FallLevel, -1) << n;
        Discard(*host);
    }
}

TEST_F(StructureTest, ABridgeStandsAndTheMiddleOfARowGrabbedLetsItsLoadFall)
{
    TestBlock* a = BlockAt(100, 400);
    TestBlock* b = BlockAt(130, 400);
    TestBlock* c = BlockAt(190, 400);
    // Held on the left by a, on the right by b.
    TestBlock* bridge = BlockAt(115, 372);
    TestBlock* onB = BlockAt(140, 372);
    Place(*a, {b, c});
    a->MoveZuraInside(*bridge, nullptr);
    EXPECT_EQ(bridge->m_FallLevel, -1);
    a->MoveZuraInside(*onB, nullptr);
    EXPECT_EQ(onB->m_FallLevel, -1);

    b->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_EQ(b->GetInHost(), m_Room);
    EXPECT_EQ(onB->m_FallLevel, 400) << "rested on b alone";
    EXPECT_EQ(bridge->m_FallLevel, 400) << "held on its left only";
    EXPECT_EQ(c->m_FallLevel, -1);
}

TEST_F(StructureTest, AGrabbedHostHandsItsStructureToItsLowestMemberTheEarlierOnATie)
{
    TestBlock* host = BlockAt(100, 400);
    TestBlock* upper = BlockAt(100, 372);
    TestBlock* first = BlockAt(130, 400);
    TestBlock* second = BlockAt(160, 400);
    Place(*host, {upper, first, second});
    host->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_EQ(first->GetInHost(), m_Room);
    EXPECT_EQ(Members(*first), (std::vector<ZuraSprite*>{upper, second}));
    EXPECT_EQ(host->GetHostSize(0), 0);
    EXPECT_EQ(upper->m_FallLevel, 400) << "it rested on the host alone";
}

TEST_F(StructureTest, KnockForwardTurnsIntoNoneOrBackByTwoDiceInOrder)
{
    int none = 0;
    int back = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        TestBlock* host = BlockAt(100, 400);
        TestBlock* floating = BlockAt(300, 300); // rests on nothing
        GiveKnockStrip(*floating);
        plat::SeedRandom(seed);
        Sprite_Block_X1::RandomBelow(10); // the stacking click
        const int first = Sprite_Block_X1::RandomBelow(100);
        const char* expected = first < 35 ? "" : Sprite_Block_X1::RandomBelow(100) < 30 ? "KnockB" : "KnockF";
        plat::SeedRandom(seed);
        host->MoveZuraInside(*floating, nullptr);
        EXPECT_EQ(Playing(*floating), expected) << seed;
        none += *expected == '\0' ? 1 : 0;
        back += std::string(expected) == "KnockB" ? 1 : 0;
        Discard(*floating);
        Discard(*host);
    }
    EXPECT_GT(none, 0);
    EXPECT_GT(back, 0);
}

TEST_F(StructureTest, AKnockGivesEachFallingBlockItsShareAlongTheKnocksHeading)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        plat::SeedRandom(seed);
        TestBlock* host = BlockAt(100, 400);
        TestBlock* floating = BlockAt(300, 300);
        {
            KnockScope knock(10.0, 0.5);
            host->MoveZuraInside(*floating, nullptr);
        }
        EXPECT_GE(floating->GetSpeed(), 5.0);
        EXPECT_LE(floating->GetSpeed(), 7.4 + 1e-9);
        EXPECT_NEAR(floating->GetAngle(), 0.5, 1e-6);
        Discard(*floating);
        Discard(*host);
    }
}

TEST_F(StructureTest, RestingBlocksWithinTwentyOfTheLevelJoinAlignedMovingAndHeldOnesDoNot)
{
    TestBlock* host = BlockAt(100, 400);
    TestBlock* member = BlockAt(130, 400);
    Place(*host, {member});
    TestBlock* at20 = BlockAt(400, 380);
    TestBlock* at21 = BlockAt(450, 421);
    TestBlock* moving = BlockAt(500, 400);
    moving->SetSpeed(0.5);
    TestBlock* held = BlockAt(550, 400);
    held->SetGrabbing(g_CursorSprite, nullptr);
    member->CheckJoinStructures();
    EXPECT_EQ(at20->GetInHostZura(), host);
    EXPECT_EQ(at20->GetBlockPhysicsRect().bottom, 400);
    EXPECT_EQ(at21->GetInHost(), m_Room);
    EXPECT_EQ(moving->GetInHost(), m_Room);
    EXPECT_EQ(held->GetInHost(), m_Room);
    held->SetGrabbing(nullptr, nullptr);
}

TEST_F(StructureTest, TopBlocksAndSidemostBasesOfARowWithABridge)
{
    TestBlock* a = BlockAt(100, 400);
    TestBlock* b = BlockAt(130, 400);
    TestBlock* c = BlockAt(160, 400);
    TestBlock* bridge = BlockAt(111, 372);
    TestBlock* lone = BlockAt(400, 300);
    zqvector<ZuraSprite*> tops;
    lone->GetTopBlocks(tops);
    ASSERT_EQ(tops.GetSize(), 1);
    EXPECT_EQ(tops[0], lone);
    EXPECT_EQ(lone->GetSidemostBlockBase(true), lone);

    Place(*a, {b, c, bridge});
    bridge->GetTopBlocks(tops);
    ASSERT_EQ(tops.GetSize(), 2);
    EXPECT_EQ(tops[0], c);
    EXPECT_EQ(tops[1], bridge);
    EXPECT_EQ(bridge->GetSidemostBlockBase(true), a);
    EXPECT_EQ(a->GetSidemostBlockBase(false), c);
    // The bridge is further left than any base but stands above the floor.
    bridge->SetDrawPoint(XPoint(50, bridge->GetDrawPoint().y));
    EXPECT_EQ(a->GetSidemostBlockBase(true), a);
}

} // namespace
