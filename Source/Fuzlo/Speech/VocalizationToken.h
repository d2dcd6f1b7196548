#pragma once
// Speech records the baby carries. Stand-ins until the baby's speech lands:
// each keeps the fields the baby's own code reads and writes, with the
// operations it calls.
//
// VocalizationToken: one utterance the baby is to make: a voice script, a
// baby-talk word (-1 none) and a tone.
// VoicePhraseToken / VoicePhraseHistory: the phrases heard lately, newest
// first, at most cMaxPhrases of them.
// BabyTalkWordToken / BabyTalkWordMemory: a baby-talk word (its dictionary
// index, its syllables, a strength 0 to 100) and the words a baby has
// learned, in the order they were added; held in the baby's record.

#include <cstdint>
#include <utility>
#include <vector>

// A heard phrase: 0-999 phrases of the dictionary, 1000 + n the name of
// adopted baby n, 10000 and above extra words, -2 heard but not recognised,
// -1 none.
using VoiceRecWordIndex = int32_t;
// A baby-talk word of the dictionary; -1 none.
using BabyTalkWordIndex = int32_t;

// The 22 syllables of baby talk; -1 none.
enum BabyTalkPhoneme : int32_t {
    eBabyTalkPhoneme_None = -1,
    eBabyTalkPhoneme_ba = 0,
    eBabyTalkPhoneme_bee,
    eBabyTalkPhoneme_boo,
    eBabyTalkPhoneme_da,
    eBabyTalkPhoneme_dee,
    eBabyTalkPhoneme_doo,
    eBabyTalkPhoneme_ga,
    eBabyTalkPhoneme_gee,
    eBabyTalkPhoneme_goo,
    eBabyTalkPhoneme_ka,
    eBabyTalkPhoneme_kee,
    eBabyTalkPhoneme_koo,
    eBabyTalkPhoneme_ma,
    eBabyTalkPhoneme_mee,
    eBabyTalkPhoneme_moo,
    eBabyTalkPhoneme_na,
    eBabyTalkPhoneme_nee,
    eBabyTalkPhoneme_no,
    eBabyTalkPhoneme_pa,
    eBabyTalkPhoneme_pee,
    eBabyTalkPhoneme_poo,
    eBabyTalkPhoneme_ta,
};
constexpr int32_t cNumBabyTalkPhonemes = 22;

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

    VoiceRecWordIndex m_wordIndex = -1; // the phrase heard; -1 none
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

class BabyTalkWordToken {
public:
    BabyTalkWordToken() = default;
    BabyTalkWordToken(BabyTalkWordIndex index, std::vector<int32_t> phonemes, int32_t strength)
        : m_Index(index), m_Phonemes(std::move(phonemes)), m_Strength(strength)
    {
    }
    // The same syllables in the same order; index and strength are not
    // compared.
    bool SameWord(const BabyTalkWordToken& other) const { return m_Phonemes == other.m_Phonemes; }
    void Clear()
    {
        m_Index = -1;
        m_Phonemes.clear();
        m_Strength = 0;
    }

    BabyTalkWordIndex m_Index = -1;
    std::vector<int32_t> m_Phonemes; // BabyTalkPhoneme values, any stored value
    int32_t m_Strength = 0;
};

class BabyTalkWordMemory {
public:
    int GetCount() const { return static_cast<int>(m_words.size()); }
    const BabyTalkWordToken& operator[](int n) const { return m_words[static_cast<size_t>(n)]; }
    BabyTalkWordIndex GetIndex(int n) const { return m_words[static_cast<size_t>(n)].m_Index; }
    void Clear() { m_words.clear(); }
    // Appends a copy unless a word with the same syllables is there.
    void AddWord(const BabyTalkWordToken& word)
    {
        for (const BabyTalkWordToken& known : m_words)
            if (known.SameWord(word))
                return;
        m_words.push_back(word);
    }
    // The first word with the index into `out`; false (out untouched) when
    // there is none.
    bool GetWord(BabyTalkWordIndex index, BabyTalkWordToken& out) const
    {
        const BabyTalkWordToken* found = Find(index);
        if (found != nullptr)
            out = *found;
        return found != nullptr;
    }
    // The first such word's strength; 0 when there is none.
    int GetStrength(BabyTalkWordIndex index) const
    {
        const BabyTalkWordToken* found = Find(index);
        return found != nullptr ? found->m_Strength : 0;
    }
    // The first such word's strength, clamped to 0..100; nothing when there
    // is none.
    void SetStrength(BabyTalkWordIndex index, int strength)
    {
        for (BabyTalkWordToken& word : m_words)
            if (word.m_Index == index) {
                word.m_Strength = strength < 0 ? 0 : strength > 100 ? 100 : strength;
                return;
            }
    }

private:
    const BabyTalkWordToken* Find(BabyTalkWordIndex index) const
    {
        for (const BabyTalkWordToken& word : m_words)
            if (word.m_Index == index)
                return &word;
        return nullptr;
    }
    std::vector<BabyTalkWordToken> m_words;
};
