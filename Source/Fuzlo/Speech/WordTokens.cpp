/*
 * Clears and compares the speech word tokens and keeps a baby's word memory: adding words, looking
 * them up, changing their strength and streaming them. Words are looked up by index but recognised
 * as duplicates by their syllables, so the two ideas of sameness must be kept apart. StreamOut and
 * StreamIn are a pair and must agree on the field order. Adding an entry to the heard-phrase
 * history is also done here.
 */
#include "Speech/WordTokens.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "Foundation/StreamIO.h"
#include "Sound/CDxSound.h"
#include "Speech/VocalizationToken.h"

namespace {

// The fewest bytes a word of the stream takes (index, strength, syllable
// count) and a syllable.
constexpr size_t cStreamWordBytes = 12;
constexpr size_t cStreamSyllableBytes = 4;

constexpr int32_t cMinStrength = 0;
// The limits serve both SetStrength, which clamps to them, and the stream reader, which refuses
// what lies outside. Narrowing them would make streams with strengths now out of range unreadable.
constexpr int32_t cMaxStrength = 100;

// Marks the stream failed, so a bad value looks to the caller just like a short read.
bool WordTokenRefuse(std::istream& is)
{
    is.setstate(std::ios::failbit);
    return false;
}

// One word of the stream into `word`; false (the stream failed) on a short
// read or a value only damage can put there.
bool WordTokenReadWord(std::istream& is, BabyTalkWordToken& word)
{
    int32_t index = 0;
    int32_t strength = 0;
    int32_t count = 0;
    if (!StreamReadI32(is, index) || !StreamReadI32(is, strength))
        return false;
    // Refused, not clamped: a strength of 101 rejects the whole memory being read.
    if (strength < cMinStrength || strength > cMaxStrength)
        return WordTokenRefuse(is);
    // The count is limited before SetSize uses it, so a damaged count cannot ask for a huge list.
    if (!StreamReadCount(is, count, cStreamSyllableBytes, BabyTalkWordMemory::cMaxStreamSyllables))
        return false;
    word.m_Index = static_cast<BabyTalkWordIndex>(index);
    word.m_Strength = strength;
    word.m_Phonemes.SetSize(count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t syllable = 0;
        if (!StreamReadI32(is, syllable))
            return false;
        // Checked before the cast, so the list holds only values from 0 to cNumBabyTalkPhonemes -
        // 1.
        if (syllable < 0 || syllable >= cNumBabyTalkPhonemes)
            return WordTokenRefuse(is);
        word.m_Phonemes[i] = static_cast<BabyTalkPhoneme>(syllable);
    }
    return true;
}

} // namespace

void VoiceRecWordToken::Clear()
{
    m_Index = eVoiceRecWord_None;
    // Ends the text at its first character; the rest of the buffer keeps its old contents.
    m_Text[0] = '\0';
}

BabyTalkWordToken::BabyTalkWordToken(BabyTalkWordIndex index, const BabyTalkPhonemeList& phonemes, int32_t strength)
    : m_Index(index), m_Phonemes(phonemes), m_Strength(strength)
{
}

BabyTalkWordToken::BabyTalkWordToken(
    BabyTalkWordIndex index, std::initializer_list<BabyTalkPhoneme> phonemes, int32_t strength)
    : m_Index(index), m_Strength(strength)
{
    for (const BabyTalkPhoneme syllable : phonemes)
        m_Phonemes.Append(syllable);
}

// Empties the syllables too, unlike VocalizationToken::Clear, which leaves them in place.
void BabyTalkWordToken::Clear()
{
    m_Index = eBabyTalkWord_None;
    m_Phonemes.RemoveAll();
    m_Strength = 0;
}

// Compares the syllables in order and ignores index and strength. Two words without syllables
// count as the same.
bool BabyTalkWordToken::SameWord(const BabyTalkWordToken& other) const
{
    const int32_t n = m_Phonemes.GetSize();
    if (n != other.m_Phonemes.GetSize())
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (m_Phonemes[i] != other.m_Phonemes[i])
            return false;
    return true;
}

