#pragma once
// Speech records the baby carries.
//
// VocalizationToken: one thing the baby is to say: an action played whole
// (a sound), or a baby-talk word said syllable by syllable at a tone, the
// position of the next syllable and the drama variable marked when it ends.
// When both a word and a sound are set, the word is said.
// VoicePhraseToken / VoicePhraseHistory: the phrases a baby heard, newest
// first.
// The word tokens and a baby's word memory are in Speech/WordTokens.h.

#include <cstdint>
#include <vector>

#include "Characters/DramaManager.h"
#include "Speech/WordTokens.h"

// The tone of a word's syllables: 0 plain, 1 hesitant, 2 disliked, 3
// crying, 4 bold, 5 a babbled attempt; -1 as an argument: the current tone.
enum BabyTalkPhonemeTone : int32_t {
    eBabyTalkTone_Current = -1,
    eBabyTalkTone_Plain = 0,
    eBabyTalkTone_Unsure = 1,
    eBabyTalkTone_Dislike = 2,
    eBabyTalkTone_Crying = 3,
    eBabyTalkTone_Bold = 4,
    eBabyTalkTone_Attempt = 5,
};

class VocalizationToken {
public:
    VocalizationToken() = default;
    explicit VocalizationToken(int32_t sound) : m_Sound(sound) {}
    VocalizationToken(const BabyTalkWordToken& word, int32_t tone) : m_Word(word), m_Tone(tone) {}
    VocalizationToken(const VocalizationToken&) = default;
    VocalizationToken& operator=(const VocalizationToken&) = default;
    virtual ~VocalizationToken() = default;

    bool operator==(const VocalizationToken& other) const
    {
        return m_Sound == other.m_Sound && m_Word.m_Index == other.m_Word.m_Index &&
               m_Word.SameWord(other.m_Word) && m_Tone == other.m_Tone && m_NextPhoneme == other.m_NextPhoneme &&
               m_DramaVariable == other.m_DramaVariable;
    }
    // The word's syllables stay but count for nothing.
    void Clear()
    {
        m_Sound = -1;
        m_Word.m_Index = eBabyTalkWord_None;
        m_Tone = 0;
        m_NextPhoneme = 0;
        m_DramaVariable = eDramaNone;
    }
    bool IsSet() const { return m_Sound != -1 || m_Word.m_Index != eBabyTalkWord_None; }
    bool HasWord() const { return m_Word.m_Index != eBabyTalkWord_None; }

    int32_t m_Sound = -1; // an action played whole; -1 none
    BabyTalkWordToken m_Word; // index -1: none
    int32_t m_Tone = 0;
    int32_t m_NextPhoneme = 0;
    DramaVariableIndex m_DramaVariable = eDramaNone;
};

// One heard phrase: the session's phrase index (-1 none), the frame counter
// when it was heard, and whether the baby has dealt with it.
class VoicePhraseToken {
public:
    VoicePhraseToken() = default;
    VoicePhraseToken(VoiceRecWordIndex phrase, int32_t time) : m_Phrase(phrase), m_Time(time) {}
    VoicePhraseToken(const VoicePhraseToken&) = default;
    VoicePhraseToken& operator=(const VoicePhraseToken&) = default;
    virtual ~VoicePhraseToken() = default;
    bool operator==(const VoicePhraseToken& other) const
    {
        return m_Phrase == other.m_Phrase && m_Time == other.m_Time && m_Handled == other.m_Handled;
    }
    void Clear() { *this = VoicePhraseToken(); }

    VoiceRecWordIndex m_Phrase = eVoiceRecWord_None;
    int32_t m_Time = 0;
    bool m_Handled = false;
};

// A baby's heard phrases, newest first. No size limit of its own: the
// baby's voice step removes entries 20 seconds old once three newer ones
// came, which keeps it short.
class VoicePhraseHistory {
public:
    int GetN() const { return static_cast<int>(m_phrases.size()); }
    // Inserts a copy at position 0 and writes "new voice phrase %d" to the
    // debug print.
    void PushPhrase(const VoicePhraseToken& phrase);
    // Copies entry n into `out`; outside the history `out` is cleared and
    // the answer is false.
    bool GetPhrase(int n, VoicePhraseToken& out) const
    {
        if (n < 0 || n >= GetN()) {
            out.Clear();
            return false;
        }
        out = m_phrases[static_cast<size_t>(n)];
        return true;
    }
    // Removes entry n; nothing outside the history.
    void Remove(int n)
    {
        if (n >= 0 && n < GetN())
            m_phrases.erase(m_phrases.begin() + n);
    }
    void Clear() { m_phrases.clear(); }
    // Entry n, unchecked.
    VoicePhraseToken& operator[](int n) { return m_phrases[static_cast<size_t>(n)]; }
    const VoicePhraseToken& operator[](int n) const { return m_phrases[static_cast<size_t>(n)]; }

private:
    std::vector<VoicePhraseToken> m_phrases;
};
