#pragma once
// What the talking tests share: a starter baby whose utterances and looks
// are logged, a dictionary of a few words (the block, praise, scolding,
// poop, a word for the player and a second block word), toys naming a
// concept on the floor of the room, and phrases heard as the baby's voice
// handling files them (newest first, with the tick they were heard).

#include <string>
#include <vector>

#include "BehaviourFixture.h"

#include "Behaviours/Talking.h"
#include "Characters/EmotionManager.h"
#include "Objects/ToySprite.h"
#include "Speech/CustomDictionary.h"
#include "Speech/WordConceptNames.h"

namespace behaviourtest {

class TalkBaby : public FrameBaby {
public:
    using FrameBaby::FrameBaby;
    using BabySprite::RequestBabyVocalization;
    void RequestBabyVocalization(VocalizationToken& token, DramaVariableIndex drama) override
    {
        m_Said.push_back("word " + std::to_string(token.m_Word.m_Index) + " script " + std::to_string(token.m_Sound) +
                         " tone " + std::to_string(token.m_Tone));
        BabySprite::RequestBabyVocalization(token, drama);
    }
    void RequestBabyVocalization(BabySoundType sound, DramaVariableIndex drama) override
    {
        m_Said.push_back("sound " + std::to_string(static_cast<int>(sound)));
        BabySprite::RequestBabyVocalization(sound, drama);
    }
    void RequestBabyVocalization(int32_t script, DramaVariableIndex drama) override
    {
        m_Said.push_back("say " + std::to_string(script));
        BabySprite::RequestBabyVocalization(script, drama);
    }
    // Every goal about to be added, with its priority.
    void FilterGoal(int goal, int* priority, ZuraSprite* subject, ZuraSprite* object) override
    {
        m_Goals.push_back("goal " + std::to_string(goal) + " at " + std::to_string(*priority));
        BabySprite::FilterGoal(goal, priority, subject, object);
    }
    std::vector<std::string> m_Said;
    std::vector<std::string> m_Goals;
};

class WordToy : public ToySprite {
public:
    void Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) override {}
};

class TalkTest : public BehaviourTest {
protected:
    // Concepts and phrases of the test dictionary.
    static constexpr auto cBlock = static_cast<WordConceptIndex>(90);
    static constexpr auto cPoop = static_cast<WordConceptIndex>(33);
    static constexpr auto cUser = static_cast<WordConceptIndex>(31);
    static constexpr auto cBlockPhrase = static_cast<VoiceRecWordIndex>(5);
    static constexpr auto cBlockPhrase2 = static_cast<VoiceRecWordIndex>(6);
    static constexpr auto cPraisePhrase = static_cast<VoiceRecWordIndex>(1);
    static constexpr auto cScoldPhrase = static_cast<VoiceRecWordIndex>(2);
    static constexpr auto cPoopPhrase = static_cast<VoiceRecWordIndex>(7);
    static constexpr auto cOtherBabyName = static_cast<VoiceRecWordIndex>(1003);
    static constexpr auto cUnknownPhrase = static_cast<VoiceRecWordIndex>(500);

    void SetUp() override
    {
        BehaviourTest::SetUp();
        g_Dictionary.DeleteAllConcepts();
        // Word 0 "bada" and word 1 "ga" for the block, 2 the praise word,
        // 3 the scolding word, 4 "poopoo", 5 "mama".
        m_BlockWord = g_Dictionary.AddEntry(cBlock, {{eBabyTalkPhoneme_ba, eBabyTalkPhoneme_da}}, {cBlockPhrase})
                          .m_BabyTalkWords[0]
                          .m_Index;
        m_BlockWord2 = g_Dictionary.AddEntry(cBlock, {{eBabyTalkPhoneme_ga}}, {cBlockPhrase2}).m_BabyTalkWords[0].m_Index;
        g_Dictionary.AddEntry(eWordConceptIndex_positiveFeedback, {{eBabyTalkPhoneme_goo}}, {cPraisePhrase});
        g_Dictionary.AddEntry(eWordConceptIndex_negativeFeedback, {{eBabyTalkPhoneme_no}}, {cScoldPhrase});
        m_PoopWord = g_Dictionary.AddEntry(cPoop, {{eBabyTalkPhoneme_poo, eBabyTalkPhoneme_poo}}, {cPoopPhrase})
                         .m_BabyTalkWords[0]
                         .m_Index;
        g_Dictionary.AddEntry(cUser, {{eBabyTalkPhoneme_ma, eBabyTalkPhoneme_ma}}, {static_cast<VoiceRecWordIndex>(8)});
    }