void PhonemeWordToken::Clear()
{
    m_Phoneme = eBabyTalkPhoneme_None;
    m_Name[0] = '\0';
}

void DictionaryWordToken::Clear()
{
    m_VoiceRecWords.RemoveAll();
    m_BabyTalkWords.RemoveAll();
}

void DictionaryConceptToken::Clear()
{
    m_Concept = eWordConcept_None;
    m_Words.RemoveAll();
}

// Gives the first position with this index, or -1. If two entries share an index, the later one
// cannot be reached through it.
int32_t BabyTalkWordMemory::Find(BabyTalkWordIndex index) const
{
    for (int32_t i = 0; i < m_Words.GetSize(); ++i)
        if (m_Words[i].m_Index == index)
            return i;
    return -1;
}

// A word whose syllables are already known is dropped, even if its index or strength differs. If
// index 5 is stored and index 9 comes with the same syllables, the strength of 5 stays and
// GetStrength(9) still answers 0.
void BabyTalkWordMemory::AddWord(const BabyTalkWordToken& word)
{
    for (int32_t i = 0; i < m_Words.GetSize(); ++i)
        if (m_Words[i].SameWord(word))
            return;
    m_Words.Append(word);
}

bool BabyTalkWordMemory::GetWord(BabyTalkWordIndex index, BabyTalkWordToken& out) const
{
    const int32_t found = Find(index);
    // When the word is unknown, out is left as it was, so the answer has to be checked.
    if (found != -1)
        out = m_Words[found];
    return found != -1;
}

// 0 stands for an unknown word as well as a known one of strength 0; GetWord tells them apart.
int BabyTalkWordMemory::GetStrength(BabyTalkWordIndex index) const
{
    const int32_t found = Find(index);
    return found != -1 ? m_Words[found].m_Strength : 0;
}

void BabyTalkWordMemory::SetStrength(BabyTalkWordIndex index, int strength)
{
    const int32_t found = Find(index);
    // Clamped to the limits: 130 becomes 100 and -5 becomes 0. Unknown words are ignored, not
    // added.
    if (found != -1)
        m_Words[found].m_Strength = std::clamp(strength, cMinStrength, cMaxStrength);
}

void BabyTalkWordMemory::PrintMemory(BabySprite*) const {}

// Writes the word count, then for each word its index, strength, syllable count and syllables, the
// order WordTokenReadWord expects. A word of two syllables takes 12 + 8 = 20 bytes.
void BabyTalkWordMemory::StreamOut(std::ostream& os) const
{
    StreamWriteI32(os, m_Words.GetSize());
    for (int32_t i = 0; i < m_Words.GetSize(); ++i) {
        const BabyTalkWordToken& word = m_Words[i];
        StreamWriteI32(os, word.m_Index);
        StreamWriteI32(os, word.m_Strength);
        StreamWriteI32(os, word.m_Phonemes.GetSize());
        for (int32_t k = 0; k < word.m_Phonemes.GetSize(); ++k)
            StreamWriteI32(os, word.m_Phonemes[k]);
    }
}

void BabyTalkWordMemory::StreamIn(std::istream& is)
{
    int32_t count = 0;
    if (!StreamReadCount(is, count, cStreamWordBytes, cMaxStreamWords))
        return;
    // Read aside, so that a refusal part way leaves the memory as it was.
    zqvector<BabyTalkWordToken> words;
    for (int32_t i = 0; i < count; ++i)
        if (!WordTokenReadWord(is, words.Append()))
            return;
    // Replaces the whole memory and does not merge, so words learnt before the read are gone.
    m_Words = words;
}

// Moves each older entry up one position, so positions and references taken before the call no
// longer fit.
void VoicePhraseHistory::PushPhrase(const VoicePhraseToken& phrase)
{
    m_phrases.insert(m_phrases.begin(), phrase);
    CDxSound::dsprintf("new voice phrase %d", static_cast<int>(phrase.m_Phrase));
}
