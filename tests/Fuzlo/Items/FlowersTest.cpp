// The Flowers bowl and its butterflies: the bowl's held replay and its eat
// offsets; butterflies that never perch on a sill in a room without windows
// and leave when their stay ends, lift off at the pointer inside its reach
// and not at it, lift off when their target moves, flutter in place with
// nothing to head for, share one jitter change a frame, tell the characters
// they are seen, go once out of sight, and lose a target deleted under
// them.

#include <gtest/gtest.h>

#include <cmath>

#include "FlowersItems.h"
#include "GardenFixture.h"
#include "Objects/Match.h"

namespace items {
namespace {

class FlowersTest : public GardenTest {
protected:
    void SetUp() override
    {
        GardenTest::SetUp();
        g_ShlGlobals->m_frameTick = 1;
    }

    Sprite_BFly_X1* Butterfly(const XPoint& at)
    {
        auto* b = new Sprite_BFly_X1;
        b->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*b, -1);
        b->SetDrawRect(XRect(at.x - 8, at.y - 6, at.x + 8, at.y + 6));
        return b;
    }

    // A block standing still, and a butterfly perched on it.
    Sprite_BFly_X1* PerchedOn(ZuraSprite& still)
    {
        Sprite_BFly_X1* b = Butterfly(XPoint(still.GetDrawPoint().x, still.GetDrawRect().top));
        b->SetFind(&still);
        b->m_Perched = true;
        b->m_HoverTimer = 1000;
        b->m_StayTimer = 10000;
        b->m_LastTargetX = still.GetHoldPoint().x;
        b->m_LastTargetY = still.GetHoldPoint().y;
        return b;
    }

    // The pointer, standing still at the point.
    static void PointerAt(const XPoint& at)
    {
        g_CursorSprite->SetDrawRect(XRect(at.x - 1, at.y - 1, at.x + 1, at.y + 1));
        g_CursorSprite->SetSpeed(0);
    }

