#pragma once
// Speech records the baby carries. Stand-ins until the baby's speech lands:
// each keeps the fields the baby's own code reads and writes, with the
// operations it calls.
//
// VocalizationToken: one utterance the baby is to make: a voice script, a
// baby-talk word (-1 none) and a tone.
// VoicePhraseToken / VoicePhraseHistory: the phrases heard lately, newest
// first, at most cMaxPhrases of them.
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

struct VoicePhraseToken {
    bool operator==(const VoicePhraseToken&) const = default;

    VoiceRecWordIndex m_wordIndex = eVoiceRecWord_None; // the phrase heard
    int32_t m_frameTick = 0;            // when it was heard
    bool m_handled = false;             // the speech reactions have seen it
};

class VoicePhraseHistory {
public:
    static constexpr int cMaxPhrases = 10;

    int GetCount() const { return static_cast<int>(m_phrases.size()); }
    // Phrase i, 0 the newest; an empty token outside the history.
    VoicePhraseToken GetPhrase(int i) const
    {
        return i >= 0 && i < GetCount() ? m_phrases[static_cast<size_t>(i)] : VoicePhraseToken{};
    }
    // Copies phrase i into `out`; outside the history `out` is emptied and
    // the answer is false.
    bool GetPhrase(int i, VoicePhraseToken& out) const
    {
        out = GetPhrase(i);
        return i >= 0 && i < GetCount();
    }
    // Marks phrase i handled; nothing outside the history.
    void MarkHandled(int i)
    {
        if (i >= 0 && i < GetCount())
            m_phrases[static_cast<size_t>(i)].m_handled = true;
    }
    // Adds a phrase at the front; the oldest drops out past cMaxPhrases.
    void PushPhrase(const VoicePhraseToken& phrase)
    {
        m_phrases.insert(m_phrases.begin(), phrase);
        if (GetCount() > cMaxPhrases)
            m_phrases.pop_back();
    }
    // Removes phrase i; nothing outside the history.
    void Remove(int i)
    {
        if (i >= 0 && i < GetCount())
            m_phrases.erase(m_phrases.begin() + i);
    }
    void RemoveAll() { m_phrases.clear(); }

private:
    std::vector<VoicePhraseToken> m_phrases;
};
