// The reactions: a "no" stops the baby and it sulks; a heard item word is
// imitated (learned only once the baby talks, sometimes cut to its first
// syllable); a word it cannot map leaves it silent; a dressed baby looks
// down or crawls to a spot in front of a mirror.
#include "TalkFixture.h"

#include <algorithm>

#include "Behaviours/BabySpeechBehaviours.h"
#include "Items/Sprite_Mirror.h"
#include "Platform/System/Random.h"

namespace behaviourtest {
namespace {

// The behaviour's numbers, written out so that a wrong constant in the code
// fails here.
constexpr int cLookDownAction = 479; // looking down at the new clothes
constexpr int cClothingCurious = 4; // emotion curious
constexpr int cMirrorKind = 26; // item kind of mirrors

// The dressed baby looks for the mirror stand-in's kind.
static_assert(Sprite_Mirror::cItemKind == cMirrorKind);

class ReactionsTest : public TalkTest {
protected:
    // The mirror stand-in on the floor of the room.
    static Sprite_Mirror* MirrorAt(XPoint at)
    {
        auto* mirror = new Sprite_Mirror;
        mirror->SetDrawRect(XRect(at.x - 20, at.y - 40, at.x + 20, at.y));
        mirror->SetSessionID(101);
        g_Oberon.AddZura(*mirror);
        g_Oberon.MoveZuraToHere(*mirror, -1);
        return mirror;
    }
};

int EmotionsOf(BabySprite& baby, int emotion)
{
    int count = 0;
    for (int slot = 0; slot < baby.m_emotionManager->GetEmotionCount(); ++slot)
        count += baby.m_emotionManager->GetEmotion(slot).m_Index == emotion ? 1 : 0;
    return count;
}

TEST_F(ReactionsTest, ANoStopsTheBabyAndItSulksKeepingItsSadnessAWhile)
{
    TalkBaby* baby = Baby();
    Turn(*baby, 0);
    baby->GetGoalManager()->SetGoalProcessing(true);
    Hear(*baby, cScoldPhrase);
    baby->BabySprite::HandleVoiceRecognition();
    ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_ReactToNo);
    Frames(2);
    EXPECT_EQ(EmotionsOf(*baby, 1), 1);
    ASSERT_FALSE(baby->m_Said.empty());
    EXPECT_EQ(baby->m_Said.front(), "sound 20");
    // Further scolding during the sulk starts nothing.
    Hear(*baby, cScoldPhrase);
    baby->BabySprite::HandleVoiceRecognition();
    for (int slot = 1; slot < 10; ++slot)
        EXPECT_NE(baby->GetGoalManager()->GetGoal(slot).m_Index, eBabyGoal_ReactToNo);
    const int32_t start = CurrentFrameTick();
    ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_ReactToNo; }, 14 * 60));
    EXPECT_GE(CurrentFrameTick() - start, 4 * 14);
    // The kept emotion went in the clean-up; the closing one fades later.
    EXPECT_EQ(EmotionsOf(*baby, 1), 1);
    Frames(7 * 14);
    EXPECT_EQ(EmotionsOf(*baby, 1), 0);
}

TEST_F(ReactionsTest, AHeardItemWordIsImitatedLearnedOnlyOnceTheBabyTalksAndMaybeCut)
{
    struct Case {
        const char* name;
        int stage;
        std::vector<bool> dice; // the start of talking at stage 0, then the cut
        int strength;           // of the word afterwards
        int stageAfter;
        bool cut;
    };
    const Case cases[] = {
        {"talking, whole", 2, {false}, 20, 2, false},
        {"talking, cut", 2, {true}, 20, 2, true},
        {"starts talking, not learned", 0, {true, false}, 0, 1, false},
        {"not talking", 0, {false, false}, 0, 0, false},
    };
    for (const Case& c : cases) {
        TalkBaby* baby = Baby();
        Turn(*baby, 0);
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(c.stage));
        Knows(*baby, m_BlockWord, 0);
        baby->GetGoalManager()->SetGoalProcessing(true);
        Hear(*baby, cBlockPhrase);
        baby->m_Dice = c.dice;
        baby->GetGoalManager()->AddGoal(
            GoalToken(eBabyGoal_ReactToSound, 98, g_EmptySprite, g_EmptySprite, -1, -1, -1));
        baby->m_Dice.clear();
        ASSERT_TRUE(FramesUntil([&] { return !Words(*baby).empty(); }, 14 * 3)) << c.name;
        EXPECT_EQ(Strength(*baby, m_BlockWord), c.strength) << c.name;
        EXPECT_EQ(baby->GetDevelopmentStageForSkill(eDevelopment_Talking), c.stageAfter) << c.name;
        const std::string said = Words(*baby).front();
        // A cut word is its first syllable alone, final, at the word's tone.
        BabyTalkWordToken ba(eBabyTalkWord_None, {eBabyTalkPhoneme_ba}, 0);
        const int tone = std::stoi(said.substr(said.rfind(' ') + 1));
        const std::string syllable = std::to_string(baby->MapPhonemeToScript(0, ba, tone, true));
        if (c.cut) {
            EXPECT_EQ(said.rfind("word -1 script " + syllable + " ", 0), 0u) << c.name << ": " << said;
        } else {
            EXPECT_EQ(said.rfind("word " + std::to_string(m_BlockWord) + " script -1 ", 0), 0u) << c.name << ": " << said;
        }
        // Afterwards the baby wants to say the word it heard.
        FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_ReactToSound; }, 14 * 30);
        EXPECT_EQ(baby->m_taughtConcept, cBlock) << c.name;
    }
}

