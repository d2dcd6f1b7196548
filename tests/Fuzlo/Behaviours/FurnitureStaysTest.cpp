// Staying in the furniture: the turns of the changing table, the couch, the
// tub and the crib (idles, rubbing, patience, complaints carried from one
// piece of furniture to the next), the table's diaper watch, the tub's
// kicks, drift, gaze and sounds, the crib's drowsiness, sleep and crib list,
// the pillow's rest, and places that vanish under the baby.
//
// Most cases drive one state frame by frame on a baby whose turns end when
// the test says (its script is not stepped), with scripted dice.
#include "BehaviourFixture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "Behaviours/FurnitureStays.h"
#include "Characters/EmotionManager.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/CursorSprite.h"
#include "Objects/ToySprite.h"
#include "World/Ledge.h"
#include "World/Sprite_BubbleSuit.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cCouchIdle = 577; // couch idle
constexpr int cTableIdle = 356; // changing-table idle
constexpr int cCouchRubbed = 635; // couch, rubbed
constexpr int cTableRubbed = 634; // changing table, rubbed
constexpr int cDiaperReaction = 441; // a diaper comes off or goes on
constexpr int cCouchComplaint = 628; // couch complaint
constexpr int cCribIdle = 577; // crib, awake idle
constexpr int cCribComplaint = 628; // crib complaint
constexpr int cAsleepCurled = 575; // asleep in the crib, curled
constexpr int cCribGlideFrames = 25; // a sleeping baby glides back over 25 frames
constexpr int cTableComplaint = 633; // changing-table complaint
constexpr int cTableOtherIdle = 428; // the other changing-table idle
constexpr int cPillowIdle = 577; // pillow idle
constexpr int cPillowReactionFrames = 56; // four seconds

class StayThing : public ToySprite {
public:
    using XSprite::PlaceDrawRect;
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class StayTub : public Sprite_Sudsvat_X1 {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
    void PlayHandSplashSound() override { m_Splashes.push_back("soft"); }
    void PlaySplashSound() override { m_Splashes.push_back("slosh"); }
    void PlayWaterMoveSound() override { m_Splashes.push_back("kick"); }
    std::vector<std::string> m_Splashes;
};

class StayFoam : public Sprite_BubbleSuit {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

// A baby whose turns end when the test says, with the cues the test raises
// on that frame; rubbed, turned and reset as the test records.
class StayBaby : public FrameBaby {
public:
    explicit StayBaby(std::vector<std::string>*) : FrameBaby(&m_OwnLog) {}
    using FrameBaby::PopScript;

    bool PopScript(int* result) override
    {
        if (!m_Scripted)
            return FrameBaby::PopScript(result);
        m_Block.m_CueBits = m_Cues;
        m_Cues = 0;
        if (result != nullptr)
            *result = m_TurnEnds ? 1 : 0;
        m_TurnEnds = false;
        return false;
    }
    bool CheckForScrubbingOrTickling(bool) override { return m_Rubbed; }
    int GetSpriteRotation1(ZuraSprite* sprite) override
    {
        return sprite == this && m_Turned ? *m_Turned : FrameBaby::GetSpriteRotation1(sprite);
    }
    void ResetStack(ResetType type, int trailing) override
    {
        m_Resets.push_back(static_cast<int>(type));
        FrameBaby::ResetStack(type, trailing);
    }
    void RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama) override
    {
        m_Sounds.push_back(static_cast<int>(sound));
        FrameBaby::RequestBabyVocalization(sound, drama);
    }

    int Pushed() const { return m_Pushed.empty() ? -1 : m_Pushed.back(); }

    std::vector<std::string> m_OwnLog;
    bool m_Scripted = true;
    bool m_TurnEnds = false;
    uint32_t m_Cues = 0;
    bool m_Rubbed = false;
    std::optional<int> m_Turned;
    std::vector<int> m_Resets;
    std::vector<int> m_Sounds;
};

class FurnitureStaysTest : public BehaviourTest {
protected:
    StayBaby* Baby()
    {
        // Late enough in the game for complaints seconds ago.
        g_ShlGlobals->m_frameTick = std::max(g_ShlGlobals->m_frameTick, 10000);
        auto* baby = StarterBaby<StayBaby>();
        baby->m_ChoosesGoals = false;
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        SetEnergy(*baby, 80);
        return baby;
    }

