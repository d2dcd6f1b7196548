// Scrubbing with a brush or the watering can, and the bubble suit.
#include "BabyCareFixture.h"
#include "Items/Sprite_Brus.h"
#include "Objects/ToySprite.h"
#include "World/Sprite_BubbleSuit.h"

namespace {

using babycare::BabyCareTest;

// A baby whose petted ball the test chooses (-1: none).
class BathPettedBaby : public BabySprite {
public:
    using XSprite::PlaceDrawRect;
    int WhichBallBeingPet() override { return m_Ball; }
    void UpdateTicklingCursor() override { ++m_CursorUpdates; }
    int m_Ball = -1;
    int m_CursorUpdates = 0;
};

// A held tool of a kind; its head test answers as the test says.
class BathTool : public ToySprite {
public:
    BathTool(int kind, bool onHead) : m_OnHead(onHead) { SetAdjValue(eAdjVoda, kind); }
    using XSprite::PlaceDrawRect;
    bool IsOnTopOfHead(const ZuraSprite&) const override { return m_OnHead; }
    bool m_OnHead;
};

class BabyBathTest : public BabyCareTest {
protected:
    BathPettedBaby* Petted()
    {
        LoadInfo info(300, "Ava");
        info.itsClassID = 300;
        auto* baby = new BathPettedBaby;
        baby->InitBabySprite(info, nullptr, nullptr, nullptr, false, false);
        baby->PlaceDrawRect(XRect(300, 200, 400, 400));
        return baby;
    }

    BathTool* Hold(int kind, XPoint at, bool onHead = false)
    {
        auto* tool = new BathTool(kind, onHead);
        tool->PlaceDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        ZuraSprite::s_UserGrab = tool;
        return tool;
    }

