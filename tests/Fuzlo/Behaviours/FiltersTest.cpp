// The tests the goal filters share: the reshuffle around a new goal of
// interest, whether the baby feels up to things, fussiness, crying's
// narrowing, the chance of turning to a baby near, and play easing neglect.
#include "BehaviourFixture.h"

#include "Behaviours/BabyIdleBehaviours.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Clock.h"

namespace behaviourtest {
namespace {

// A baby whose fussiness (trait 5), and that of any other baby, the test
// sets, and whose desktop search for a concept finds what the test gives.
class FussyBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    int GetTraitValue2(CharacterSprite* character, int trait) override
    {
        // Trait 5 alone is taken over; a request for another trait still gets FrameBaby's answer.
        if (trait != 5)
            return FrameBaby::GetTraitValue2(character, trait);
        // The sprite asked about is compared by identity, so one baby can be made to see itself as
        // fussy (80) and its neighbour as calm (50) in the same call.
        return character == this ? m_Fussiness : m_OthersFussiness;
    }
    ZuraSprite* GenericFindDesktopConceptMatch(WordConceptIndex word) override
    {
        // The search answers for one word at a time. With the defaults even eWordConcept_None
        // finds nothing, because m_Found is null, so a test has to set both fields to get a match.
        return word == m_Concept ? m_Found : nullptr;
    }
    int m_Fussiness = 80;
    int m_OthersFussiness = 80;
    WordConceptIndex m_Concept = eWordConcept_None;
    ZuraSprite* m_Found = nullptr;
};

class Toy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class Mouse : public ZuraSprite {
public:
    bool GetIsMice() const override { return true; }
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

using FiltersTest = BehaviourTest;

// Each row starts from two waiting goals, 75 and 60, and passes a new goal through FilterGoal,
// which may lower the waiting goals, lower the new one through the pointer, or leave all three
// alone.
TEST_F(FiltersTest, ANewGoalOfInterestPutsTheWaitingOnesBehindIt)
{
    FrameBaby* baby = StarterBaby();
    GoalManager& goals = *baby->GetGoalManager();
    Toy held;
    // Clears all slots before filling from slot 0, so nothing of the previous row is left and the
    // goals stay packed, as the reader below expects.
    const auto arrange = [&](std::initializer_list<std::pair<int, ZuraSprite*>> slots) {
        for (int i = 0; i < GoalManager::cNumGoalSlots; ++i)
            goals.ClearGoal(i);
        int i = 0;
        for (const auto& [priority, subject] : slots) {
            goals.GetGoal(i).m_Index = eBabyGoal_Cry;
            goals.GetGoal(i).m_Priority = priority;
            goals.GetGoal(i++).m_Subject = subject;
        }
    };
    // Stops at the first free slot (index -1), so a goal that had been left behind a gap would not
    // be seen.
    const auto priorities = [&] {
        std::vector<int> out;
        for (int i = 0; i < GoalManager::cNumGoalSlots && goals.GetGoal(i).m_Index != -1; ++i)
            out.push_back(goals.GetGoal(i).m_Priority);
        return out;
    };
    struct Case {
        const char* name;
        int goal, priority;
        ZuraSprite* subject;
        ZuraSprite* grabbed;
        std::vector<int> after;
        int newPriority;
    };
    // The first two rows differ in priority alone: 80 changes nothing, while 75 pushes the waiting
    // 75 and 60 down to 60 and 50 and keeps its own 75. Investigating a toy works the other way
    // round, the new goal dropping to 50, unless the hand holds that same toy.
    const Case cases[] = {
        {"not of interest", eBabyGoal_Cry, 80, g_EmptySprite, nullptr, {75, 60}, 80},
        {"of interest", eBabyGoal_Cry, 75, g_EmptySprite, nullptr, {60, 50}, 75},
        {"investigating waits", eBabyGoal_InvestigateSprite, 75, &held, nullptr, {75, 60}, 50},
        {"investigating the hand's toy", eBabyGoal_InvestigateSprite, 75, &held, &held, {60, 50}, 75},
    };
    for (const Case& c : cases) {
        arrange({{75, g_EmptySprite}, {60, g_EmptySprite}});
        ZuraSprite::SetUserGrab(c.grabbed);
        // A copy, because FilterGoal writes its answer back through the pointer and the row has to
        // stay as it was.
        int priority = c.priority;
        baby->FilterGoal(c.goal, &priority, c.subject, g_EmptySprite);
        EXPECT_EQ(priorities(), c.after) << c.name;
        EXPECT_EQ(priority, c.newPriority) << c.name;
    }
    // The grab is shared by all sprites and last pointed at a local toy, so it is let go before
    // that toy is destroyed.
    ZuraSprite::SetUserGrab(nullptr);
    arrange({});
}

TEST_F(FiltersTest, FeelingUpToThingsRollsAllThreeChancesWhateverTheFirstAnswers)
{
    FrameBaby* baby = StarterBaby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    const auto set = [&](int energy, int fullness, int sickness) {
        record.SetBiorhythmValue(0, energy);
        record.SetBiorhythmValue(1, fullness);
        record.SetBiorhythmValue(3, sickness);
    };
    set(50, 50, 40);
    // Middling values need no luck: the answer is yes and not one die is rolled.
    EXPECT_TRUE(baby->AmIOKToDoStuff());
    EXPECT_TRUE(baby->m_DiceAsked.empty());
    set(5, 8, 70);
    baby->m_Dice = {false, true, true};
    EXPECT_FALSE(baby->AmIOKToDoStuff());
    // The chances are the energy (5), the fullness (8) and what sickness leaves of a hundred (100
    // - 70 = 30). The first die already failed, so stopping there would have left just the 5 in
    // this list.
    EXPECT_EQ(baby->m_DiceAsked, (std::vector<int>{5, 8, 30}));
    baby->m_Dice = {true, true, true};
    EXPECT_TRUE(baby->AmIOKToDoStuff());
    // Energy 0: the chance of 0 never comes.
    set(0, 50, 40);
    // Repeated because one false answer would say little about a random roll.
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(baby->AmIOKToDoStuff());
}

TEST_F(FiltersTest, FussinessByKindOfSprite)
{
    auto* baby = StarterBaby<FussyBaby>();
    Toy plain;
    Toy vain;
    // This one adjective is what separates the two toys; the plain one can be fussed over, this
    // one is not.
    vain.SetAdjValue(eAdjVain, 1);
    Mouse mouse;
    FussyBaby& other = *StarterBaby<FussyBaby>(301, XPoint(150, 300));
    struct Case {
        const char* name;
        ZuraSprite* sprite;
        int fussiness, others;
        std::vector<bool> dice;
        bool fussy;
        std::vector<int> asked;
    };
    // An empty list of asked chances means the answer was reached without rolling. The baby's own
    // fussiness counts as none at 50, and another baby's is still calm at 50 but no longer at 51.
    // The hand takes two rolls in a row, 10 and then 25, and the second is not made when the first
    // fails.
    const Case cases[] = {
        {"nothing", nullptr, 80, 80, {}, false, {}},
        {"not a fussy baby", &plain, 50, 80, {}, false, {}},
        {"a vain toy", &vain, 80, 80, {}, false, {}},
        {"a plain toy", &plain, 80, 80, {true}, true, {50}},
        {"a mouse", &mouse, 80, 80, {false}, false, {90}},
        {"a calm baby", &other, 80, 50, {}, true, {}},
        {"a fussy baby", &other, 80, 51, {}, false, {}},
        {"the hand", g_CursorSprite, 80, 80, {true, true}, true, {10, 25}},
        {"the hand, no mood", g_CursorSprite, 80, 80, {false}, false, {10}},
        {"anything else", g_EmptySprite, 80, 80, {}, false, {}},
    };
    for (const Case& c : cases) {
        baby->m_Fussiness = c.fussiness;
        baby->m_OthersFussiness = c.others;
        baby->m_Dice = c.dice;
        // The asked chances pile up from call to call, so they are emptied to compare one row's
        // rolls alone.
        baby->m_DiceAsked.clear();
        EXPECT_EQ(baby->IFeelFinickyAbout(c.sprite), c.fussy) << c.name;
        EXPECT_EQ(baby->m_DiceAsked, c.asked) << c.name;
    }
    // The opposite question agrees with the first row: no sprite means nothing to be fussy about.
    EXPECT_TRUE(baby->IFeelOKAbout(nullptr));
}

TEST_F(FiltersTest, ACryingBabyTurnsOnlyToWhatItCriesFor)
{
    auto* baby = StarterBaby<FussyBaby>();
    Toy teddy;
    teddy.SetWordConceptIndex(static_cast<WordConceptIndex>(12));
    // The filter may replace the sprite in this pointer and reports that through the flag. Its
    // return value is true when the subject is refused.
    XTSmartPtr<ZuraSprite*> subject(g_EmptySprite);
    bool changed = false;
    EXPECT_FALSE(baby->FilterCryingForIt(subject, changed)) << "not crying";
    baby->m_cryingStage = 1;
    baby->m_cryingFor = eWordConcept_None;
    EXPECT_TRUE(baby->FilterCryingForIt(subject, changed)) << "nothing to cry for";
    EXPECT_FALSE(changed);
    // The empty subject becomes what it cries for.
    baby->m_cryingFor = 12;
    // Both halves of the faked desktop search are needed, the word and the toy it finds; otherwise
    // there would be nothing to put in place of the empty subject.
    baby->m_Concept = static_cast<WordConceptIndex>(12);
    baby->m_Found = &teddy;
    EXPECT_FALSE(baby->FilterCryingForIt(subject, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(subject.Get(), &teddy);
    // Another toy is refused.
    Toy ball;
    XTSmartPtr<ZuraSprite*> other(&ball);
    // The call before left this true, so without the reset the check below could not tell whether
    // the refusal changed anything.
    changed = false;
    EXPECT_TRUE(baby->FilterCryingForIt(other, changed));
    EXPECT_FALSE(changed);
    baby->m_cryingStage = -1;
}

TEST_F(FiltersTest, TheChanceOfTurningToABabyNearFallsWithTheBabysTime)
{
    FrameBaby* baby = StarterBaby();
    // The pairs 419/420 and 839/840 sit on either side of each step. At 14 frames a second the
    // chance falls from 90 to 70 after 30 seconds and to 40 after a minute.
    const std::pair<int, int> cases[] = {{0, 90}, {419, 90}, {420, 70}, {839, 70}, {840, 40}};
    for (const auto& [frames, chance] : cases) {
        baby->m_internals.m_framesAlive = frames;
        EXPECT_EQ(baby->ChanceOfInteractingWithNearbyBaby(), chance) << frames;
    }
    // The two ends of the scale are certain, whatever the random numbers are: 0 never comes and
    // 100 always does.
    EXPECT_FALSE(RollPercent(0));
    EXPECT_TRUE(RollPercent(100));
}

TEST_F(FiltersTest, PlayEasesTheNeglectOnceADay)
{
    FrameBaby* baby = StarterBaby();
    FuzloInfo& record = *baby->GetFuzloInfo();
    const int64_t now = plat::WallClockSeconds();
    // Two days back, so the last play is clearly more than a day old and the relief is due.
    record.m_LastPlayedTime = static_cast<int32_t>(now - 2 * 86400);
    record.m_PlayRelief = 10;
    record.SetBiorhythmValue(7, 50);
    baby->GotPlayedWith();
    // The relief is taken off the neglect: 50 - 10 = 40.
    EXPECT_EQ(record.GetBiorhythmValue(7), 40);
    EXPECT_EQ(record.m_LastPlayedTime, static_cast<int32_t>(now));
    EXPECT_EQ(record.m_LastTouchedTime, static_cast<int32_t>(now));
    // An hour later is still within the day, so a second play must leave 40 and not bring it down
    // to 30.
    plat::SetWallClockForTesting(now + 3600);
    baby->GotPlayedWith();
    EXPECT_EQ(record.GetBiorhythmValue(7), 40);
}

} // namespace
} // namespace behaviourtest
