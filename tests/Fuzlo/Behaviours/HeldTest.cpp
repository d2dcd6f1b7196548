// Held: the pick-up's entry, asleep or awake, the jolt and its cooldown,
// dozing and waking, the release in the same call, the landing table, the
// least landing states and the name banner with hostile names.
#include "BehaviourFixture.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Behaviours/Held.h"
#include "Graphics/XCursor.h"
#include "Characters/EmotionManager.h"
#include "Objects/Banner.h"
#include "Objects/ToySprite.h"
#include "World/Sprite_Hand.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cHeldCursor = 7; // pointer type while a baby is held

// A place a baby can land on that draws nothing. Tests tell places apart by address, and by the
// eAdjVoda value when one is set.
class HeldPlace : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A baby whose landing queries answer what the test puts there.
class HeldLandingBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Each query hands back its field, so a test sets up a landing by filling in pointers; a null
    // field means that nothing of that sort is near.
    ZuraSprite* GetChairNearby() override { return m_Chair; }
    XTSmartPtr<Ledge*> GetTableCouchNearby() override { return XTSmartPtr<Ledge*>(m_Ledge); }
    ZuraSprite* GetSpecialSpriteDroppedOn(EVoda kind) override
    {
        // Answers for one kind only. With m_SpecialKind at 25, a question about kind 37 gets null,
        // so the two instrument cases stay separate.
        return static_cast<int>(kind) == m_SpecialKind ? m_Special : nullptr;
    }
    ZuraSprite* GetSideTowerBlockBaseNearby(bool& leftSide, bool) override
    {
        // The side is fixed at left for every tower, as the landing table checks only which state
        // is chosen.
        leftSide = true;
        return m_Tower;
    }
    ZuraSprite* GetBookWeAreDroppedAt() override { return m_Book; }
    ZuraSprite* GetPillowWeAreDroppedOn() override { return m_Pillow; }
    ZuraSprite* m_Chair = nullptr;
    Ledge* m_Ledge = nullptr;
    ZuraSprite* m_Special = nullptr;
    int m_SpecialKind = -1;
    ZuraSprite* m_Tower = nullptr;
    ZuraSprite* m_Book = nullptr;
    ZuraSprite* m_Pillow = nullptr;
};

// A baby that notes its roll fudger's directive as each state is entered.
class HeldRollBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    // Notes the roll directive before the base class runs the new state's entry code. The value is
    // therefore what the state being left handed over, not what the new state makes of it. Calls
    // that are not entries add nothing.
    void Dispatch(bool entering, bool leaving) override
    {
        if (entering)
            m_RollOnEntry.push_back(GetFudger(roll).GetFudgerType());
        FrameBaby::Dispatch(entering, leaving);
    }
    std::vector<int> m_RollOnEntry;
};

// A goal manager that keeps the goals added to it.
class HeldAddLogGoals : public GoalManager {
public:
    void AddGoal(const GoalToken& token) override
    {
        // The token is copied before the base class handles it, so the log holds the goal as the
        // caller passed it.
        m_Added.push_back(token);
        GoalManager::AddGoal(token);
    }
    std::vector<GoalToken> m_Added;
};

// What the pick-up had done when each of two of its steps ran: goal
// processing switched off, and each hand taking hold.
struct HeldEntryStep {
    std::string step;
    // The running total of device calls at that moment, so a test compares it with a total taken
    // before the pick-up.
    size_t deviceCalls;
    // Held as a string of its own, because the shared banner is overwritten later in the same
    // pick-up.
    std::string banner;
    CursorType pointer;
};
using HeldEntryLog = std::vector<HeldEntryStep>;

// Reads the pointer type through XCursor::theirCursor, so a cursor must exist before a logging
// goal manager or hand is used.
HeldEntryStep HeldSnapshot(std::string step, const plat::HeadlessBackend& backend)
{
    return HeldEntryStep{std::move(step), backend.DeviceCalls().size(), BannerAble::s_BEvent.m_Text,
        XCursor::theirCursor->GetCurrentType()};
}

