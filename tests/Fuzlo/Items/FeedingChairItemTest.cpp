// The feeding chair made from its module: its seat and sloping tray in both
// orientations, the tray spot a dropped toy lands on, one baby at a time,
// banging with rattling toys, the tray drawn by the chair or within the
// seated baby's figure, and damaged art.

#include "BathChairFixture.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Perchlet_X1.h"

namespace {

using namespace bathchair;

class FeedingChairItemTest : public BathChairTest {
protected:
    void SetUp() override
    {
        BathChairTest::SetUp();
        // Chairs are made from the installed module, so this has to come before the first call of
        // Chair. Tests that need damaged art install again over it.
        Install("Perchlet");
    }

    Sprite_Perchlet_X1* Chair(bool reversed = false, const XPoint& at = XPoint(300, 300))
    {
        static const auto normal = [](Sprite_Perchlet_X1& c) { c.init(false); };
        static const auto mirrored = [](Sprite_Perchlet_X1& c) { c.init(true); };
        // The two lambdas have different types; the unary plus turns both into plain function
        // pointers, so that the conditional has one type to give.
        Sprite_Perchlet_X1* chair = MakeItem<Sprite_Perchlet_X1>(cChairPath, at, reversed ? +mirrored : +normal);
        // An ASSERT cannot be used in a function that returns a value, so this only records the
        // failure, and a test that must stop checks the pointer again.
        EXPECT_NE(chair, nullptr);
        return chair;
    }