    // Enters the state (its first frame).
    void Enter(State& state, StayBaby& baby)
    {
        baby.m_Pushed.clear();
        ++g_ShlGlobals->m_frameTick;
        state.Execute(baby, true, false);
    }

    // One frame of the state; its turn ends when asked, with these dice.
    void Step(State& state, StayBaby& baby, bool turnEnds = false, std::vector<bool> dice = {})
    {
        baby.m_TurnEnds = turnEnds;
        baby.m_Dice = std::move(dice);
        ++g_ShlGlobals->m_frameTick;
        state.Execute(baby, false, false);
        EXPECT_TRUE(baby.m_Dice.empty()) << "dice left over";
        baby.m_Dice.clear();
    }

    void SitOn(StayBaby& baby, Ledge& ledge) { StayFields(baby).m_tableCouchLedge = XTSmartPtr<Ledge*>(&ledge); }

    // A baby on a crib place of the nursery's kind, facing as given.
    StayBaby* CribBaby(Ledge& place, int facing)
    {
        StayBaby* baby = Baby();
        place.SetSeatValues(XPoint(785, 285), facing, 20, eBabyGoal_InCrib);
        SitOn(*baby, place);
        return baby;
    }

    static bool DiaperOn(BabySprite& baby) { return baby.GetFuzloInfo()->GetClothing().IsBeingWorn(1, true); }
    // Everything that covers the bottom comes off.
    static void TakeDiaperOff(BabySprite& baby)
    {
        Clothing& clothes = baby.GetFuzloInfo()->GetClothing();
        for (int32_t slot = eClothType_Diaper; slot <= eClothType_Pants; ++slot)
            while (clothes.IsBeingWorn(slot, false))
                clothes.RemoveSlot(slot);
    }
    static void PutDiaperOn(BabySprite& baby)
    {
        FlatClothingInfo diaper;
        diaper.m_Type = eClothType_Diaper;
        baby.GetFuzloInfo()->GetClothing().AddTo(diaper, nullptr);
    }

    // The rotation fudger's drift a step (none set now: drift 0).
    static int Drift(BabySprite& baby)
    {
        Fudger copy = baby.GetFudger(rotation);
        if (copy.GetFudgerType() != Fudger::eFudgeDrift)
            return 0;
        copy.InternalUpdate(0);
        return copy.InternalUpdate(0);
    }