class HeldOrderGoals : public GoalManager {
public:
    HeldOrderGoals(HeldEntryLog& log, const plat::HeadlessBackend& backend) : m_Log(log), m_Backend(backend) {}
    // Logs before passing the call on, so the snapshot shows the world as it was when the goals
    // were about to stop. Switching processing on is passed through without an entry.
    void SetGoalProcessing(bool on) override
    {
        if (!on)
            m_Log.push_back(HeldSnapshot("processing off", m_Backend));
        GoalManager::SetGoalProcessing(on);
    }
    HeldEntryLog& m_Log;
    const plat::HeadlessBackend& m_Backend;
};

class HeldOrderHand : public Sprite_Hand {
public:
    HeldOrderHand(HeldEntryLog& log, const plat::HeadlessBackend& backend) : m_Log(log), m_Backend(backend) {}
    void HandBeginHoldingBaby(BabySprite* baby, bool side, bool facingRight) override
    {
        // The hand is named by comparing it with g_HandL, so the global must already point at this
        // object; a hand that is not g_HandL is logged as R. The snapshot comes before the base
        // call and so shows what was done before this hand took hold.
        m_Log.push_back(HeldSnapshot(std::string("hand ") + (this == g_HandL ? "L" : "R") + " side " +
                                         (side ? "1" : "0") + " facing " + (facingRight ? "1" : "0"),
            m_Backend));
        Sprite_Hand::HandBeginHoldingBaby(baby, side, facingRight);
    }
    HeldEntryLog& m_Log;
    const plat::HeadlessBackend& m_Backend;
};

// Fixture with both hands made, helpers to press the button and pick a baby up, and readers for
// the baby's emotions and the speeds sent to the pointer device.
class HeldTest : public BehaviourTest {
protected:
    void SetUp() override
    {
        BehaviourTest::SetUp();
        MakeHands();
    }

    // The right button down on this frame's mouse at `at`.
    void HoldAt(XPoint at, bool right = true) { SetMouse(at, false, right); }

    // Picked up: the button down and the state entered.
    void PickUp(BabySprite& baby)
    {
        // Set twice at the same point so that the last two mouse positions are equal and the
        // pick-up itself carries no movement. The jolt test makes its moves by giving two
        // different points instead.
        HoldAt(baby.GetDrawPoint());
        HoldAt(baby.GetDrawPoint());
        baby.NewState(eBabyState_Held);
    }

    // Both the emotion's index and its subject must match in the same slot; the same emotion about
    // something else does not count.
    static bool HasEmotionAbout(BabySprite& baby, int emotion, ZuraSprite* subject)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion && emotions.GetEmotion(slot).m_Subject.Get() == subject)
                return true;
        return false;
    }

    // The speed codes the device received, as scales.
    std::vector<float> SpeedsSent() const
    {
        // Keeps the order of the calls, with -1 standing for a deactivation, so one comparison
        // checks both the speeds and when the driver was let go. Calls with other codes are left
        // out, as are speed calls too short to hold a 32-bit value.
        std::vector<float> out;
        for (const plat::DeviceCallRecord& call : m_Backend->DeviceCalls()) {
            if (call.code == MMouseDriver::cCodeSpeed && call.in.size() >= sizeof(int32_t)) {
                // The device takes the scale in 16.16 fixed point.
                int32_t fixed = 0;
                // Copied out byte by byte because the call's input is a plain buffer with no
                // promise of alignment for an integer.
                std::memcpy(&fixed, call.in.data(), sizeof fixed);
                // Rounded to hundredths so that tests can compare floats exactly. For example 0.4
                // cut to fixed point is 26214, which reads back as 0.39999; times 100 and rounded
                // it is 40, and so 0.4 again.
                out.push_back(static_cast<float>(std::lround(fixed / 65536.0 * 100)) / 100.0F);
            } else if (call.code == MMouseDriver::cCodeDeactivate) {
                out.push_back(-1.0F);
            }
        }
        return out;
    }
};

