#pragma once
// The word dictionary the babies learn from: word concepts, the phrases the
// player may say for each and the baby-talk words a baby says for it.
// Stand-in of the speech subsystem: without a speech engine there are no
// word lists to read, so tests and the demo set the entries (AddEntry); the
// lookups and the training of a baby's words answer as the speech
// subsystem's will. Every lookup walks the entries in dictionary order
// (concepts as stored, then entries, then words) and takes the first match;
// what it cannot find answers -1 or false.

#include <cstdint>
#include <memory>
#include <vector>

#include "Objects/ObjectTypes.h"
#include "Speech/WordTokens.h"

class BabySprite;
class ZuraSprite;

class CustomDictionary {
public:
    // The answer when the speech engine cannot take the vocabulary.
    static constexpr int32_t cEngineRefused = -99;
    // Phrase indexes: names of adopted babies from cFirstNamePhrase, extra
    // words from cFirstExtraPhrase; heard but not recognised.
    static constexpr VoiceRecWordIndex cFirstNamePhrase = static_cast<VoiceRecWordIndex>(1000);
    static constexpr VoiceRecWordIndex cFirstExtraPhrase = static_cast<VoiceRecWordIndex>(10000);
    static constexpr VoiceRecWordIndex cUnrecognisedPhrase = eVoiceRecWord_Unrecognised;

    // Builds the dictionary and defines it as the speech vocabulary: the
    // engine refuses it unless a test scripted another answer.
    int32_t ConstructDictionary()
    {
        ++m_ConstructCalls;
        return m_ConstructResult;
    }

    // Indexes the words a baby has learned for its baby talk. Stand-in: the
    // session id of each baby it is called for is kept, in order.
    void InitBabyTalkWordMemory(ZuraSprite* baby);

    // Destroys every entry; the entry count and the next baby-talk word
    // index become 0.
    void DeleteAllConcepts()
    {
        m_Concepts.clear();
        m_NextBabyTalkWordIndex = 0;
    }

    // Tests and the demo: appends an entry to the concept (made when new)
    // with the phrases given and the words given as syllables; each word
    // takes the next baby-talk word index. The entry is answered.
    const DictionaryWordToken& AddEntry(WordConceptIndex wordConcept,
        const std::vector<std::vector<BabyTalkPhoneme>>& words, const std::vector<VoiceRecWordIndex>& phrases);

    // A copy of the concept's token; false (out untouched) without one.
    bool GetConcept(WordConceptIndex wordConcept, DictionaryConceptToken& out) const;
    // What a heard phrase stands for for this baby: -2 and extra words the
    // general sound (0); a name the baby's own (1) or another's (2); a
    // phrase of the dictionary its concept; -1 for anything else.
    WordConceptIndex GetConceptForVoiceRecWordIndex(VoiceRecWordIndex phrase, BabySprite* baby) const;
    // The word a baby with this memory says for the concept: the only word
    // whatever the memory; with several, -1 when the memory lacks any, else
    // a drawn one (random), a drawn one stepping past `avoid`, or the
    // strongest (the first of equals); -1 when the memory lacks the choice.
    BabyTalkWordIndex GetBabyTalkWordForConcept(WordConceptIndex wordConcept, const BabyTalkWordMemory* memory,
        bool random, BabyTalkWordIndex avoid) const;
    // In the first entry holding the phrase, its strongest baby-talk word
    // (the first of equals).
    BabyTalkWordIndex GetBabyTalkWordForVoiceRecWord(VoiceRecWordIndex phrase) const;
    // The first phrase of the first entry holding the word.
    VoiceRecWordIndex GetFirstVoiceRecTalkWordForBabyTalkWord(BabyTalkWordIndex word) const;
    // The first entry holding the phrase also holds the word.
    bool DoesVoiceRecWordMatchBabyTalkWord(VoiceRecWordIndex phrase, BabyTalkWordIndex word) const;
    // Some entry of the concept holds the phrase.
    bool IsThisAVoiceRecWordForConcept(VoiceRecWordIndex phrase, WordConceptIndex wordConcept) const;
    // Praise (reward) or scolding of the baby for saying the word for the
    // concept: nothing at talking stage 0; the word moves 20, the concept's
    // other words 5 the other way; at stage 1 nothing above 50; 0..100.
    void TrainBabyTalkWordForConcept(bool reward, BabyTalkWordIndex word, WordConceptIndex wordConcept,
        BabySprite* baby) const;

    // The dictionary owns its tokens.
    std::vector<std::unique_ptr<DictionaryConceptToken>> m_Concepts;
    int32_t m_NextBabyTalkWordIndex = 0;
    // Tests: ConstructDictionary's answer and its calls.
    int32_t m_ConstructResult = cEngineRefused;
    int32_t m_ConstructCalls = 0;
    // Tests: the babies InitBabyTalkWordMemory was called for (-1 for none).
    std::vector<int16_t> m_WordMemoryBabies;

private:
    const DictionaryConceptToken* FindConcept(WordConceptIndex wordConcept) const;
    const DictionaryWordToken* FindEntryWithPhrase(VoiceRecWordIndex phrase) const;
};

extern CustomDictionary g_Dictionary;