    void TearDown() override
    {
        g_Dictionary.DeleteAllConcepts();
        BehaviourTest::TearDown();
    }

    TalkBaby* Baby(XPoint at = XPoint(320, 300), int16_t id = 300)
    {
        TalkBaby* baby = StarterBaby<TalkBaby>(id, at);
        baby->m_ChoosesGoals = false;
        baby->SetDevelopmentStageForSkill(eDevelopment_Talking, static_cast<DevelopmentStage>(2));
        // A new baby is seeded with every word of the dictionary; these
        // tests' babies know only the words `Knows` gives them.
        baby->GetFuzloInfo()->m_learnedWords.Clear();
        return baby;
    }

    // The baby knows the dictionary's word with that strength.
    static void Knows(BabySprite& baby, BabyTalkWordIndex word, int strength)
    {
        BabyTalkWordMemory& words = baby.GetFuzloInfo()->m_learnedWords;
        BabyTalkWordToken known;
        if (!words.GetWord(word, known)) {
            for (const auto& entryConcept : g_Dictionary.m_Concepts)
                for (int e = 0; e < entryConcept->m_Words.GetSize(); ++e)
                    for (int w = 0; w < entryConcept->m_Words[e].m_BabyTalkWords.GetSize(); ++w)
                        if (entryConcept->m_Words[e].m_BabyTalkWords[w].m_Index == word)
                            words.AddWord(entryConcept->m_Words[e].m_BabyTalkWords[w]);
        }
        words.SetStrength(word, strength);
    }

    static int Strength(BabySprite& baby, BabyTalkWordIndex word)
    {
        return baby.GetFuzloInfo()->m_learnedWords.GetStrength(word);
    }

    WordToy* ToyAt(XPoint at, WordConceptIndex wordConcept, int kind = 2)
    {
        auto* toy = new WordToy;
        toy->SetAdjValue(eAdjType, 6);
        toy->SetAdjValue(eAdjVoda, kind);
        toy->SetWordConceptIndex(wordConcept);
        toy->SetDrawRect(XRect(at.x - 5, at.y - 5, at.x + 5, at.y + 5));
        // A session number of its own, as every loaded item has: the walk
        // steers toward its target by that number.
        toy->SetSessionID(100);
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        return toy;
    }

    // The player says a phrase now, as the baby's voice handling files it.
    static void Hear(BabySprite& baby, VoiceRecWordIndex phrase)
    {
        baby.m_voicePhraseHistory.PushPhrase(VoicePhraseToken(phrase, CurrentFrameTick()));
    }

    static void Turn(BabySprite& baby, int rotation)
    {
        Fudger& turn = baby.GetFudger(FudgerType::rotation);
        turn.SetCurVal(rotation);
        turn.SetFudgerNow(rotation);
    }

    static bool HasEmotion(BabySprite& baby, int emotion)
    {
        const EmotionManager& emotions = *baby.m_emotionManager;
        for (int slot = 0; slot < emotions.GetEmotionCount(); ++slot)
            if (emotions.GetEmotion(slot).m_Index == emotion)
                return true;
        return false;
    }

    static std::vector<std::string> Words(const TalkBaby& baby)
    {
        std::vector<std::string> out;
        for (const std::string& said : baby.m_Said)
            if (said.rfind("word ", 0) == 0)
                out.push_back(said);
        return out;
    }

    // The active goal's plan step.
    static int Step(BabySprite& baby) { return Active(baby).m_PlanToken.m_Step; }

    BabyTalkWordIndex m_BlockWord = eBabyTalkWord_None;
    BabyTalkWordIndex m_BlockWord2 = eBabyTalkWord_None;
    BabyTalkWordIndex m_PoopWord = eBabyTalkWord_None;
};

} // namespace behaviourtest
