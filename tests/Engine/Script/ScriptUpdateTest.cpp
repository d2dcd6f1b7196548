// The per-frame work: which fudgers step which pose values in each init
// mode, added-ball groups, the swing from a pivot sprite, and the horizon
// and window-area rules of location clipping.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Script/ScriptFigureFixture.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"

using namespace scriptfig;

namespace {

using Update = ScriptFigureTest;

// A pose value, its fudger, and the init modes that step it.
struct Field {
    const char* name;
    FudgerType fudger;
    std::function<int32_t&(BallState&)> value;
    bool modes[3]; // full, small, toy
};

const Field cFields[] = {
    {"rotation", rotation, [](BallState& s) -> int32_t& { return s.m_Rotation.m_Yaw; }, {true, true, true}},
    {"roll", roll, [](BallState& s) -> int32_t& { return s.m_Rotation.m_Roll; }, {true, true, true}},
    {"tilt", tilt, [](BallState& s) -> int32_t& { return s.m_Rotation.m_Pitch; }, {true, true, true}},
    {"preRotation", preRotation, [](BallState& s) -> int32_t& { return s.m_PreRotation.m_Yaw; }, {false, false, true}},
    {"preRoll", preRoll, [](BallState& s) -> int32_t& { return s.m_PreRotation.m_Roll; }, {false, false, true}},
    {"preTilt", preTilt, [](BallState& s) -> int32_t& { return s.m_PreRotation.m_Pitch; }, {false, false, true}},
    {"scaleX", scaleX, [](BallState& s) -> int32_t& { return s.m_XScale; }, {true, false, true}},
    {"scaleZ", scaleZ, [](BallState& s) -> int32_t& { return s.m_ZScale; }, {true, false, true}},
    {"headRotation", headRotation, [](BallState& s) -> int32_t& { return s.m_HeadTrack.m_Rotation; }, {true, false, false}},
    {"armLTilt", armLTilt, [](BallState& s) -> int32_t& { return s.m_LeftArmTrack.m_Tilt; }, {true, false, false}},
    {"armRCock", armRCock, [](BallState& s) -> int32_t& { return s.m_RightArmTrack.m_Cock; }, {true, false, false}},
    {"torsoTilt", torsoTilt, [](BallState& s) -> int32_t& { return s.m_TorsoTrack.m_Tilt; }, {true, false, false}},
    {"lEyelidTilt", lEyelidTilt, [](BallState& s) -> int32_t& { return s.m_LeftEyelidTilt; }, {true, false, false}},
    {"rEyelidHeight", rEyelidHeight, [](BallState& s) -> int32_t& { return s.m_RightEyelidHeight; }, {true, false, false}},
    {"eyeTargetY", eyeTargetY, [](BallState& s) -> int32_t& { return s.m_EyeTargetY; }, {true, false, false}},
    {"frontLegExtend", frontLegExtend, [](BallState& s) -> int32_t& { return s.m_Mods.m_FrontLegExtension; },
        {true, false, false}},
    {"lEyeSizeXXX", lEyeSizeXXX, [](BallState& s) -> int32_t& { return s.m_LeftEyeSizeChange; }, {true, false, false}},
    // Not stepped here in any mode.
    {"hindLegExtend", hindLegExtend, [](BallState& s) -> int32_t& { return s.m_Mods.m_HindLegExtension; },
        {false, false, false}},
};

// The shell settings with a window area 800 wide and deep enough for any
// drop, and a recording room.
class Clipping : public ScriptFigureTest {
protected:
    void SetUp() override
    {
        ScriptFigureTest::SetUp();
        plat::InstallHeadlessBackend();
        NewGlobals(plat::ProgramModule());
        g_ShlGlobals->m_shlRect = XRect(0, 0, 800, 100000);
        world = std::make_unique<TestWorld>();
    }
    void TearDown() override
    {
        world.reset();
        ScriptFigureTest::TearDown();
        DeleteGlobals();
    }

