// The block bucket: the block in its mouth, swallowing, and the bucket
// without the Block module.

#include "ItemsFixture.h"

namespace {

using items::ItemsTest;
using items::TestBlock;

class BucketTest : public ItemsTest {
protected:
    void SetUp() override
    {
        ItemsTest::SetUp();
        // No Block module in this program folder: the bucket starts empty.
        m_Bucket = new Sprite_Block_Bucket_X1;
        m_Bucket->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*m_Bucket, -1);
        m_Bucket->SetPhysical(false);
        m_Bucket->SetDrawRect(XRect(200, 300, 260, 380));
        m_Bucket->FixRects(true);
    }

    Sprite_Block_Bucket_X1* m_Bucket = nullptr;
};

TEST_F(BucketTest, WithoutTheBlockModuleTheBucketIsEmptyButStillSwallows)
{
    EXPECT_EQ(m_Bucket->GetAdjValue(eAdjVoda), Sprite_Block_Bucket_X1::cItemKind);
    EXPECT_EQ(m_Bucket->GetHostSize(0), 0);
    EXPECT_EQ(m_Bucket->GetHostOpen(), eOpen_Front);
    TestBlock* dropped = NewBlock(XRect(220, 280, 250, 310));
    ASSERT_EQ(m_Bucket->GetDropTest(*dropped), 2);
    EXPECT_TRUE(m_Bucket->MoveZuraInside(*dropped, g_CursorSprite));
    EXPECT_TRUE(dropped->GetShouldIBeDeleted());
    EXPECT_EQ(m_Bucket->GetHostSize(0), 0);
}

TEST_F(BucketTest, ABlockOverlappingByOnePixelIsTakenOneTouchingAndABallAreNot)
{
    struct Case {
        XRect rect;
        EDrop answer;
    };
    const Case cases[] = {{XRect(100, 200, 201, 301), 2}, {XRect(100, 200, 200, 300), 0},
        {XRect(259, 379, 300, 400), 2}, {XRect(260, 379, 300, 400), 0}};
    for (const Case& c : cases) {
        TestBlock* block = NewBlock(c.rect);
        EXPECT_EQ(m_Bucket->GetDropTest(*block), c.answer) << c.rect.left << " " << c.rect.top;
        Discard(*block);
    }
    TestZura* ball = Make("ball", XRect(210, 310, 240, 340), m_Room);
    ball->SetAdjValue(eAdjVoda, 3);
    EXPECT_EQ(m_Bucket->GetDropTest(*ball), 0) << "a ball falls past";
}

TEST_F(BucketTest, ItsOwnBlockSitsCentredInTheMouthGrabbableThereAndIsNotDrawnAlone)
{
    TestBlock* block = NewBlock(XRect(0, 0, 32, 36));
    ASSERT_TRUE(m_Bucket->MoveZuraInside(*block, nullptr));
    const XRect mouth(200, 300, 260, 335);
    EXPECT_EQ(m_Bucket->GetInsideRect(), mouth);
    EXPECT_EQ(block->GetDrawPoint(), XPoint(230, 317));
    m_Bucket->FixRects(false);
    EXPECT_EQ(block->GetGrabRect(), mouth);
    // A block in the bucket is a member for drawing and grabbing, a loose
    // block for the structure's measures.
    EXPECT_TRUE(block->IsStructureNotHost());
    EXPECT_EQ(block->GetFloorHeight(), block->GetBlockPhysicsRect().bottom);
    zqvector<ZuraSprite*> tops;
    block->GetTopBlocks(tops);
    ASSERT_EQ(tops.GetSize(), 1);
    EXPECT_EQ(tops[0], block);
    EXPECT_EQ(block->GetSidemostBlockBase(true), block);
    EXPECT_EQ(block->GetDropTest(*NewBlock(XRect(220, 300, 250, 330))), 0);

    // Pulled out, it goes to the room and the bucket (without the module)
    // stays empty.
    block->SetGrabbing(g_CursorSprite, nullptr);
    EXPECT_EQ(block->GetInHost(), m_Room);
    EXPECT_EQ(m_Bucket->GetHostSize(0), 0);
    block->SetGrabbing(nullptr, nullptr);
}

} // namespace
