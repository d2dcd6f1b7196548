#pragma once
// The values that name words in the speech code, and a baby's memory of the
// baby-talk words it knows.
//
// Indexes: a phrase the player may say (VoiceRecWordIndex), a baby-talk word
// of the dictionary (BabyTalkWordIndex) and a syllable (BabyTalkPhoneme) are
// 32-bit enumerations, -1 none, beside the word concepts (WordConceptIndex,
// Objects/ObjectTypes.h); being distinct types, a phrase index cannot be
// passed where a word index is meant without a cast.
//
// Tokens: VoiceRecWordToken (a phrase), BabyTalkWordToken (a baby-talk word:
// index, syllables, strength), PhonemeWordToken (a syllable and its written
// form), DictionaryWordToken (one entry of a concept: its phrases and its
// baby-talk words) and DictionaryConceptToken (a concept and its entries).
// Each has a virtual destructor as its only virtual operation, so they sit
// in zqvector as polymorphic elements; copies are deep.
//
// BabyTalkWordMemory: the words a baby has learned, in the order they were
// added, never two with the same syllables, each with a strength 0 to 100.
// It is held in the baby's record and saved with it.

#include <cstdint>
#include <initializer_list>
#include <iosfwd>

#include "Foundation/zqvector.h"
#include "Objects/ObjectTypes.h"

class BabySprite;

// A phrase of the dictionary (0 to 999); 1000 + n the name of adopted baby
// n, 10000 and above a word of the extra vocabulary, -2 heard but not
// recognised; -1 none.
enum VoiceRecWordIndex : int32_t {
    eVoiceRecWord_Unrecognised = -2,
    eVoiceRecWord_None = -1,
};

// A baby-talk word of the dictionary, numbered from 0 as the dictionary is
// built; -1 none.
enum BabyTalkWordIndex : int32_t {
    eBabyTalkWord_None = -1,
};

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

// The size of a token's text: at most 51 characters and the NUL.
constexpr int cWordTokenTextSize = 52;

using BabyTalkPhonemeList = zqvector<BabyTalkPhoneme>;

// One phrase the player may say.
class VoiceRecWordToken {
public:
    VoiceRecWordToken() = default;
    // The phrase with that index; the text stays empty.
    explicit VoiceRecWordToken(VoiceRecWordIndex index) : m_Index(index) {}
    VoiceRecWordToken(const VoiceRecWordToken&) = default;
    VoiceRecWordToken& operator=(const VoiceRecWordToken&) = default;
    virtual ~VoiceRecWordToken() = default;

    void Clear();

    VoiceRecWordIndex m_Index = eVoiceRecWord_None;
    char m_Text[cWordTokenTextSize] = {};
};

// One baby-talk word. In the dictionary its strength is always 0; in a
// baby's memory it is how sure the baby is of the word.
class BabyTalkWordToken {
public:
    BabyTalkWordToken() = default;
    BabyTalkWordToken(BabyTalkWordIndex index, const BabyTalkPhonemeList& phonemes, int32_t strength);
    // The same, with the syllables written out.
    BabyTalkWordToken(BabyTalkWordIndex index, std::initializer_list<BabyTalkPhoneme> phonemes, int32_t strength);
    BabyTalkWordToken(const BabyTalkWordToken&) = default;
    BabyTalkWordToken& operator=(const BabyTalkWordToken&) = default;
    virtual ~BabyTalkWordToken() = default;

    void Clear();
    // The same syllables in the same order; index and strength are not
    // compared, and two words without syllables are the same word.
    bool SameWord(const BabyTalkWordToken& other) const;

    BabyTalkWordIndex m_Index = eBabyTalkWord_None;
    BabyTalkPhonemeList m_Phonemes;
    int32_t m_Strength = 0;
};

// One entry of the syllable table: a syllable and its written form.
class PhonemeWordToken {
public:
    PhonemeWordToken() = default;
    PhonemeWordToken(const PhonemeWordToken&) = default;
    PhonemeWordToken& operator=(const PhonemeWordToken&) = default;
    virtual ~PhonemeWordToken() = default;

    void Clear();

    BabyTalkPhoneme m_Phoneme = eBabyTalkPhoneme_None;
    char m_Name[cWordTokenTextSize] = {};
};

// One entry of a concept: the phrases that name it and the baby-talk words
// a baby says for it.
class DictionaryWordToken {
public:
    DictionaryWordToken() = default;
    DictionaryWordToken(const DictionaryWordToken&) = default;
    DictionaryWordToken& operator=(const DictionaryWordToken&) = default;
    virtual ~DictionaryWordToken() = default;

    void Clear();

    zqvector<VoiceRecWordToken> m_VoiceRecWords;
    zqvector<BabyTalkWordToken> m_BabyTalkWords;
};

// One concept and its entries, in the order they were read.
class DictionaryConceptToken {
public:
    DictionaryConceptToken() = default;
    DictionaryConceptToken(const DictionaryConceptToken&) = default;
    DictionaryConceptToken& operator=(const DictionaryConceptToken&) = default;
    virtual ~DictionaryConceptToken() = default;

    void Clear();

    WordConceptIndex m_Concept = eWordConcept_None;
    zqvector<DictionaryWordToken> m_Words;
};

// The baby-talk words a baby knows. Lookups by index take the first word in
// memory order with that index (re-indexing may leave two words with one
// index); an index the memory lacks answers false, 0 or nothing.
//
// Stream form, all little-endian signed 32-bit values: the word count, then
// for each word its index, its strength, its syllable count and its
// syllables: 4 + 12 x words + 4 x syllables bytes.
class BabyTalkWordMemory {
public:
    // What a stream may hold before it is taken as damaged: far above any
    // dictionary's vocabulary, and above the syllables a word-list token of
    // 2047 characters can spell.
    static constexpr int32_t cMaxStreamWords = 65536;
    static constexpr int32_t cMaxStreamSyllables = 1024;

    int GetCount() const { return m_Words.GetSize(); }
    void Clear() { m_Words.RemoveAll(); }
    // The n-th word, 0 <= n < GetCount() (unchecked).
    BabyTalkWordIndex GetIndex(int n) const { return m_Words[n].m_Index; }
    BabyTalkWordToken& operator[](int n) { return m_Words[n]; }
    const BabyTalkWordToken& operator[](int n) const { return m_Words[n]; }

    // Appends a copy unless a word with the same syllables is there.
    void AddWord(const BabyTalkWordToken& word);
    // The first word with the index into `out`; false (out untouched) when
    // there is none.
    bool GetWord(BabyTalkWordIndex index, BabyTalkWordToken& out) const;
    // The first such word's strength; 0 when there is none.
    int GetStrength(BabyTalkWordIndex index) const;
    // The first such word's strength, clamped to 0..100; nothing when there
    // is none.
    void SetStrength(BabyTalkWordIndex index, int strength);
    // A debugging listing; writes nothing.
    void PrintMemory(BabySprite* baby) const;

    void StreamOut(std::ostream& os) const;
    // Replaces the words with those of the stream. A stream that ends early
    // or holds what only damage can put there (a negative count, more words
    // or syllables than the bytes left or the limits above, a strength
    // outside 0..100, a syllable outside the 22) is refused: the stream is
    // left failed and the memory as it was.
    void StreamIn(std::istream& is);

private:
    // The position of the first word with the index; -1 when there is none.
    int32_t Find(BabyTalkWordIndex index) const;

    zqvector<BabyTalkWordToken> m_Words;
};
