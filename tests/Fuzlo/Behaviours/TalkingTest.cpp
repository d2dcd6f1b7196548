// Talking about an item and babbling: the talk filter by event, speech
// stage and word; the word said is the baby's own, in the hate tone for a
// hated concept; the loop's least time; nothing learned. Babble: the
// filter, one syllable heard through its attempt sound, no pause after.
#include "TalkFixture.h"

#include <set>

#include "Platform/System/Random.h"

namespace behaviourtest {
namespace {

class TalkingTest : public TalkTest {
protected:
    int ScoreEvent(BabySprite& baby, ZuraSprite* item, ZuraSprite* object, int event, int& priority, int& param1)
    {
        XTSmartPtr<ZuraSprite*> s(item);
        XTSmartPtr<ZuraSprite*> o(object);
        int p2 = -1;
        int p3 = -1;
        priority = -1;
        param1 = -1;
        return SBehaviorRegistry::GetGoal(eBabyGoal_TalkAboutSprite)
            ->Filter(baby, eSearch_Event, static_cast<EventName>(event), priority, s, o, param1, p2, p3);
    }
};

TEST_F(TalkingTest, TheFilterByEventStageWordAndItem)
{
    TalkBaby* baby = Baby();
    baby->PlaceDrawRect(XRect(250, 200, 380, 300));
    WordToy* block = ToyAt(XPoint(400, 320), cBlock);
    WordToy* nameless = ToyAt(XPoint(420, 320), eWordConcept_None);
    Knows(*baby, m_BlockWord, 40);
    Knows(*baby, m_BlockWord2, 0);
    struct Case {
        const char* name;
        int stage;       // speech stage
        int strength;    // of the block word
        ZuraSprite* item;
        ZuraSprite* object;
        int event;
        std::vector<bool> dice; // event 19's draw first
        int priority;           // -1: refused
    };
    const Case cases[] = {
        {"held item", 2, 40, block, g_CursorSprite, 20, {}, 98},
        {"held item, no cursor", 2, 40, block, nullptr, 20, {}, 75},
        {"toy near, one in ten", 2, 40, block, g_CursorSprite, 19, {false}, 75},
        {"toy near, nine in ten", 2, 40, block, nullptr, 19, {true}, -1},
        {"another event", 2, 40, block, nullptr, 3, {}, -1},
        {"not talking yet", 0, 40, block, nullptr, 20, {}, -1},
        {"a word of strength 0", 2, 0, block, nullptr, 20, {}, -1},
        {"a word of strength 1", 2, 1, block, nullptr, 20, {}, 75},
        {"an item without a concept", 2, 40, nameless, nullptr, 20, {}, -1},
        {"no item", 2, 40, g_EmptySprite, nullptr, 20, {}, -1},
    };
    for (const Case& c : cases) {
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(c.stage));
        Knows(*baby, m_BlockWord, c.strength);
        SetEnergy(*baby, 90);
        baby->m_Dice = c.dice;
        int priority = 0;
        int param1 = 0;
        const int score = ScoreEvent(*baby, c.item, c.object, c.event, priority, param1);
        baby->m_Dice.clear();
        EXPECT_EQ(score > 0, c.priority != -1) << c.name;
        if (c.priority != -1) {
            EXPECT_EQ(priority, c.priority) << c.name;
            EXPECT_EQ(param1, cBlock) << c.name;
        }
    }
    // A second talking goal never starts beside the first.
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_TalkAboutSprite, 50, block, g_EmptySprite, cBlock, -1, -1));
    int priority = 0;
    int param1 = 0;
    EXPECT_EQ(ScoreEvent(*baby, block, nullptr, 20, priority, param1), 0);
}