    Ledge m_Table{XRect(250, 200, 400, 260)};
};

// Rubbing on the table and on the couch, by kind of turn: an idle is cut
// short, a reaction or a complaint runs on; the turn after the reaction
// goes back to the state's own action.
TEST_F(FurnitureStaysTest, RubbingCutsOnlyACalmIdleShortAndTheReactionEndsInTheStatesAction)
{
    struct Case {
        const char* name;
        bool couch;
        int running; // the turn being played when the rubbing starts
        bool restless;
        bool cutShort;
        int next; // the turn after it (the turn end draws no complaint)
    };
    const Case cases[] = {
        {"table idle", false, cTableIdle, false, true, cTableRubbed},
        {"table other idle", false, cTableOtherIdle, false, true, cTableRubbed},
        {"table rubbed", false, cTableRubbed, false, false, cTableRubbed},
        {"table restless idle", false, cTableIdle, true, false, cTableIdle},
        {"couch idle", true, cCouchIdle, false, true, cCouchRubbed},
        {"couch rubbed", true, cCouchRubbed, false, false, cCouchRubbed},
        {"couch complaint", true, cCouchComplaint, true, false, cCouchComplaint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayBaby* baby = Baby();
        m_Table.SetSeatValues(XPoint(320, 250), 12, 20, c.couch ? eBabyGoal_SitOnCouch : eBabyGoal_ChangingTable);
        SitOn(*baby, m_Table);
        BabyStateChangingTable table;
        BabyStateSitOnCouch couch;
        State& state = c.couch ? static_cast<State&>(couch) : table;
        Enter(state, *baby);
        StayFields fields(*baby);
        fields.m_currentScript = c.running;
        fields.m_restless = c.restless;
        baby->m_Resets.clear();
        baby->m_Rubbed = true;
        Step(state, *baby);
        EXPECT_EQ(!baby->m_Resets.empty(), c.cutShort);
        // The turn end: the restless baby draws whether it starts or stops
        // complaining (no), then each turn's emotion (none).
        Step(state, *baby, true,
            c.restless ? std::vector<bool>{false, false} : std::vector<bool>{false});
        EXPECT_EQ(baby->Pushed(), c.next);
        if (c.next == (c.couch ? cCouchRubbed : cTableRubbed)) {
            baby->m_Rubbed = false;
            Step(state, *baby, true, {false});
            EXPECT_EQ(baby->Pushed(), c.couch ? cCouchIdle : cTableIdle);
        }
        m_Babies.pop_back();
        delete baby;
    }
}

// The turn end at which the patience runs out while the baby is rubbed:
// it complains (75 %) or plays the rubbing reaction. A baby that complained
// in other furniture 20 seconds ago is restless at its first turn end; 40
// seconds ago it is not. Starting a complaint is remembered for the next
// piece of furniture.
TEST_F(FurnitureStaysTest, PatienceRunsOutAfterItsTimeOrAtOnceAfterARecentComplaintElsewhere)
{
    struct Case {
        const char* name;
        int complainedSecondsAgo; // 0: never
        bool patienceOver;
        bool rubbed;
        bool complainDie;
        int expected;
    };
    const Case cases[] = {
        {"patience over, rubbed, complains", 0, true, true, true, cTableComplaint},
        {"patience over, rubbed, reacts", 0, true, true, false, cTableRubbed},
        {"complained 20 s ago", 20, false, false, true, cTableComplaint},
        {"complained 40 s ago", 40, false, false, true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayBaby* baby = Baby();
        m_Table.SetSeatValues(XPoint(320, 250), 12, 20, eBabyGoal_ChangingTable);
        SitOn(*baby, m_Table);
        StayFields fields(*baby);
        fields.m_lastComplaintFrame = c.complainedSecondsAgo > 0 ? g_ShlGlobals->m_frameTick - c.complainedSecondsAgo * 14 : 0;
        BabyStateChangingTable table;
        Enter(table, *baby);
        if (c.patienceOver)
            fields.m_stateFrames = fields.m_stateTimer * 14;
        baby->m_Rubbed = c.rubbed;
        const int before = fields.m_currentScript;
        if (c.expected == -2) {
            // Calm: the turn end draws only its emotion.
            Step(table, *baby, true, {false});
            EXPECT_FALSE(fields.m_restless);
            EXPECT_EQ(baby->Pushed(), before);
        } else {
            // Restless: the complaint's draw, then the emotion's kind.
            Step(table, *baby, true, c.complainDie ? std::vector<bool>{true, true} : std::vector<bool>{false, false});
            EXPECT_TRUE(fields.m_restless);
            EXPECT_EQ(baby->Pushed(), c.expected);
            if (c.expected == cTableComplaint) {
                EXPECT_EQ(fields.m_lastComplaintFrame, g_ShlGlobals->m_frameTick);
            }
        }
        m_Babies.pop_back();
        delete baby;
    }
}

// Over many seeded turn ends a restless idle baby starts complaining about
// three times in four, and a complaining one stops about once in five.
TEST_F(FurnitureStaysTest, ARestlessBabyStartsComplainingOftenAndStopsSeldom)
{
    StayBaby* baby = Baby();
    m_Table.SetSeatValues(XPoint(320, 250), 12, 20, eBabyGoal_SitOnCouch);
    SitOn(*baby, m_Table);
    BabyStateSitOnCouch couch;
    Enter(couch, *baby);
    StayFields fields(*baby);
    fields.m_restless = true;
    int starts = 0;
    int stops = 0;
    constexpr int cTries = 2000;
    for (int i = 0; i < cTries; ++i) {
        fields.m_currentScript = cCouchIdle;
        Step(couch, *baby, true);
        starts += baby->Pushed() == cCouchComplaint;
        fields.m_currentScript = cCouchComplaint;
        Step(couch, *baby, true);
        stops += baby->Pushed() == cCouchIdle;
    }
    EXPECT_NEAR(starts, cTries * 75 / 100, cTries / 20);
    EXPECT_NEAR(stops, cTries * 20 / 100, cTries / 20);
}

// The diaper taken off and put on again in consecutive frames: the reaction
// twice, the status bare then clean. Leaving bare puts the flat diaper on,
// unless the baby wears foam.
TEST_F(FurnitureStaysTest, TheTableWatchesTheDiaperAndABareBabyLeavesWithTheFlatDiaper)
{
    StayBaby* baby = Baby();
    m_Table.SetSeatValues(XPoint(80, 187), 60, 431, eBabyGoal_ChangingTable);
    SitOn(*baby, m_Table);
    if (!DiaperOn(*baby))
        PutDiaperOn(*baby);
    BabyStateChangingTable table;
    Enter(table, *baby);
    Step(table, *baby);
    baby->m_Pushed.clear();
    TakeDiaperOff(*baby);
    ASSERT_FALSE(DiaperOn(*baby));
    Step(table, *baby);
    EXPECT_EQ(baby->GetDiaperStatus(), 2);
    PutDiaperOn(*baby);
    Step(table, *baby);
    EXPECT_EQ(std::count(baby->m_Pushed.begin(), baby->m_Pushed.end(), cDiaperReaction), 2);
    EXPECT_EQ(baby->GetDiaperStatus(), 0);
    Step(table, *baby);
    EXPECT_EQ(std::count(baby->m_Pushed.begin(), baby->m_Pushed.end(), cDiaperReaction), 2);

    StayFoam foam;
    for (bool foamed : {false, true}) {
        SCOPED_TRACE(foamed ? "foamed" : "bare");
        Enter(table, *baby);
        TakeDiaperOff(*baby);
        Step(table, *baby);
        baby->m_bubbleSuit = foamed ? &foam : nullptr;
        baby->m_OwnLog.clear();
        table.Execute(*baby, false, true);
        const bool plainfold = std::find(baby->m_OwnLog.begin(), baby->m_OwnLog.end(), "flat Plainfold now") !=
                               baby->m_OwnLog.end();
        EXPECT_EQ(plainfold, !foamed);
        baby->m_bubbleSuit = nullptr;
    }
}

// The tub: a kick splashes and may set the baby drifting, back toward the
// middle beyond a quarter turn either way, any way within it; a kick that
// starts no drift leaves a running one alone; the drift stops when its
// frames run out.
TEST_F(FurnitureStaysTest, AKickDriftsTheBabyBackFromBeyondAQuarterTurnAndLeavesARunningDriftAlone)
{
    StayTub tub;
    g_Oberon.AddZura(tub);
    StayBaby* baby = Baby();
    StayFields fields(*baby);
    fields.m_furniture = &tub;
    BabyStateSudsvat bath;
    Enter(bath, *baby);
    struct Case {
        int turned;
        int low, high;
    };
    const Case cases[] = {{65, -3, -1}, {64, -3, 3}, {0, -3, 3}, {-64, -3, 3}, {-65, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turned);
        baby->m_Turned = c.turned;
        int low = 99;
        int high = -99;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            plat::SeedRandom(seed);
            baby->m_Cues = 1u << reachObject;
            Step(bath, *baby, false, {true});
            const int drift = Drift(*baby);
            low = std::min(low, drift);
            high = std::max(high, drift);
            EXPECT_GE(fields.m_driftFrames, 9);
            EXPECT_LE(fields.m_driftFrames, 19);
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
    }
    // A kick without a drift: the running drift and its count go on.
    baby->m_Turned = 100;
    baby->m_Cues = 1u << reachObject;
    Step(bath, *baby, false, {true});
    const int drift = Drift(*baby);
    const int left = fields.m_driftFrames;
    tub.m_Splashes.clear();
    baby->m_Cues = 1u << reachObject;
    Step(bath, *baby, false, {false});
    EXPECT_EQ(tub.m_Splashes, std::vector<std::string>{"kick"});
    EXPECT_EQ(Drift(*baby), drift);
    EXPECT_EQ(fields.m_driftFrames, left - 1);
    for (int i = 0; i < left - 1; ++i)
        Step(bath, *baby);
    EXPECT_EQ(fields.m_driftFrames, 0);
    EXPECT_EQ(Drift(*baby), 0);
    // The hands' splash: a slosh or a soft one.
    tub.m_Splashes.clear();
    baby->m_Cues = 1u << useObject;
    Step(bath, *baby, false, {true});
    baby->m_Cues = 1u << useObject;
    Step(bath, *baby, false, {false});
    EXPECT_EQ(tub.m_Splashes, (std::vector<std::string>{"slosh", "soft"}));
    baby->m_bubbleSuit = nullptr;
    fields.m_furniture = nullptr;
}

// Scrubbing in the tub during each action, the gaze at a turn end, and the
// sound after a calm turn with an emotion only.
TEST_F(FurnitureStaysTest, TheTubAnswersScrubbingOnlyInItsIdleAndSpeaksOnlyAfterCalmTurns)
{
    StayTub tub;
    g_Oberon.AddZura(tub);
    StayBaby* baby = Baby();
    StayFields fields(*baby);
    fields.m_furniture = &tub;
    BabyStateSudsvat bath;
    using S = BabyStateSudsvat;
    struct Scrub {
        int running;
        bool restless;
        bool cutShort;
    };
    // The entry action counts as the idle (the current action is 500).
    for (const Scrub& c : {Scrub{S::cIdle, false, true}, Scrub{S::cRubbed, false, false},
             Scrub{S::cComplaint, true, false}}) {
        SCOPED_TRACE(c.running);
        Enter(bath, *baby);
        fields.m_currentScript = c.running;
        fields.m_restless = c.restless;
        baby->m_Resets.clear();
        baby->m_Rubbed = true;
        Step(bath, *baby);
        EXPECT_EQ(!baby->m_Resets.empty(), c.cutShort);
    }
    baby->m_Rubbed = false;

    // Gaze (no floating toys): a baby watching nothing turns away with
    // 50 %, to the player or anywhere; the emotion draw, the sound after it.
    struct Turn {
        const char* name;
        bool restless;
        std::vector<bool> dice;
        bool sound;
    };
    const Turn turns[] = {
        {"calm with an emotion", false, {true, true, true}, true},
        {"calm without an emotion", false, {false, false}, false},
        {"complaining", true, {false, false, true}, false},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.name);
        Enter(bath, *baby);
        fields.m_restless = t.restless;
        fields.m_currentScript = t.restless ? S::cComplaint : S::cIdle;
        baby->m_Sounds.clear();
        Step(bath, *baby, true, t.dice);
        ASSERT_EQ(baby->m_Sounds.size(), t.sound ? 1U : 0U);
        if (t.sound) {
            EXPECT_TRUE(baby->m_Sounds[0] == 11 || baby->m_Sounds[0] == 5 || baby->m_Sounds[0] == 18);
        }
    }

    // The floating toys: the first by 10 %, else the second by 10 %; a baby
    // watching a toy keeps it when the 90 % draw fails.
    StayThing duck;
    StayThing boat;
    g_Oberon.AddZura(duck);
    g_Oberon.AddZura(boat);
    tub.m_leftToy = &duck;
    tub.m_rightToy = &boat;
    Enter(bath, *baby);
    Step(bath, *baby, true, {true, false});
    EXPECT_EQ(fields.m_attendedSprite.Get(), &duck);
    Step(bath, *baby, true, {false, true, false});
    EXPECT_EQ(fields.m_attendedSprite.Get(), &boat);
    Step(bath, *baby, true, {false, false, false, false});
    EXPECT_EQ(fields.m_attendedSprite.Get(), &boat);
    Step(bath, *baby, true, {false, false, true, true, false});
    EXPECT_EQ(fields.m_attendedSprite.Get(), nullptr);
    fields.m_furniture = nullptr;
}

// The crib: drowsiness drawn from the energy at a turn end, the list told
// drowsy before the baby sleeps, no answer to rubbing.
TEST_F(FurnitureStaysTest, TheCribMakesATiredBabyDrowsyAndTellsTheCribList)
{
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    Ledge place(XRect(715, 0, 880, 250));
    StayBaby* baby = CribBaby(place, 2);
    StayFields fields(*baby);
    BabyStateInCrib crib;
    struct Case {
        int energy;
        int drowsyPercent; // -1: no draw
        bool die;
        bool drowsy;
    };
    const Case cases[] = {
        {10, -1, false, true}, {24, -1, false, true}, {25, 18, true, true}, {36, 16, false, false},
        {49, 12, true, true}, {50, -1, false, false}, {90, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        Enter(crib, *baby);
        EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_Awake);
        SetEnergy(*baby, c.energy);
        baby->m_Rubbed = true;
        baby->m_Resets.clear();
        std::vector<bool> dice;
        if (c.drowsyPercent >= 0)
            dice.push_back(c.die);
        if (!c.drowsy)
            dice.push_back(false); // the calm emotion's draw
        baby->m_DiceAsked.clear();
        Step(crib, *baby, true, dice);
        EXPECT_TRUE(baby->m_Resets.empty()) << "no rubbing reaction";
        if (c.drowsyPercent >= 0) {
            EXPECT_EQ(baby->m_DiceAsked.front(), c.drowsyPercent);
        }
        EXPECT_EQ(fields.m_drowsy, c.drowsy);
        EXPECT_FALSE(fields.m_asleep);
        EXPECT_EQ(hand->GetMyInCribStatus(baby), c.drowsy ? eBabyInOtherRoom_Asleep : eBabyInOtherRoom_Awake);
        EXPECT_NE(baby->Pushed(), c.drowsy ? cCribIdle : -1);
        crib.Execute(*baby, false, true);
        EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_None);
    }
}

// The crib list's word taken at once: asleep (its actions, facing, closed
// eyelids and energy set without turning, the baby snapped onto its place),
// awake and calm, or awake and restless; a baby the list lost is awake and
// calm and is listed again at its next awake turn end.
TEST_F(FurnitureStaysTest, TheCribListsWordIsTakenAtOnce)
{
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    Ledge place(XRect(715, 0, 880, 250));
    StayBaby* baby = CribBaby(place, 7);
    StayFields fields(*baby);
    BabyStateInCrib crib;
    struct Case {
        EBabyInOtherRoomState word;
        bool asleep;
        bool restless;
        int energy;
    };
    for (const Case& c : {Case{eBabyInOtherRoom_Asleep, true, false, 20}, Case{eBabyInOtherRoom_Awake, false, false, 75},
             Case{eBabyInOtherRoom_Restless, false, true, 75}}) {
        SCOPED_TRACE(c.word);
        Enter(crib, *baby);
        if (c.word == eBabyInOtherRoom_Awake) {
            // First asleep, so that "awake" is news.
            hand->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
            Step(crib, *baby, false, {true});
        }
        baby->SetDrawPoint(XPoint(600, 400));
        hand->SetBabyInCribList(baby, c.word);
        Step(crib, *baby, false, c.asleep ? std::vector<bool>{true} : std::vector<bool>{});
        EXPECT_EQ(fields.m_asleep, c.asleep);
        EXPECT_EQ(fields.m_restless, c.restless);
        EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy), c.energy);
        if (c.asleep) {
            EXPECT_EQ(fields.m_currentScript, cAsleepCurled);
            EXPECT_GE(fields.m_sleepFacing, 25);
            EXPECT_LE(fields.m_sleepFacing, 35);
            EXPECT_EQ(baby->GetFudger(lEyelidHeight).GetCurVal(), 100);
        } else {
            EXPECT_EQ(fields.m_currentScript, c.restless ? cCribComplaint : cCribIdle);
            EXPECT_EQ(fields.m_sleepFacing, 7);
        }
        const XPoint seat = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17)));
        EXPECT_LE(std::abs(seat.x - place.GetSeatPoint().x) + std::abs(seat.y - place.GetSeatPoint().y), 2)
            << "snapped onto its place";
        crib.Execute(*baby, false, true);
    }
    // Lost from the list: awake and calm, listed again at the turn end.
    Enter(crib, *baby);
    hand->RemoveBabyFromCribList(baby);
    Step(crib, *baby);
    EXPECT_FALSE(fields.m_asleep);
    EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_None);
    Step(crib, *baby, true, {false});
    EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_Awake);
    crib.Execute(*baby, false, true);

    // A fourth baby is never listed, and stays as it is: no word of the
    // list wakes it at each turn.
    std::vector<StayBaby*> others;
    for (int16_t id = 301; id <= 303; ++id) {
        others.push_back(StarterBaby<StayBaby>(id));
        hand->SetBabyInCribList(others.back(), eBabyInOtherRoom_Asleep);
    }
    Enter(crib, *baby);
    SetEnergy(*baby, 60);
    for (int turn = 0; turn < 3; ++turn) {
        baby->m_Resets.clear();
        Step(crib, *baby);
        EXPECT_TRUE(baby->m_Resets.empty());
        Step(crib, *baby, true, {false});
    }
    EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_None);
    EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy), 60);
    crib.Execute(*baby, false, true);
    for (StayBaby* other : others)
        hand->RemoveBabyFromCribList(other);
}

