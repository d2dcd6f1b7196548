#include "Speech/CustomDictionary.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"

CustomDictionary g_Dictionary;

namespace {

// Training steps: the word trained and the concept's other words.
constexpr int cDictionaryTrainStep = 20;
constexpr int cDictionaryOtherStep = 5;
// At talking stage 1 no training lifts a word above this.
constexpr int cDictionaryFirstStageCap = 50;

bool DictionaryEntryHoldsPhrase(const DictionaryWordToken& entry, VoiceRecWordIndex phrase)
{
    for (int32_t i = 0; i < entry.m_VoiceRecWords.GetSize(); ++i)
        if (entry.m_VoiceRecWords[i].m_Index == phrase)
            return true;
    return false;
}

bool DictionaryEntryHoldsWord(const DictionaryWordToken& entry, BabyTalkWordIndex word)
{
    for (int32_t i = 0; i < entry.m_BabyTalkWords.GetSize(); ++i)
        if (entry.m_BabyTalkWords[i].m_Index == word)
            return true;
    return false;
}

bool DictionaryConceptHoldsPhrase(const DictionaryConceptToken& token, VoiceRecWordIndex phrase)
{
    for (int32_t i = 0; i < token.m_Words.GetSize(); ++i)
        if (DictionaryEntryHoldsPhrase(token.m_Words[i], phrase))
            return true;
    return false;
}

BabyTalkWordMemory* DictionaryLearnedWords(BabySprite* baby)
{
    FuzloInfo* record = baby != nullptr ? baby->GetFuzloInfo() : nullptr;
    return record != nullptr ? &record->m_learnedWords : nullptr;
}

} // namespace

void CustomDictionary::InitBabyTalkWordMemory(ZuraSprite* baby)
{
    m_WordMemoryBabies.push_back(baby != nullptr ? baby->GetSessionID() : int16_t(-1));
}

const DictionaryWordToken& CustomDictionary::AddEntry(WordConceptIndex wordConcept,
    const std::vector<std::vector<BabyTalkPhoneme>>& words, const std::vector<VoiceRecWordIndex>& phrases)
{
    DictionaryConceptToken* token = nullptr;
    for (const auto& known : m_Concepts)
        if (known->m_Concept == wordConcept)
            token = known.get();
    if (token == nullptr) {
        m_Concepts.push_back(std::make_unique<DictionaryConceptToken>());
        token = m_Concepts.back().get();
        token->m_Concept = wordConcept;
    }
    DictionaryWordToken& entry = token->m_Words.Append();
    for (const VoiceRecWordIndex phrase : phrases)
        entry.m_VoiceRecWords.Append(VoiceRecWordToken(phrase));
    for (const std::vector<BabyTalkPhoneme>& syllables : words) {
        BabyTalkWordToken& word = entry.m_BabyTalkWords.Append();
        word.m_Index = static_cast<BabyTalkWordIndex>(m_NextBabyTalkWordIndex++);
        for (const BabyTalkPhoneme syllable : syllables)
            word.m_Phonemes.Append(syllable);
    }
    return entry;
}

const DictionaryConceptToken* CustomDictionary::FindConcept(WordConceptIndex wordConcept) const
{
    for (const auto& token : m_Concepts)
        if (token->m_Concept == wordConcept)
            return token.get();
    return nullptr;
}

const DictionaryWordToken* CustomDictionary::FindEntryWithPhrase(VoiceRecWordIndex phrase) const
{
    for (const auto& token : m_Concepts)
        for (int32_t i = 0; i < token->m_Words.GetSize(); ++i)
            if (DictionaryEntryHoldsPhrase(token->m_Words[i], phrase))
                return &token->m_Words[i];
    return nullptr;
}

bool CustomDictionary::GetConcept(WordConceptIndex wordConcept, DictionaryConceptToken& out) const
{
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token != nullptr)
        out = *token;
    return token != nullptr;
}

WordConceptIndex CustomDictionary::GetConceptForVoiceRecWordIndex(VoiceRecWordIndex phrase, BabySprite* baby) const
{
    if (phrase == cUnrecognisedPhrase || phrase >= cFirstExtraPhrase)
        return static_cast<WordConceptIndex>(0);
    if (phrase >= cFirstNamePhrase) {
        const int own = baby != nullptr ? baby->GetMyAdoptedPetIndex(true) : -1;
        return static_cast<WordConceptIndex>(own != -1 && phrase - cFirstNamePhrase == own ? 1 : 2);
    }
    for (const auto& token : m_Concepts)
        if (DictionaryConceptHoldsPhrase(*token, phrase))
            return token->m_Concept;
    return eWordConcept_None;
}