    static void Frames(Sprite_BFly_X1& b, int n)
    {
        for (int i = 0; i < n; ++i) {
            NextFrame();
            b.RunUpdate();
        }
    }
};

TEST_F(FlowersTest, TheBowlReplaysItsHeldGroupOnlyWhileHeldAndAnswersItsEatOffsets)
{
    auto* bowl = new Sprite_Bowl_F1;
    bowl->InitToy(true, nullptr);
    g_Oberon.MoveZuraToHere(*bowl, -1);
    bowl->SetPhysical(false);
    GiveStrip(*bowl, {{"RestingA", 1, XRect(0, 0, 40, 40)}, {"GrabbedA", 2, XRect(0, 0, 40, 40)}});
    EXPECT_FALSE(bowl->IsThisAFoodContainer());
    EXPECT_EQ(bowl->GetAdjValue(eAdjVoda), 8);
    EXPECT_EQ(bowl->GetAdjValue(eAdjFlavor), 12);
    EXPECT_EQ(bowl->GetStateValue(), 2);
    const short grabbed = bowl->GetFilmstrip()->GetCommentIndex("GrabbedA");
    const auto frame = [bowl] {
        bowl->RunAlways();
        bowl->RunUpdate();
    };
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_LT(bowl->GetFilmstrip()->GetCurIndex(), grabbed) << "lying, it plays nothing of its own";
    bowl->SetGrabbing(g_CursorSprite, nullptr);
    int shown = 0;
    for (int i = 0; i < 12; ++i) {
        frame();
        shown += bowl->GetFilmstrip()->GetCurIndex() >= grabbed ? 1 : 0;
    }
    EXPECT_EQ(shown, 12) << "held, \"GrabbedA\" plays over and over";

    bowl->SetDrawRect(XRect(100, 100, 140, 140));
    const int y = 100 - 120 + 5;
    struct Case {
        int a;
        int x;
    } cases[] = {{100, -7}, {-10, 2}, {0, 0}, {64, -16}, {-64, 16}, {65, -15}, {-65, 15}, {-100, 7}, {128, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(bowl->GetEatOffset(c.a), XPoint(c.x, y)) << c.a;
}

TEST_F(FlowersTest, InARoomWithoutWindowsItNeverTakesASillAndLeavesWhenItsStayEnds)
{
    Sprite_BFly_X1* b = Butterfly(XPoint(300, 200));
    EXPECT_EQ(b->GetWindow(), -1);
    EXPECT_FALSE(b->GetGrabable());
    EXPECT_FALSE(b->GetSaveable());
    EXPECT_EQ(b->GetSpeed(), 1.0);
    b->SetStayTimer(3);
    Frames(*b, 2);
    EXPECT_FALSE(b->GetLeaving());
    Frames(*b, 1);
    EXPECT_TRUE(b->GetLeaving());
    EXPECT_EQ(b->GetWindow(), -1);
    // Seen, it flutters on; out of sight, it is gone.
    Frames(*b, 5);
    EXPECT_FALSE(b->GetShouldIBeDeleted());
    b->SetDrawRect(XRect(700, 200, 716, 212));
    Frames(*b, 1);
    EXPECT_TRUE(b->GetShouldIBeDeleted());
}

TEST_F(FlowersTest, WindowsWithoutPerchPointsOrNoneAtAllGiveNoSill)
{
    Garden().m_Indoor = true;
    Sprite_BFly_X1* b = Butterfly(XPoint(300, 200));
    EXPECT_EQ(b->GetWindow(), -1) << "no window in the list";
    Garden().GetWindowFrames().SetSize(2);
    for (int i = 0; i < 10; ++i) {
        b->PickAWindowSill();
        EXPECT_EQ(b->GetWindow(), -1) << "no perch points";
    }
    Garden().GetWindowFrames()[1].m_Points.Append(XPoint(50, 60));
    bool took = false;
    for (int i = 0; i < 40; ++i) {
        b->PickAWindowSill();
        EXPECT_NE(b->GetWindow(), 0);
        took = took || b->GetWindow() == 1;
    }
    EXPECT_TRUE(took);
    // A list that shrinks under it reads as no window.
    Garden().GetWindowFrames().SetSize(1);
    Frames(*b, 3);
}

TEST_F(FlowersTest, ThePointerLiftsAPerchedButterflyInsideItsReachButNotAtIt)
{
    for (int distance : {49, 50}) {
        ToySprite* still = NewBlock(XRect(300, 300, 340, 340));
        Sprite_BFly_X1* b = PerchedOn(*still);
        const XPoint at = b->GetDrawPoint();
        PointerAt(XPoint(at.x + distance, at.y));
        Frames(*b, 5);
        EXPECT_EQ(b->GetPerched(), distance == 50) << distance;
        EXPECT_EQ(b->GetTarget() != nullptr, distance == 50) << distance;
        Discard(*b);
        Discard(*still);
        g_Oberon.FixShouldIBeDeleted();
    }
}

TEST_F(FlowersTest, APerchedButterflyWhoseTargetMovesLiftsOffTheNextFrame)
{
    PointerAt(XPoint(600, 20));
    ToySprite* still = NewBlock(XRect(300, 300, 340, 340));
    Sprite_BFly_X1* b = PerchedOn(*still);
    Frames(*b, 3);
    EXPECT_TRUE(b->GetPerched());
    still->SetDrawRect(XRect(310, 300, 350, 340));
    Frames(*b, 1);
    EXPECT_FALSE(b->GetPerched());
    EXPECT_EQ(b->GetFlightSpeed(), 0.0);
}

TEST_F(FlowersTest, WithNothingStandingStillItFluttersInPlaceAndTriesAgain)
{
    PointerAt(XPoint(600, 20));
    g_CursorSprite->SetSpeed(3);
    Sprite_BFly_X1* b = Butterfly(XPoint(300, 200));
    b->SetHoverTimer(0);
    Frames(*b, 1);
    EXPECT_EQ(b->GetTarget(), nullptr);
    EXPECT_GE(b->GetHoverTimer(), 70);
    EXPECT_LE(b->GetHoverTimer(), 139);
    const XPoint start = b->GetDrawPoint();
    Frames(*b, 30);
    // Each frame moves it by at most its own jitter and the shared one.
    const double dx = b->GetDrawPoint().x - start.x;
    const double dy = b->GetDrawPoint().y - start.y;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), 30 * 6.0 + 1);
    // A block standing still is found next time, and flowers are preferred.
    NewBlock(XRect(100, 100, 140, 140));
    b->SetHoverTimer(0);
    Frames(*b, 1);
    EXPECT_NE(b->GetTarget(), nullptr);
    EXPECT_GE(b->GetHoverTimer(), 350);
}

TEST_F(FlowersTest, TwoButterfliesShareOneJitterChangeAFrame)
{
    Sprite_BFly_X1* one = Butterfly(XPoint(300, 200));
    Sprite_BFly_X1* two = Butterfly(XPoint(320, 220));
    const int before = Sprite_BFly_X1::s_SharedChanges;
    for (int i = 0; i < 4; ++i) {
        NextFrame();
        one->RunUpdate();
        two->RunUpdate();
    }
    EXPECT_EQ(Sprite_BFly_X1::s_SharedChanges - before, 4);
    EXPECT_GE(Sprite_BFly_X1::s_SharedRadius, 0.5);
    EXPECT_LE(Sprite_BFly_X1::s_SharedRadius, 3.0);
}

TEST_F(FlowersTest, ASeenButterflyTellsTheCharactersEveryFiftySixFrames)
{
    Sprite_BFly_X1* b = Butterfly(XPoint(300, 200));
    const auto told = [&] {
        int n = 0;
        for (const PushedEvent& e : PushedEventLog())
            n += e.object == b && static_cast<int>(e.event) == 19 ? 1 : 0;
        return n;
    };
    PushedEventLog().clear();
    g_ShlGlobals->m_frameTick = 56 * 3 - 1;
    Frames(*b, 56);
    EXPECT_EQ(told(), 1);
    // Out of sight it tells nobody.
    PushedEventLog().clear();
    b->SetFind(nullptr);
    b->SetDrawRect(XRect(-100, -100, -84, -88));
    b->SetHoverTimer(1000);
    g_ShlGlobals->m_frameTick = 56 * 5 - 1;
    NextFrame();
    b->RunUpdate();
    EXPECT_EQ(told(), 0);
}

TEST_F(FlowersTest, ATargetDeletedWhileTheButterflyHeadsThereIsLetGo)
{
    PointerAt(XPoint(600, 20));
    ToySprite* still = NewBlock(XRect(300, 300, 340, 340));
    Sprite_BFly_X1* b = Butterfly(XPoint(100, 100));
    b->SetFind(still);
    Frames(*b, 3);
    Discard(*still);
    g_Oberon.FixShouldIBeDeleted();
    EXPECT_EQ(b->GetTarget(), nullptr);
    Frames(*b, 3);
}

} // namespace
} // namespace items