    // The point at (dx, dy) from the chair's draw rectangle's top-left.
    static XPoint At(const Sprite_Perchlet_X1& chair, int dx, int dy)
    {
        // Spots written this way stay right wherever the chair is placed.
        return XPoint(chair.GetDrawRect().left + dx, chair.GetDrawRect().top + dy);
    }
};

TEST_F(FeedingChairItemTest, SeatAndTrayPointsFollowTheDrawRectangleByOrientation)
{
    struct Case {
        XRect draw;
        bool reversed;
        XRect seat;
        XPoint spots[3];
    };
    // The seat runs from 20 to 80 below the top and ends at the right edge. Its left side lies 30
    // outside the draw rectangle, or 30 inside when reversed. The reversed tray points are not an
    // exact mirror: their offsets are (50, 70), (90, 65) and (130, 60), still numbered from left
    // to right. The tiny rectangle shows that the offsets are not scaled to the picture.
    const Case cases[] = {
        {XRect(100, 200, 260, 400), false, XRect(70, 220, 260, 280), {{130, 260}, {170, 265}, {205, 270}}},
        {XRect(100, 200, 260, 400), true, XRect(130, 220, 260, 280), {{150, 270}, {190, 265}, {230, 260}}},
        {XRect(0, 0, 10, 10), false, XRect(-30, 20, 10, 80), {{30, 60}, {70, 65}, {105, 70}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sprite_Perchlet_X1::SeatRectFor(c.draw, c.reversed), c.seat);
        for (int i = 0; i < 3; ++i) {
            const XTPoint<int> p = Sprite_Perchlet_X1::TrayPointFor(c.draw, c.reversed, i);
            EXPECT_EQ(XPoint(p.x, p.y), c.spots[i]) << i << (c.reversed ? " reversed" : "");
        }
    }
    // Made in the kitchen's order (init, then InitToy), each way round.
    for (bool reversed : {false, true}) {
        Sprite_Perchlet_X1* chair = Chair(reversed);
        ASSERT_NE(chair, nullptr);
        ASSERT_NE(chair->GetFilmstrip(), nullptr);
        ASSERT_NE(chair->GetTrayStrip(), nullptr);
        // The two orientations use different strips, told apart by the _Rev in the strip's name.
        EXPECT_EQ(std::string(chair->GetFilmstrip()->GetData().GetName()).find("_Rev") != std::string::npos, reversed);
        EXPECT_EQ(chair->IsReversed(), reversed);
        EXPECT_EQ(chair->GetSeatRect(), Sprite_Perchlet_X1::SeatRectFor(chair->GetDrawRect(), reversed));
        EXPECT_EQ(chair->GetSitAlignAngle(), reversed ? -30 : 30);
        // The baby's point lies 50 above the chair's and is the same both ways round; only the
        // angle changes sign.
        EXPECT_EQ(chair->GetSitAlignPoint(), XPoint(300, 250));
        // In a room its grab rectangle is its top 40 pixels.
        EXPECT_EQ(chair->GetGrabRect().bottom, chair->GetDrawRect().top + 40);
        Discard(*chair);
    }
}

TEST_F(FeedingChairItemTest, AMovedChairCarriesItsBabyAndToysByTheSameStep)
{
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair, nullptr);
    LogZura* baby = Baby("baby", chair->GetSitAlignPoint());
    LogZura* toy = Toy("toy", At(*chair, 70, 55));
    ASSERT_TRUE(chair->MoveZuraInside(*baby, nullptr));
    ASSERT_TRUE(chair->MoveZuraInside(*toy, nullptr));
    // The baby and the toy take their places here first. Their positions are read afterwards, so
    // that the difference below is the chair's step alone.
    chair->RunUpdate();
    chair->RunAlways();
    const XPoint babyAt = baby->GetDrawPoint();
    const XPoint toyAt = toy->GetDrawPoint();
    const XRect seat = chair->GetSeatRect();
    // The chair was made at (300, 300), so this is a step of 10 right and 4 up. No update runs in
    // between: the riders must already have moved once FixRects returns.
    chair->SetDrawPoint(XPoint(310, 296));
    chair->FixRects(false);
    EXPECT_EQ(baby->GetDrawPoint(), XPoint(babyAt.x + 10, babyAt.y - 4));
    EXPECT_EQ(toy->GetDrawPoint(), XPoint(toyAt.x + 10, toyAt.y - 4));
    EXPECT_EQ(chair->GetSeatRect(), XRect(seat.left + 10, seat.top - 4, seat.right + 10, seat.bottom - 4));
    // Held, it lies in no room: nothing can be dropped on it and the whole
    // picture grabs.
    g_Oberon.MoveZuraToHost(*chair, *g_CursorSprite, -1);
    // The grab rectangle depends on where the chair is, so it is worked out again after the change
    // of host.
    chair->FixRects(true);
    EXPECT_EQ(chair->GetGrabRect(), chair->GetDrawRect());
    EXPECT_EQ(chair->GetDropTest(*toy), 0);
}

TEST_F(FeedingChairItemTest, AToyLandsOnTheNearestSpotWithTiesToTheMiddleAndATakenSpotRefuses)
{
    Sprite_Perchlet_X1* chair = Chair();
    // Offsets from the draw rectangle's top-left; the tray points lie at
    // (30, 60), (70, 65) and (105, 70).
    const struct {
        XPoint offset;
        int spot;
    } cases[] = {{{30, 60}, 0}, {{70, 65}, 1}, {{105, 70}, 2}, {{50, 61}, 1}, {{88, 65}, 1}, {{89, 66}, 2},
        {{0, 40}, 0}, {{160, 79}, 2}, {{67, 40}, 1}};
    // The answers fit distances rounded to whole pixels. (50, 61) is 20.02 from spot 0 and 20.4
    // from spot 1, a tie at 20 that goes to the middle; (88, 65) is 18 from spot 1 and 17.7 from
    // spot 2, again a tie. (89, 66) gives 19 against 16, so spot 2 wins.
    for (const auto& c : cases)
        EXPECT_EQ(chair->NearestTraySpot(At(*chair, c.offset.x, c.offset.y)), c.spot) << c.offset.x << "," << c.offset.y;

    // Both toys are nearest to spot 0: the second is about 14 from it and 34 from spot 1.
    LogZura* first = Toy("first", At(*chair, 30, 50));
    LogZura* second = Toy("second", At(*chair, 40, 50));
    ASSERT_TRUE(chair->MoveZuraInside(*first, nullptr));
    EXPECT_EQ(chair->GetTraySprite(0), first);
    // A toy on the tray makes the chair not empty, but only a baby makes it occupied.
    EXPECT_FALSE(chair->IsChairEmpty());
    EXPECT_FALSE(chair->GetOccupied());
    // The nearest spot taken: refused although spots 1 and 2 are free.
    EXPECT_FALSE(chair->MoveZuraInside(*second, nullptr));
    // A refused toy keeps the host it had.
    EXPECT_EQ(second->GetInHost(), static_cast<Host*>(m_Room));
    EXPECT_EQ(chair->GetTraySprite(1), nullptr);
    EXPECT_EQ(chair->GetTraySprite(2), nullptr);
    // On the tray, a toy sits half its height above its spot.
    chair->RunUpdate();
    EXPECT_EQ(first->GetDrawPoint(), At(*chair, 30, 60 - 10));
    // Taken away, its spot is free again.
    g_Oberon.MoveZuraToHost(*first, *m_Room, -1);
    EXPECT_EQ(chair->GetTraySprite(0), nullptr);
    EXPECT_TRUE(chair->IsChairEmpty());
}

TEST_F(FeedingChairItemTest, TheDropTestTakesWhatIsLetGoOverTheSeat)
{
    Sprite_Perchlet_X1* chair = Chair();
    const XRect seat = chair->GetSeatRect();
    const struct {
        // The seat includes its left and top edges but not its right and bottom ones, so the last
        // pixel inside is one less than right and bottom.
        XPoint at;
        EDrop drop;
    } cases[] = {{{seat.left, seat.top}, 2}, {{seat.right - 1, seat.bottom - 1}, 2}, {{seat.right, seat.top}, 0},
        {{seat.left, seat.bottom}, 0}, {{seat.left - 1, seat.top}, 0}};
    LogZura* toy = Toy("toy", XPoint(0, 0));
    for (const auto& c : cases) {
        // The toy's draw point decides, not whether its picture overlaps the seat.
        toy->SetDrawPoint(c.at);
        EXPECT_EQ(chair->GetDropTest(*toy), c.drop) << c.at.x << "," << c.at.y;
    }
}

TEST_F(FeedingChairItemTest, OneBabyAtATimeDrawsTheTrayWithinItsFigure)
{
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair, nullptr);
    LogZura* baby = Baby("baby", chair->GetSitAlignPoint());
    LogZura* other = Baby("other", chair->GetSitAlignPoint());
    ASSERT_TRUE(chair->MoveZuraInside(*baby, nullptr));
    EXPECT_TRUE(chair->GetOccupied());
    // Seating writes the chair into the baby's next ball state as an extra sprite on the tray
    // ball; that is how the figure comes to draw the tray.
    EXPECT_EQ(baby->GetNextBallState().m_ExtraSprite.Get(), chair);
    EXPECT_EQ(baby->GetNextBallState().m_ExtraSpriteBall, Sprite_Perchlet_X1::cTrayBall);
    // A second baby over the seat lands where it is let go.
    other->SetDrawPoint(chair->GetSitAlignPoint());
    EXPECT_EQ(chair->GetDropTest(*other), 1);
    // Moving in refuses by itself, even when the caller does not heed the drop test.
    EXPECT_FALSE(chair->MoveZuraInside(*other, nullptr));
    EXPECT_EQ(chair->GetOccupant(), baby);
    // The refused baby's state must stay untouched, or a figure outside the chair would draw the
    // tray as well.
    EXPECT_EQ(other->GetNextBallState().m_ExtraSprite.Get(), nullptr);
    EXPECT_EQ(other->GetInHost(), static_cast<Host*>(m_Room));
    // Lifted out, its figure no longer draws the tray.
    g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
    EXPECT_FALSE(chair->GetOccupied());
    EXPECT_EQ(baby->GetNextBallState().m_ExtraSprite.Get(), nullptr);
    EXPECT_TRUE(chair->MoveZuraInside(*other, nullptr));
}