TEST_F(HeldTest, PickedUpGoalsStopTheBannerNamesTheBabyTheHandsHoldItOnItsSideAndThePointerSlows)
{
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    for (const int facing : {40, -40}) {
        FrameBaby* baby = StarterBaby();
        baby->GetFudger(rotation).SetCurVal(facing);
        // Emptied for each facing, so that the name found below was written by this pick-up and
        // not by the one before.
        BannerAble::s_BEvent = Banner{};
        m_Backend->ClearDeviceCalls();
        PickUp(*baby);
        EXPECT_EQ(baby->GetCurState(), eBabyState_Held);
        EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
        EXPECT_STREQ(BannerAble::s_BEvent.m_Text, "Ava");
        EXPECT_EQ(BannerAble::s_BEvent.m_Duration, 28);
        EXPECT_EQ(BannerAble::s_BEvent.m_Kind, 0);
        EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), baby);
        EXPECT_EQ(baby->GetAddY(), 20000);
        EXPECT_EQ(g_HandL->GetBabyHandIsWith(), baby);
        EXPECT_EQ(g_HandR->GetBabyHandIsWith(), baby);
        // The held angle takes its sign from the way the baby faced: a rotation of 40 gives 64 and
        // -40 gives -64.
        const int held = facing > 0 ? 64 : -64;
        EXPECT_EQ(BabyFields(*baby).m_stateValue4, held) << facing;
        ASSERT_EQ(SpeedsSent(), std::vector<float>({0.4F})) << facing;
        // The pleasure of being picked up, about the hand.
        EXPECT_TRUE(HasEmotionAbout(*baby, 0, g_CursorSprite));
        // Let go: back to normal speed and the driver deactivated.
        HoldAt(baby->GetDrawPoint(), false);
        // One frame with the button up is enough for the state to notice the release and leave.
        Frames(1);
        EXPECT_NE(baby->GetCurState(), eBabyState_Held);
        // The list was not cleared since the pick-up, so it shows the whole hold: slowed, back to
        // normal, then deactivated.
        EXPECT_EQ(SpeedsSent(), std::vector<float>({0.4F, 1.0F, -1.0F})) << facing;
        baby->NewState(eBabyState_None);
    }
}

TEST_F(HeldTest, TheEntryStopsTheGoalsFirstAndHandsTheBabyToTheHandsLastOnTheSideItFaces)
{
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    // A real cursor is needed here, since every snapshot asks it for its current type.
    XCursor::theirCursor = new XCursor;
    ASSERT_EQ(XCursor::theirCursor->InitCursor(), eErrNone);
    HeldEntryLog log;
    // The fixture's hands are replaced through the globals, which is also how each logging hand
    // later learns whether it is the left one.
    for (Sprite_Hand** hand : {&g_HandL, &g_HandR}) {
        auto* made = new HeldOrderHand(log, *m_Backend);
        g_Oberon.AddZura(*made);
        *hand = made;
    }
    struct Case {
        int facing;
        const char* left;
        const char* right;
    };
    // The hands' side and facing flags follow the way the baby faces.
    const Case cases[] = {
        {40, "hand L side 0 facing 0", "hand R side 1 facing 0"},
        {-40, "hand L side 1 facing 1", "hand R side 0 facing 1"},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = StarterBaby();
        // The baby's own goal manager is swapped for the logging one, which has to be initialised
        // with the baby before the pick-up uses it.
        delete baby->m_goalManager;
        baby->m_goalManager = new HeldOrderGoals(log, *m_Backend);
        baby->m_goalManager->InitGoalManager(baby);
        baby->GetFudger(rotation).SetCurVal(c.facing);
        BannerAble::s_BEvent = Banner{};
        // The pointer goes back to type 0 for each facing. Otherwise the held image left by the
        // first round could still be showing when the second round takes its first snapshot.
        XCursor::theirCursor->JumpCutToCursor(0, false);
        // Cleared after the set-up and just before the pick-up, so the three entries expected
        // below come from the pick-up alone.
        log.clear();
        const size_t before = m_Backend->DeviceCalls().size();
        PickUp(*baby);
        ASSERT_EQ(log.size(), 3u) << c.facing;
        // Goals off before anything else.
        EXPECT_EQ(log[0].step, "processing off");
        EXPECT_EQ(log[0].deviceCalls, before);
        EXPECT_STREQ(log[0].banner.c_str(), "");
        EXPECT_NE(log[0].pointer, cHeldCursor);
        // The banner, the slowed pointer and its held image before the
        // hands take hold.
        EXPECT_EQ(log[1].step, c.left);
        EXPECT_EQ(log[2].step, c.right);
        for (size_t i = 1; i < log.size(); ++i) {
            // Exactly one device call, the slowing, lies between the start of the pick-up and both
            // hands. The first entry is left out of this loop because nothing had been sent by
            // then.
            EXPECT_EQ(log[i].deviceCalls, before + 1) << log[i].step;
            EXPECT_EQ(log[i].banner, "Ava") << log[i].step;
            EXPECT_EQ(log[i].pointer, cHeldCursor) << log[i].step;
        }
        baby->NewState(eBabyState_None);
    }
    delete XCursor::theirCursor;
    // Set to null after the delete because the pointer is global and outlives this test.
    XCursor::theirCursor = nullptr;
}

