// The teaching conversation: started by a heard word with the item about
// (walk, turn, the baby's word); praise, repetition, scolding and
// correction; another baby's name; the deadlines; the hand-over to play;
// an item that dies.
#include "TalkFixture.h"

#include "Speech/VoiceRec.h"

namespace behaviourtest {
namespace {

class TeachingTest : public TalkTest {
protected:
    void SetUp() override
    {
        TalkTest::SetUp();
        m_Rec = new VoiceRec(nullptr);
        m_Rec->m_IsMicOn = true;
        VoiceRec::s_Self = m_Rec;
    }
    void TearDown() override
    {
        VoiceRec::s_Self = nullptr;
        delete m_Rec;
        TalkTest::TearDown();
    }

    // A baby that knows the block's two words, the first at `strength`,
    // in a conversation about the block (an item near it, or none), run
    // until the baby has said its first word and listens.
    TalkBaby* Talking(int strength, bool withItem = false)
    {
        TalkBaby* baby = Baby();
        Turn(*baby, 0);
        Knows(*baby, m_BlockWord, strength);
        Knows(*baby, m_BlockWord2, 30);
        ZuraSprite* item = g_EmptySprite;
        if (withItem) {
            // A short crawl to the right, facing the block.
            Turn(*baby, -64);
            item = m_Block = ToyAt(XPoint(440, 440), cBlock);
        }
        baby->GetGoalManager()->SetGoalProcessing(true);
        baby->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_TeachingConversation, 98, item, g_EmptySprite, cBlock, cBlockPhrase, -1));
        EXPECT_TRUE(FramesUntil([&] { return !baby->m_Said.empty(); }, 14 * 40));
        // The baby listens once the gap after its word has run out.
        EXPECT_TRUE(FramesUntil([&] { return PlanFields(Active(*baby).m_PlanToken).m_count2 < 1; }, 14 * 3));
        baby->m_Said.clear();
        return baby;
    }

    // The player says the phrase; frames until the baby has answered and
    // the plan listens again.
    void Answer(TalkBaby& baby, VoiceRecWordIndex phrase, int frames = 14)
    {
        Hear(baby, phrase);
        Frames(frames);
    }

    VoiceRec* m_Rec = nullptr;
    WordToy* m_Block = nullptr;
};

TEST_F(TeachingTest, AHeardWordWithTheItemAboutStartsTheConversationWalkTurnAndWord)
{
    TalkBaby* baby = Baby();
    Knows(*baby, m_BlockWord, 60);
    Knows(*baby, m_BlockWord2, 30);
    // The block lies to the right at the baby's height, the baby facing it:
    // it crawls straight there and arrives side on.
    Turn(*baby, -64);
    ToyAt(XPoint(560, 390), cBlock);
    baby->GetGoalManager()->SetGoalProcessing(true);
    Hear(*baby, cBlockPhrase);
    baby->BabySprite::HandleVoiceRecognition();
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_TeachingConversation);
    EXPECT_EQ(Active(*baby).m_Priority, 98);
    // The conversation keeps other words, scolding and other babies out.
    EXPECT_FALSE(Active(*baby).m_BehaviorFlag1);
    EXPECT_FALSE(Active(*baby).m_BehaviorFlag2);
    EXPECT_TRUE(Active(*baby).m_Flag4);
    // The walk starts by taking the resting pose, before its first step.
    EXPECT_EQ(baby->GetCurState(), eBabyState_Locomote);
    // It walks to the item, then turns to the player and talks; the word
    // it says is its own for the block.
    ASSERT_TRUE(FramesUntil([&] { return Step(*baby) == 5; }, 14 * 40));
    std::vector<int> steps;
    for (const std::string& entry : Traced("state"))
        if (entry.find(" goal 36 ") != std::string::npos)
            steps.push_back(std::stoi(entry.substr(entry.rfind(' ') + 1)));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 41);
    ASSERT_FALSE(baby->m_Said.empty());
    EXPECT_EQ(baby->m_Said.front().rfind("word " + std::to_string(m_BlockWord) + " ", 0), 0u) << baby->m_Said.front();
}

TEST_F(TeachingTest, PraiseAndRepetitionStrengthenByTheDictionarysStep)
{
    for (const VoiceRecWordIndex phrase : {cPraisePhrase, cBlockPhrase}) {
        TalkBaby* baby = Talking(60);
        Answer(*baby, phrase);
        EXPECT_EQ(Strength(*baby, m_BlockWord), 80) << phrase;
        EXPECT_EQ(Strength(*baby, m_BlockWord2), 25) << phrase;
        // The answer: the baby's word again.
        ASSERT_FALSE(Words(*baby).empty()) << phrase;
        EXPECT_EQ(Words(*baby).front().rfind("word " + std::to_string(m_BlockWord) + " ", 0), 0u);
        EXPECT_EQ(Active(*baby).m_Index, eBabyGoal_TeachingConversation);
    }
}

