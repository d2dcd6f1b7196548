// The player's hands: which hand shows which group and owns the cursor, the
// depth tie to the baby, the pointer dragged while withdrawing, the way
// back to "Limbo", and art without its groups.

#include "HandHartFixture.h"

#include "Baby/BabySprite.h"
#include "Graphics/Filmstrip.h"
#include "World/Sprite_Hand.h"

namespace {

// Each group two frames of its own size, so the bounds tell them apart.
const char* const cHandStrip = R"(canvas 40 40
group RBRH
frame
  rect 0 0 10 10 1
end
frame
  rect 0 0 11 11 1
end
group RBLH
frame
  rect 0 0 12 12 2
end
frame
  rect 0 0 13 13 2
end
group RBRHBwd
frame
  rect 0 0 14 14 3
end
frame
  rect 0 0 15 15 3
end
group RBLHBwd
frame
  rect 0 0 16 16 4
end
frame
  rect 0 0 17 17 4
end
)";

// Fixture for the hands. A test first calls MakeHands, which fills the globals g_HandL and
// g_HandR; PickUp then works on those globals. The strip is already on disk by then, so a test
// that wants other art has to replace or remove it before MakeHands.
class HandTest : public HandHartTest {
protected:
    void SetUp() override
    {
        // The base must run first: WriteStrip writes into the sandbox it prepares.
        HandHartTest::SetUp();
        WriteStrip("Art/Sprites/Hand", "Hand_X1.flm", cHandStrip);
    }

    // The world's two hands, made as at start-up.
    void MakeHands()
    {
        g_HandL = new Sprite_Hand;
        g_HandL->InitHand(GetNewSessionID(1000));
        g_HandR = new Sprite_Hand;
        g_HandR->InitHand(GetNewSessionID(1000));
    }

    BabySprite* MakeBaby()
    {
        // The baby is added to the world and then moved into the current area, the room in which
        // the tests expect a holding hand to appear.
        auto* baby = new BabySprite;
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        baby->SetPhysical(false);
        return baby;
    }

    // Both hands take the baby as the baby does when it is picked up.
    static void PickUp(BabySprite* baby, bool facingRight)
    {
        // The two hands get opposite values in the second argument, and the values swap with the
        // facing. Facing left gives left false and right true; facing right gives the reverse. The
        // third argument is the facing itself, the same for both.
        g_HandL->HandBeginHoldingBaby(baby, facingRight, facingRight);
        g_HandR->HandBeginHoldingBaby(baby, !facingRight, facingRight);
    }

    // Looks the group's first frame up in the hand's own strip, so the expectations don't depend
    // on the order of groups in the description. It needs a hand that has a strip.
    static short Frame0Of(const Sprite_Hand& hand, const char* group)
    {
        return hand.GetFilmstrip()->GetCommentIndex(group);
    }

    void Step() { Frame(XPoint(5, 5), false); }
};