TEST_F(HeldTest, TwoHoldsInARowAreBothSlowed)
{
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    FrameBaby* baby = StarterBaby();
    m_Backend->ClearDeviceCalls();
    for (int hold = 0; hold < 2; ++hold) {
        PickUp(*baby);
        // Two frames held, to show that the slowed speed lasts beyond the entry call.
        Frames(2);
        EXPECT_FLOAT_EQ(m_Cursor.back().speed, 0.4F) << hold;
        HoldAt(baby->GetDrawPoint(), false);
        Frames(1);
        EXPECT_FLOAT_EQ(m_Cursor.back().speed, 1.0F) << hold;
        baby->NewState(eBabyState_None);
    }
    // The second hold must send its own 0.4 although the first ended by deactivating the driver; a
    // slowing done only once would leave the list three entries long.
    EXPECT_EQ(SpeedsSent(), std::vector<float>({0.4F, 1.0F, -1.0F, 0.4F, 1.0F, -1.0F}));
}

TEST_F(HeldTest, PickedUpFromSleepItStaysAsleepFromElsewhereItStartsAwake)
{
    FrameBaby* baby = StarterBaby();
    // Adding the goal puts the baby to sleep within this call, as the two asserts confirm before
    // the pick-up relies on it.
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Sleep, 99, g_EmptySprite, g_EmptySprite, 1, -1, -1));
    ASSERT_EQ(baby->GetCurState(), eBabyState_Sleep);
    ASSERT_TRUE(baby->AreWeAsleep());
    PickUp(*baby);
    EXPECT_EQ(baby->m_heldSleepLevel, 100);
    EXPECT_FALSE(HasEmotionAbout(*baby, 0, g_CursorSprite)) << "no pleasure while asleep";
    EXPECT_GE(BabyFields(*baby).m_stateValue5, 0) << "the asleep-in-arms emotion";

    // Passing through the empty state means the second pick-up does not come from sleep, so the
    // level has to start again at 0 and not keep the earlier 100.
    baby->NewState(eBabyState_None);
    PickUp(*baby);
    EXPECT_EQ(baby->m_heldSleepLevel, 0);
}

TEST_F(HeldTest, AClickShorterThanAFrameLandsInTheSameCall)
{
    FrameBaby* baby = StarterBaby();
    // The button is already up when the state is entered. No frame is run, so the change to
    // Dropped has to happen inside NewState itself.
    HoldAt(baby->GetDrawPoint(), false);
    baby->NewState(eBabyState_Held);
    EXPECT_EQ(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalProcessing() == false) << "only the landing resumes the goals";
}

