// The baby's life-cycle queries.
#include "BabyFixture.h"

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/GoalManager.h"
#include "Foundation/XApex.h"
#include "Fuzlo/Characters/CharactersFixture.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"

namespace babytest {
namespace {

using BabyQueriesTest = BabyTest;

// An object whose item kind and rootedness the test sets.
class FoodThing : public ZuraSprite {
public:
    FoodThing(int voda, bool rooted) : m_Rooted(rooted) { SetAdjValue(eAdjVoda, voda); }
    // The item kind is fixed at construction, while rootedness is answered from the member, so one
    // class covers rooted and loose objects of the same kind.
    bool GetRooted() const override { return m_Rooted; }
    bool m_Rooted;
};

// A goal prototype carrying the alignment mark.
class AlignmentGoal : public Goal {
public:
    // A goal token carries just an index, so the mark has to sit on the registered prototype,
    // where the query finds it through that index.
    AlignmentGoal() { m_IsAlignmentGoal = true; }
    // The copy constructor carries the alignment mark along, so a clone still counts as an
    // alignment goal.
    Goal* Clone() const override { return new AlignmentGoal(*this); }
};

TEST_F(BabyQueriesTest, UniversalBallsAreTheTablesAndNoBallOutsideIt)
{
    BabySprite baby;
    // The table can't be inverted: universal balls 17 and 18 both give 70, and 22 and 26 both give
    // 120. Ball 0 is inside the table yet maps to -1, the same answer as a ball outside it.
    const int expected[27] = {-1, 63, 81, 12, 5, 6, 90, 91, 59, 60, 84, 35, 36, 68, 69, 10, 4, 70, 70, 123, 119,
        118, 120, 121, 122, 1000, 120};
    ASSERT_EQ(BabyBalls::c_NumUBalls, 27);
    for (UBall u = 0; u < 27; ++u)
        EXPECT_EQ(baby.MapFromUBall(u), expected[u]) << u;
    // 27 is the first index past the table. The last value is the smallest int, written as a
    // subtraction because 2147483648 does not fit an int literal.
    for (UBall outside : {-1, 27, 1000, -2147483647 - 1})
        EXPECT_EQ(baby.MapFromUBall(outside), -1) << outside;
}

TEST_F(BabyQueriesTest, CallbacksAnswerTheChanceTheAdultVoiceOrNothing)
{
    BabySprite baby;
    FuzloInfo& record = *baby.GetFuzloInfo();
    // Ages 50 and 10 lie outside the band in which the adult voice is a matter of chance, so both
    // answers are certain and need no seed.
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 50);
    EXPECT_EQ(baby.HandleCallbacks(CallbackType::percentChance, 100), 1);
    EXPECT_EQ(baby.HandleCallbacks(CallbackType::percentChance, 0), 0);
    EXPECT_EQ(baby.HandleCallbacks(CallbackType::ifSoundAdult, 0), 1);
    record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, 10);
    EXPECT_EQ(baby.HandleCallbacks(CallbackType::ifSoundAdult, 0), 0);
    // The argument 100 would make a percent chance certain, so an answer of 0 shows that these
    // types are not handled as one.
    for (int type : {2, 7, -1})
        EXPECT_EQ(baby.HandleCallbacks(static_cast<CallbackType>(type), 100), 0) << type;
}

TEST_F(BabyQueriesTest, TheAdultVoiceIsOffBelowItsBandOnAboveAndAChanceInside)
{
    BabySprite baby;
    FuzloInfo& record = *baby.GetFuzloInfo();
    for (int age : {0, 29}) {
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        EXPECT_FALSE(baby.CanISoundAdult()) << age;
    }
    for (int age : {43, 100}) {
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, age);
        EXPECT_TRUE(baby.CanISoundAdult()) << age;
    }
    // Inside: (age - 30) * 100 / 12 percent, the quotient truncated.
    struct Case {
        int age, percent;
    };
    // Worked through: age 36 gives 6 * 100 / 12 = 50, age 31 gives 100 / 12 = 8 after truncation,
    // and the ends 30 and 42 give 0 and 100.
    for (const Case c : {Case{30, 0}, Case{36, 50}, Case{31, 8}, Case{42, 100}}) {
        record.SetBiorhythmValue(FuzloInfo::c_AgeBiorhythm, c.age);
        plat::SeedRandom(11);
        int yes = 0;
        constexpr int cTries = 2000;
        for (int i = 0; i < cTries; ++i)
            yes += baby.CanISoundAdult() ? 1 : 0;
        // Seeding again replays the same rolls, so the counts must match exactly, not just
        // roughly. This relies on the query drawing one rand2(0, 99) per call inside the band; an
        // extra draw would shift the sequence against the expected one.
        plat::SeedRandom(11);
        int expected = 0;
        for (int i = 0; i < cTries; ++i)
            expected += rand2(0, 99) < c.percent ? 1 : 0;
        EXPECT_EQ(yes, expected) << c.age;
    }
}