// A sleeping baby pushed off its place glides back over 25 frames, starting
// on a whole second only; within 10 pixels it is left where it lies.
TEST_F(FurnitureStaysTest, ASleepingBabyFarFromItsPlaceGlidesBackOnAWholeSecond)
{
    Ledge place(XRect(715, 0, 880, 250));
    StayBaby* baby = CribBaby(place, 2);
    StayFields fields(*baby);
    BabyStateInCrib crib;
    Enter(crib, *baby);
    fields.m_asleep = true;
    fields.m_cribStatus = eBabyInOtherRoom_Asleep;
    if (auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite))
        hand->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
    struct Case {
        int away;
        bool onASecond;
        bool glides;
    };
    for (const Case& c : {Case{11, true, true}, Case{11, false, false}, Case{10, true, false}}) {
        SCOPED_TRACE(std::to_string(c.away) + (c.onASecond ? " on a second" : ""));
        baby->m_glideFrames = 0;
        const XPoint seat = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17)));
        baby->SetDrawPoint(XPoint(baby->GetDrawPoint().x + place.GetSeatPoint().x - seat.x + c.away,
            baby->GetDrawPoint().y + place.GetSeatPoint().y - seat.y));
        const XPoint before = baby->GetDrawPoint();
        g_ShlGlobals->m_frameTick = (g_ShlGlobals->m_frameTick / 14 + 1) * 14 - (c.onASecond ? 1 : 2);
        Step(crib, *baby);
        EXPECT_EQ(baby->GetDrawPoint(), before) << "never snapped while asleep";
        EXPECT_EQ(baby->m_glideFrames, c.glides ? cCribGlideFrames : 0);
        if (c.glides) {
            EXPECT_EQ(baby->m_glideTarget, place.GetSeatPoint());
        }
    }
    crib.Execute(*baby, false, true);
}