TEST_F(HeldTest, AJoltIsAMoveAbove100AndNoneIsSeenForTheNext35Frames)
{
    FrameBaby* baby = StarterBaby();
    baby->GetFuzloInfo()->SetBiorhythmValue(3, 0);
    PickUp(*baby);
    BabyFields fields(*baby);
    const XPoint at = baby->GetDrawPoint();
    struct Case {
        const char* name;
        XPoint by;
        int cooldown;
    };
    // The limit is on the straight-line distance and is strict: 60 across and 80 down is the root
    // of 3600 + 6400, exactly 100, and no jolt; 101 is one, and starts the cooldown at 35.
    const Case cases[] = {
        {"100 across", XPoint(100, 0), 0},
        {"60, 80: 100", XPoint(60, 80), 0},
        {"101 down", XPoint(0, 101), 35},
    };
    for (const Case& c : cases) {
        // Reset for each case, since a cooldown still running would hide a jolt.
        fields.m_stateValue6 = 0;
        HoldAt(at);
        HoldAt(XPoint(at.x + c.by.x, at.y + c.by.y));
        Frames(1);
        EXPECT_EQ(fields.m_stateValue6, c.cooldown) << c.name;
    }
    // The cooldown runs down one a frame; at 0 a jolt is seen again.
    for (int frame = 0; frame < 34; ++frame) {
        // Each of these frames moves the pointer by more than 100, yet none may restart the count:
        // 35 less 34 frames leaves 1.
        HoldAt(XPoint(at.x + (frame % 2) * 300, at.y));
        Frames(1);
    }
    EXPECT_EQ(fields.m_stateValue6, 1);
    // The loop's last frame, number 33, already left the pointer at 300, so the mouse stays still
    // here while the count goes from 1 to 0. The jump back to the start that follows is the one
    // that sets it to 35.
    HoldAt(XPoint(at.x + 300, at.y));
    Frames(1);
    EXPECT_EQ(fields.m_stateValue6, 0) << "counted down this frame, tested next";
    HoldAt(at);
    Frames(1);
    EXPECT_EQ(fields.m_stateValue6, 35);
    // Asleep in the arms, a jolt wakes the baby.
    baby->m_heldSleepLevel = 100;
    // The jolt just seen left the cooldown at 35, which would hide the next one.
    fields.m_stateValue6 = 0;
    baby->m_Dice = {true};
    HoldAt(XPoint(at.x + 300, at.y));
    Frames(1);
    EXPECT_EQ(baby->m_heldSleepLevel, 0);
}

TEST_F(HeldTest, ACryingBabyNeitherDozesNorJolts)
{
    FrameBaby* baby = StarterBaby();
    baby->GetFuzloInfo()->SetBiorhythmValue(3, 0);
    SetEnergy(*baby, 0);
    PickUp(*baby);
    baby->m_cryingStage = 1;
    // Starts between awake and asleep, so that both a rise towards 100 and a fall to 0 would show.
    baby->m_heldSleepLevel = 30;
    const XPoint at = baby->GetDrawPoint();
    for (int frame = 0; frame < 200; ++frame) {
        // Jumps of 300 from one frame to the next, far above the jolt limit, so a cooldown that
        // stays at 0 shows that jolts are ignored.
        HoldAt(XPoint(at.x + (frame % 2) * 300, at.y));
        Frames(1);
        // Set again after every frame so that the crying cannot end part way through the 200
        // frames.
        baby->m_cryingStage = 1;
        ASSERT_EQ(BabyFields(*baby).m_stateValue6, 0) << frame;
    }
    EXPECT_EQ(baby->m_heldSleepLevel, 70) << "only the floor of a very tired baby";
}