TEST_F(BabyQueriesTest, TheAdoptedIndexFollowsTheSessionIdOrTheRealOneInScreenSaverMode)
{
    BabySprite baby;
    baby.GetLoadInfo().itsClassID = 301;
    baby.m_internals.m_realSessionID = 302;
    // The adopted list is static, so this expects no entry with id 301 to be left over when the
    // test starts.
    EXPECT_EQ(baby.GetMyAdoptedPetIndex(false), -1);
    // 301 is stored twice, at indexes 2 and 3, and the lookup must return the first. The real
    // session id 302 sits at index 1, so the two ids can't be confused.
    for (int16_t id : {int16_t(300), int16_t(302), int16_t(301), int16_t(301)}) {
        LoadInfo info;
        info.itsClassID = id;
        FuzloInfo::s_AdoptedPetLoadInfo.Append(info);
    }
    EXPECT_EQ(baby.GetMyAdoptedPetIndex(false), 2);
    g_SSvGlobals->m_screenSaverMode = true;
    EXPECT_EQ(baby.GetMyAdoptedPetIndex(true), 1);
    baby.m_internals.m_realSessionID = 9;
    EXPECT_EQ(baby.GetMyAdoptedPetIndex(true), -1);
}

TEST_F(BabyQueriesTest, TheActiveGoalIsTheRegisteredPrototypeOrNull)
{
    BabySprite baby;
    // No managers exist yet, so the query has to cope without a goal manager. After MakeManagers
    // it is still null, this time because no goal has been put in a slot.
    EXPECT_EQ(baby.GetActiveGoal(), nullptr);
    baby.MakeManagers();
    GoalManager& goals = *baby.GetGoalManager();
    goals.SetGoalProcessing(false);
    EXPECT_EQ(baby.GetActiveGoal(), nullptr);
    constexpr int cGoal = eBabyGoal_EnterPlayscene;
    goals.GetGoal(0) = GoalToken(cGoal, 90, nullptr, nullptr, -1, -1, -1);
    EXPECT_EQ(baby.GetActiveGoal(), SBehaviorRegistry::GetGoal(cGoal));
    // The registry's count is the first index past its end. Such an index, like a negative one,
    // must give null instead of a lookup outside the registry.
    for (int past : {SBehaviorRegistry::GetGoalCount(), 4000, -7}) {
        goals.GetGoal(0).m_Index = past;
        EXPECT_EQ(baby.GetActiveGoal(), nullptr) << past;
    }
}

TEST_F(BabyQueriesTest, AnAlignmentGoalCountsInTheFirstSlotOrAboveItsPriority)
{
    constexpr int cAlign = 20;
    // ReplaceGoal hands back the prototype it displaced, and the caller has to delete it.
    delete SBehaviorRegistry::ReplaceGoal(AlignmentGoal(), cAlign);
    constexpr int cPlain = 21;
    BabySprite me;
    BabySprite other;
    BabySprite partner;
    ZuraSprite toy;
    other.MakeManagers();
    other.GetGoalManager()->SetGoalProcessing(false);
    GoalManager& goals = *other.GetGoalManager();
    const auto put = [&](int slot, int goal, int priority, ZuraSprite* with) {
        goals.GetGoal(slot) = GoalToken(goal, priority, nullptr, with, -1, -1, -1);
    };
    EXPECT_FALSE(me.IsPetInAnAlignmentGoal(&other));
    EXPECT_FALSE(me.IsPetInAnAlignmentGoal(nullptr));

    struct Case {
        int slot, priority;
        bool withBaby, alignment, expected;
    };
    // Slot 0 counts even at priority 10, while later slots need at least 98: in slot 1, 97 fails
    // and 98 passes. In every slot the goal must also be marked and have a baby, not a toy, as its
    // partner.
    const Case cases[] = {
        {0, 10, true, true, true},   {0, 10, false, true, false}, {0, 10, true, false, false},
        {1, 97, true, true, false},  {1, 98, true, true, true},   {9, 99, true, true, true},
        {3, 98, false, true, false},
    };
    for (const Case& c : cases) {
        // The filler goals have a baby partner and priority 99, so just the missing mark rules
        // them out. The case in slot 9 therefore also shows that the walk passes over unmarked
        // goals.
        for (int slot = 0; slot < GoalManager::cNumGoalSlots; ++slot)
            put(slot, cPlain, 99, &partner);
        put(c.slot, c.alignment ? cAlign : cPlain, c.priority, c.withBaby ? &partner : &toy);
        EXPECT_EQ(me.IsPetInAnAlignmentGoal(&other), c.expected) << c.slot << " " << c.priority;
        // An empty slot before it ends the walk.
        if (c.slot > 0) {
            // Index -1 marks the slot empty. The alignment goal is still in place behind it but is
            // no longer reached, so filled slots must be contiguous from slot 0.
            put(c.slot - 1, -1, 0, nullptr);
            EXPECT_FALSE(me.IsPetInAnAlignmentGoal(&other)) << c.slot;
        }
    }
}