TEST_F(FeedingChairItemTest, BangingRunsTwelveDrawnFramesWhileTheToysRattleAndSettle)
{
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair, nullptr);
    LogZura* toy = Toy("toy", At(*chair, 70, 55));
    ASSERT_TRUE(chair->MoveZuraInside(*toy, nullptr));
    XDrawPort port;
    chair->SetUsed(nullptr);
    for (int frame = 0; frame < Sprite_Perchlet_X1::cBangFrames; ++frame) {
        // Only drawing moves the banging on. RunUpdate shakes the toys but leaves the frame as it
        // is, so each turn of the loop advances by one.
        EXPECT_EQ(chair->GetBangFrame(), frame);
        chair->RunUpdate();
        // Spot 1, where the toy went: (70, 55) is nearest to the middle point.
        const XTPoint<int> j = chair->GetTrayJiggle(1);
        EXPECT_TRUE(j.x >= -3 && j.x <= 3 && j.y >= -3 && j.y <= 3);
        // The restart goes back to frame 0 and the five draws bring it up to 5 again, so the outer
        // loop stays in step.
        if (frame == 5) {
            // A second bang starts again.
            chair->SetUsed(nullptr);
            EXPECT_EQ(chair->GetBangFrame(), 0);
            for (int again = 0; again < 5; ++again)
                chair->DrawExtraHackedStacked(&port);
        }
        chair->DrawExtraHackedStacked(&port);
    }
    // After the last drawn frame -1 stands for no banging; the next update then puts the toy back
    // on its exact place.
    EXPECT_EQ(chair->GetBangFrame(), -1);
    chair->RunUpdate();
    EXPECT_EQ(chair->GetTrayJiggle(1), XTPoint<int>(0, 0));
    EXPECT_EQ(toy->GetDrawPoint(), At(*chair, 70, 65 - 10));
    // Each bang uses the tray toys three times in four.
    for (int i = 0; i < 400; ++i)
        chair->SetUsed(nullptr);
    // About 300 uses are expected from 400 bangs, with a spread of roughly 9, so a range of 50
    // either way allows for chance.
    EXPECT_GT(toy->m_Uses, 250);
    EXPECT_LT(toy->m_Uses, 350);
    // The banging pauses while the chair shows another group than resting.
    chair->GetFilmstrip()->SetCurrentGroup("GrabbedA");
    chair->DrawExtraHackedStacked(&port);
    // The last SetUsed left the frame at 0, and a draw during GrabbedA must not move it.
    EXPECT_EQ(chair->GetBangFrame(), 0);
}

