// Dressing and undressing the starter baby as a character on the screen:
// items dropped near a ball, taken off by a click or by slot, all taken
// off; after every event the baby's glue ball shows where it did before.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Figure/StarterBabyFixture.h"
#include "FigureViewerDraw.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Script/ScriptSprite.h"

namespace {

// Starter baby balls.
constexpr int cBelly = 87;
constexpr int cSeat = 70;
constexpr int cHead = 7;
constexpr int cHipL = 33;
constexpr int cFootL = 59;
constexpr int cFootR = 60;

// A flat item of the slot repainting the balls.
FlatClothingInfo Flat(int32_t slot, std::vector<int> balls, int color = 40)
{
    FlatClothingInfo item;
    item.SetSlot(slot);
    item.SetDLLFileName("\\Resource\\Clothes\\Fixture.clo");
    item.SetLNZFileName(("\\Art\\Sprites\\Voda\\" + std::to_string(slot) + ".clz").c_str());
    for (int ball : balls) {
        FlatClothingBallInfo group;
        group.m_Ball = ball;
        group.m_Color = group.m_OrigColor = color;
        group.m_OutlineColor = -1;
        group.m_Outline = -1;
        item.m_BallGroups.Append(group);
    }
    return item;
}

// An add item of the slot: a column of n balls rising from the base ball,
// so a hat on the head makes the figure taller.
AddClothingInfo Add(int32_t slot, int base, int n)
{
    AddClothingInfo item;
    item.SetSlot(slot);
    item.SetDLLFileName("\\Resource\\Clothes\\Fixture.clo");
    item.SetLNZFileName(("\\Art\\Sprites\\Voda\\" + std::to_string(slot) + ".clz").c_str());
    item.m_AttachInfo.m_Slot = slot;
    item.m_AttachInfo.m_FittingScale1 = 100;
    item.m_AttachInfo.m_FittingScale2 = 130;
    item.m_AttachInfo.m_BallCount = n;
    item.m_AttachInfo.m_LineCount = 0;
    for (int i = 0; i < n; ++i) {
        BallAdd ball;
        ball.Init();
        // The first on the wearer's ball, each later one on the one before.
        ball.m_BaseBall = i == 0 ? base : i - 1;
        // In the starter baby's units (a head ball of 170).
        ball.m_Offset[1] = -60;
        ball.m_Size = 70;
        ball.m_Color = 100;
        ball.m_OutlineColor = -1;
        ball.m_ColorArea = -1;
        ball.m_Texture = -1;
        ball.m_BodyArea = eBodyArea_Extra;
        item.m_Balls.Append(ball);
        item.m_ColorSources.Append(-1);
    }
    return item;
}

class ClothingEventsTest : public ::testing::Test {
protected:
    TestSandbox sandbox{"clothingevents"};
    std::unique_ptr<FigureViewerFigure> baby;
    std::unique_ptr<ScriptSprite> chrz;
    XPoint glue;

    void SetUp() override
    {
        fixture::InstallStarterBaby(sandbox);
        baby = std::make_unique<FigureViewerFigure>(FigureViewerBaby());
        chrz = std::make_unique<ScriptSprite>();
        const FigureViewerSource source = FigureViewerBaby();
        chrz->InitScriptSprite(source.folder.c_str(), baby->Description(), source.tag.c_str(),
            sizeof(ScriptSprite), ScriptSpriteInitMode{});
        const BallState pose = baby->StateOf(FigureViewerPose{0, 20, 0, 0, 256, 0});
        chrz->GetCurBallState() = pose;
        chrz->GetNextBallState() = pose;
        const BallFrameEx& f = Figure().GetCartesianCoordinates(chrz->GetCurBallState());
        chrz->SetDrawRect(XRect(100, 80, 100 + f.m_Bounds[3] - f.m_Bounds[0], 80 + f.m_Bounds[4] - f.m_Bounds[1]));
        glue = GlueNow();
    }

    void TearDown() override
    {
        chrz.reset();
        baby.reset();
        DeleteGlobals();
    }

    XOrbel& Figure() { return *chrz->GetOrbel(); }
    Linez& Description() { return *chrz->GetLinez(); }
    Clothing& Set() { return *Description().GetClothing(); }

    // Where the glue ball shows now, measured on the figure.
    XPoint GlueNow()
    {
        XPoint at;
        Figure().GetBallOffset(at, chrz->GetCurBallState(), chrz->GetDrawRect(), chrz->GetGlueBall(-1));
        return at;
    }

    // Where a ball shows as last drawn.
    XPoint BallAt(int ball)
    {
        XPoint at;
        Figure().GetBallOffset(at, chrz->GetNextBallState(), chrz->GetDrawRect(), ball);
        return at;
    }