TEST_F(BabyQueriesTest, SleepNeedsTheCribOrSleepStateWithItsFlag)
{
    struct Case {
        int state;
        bool flag, asleep;
    };
    const Case cases[] = {
        {eBabyState_Sleep, true, true},     {eBabyState_InCrib, true, true}, {eBabyState_Sleep, false, false},
        {eBabyState_InCrib, false, false}, {eBabyState_Held, true, false},  {0, true, false},
    };
    for (const Case& c : cases) {
        // A new baby for each case keeps the state and flag of one row from leaking into the next.
        BabySprite baby;
        baby.NewState(c.state);
        baby.m_stateFlagA = c.flag;
        EXPECT_EQ(baby.AreWeAsleep(), c.asleep) << c.state << " " << c.flag;
    }
}

TEST_F(BabyQueriesTest, FoodAndRootedFoodAreOfEatableSize)
{
    struct Case {
        int voda;
        bool rooted, eatable;
    };
    // Kind 8 is eatable rooted or not, kind 52 just when rooted. Kind 2 stays out even when
    // rooted, so rootedness alone is not enough.
    const Case cases[] = {
        {8, false, true}, {8, true, true}, {52, true, true}, {52, false, false}, {2, true, false}, {-1, false, false},
    };
    BabySprite baby;
    for (const Case& c : cases) {
        FoodThing thing(c.voda, c.rooted);
        EXPECT_EQ(baby.GetIsEatableSizeObject(&thing), c.eatable) << c.voda << " " << c.rooted;
    }
    EXPECT_FALSE(baby.GetIsEatableSizeObject(nullptr));
}

// The state-name tables in a damaged program pack: the baby's table cut
// short without its closing name, the global table missing. The loader
// stays inside the resource and leaves no error; the baby works on.
TEST_F(BabyQueriesTest, DamagedStateNameTablesLeaveAWorkingBaby)
{
    chartest::ProgramResources resources(m_Sandbox);
    static constexpr char cCut[] = "State\0BabyStateAfterTickling\0BabyStateSud";
    // The explicit length keeps the embedded zeros, which would otherwise end the string at
    // "State". Subtracting 1 drops the literal's own terminator, so the last name runs right up to
    // the end of the resource.
    resources.WriteFile("cut.bin", std::string(cCut, sizeof cCut - 1));
    resources.Install("RESOURCE STBL 1000 \"cut.bin\"\n");
    Record(eBabyState_Sleep, "Sleep");
    BabySprite* baby = InitialisedBaby();
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_EQ(baby->GetStateName(1), "BabyStateAfterTickling");
    EXPECT_EQ(baby->GetStateName(2), "BabyStateSud");
    // Sleep has no entry in the shortened table, and the answer is the same text as the table's
    // first string.
    EXPECT_EQ(baby->GetStateName(eBabyState_Sleep), "State");
    EXPECT_FALSE(baby->GetGlobalStateMachine()->HasStateNames());
    EXPECT_EQ(baby->GetGlobalStateMachine()->GetState(), eBabyGlobalState_Active);
    baby->NewState(eBabyState_Sleep);
    baby->RunUpdate();
    // Missing names must not affect behaviour: the single update still enters the state and then
    // runs its frame, in that order.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"Sleep enter", "Sleep frame"}));
    delete baby;
}

} // namespace
} // namespace babytest