TEST_F(HeldTest, ATiredBabyRockedDozesOffAndWakesAgainOverSeededRuns)
{
    int fellAsleep = 0;
    int wokeAgain = 0;
    for (int run = 0; run < 4; ++run) {
        // A fixed seed for each run, 100 to 103, makes the chances fall the same way each time the
        // test runs.
        plat::SeedRandom(100 + run);
        FrameBaby* baby = StarterBaby(static_cast<int16_t>(300 + run));
        SetEnergy(*baby, 30);
        PickUp(*baby);
        bool asleep = false;
        bool woke = false;
        const XPoint at = baby->GetDrawPoint();
        // At most 1680 frames a run, cut short as soon as the baby has both slept and woken.
        for (int frame = 0; frame < 14 * 120 && !woke; ++frame) {
            // Gentle rocking: the pointer shifts by 20 every 7 frames, a full swing in 14. Each
            // shift stays well under the 100 that counts as a jolt, so jolts do not wake the baby.
            HoldAt(XPoint(at.x + (frame / 7 % 2) * 20, at.y));
            Frames(1);
            asleep = asleep || baby->m_heldSleepLevel == 100;
            // A level of 0 counts as waking only after 100 has been reached, because the baby also
            // starts out at 0.
            woke = asleep && baby->m_heldSleepLevel == 0;
        }
        fellAsleep += asleep ? 1 : 0;
        wokeAgain += woke ? 1 : 0;
        HoldAt(at, false);
        Frames(1);
    }
    // Every run must fall asleep, but waking is left to chance and is required of one run only.
    EXPECT_EQ(fellAsleep, 4);
    EXPECT_GE(wokeAgain, 1);
}

TEST_F(HeldTest, LeavingForDroppedKeepsTheFudgersLeavingForAnotherStateResetsThemBothRestoreTheDriver)
{
    ASSERT_TRUE(ScriptCursorSpeed(plat::CursorSpeedScript::Recording));
    auto* baby = StarterBaby<HeldRollBaby>();
    baby->GetFudger(rotation).SetCurVal(40);
    for (const BabyState next : {eBabyState_Dropped, eBabyState_None}) {
        PickUp(*baby);
        Frames(2);
        m_Backend->ClearDeviceCalls();
        // Gives the roll fudger a drift to lose, so that the next state's entry shows whether
        // leaving reset it.
        baby->GetFudger(roll).SetDriftTarget(5);
        // Drops the entries logged by the pick-up, so the first one left belongs to the state that
        // follows.
        baby->m_RollOnEntry.clear();
        HoldAt(baby->GetDrawPoint(), false);
        baby->NewState(next);
        if (next != eBabyState_Dropped) {
            EXPECT_TRUE(baby->GetFudger(rotation).GetAimingDisabled()) << "the turn drifts back";
        }
        // Seen as the next state is entered: kept for the landing, reset
        // for anything else.
        ASSERT_FALSE(baby->m_RollOnEntry.empty()) << next;
        // Compares two yes-or-no answers, so one line covers both rounds: drifting when the next
        // state is Dropped, not drifting when it is another. The first entry is used because the
        // next state may move on to further ones.
        EXPECT_EQ(baby->m_RollOnEntry.front() == Fudger::eFudgeDrift, next == eBabyState_Dropped) << next;
        EXPECT_EQ(SpeedsSent(), std::vector<float>({1.0F, -1.0F})) << "normal speed, the driver deactivated";
        baby->NewState(eBabyState_None);
    }
}