TEST_F(FeedingChairItemTest, TheChairDrawsTheTrayOnlyWithoutABabyAndTheToysLast)
{
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair, nullptr);
    LogZura* toy = Toy("toy", At(*chair, 30, 55));
    LogZura* baby = Baby("baby", chair->GetSitAlignPoint());
    // The toy and the baby write into one log, so it shows the order in which they were drawn.
    DrawLog log;
    toy->m_Log = &log;
    baby->m_Log = &log;
    ASSERT_TRUE(chair->MoveZuraInside(*toy, nullptr));
    XDrawPort port;
    // The tray shows as the banging advances by its draws.
    chair->SetUsed(nullptr);
    chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(log, DrawLog{"toy"});
    // The log holds no entry for the tray itself, so the bang frame serves as the sign: it goes up
    // by one when the chair draws the tray.
    EXPECT_EQ(chair->GetBangFrame(), 1) << "the chair drew the tray";

    ASSERT_TRUE(chair->MoveZuraInside(*baby, nullptr));
    log.clear();
    chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    // The toys come after the baby so that they lie in front of it.
    EXPECT_EQ(log, (DrawLog{"baby", "toy"}));
    EXPECT_EQ(chair->GetBangFrame(), 1) << "the baby's figure draws the tray";

    g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
    log.clear();
    chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
    EXPECT_EQ(log, DrawLog{"toy"});
    // The count goes on from 1, as the banging only waited while the baby sat there.
    EXPECT_EQ(chair->GetBangFrame(), 2);
}

