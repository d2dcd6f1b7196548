#pragma once
// Speech records the baby carries. Stand-ins until the baby's speech lands:
// each keeps the fields the baby's own code reads and writes, with the
// operations it calls.
//
// VocalizationToken: one utterance the baby is to make: a voice script, a
// baby-talk word (-1 none) and a tone.
// VoicePhraseToken / VoicePhraseHistory: the phrases heard lately, newest
// first, at most cMaxPhrases of them.
// BabyTalkWordMemory: the baby-talk words a baby has learned, with their
// strengths (0 to 100); held in the baby's record.

#include <cstdint>
#include <map>
#include <vector>

class VocalizationToken {
public:
    void Clear()
    {
        m_script = -1;
        m_word = -1;
        m_tone = 0;
    }
    bool IsSet() const { return m_script != -1 || m_word != -1; }
    bool operator==(const VocalizationToken&) const = default;

    int32_t m_script = -1; // voice script; -1 none
    int32_t m_word = -1;   // baby-talk word index; -1 none
    int32_t m_tone = 0;
};

struct VoicePhraseToken {
    bool operator==(const VoicePhraseToken&) const = default;

    int32_t m_concept = -1; // word concept heard; -1 none
    int32_t m_frameTick = 0;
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

class BabyTalkWordMemory {
public:
    // The learned word's strength; 0 when it is not in the memory.
    int GetStrength(int32_t word) const
    {
        const auto found = m_strengths.find(word);
        return found == m_strengths.end() ? 0 : found->second;
    }
    // Strength clamped to 0..100.
    void SetStrength(int32_t word, int strength)
    {
        m_strengths[word] = strength < 0 ? 0 : strength > 100 ? 100 : strength;
    }
    bool HasWord(int32_t word) const { return m_strengths.count(word) != 0; }

private:
    std::map<int32_t, int> m_strengths;
};