TEST_F(HeldTest, TheLandingTableInItsOrderWithTheAsleepExceptions)
{
    HeldPlace chair;
    HeldPlace tub;
    HeldPlace thing;
    Ledge ledge;
    // Values 30 and 3 both lead to state 12. The plain thing has no value set, and as a chair it
    // falls through to the floor's state 7.
    chair.SetAdjValue(eAdjVoda, 30);
    tub.SetAdjValue(eAdjVoda, 3);
    struct Case {
        const char* name;
        ZuraSprite* chair;
        bool ledge;
        int specialKind;
        bool tower, book, pillow;
        int awake, asleep;
    };
    // Rows with several places at once pin the order. The tub beats the ledge, the ledge beats
    // instrument 25, and the instrument beats tower, book and pillow. Asleep, the chair, ledge and
    // pillow keep their states, while instrument, tower, book and bowl are passed over: the
    // instrument row then falls to its pillow, 13, and the tower row, which has a book but no
    // pillow, to the floor, 7.
    const Case cases[] = {
        {"feeding chair", &chair, false, -1, false, false, false, 12, 12},
        {"tub over a ledge", &tub, true, -1, false, false, false, 12, 12},
        {"a chair of no kind", &thing, false, -1, false, false, false, 7, 7},
        {"table or couch", nullptr, true, 25, false, false, false, 14, 14},
        {"instrument", nullptr, false, 25, true, true, true, 11, 13},
        {"second instrument", nullptr, false, 37, false, false, false, 11, 7},
        {"tower", nullptr, false, -1, true, true, false, 8, 7},
        {"book", nullptr, false, -1, false, true, true, 9, 13},
        {"food bowl", nullptr, false, 8, false, false, false, 10, 7},
        {"pillow", nullptr, false, -1, false, false, true, 13, 13},
        {"the floor", nullptr, false, -1, false, false, false, 7, 7},
    };
    auto* baby = StarterBaby<HeldLandingBaby>();
    // As while held: the goals wait for the landing to hand back.
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    for (const Case& c : cases) {
        for (const bool asleep : {false, true}) {
            baby->m_Chair = c.chair;
            baby->m_Ledge = c.ledge ? &ledge : nullptr;
            baby->m_SpecialKind = c.specialKind;
            baby->m_Special = c.specialKind >= 0 ? &thing : nullptr;
            baby->m_Tower = c.tower ? &thing : nullptr;
            baby->m_Book = c.book ? &thing : nullptr;
            baby->m_Pillow = c.pillow ? &thing : nullptr;
            // Cleared so that no case starts with the target chosen by the one before.
            baby->m_dropTarget = nullptr;
            baby->m_heldSleepLevel = asleep ? 100 : 0;
            // The state returned and the state the baby is really in are checked separately, and
            // must agree.
            EXPECT_EQ(LandHeldBaby(*baby), asleep ? c.asleep : c.awake) << c.name << (asleep ? " asleep" : "");
            EXPECT_EQ(baby->GetCurState(), asleep ? c.asleep : c.awake) << c.name;
            baby->NewState(eBabyState_None);
        }
    }
    baby->m_Chair = nullptr;
}