// Runs a whole hold and release for each facing, so both hands see both values of PickUp's second
// argument. Neither the cursor's owner nor the groups shown may change with it.
TEST_F(HandTest, TheRightHandAlwaysOwnsTheCursorAndShowsItsOwnGroups)
{
    MakeHands();
    BabySprite* baby = MakeBaby();
    for (bool facing : {false, true}) {
        SCOPED_TRACE(facing ? "facing right" : "facing left");
        PickUp(baby, facing);
        for (Sprite_Hand* hand : {g_HandL, g_HandR}) {
            EXPECT_EQ(hand->GetInHost(), m_Room);
            EXPECT_FALSE(hand->IsHandAvailable());
            EXPECT_EQ(hand->GetBabyHandIsWith(), baby);
            EXPECT_EQ(hand->GetFacingRight(), facing);
            // Nothing has placed the hands yet, so both stand in the middle of the shell, (320,
            // 240).
            EXPECT_EQ(hand->GetDrawPoint(), XPoint(cWidth / 2, cHeight / 2));
            EXPECT_EQ(hand->GetZFixZura(), baby);
            EXPECT_EQ(hand->GetZFixType(), eZFix_DirectlyInFront);
            EXPECT_TRUE(hand->GetZFixToDo());
            EXPECT_FALSE(hand->GetFilmstrip()->GetDone());
        }
        EXPECT_TRUE(g_HandR->GetHasCursor());
        EXPECT_FALSE(g_HandL->GetHasCursor());
        EXPECT_EQ(g_HandR->GetFilmstrip()->GetCurIndex(), Frame0Of(*g_HandR, "RBLH"));
        EXPECT_EQ(g_HandL->GetFilmstrip()->GetCurIndex(), Frame0Of(*g_HandL, "RBRH"));
        // 12 is the width of the first "RBLH" frame; "RBRH" would give 10. So the rectangle has
        // followed the group, not just the frame index.
        EXPECT_EQ(g_HandR->GetDrawRect().right - g_HandR->GetDrawRect().left, 12);

        // With false the hands only begin to withdraw: they change to the backward groups and keep
        // the baby until those have played.
        g_HandL->HandEndHoldingBaby(false);
        g_HandR->HandEndHoldingBaby(false);
        EXPECT_EQ(g_HandR->GetFilmstrip()->GetCurIndex(), Frame0Of(*g_HandR, "RBLHBwd"));
        EXPECT_EQ(g_HandL->GetFilmstrip()->GetCurIndex(), Frame0Of(*g_HandL, "RBRHBwd"));
        EXPECT_EQ(g_HandR->GetBabyHandIsWith(), baby) << "the baby is kept until the hand is done";
        // With true the release is finished at once, which leaves both hands free for the next
        // facing.
        g_HandL->HandEndHoldingBaby(true);
        g_HandR->HandEndHoldingBaby(true);
    }
}

TEST_F(HandTest, TheHandGoesBehindTheBabyOnTheTwelfthUpdateAndANewHoldRestartsTheCount)
{
    MakeHands();
    BabySprite* baby = MakeBaby();
    Sprite_Hand& hand = *g_HandL;
    hand.HandBeginHoldingBaby(baby, true, true);
    // Counting from 1 makes one update fewer than cFrontFrames, so the hand must still be in front
    // after the loop and the next update is the one that changes the tie.
    for (int i = 1; i < Sprite_Hand::cFrontFrames; ++i)
        hand.RunUpdate();
    EXPECT_EQ(hand.GetZFixType(), eZFix_DirectlyInFront);
    // Beginning the hold has already set this flag. It is cleared here so that finding it set
    // below proves the update asked for the new depth order itself.
    hand.SetZFixToDo(false);
    hand.RunUpdate();
    EXPECT_EQ(hand.GetZFixType(), eZFix_DirectlyBehind);
    EXPECT_EQ(hand.GetZFixZura(), baby);
    EXPECT_TRUE(hand.GetZFixToDo());

    // A new hold starts the count again.
    hand.HandBeginHoldingBaby(baby, true, true);
    EXPECT_EQ(hand.GetZFixType(), eZFix_DirectlyInFront);
    for (int i = 1; i < Sprite_Hand::cFrontFrames; ++i)
        hand.RunUpdate();
    EXPECT_EQ(hand.GetZFixType(), eZFix_DirectlyInFront);
    hand.RunUpdate();
    EXPECT_EQ(hand.GetZFixType(), eZFix_DirectlyBehind);

    // Without a baby nothing is tied, in front or behind.
    hand.HandBeginHoldingBaby(nullptr, true, true);
    // The hand was tied behind the baby a moment ago, so this also shows that a hold without a
    // baby removes an old tie.
    EXPECT_EQ(hand.GetZFixType(), eZFix_None);
    EXPECT_EQ(hand.GetZFixZura(), nullptr);
    for (int i = 0; i < Sprite_Hand::cFrontFrames; ++i)
        hand.RunUpdate();
    EXPECT_EQ(hand.GetZFixType(), eZFix_None);
}