TEST_F(TeachingTest, ScoldingAndCorrectionBringTheQuestioningSoundThenTheCorrectedWordAfterThePause)
{
    for (const VoiceRecWordIndex phrase : {cScoldPhrase, cBlockPhrase2}) {
        TalkBaby* baby = Talking(60);
        Hear(*baby, phrase);
        ASSERT_TRUE(FramesUntil([&] { return !baby->m_Said.empty(); }, 14)) << phrase;
        EXPECT_EQ(baby->m_Said.front(), "word -1 script 111 tone 0") << phrase;
        const int32_t asked = CurrentFrameTick();
        EXPECT_EQ(Strength(*baby, m_BlockWord), 40) << phrase;
        // A second of silence later it tries the other word, unsure.
        ASSERT_TRUE(FramesUntil([&] { return baby->m_Said.size() > 1; }, 14 * 4)) << phrase;
        EXPECT_GE(CurrentFrameTick() - asked, 14);
        EXPECT_EQ(baby->m_Said[1], "word " + std::to_string(m_BlockWord2) + " script -1 tone 1") << phrase;
    }
}

TEST_F(TeachingTest, APhraseItCannotMapOrAnOldOneIsNotAnswered)
{
    TalkBaby* baby = Talking(60);
    Answer(*baby, cUnknownPhrase, 14 * 2);
    EXPECT_TRUE(baby->m_Said.empty());
    EXPECT_EQ(Strength(*baby, m_BlockWord), 60);
}

TEST_F(TeachingTest, AnotherBabysNameEndsItAndWithTheItemAboutTheBabyGoesToPlayWithIt)
{
    TalkBaby* baby = Talking(60, true);
    baby->m_Goals.clear();
    Answer(*baby, cOtherBabyName, 3);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_TeachingConversation);
    ASSERT_FALSE(baby->m_Goals.empty());
    EXPECT_EQ(baby->m_Goals.front(), "goal " + std::to_string(eBabyGoal_PlayWithSprite) + " at 98");
    // For three seconds no heard sound starts a reaction.
    EXPECT_GT(baby->m_teachingCount, 30);
    EXPECT_FALSE(SBehaviorRegistry::GetGoal(eBabyGoal_TeachingConversation)->GetAddPauseAfter());
}

TEST_F(TeachingTest, TheDeadlinesEndTheConversation)
{
    // With an item: about ten seconds of plan time.
    {
        TalkBaby* baby = Talking(60, true);
        const int32_t start = Active(*baby).m_PlanToken.m_PlanStartTick;
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_TeachingConversation; }, 14 * 30));
        EXPECT_GT(CurrentFrameTick() - start, 10 * 14);
        EXPECT_LT(CurrentFrameTick() - start, 16 * 14);
    }
    // Without one: by the 10 to 20 second deadline at most.
    TalkBaby* baby = Talking(60);
    const int32_t start = Active(*baby).m_PlanToken.m_PlanStartTick;
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_TeachingConversation; }, 14 * 40));
    EXPECT_LT(CurrentFrameTick() - start, 23 * 14);
}

TEST_F(TeachingTest, AnItemThatDiesFailsTheConversationAndNothingIsPlayedWith)
{
    TalkBaby* baby = Talking(60, true);
    baby->m_Goals.clear();
    delete m_Block;
    Frames(3);
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_TeachingConversation);
    for (const std::string& goal : baby->m_Goals)
        EXPECT_NE(goal.rfind("goal " + std::to_string(eBabyGoal_PlayWithSprite) + " ", 0), 0u) << goal;
}

TEST_F(TeachingTest, AHeardWordTheBabyDoesNotKnowFailsAtOnce)
{
    TalkBaby* baby = Baby();
    baby->GetGoalManager()->SetGoalProcessing(true);
    baby->GetGoalManager()->AddGoal(
        GoalToken(eBabyGoal_TeachingConversation, 98, g_EmptySprite, g_EmptySprite, cBlock, cBlockPhrase, -1));
    EXPECT_NE(Active(*baby).m_Index, eBabyGoal_TeachingConversation);
    EXPECT_TRUE(baby->m_Said.empty());
}

} // namespace
} // namespace behaviourtest