BabyTalkWordIndex CustomDictionary::GetBabyTalkWordForConcept(WordConceptIndex wordConcept,
    const BabyTalkWordMemory* memory, bool random, BabyTalkWordIndex avoid) const
{
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token == nullptr)
        return eBabyTalkWord_None;
    std::vector<BabyTalkWordIndex> words;
    for (int32_t i = 0; i < token->m_Words.GetSize(); ++i) {
        const DictionaryWordToken& entry = token->m_Words[i];
        for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k)
            words.push_back(entry.m_BabyTalkWords[k].m_Index);
    }
    const int n = static_cast<int>(words.size());
    if (n == 0)
        return eBabyTalkWord_None;
    if (n == 1)
        return words[0];
    BabyTalkWordToken known;
    int best = 0;
    int bestStrength = 0;
    for (int i = 0; i < n; ++i) {
        if (memory == nullptr || !memory->GetWord(words[static_cast<size_t>(i)], known))
            return eBabyTalkWord_None;
        if (known.m_Strength > bestStrength) {
            best = i;
            bestStrength = known.m_Strength;
        }
    }
    int chosen = best;
    if (random) {
        chosen = rand2(0, n - 1);
    } else if (avoid != eBabyTalkWord_None) {
        chosen = rand2(0, n - 1);
        if (words[static_cast<size_t>(chosen)] == avoid)
            chosen = (chosen + 1) % n;
    }
    const BabyTalkWordIndex word = words[static_cast<size_t>(chosen)];
    return memory->GetWord(word, known) ? word : eBabyTalkWord_None;
}

BabyTalkWordIndex CustomDictionary::GetBabyTalkWordForVoiceRecWord(VoiceRecWordIndex phrase) const
{
    const DictionaryWordToken* entry = FindEntryWithPhrase(phrase);
    if (entry == nullptr || entry->m_BabyTalkWords.GetSize() == 0)
        return eBabyTalkWord_None;
    const BabyTalkWordToken* best = &entry->m_BabyTalkWords[0];
    for (int32_t i = 1; i < entry->m_BabyTalkWords.GetSize(); ++i)
        if (entry->m_BabyTalkWords[i].m_Strength > best->m_Strength)
            best = &entry->m_BabyTalkWords[i];
    return best->m_Index;
}

VoiceRecWordIndex CustomDictionary::GetFirstVoiceRecTalkWordForBabyTalkWord(BabyTalkWordIndex word) const
{
    for (const auto& token : m_Concepts)
        for (int32_t i = 0; i < token->m_Words.GetSize(); ++i) {
            const DictionaryWordToken& entry = token->m_Words[i];
            if (DictionaryEntryHoldsWord(entry, word))
                return entry.m_VoiceRecWords.GetSize() == 0 ? eVoiceRecWord_None : entry.m_VoiceRecWords[0].m_Index;
        }
    return eVoiceRecWord_None;
}

bool CustomDictionary::DoesVoiceRecWordMatchBabyTalkWord(VoiceRecWordIndex phrase, BabyTalkWordIndex word) const
{
    const DictionaryWordToken* entry = FindEntryWithPhrase(phrase);
    return entry != nullptr && DictionaryEntryHoldsWord(*entry, word);
}

bool CustomDictionary::IsThisAVoiceRecWordForConcept(VoiceRecWordIndex phrase, WordConceptIndex wordConcept) const
{
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    return token != nullptr && DictionaryConceptHoldsPhrase(*token, phrase);
}

void CustomDictionary::TrainBabyTalkWordForConcept(bool reward, BabyTalkWordIndex word, WordConceptIndex wordConcept,
    BabySprite* baby) const
{
    BabyTalkWordMemory* memory = DictionaryLearnedWords(baby);
    if (memory == nullptr)
        return;
    const int stage = baby->GetDevelopmentStageForSkill(eDevelopment_Talking);
    if (stage == 0)
        return;
    const auto capped = [stage](int strength) {
        return stage == 1 ? std::min(strength, cDictionaryFirstStageCap) : strength;
    };
    const int step = reward ? cDictionaryTrainStep : -cDictionaryTrainStep;
    memory->SetStrength(word, capped(memory->GetStrength(word) + step));
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token == nullptr)
        return;
    const int otherStep = reward ? -cDictionaryOtherStep : cDictionaryOtherStep;
    for (int32_t i = 0; i < token->m_Words.GetSize(); ++i) {
        const DictionaryWordToken& entry = token->m_Words[i];
        for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k) {
            const BabyTalkWordIndex other = entry.m_BabyTalkWords[k].m_Index;
            if (other != word)
                memory->SetStrength(other, capped(memory->GetStrength(other) + otherStep));
        }
    }
}