TEST_F(FeedingChairItemTest, SpeedIsCappedAndAdjectivesAreChosenOnlyWhenNew)
{
    Sprite_Perchlet_X1* chair = Chair();
    EXPECT_EQ(chair->GetAdjValue(eAdjVoda), Sprite_Perchlet_X1::cItemType);
    EXPECT_EQ(chair->GetAdjValue(eAdjSize), 100);
    // Mass and friction are picked at random for a new chair, so only their limits can be checked.
    EXPECT_GE(chair->GetAdjValue(eAdjMass), 70);
    EXPECT_LE(chair->GetAdjValue(eAdjMass), 80);
    EXPECT_GE(chair->GetAdjValue(eAdjFriction), 70);
    EXPECT_LE(chair->GetAdjValue(eAdjFriction), 74);
    EXPECT_FALSE(chair->GetSaveable());
    EXPECT_FALSE(chair->GetCleanable());
    EXPECT_FALSE(chair->GetBumpable());
    EXPECT_TRUE(chair->GetDodgeable());
    EXPECT_EQ(chair->GetCleanUpOrder(), 2);
    // Asked through the const base type, the same object answers 1, so code that holds it that way
    // does not see the chair's 2.
    EXPECT_EQ(static_cast<const ZuraSprite&>(*chair).GetCleanUpOrder(), 1) << "the base keeps its stored order";
    chair->SetSpeed(120.0);
    // The cap is looked for after an update, not straight after SetSpeed.
    chair->RunUpdate();
    EXPECT_LE(chair->GetSpeed(), 40.0);

    // Made straight from the module, without the init call that Chair passes along, so that an
    // adjective can be set before InitToy runs.
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, cChairPath, 0);
    auto* restored = dynamic_cast<Sprite_Perchlet_X1*>(made);
    ASSERT_NE(restored, nullptr);
    // A mass of 5 lies outside the 70 to 80 picked for a new chair, so finding it afterwards
    // proves that InitToy kept the value.
    restored->SetAdjValue(eAdjMass, 5);
    restored->InitToy(false, nullptr);
    EXPECT_EQ(restored->GetAdjValue(eAdjMass), 5);
    Discard(*restored);
}

TEST_F(FeedingChairItemTest, TakenOutOfAClosetInTheHandItNoLongerPlaysItsDropGroup)
{
    Sprite_Perchlet_X1* chair = Chair();
    auto* closet = Make<ClosetHost>("closet", XRect(0, 0, 300, 300), m_Room);
    closet->InitHost(eOpen_Full, false, 0);
    g_Oberon.MoveZuraToHost(*chair, *closet, -1);
    // The chair is grabbed while still in the closet and only then moved out, which is what calls
    // for the TakeOutA group.
    chair->SetGrabbing(g_CursorSprite, nullptr);
    g_Oberon.MoveZuraToHere(*chair, -1);
    Filmstrip& strip = *chair->GetFilmstrip();
    XRect r;
    strip.Update(r);
    EXPECT_EQ(strip.GetCurIndex(), strip.GetCommentIndex("TakeOutA"));
    // Clears what is queued, so the strip can be unfinished afterwards only if RunClicksDropped
    // has pushed something.
    strip.Reset(false);
    chair->RunClicksDropped(nullptr, nullptr);
    EXPECT_TRUE(strip.GetDone()) << "no DroppedA pushed";
}

