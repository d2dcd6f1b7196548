#pragma once
// Speech records the baby carries. Stand-ins until the baby's speech lands:
// each keeps the fields the baby's own code reads and writes, with the
// operations it calls.
//
// VocalizationToken: one utterance the baby is to make: a voice script, a
// baby-talk word (-1 none) and a tone.
// VoicePhraseToken / VoicePhraseHistory: the phrases a baby heard, newest
// first.
// The word tokens and a baby's word memory are in Speech/WordTokens.h.

#include <cstdint>
#include <vector>

#include "Speech/WordTokens.h"

class VocalizationToken {
public:
    void Clear()
    {
        m_script = -1;
        m_word = eBabyTalkWord_None;
        m_tone = 0;
    }
    bool IsSet() const { return m_script != -1 || m_word != -1; }
    bool operator==(const VocalizationToken&) const = default;

    int32_t m_script = -1; // voice script; -1 none
    BabyTalkWordIndex m_word = eBabyTalkWord_None;
    int32_t m_tone = 0;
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
