// The baby's frame: the order of its update, arrival, the day's play, the
// throw-back, the clicks that pick it up, the script step once a tick,
// deletion and the head shot.
#include "BabyFrameFixture.h"

#include <cstring>
#include <set>
#include <sstream>

#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Figure/XOrbel.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Graphics/XDib.h"
#include "Graphics/XDrawPort.h"
#include "Objects/ObjectTypes.h"
#include "support/PortPixels.h"

namespace babytest {
namespace {

using BabyUpdateTest = BabyFrameTest;

// The log of one full frame for a baby with nothing special going on. "events" stands in it twice,
// at the very start and again after the biorhythms; a waiting baby logs only the first, which is
// why the arrival test splices the list from its second entry.
const std::vector<std::string> cWholeUpdate = {"events", "voice", "environment", "bubble suit", "layering", "vocalization",
    "social", "tugging", "tickling", "biorhythms", "events", "goals", "global state", "state 0",
    "dodging", "collisions"};

// Compares whole entries, not parts of them, so "drop goals" is not found in a log that holds only
// "drop goals forced".
bool Logged(const std::vector<std::string>& log, const std::string& what)
{
    return std::find(log.begin(), log.end(), what) != log.end();
}

TEST_F(BabyUpdateTest, OneUpdateRunsHandlersManagersAndMachinesInTheirOrderAndForgetsTheHit)
{
    FrameBaby* baby = PlacedBaby(XRect(100, 100, 230, 200));
    // Off the horizon a hit is not thrown back, so the hit set up here is only forgotten and adds
    // no goal to the expected log. The update also puts the flag back to true.
    baby->m_obeyHorizon = false;
    baby->m_hitThrower = g_CursorSprite;
    baby->m_hitObject = g_EmptySprite;
    baby->m_hitThisFrame = true;
    baby->m_goalManager->AddGoal(GoalToken(eBabyGoal_Emotional, 100, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    // Adding the goal writes to the log as well; only what the update itself does may be compared.
    m_Log.clear();
    baby->RunUpdate();
    // The emotional display starts at once: the baby already faces the
    // player, so its plan plays the display in the script-playing state.
    std::vector<std::string> expected = cWholeUpdate;
    // The list is a copy, changed in two places: the idle state becomes the script-playing one,
    // and the goals run once more right after it. The entry is overwritten before the insertion,
    // because inserting may move the vector's storage and leave the iterator dangling.
    const auto state = std::find(expected.begin(), expected.end(), "state 0");
    ASSERT_NE(state, expected.end());
    *state = "state " + std::to_string(eBabyState_Metascript);
    expected.insert(state + 1, "goals");
    EXPECT_EQ(m_Log, expected);
    EXPECT_EQ(baby->m_hitThrower.Get(), nullptr);
    EXPECT_EQ(baby->m_hitObject.Get(), nullptr);
    EXPECT_FALSE(baby->m_hitThisFrame);
    EXPECT_TRUE(baby->m_obeyHorizon);
    EXPECT_EQ(baby->m_internals.m_framesAlive, 1);
}

TEST_F(BabyUpdateTest, AnArrivingBabyWaitsUndrawnThenDropsItsGoalsAndEntersThePlayscene)
{
    FrameBaby* baby = FigureBaby();
    baby->RunUpdate();
    XDrawPort port;
    const XRect all(0, 0, 640, 480);
    port.XInitPort(&all, 8, true, true, false);
    // Blanks the port, draws the baby and reports whether any byte changed from zero. Clearing
    // first keeps an earlier picture from passing for a new one.
    const auto drawn = [&] {
        std::memset(port.GetBits(), 0, static_cast<size_t>(port.GetByteSize()));
        baby->Draw(nullptr, nullptr, &port, EStackDraw{});
        for (int32_t i = 0; i < port.GetByteSize(); ++i)
            if (static_cast<const uint8_t*>(port.GetBits())[i] != 0)
                return true;
        return false;
    };
    EXPECT_TRUE(drawn());
    // Each update takes one off the countdown. From 3, two frames pass with nothing but the events
    // handled and nothing drawn; the third reaches 0 and does the whole entry and a full update in
    // the same frame.
    baby->m_entryCountdown = 3;
    for (int frame = 0; frame < 2; ++frame) {
        m_Log.clear();
        baby->RunUpdate();
        EXPECT_EQ(m_Log, std::vector<std::string>{"events"}) << frame;
        EXPECT_FALSE(drawn()) << frame;
    }
    m_Log.clear();
    baby->RunUpdate();
    EXPECT_EQ(baby->m_entryCountdown, 0);
    // Adding a goal runs the goals at once: the entrance goal starts its
    // walk in from the left, and holds.
    std::vector<std::string> expected = {"events", "drop goals forced", "add goal 9 at 99", "goals"};
    // The first "events" is already in the list with the entry's own steps behind it, so the rest
    // of the full update is added from its second entry on.
    expected.insert(expected.end(), cWholeUpdate.begin() + 1, cWholeUpdate.end());
    // The entrance state runs before the idle one; only the order matters.
    std::erase_if(m_Log, [](const std::string& s) {
        return s.rfind("state", 0) == 0 || s == "draw" || s.rfind("eyes", 0) == 0;
    });
    // The state entries leave both lists, since the entrance changes which state runs. What
    // remains must match entry for entry and in order.
    std::erase_if(expected, [](const std::string& s) { return s.rfind("state", 0) == 0; });
    EXPECT_EQ(m_Log, expected);
    EXPECT_TRUE(drawn());
}

TEST_F(BabyUpdateTest, InScreenSaverModeTheArrivalEndsAtOnceWithTheScreenSaverGoal)
{
    FrameBaby* baby = PlacedBaby(XRect(100, 100, 230, 200));
    // The mode is a shared global. It is lowered right after the update and before the checks, so
    // no check and no later test runs under it.
    g_ShlGlobals->m_inScreenSaver = true;
    baby->m_entryCountdown = 3;
    m_Log.clear();
    baby->RunUpdate();
    g_ShlGlobals->m_inScreenSaver = false;
    EXPECT_EQ(baby->m_entryCountdown, 0);
    // The mode ends a countdown of 3 in a single update. Its own goal 30 at 100 replaces the usual
    // entrance goal 9 at 99, and the goals are not dropped. The collisions entry, last in the
    // frame, shows that the update still ran to its end.
    EXPECT_TRUE(Logged(m_Log, "add goal 30 at 100"));
    EXPECT_FALSE(Logged(m_Log, "drop goals forced"));
    EXPECT_TRUE(Logged(m_Log, "collisions"));
}

TEST_F(BabyUpdateTest, DevelopmentAdvancesOnlyWhenTheDaysThresholdIsFirstPassed)
{
    FrameBaby* baby = PlacedBaby(XRect(100, 100, 230, 200));
    FuzloInfo& record = *baby->GetFuzloInfo();
    struct Case {
        int32_t tick, before, after, days;
        bool develops;
    };
    // The day's count goes up by one on multiples of 840 ticks, and development follows only on
    // the step from 4 to 5. So 839 changes nothing, 840 with a count of 4 gives 5 and one
    // development, 1680 with 5 gives 6 and none, and 840 with 0 gives 1 and none.
    const Case cases[] = {{839, 4, 4, 0, false}, {840, 4, 5, 1, true}, {1680, 5, 6, 0, false},
        {840, 0, 1, 0, false}};
    for (const Case& c : cases) {
        g_ShlGlobals->m_frameTick = c.tick;
        // The same baby and record serve all the cases, so both counts are set anew each time and
        // nothing carries over from the row before.
        record.m_OutTodayCount = c.before;
        record.m_DevelopmentCount = 0;
        m_Log.clear();
        baby->RunUpdate();
        EXPECT_EQ(record.m_OutTodayCount, c.after) << c.tick << " " << c.before;
        EXPECT_EQ(record.m_DevelopmentCount, c.days) << c.tick << " " << c.before;
        EXPECT_EQ(Logged(m_Log, "development"), c.develops) << c.tick << " " << c.before;
    }
}

TEST_F(BabyUpdateTest, TheCountersRunDownAndThePeriodicMemoriesFade)
{
    FrameBaby* baby = PlacedBaby(XRect(100, 100, 230, 200));
    // Zero means that a counter is not running: it stays at 0, while the hungry one, already at 3,
    // goes on to 4.
    baby->m_internals.m_dirtyDiaperFrames = 0;
    baby->m_internals.m_hungryFrames = 3;
    baby->m_teachingCount = 1;
    baby->m_userInstrumentPlays = 2;
    baby->m_rewardCount = 1;
    // A memory at zero must stay there and not turn negative.
    baby->m_disciplineCount = 0;
    baby->m_soothedCount = 2;
    baby->m_mousePressUsed = true;
    baby->m_heardVoice = true;
    // 420 * 14 is 5880, a multiple of both 420 and 14, so all the fading checked below falls due
    // in one frame.
    g_ShlGlobals->m_frameTick = 420 * 14;
    m_Log.clear();
    baby->RunUpdate();
    EXPECT_EQ(baby->m_internals.m_dirtyDiaperFrames, 0);
    EXPECT_EQ(baby->m_internals.m_hungryFrames, 4);
    EXPECT_EQ(baby->m_teachingCount, 0);
    EXPECT_EQ(baby->m_userInstrumentPlays, 1);
    EXPECT_EQ(baby->m_rewardCount, 0);
    EXPECT_EQ(baby->m_disciplineCount, 0);
    // The soothing count is lowered through a logged call, so the log is checked here and not the
    // field.
    EXPECT_TRUE(Logged(m_Log, "soothed -1"));
    EXPECT_FALSE(baby->m_mousePressUsed);
    EXPECT_FALSE(baby->m_heardVoice);
    // Off the periods nothing of that fades, and a held button keeps the
    // press used.
    g_ShlGlobals->m_frameTick = 421 * 14 + 1;
    // The tick set above is 5895, which leaves 1 over 14 and 15 over 420, so no fading is due. The
    // left button is held down this time, and that alone keeps the used press; in the first update
    // no button was down and it was cleared.
    baby->m_mousePressUsed = true;
    SetMouse(XPoint(0, 0), true, false);
    m_Log.clear();
    baby->RunUpdate();
    EXPECT_EQ(baby->m_userInstrumentPlays, 1);
    EXPECT_FALSE(Logged(m_Log, "soothed -1"));
    EXPECT_TRUE(baby->m_mousePressUsed);
}

TEST_F(BabyUpdateTest, AThrownHitIsThrownBackOnlyUnderAllFiveConditions)
{
    struct Case {
        const char* name;
        std::function<void(FrameBaby&)> setUp;
        bool throwsBack;
    };
    // Every row but the first spoils one condition of a setup in which all of them hold, so a
    // failing name points at the condition that was not honoured.
    const Case cases[] = {
        {"all hold", [](FrameBaby&) {}, true},
        {"urgent goal",
            [](FrameBaby& b) {
                b.m_goalManager->AddGoal(GoalToken(eBabyGoal_Emotional, 100, g_EmptySprite, g_EmptySprite, -1, -1, -1));
            },
            false},
        {"asleep",
            [](FrameBaby& b) {
                b.Sleep0();
                b.m_stateFlagA = true;
            },
            false},
        {"food fight",
            [](FrameBaby& b) {
                // At 50 this goal is well below the 100 of the urgent case, so it is its kind and
                // not its weight that stops the throw.
                b.m_goalManager->AddGoal(GoalToken(eBabyGoal_FoodFight, 50, g_EmptySprite, g_EmptySprite, -1, -1, -1));
            },
            false},
        {"off the horizon", [](FrameBaby& b) { b.m_obeyHorizon = false; }, false},
        {"no hit", [](FrameBaby& b) { b.m_hitThrower = nullptr; }, false},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = PlacedBaby(XRect(100, 100, 230, 200));
        // The goals stay as added: the conditions are the update's.
        baby->m_goalManager->SetGoalProcessingFlag(false);
        // All conditions are made to hold before the row spoils its one. A new baby for each row
        // keeps goals and sleep from leaking into the next.
        baby->m_obeyHorizon = true;
        baby->m_hitThrower = g_CursorSprite;
        baby->m_hitObject = g_EmptySprite;
        c.setUp(*baby);
        m_Log.clear();
        baby->RunUpdate();
        EXPECT_EQ(Logged(m_Log, "add goal " + std::to_string(eBabyGoal_ThrowSpriteAtSprite) + " at 100"),
            c.throwsBack)
            << c.name;
        EXPECT_EQ(Logged(m_Log, "drop goals"), c.throwsBack) << c.name;
        // The hit is forgotten in each case, thrown back or not, so a refused hit cannot come back
        // in a later frame.
        EXPECT_EQ(baby->m_hitThrower.Get(), nullptr) << c.name;
        if (c.throwsBack) {
            // The old goals were dropped first, so the new one is at the front. What hit the baby
            // becomes the thing to throw and the one who threw it becomes the target.
            const GoalToken& goal = baby->m_goalManager->GetGoal(0);
            EXPECT_EQ(goal.m_Index, eBabyGoal_ThrowSpriteAtSprite);
            EXPECT_EQ(goal.m_Subject.Get(), g_EmptySprite);
            EXPECT_EQ(goal.m_Object.Get(), g_CursorSprite);
        }
    }
}

// ---- clicks ----

class BabyClicksTest : public BabyFrameTest {
protected:
    // One update is run first, and the rectangle and both points are then taken from the next ball
    // state, the same state the tests hit-test against. A negative x marks a point not found yet,
    // which ends both loops once it is set; a test that needs the point must check it first.
    void SetUp() override
    {
        BabyFrameTest::SetUp();
        MakeHands();
        m_Baby = FigureBaby();
        m_Baby->RunUpdate();
        m_Rect = m_Baby->GetDrawRect();
        BallState& next = m_Baby->GetNextBallState();
        m_Body = m_Baby->GetOrbel()->GetBallPoint(next, m_Rect, m_Baby->MapFromUBall(2));
        // A point inside the rectangle over no ball.
        m_Between = XPoint(-1, -1);
        for (int y = m_Rect.top; y < m_Rect.bottom && m_Between.x < 0; ++y)
            for (int x = m_Rect.left; x < m_Rect.right && m_Between.x < 0; ++x)
                if (m_Baby->GetOrbel()->HitTest(m_Rect, next, XPoint(x, y)) < 0)
                    m_Between = XPoint(x, y);
    }

    // The clicks of one frame with the mouse at `at`, after a frame with
    // the buttons as given before.
    void Click(XPoint at, bool leftBefore, bool rightBefore, bool left, bool right)
    {
        // A press is a change between two frames, so the mouse is set twice: first with the
        // buttons as they were, then as they are now. Right up and then right down is a press;
        // right down both times is only a hold.
        SetMouse(at, leftBefore, rightBefore);
        SetMouse(at, left, right);
        m_Baby->RunClicks();
    }

    // Put down, nothing holding the click, the hands free.
    void BackToStart()
    {
        // Grab, click and hands live partly in statics and globals, so a row that ends with the
        // baby held would block the next row and even later tests unless all of it is cleared.
        m_Baby->SetGrabbing(nullptr, nullptr);
        m_Baby->NewState(eBabyState_None);
        ZuraSprite::s_UserStop = nullptr;
        ZuraSprite::s_UserGrab = nullptr;
        g_HandL->m_Baby = nullptr;
        g_HandR->m_Baby = nullptr;
        m_Baby->m_internals.m_behindPetDoor = false;
    }

    FrameBaby* m_Baby = nullptr;
    XRect m_Rect;
    XPoint m_Body;
    XPoint m_Between;
};

TEST_F(BabyClicksTest, ARightPressOnTheBodyPicksTheBabyUpAndOtherClicksDoNot)
{
    ASSERT_GE(m_Baby->GetOrbel()->HitTest(m_Rect, m_Baby->GetNextBallState(), m_Body), 0);
    ASSERT_GE(m_Between.x, 0);
    // Serves only as an address for a hand to hold; it is never placed or updated.
    BabySprite other;
    struct Case {
        const char* name;
        std::function<XPoint()> at;
        std::function<void()> setUp;
        bool leftBefore, rightBefore, left, right;
        bool stops, picksUp;
    };
    const auto nothing = [] {};
    // The two results are separate. Stopping means that the baby under the mouse claims the click,
    // which needs no button at all; lifting needs in addition a fresh right press, free hands and
    // no pet door. So a held right button or a left press stops but does not lift, while a miss,
    // or a grab or click taken elsewhere, does neither.
    const Case cases[] = {
        {"right press", [&] { return m_Body; }, nothing, false, false, false, true, true, true},
        {"both pressed at once", [&] { return m_Body; }, nothing, false, false, true, true, true, true},
        {"right held down", [&] { return m_Body; }, nothing, false, true, false, true, true, false},
        {"left press", [&] { return m_Body; }, nothing, false, false, true, false, true, false},
        {"no press over a ball", [&] { return m_Body; }, nothing, false, false, false, false, true, false},
        {"outside the rectangle", [&] { return XPoint(m_Rect.right, m_Body.y); }, nothing, false, false, false,
            true, false, false},
        {"between the balls", [&] { return m_Between; }, nothing, false, false, false, true, false, false},
        {"another sprite holds the grab", [&] { return m_Body; },
            [] { ZuraSprite::s_UserGrab = g_EmptySprite; }, false, false, false, true, false, false},
        {"another sprite took the click", [&] { return m_Body; },
            [] { ZuraSprite::s_UserStop = g_EmptySprite; }, false, false, false, true, false, false},
        {"grabbed already", [&] { return m_Body; },
            [&] { m_Baby->SetGrabbing(g_EmptySprite, nullptr); }, false, false, false, true, false, false},
        {"a hand holds another baby", [&] { return m_Body; }, [&] { g_HandR->m_Baby = &other; }, false, false,
            false, true, true, false},
        {"behind the pet door", [&] { return m_Body; }, [&] { m_Baby->m_internals.m_behindPetDoor = true; },
            false, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        c.setUp();
        Click(c.at(), c.leftBefore, c.rightBefore, c.left, c.right);
        // Compared with this baby and not just with null, because in one row another sprite has
        // claimed the click before.
        const bool stopped = ZuraSprite::s_UserStop.Get() == m_Baby;
        EXPECT_EQ(stopped, c.stops) << c.name;
        EXPECT_EQ(m_Baby->GetCurState() == eBabyState_Held, c.picksUp) << c.name;
        if (c.picksUp) {
            EXPECT_EQ(m_Baby->GetGrabbing(), g_CursorSprite) << c.name;
        }
        BackToStart();
    }
}

// A right press anywhere on the drawn figure lifts the baby: the point of
// the figure farthest from the body ball (the head or a limb, well past a
// square of 150 round the body) as well as the body itself, whatever base
// size the record holds.
TEST_F(BabyClicksTest, ARightPressAnywhereOnTheFigureLiftsItHeadAndLimbsToo)
{
    FuzloInfo& record = *m_Baby->GetFuzloInfo();
    EXPECT_EQ(record.m_Scale, m_Baby->GetLinez().m_DefaultScales[0]);
    EXPECT_EQ(record.m_Scale2, m_Baby->GetLinez().m_DefaultScales[1]);
    EXPECT_EQ(m_Baby->GetNextBallState().m_Scale, record.m_Scale);
    XPoint far(-1, -1);
    int farthest = -1;
    for (int y = m_Rect.top; y < m_Rect.bottom; ++y) {
        for (int x = m_Rect.left; x < m_Rect.right; ++x) {
            // Distance is the larger of the two axis offsets, so a value above 75 lies outside a
            // square of 150 centred on the body ball.
            const int away = std::max(std::abs(x - m_Body.x), std::abs(y - m_Body.y));
            if (away > farthest && m_Baby->GetOrbel()->HitTest(m_Rect, m_Baby->GetNextBallState(), XPoint(x, y)) >= 0) {
                farthest = away;
                far = XPoint(x, y);
            }
        }
    }
    ASSERT_GT(farthest, 75);
    const int32_t base = record.m_Scale;
    // No update runs between the clicks, so the figure stays as it was laid out, and the two
    // points remain good while only the record's scale changes. Even 0 and -5 there must not
    // shrink the area that can be grabbed.
    for (const int32_t scale : {base, 0, -5}) {
        record.m_Scale = scale;
        for (const XPoint at : {far, m_Body}) {
            Click(at, false, false, false, true);
            EXPECT_EQ(m_Baby->GetCurState(), eBabyState_Held) << scale << ": " << at.x << "," << at.y;
            BackToStart();
        }
    }
    record.m_Scale = base;
}

// A flat garment of the kind on every real ball of the figure, so that any
// ball a click hits carries it.
FlatClothingInfo EveryBallGarment(int32_t kind, int balls)
{
    FlatClothingInfo item;
    item.SetSlot(kind);
    item.SetDLLFileName("\\Resource\\Clothes\\Fixture.clo");
    item.SetLNZFileName(("\\Art\\Sprites\\Voda\\" + std::to_string(kind) + ".clz").c_str());
    for (int ball = 0; ball < balls; ++ball) {
        FlatClothingBallInfo group;
        group.m_Ball = ball;
        group.m_Color = group.m_OrigColor = 40;
        group.m_OutlineColor = -1;
        group.m_Outline = -1;
        item.m_BallGroups.Append(group);
    }
    return item;
}

TEST_F(BabyClicksTest, ALeftPressInTheDressingRoomTakesTheGarmentOffAndShowsWhatItCovered)
{
    auto* garbstow = new DownloadArea;
    garbstow->SetAreaName("Garbstow");
    garbstow->RealInitArea();
    garbstow->SetWorldBoundary(g_ShlGlobals->GetShlRect());
    if (g_Oberon.GetArea("Garbstow") == nullptr)
        g_Oberon.AddArea(*garbstow);
    FuzloInfo& record = *m_Baby->GetFuzloInfo();
    const int balls = m_Baby->GetLinez().GetNumRealOrbel();
    // The baby stays in its room when the rooms change (a baby that follows
    // is reset and placed anew); a room left behind lays it out at the
    // room's own coordinates, so the click follows its figure.
    m_Baby->SetCanBeLeftInCurrentArea(true);
    // A point whose click hits a ball of the body (not one added to it),
    // inside the grab square for the case of both buttons.
    XPoint onBody(-1, -1);
    // Looks outward from the body's centre, up to 19 pixels right, left, down and up, and keeps
    // the first point that qualifies. A hit counts only below the number of real balls, since
    // higher ones are balls added to the figure.
    for (int d = 0; d < 20 && onBody.x < 0; ++d) {
        for (const XPoint p : {XPoint(m_Body.x + d, m_Body.y), XPoint(m_Body.x - d, m_Body.y),
                 XPoint(m_Body.x, m_Body.y + d), XPoint(m_Body.x, m_Body.y - d)}) {
            const int hit = m_Baby->GetOrbel()->HitTestForClothes(m_Rect, m_Baby->GetNextBallState(), p, 10);
            if (onBody.x < 0 && hit >= 0 && hit < balls)
                onBody = p;
        }
    }
    ASSERT_GE(onBody.x, 0);
    // The record's set, as a figure's description would give it, lets every
    // body ball carry clothes.
    for (int ball = 0; ball < balls; ++ball)
        record.GetClothing().SetAClothingBall(ball, true);
    struct Case {
        const char* name;
        int32_t kind;
        int state;
        bool inDressingRoom, bothButtons;
        bool comesOff;
        std::vector<std::string> flats;
        const char* diaper;
        const char* socks;
    };
    // The flats list what comes into view when the garment goes: the jumper uncovers socks and
    // diaper, onesie and pants the diaper, the shirt neither. A diaper comes off only on the
    // changing table and leaves "Plainfold" behind, while socks leave an empty name. Another room
    // or both buttons at once take nothing off.
    const Case cases[] = {
        {"diaper", eClothType_Diaper, eBabyState_None, true, false, false, {}, "Flat", "Socks"},
        {"diaper on the changing table", eClothType_Diaper, eBabyState_ChangingTable, true, false, true, {},
            "Plainfold", "Socks"},
        {"socks", eClothType_Socks, eBabyState_None, true, false, true, {}, "Flat", ""},
        {"jumper", eClothType_Jumper, eBabyState_None, true, false, true, {"flat Socks", "flat Flat"}, "Flat",
            "Socks"},
        {"onesie", eClothType_Onesie, eBabyState_None, true, false, true, {"flat Flat"}, "Flat", "Socks"},
        {"pants", eClothType_Pants, eBabyState_None, true, false, true, {"flat Flat"}, "Flat", "Socks"},
        {"shirt", eClothType_Shirt, eBabyState_None, true, false, true, {}, "Flat", "Socks"},
        {"in another room", eClothType_Shirt, eBabyState_None, false, false, false, {}, "Flat", "Socks"},
        {"both buttons at once", eClothType_Shirt, eBabyState_None, true, true, false, {}, "Flat", "Socks"},
    };
    for (const Case& c : cases) {
        Record(eBabyState_ChangingTable, "table");
        m_Baby->NewState(c.state);
        // The diaper and socks rows change these names, so each row starts again from "Flat" and
        // "Socks".
        SafeStringCopy(record.m_DiaperWorn, "Flat", sizeof record.m_DiaperWorn);
        SafeStringCopy(record.m_SocksWorn, "Socks", sizeof record.m_SocksWorn);
        record.GetClothing().AddTo(EveryBallGarment(c.kind, balls), m_Baby->GetOrbel());
        // Without this check a garment that never went on would pass below for one taken off.
        ASSERT_TRUE(record.GetClothing().IsBeingWorn(c.kind, false)) << c.name;
        g_Oberon.SetHere(c.inDressingRoom ? *garbstow : *m_Room);
        g_Oberon.RunTransitions();
        m_Log.clear();
        // Changing rooms can move the baby, so the point found earlier is carried over by its
        // offset in the old rectangle. A body point 40 right of the old left edge is clicked 40
        // right of the new one.
        const XRect now = m_Baby->GetDrawRect();
        Click(XPoint(onBody.x + now.left - m_Rect.left, onBody.y + now.top - m_Rect.top), false, false, true,
            c.bothButtons);
        std::vector<std::string> expected = c.flats;
        if (c.comesOff) {
            // The picture is taken before the removal is announced, and after the uncovered flats
            // are shown; the comparison keeps this order.
            expected.push_back("head shot");
            expected.push_back("taken off " + std::to_string(c.kind) + " 0 announced");
        }
        // Only flats, head shots and removals are compared; the rest of what the frame logs would
        // drown them.
        std::erase_if(m_Log, [](const std::string& e) { return e.rfind("flat", 0) != 0 && e != "head shot" &&
                                                             e.rfind("taken off", 0) != 0; });
        EXPECT_EQ(m_Log, expected) << c.name;
        EXPECT_EQ(record.GetClothing().IsBeingWorn(c.kind, false), !c.comesOff) << c.name;
        EXPECT_STREQ(record.m_DiaperWorn, c.diaper) << c.name;
        EXPECT_STREQ(record.m_SocksWorn, c.socks) << c.name;
        // Both buttons: the right press may still pick the baby up.
        EXPECT_EQ(m_Baby->GetCurState() == eBabyState_Held, c.bothButtons) << c.name;
        ClothingSpec spec;
        // Rows that keep the garment on would otherwise pass it to the next row, where a click
        // might find the wrong one on top.
        record.GetClothing().RemoveItemFromChrz(*m_Baby, 0, spec, 0, c.kind);
        BackToStart();
    }
    g_Oberon.SetHere(*m_Room);
    g_Oberon.RunTransitions();
}

// ---- script step, deletion, head shot ----

TEST_F(BabyUpdateTest, TheScriptStepsAtMostOnceAFrameTick)
{
    FrameBaby* baby = FigureBaby();
    g_ShlGlobals->m_frameTick = 5;
    int result = -1;
    EXPECT_FALSE(baby->PopScript(&result));
    // A step that ended the script does not mark the tick, so a second step is refused only if the
    // end bit is clear. A refused step returns true and leaves the result alone, which is why -7
    // survives.
    if ((result & 1) == 0) {
        int second = -7;
        EXPECT_TRUE(baby->PopScript(&second));
        EXPECT_EQ(second, -7);
        EXPECT_EQ(baby->m_internals.m_lastScriptPopTick, 5);
    }
    g_ShlGlobals->m_frameTick = 6;
    EXPECT_FALSE(baby->PopScript(&result));
    // A step whose result has the end bit set leaves the tick unmarked.
    baby->m_internals.m_lastScriptPopTick = 0;
    g_ShlGlobals->m_frameTick = 7;
    baby->ResetStack(eResetInterruptNow, 5);
    int ended = 0;
    for (int i = 0; i < 200 && (ended & 1) == 0; ++i) {
        // The tick moves on with each turn, because a second step within one tick would be refused
        // and the script would never reach its end.
        g_ShlGlobals->m_frameTick = 7 + i;
        baby->PopScript(&ended);
    }
    ASSERT_EQ(ended & 1, 1);
    // The mark still shows the tick of some earlier step: the one that ended the script left it as
    // it was.
    EXPECT_NE(baby->m_internals.m_lastScriptPopTick, g_ShlGlobals->m_frameTick);
}

TEST_F(BabyUpdateTest, AnIdleHoldRestsTheBabyInItsPoseOrKeepsItCrawling)
{
    // The hold is static and shared by all babies. Resetting it in a destructor brings back the
    // free choice even if a failure leaves the test early.
    struct HoldReset {
        ~HoldReset() { BabySprite::SetIdleHold(BabySprite::IdleHold::Choose); }
    } reset;
    BabySprite::IdleHold parsed{};
    EXPECT_FALSE(BabySprite::ParseIdleHold("sleep", parsed));
    EXPECT_FALSE(BabySprite::ParseIdleHold("", parsed));
    // The actions a baby plays in frames 300 to 900 of each hold, and
    // whether its pose and place stayed as they were at frame 300.
    const auto run = [this](BabySprite::IdleHold hold, std::set<int32_t>& actions) {
        BabySprite::SetIdleHold(hold);
        FrameBaby* baby = FigureBaby();
        // The entrance's emotional display (begun with the first goal
        // manager) is not what the holds are about: the baby is in no state.
        baby->NewState(eBabyState_None);
        g_Oberon.AddZura(*baby);
        g_Oberon.MoveZuraToHere(*baby, -1);
        // On the stage at once: no walk in from the left.
        baby->m_entryCountdown = 0;
        baby->SetDrawPoint(XPoint(320, 330));
        BallStateKey pose{};
        XRect place;
        bool still = true;
        for (int frame = 0; frame < 900; ++frame) {
            // The script steps at most once a tick, so without this the baby would play on for a
            // single step and then stand still under any hold.
            g_ShlGlobals->m_frameTick = 10 + frame;
            baby->RunUpdate();
            BallStateKey now = baby->GetCurBallState().GetKey();
            // The step is cleared so that only the pose itself is compared, not how far its
            // playback has come.
            now.m_Step = 0;
            // The first 300 frames let the baby settle. Pose and place are taken at frame 300, and
            // a single difference from 301 to 899 makes the answer false for good.
            if (frame == 300) {
                pose = now;
                place = baby->GetDrawRect();
            } else if (frame > 300) {
                // A negative action means that none is playing, so it is not counted. That is why
                // a resting baby may end with an empty set, and the check allows none or one.
                if (baby->GetCurAction() >= 0)
                    actions.insert(baby->GetCurAction());
                still = still && std::memcmp(&now, &pose, sizeof pose) == 0 && baby->GetDrawRect() == place;
            }
        }
        return still;
    };
    std::set<int32_t> chosen;
    EXPECT_FALSE(run(BabySprite::IdleHold::Choose, chosen));
    EXPECT_GT(chosen.size(), 1u);
    std::set<int32_t> resting;
    EXPECT_TRUE(run(BabySprite::IdleHold::Rest, resting));
    EXPECT_LE(resting.size(), 1u);
    std::set<int32_t> crawling;
    // Crawling moves the baby, so it does not count as still, yet one action has to account for
    // the whole time.
    EXPECT_FALSE(run(BabySprite::IdleHold::Crawl, crawling));
    EXPECT_EQ(crawling, std::set<int32_t>{BabySprite::cStarterCrawlAction});
}

TEST_F(BabyUpdateTest, TheNameCueSaysTheUsersNameAsOftenAsTheDramaUrgesAndTheEyesFollowTheTiredness)
{
    FrameBaby* baby = FigureBaby();
    // An uncommon value, so that "eyes 37" in the log can only have come from the tiredness.
    baby->m_Tired = 37;
    const int urgency = baby->GetDramaManager().GetUrgencyOfOccuring(static_cast<DramaVariableIndex>(0));
    for (const bool says : {true, false}) {
        baby->PushScriptElements({VerbWord(ScriptVerb::cueCode1), sayUserName, VerbWord(ScriptVerb::cueCode1),
            eyesNormal, 0, VerbWord(ScriptVerb::endPos)});
        baby->ClearVocalizationRequests();
        baby->m_DiceAsked.clear();
        // The die is loaded with the answer for this round, and the odds it was asked for are
        // recorded. The odds are checked against the drama's urgency, and both outcomes are
        // covered without luck.
        baby->m_Dice = {says};
        m_Log.clear();
        // The words wait behind what the stack held: step until the cue.
        for (int tick = 0; tick < 1000 && baby->m_DiceAsked.empty(); ++tick) {
            ++g_ShlGlobals->m_frameTick;
            int result = 0;
            baby->PopScript(&result);
        }
        ASSERT_EQ(baby->m_DiceAsked, std::vector<int>{urgency}) << says;
        // The eye cue stands behind the name cue in the script, and the loop ended with the step
        // that asked the die, so both cues were handled in that one step. The eyes follow whether
        // or not the name is said.
        EXPECT_EQ(m_Log, std::vector<std::string>{"eyes 37"}) << says;
        if (says) {
            ASSERT_EQ(baby->GetVocalizationRequests().size(), 1u);
            const BabyVocalizationRequest& request = baby->GetVocalizationRequests()[0];
            EXPECT_EQ(request.word, 31);
            EXPECT_EQ(request.tone, -1);
            EXPECT_EQ(request.drama, 0);
        } else {
            EXPECT_TRUE(baby->GetVocalizationRequests().empty());
        }
    }
}

TEST_F(BabyUpdateTest, DeletionResetsAFullBabyAndTheScreenSaverParksItInLimbo)
{
    // A deletion always goes by "Limbo"; in screen-saver mode a baby that
    // may be saved stays there, not marked.
    struct Case {
        bool flag, full, screenSaver, dontSave;
        bool resets, answer, inLimbo, marked;
    };
    // A false flag does nothing at all, even in screen-saver mode. With it true the baby always
    // lands in limbo, a full one is reset on the way, and the mark is missing only when the mode
    // is on and the baby may be saved.
    const Case cases[] = {
        {false, true, false, false, false, false, false, false},
        {true, true, false, false, true, true, true, true},
        {true, false, false, false, false, true, true, true},
        {true, true, true, false, true, true, true, false},
        {true, false, true, false, false, true, true, false},
        {true, true, true, true, true, true, true, true},
        {false, true, true, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = c.full ? FigureBaby() : PlacedBaby(XRect(0, 0, 10, 10));
        if (c.dontSave)
            baby->AddLoadFlag(eLoadFlag_DontSave);
        g_ShlGlobals->m_inScreenSaver = c.screenSaver;
        m_Log.clear();
        const bool answer = baby->SetShouldIBeDeleted(c.flag);
        g_ShlGlobals->m_inScreenSaver = false;
        const std::string name = std::to_string(c.flag) + std::to_string(c.full) + std::to_string(c.screenSaver) +
                                 std::to_string(c.dontSave);
        EXPECT_EQ(Logged(m_Log, "reset"), c.resets) << name;
        EXPECT_EQ(answer, c.answer) << name;
        EXPECT_EQ(baby->GetInHost() == m_Limbo, c.inLimbo) << name;
        EXPECT_EQ(baby->GetShouldIBeDeleted(), c.marked) << name;
        // Calls the base version by name, which clears the mark without going through the baby's
        // own handling that was just tested.
        baby->XSprite::SetShouldIBeDeleted(false);
    }
}

uint32_t ThumbnailChecksum(const XDib& dib)
{
    std::ostringstream out;
    dib.Write(out);
    // This is the 32-bit FNV-1a hash: each byte is mixed in by xor and then multiplied, with the
    // overflow wrapping as unsigned numbers do. The cast matters, because a plain char may be
    // signed, and a byte above 127 would otherwise flip the upper bits as well.
    uint32_t hash = 2166136261u;
    for (const char ch : out.str())
        hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
    return hash;
}

TEST_F(BabyUpdateTest, TheHeadShotIsTheStarterBabysFaceCentredInItsWindow)
{
    // The window is 200 by 150 round the middle of the face. Here the middle is (60, 40), which
    // gives -40 to 160 across and -35 to 115 down.
    EXPECT_EQ(BabySprite::HeadShotWindow(XRect(10, 20, 110, 60)), XRect(-40, -35, 160, 115));
    // The middle is -5.5 both ways and is cut toward zero to -5, hence -105 and -80. Rounding down
    // to -6 would shift the window by one pixel.
    EXPECT_EQ(BabySprite::HeadShotWindow(XRect(-11, -11, 0, 0)), XRect(-105, -80, 95, 70));
    FrameBaby* baby = FigureBaby();
    baby->m_RealHeadShot = true;
    baby->CreateHeadShot(static_cast<ColorTypes>(0));
    const XDib* thumbnail = baby->GetFuzloInfo()->m_Thumbnail.get();
    ASSERT_NE(thumbnail, nullptr);
    ASSERT_NE(thumbnail->GetDib(), nullptr);
    const uint32_t first = ThumbnailChecksum(*thumbnail);
    baby->CreateHeadShot(static_cast<ColorTypes>(0));
    // A second shot of the unchanged baby must give the same bytes, or the fixed checksum below
    // could not hold.
    EXPECT_EQ(ThumbnailChecksum(*baby->GetFuzloInfo()->m_Thumbnail), first);
    // The starter baby's thumbnail, as the starter figure and the record's
    // base sizes give it.
    EXPECT_EQ(first, 3791071401u);
}

TEST_F(BabyUpdateTest, AHeadShotThatFailsKeepsTheOldPictureAndPassesTheErrorOn)
{
    FrameBaby* baby = FigureBaby();
    baby->m_RealHeadShot = true;
    baby->CreateHeadShot(static_cast<ColorTypes>(0));
    const XDib* before = baby->GetFuzloInfo()->m_Thumbnail.get();
    ASSERT_NE(before, nullptr);
    // A figure far too large for a picture: the snapshot refuses it.
    baby->GetFuzloInfo()->m_Scale = 60000;
    baby->GetFuzloInfo()->m_Scale2 = 60000;
    EXPECT_THROW(baby->CreateHeadShot(static_cast<ColorTypes>(0)), ErrorType);
    // The error is kept globally as well as thrown, so it is cleared here and does not linger into
    // later tests.
    XApex::ClearError();
    // Comparing the pointer shows that the very same picture is still held, so the old one may be
    // replaced only once the new one has succeeded.
    EXPECT_EQ(baby->GetFuzloInfo()->m_Thumbnail.get(), before);
}

} // namespace
} // namespace babytest
