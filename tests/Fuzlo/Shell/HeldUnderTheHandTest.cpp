// A baby lifted with the right button stays under the hand, whatever the
// pointer did in the frame of the press or of the let-go: the pointer may
// reach the baby and the button go down in one frame (a tablet, a touch
// screen, a remote desktop, a quick hand), and it may move and the button
// come up in one frame. Lifted from every place a baby rests in the shipped
// rooms: the floor, the tub, the changing table, the crib, the feeding chair
// and a pillow.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "WholeProgramTest.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "World/Area_Garbstow.h"
#include "World/Ledge.h"

namespace {

class HeldUnderTheHandTest : public WholeProgramTest {
protected:
    static bool HeldOverlap(const XRect& a, const XRect& b)
    {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    }

    static XPoint Body(BabySprite& baby) { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(2))); }
    static XPoint Seat(BabySprite& baby) { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(17))); }

    // How far the point lies outside the baby's drawn rectangle (0 inside).
    static int Outside(BabySprite& baby, XPoint p)
    {
        const XRect r = baby.GetDrawRect();
        const int dx = std::max({r.left - p.x, 0, p.x - r.right});
        const int dy = std::max({r.top - p.y, 0, p.y - r.bottom});
        return std::max(dx, dy);
    }

    // The quick lift: the pointer waits `from` away from the baby's body
    // (or another of its universal balls), then reaches it and the right button goes down in the same frame.
    // Whether the baby is held.
    static bool QuickLift(BabySprite& baby, XPoint from, int ball = 2)
    {
        const auto grip = [&] { return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(ball))); };
        for (int tries = 0; tries < 5 && baby.GetCurState() != eBabyState_Held; ++tries) {
            if (tries > 0) {
                g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                RunFrames(3);
            }
            const XPoint at = grip();
            MovePointerTo(XPoint(at.x - from.x, at.y - from.y));
            RunFrames(2);
            MovePointerTo(grip());
            g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
            g_FuzloApp.DoWM_TIMER();
        }
        return baby.GetCurState() == eBabyState_Held;
    }

    // The held baby is under the pointer in the frame of the press and
    // stays there while it is carried `by` in steps and held still.
    static void ExpectUnderTheHand(BabySprite& baby, XPoint by)
    {
        const XPoint pressed = g_ShlGlobals->m_mouseHistory[0];
        EXPECT_EQ(Outside(baby, pressed), 0) << "in the frame of the press";
        RunFrames(3);
        EXPECT_EQ(Outside(baby, pressed), 0) << "held";
        XPoint pointer = pressed;
        for (int i = 0; i < 10; ++i) {
            pointer = XPoint(pointer.x + by.x / 10, pointer.y + by.y / 10);
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
        }
        for (int i = 0; i < 14; ++i) {
            g_FuzloApp.DoWM_TIMER();
            pointer = g_ShlGlobals->m_mouseHistory[0];
            EXPECT_EQ(Outside(baby, pointer), 0) << "carried, frame " << i;
        }
    }

    // The baby let go after the pointer jumped `by` in the frame of the
    // let-go: it lands where the hand let it go.
    static void LetGoOnTheMove(BabySprite& baby, XPoint by)
    {
        const XPoint before = g_ShlGlobals->m_mouseHistory[0];
        const XPoint to(before.x + by.x, before.y + by.y);
        MovePointerTo(to);
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        ASSERT_NE(baby.GetCurState(), eBabyState_Held);
        EXPECT_EQ(Outside(baby, to), 0) << "let go";
    }

    // Lifted with the pointer resting on the body first.
    static void Lift(BabySprite& baby)
    {
        for (int tries = 0; tries < 5 && baby.GetCurState() != eBabyState_Held; ++tries) {
            if (tries > 0) {
                g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
                RunFrames(10);
            }
            for (int i = 0; i < 2; ++i) {
                MovePointerTo(Body(baby));
                g_FuzloApp.DoWM_TIMER();
            }
            g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
            g_FuzloApp.DoWM_TIMER();
        }
        ASSERT_EQ(baby.GetCurState(), eBabyState_Held);
    }

    static void CarryInto(BabySprite& baby, const std::function<XPoint()>& tracked, XPoint to)
    {
        ASSERT_NO_FATAL_FAILURE(Lift(baby));
        CarryTheHeldBabyAndLetGo(baby, tracked, to);
    }
};

