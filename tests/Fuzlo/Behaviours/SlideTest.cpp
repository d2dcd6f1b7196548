// The slide: a baby put at the top slides down faster and faster, lands and
// the goal succeeds; in the back yard only its depth is tied to the room's
// fixture sprite while it slides.
#include "BehaviourFixture.h"

#include "Behaviours/Slide.h"
#include "Objects/ToySprite.h"
#include "World/Ledge.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cSlideLanding = 611; // coming down
constexpr int cSlideOtherLanding = 612; // the other way of coming down
constexpr int cWobbleFrom = 8; // the frames of the slide that wobble sideways
constexpr int cWobbleTo = 15;

class SlideFixture : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class SlideTest : public BehaviourTest {
protected:
    struct Run {
        std::vector<XPoint> steps;     // the body's move in each sliding frame
        std::vector<ZuraSprite*> tied; // the depth partner in each sliding frame
        std::vector<int> frames;       // the frames slid after each frame
        std::vector<int> speeds;       // the speed after each frame
        bool succeeded = false;
        std::vector<int> pushed;
        XPoint landedAt;
    };

    // A baby put on a slide ledge at the point, slid to its end.
    Run Slide(XPoint top)
    {
        FrameBaby* baby = StarterBaby(300, top);
        baby->m_ChoosesGoals = false;
        SetEnergy(*baby, 80);
        Ledge slide(XRect(top.x - 60, top.y - 40, top.x + 60, top.y + 20));
        slide.SetSeatValues(top, 0, 20, eBabyGoal_SlideDownSlide);
        slide.SetOccupied(true);
        BabyFields(*baby).m_onLedge = XTSmartPtr<Ledge*>(&slide);
        GoalManager& goals = *baby->GetGoalManager();
        goals.SetGoalProcessingFlag(false);
        baby->NewState(eBabyState_DroppedOntoTableCouch);
        Run run;
        EXPECT_TRUE(FramesUntil([&] { return baby->GetCurState() == eBabyState_SlideDownSlide; }, 200));
        EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_SlideDownSlide);
        EXPECT_EQ(Active(*baby).m_Priority, 100);
        EXPECT_TRUE(GoalFields(Active(*baby)).m_ignoresOtherBabies);
        baby->m_Pushed.clear();
        XPoint last = baby->GetDrawPoint();
        while (!BabyFields(*baby).m_stateFlag3 && baby->GetCurState() == eBabyState_SlideDownSlide &&
               run.steps.size() < 200) {
            run.tied.push_back(baby->GetZFixZura());
            Frames(1);
            const XPoint now = baby->GetDrawPoint();
            run.steps.push_back(XPoint(now.x - last.x, now.y - last.y));
            run.frames.push_back(BabyFields(*baby).m_stateValue3);
            run.speeds.push_back(BabyFields(*baby).m_stateValue1);
            last = now;
        }
        run.landedAt = last;
        run.succeeded = FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_SlideDownSlide; }, 14 * 20);
        EXPECT_FALSE(slide.GetOccupied());
        EXPECT_EQ(BabyFields(*baby).m_onLedge.Get(), nullptr);
        run.pushed = baby->m_Pushed;
        m_Babies.pop_back();
        delete baby;
        return run;
    }
};

TEST_F(SlideTest, TheSpeedGrowsEverySecondFrameUntilTheBabyIsDownThenItLands)
{
    const Run run = Slide(XPoint(200, 150));
    ASSERT_GE(run.steps.size(), 8U);
    for (size_t i = 0; i < run.steps.size(); ++i) {
        const int frame = run.frames[i];
        const int speed = run.speeds[i];
        EXPECT_EQ(speed, 1 + frame / 2) << frame;
        // Once the sliding pose holds (its first frames settle from the
        // landing pose), the body moves by exactly the slide's step.
        if (frame < 6)
            continue;
        EXPECT_EQ(run.steps[i].y, 2 * speed) << frame;
        if (frame < cWobbleFrom || frame > cWobbleTo)
            EXPECT_EQ(run.steps[i].x, speed) << frame;
        else
            EXPECT_TRUE(run.steps[i].x == speed || run.steps[i].x == 2 * speed) << frame;
    }
    EXPECT_TRUE(run.succeeded);
    // A window under 700 pixels tall always lands with the first landing.
    EXPECT_NE(std::find(run.pushed.begin(), run.pushed.end(), cSlideLanding),
        run.pushed.end());
    EXPECT_EQ(std::find(run.pushed.begin(), run.pushed.end(), cSlideOtherLanding),
        run.pushed.end());
}

TEST_F(SlideTest, TheDepthIsTiedToTheFixtureInTheBackYardOnly)
{
    SlideFixture fixture;
    g_Oberon.AddZura(fixture);
    m_Room->SetFixtureSprite(&fixture);
    const Run elsewhere = Slide(XPoint(200, 150));
    for (ZuraSprite* tied : elsewhere.tied)
        EXPECT_EQ(tied, nullptr);
    m_Room->SetAreaName("Back Yard");
    const Run yard = Slide(XPoint(200, 150));
    ASSERT_GE(yard.tied.size(), 3U);
    // From the first frame's step on, until the landing clears it.
    for (size_t i = 1; i < yard.tied.size(); ++i)
        EXPECT_EQ(yard.tied[i], &fixture) << i;
    EXPECT_TRUE(yard.succeeded);
    m_Room->SetFixtureSprite(nullptr);
}

} // namespace
} // namespace behaviourtest