TEST_F(ReactionsTest, AWordItCannotMapLeavesTheBabySilent)
{
    // An item concept whose phrase has no baby-talk word.
    constexpr auto cBare = static_cast<WordConceptIndex>(95);
    constexpr auto cBarePhrase = static_cast<VoiceRecWordIndex>(9);
    g_Dictionary.AddEntry(cBare, {}, {cBarePhrase});
    TalkBaby* baby = Baby();
    Turn(*baby, 0);
    Knows(*baby, m_BlockWord, 50);
    baby->GetGoalManager()->SetGoalProcessing(true);
    Hear(*baby, cBarePhrase);
    baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ReactToSound, 98, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    Frames(14 * 3);
    EXPECT_TRUE(Words(*baby).empty());
    EXPECT_EQ(Strength(*baby, m_BlockWord), 50);
}

TEST_F(ReactionsTest, ADressedBabyCrawlsToASpotBeforeANearMirrorWhenTheChanceComesUpAndElseLooksDown)
{
    for (const bool chance : {true, false}) {
        TalkBaby* baby = Baby(XPoint(200, 300), chance ? 300 : 301);
        Sprite_Mirror* mirror = MirrorAt(XPoint(900, 300));
        baby->m_Pushed.clear();
        baby->GetGoalManager()->SetGoalProcessing(true);
        // Every chance the baby rolls comes up (or none does).
        baby->m_Dice.assign(400, chance);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ReactToClothing, 99, g_EmptySprite, g_EmptySprite, 15, -1, -1));
        ASSERT_FALSE(baby->m_Pushed.empty());
        EXPECT_EQ(baby->m_Pushed.front(), cLookDownAction);
        ASSERT_TRUE(FramesUntil(
            [&] { return Active(*baby).m_Index != eBabyGoal_ReactToClothing || Step(*baby) >= 4; }, 14 * 30));
        baby->m_Dice.clear();
        if (chance) {
            ASSERT_EQ(Active(*baby).m_Index, eBabyGoal_ReactToClothing);
            // The spot: 400 left of the mirror, never nearer than 200 to the
            // window's left edge.
            const XPoint spot = baby->m_utilSprite1->GetDrawPoint();
            EXPECT_EQ(spot.x, std::max(g_ShlGlobals->GetShlRect().left + 200, mirror->GetDrawPoint().x - 400));
            EXPECT_EQ(baby->m_locomoteTarget.Get(), baby->m_utilSprite1.Get());
        } else {
            EXPECT_NE(Active(*baby).m_Index, eBabyGoal_ReactToClothing);
        }
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        delete mirror;
    }
}

TEST_F(ReactionsTest, WithoutAMirrorOrWithOneTooFarTheDressedBabyOnlyLooksDown)
{
    for (const bool farMirror : {false, true}) {
        TalkBaby* baby = Baby(XPoint(100, 300));
        if (farMirror)
            MirrorAt(XPoint(1200, 300));
        baby->GetGoalManager()->SetGoalProcessing(true);
        baby->GetGoalManager()->AddGoal(GoalToken(eBabyGoal_ReactToClothing, 99, g_EmptySprite, g_EmptySprite, 15, -1, -1));
        ASSERT_TRUE(FramesUntil([&] { return Active(*baby).m_Index != eBabyGoal_ReactToClothing || Step(*baby) >= 4; }, 14 * 30));
        EXPECT_NE(Active(*baby).m_Index, eBabyGoal_ReactToClothing) << farMirror;
        EXPECT_FALSE(HasEmotion(*baby, cClothingCurious)) << farMirror;
    }
}

} // namespace
} // namespace behaviourtest