// The pillow: pulled more than 10 pixels away, a look, a sound, an emotion
// and a failed step; within 10 pixels nothing; an undisturbed rest ends
// well by the even chance at an idle's end.
TEST_F(FurnitureStaysTest, ThePillowPulledAwayEndsTheRestBadlyAndAnUndisturbedRestEndsByChance)
{
    StayThing pillow;
    pillow.PlaceDrawRect(XRect(250, 260, 400, 320));
    g_Oberon.AddZura(pillow);
    struct Case {
        int moved;
        std::vector<bool> dice;
        int sound; // -1 none
        int emotion;
    };
    const Case cases[] = {
        {10, {}, -1, -1}, {11, {true}, 1, 2}, {11, {false, true}, 18, 7}, {11, {false, false}, 12, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moved);
        StayBaby* baby = Baby();
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_OnPillow, 99, &pillow, g_EmptySprite, -1, -1, -1));
        StayFields(*baby).m_actionSprite = &pillow;
        BabyStateOnPillow rest;
        pillow.PlaceDrawRect(XRect(250, 260, 400, 320));
        Enter(rest, *baby);
        EXPECT_EQ(baby->Pushed(), cPillowIdle);
        pillow.PlaceDrawRect(XRect(250 + c.moved, 260, 400 + c.moved, 320));
        Step(rest, *baby, false, c.dice);
        const PlanToken& plan = Active(*baby).m_PlanToken;
        if (c.sound < 0) {
            EXPECT_TRUE(baby->m_Sounds.empty());
            EXPECT_NE(plan.m_StepStatus, ePlanStatus_StepFailed);
        } else {
            EXPECT_EQ(baby->m_Sounds, std::vector<int>{c.sound});
            EXPECT_EQ(plan.m_StepStatus, ePlanStatus_StepFailed);
            bool felt = false;
            for (int i = 0; i < baby->m_emotionManager->GetEmotionCount(); ++i) {
                const EmotionToken& emotion = baby->m_emotionManager->GetEmotion(i);
                felt |= emotion.m_Index == c.emotion && emotion.m_Duration == cPillowReactionFrames;
            }
            EXPECT_TRUE(felt);
        }
        m_Babies.pop_back();
        delete baby;
    }
    // Undisturbed: each idle's end ends the rest by the even chance.
    StayBaby* baby = Baby();
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_OnPillow, 99, &pillow, g_EmptySprite, -1, -1, -1));
    StayFields(*baby).m_actionSprite = &pillow;
    BabyStateOnPillow rest;
    Enter(rest, *baby);
    Step(rest, *baby, true, {false});
    EXPECT_EQ(baby->Pushed(), cPillowIdle);
    EXPECT_NE(Active(*baby).m_PlanToken.m_StepStatus, ePlanStatus_StepSucceeded);
    Step(rest, *baby, true, {true});
    EXPECT_EQ(Active(*baby).m_PlanToken.m_StepStatus, ePlanStatus_StepSucceeded);
}