TEST_F(FeedingChairItemTest, ADeletedChairLeavesNoTrayInTheSeatedBabysFigure)
{
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair, nullptr);
    LogZura* baby = Baby("baby", chair->GetSitAlignPoint());
    ASSERT_TRUE(chair->MoveZuraInside(*baby, nullptr));
    // A copy outside the baby's own states, so clearing only those would not be enough to pass the
    // last check.
    BallState kept = baby->GetNextBallState();
    g_Oberon.MoveZuraToHost(*baby, *m_Room, -1);
    ASSERT_TRUE(chair->MoveZuraInside(*baby, nullptr));
    g_Oberon.MoveZuraToHost(*chair, *m_Limbo, -1);
    delete chair;
    // A link left behind would have the figure draw through a chair that no longer exists.
    EXPECT_EQ(baby->GetNextBallState().m_ExtraSprite.Get(), nullptr);
    EXPECT_EQ(baby->GetCurBallState().m_ExtraSprite.Get(), nullptr);
    EXPECT_EQ(kept.m_ExtraSprite.Get(), nullptr) << "every copy of the state lets go";
}

TEST_F(FeedingChairItemTest, ATrayWithoutBangingOrWithAShortBangDrawsNoFrameFromOutsideItsGroup)
{
    // This tray has five banging frames for a bang of twelve, and no BangingRev group at all.
    Install("Perchlet", Replacing("perchlet_tray_x1", {{"RestingA", 1, XRect(0, 0, 120, 20)},
                                                           {"Banging", 5, XRect(0, 0, 120, 20)}}));
    Sprite_Perchlet_X1* chair = Chair();
    ASSERT_NE(chair->GetTrayStrip(), nullptr);
    const int banging = chair->GetTrayStrip()->GetCommentIndex("Banging");
    // Step 11 is past the five frames, so it stays on the fifth, at offset 4, and does not run on
    // into whatever follows the group.
    EXPECT_EQ(chair->TrayFrame("Banging", 11), banging + 4) << "held at its last frame";
    EXPECT_EQ(chair->TrayFrame("BangingRev", 0), -1);
    Discard(*chair);
    XDrawPort port;
    for (bool reversed : {false, true}) {
        Sprite_Perchlet_X1* c = Chair(reversed);
        c->SetUsed(nullptr);
        for (int i = 0; i < Sprite_Perchlet_X1::cBangFrames; ++i)
            c->DrawExtraHackedStacked(&port);
        // The banging counts its draws whether or not there is a frame to show, so it ends on time
        // for the reversed chair too.
        EXPECT_EQ(c->GetBangFrame(), -1);
        c->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        Discard(*c);
    }
}

TEST_F(FeedingChairItemTest, AModuleWithoutItsStripsOrSoundsMakesAChairThatDrawsNothingAndKeepsGoing)
{
    // One part is left out at a time: the chair's strip, the tray's strip, then the sounds.
    for (const char* missing : {"Perchlet_X1", "perchlet_tray_x1", "Sounds_Perchlet_X1"}) {
        Install("Perchlet", Without(missing));
        Sprite_Perchlet_X1* chair = Chair();
        ASSERT_NE(chair, nullptr) << missing;
        LogZura* toy = Toy("toy", chair->GetDrawPoint());
        // The answer is not checked, as this test only asks that the calls below run through with
        // or without a toy on the tray.
        chair->MoveZuraInside(*toy, nullptr);
        XDrawPort port;
        chair->SetUsed(nullptr);
        chair->SetGrabbing(g_CursorSprite, nullptr);
        chair->RunUpdate();
        chair->RunClicksDropped(nullptr, nullptr);
        chair->Draw(nullptr, nullptr, &port, eStackDraw_Normal);
        chair->PlayFoleySound(0, -1);
        // The chair goes before the toy it may be holding, and both go before the next module is
        // installed.
        Discard(*chair);
        Discard(*toy);
    }
}

} // namespace
