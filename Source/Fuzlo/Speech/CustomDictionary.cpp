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
    return std::find(entry.m_VoiceRecWords.begin(), entry.m_VoiceRecWords.end(), phrase) !=
           entry.m_VoiceRecWords.end();
}

bool DictionaryEntryHoldsWord(const DictionaryWordToken& entry, BabyTalkWordIndex word)
{
    return std::any_of(entry.m_BabyTalkWords.begin(), entry.m_BabyTalkWords.end(),
        [word](const BabyTalkWordToken& token) { return token.m_Index == word; });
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
    const std::vector<std::vector<int32_t>>& words, const std::vector<VoiceRecWordIndex>& phrases)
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
    DictionaryWordToken entry;
    entry.m_VoiceRecWords = phrases;
    for (const std::vector<int32_t>& syllables : words)
        entry.m_BabyTalkWords.emplace_back(m_NextBabyTalkWordIndex++, syllables, 0);
    token->m_Words.push_back(std::move(entry));
    return token->m_Words.back();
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
        for (const DictionaryWordToken& entry : token->m_Words)
            if (DictionaryEntryHoldsPhrase(entry, phrase))
                return &entry;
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
        for (const DictionaryWordToken& entry : token->m_Words)
            if (DictionaryEntryHoldsPhrase(entry, phrase))
                return token->m_Concept;
    return eWordConcept_None;
}

BabyTalkWordIndex CustomDictionary::GetBabyTalkWordForConcept(WordConceptIndex wordConcept,
    const BabyTalkWordMemory* memory, bool random, BabyTalkWordIndex avoid) const
{
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token == nullptr)
        return -1;
    std::vector<BabyTalkWordIndex> words;
    for (const DictionaryWordToken& entry : token->m_Words)
        for (const BabyTalkWordToken& word : entry.m_BabyTalkWords)
            words.push_back(word.m_Index);
    const int n = static_cast<int>(words.size());
    if (n == 0)
        return -1;
    if (n == 1)
        return words[0];
    BabyTalkWordToken known;
    int best = 0;
    int bestStrength = 0;
    for (int i = 0; i < n; ++i) {
        if (memory == nullptr || !memory->GetWord(words[static_cast<size_t>(i)], known))
            return -1;
        if (known.m_Strength > bestStrength) {
            best = i;
            bestStrength = known.m_Strength;
        }
    }
    int chosen = best;
    if (random) {
        chosen = rand2(0, n - 1);
    } else if (avoid != -1) {
        chosen = rand2(0, n - 1);
        if (words[static_cast<size_t>(chosen)] == avoid)
            chosen = (chosen + 1) % n;
    }
    const BabyTalkWordIndex word = words[static_cast<size_t>(chosen)];
    return memory->GetWord(word, known) ? word : -1;
}

BabyTalkWordIndex CustomDictionary::GetBabyTalkWordForVoiceRecWord(VoiceRecWordIndex phrase) const
{
    const DictionaryWordToken* entry = FindEntryWithPhrase(phrase);
    if (entry == nullptr || entry->m_BabyTalkWords.empty())
        return -1;
    const BabyTalkWordToken* best = &entry->m_BabyTalkWords.front();
    for (const BabyTalkWordToken& word : entry->m_BabyTalkWords)
        if (word.m_Strength > best->m_Strength)
            best = &word;
    return best->m_Index;
}

VoiceRecWordIndex CustomDictionary::GetFirstVoiceRecTalkWordForBabyTalkWord(BabyTalkWordIndex word) const
{
    for (const auto& token : m_Concepts)
        for (const DictionaryWordToken& entry : token->m_Words)
            if (DictionaryEntryHoldsWord(entry, word))
                return entry.m_VoiceRecWords.empty() ? -1 : entry.m_VoiceRecWords.front();
    return -1;
}

bool CustomDictionary::DoesVoiceRecWordMatchBabyTalkWord(VoiceRecWordIndex phrase, BabyTalkWordIndex word) const
{
    const DictionaryWordToken* entry = FindEntryWithPhrase(phrase);
    return entry != nullptr && DictionaryEntryHoldsWord(*entry, word);
}

bool CustomDictionary::IsThisAVoiceRecWordForConcept(VoiceRecWordIndex phrase, WordConceptIndex wordConcept) const
{
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token == nullptr)
        return false;
    return std::any_of(token->m_Words.begin(), token->m_Words.end(),
        [phrase](const DictionaryWordToken& entry) { return DictionaryEntryHoldsPhrase(entry, phrase); });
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
    for (const DictionaryWordToken& entry : token->m_Words)
        for (const BabyTalkWordToken& other : entry.m_BabyTalkWords)
            if (other.m_Index != word)
                memory->SetStrength(other.m_Index, capped(memory->GetStrength(other.m_Index) + otherStep));
}
