// Damaged data and failures the blocks survive: the check counter restored
// after an engine error, flat frames, short tumble groups, and contents
// that are no blocks.

#include "Foundation/XApex.h"
#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBlock;

// A block whose taking in fails with an engine error.
class FailingBlock : public TestBlock {
public:
    bool MoveZuraInside(ZuraSprite&, ZuraSprite*) override { throw eErrDataCorruption; }
};

TEST_F(ItemsTest, AnEngineErrorInAHandOverLeavesTheChecksOn)
{
    auto* failing = new FailingBlock;
    failing->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*failing, -1);
    failing->SetDrawRect(XRect(84, 382, 116, 418)); // bottom 400, the lowest
    TestBlock* host = BlockAt(100, 372);
    TestBlock* other = BlockAt(130, 372);
    {
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*failing, *host, -1);
        g_Oberon.MoveZuraToHost(*other, *host, -1);
    }
    EXPECT_THROW(host->ReHost(false), ErrorType);
    XApex::theirError = eErrNone;
    EXPECT_EQ(g_ShlGlobals->m_StructureCheckCount, 1);
}

TEST_F(ItemsTest, ASupporterWithAFrameNoTallerThanTheInsetStandsAtHeightZero)
{
    TestBlock* base = BlockAt(100, 400);
    // A 32 x 9 frame: the inset leaves a physics rectangle of height 0,
    // resting on the base.
    TestBlock* flat = NewBlock(XRect(84, 368, 116, 377));
    const XRect r = flat->GetBlockPhysicsRect();
    ASSERT_EQ(r.bottom - r.top, 0);
    ASSERT_EQ(r.bottom, 372);
    {
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*flat, *base, -1);
    }
    TestBlock* onFlat = BlockAt(r.left, r.top - 1);
    base->MoveZuraInside(*onFlat, nullptr);
    EXPECT_EQ(onFlat->GetInHostZura(), base);
    EXPECT_EQ(onFlat->m_FallLevel, -1) << "held by the flat block at margin 0";
}

TEST_F(ItemsTest, AShortOrMissingTumbleGroupKeepsThePoseShown)
{
    TestBlock* block = BlockAt(100, 400);
    const XRect frame(0, 0, 32, 36);
    // Every pose drawn is missing or shorter than its offset, but for
    // "ShortRollR29" at offset 1.
    GiveStrip(*block, {{"RestingA", 1, frame}, {"ShortRollR29", 3, frame}});
    Filmstrip* strip = block->GetFilmstrip();
    const int first = strip->GetCommentIndex("ShortRollR29");
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        plat::SeedRandom(seed);
        strip->SetCurIndex(0);
        const int picked = block->PickNeutralFrame();
        EXPECT_TRUE(picked == 0 || picked == first + 1) << seed;
        EXPECT_LT(strip->GetCurIndex(), strip->GetNumFrames());
    }
}

TEST_F(ItemsTest, ContentsThatAreNoBlocksAreLeftOutOfEveryStructureList)
{
    TestBlock* host = BlockAt(100, 400);
    TestBlock* upper = BlockAt(100, 372);
    TestZura* stranger = Make("stranger", XRect(100, 340, 130, 372), m_Room);
    stranger->SetAdjValue(eAdjVoda, Sprite_Block_X1::cItemKind);
    {
        StructureCheckPause pause;
        g_Oberon.MoveZuraToHost(*stranger, *host, -1);
        g_Oberon.MoveZuraToHost(*upper, *host, -1);
    }
    host->CheckStability(-1);
    host->CheckJoinStructures();
    EXPECT_EQ(upper->m_FallLevel, -1);
    zqvector<ZuraSprite*> tops;
    host->GetTopBlocks(tops);
    ASSERT_EQ(tops.GetSize(), 1);
    EXPECT_EQ(tops[0], upper);
    host->Draw(nullptr, nullptr, nullptr, static_cast<EStackDraw>(0));
    host->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_EQ(upper->GetInHost(), m_Room) << "the lowest block took the structure";
    host->SetGrabbing(nullptr, nullptr);
}

} // namespace