    void TearDown() override
    {
        ZuraSprite::s_UserGrab = nullptr;
        ZuraSprite::s_UserStop = nullptr;
        BabyCareTest::TearDown();
    }
};

TEST_F(BabyBathTest, ABrushScrubsWhereItTouchesTheBodyAndTheCanOnlyPouringOnTheHead)
{
    BathPettedBaby* baby = Petted();
    struct Case {
        int kind;
        XPoint at;
        bool onHead, upperHalf, scrubs;
    } cases[] = {
        {9, XPoint(350, 370), false, true, false},   // brush on the legs, upper half asked
        {9, XPoint(350, 370), false, false, true},   // the same without the flag
        {44, XPoint(350, 220), false, true, true},   // on the upper half
        {56, XPoint(50, 50), false, false, false},   // away from the baby
        {7, XPoint(350, 220), false, false, false},  // not a brush
        {58, XPoint(50, 50), true, true, true},      // the can pouring on the head, from anywhere
        {58, XPoint(350, 220), false, false, false}, // the can over the baby, not pouring
        {9, XPoint(50, 50), true, false, false},     // a brush's head test is not asked
    };
    for (const Case& c : cases) {
        BathTool* tool = Hold(c.kind, c.at, c.onHead);
        ZuraSprite::s_UserStop = nullptr;
        EXPECT_EQ(baby->CheckForScrubbingOrTickling(c.upperHalf), c.scrubs) << c.kind << " " << c.at.y;
        EXPECT_EQ(ZuraSprite::s_UserStop.Get(), nullptr) << "no ball is petted";
        ZuraSprite::s_UserGrab = nullptr;
        delete tool;
    }
    delete baby;
}

TEST_F(BabyBathTest, APressOnTheBabyWithAnEmptyHandCountsAndTheBabyTakesTheClick)
{
    BathPettedBaby* baby = Petted();
    g_CursorSprite->SetDrawRect(XRect(345, 215, 355, 225));
    baby->m_Ball = -1;
    EXPECT_FALSE(baby->CheckForScrubbingOrTickling(true));
    baby->m_Ball = 12;
    EXPECT_TRUE(baby->CheckForScrubbingOrTickling(true));
    EXPECT_EQ(ZuraSprite::s_UserStop.Get(), baby);
    EXPECT_EQ(baby->m_CursorUpdates, 1);
    // The hand off the upper half: no scrubbing, whatever ball is petted.
    ZuraSprite::s_UserStop = nullptr;
    g_CursorSprite->SetDrawRect(XRect(345, 380, 355, 390));
    EXPECT_FALSE(baby->CheckForScrubbingOrTickling(true));
    EXPECT_EQ(ZuraSprite::s_UserStop.Get(), nullptr);
    EXPECT_TRUE(baby->CheckForScrubbingOrTickling(false));
    delete baby;
}

TEST_F(BabyBathTest, OneBubbleSuitFollowsBall70UntilItsEffectIsDestroyed)
{
    BabySprite* baby = Baby();
    const int objects = WorldCount();
    baby->CreateBubbleSuit();
    Sprite_BubbleSuit* suit = baby->m_bubbleSuit.Get();
    ASSERT_NE(suit, nullptr);
    EXPECT_GE(suit->GetClassID(), 0);
    EXPECT_EQ(suit->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(WorldCount(), objects + 1);
    const int garments = Clothes(baby).GetNumItems();
    baby->CreateBubbleSuit();
    EXPECT_EQ(baby->m_bubbleSuit.Get(), suit);
    EXPECT_EQ(WorldCount(), objects + 1);
    EXPECT_EQ(Clothes(baby).GetNumItems(), garments);

    baby->SetDrawPoint(XPoint(250, 320));
    baby->HandleBubbleSuit();
    EXPECT_EQ(suit->GetDrawPoint(), baby->GetBallPoint(70));
    delete suit;
    EXPECT_EQ(baby->m_bubbleSuit.Get(), nullptr);
    baby->HandleBubbleSuit();
    EXPECT_EQ(Clothes(baby).GetNumItems(), garments);
    delete baby;
}

// The suit puts on the three bubble garments from their modules, whose
// names hold blanks; the next diaper check takes them off and makes no item
// of them.
TEST_F(BabyBathTest, ABubbleSuitWearsTheThreeBubbleGarmentsUntilTheNextDiaperCheck)
{
    BabySprite* baby = Baby();
    baby->ForceADiaperOnIfNeeded();
    ASSERT_TRUE(Wears(baby, eClothType_Diaper));
    const int objects = WorldCount();
    const int garments = Clothes(baby).GetNumItems();
    baby->CreateBubbleSuit();
    for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
        EXPECT_TRUE(Wears(baby, kind)) << kind;
    EXPECT_EQ(Clothes(baby).GetNumItems(), garments + 3);
    EXPECT_EQ(WorldCount(), objects + 1) << "only the suit's effect stays in the world";

    baby->ForceADiaperOnIfNeeded();
    for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
        EXPECT_FALSE(Wears(baby, kind)) << kind;
    EXPECT_TRUE(Wears(baby, eClothType_Diaper));
    EXPECT_EQ(Clothes(baby).GetNumItems(), garments);
    EXPECT_EQ(WorldCount(), objects + 1);
    delete baby->m_bubbleSuit.Get();
    delete baby;
}

// Suds knocked off: the suit takes the bubble garments off the baby's worn
// clothes (kept in its record) and leaves the diaper.
TEST_F(BabyBathTest, TheSuitGoingAwayTakesTheBubbleGarmentsOffTheBaby)
{
    BabySprite* baby = Baby();
    baby->ForceADiaperOnIfNeeded();
    const int garments = Clothes(baby).GetNumItems();
    baby->CreateBubbleSuit();
    ASSERT_NE(baby->m_bubbleSuit.Get(), nullptr);
    ASSERT_EQ(Clothes(baby).GetNumItems(), garments + 3);
    baby->m_bubbleSuit.Get()->GoAway(baby, false);
    for (int32_t kind = eClothType_Bubble1; kind <= eClothType_Bubble3; ++kind)
        EXPECT_FALSE(Wears(baby, kind)) << kind;
    EXPECT_TRUE(Wears(baby, eClothType_Diaper));
    EXPECT_EQ(Clothes(baby).GetNumItems(), garments);
    delete baby->m_bubbleSuit.Get();
    delete baby;
}

// The brush reaches the head where its rectangle overlaps the strip of the
// baby's rectangle above the head line, 20 pixels over the head ball.
TEST_F(BabyBathTest, TheBrushBrushesTheHeadOnlyAboveTheHeadLine)
{
    BabySprite* baby = Baby();
    const XRect body = baby->GetDrawRect();
    const int line = baby->GetBallPoint(baby->MapFromUBall(11)).y - 20;
    ASSERT_GT(line, body.top);
    const int mid = (body.left + body.right) / 2;
    struct Case {
        const char* name;
        XRect brush;
        bool brushes;
    } cases[] = {
        {"over the top of the head", XRect(mid - 10, body.top - 5, mid + 10, line - 1), true},
        {"its top one pixel above the line", XRect(mid - 10, line - 1, mid + 10, line + 30), true},
        {"its top on the line", XRect(mid - 10, line, mid + 10, line + 30), false},
        {"on the body", XRect(mid - 10, line + 40, mid + 10, body.bottom), false},
        {"above the baby's rectangle", XRect(mid - 10, body.top - 30, mid + 10, body.top), false},
        {"beside the head", XRect(body.right, body.top, body.right + 20, line - 1), false},
    };
    auto* brush = new Sprite_Brus;
    EXPECT_TRUE(brush->GetBaskable() && brush->GetCaseable() && brush->GetHoleable() && brush->GetPresable());
    EXPECT_FALSE(brush->IsBrushingTopOfHead(nullptr));
    for (const Case& c : cases) {
        brush->SetDrawRect(c.brush);
        EXPECT_EQ(brush->IsBrushingTopOfHead(baby), c.brushes) << c.name;
        EXPECT_EQ(brush->IsOnTopOfHead(*baby), c.brushes) << c.name;
    }
    // Used, it leaves the hand that held it.
    brush->SetGrabbing(g_CursorSprite, nullptr);
    brush->SetUsed(baby);
    EXPECT_EQ(brush->GetGrabbing(), nullptr);
    delete brush;
    delete baby;
}

} // namespace