    // A character whose paws are lifted or not (all four alike).
    PawSprite& Character(bool pawsInAir)
    {
        constexpr uint16_t cAllInAir =
            eBFF_LeftHandInAir | eBFF_RightHandInAir | eBFF_LeftFootInAir | eBFF_RightFootInAir;
        WriteFrames({0, cAllInAir});
        PawSprite& s = Build();
        s.GetNextBallState().m_Frame = pawsInAir ? 1 : 0;
        return s;
    }

    // How far the lowest paw would have to move down to stand on the
    // horizon.
    int PawDrop(PawSprite& s)
    {
        int drop = 0;
        for (int ball : {cLeftHand, cRightHand, cLeftFoot, cRightFoot}) {
            const XPoint q = s.GetBallPoint(ball);
            drop = std::max(drop, Room().GetHorizonAt(q) - q.y);
        }
        return drop;
    }

    RecordingArea& Room() { return world->Room(); }

    std::unique_ptr<TestWorld> world;
};

} // namespace

TEST_F(Update, EachInitModeStepsItsOwnFudgers)
{
    const ScriptSpriteInitMode modes[] = {eInitModeFull, eInitModeSmall, eInitModeToy};
    for (int m = 0; m < 3; ++m) {
        PawSprite& s = Build(modes[m]);
        BallState& st = s.GetNextBallState();
        for (const Field& f : cFields) {
            f.value(st) = 1;
            s.GetFudger(f.fudger).SetFudgerNow(4); // within every fudger's limits
        }
        st.m_Scale = 256;
        st.m_BallScale = 256;
        s.GetFudger(masterScale).SetFudgerNow(5);
        s.GetFudger(ballScale).SetFudgerNow(-7);
        s.UpdateFudgers();
        for (const Field& f : cFields)
            EXPECT_EQ(f.value(st), f.modes[m] ? 4 : 1) << f.name << " in mode " << m;
        // The two scales step relative to the description's default scales.
        EXPECT_EQ(st.m_Scale, linez->m_DefaultScales[0] + 5) << m;
        EXPECT_EQ(st.m_BallScale, linez->m_DefaultScales[1] - 7) << m;
    }
}

TEST_F(Update, AFudgerWithoutADirectiveLeavesTheScriptsValueAndASetNowActsOnce)
{
    PawSprite& s = Build();
    BallState& st = s.GetNextBallState();
    s.GetFudger(roll).DeactivateFudger();
    s.GetFudger(headRotation).DeactivateFudger();
    st.SetRoll(100); // beyond the fudger's limits of -70..70
    st.m_HeadTrack.m_Rotation = -120;
    s.UpdateFudgers();
    EXPECT_EQ(st.GetRoll(), 100);
    EXPECT_EQ(st.m_HeadTrack.m_Rotation, -120);

    s.GetFudger(roll).SetFudgerNow(20);
    s.GetFudger(roll).DeactivateFudger();
    s.UpdateFudgers();
    EXPECT_EQ(st.GetRoll(), 20);
    st.SetRoll(50);
    s.UpdateFudgers();
    EXPECT_EQ(st.GetRoll(), 50);

    // An aimed fudger moves toward its target and keeps its limits.
    s.GetFudger(roll).SetAimTarget(0);
    st.SetRoll(100);
    s.UpdateFudgers();
    EXPECT_LE(st.GetRoll(), 70);
}

