// The block's geometry, adjectives and sounds, and the stacking rules.

#include <algorithm>

#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBlock;

TEST_F(ItemsTest, ThePhysicsRectangleIsTheInsetFrameCentredOnTheDrawPoint)
{
    struct Case {
        XRect bounds;
        XPoint at;
        XRect physics;
    };
    const Case cases[] = {
        {XRect(0, 0, 60, 50), XPoint(200, 300), XRect(175, 280, 225, 321)},
        // Odd sums truncate: the inset (10, 9, 61, 51) has the centre (35, 30).
        {XRect(0, 0, 61, 51), XPoint(200, 300), XRect(175, 279, 226, 321)},
        {XRect(5, 4, 40, 30), XPoint(50, 60), XRect(38, 52, 63, 69)},
    };
    for (const Case& c : cases) {
        TestBlock* block = NewBlock(XRect(0, 0, 10, 10));
        GiveStrip(*block, {{"RestingA", 1, c.bounds}});
        block->SetDrawRect(XRect(0, 0, 10, 10));
        block->SetDrawPointUnclipped(c.at);
        ASSERT_EQ(block->GetDrawPoint(), c.at);
        EXPECT_EQ(block->GetBlockPhysicsRect(), c.physics) << c.bounds.right << " " << c.bounds.bottom;
    }
}

TEST_F(ItemsTest, FloorHeightAndBaseForLooseHostOnTopAndBeside)
{
    TestBlock* host = BlockAt(100, 400);
    EXPECT_FALSE(host->IsStructure());
    EXPECT_EQ(host->GetFloorHeight(), 400);
    EXPECT_FALSE(host->IsStructureBase());

    TestBlock* onTop = BlockAt(100, 372); // rests on the host (top 373)
    TestBlock* beside = BlockAt(130, 400);
    {
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*onTop, *host, -1);
        g_Oberon.MoveZuraToHost(*beside, *host, -1);
    }
    EXPECT_TRUE(host->IsStructureHost());
    EXPECT_TRUE(host->IsStructureBase());
    EXPECT_TRUE(onTop->IsStructureNotHost());
    EXPECT_EQ(onTop->GetFloorHeight(), 400);
    EXPECT_FALSE(onTop->IsStructureBase());
    EXPECT_TRUE(beside->IsStructureBase());
}

TEST_F(ItemsTest, FreshAdjectivesComeInTableOrderAndARebuiltBlockKeepsItsOwn)
{
    // The draws in table order: size, mass, friction, chew, soft, fuzzy,
    // bounce.
    const int bases[] = {35, 35, 28, 90, 15, 35, 35};
    const int ranges[] = {11, 11, 5, 11, 11, 11, 11};
    const EAdj adjs[] = {eAdjSize, eAdjMass, eAdjFriction, eAdjChew, eAdjSoft, eAdjFuzzy, eAdjBounce};
    plat::SeedRandom(11);
    int expected[7];
    for (int i = 0; i < 7; ++i)
        expected[i] = bases[i] + Sprite_Block_X1::RandomBelow(ranges[i]);
    plat::SeedRandom(11);
    TestBlock fresh;
    fresh.InitToyExtraCode(true, nullptr);
    EXPECT_EQ(fresh.GetAdjValue(eAdjVoda), 6);
    EXPECT_EQ(fresh.GetAdjValue(eAdjColor), 0);
    EXPECT_EQ(fresh.GetAdjValue(eAdjFlavor), 8);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fresh.GetAdjValue(adjs[i]), expected[i]) << adjs[i];

    TestBlock rebuilt;
    rebuilt.SetAdjValue(eAdjSize, 77);
    rebuilt.InitToyExtraCode(false, nullptr);
    EXPECT_EQ(rebuilt.GetAdjValue(eAdjSize), 77);
    EXPECT_EQ(rebuilt.GetAdjValue(eAdjVoda), -1);
}