TEST_F(HandTest, AWithdrawingOwningHandDragsThePointerThenGivesTheCursorBackAndGoesToLimbo)
{
    MakeHands();
    BabySprite* baby = MakeBaby();
    PickUp(baby, true);
    // A cursor type other than 0, so that the return to 0 at the end can be seen.
    XCursor::theirCursor->JumpCutToCursor(4, true);
    g_HandL->HandEndHoldingBaby(false);
    g_HandR->HandEndHoldingBaby(false);
    // Taken after the pick-up and the start of the release, so that only moves made inside the
    // loop are counted.
    const int warpsBefore = m_Backend->PointerWarpCount();

    int frames = 0;
    // The limit of 10 ends the loop even if the hand never reaches "Limbo"; the check of the frame
    // count then fails instead of the test hanging.
    while (g_HandR->GetInHost() != Limbo() && frames < 10) {
        // The baby places the hands every frame.
        const XPoint at(100 + frames * 10, 120 + frames);
        // The points are (100, 120), (110, 121) and (120, 122). The left hand stays far off at
        // (300, 300), so a pointer dragged by the wrong hand would miss the expected place.
        g_HandR->SetDrawPoint(at);
        g_HandL->SetDrawPoint(XPoint(300, 300));
        Step();
        ++frames;
        // This is checked on the last pass too: the update that sends the hand to "Limbo" still
        // moves the pointer first.
        EXPECT_EQ(Pointer(), OnScreen(at));
    }
    // Two frames play out; the update after the last one finds the strip
    // empty.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(m_Backend->PointerWarpCount() - warpsBefore, frames) << "only the owning hand moves the pointer";
    EXPECT_EQ(Pointer(), OnScreen(XPoint(120, 122)));
    EXPECT_EQ(XCursor::theirCursor->GetCurrentType(), 0);
    // The loop waited for the right hand only. The left one is done as well because its backward
    // group is also two frames long.
    for (Sprite_Hand* hand : {g_HandL, g_HandR}) {
        EXPECT_EQ(hand->GetInHost(), Limbo());
        EXPECT_TRUE(hand->IsHandAvailable());
        EXPECT_EQ(hand->GetBabyHandIsWith(), nullptr);
        EXPECT_FALSE(hand->GetHasCursor());
    }
}

TEST_F(HandTest, AnImmediateReleaseResetsTheCursorInTheSameCall)
{
    MakeHands();
    PickUp(MakeBaby(), false);
    // Type 5 must survive the left hand's release and go back to 0 only with the right hand's,
    // which is why the left is released first.
    XCursor::theirCursor->JumpCutToCursor(5, true);
    g_HandL->HandEndHoldingBaby(true);
    EXPECT_EQ(XCursor::theirCursor->GetCurrentType(), 5) << "the left hand does not own the cursor";
    g_HandR->HandEndHoldingBaby(true);
    EXPECT_EQ(XCursor::theirCursor->GetCurrentType(), 0);
    EXPECT_FALSE(g_HandR->GetHasCursor());
    EXPECT_EQ(g_HandR->GetInHost(), Limbo());
    EXPECT_EQ(g_HandR->GetBabyHandIsWith(), nullptr);
}

TEST_F(HandTest, FixRectsNeverChangesTheHandsRectangles)
{
    MakeHands();
    Sprite_Hand& hand = *g_HandL;
    // 20 by 30 fits no frame of the strip, whose frames are squares of 10 to 17, so a rectangle
    // recomputed from the art would show up here.
    hand.SetDrawRect(XRect(10, 20, 30, 50));
    hand.SetGrabRect(XRect(1, 2, 3, 4));
    for (bool all : {false, true}) {
        // Set again on each pass, because FixRects clears the flag even though it leaves the
        // rectangles alone.
        hand.SetMoved(true);
        hand.FixRects(all);
        EXPECT_FALSE(hand.GetMoved());
        EXPECT_EQ(hand.GetDrawRect(), XRect(10, 20, 30, 50));
        EXPECT_EQ(hand.GetGrabRect(), XRect(1, 2, 3, 4));
    }
}