TEST_F(Update, AnAddedBallGroupMovesOnlyWhileItDiffersFromItsTarget)
{
    linez->m_NumAddedOrbel = 1;
    linez->m_AddBalls[0].m_BaseBall = 1;
    linez->m_AddBalls[0].m_Offset[0] = 20;
    linez->m_AddBalls[0].m_Size = 10;
    linez->m_AddBalls[0].m_MorphGroup = 3;
    linez->m_AddBalls[0].m_SizeSource = -1;
    linez->m_NumMorphGroups = 4;
    PawSprite& s = Build();
    XOrbel& figure = *s.GetOrbel();
    Fudger& group3 = s.GetFudger(addOrbelQuestion3);
    Fudger& group5 = s.GetFudger(addOrbelSnowOne10);

    // At its target (0): left alone.
    group3.SetCurVal(-9);
    s.UpdateFudgers();
    EXPECT_EQ(figure.GetMorphPercent(3), 0);
    EXPECT_EQ(group3.GetCurVal(), -9);

    // Away from it: stepped back toward the target frame by frame.
    figure.MorphAddedOrbel(3, 60, false);
    s.UpdateFudgers();
    const int first = figure.GetMorphPercent(3);
    EXPECT_LT(first, 60);
    EXPECT_GT(first, 0);
    s.UpdateFudgers();
    EXPECT_LT(figure.GetMorphPercent(3), first);

    // Aimed at the value it has: nothing moves.
    group3.SetAimTarget(figure.GetMorphPercent(3));
    const int held = figure.GetMorphPercent(3);
    s.UpdateFudgers();
    EXPECT_EQ(figure.GetMorphPercent(3), held);

    // A group the figure lacks (-1) is never stepped.
    group5.SetCurVal(33);
    group5.SetAimTarget(80);
    s.UpdateFudgers();
    EXPECT_EQ(group5.GetCurVal(), 33);
    EXPECT_EQ(figure.GetMorphPercent(10), -1);
}

TEST_F(Update, TheSwingHangsFromThePivotAndItsLengthOnlyGrows)
{
    PawSprite& s = Build();
    PawSprite& pivot = Build(eInitModeToy);
    pivot.SetDrawRect(XRect(300, 400, 340, 460));
    s.UpdateSwing(); // no swing sprite: nothing
    EXPECT_NE(s.GetFudger(roll).GetFudgerType(), Fudger::eFudgeSwing);

    s.SetSwingSprite(&pivot);
    ScriptSprite::CloneBlock& b = s.GetCloneBlock();
    b.m_AutoSwingLength = true;
    b.m_SwingLength = 100;
    s.SetDrawRect(XRect(0, 0, 50, 1301));
    s.UpdateSwing();
    EXPECT_EQ(b.m_SwingLength, 650);
    s.SetDrawRect(XRect(0, 0, 50, 80));
    s.UpdateSwing();
    EXPECT_EQ(b.m_SwingLength, 650);

    EXPECT_EQ(s.GetFudger(roll).GetFudgerType(), Fudger::eFudgeSwing);
    EXPECT_EQ(s.GetFudger(roll).GetTarget(), -320);
    const int inv = s.GetOrbel()->GetInvSinAfterTilt() != 0 ? s.GetOrbel()->GetInvSinAfterTilt() : 1;
    EXPECT_EQ(s.GetFudger(tilt).GetTarget(), -430 / inv);

    // A fixed length stays as set.
    b.m_AutoSwingLength = false;
    b.m_SwingLength = 20;
    s.SetDrawRect(XRect(0, 0, 50, 1301));
    s.UpdateSwing();
    EXPECT_EQ(b.m_SwingLength, 20);
}

TEST_F(Clipping, PawsInTheAirWellInsideTheWindowAreNotDropped)
{
    PawSprite& s = Character(true);
    s.SetDrawRect(XRect(200, 100, 400, 300));
    Room().m_Horizon = 5000;
    XRect r = s.GetDrawRect();
    s.ClipToHorizonAndWindow(r);
    EXPECT_EQ(r, s.GetDrawRect());
}

TEST_F(Clipping, PawsOnTheFloorPushTheRectangleDownToTheHorizon)
{
    PawSprite& s = Character(false);
    s.SetDrawRect(XRect(200, 100, 400, 300));
    for (int slope : {0, 1}) {
        Room().m_Slope = slope;
        Room().m_Horizon = 3000;
        const int drop = PawDrop(s);
        ASSERT_GT(drop, 0);
        XRect r = s.GetDrawRect();
        s.ClipToHorizonAndWindow(r);
        EXPECT_EQ(r, XRect(200, 100 + drop, 400, 300 + drop)) << slope;
    }
    // A horizon above every paw: no drop, though the top is above it.
    Room().m_Slope = 0;
    Room().m_Horizon = 150;
    ASSERT_LE(PawDrop(s), 0);
    XRect r = s.GetDrawRect();
    s.ClipToHorizonAndWindow(r);
    EXPECT_EQ(r, s.GetDrawRect());
}