TEST_F(ItemsTest, StackingAndFallingSoundsKeepToTheirHalvesOfTheList)
{
    TestBlock* block = BlockAt(100, 400);
    for (int i = 0; i < 200; ++i) {
        block->PlayFoleySound(Sprite_Block_X1::cFoleyStack, -1);
        block->PlayFoleySound(Sprite_Block_X1::cFoleyFall, -1);
    }
    ASSERT_EQ(block->m_Sounds.size(), 400u);
    std::vector<bool> seen(19, false);
    for (size_t i = 0; i < block->m_Sounds.size(); ++i) {
        const int index = block->m_Sounds[i];
        if (i % 2 == 0)
            EXPECT_TRUE(index >= 0 && index <= 9) << index;
        else
            EXPECT_TRUE(index >= 10 && index <= 18) << index;
        seen[static_cast<size_t>(index)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 19);
}

// ---- stacking ----

TEST_F(ItemsTest, OnTopAndBesideAcceptOnlyWhatTheRulesHold)
{
    struct Case {
        const char* what;
        int left, bottom; // the dropped block's physics bottom-left
        bool onTop, beside;
    };
    // The support: physics (100, 373)-(122, 400).
    const Case cases[] = {
        {"12 above the top, centred", 100, 360, true, false},
        {"resting exactly", 100, 372, true, false},
        {"21 above the top", 100, 351, false, false},
        {"only its left half held", 112, 372, false, false},
        {"one pixel of overlap", 100, 374, false, false},
        {"beside, gap 14", 136, 400, false, true},
        {"beside, gap 15", 137, 400, false, false},
        {"beside, touching", 122, 400, false, false},
        {"beside, gap 1, left", 77, 400, false, true},
        {"beside, 20 off the level", 130, 380, false, true},
        {"beside, 21 off the level", 130, 379, false, false},
    };
    TestBlock* support = BlockAt(100, 400);
    for (const Case& c : cases) {
        TestBlock* dropped = BlockAt(c.left, c.bottom);
        EXPECT_EQ(support->CanStackOnTop(*dropped, false), c.onTop) << c.what;
        EXPECT_EQ(support->CanStackToTheSide(*dropped), c.beside) << c.what;
        const EDrop over = Sprite_Block_X1::Overlaps(dropped->GetDrawRect(), support->GetDrawRect()) ? 1 : 0;
        EXPECT_EQ(support->GetDropTest(*dropped), c.onTop || c.beside ? 2 : over) << c.what;
    }
}

TEST_F(ItemsTest, ABridgeIsHeldByTwoSupportsAndAMemberNeverAnswersForTheStructure)
{
    TestBlock* left = BlockAt(100, 400);
    TestBlock* right = BlockAt(130, 400);
    {
        StructureCheckPause pause;
        left->MoveZuraInside(*right, nullptr);
    }
    TestBlock* bridge = BlockAt(111, 372);
    EXPECT_TRUE(left->CanStackOnTop(*bridge, false));
    EXPECT_FALSE(left->CanStackOnTop(*bridge, true)) << "the host alone holds one half";
    EXPECT_EQ(right->GetDropTest(*bridge), 0);
    EXPECT_EQ(left->GetDropTest(*bridge), 2);
}

TEST_F(ItemsTest, TakingABlockInSnapsItStopsItAndClicks)
{
    TestBlock* support = BlockAt(100, 400);
    // Beside, 6 above the level and 21 above the support's top: levelled
    // with the base, never moved sideways.
    TestBlock* side = BlockAt(130, 394);
    support->MoveZuraInside(*side, nullptr);
    EXPECT_EQ(side->GetBlockPhysicsRect().bottom, 400);
    EXPECT_EQ(side->GetBlockPhysicsRect().left, 130);
    // 12 above both tops: the first candidate in contents order takes it;
    // lowered 11 pixels to rest.
    TestBlock* dropped = BlockAt(100, 361);
    dropped->SetSpeed(4.0);
    ASSERT_TRUE(support->MoveZuraInside(*dropped, nullptr));
    EXPECT_EQ(dropped->GetBlockPhysicsRect().bottom, 372);
    EXPECT_EQ(dropped->GetSpeed(), 0.0);
    EXPECT_EQ(dropped->GetPhysicsMode(), ePhysicsMode_Floor);
    EXPECT_EQ(dropped->GetInHostZura(), support);
    ASSERT_EQ(support->m_Sounds.size(), 2u);
    EXPECT_LE(support->m_Sounds[1], 9);
}

TEST_F(ItemsTest, AHostInABasketAndANonBlockOfTheBlocksKindAreNoStructureCandidates)
{
    TestZura* basket = MakeHost("basket", XRect(0, 0, 300, 300), m_Room, eOpen_Full);
    basket->SetAdjValue(eAdjVoda, 12);
    TestBlock* inBasket = BlockAt(100, 200);
    g_Oberon.MoveZuraToHost(*inBasket, *basket, -1);
    TestBlock* dropped = BlockAt(100, 172);
    EXPECT_EQ(inBasket->GetDropTest(*dropped), 1);

    TestBlock* support = BlockAt(300, 400);
    TestZura* fake = Make("fake", XRect(300, 360, 330, 390), m_Room);
    fake->SetAdjValue(eAdjVoda, Sprite_Block_X1::cItemKind);
    EXPECT_EQ(support->GetDropTest(*fake), 1) << "no real block: no stacking";
    EXPECT_FALSE(support->MoveZuraInside(*fake, nullptr));
    EXPECT_EQ(fake->GetInHost(), m_Room);
}

} // namespace