    // Dresses the baby without an event (as a loaded description is).
    void Wear(const ClothingInfo& item)
    {
        Set().AddTo(item, &Figure());
        Figure().ClothesAddOrbelChanged();
        ASSERT_TRUE(Set().IsBeingWorn(item.GetSlot(), false));
        // The character stands where it stands dressed.
        glue = GlueNow();
    }

    void ExpectGlueKept() { EXPECT_EQ(GlueNow(), glue); }
};

} // namespace

TEST_F(ClothingEventsTest, TheGlueBallIsItsDefaultUnlessABallOfTheFigureIsNamed)
{
    EXPECT_EQ(chrz->GetGlueBall(-1), Description().m_DefaultGlueBall);
    EXPECT_EQ(chrz->GetGlueBall(cHead), cHead);
    EXPECT_EQ(chrz->GetGlueBall(Description().GetTotalNumOrbel()), Description().m_DefaultGlueBall);
    EXPECT_EQ(Clothing::PrepareForClothingEvent(*chrz), glue);
}

TEST_F(ClothingEventsTest, PantsDroppedOnADiaperedBabyTakeTheDiaperOff)
{
    Wear(Flat(eClothType_Diaper, {cSeat}));
    zqvector<ClothingInfo*> items;
    FlatClothingInfo pants = Flat(eClothType_Pants, {cHipL, 32}, 60);
    items.Append(&pants);
    ASSERT_TRUE(Set().PutOnNearestEmptySlot(*chrz, items, BallAt(cHipL)));
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Diaper, false));
    EXPECT_TRUE(Set().IsBeingWorn(eClothType_Pants, false));
    EXPECT_EQ(Description().m_Color[cHipL], 60);
    // The caller keeps its own item: the set wears a copy.
    EXPECT_FALSE(pants.IsBeingWorn());
    ExpectGlueKept();
}

TEST_F(ClothingEventsTest, TheNearestCandidateGoesOnAfterEveryCandidateClearedItsWay)
{
    Wear(Flat(eClothType_Diaper, {cSeat}));
    Wear(Flat(eClothType_Socks, {cFootL, cFootR}));
    const int32_t added = Description().GetNumAddedOrbel();
    const XRect before = chrz->GetDrawRect();
    FlatClothingInfo jumper = Flat(eClothType_Jumper, {cBelly});
    AddClothingInfo hat = Add(eClothType_Hat, cHead, 3);
    zqvector<ClothingInfo*> items;
    items.Append(nullptr);
    items.Append(&jumper);
    items.Append(&hat);
    chrz->SetClean();
    ASSERT_TRUE(Set().PutOnNearestEmptySlot(*chrz, items, BallAt(cHead)));
    EXPECT_TRUE(Set().IsBeingWorn(eClothType_Hat, false));
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Jumper, false));
    // The jumper was looked at: the diaper and the socks are off all the same.
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Diaper, false));
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Socks, false));
    EXPECT_EQ(Description().GetNumAddedOrbel(), added + 3);
    // The hat made the figure taller: the rectangle moved to keep the baby
    // standing where it stood.
    EXPECT_NE(chrz->GetDrawRect(), before);
    EXPECT_TRUE(chrz->GetDirty());
    ExpectGlueKept();
}

TEST_F(ClothingEventsTest, AnItemThatDoesNotFitTheFigureIsNotKept)
{
    const int32_t added = Description().GetNumAddedOrbel();
    AddClothingInfo lost = Add(eClothType_Hat, 5000, 2);
    zqvector<ClothingInfo*> items;
    items.Append(&lost);
    EXPECT_FALSE(Set().PutOnNearestEmptySlot(*chrz, items, BallAt(cHead)));
    EXPECT_EQ(Set().GetNumItems(), 0);
    EXPECT_EQ(Description().GetNumAddedOrbel(), added);
    ExpectGlueKept();
}

TEST_F(ClothingEventsTest, NothingGoesOnACoveredOrTakenSlot)
{
    Wear(Flat(eClothType_Pants, {cHipL}));
    const int color = Description().m_Color[cSeat];
    const XRect before = chrz->GetDrawRect();
    FlatClothingInfo diaper = Flat(eClothType_Diaper, {cSeat});
    FlatClothingInfo pants = Flat(eClothType_Pants, {cSeat});
    zqvector<ClothingInfo*> items;
    items.Append(&diaper);
    items.Append(&pants);
    EXPECT_FALSE(Set().PutOnNearestEmptySlot(*chrz, items, BallAt(cSeat)));
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Diaper, false));
    EXPECT_EQ(Set().GetNumItems(), 1);
    EXPECT_EQ(Description().m_Color[cSeat], color);
    EXPECT_EQ(chrz->GetDrawRect(), before);
}