TEST_F(HandTest, StartUpLeavesBothHandsUntouchableInLimbo)
{
    MakeHands();
    for (Sprite_Hand* hand : {g_HandL, g_HandR}) {
        EXPECT_EQ(hand->GetInHost(), Limbo());
        EXPECT_STREQ(hand->GetSName(), "Hand");
        EXPECT_EQ(hand->GetClassID(), 213);
        EXPECT_EQ(hand->GetAdjValue(eAdjFlavor), 22);
        EXPECT_FALSE(hand->GetGrabable() || hand->GetClipable() || hand->GetPhotable() || hand->GetPhysical() ||
                     hand->GetSaveable());
        EXPECT_TRUE(hand->IsHandAvailable());
        ASSERT_NE(hand->GetFilmstrip(), nullptr);
        // Both hands start with these bounds, even the left one, which shows "RBRH" once it holds
        // the baby.
        EXPECT_EQ(hand->GetDrawRect().right - hand->GetDrawRect().left, 12) << "the bounds of \"RBLH\"";
    }
}

TEST_F(HandTest, ArtWithoutTheGroupsLeavesTheFrameAsItWas)
{
    // Replaces the strip written by SetUp, and so has to come before MakeHands. Its two frames
    // differ in size, 8 by 6 and 20 by 20, to tell which one the rectangle came from.
    WriteStrip("Art/Sprites/Hand", "Hand_X1.flm", R"(canvas 40 40
group Other
frame
  rect 0 0 8 6 1
end
frame
  rect 0 0 20 20 1
end
)");
    MakeHands();
    Sprite_Hand& hand = *g_HandR;
    // Frame 1 rather than 0, so that a frame left alone can be told from one reset to the start.
    hand.GetFilmstrip()->SetCurIndex(1);
    hand.HandBeginHoldingBaby(MakeBaby(), false, true);
    EXPECT_EQ(hand.GetFilmstrip()->GetCurIndex(), 1);
    EXPECT_TRUE(hand.GetFilmstrip()->GetDone());
    // The rectangle takes frame 0's bounds, the missing group's answer.
    EXPECT_EQ(hand.GetDrawRect().right - hand.GetDrawRect().left, 8);
    EXPECT_EQ(hand.GetDrawRect().bottom - hand.GetDrawRect().top, 6);
    hand.HandEndHoldingBaby(false);
    // The missing backward group leaves the frame alone too. As the strip is already done, a
    // single step ends the release, where the full art takes three.
    EXPECT_EQ(hand.GetFilmstrip()->GetCurIndex(), 1);
    Step();
    EXPECT_EQ(hand.GetInHost(), Limbo()) << "nothing to play: done at the next update";
}

TEST_F(HandTest, MissingArtLeavesAHandThatDrawsNothingButStillHolds)
{
    // Undoes SetUp's strip before the hands are made, so they start without one.
    std::filesystem::remove_all(m_Sandbox.Program() / "Art/Sprites/Hand");
    MakeHands();
    Sprite_Hand& hand = *g_HandR;
    EXPECT_EQ(hand.GetFilmstrip(), nullptr);
    EXPECT_EQ(hand.GetInHost(), Limbo());
    hand.HandBeginHoldingBaby(MakeBaby(), false, true);
    EXPECT_EQ(hand.GetInHost(), m_Room);
    auto port = MakePort();
    // No pixels are checked; the call only has to get through without a strip.
    hand.Draw(nullptr, nullptr, port.get(), eStackDraw_Normal);
    hand.HandEndHoldingBaby(false);
    // Without a strip there is no withdrawal to wait for, so one step takes the hand to "Limbo"
    // even though the release was not immediate.
    Step();
    EXPECT_EQ(hand.GetInHost(), Limbo());
    EXPECT_EQ(XCursor::theirCursor->GetCurrentType(), 0);
}

} // namespace