// A place that vanishes under a staying baby ends the stay with a failed
// step, whatever the furniture; the goal goes.
TEST_F(FurnitureStaysTest, AVanishedPlaceEndsTheStay)
{
    struct Case {
        const char* name;
        int goal;
        int state;
    };
    const Case cases[] = {
        {"changing table", eBabyGoal_ChangingTable, eBabyState_ChangingTable},
        {"couch", eBabyGoal_SitOnCouch, eBabyState_SitOnCouch},
        {"crib", eBabyGoal_InCrib, eBabyState_InCrib},
        {"tub", eBabyGoal_Sudsvat, eBabyState_Sudsvat},
        {"pillow", eBabyGoal_OnPillow, eBabyState_OnPillow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StayBaby* baby = Baby();
        baby->m_Scripted = false;
        auto* ledge = new Ledge(XRect(250, 200, 400, 260));
        ledge->SetSeatValues(XPoint(320, 250), 0, 20, c.goal);
        auto* item = new StayTub;
        g_Oberon.AddZura(*item);
        StayFields(*baby).m_tableCouchLedge = XTSmartPtr<Ledge*>(ledge);
        if (c.goal == eBabyGoal_Sudsvat)
            StayFields(*baby).m_furniture = item;
        baby->GetGoalManager()->SetGoalProcessing(true);
        baby->GetGoalManager()->AddGoal(GoalToken(c.goal, 100, c.goal == eBabyGoal_OnPillow ? item : g_EmptySprite,
            c.goal == eBabyGoal_Sudsvat ? item : g_EmptySprite, -1, -1, -1));
        ASSERT_TRUE(FramesUntil([&] { return baby->GetCurState() == c.state; }, 20));
        Frames(14);
        ASSERT_EQ(Active(*baby).m_Index, c.goal);
        delete ledge;
        delete item;
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != c.goal; }, 14)) << "the stay goes on";
        m_Babies.pop_back();
        delete baby;
    }
}

// Every action the stays push is in the starter script (the figure
// variants take the main script's actions).
TEST_F(FurnitureStaysTest, TheStarterScriptHasEveryActionOfTheStays)
{
    StayBaby* baby = Baby();
    for (int action : {356, 428, 582, 441, 633, 634, 577, 628, 635, 499, 500, 501, 629, 574, 575})
        EXPECT_TRUE(baby->IsOKAction(action)) << action;
}

} // namespace
} // namespace behaviourtest