// From the playroom's floor, with the last move of the report: the
// pointer came (+192, -81) in the frame of the press.
TEST_F(HeldUnderTheHandTest, LiftedFromTheFloorInTheFrameThePointerReachedIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    RunFrames(40);
    for (const XPoint from : {XPoint(192, -81), XPoint(-150, 60), XPoint(0, 0)}) {
        SCOPED_TRACE(std::to_string(from.x) + "," + std::to_string(from.y));
        RunUntil([&] { return baby->GetCurState() != eBabyState_Dropped; }, 14 * 10);
        ASSERT_TRUE(QuickLift(*baby, from));
        ExpectUnderTheHand(*baby, XPoint(100, -60));
        LetGoOnTheMove(*baby, XPoint(-120, 50));
        RunFrames(30);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The dressing room's tub and changing table.
TEST_F(HeldUnderTheHandTest, LiftedFromTheTubAndFromTheChangingTable)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Garbstow"));
    auto* room = dynamic_cast<Area_Garbstow*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(room->GetBathTub());
    ASSERT_NE(tub, nullptr);
    const XPoint seat = tub->GetSitAlignPoint();
    ASSERT_NO_FATAL_FAILURE(CarryInto(*baby, [&] { return baby->GetSpriteLocation1(baby); },
        XPoint(seat.x, seat.y - 100)));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_Sudsvat; }, 14 * 20)) << "bathing";
    RunFrames(30);
    ASSERT_TRUE(QuickLift(*baby, XPoint(150, -70)));
    ExpectUnderTheHand(*baby, XPoint(-200, -40));
    EXPECT_FALSE(tub->GetOccupied());
    EXPECT_EQ(baby->GetInHost(), &g_Oberon.GetHere()) << "out of the water";

    zqvector<XTSmartPtr<Ledge*>> tables;
    room->GetTableCouchList(tables);
    ASSERT_GT(tables.GetSize(), 0);
    Ledge* table = tables[0].Get();
    ASSERT_NO_FATAL_FAILURE(CarryTheHeldBabyAndLetGo(*baby, [&] { return Seat(*baby); }, table->GetSeatPoint()));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_ChangingTable; }, 14 * 20)) << "on the table";
    RunFrames(30);
    ASSERT_TRUE(QuickLift(*baby, XPoint(-160, 80)));
    ExpectUnderTheHand(*baby, XPoint(150, -30));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The nursery's crib: the baby sits behind the crib's front, which hides
// its legs, and is lifted out from there.
TEST_F(HeldUnderTheHandTest, LiftedFromTheCrib)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Nursery"));
    zqvector<XTSmartPtr<Ledge*>> places;
    g_Oberon.GetHere().GetTableCouchList(places);
    ASSERT_GT(places.GetSize(), 0);
    const XRect bounds = places[0].Get()->GetBounds();
    // The window below the crib's front (down to where its legs stand on
    // the floor), seen first with the baby away on the floor.
    ZuraSprite* crib = g_Oberon.GetHere().GetFixtureSprite();
    ASSERT_NE(crib, nullptr);
    const XRect front = crib->GetDrawRect();
    const XRect below(front.left, front.bottom, front.right, front.bottom + 60);
    ASSERT_FALSE(HeldOverlap(baby->GetDrawRect(), below));
    const std::vector<unsigned char> empty = FramePixels(below);
    ASSERT_NO_FATAL_FAILURE(CarryInto(*baby, [&] { return Seat(*baby); },
        XPoint((bounds.left + bounds.right) / 2, bounds.bottom - 40)));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_InCrib; }, 14 * 20)) << "in the crib";
    RunFrames(30);
    // Behind the front: nothing of the baby shows below it.
    EXPECT_EQ(FramePixels(below), empty) << "the baby hangs below the crib's front";
    ShotIfAsked("CUBBIT_SHOT_CRIB");
    ASSERT_TRUE(QuickLift(*baby, XPoint(-190, 90)));
    ExpectUnderTheHand(*baby, XPoint(-200, 120));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The kitchen's feeding chair.
TEST_F(HeldUnderTheHandTest, LiftedFromTheFeedingChair)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoTo(*baby, "Kitchen"));
    Sprite_Perchlet_X1* chair = nullptr;
    zqvector<ZuraSprite*> contents;
    g_Oberon.GetHere().GetHostList(contents, Match(), 0);
    for (int i = 0; i < contents.GetSize() && chair == nullptr; ++i)
        chair = dynamic_cast<Sprite_Perchlet_X1*>(contents[i]);
    ASSERT_NE(chair, nullptr);
    const XPoint sit = chair->GetSitAlignPoint();
    ASSERT_NO_FATAL_FAILURE(CarryInto(*baby, [&] { return Seat(*baby); }, XPoint(sit.x, sit.y - 40)));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_Perchlet; }, 14 * 20)) << "in the chair";
    RunFrames(30);
    // Pressed on the head, above the chair's tray.
    ASSERT_TRUE(QuickLift(*baby, XPoint(180, 60), 1));
    ExpectUnderTheHand(*baby, XPoint(200, 80));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A pillow laid on the playroom's floor.
TEST_F(HeldUnderTheHandTest, LiftedFromAPillow)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const XRect view = g_ShlGlobals->GetShlRect();
    ToySprite* pillow = TakeOut("\\Resource\\Voda\\Snowcush.toy", XPoint(view.right / 2 + 150, view.bottom - 170));
    ASSERT_NE(pillow, nullptr);
    RunFrames(20);
    const XPoint middle = pillow->GetDrawPoint();
    ASSERT_NO_FATAL_FAILURE(CarryInto(*baby, [&] { return g_ShlGlobals->m_mouseHistory[0]; }, middle));
    ASSERT_TRUE(RunUntil([&] { return baby->GetCurState() == eBabyState_OnPillow; }, 14 * 20)) << "on the pillow";
    RunFrames(30);
    ASSERT_TRUE(QuickLift(*baby, XPoint(-170, -90)));
    ExpectUnderTheHand(*baby, XPoint(-250, -50));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

} // namespace