TEST_F(ClothingEventsTest, OfTwoCandidatesAtTheSameDistanceTheEarlierGoesOn)
{
    FlatClothingInfo glasses = Flat(eClothType_Glasses, {cHead});
    FlatClothingInfo hat = Flat(eClothType_Hat2, {cHead});
    zqvector<ClothingInfo*> items;
    items.Append(&glasses);
    items.Append(&hat);
    ASSERT_TRUE(Set().PutOnNearestEmptySlot(*chrz, items, BallAt(cBelly)));
    EXPECT_TRUE(Set().IsBeingWorn(eClothType_Glasses, false));
    EXPECT_FALSE(Set().IsBeingWorn(eClothType_Hat2, false));
    ExpectGlueKept();
}

TEST_F(ClothingEventsTest, ClicksTakeOffTheItemOnTheBallButNeverABubble)
{
    Wear(Flat(eClothType_Diaper, {cSeat}));
    Wear(Add(eClothType_Bubble1, cBelly, 2));
    Wear(Add(eClothType_Hat, cHead, 2));
    ASSERT_EQ(Set().GetAddItems().GetSize(), 2);
    const int32_t real = Description().GetNumRealOrbel();
    const AddClothingInfo& bubble = Set().GetAddItems()[0];
    const int bubbleBall = real + bubble.m_FirstAddedBall;
    const int hatBall = real + Set().GetAddItems()[1].m_FirstAddedBall + 1;

    ClothingSpec spec;
    struct Case {
        int ball;
        int32_t spare;
        int32_t remove;
        bool removed;
        int32_t slot;
    };
    const Case cases[] = {
        {cFootL, 0, 0, false, 0},                          // no item covers the foot
        {bubbleBall, 0, 0, false, 0},                      // clicks never take bubbles off
        {cSeat, eClothType_Diaper, 0, false, 0},           // the spared slot stays
        {cFootL, 0, eClothType_Socks, false, 0},           // no socks worn
        {hatBall, 0, 0, true, eClothType_Hat},             // an added ball of the hat
        {cSeat, 0, 0, true, eClothType_Diaper},            // a repainted ball
        {cFootL, 0, eClothType_Bubble1, true, eClothType_Bubble1}, // by slot, wherever the click
        {cSeat, 0, 0, false, 0},                           // nothing worn any more
    };
    for (const Case& c : cases) {
        spec.SetSlot(99);
        EXPECT_EQ(Set().RemoveItemFromChrz(*chrz, c.ball, spec, c.spare, c.remove), c.removed)
            << c.ball << " " << c.remove;
        EXPECT_EQ(spec.GetSlot(), c.slot) << c.ball << " " << c.remove;
        if (c.removed) {
            EXPECT_FALSE(Set().IsBeingWorn(c.slot, false));
            EXPECT_EQ(spec.GetLNZFileName(), "\\Art\\Sprites\\Voda\\" + std::to_string(c.slot) + ".clz");
        }
        ExpectGlueKept();
    }
    EXPECT_EQ(Set().GetNumItems(), 0);
    EXPECT_EQ(Description().GetNumAddedOrbel(), 18);
}

TEST_F(ClothingEventsTest, AllClothesComeOffAddItemsFirstEachFromTheLast)
{
    const int seatColor = Description().m_Color[cSeat];
    const int32_t added = Description().GetNumAddedOrbel();
    Wear(Flat(eClothType_Diaper, {cSeat}));
    Wear(Flat(eClothType_Socks, {cFootL, cFootR}));
    Wear(Add(eClothType_Hat, cHead, 3));
    Wear(Add(eClothType_Bubble2, cBelly, 1));
    const XRect dressed = chrz->GetDrawRect();

    zqvector<ClothingSpec> specs;
    specs.Append(ClothingSpec());
    Set().RemoveAllClothingFromChrz(*chrz, specs);
    ASSERT_EQ(specs.GetSize(), 4);
    const int32_t order[] = {eClothType_Bubble2, eClothType_Hat, eClothType_Socks, eClothType_Diaper};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(specs[i].GetSlot(), order[i]) << i;
    EXPECT_EQ(Set().GetNumItems(), 0);
    EXPECT_EQ(Description().m_Color[cSeat], seatColor);
    EXPECT_EQ(Description().GetNumAddedOrbel(), added);
    ExpectGlueKept();
    // Without the hat the figure is shorter: the rectangle moved down.
    EXPECT_GT(chrz->GetDrawRect().top, dressed.top);

    // Undressed, there is nothing to hand back.
    Set().RemoveAllClothingFromChrz(*chrz, specs);
    EXPECT_EQ(specs.GetSize(), 0);
}