TEST_F(HeldTest, EachLeastLandingStateAddsItsPlacesGoalAndResumes)
{
    HeldPlace chair;
    HeldPlace target;
    Ledge ledge;
    chair.SetAdjValue(eAdjVoda, 30);
    g_Oberon.AddZura(target);
    struct Case {
        int state;
        int sleepLevel;
        int goal;
        int priority;
        ZuraSprite* subject;
    };
    // The four toys and the pillow give priority 99 about the drop target; the chair and the ledge
    // give 100 about no sprite. The pillow appears twice because the sleep level picks its goal: 0
    // gives OnPillow, 100 gives Sleep.
    const Case cases[] = {
        {eBabyState_DroppedAtBlocks, 0, eBabyGoal_PlayBlocks, 99, &target},
        {eBabyState_DroppedAtBook, 0, eBabyGoal_PictureBook, 99, &target},
        {eBabyState_DroppedAtMusicalInstrument, 0, eBabyGoal_PlayMusic, 99, &target},
        {eBabyState_DroppedAtFoodBowl, 0, eBabyGoal_FoodFight, 99, &target},
        {eBabyState_DroppedIntoChairTub, 100, eBabyGoal_Perchlet, 100, g_EmptySprite},
        {eBabyState_DroppedOnPillow, 0, eBabyGoal_OnPillow, 99, &target},
        {eBabyState_DroppedOnPillow, 100, eBabyGoal_Sleep, 99, &target},
        {eBabyState_DroppedOntoTableCouch, 0, ledge.GetSeatGoal(), 100, g_EmptySprite},
    };
    for (const Case& c : cases) {
        FrameBaby* baby = StarterBaby();
        // The baby must not pick goals for itself, or the count of one added goal below would not
        // be the landing's alone.
        baby->m_ChoosesGoals = false;
        auto* goals = new HeldAddLogGoals;
        delete baby->m_goalManager;
        baby->m_goalManager = goals;
        goals->InitGoalManager(baby);
        // Switched off as it is during a hold, so that its coming back on marks the end of the
        // landing.
        goals->SetGoalProcessingFlag(false);
        // The landing states are entered directly here, so the target, chair, ledge and sleep
        // level are filled in by hand. All of them are set in every case, which makes each state
        // choose the one that is its own.
        baby->m_dropTarget = &target;
        BabyFields(*baby).m_sittingIn = &chair;
        BabyFields(*baby).m_onLedge = XTSmartPtr<Ledge*>(&ledge);
        baby->m_heldSleepLevel = c.sleepLevel;
        baby->NewState(c.state);
        ASSERT_TRUE(FramesUntil([&] { return goals->GetGoalProcessing(); }, 200)) << c.state;
        ASSERT_EQ(goals->m_Added.size(), 1u) << c.state;
        EXPECT_EQ(goals->m_Added[0].m_Index, c.goal) << c.state;
        EXPECT_EQ(goals->m_Added[0].m_Priority, c.priority) << c.state;
        EXPECT_EQ(goals->m_Added[0].m_Subject.Get(), c.subject) << c.state;
        // Handed back once: later frames add nothing more.
        Frames(3);
        EXPECT_EQ(goals->m_Added.size(), 1u) << c.state;
        baby->NewState(eBabyState_None);
        // Leaving the landing state clears the sleep level, including in the cases that began at
        // 100.
        EXPECT_EQ(baby->m_heldSleepLevel, 0);
        // Index -1 lies before the first goal, so this removes them all before the next case makes
        // a new baby.
        goals->DeleteAllGoalsBeyondIndex(-1, true);
    }
    BabyFields(*m_Babies.back()).m_sittingIn = nullptr;
}

TEST(HeldBannerTest, HostileNamesGiveABoundedPrintableBanner)
{
    // Far longer than the banner's text, so the result must be cut to cTextSize - 1 characters,
    // leaving room for the closing nul.
    const std::string longName(5000, 'x');
    const std::string controls = std::string("A\x01\x1b[2J\n") + "B";
    struct Case {
        const char* name;
        std::string_view input;
        std::string expected;
    };
    // Each control byte becomes one question mark while printable ones stay: the escape byte is
    // replaced but its "[2J" is kept. The embedded nul needs an explicit length of 5, since a view
    // made from the bare literal would stop after "Ab".
    const Case cases[] = {
        {"empty", std::string_view(), ""},
        {"plain", "Ava", "Ava"},
        {"very long", longName, std::string(Banner::cTextSize - 1, 'x')},
        {"control bytes", controls, "A??[2J?B"},
        {"an embedded nul", std::string_view("Ab\0cd", 5), "Ab?cd"},
        {"bytes past 0x7f kept", "\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case& c : cases) {
        Banner banner;
        // Filled with 0x55 first, so a field that the call forgets to write shows up as a wrong
        // value and not as a lucky zero.
        std::memset(&banner, 0x55, sizeof banner);
        MakeBabyNameBanner(banner, c.input);
        EXPECT_EQ(std::string(banner.m_Text), c.expected) << c.name;
        EXPECT_EQ(banner.m_Duration, 28) << c.name;
        EXPECT_EQ(banner.m_Chance, 0) << c.name;
        EXPECT_EQ(banner.m_Kind, 0) << c.name;
        EXPECT_EQ(banner.m_Name[0], '\0') << c.name;
    }
}

} // namespace
} // namespace behaviourtest