TEST_F(TalkingTest, TheBabySaysItsOwnWordInTheHateToneForAHatedConceptAndLearnsNothing)
{
    for (const bool hated : {false, true}) {
        TalkBaby* baby = Baby();
        WordToy* block = ToyAt(XPoint(400, 320), cBlock);
        Knows(*baby, m_BlockWord, 80);
        Knows(*baby, m_BlockWord2, 0);
        // A baby with another favourite toy hates the block.
        baby->GetFuzloInfo()->m_favoriteToy = hated ? eWordConceptIndex_ball : cBlock;
        baby->GetGoalManager()->SetGoalProcessing(true);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_TalkAboutSprite, 98, block, g_EmptySprite, cBlock, -1, -1));
        const int32_t start = CurrentFrameTick();
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index == -1; }, 14 * 60));
        // The loop lasts at least its five seconds.
        EXPECT_GE(CurrentFrameTick() - start, 5 * 14);
        const std::vector<std::string> words = Words(*baby);
        ASSERT_FALSE(words.empty()) << hated;
        for (const std::string& said : words) {
            EXPECT_EQ(said.rfind("word " + std::to_string(m_BlockWord) + " ", 0), 0u) << said;
            const bool hateTone = said.find("tone 2") != std::string::npos;
            EXPECT_EQ(hateTone, hated) << said;
        }
        EXPECT_EQ(Strength(*baby, m_BlockWord), 80);
        EXPECT_EQ(Strength(*baby, m_BlockWord2), 0);
    }
}

TEST_F(TalkingTest, AConceptWithoutAWordFailsBeforeAnythingIsPlayed)
{
    TalkBaby* baby = Baby();
    // A concept the dictionary has no words for (a goal about an item the
    // dictionary knows would first teach the baby that item's words at
    // strength 0): nothing to say.
    constexpr auto cWordless = static_cast<WordConceptIndex>(40);
    WordToy* block = ToyAt(XPoint(400, 320), cWordless);
    baby->m_Pushed.clear();
    baby->GetGoalManager()->SetGoalProcessing(true);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_TalkAboutSprite, 98, block, g_EmptySprite, cWordless, -1, -1));
    EXPECT_EQ(Active(*baby).m_Index, -1);
    EXPECT_TRUE(baby->m_Said.empty());
}

TEST_F(TalkingTest, ABabblingBabySaysOneSyllableOverAndOverInItsToneAndAddsNoPauseAfter)
{
    for (const uint32_t seed : {3u, 11u}) {
        plat::SeedRandom(seed);
        TalkBaby* baby = Baby(XPoint(320, 300), static_cast<int16_t>(300 + seed));
        Turn(*baby, 0);
        baby->GetGoalManager()->SetGoalProcessing(true);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_Babble, 75, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_Babble; }, 14 * 300)) << seed;
        // Facing the player already, the baby skipped the turn.
        for (const std::string& entry : Traced("state"))
            EXPECT_EQ(entry.find(" plan 0 step 1"), std::string::npos) << entry;
        const std::vector<std::string> words = Words(*baby);
        ASSERT_FALSE(words.empty()) << seed;
        // The same syllable every time: an attempt action, in the babble
        // tone, no word.
        std::set<int> attempts;
        for (int syllable = 0; syllable < cNumBabyTalkPhonemes; ++syllable) {
            BabyTalkWordToken one(eBabyTalkWord_None, {static_cast<BabyTalkPhoneme>(syllable)}, 0);
            attempts.insert(baby->MapPhonemeToScript(0, one, 5, false));
        }
        const std::string first = words.front();
        EXPECT_EQ(first.rfind("word -1 script ", 0), 0u) << first;
        EXPECT_NE(first.find(" tone 5"), std::string::npos) << first;
        const int script = std::stoi(first.substr(std::string("word -1 script ").size()));
        EXPECT_TRUE(attempts.count(script) == 1) << first;
        for (const std::string& said : words)
            EXPECT_EQ(said, first);
        EXPECT_FALSE(SBehaviorRegistry::GetGoal(eBabyGoal_Babble)->GetAddPauseAfter());
        EXPECT_EQ(Active(*baby).m_Index, -1) << "no pause follows";
    }
}

} // namespace
} // namespace behaviourtest