TEST_F(Clipping, NearTheWindowsEdgeOrWhenForcedLiftedPawsCount)
{
    struct Case {
        XRect rect;
        bool must;
        bool drops;
    };
    const Case cases[] = {
        {XRect(-300, 100, 4, 300), false, true},    // within 4 of leaving on the left
        {XRect(-300, 100, 5, 300), false, false},
        {XRect(796, 100, 1000, 300), false, true},  // within 4 on the right
        {XRect(795, 100, 1000, 300), false, false},
        {XRect(200, 100, 400, 300), true, true},    // must keep to the horizon
    };
    for (const Case& c : cases) {
        PawSprite& s = Character(true);
        s.m_MustHorizon = c.must;
        s.SetDrawRect(c.rect);
        Room().m_Horizon = 3000;
        const int drop = PawDrop(s);
        XRect r = c.rect;
        s.ClipToHorizonAndWindow(r);
        EXPECT_EQ(r.top - c.rect.top, c.drops ? drop : 0) << c.rect.left << " must " << c.must;
        EXPECT_EQ(r.bottom - c.rect.bottom, r.top - c.rect.top);
    }
}

TEST_F(Clipping, OnlyCharactersAboveTheHorizonAtTheirCentreAreDropped)
{
    PawSprite& s = Character(false);
    s.SetDrawRect(XRect(200, 100, 400, 300));
    Room().m_Horizon = 3000;
    // The top at or below the horizon: never moved, whatever the paws.
    Room().m_Horizon = 100;
    XRect r = s.GetDrawRect();
    s.ClipToHorizonAndWindow(r);
    EXPECT_EQ(r, s.GetDrawRect());
    // Not a character, or not keeping to the horizon: not moved.
    Room().m_Horizon = 3000;
    for (auto flags : {std::pair{false, true}, std::pair{true, false}}) {
        s.m_Chrz = flags.first;
        s.m_Horizon = flags.second;
        r = s.GetDrawRect();
        s.ClipToHorizonAndWindow(r);
        EXPECT_EQ(r, s.GetDrawRect());
    }
    // No current area: no horizon step.
    s.m_Chrz = s.m_Horizon = true;
    world.reset();
    r = s.GetDrawRect();
    s.ClipToHorizonAndWindow(r);
    EXPECT_EQ(r, s.GetDrawRect());
}

TEST_F(Clipping, TheWindowRuleKeepsOneEdgeOnTheAreaAndTheScreenSaverLetsGo)
{
    g_ShlGlobals->m_shlRect = XRect(0, 0, 800, 600);
    PawSprite& s = Character(true);
    s.m_Chrz = false;
    struct Case {
        XRect in, out;
    };
    const Case cases[] = {
        {XRect(-500, 100, -300, 300), XRect(-200, 100, 0, 300)},    // left: right edge on the left edge
        {XRect(100, -900, 300, -700), XRect(100, -200, 300, 0)},    // above
        {XRect(900, 100, 1100, 300), XRect(800, 100, 1000, 300)},   // right
        {XRect(100, 700, 300, 900), XRect(100, 600, 300, 800)},     // below
        {XRect(-500, -900, -300, -700), XRect(-200, -200, 0, 0)},   // two at once
        {XRect(-100, -50, 100, 50), XRect(-100, -50, 100, 50)},     // partly outside: kept
        {XRect(INT32_MIN, 0, INT32_MIN + 10, 10), XRect(-10, 0, 0, 10)},
    };
    for (const Case& c : cases) {
        XRect r = c.in;
        s.ClipToHorizonAndWindow(r);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
    }
    g_ShlGlobals->m_inScreenSaver = true;
    XRect r = cases[0].in;
    s.ClipToHorizonAndWindow(r);
    EXPECT_EQ(r, cases[0].in);
}

TEST_F(Clipping, OnlyInteractiveObjectsInAnAreaAreClipped)
{
    // A script sprite that is no interactive object is left alone.
    PawSprite& s = Character(false);
    Room().m_Horizon = 3000;
    XRect r(-500, 100, -300, 300);
    s.DoLocationClipping(&r);
    EXPECT_EQ(r, XRect(-500, 100, -300, 300));
    s.DoLocationClipping(nullptr);
}
