#pragma once
// The word dictionary the babies learn from: word concepts, the phrases the
// player may say for each and the baby-talk words a baby says for it, read
// at start-up from the word lists (the global list and one list for each
// voice-enabled toy add-on).
//
// A word list is a text of blocks: a concept's keyword
// ("eWordConceptIndex_ball"), its baby-talk words closed by an empty token
// (""), then its phrases closed by an empty token. Tab, space, comma and
// line feed separate tokens; where a token would begin a semicolon starts a
// comment to the end of the line; a token beginning with a double quote
// runs to the next double quote, tab or line feed. A baby-talk word is one
// token of syllables separated by spaces, each one of the 22 written forms.
// A bad keyword ends the list; an unknown syllable ends it and drops the
// block being read. A later block of a concept whose first phrase repeats
// one of the concept's phrases is dropped whole; a repeated baby-talk word
// leaves it and the block's later words out.
//
// Every lookup walks the entries in dictionary order (concepts as stored,
// then entries, then words) and takes the first match; what it cannot find
// answers -1, false or an empty token.
//
// Phrase indexes equal the phrase's position in the vocabulary handed to
// the speech session: after all lists are read the phrases are numbered
// afresh in dictionary order, so blocks of one concept spread over a list
// (or a dropped block) cannot shift the session's positions away from the
// dictionary's indexes.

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
    // The dictionary's own phrases take the indexes below the names' range;
    // phrases past it are refused (one trace line per list).
    static constexpr int32_t cMaxPhrases = cFirstNamePhrase;
    // The longest token of a word list; the rest of a longer one is skipped.
    static constexpr int cMaxTokenLength = 2047;
    // The longest phrase text (a token's width); longer ones are cut.
    static constexpr int cMaxPhraseLength = cWordTokenTextSize - 1;
    // MakeStringFromBabyTalkWord writes at most this many characters.
    static constexpr int cMaxBabyTalkText = 49;
    // Catalogue flag of a toy whose add-on brings a word list.
    static constexpr uint32_t cVoiceEnabledFlag = 0x80;
    // The global list, and the pattern of a toy's list: the toys' art
    // folder, the module's tag (string 1002), the tag again.
    static constexpr const char* cGlobalListPath = "\\Art\\AutoBuild\\voicerec_global.txt";
    static constexpr const char* cToyListFolder = "\\Art\\Sprites\\Voda\\";

    CustomDictionary() = default;
    CustomDictionary(const CustomDictionary&) = delete;
    CustomDictionary& operator=(const CustomDictionary&) = delete;

    // Rebuilds the dictionary from the global list (missing: error 14 is
    // raised) and the lists of the voice-enabled toys, then defines its
    // phrases as the speech session's base vocabulary and answers the
    // session's result (-99 without a session).
    int32_t ConstructDictionary();
    // Reads one word list (NUL-terminated) into the dictionary;
    // m_LastListComplete tells whether it was read to its end.
    void ParseDictionaryConceptTokenFile(const char* text);
    // Reads one word list by path, as text, from the file or a "TXT"
    // resource of the modules given (null: the program's); false when it is
    // found nowhere (nothing read).
    bool ReadWordList(const char* path, const class XLibraryList* libraries);

    // The syllable's written form; null outside 0..21.
    static const char* BabyTalkPhoneme2String(BabyTalkPhoneme phoneme);
    // The syllable written exactly so; -1 when none.
    static BabyTalkPhoneme String2BabyTalkPhoneme(const char* text);
    // The concept's keyword; null outside 0..165.
    static const char* WordConceptIndex2String(WordConceptIndex wordConcept);
    // The concept whose keyword is exactly the text; -1 when none.
    static WordConceptIndex String2WordConceptIndex(const char* text);

    // Re-indexes the baby's word memory by syllables against this
    // dictionary and seeds an empty one with every word (an innate
    // concept's first word 50, its others 20, every other word 0).
    void InitBabyTalkWordMemory(BabySprite* baby);
    // Adds the words of the sprite's concept the baby does not know yet at
    // strength 0; true when any word was offered.
    bool AddObjectWords(BabySprite* baby, WordConceptIndex wordConcept);

    // Empties the concept table (syllables, counters and vocabulary stay).
    void Clear() { m_Concepts.clear(); }
    // Old name of Clear, kept for its callers: also restarts the counters.
    void DeleteAllConcepts()
    {
        m_Concepts.clear();
        m_NextVoiceRecWordIndex = 0;
        m_NextBabyTalkWordIndex = 0;
    }
    // A debugging listing; prints nothing.
    void PrintDictionary() const {}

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
    // The first baby-talk word of the first entry holding the phrase.
    BabyTalkWordIndex GetBabyTalkWordForVoiceRecWord(VoiceRecWordIndex phrase) const;
    // The first phrase of the first entry holding the word.
    VoiceRecWordIndex GetFirstVoiceRecTalkWordForBabyTalkWord(BabyTalkWordIndex word) const;
    // The first entry holding the phrase also holds the word.
    bool DoesVoiceRecWordMatchBabyTalkWord(VoiceRecWordIndex phrase, BabyTalkWordIndex word) const;
    // Some entry of the concept holds the phrase.
    bool IsThisAVoiceRecWordForConcept(VoiceRecWordIndex phrase, WordConceptIndex wordConcept) const;
    // The phrase token with the index; for 1000..9999 a token carrying the
    // name of that adopted baby (cut to the token's width); else an empty
    // token (index -1).
    VoiceRecWordToken GetVoiceRecWord(VoiceRecWordIndex phrase) const;
    // The index of the first phrase whose text is exactly the text; -1.
    VoiceRecWordIndex GetVoiceRecWordIndexForString(const char* text) const;
    // The word's syllables as text joined by single spaces: at most 49
    // characters and a NUL into out (which holds at least 50).
    void MakeStringFromBabyTalkWord(char* out, const BabyTalkWordToken& word) const;
    // Praise (reward) or scolding of the baby for saying the word for the
    // concept: nothing at talking stage 0; the word moves 20, the concept's
    // other words 5 the other way; at stage 1 nothing above 50; 0..100.
    void TrainBabyTalkWordForConcept(bool reward, BabyTalkWordIndex word, WordConceptIndex wordConcept,
        BabySprite* baby) const;

    // The dictionary owns its tokens.
    std::vector<std::unique_ptr<DictionaryConceptToken>> m_Concepts;
    // The 22 syllables, entry i holding syllable i (filled by the build).
    zqvector<PhonemeWordToken> m_Phonemes;
    int32_t m_NextVoiceRecWordIndex = 0;
    int32_t m_NextBabyTalkWordIndex = 0;
    // The text of every phrase in dictionary order; the pointers aim into
    // the phrase tokens and stay valid until the next build or Clear.
    std::vector<const char*> m_VocabularyStrings;

    // The last list read was read to its end (no bad keyword or syllable
    // stopped it).
    bool m_LastListComplete = true;

    // Numbers the phrases 0, 1, ... in dictionary order and lists their
    // texts in m_VocabularyStrings (the build does it after all lists).
    void NumberPhrases();

private:
    const DictionaryConceptToken* FindConcept(WordConceptIndex wordConcept) const;
    const DictionaryWordToken* FindEntryWithPhrase(VoiceRecWordIndex phrase) const;
    // Reads the lists of the catalogue's voice-enabled toys.
    void ReadToyLists();
};

extern CustomDictionary g_Dictionary;
