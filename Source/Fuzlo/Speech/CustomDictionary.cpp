/*
 * Turns word lists into a table of concepts, each holding entries that tie baby-talk words to
 * spoken phrases, and answers lookups between the three. A build clears the table, parses the
 * global list, then the toys' lists, and only then numbers the phrases and hands their texts to
 * the speech session, because those numbers must equal the vocabulary positions. Baby-talk words
 * are numbered once, while parsing, from a counter shared by all lists. A baby's own word memory
 * refers to words by these indexes, so it is matched to the table by syllables before it is used
 * for choosing or training words.
 */
#include "Speech/CustomDictionary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Baby/BabySprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Foundation/XMemory.h"
#include "Objects/ZuraSprite.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"
#include "Speech/VoiceRec.h"

CustomDictionary g_Dictionary;

namespace {

// Training steps: the word trained and the concept's other words.
constexpr int cDictionaryTrainStep = 20;
constexpr int cDictionaryOtherStep = 5;
// At talking stage 1 no training lifts a word above this.
constexpr int cDictionaryFirstStageCap = 50;
// Seeding strengths of an innate concept's words.
constexpr int cSeedFirstInnate = 50;
constexpr int cSeedOtherInnate = 20;
// A module's tag (string 1002) is read into this many characters.
constexpr int cToyTagSize = 260;

// The position in this table is the syllable's enum value in both directions, so the order must
// follow BabyTalkPhoneme. Spellings are matched exactly: value 17 is written "no", and a list
// saying "noo" holds an unknown syllable.
constexpr const char* cPhonemeNames[cNumBabyTalkPhonemes] = {"ba", "bee", "boo", "da", "dee", "doo", "ga", "gee",
    "goo", "ka", "kee", "koo", "ma", "mee", "moo", "na", "nee", "no", "pa", "pee", "poo", "ta"};

// Turns each name of the concept list into its keyword, so ball becomes "eWordConceptIndex_ball".
// Table and enum stay in step as long as both follow the order of CUBBIT_WORD_CONCEPTS.
#define CUBBIT_WORD_CONCEPT_KEYWORD(name) "eWordConceptIndex_" #name,
constexpr const char* cConceptKeywords[eWordConcept_Count] = {CUBBIT_WORD_CONCEPTS(CUBBIT_WORD_CONCEPT_KEYWORD)};
#undef CUBBIT_WORD_CONCEPT_KEYWORD

// The innate concepts: their words start with some strength.
bool IsInnateConcept(WordConceptIndex c)
{
    // The first test is a range over the enum, so a concept inserted between these two ends
    // becomes innate as well.
    return (c >= eWordConceptIndex_userName && c <= eWordConceptIndex_futureInstinct49) ||
           c == eWordConceptIndex_dollName1 || c == eWordConceptIndex_dollName2;
}

// Cuts the next token of a word list at p; false when the text ends before
// a token begins. A token longer than cMaxTokenLength keeps its start.
bool NextWordListToken(const char*& p, std::string& token)
{
    // Loops because a comment may be followed by more separators or by another comment before a
    // token begins.
    for (;;) {
        while (*p == '\t' || *p == ' ' || *p == ',' || *p == '\n')
            ++p;
        if (*p == '\0')
            return false;
        // The semicolon is looked for only here, at a token's start; inside a token it is an
        // ordinary character.
        if (*p != ';')
            break;
        while (*p != '\0' && *p != '\n')
            ++p;
    }
    token.clear();
    // Characters past the limit are still consumed by the callers' loops, just not stored;
    // otherwise the tail of a long token would be read as the next token.
    const auto keep = [&token](char c) {
        if (token.size() < static_cast<size_t>(CustomDictionary::cMaxTokenLength))
            token.push_back(c);
    };
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"' && *p != '\t' && *p != '\n')
            keep(*p++);
        // Steps over whichever character ended the token, but never over the terminating zero. For
        // "" the loop above keeps nothing and this skips the second quote, which gives the empty
        // token that closes a section.
        if (*p != '\0')
            ++p;
    } else {
        while (*p != '\0' && *p != '\t' && *p != '\n' && *p != ' ' && *p != ',')
            keep(*p++);
    }
    return true;
}

// The token's syllables, cut at runs of spaces and double quotes; false at
// the first piece that is no syllable.
bool SplitSyllables(const std::string& token, BabyTalkPhonemeList& out)
{
    // The token "ba bee" yields syllables 0 and 1. On failure the syllables found so far remain in
    // out, so a caller must discard it. A token made of spaces alone succeeds with no syllables.
    size_t i = 0;
    while (i < token.size()) {
        if (token[i] == ' ' || token[i] == '"') {
            ++i;
            continue;
        }
        const size_t end = token.find_first_of(" \"", i);
        const std::string piece = token.substr(i, end == std::string::npos ? std::string::npos : end - i);
        const BabyTalkPhoneme syllable = CustomDictionary::String2BabyTalkPhoneme(piece.c_str());
        if (syllable == eBabyTalkPhoneme_None)
            return false;
        out.Append(syllable);
        i = end == std::string::npos ? token.size() : end;
    }
    return true;
}

// A baby-talk word's syllables as a key: equal keys are the same word
// (BabyTalkWordToken::SameWord).
std::string WordKey(const BabyTalkWordToken& word)
{
    // Each syllable takes a fixed four bytes, so no separator is needed to keep different words
    // apart. The bytes are in the machine's own order, which is enough for comparing keys within
    // one run.
    std::string key;
    key.reserve(static_cast<size_t>(word.m_Phonemes.GetSize()) * sizeof(int32_t));
    for (int32_t i = 0; i < word.m_Phonemes.GetSize(); ++i) {
        const auto syllable = static_cast<int32_t>(word.m_Phonemes[i]);
        key.append(reinterpret_cast<const char*>(&syllable), sizeof syllable);
    }
    return key;
}

// The words and phrases a concept's entries hold, so that a block's
// duplicate checks take one look each instead of a walk over all earlier
// entries (a long list would take time growing with its square).
struct ConceptContents {
    // Words are held as syllable keys, phrases as their stored text, which may already have been
    // cut to the token's width.
    std::unordered_set<std::string> words;
    std::unordered_set<std::string> phrases;

    // To be called for each entry stored while the sets are in use; an entry left out here would
    // not be seen as a duplicate by later blocks.
    void Add(const DictionaryWordToken& entry)
    {
        for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k)
            words.insert(WordKey(entry.m_BabyTalkWords[k]));
        for (int32_t k = 0; k < entry.m_VoiceRecWords.GetSize(); ++k)
            phrases.insert(entry.m_VoiceRecWords[k].m_Text);
    }
};

// Visits the tokens of one kind (baby-talk words or phrases) of every entry
// of the concept in dictionary order; true at the first visit answering
// true.
template <typename Token, typename Visit>
bool AnyEntryToken(const DictionaryConceptToken& token, zqvector<Token> DictionaryWordToken::*list, Visit visit)
{
    // The member pointer selects which of an entry's two lists is walked, so one loop serves both
    // kinds. A visitor that always answers false turns the search into a plain walk over every
    // token, which several callers rely on.
    for (int32_t i = 0; i < token.m_Words.GetSize(); ++i)
        for (int32_t k = 0; k < (token.m_Words[i].*list).GetSize(); ++k)
            if (visit((token.m_Words[i].*list)[k]))
                return true;
    return false;
}

template <typename Visit>
bool AnyEntryWord(const DictionaryConceptToken& token, Visit visit)
{
    return AnyEntryToken(token, &DictionaryWordToken::m_BabyTalkWords, visit);
}

template <typename Visit>
bool AnyEntryPhrase(const DictionaryConceptToken& token, Visit visit)
{
    return AnyEntryToken(token, &DictionaryWordToken::m_VoiceRecWords, visit);
}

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

// Answers a pointer into the baby's record, so the memory still belongs to that record. Null
// covers both a missing baby and a baby without a record, which spares callers a separate check.
BabyTalkWordMemory* DictionaryLearnedWords(BabySprite* baby)
{
    FuzloInfo* record = baby != nullptr ? baby->GetFuzloInfo() : nullptr;
    return record != nullptr ? &record->m_learnedWords : nullptr;
}

// A tag names files inside its toy's own folder only.
bool IsPlainToyTag(const char* tag)
{
    // The tag becomes both a folder name and part of a file name, so an empty one is refused
    // before the folder check is asked.
    return tag[0] != '\0' && StaysInItsFolder(tag);
}

} // namespace

const char* CustomDictionary::BabyTalkPhoneme2String(BabyTalkPhoneme phoneme)
{
    return phoneme >= 0 && phoneme < cNumBabyTalkPhonemes ? cPhonemeNames[phoneme] : nullptr;
}

// A null text skips the loop through its condition and answers none. The comparison is
// case-sensitive.
BabyTalkPhoneme CustomDictionary::String2BabyTalkPhoneme(const char* text)
{
    for (int32_t i = 0; text != nullptr && i < cNumBabyTalkPhonemes; ++i)
        if (std::strcmp(text, cPhonemeNames[i]) == 0)
            return static_cast<BabyTalkPhoneme>(i);
    return eBabyTalkPhoneme_None;
}

const char* CustomDictionary::WordConceptIndex2String(WordConceptIndex wordConcept)
{
    return wordConcept >= 0 && wordConcept < eWordConcept_Count ? cConceptKeywords[wordConcept] : nullptr;
}

WordConceptIndex CustomDictionary::String2WordConceptIndex(const char* text)
{
    for (int32_t i = 0; text != nullptr && i < eWordConcept_Count; ++i)
        if (std::strcmp(text, cConceptKeywords[i]) == 0)
            return static_cast<WordConceptIndex>(i);
    return eWordConcept_None;
}

// For each block it reads the keyword, the words up to an empty token, then the phrases up to an
// empty token, and stores the entry last. For example, eWordConceptIndex_ball "ba ba" "" "ball" ""
// stores one entry with one word and one phrase. A repeated concept gains another entry on its
// existing token.
void CustomDictionary::ParseDictionaryConceptTokenFile(const char* text)
{
    m_LastListComplete = text != nullptr;
    if (text == nullptr)
        return;
    const char* p = text;
    std::string token;
    bool refusalTraced = false;
    // Stays false through every early return; only the two places where the text runs out set it
    // to true.
    m_LastListComplete = false;
    // What each concept met in this list holds, gathered once when first
    // met and kept up to date as entries are stored.
    std::unordered_map<const DictionaryConceptToken*, ConceptContents> contents;
    // Keyed by address, which works because each token is held by a unique_ptr and does not move
    // when m_Concepts grows. The references handed out also survive later insertions, since an
    // unordered_map keeps its elements in place when it rehashes.
    const auto contentsOf = [&contents](const DictionaryConceptToken& known) -> ConceptContents& {
        const auto [it, added] = contents.try_emplace(&known);
        if (added)
            for (int32_t i = 0; i < known.m_Words.GetSize(); ++i)
                it->second.Add(known.m_Words[i]);
        return it->second;
    };
    for (;;) {
        if (!NextWordListToken(p, token)) {
            m_LastListComplete = true;
            return;
        }
        const WordConceptIndex wordConcept = String2WordConceptIndex(token.c_str());
        if (wordConcept == eWordConcept_None)
            return;
        DictionaryConceptToken* existing = nullptr;
        for (const auto& known : m_Concepts)
            if (known->m_Concept == wordConcept)
                existing = known.get();
        // Null for a concept's first block, which therefore gets no duplicate checks. Repeats
        // inside a single block are not looked for either, because the sets learn of a block only
        // once it is stored.
        ConceptContents* held = existing != nullptr ? &contentsOf(*existing) : nullptr;
        bool wordFlag = false;
        bool phraseFlag = false;
        DictionaryWordToken entry;

        bool more = false;
        // The flag more separates the two ways this loop ends: true when an empty token closed the
        // words, false when the text ran out.
        while ((more = NextWordListToken(p, token)) && !token.empty()) {
            BabyTalkWordToken word;
            // Returning here leaves the entry unstored, but blocks stored earlier stay. Indexes
            // already given to this block's words are not taken back, so word indexes may have
            // gaps.
            if (!SplitSyllables(token, word.m_Phonemes))
                return;
            // Once set, the flag stays set for the block. Later words are still split above, so an
            // unknown syllable among them ends the list all the same.
            if (held != nullptr && !wordFlag)
                wordFlag = held->words.count(WordKey(word)) != 0;
            if (!wordFlag) {
                word.m_Index = static_cast<BabyTalkWordIndex>(m_NextBabyTalkWordIndex++);
                entry.m_BabyTalkWords.Append(word);
            }
        }
        // Testing more first keeps the reader from going on when the text already ended among the
        // words; such a block is stored with no phrases.
        while (more && (more = NextWordListToken(p, token)) && !token.empty()) {
            VoiceRecWordToken phrase;
            // The cut comes before the duplicate check, so two phrases that differ only beyond the
            // token's width count as the same.
            std::snprintf(phrase.m_Text, sizeof phrase.m_Text, "%s", token.c_str());
            if (held != nullptr && !phraseFlag)
                phraseFlag = held->phrases.count(phrase.m_Text) != 0;
            // A repeat at any position sets the flag, not just at the first phrase. The remaining
            // phrases are still read, to reach the closing token, and the whole block is dropped
            // below.
            if (phraseFlag)
                continue;
            // Index 999 is the last one given; 1000 would already mean an adopted baby's name.
            // Reading goes on past the limit so that later blocks can still add their words.
            if (m_NextVoiceRecWordIndex >= cMaxPhrases) {
                if (!refusalTraced)
                    CDxSound::dsprintf("CustomDictionary: more than %d phrases; \"%s\" and later ones left out",
                        static_cast<int>(cMaxPhrases), phrase.m_Text);
                refusalTraced = true;
                continue;
            }
            // Provisional: a block dropped afterwards leaves a gap, which NumberPhrases closes.
            // Until then the numbers of dropped phrases still count towards the limit.
            phrase.m_Index = static_cast<VoiceRecWordIndex>(m_NextVoiceRecWordIndex++);
            entry.m_VoiceRecWords.Append(phrase);
        }

        // A new concept is stored even when its block has no words or phrases. Its contents are
        // not gathered here; contentsOf does that if the concept turns up again.
        if (existing == nullptr) {
            m_Concepts.push_back(std::make_unique<DictionaryConceptToken>());
            m_Concepts.back()->m_Concept = wordConcept;
            m_Concepts.back()->m_Words.Append(entry);
        } else if (!phraseFlag) {
            existing->m_Words.Append(entry);
            // Keeps the gathered sets level with the table, so the next block of this concept is
            // compared with this one too.
            held->Add(entry);
        }
        // The text ended inside this block without a closing token, which still counts as a
        // complete list.
        if (!more) {
            m_LastListComplete = true;
            return;
        }
    }
}

bool CustomDictionary::ReadWordList(const char* path, const XLibraryList* libraries)
{
    // Text mode: carriage returns dropped, a terminating zero added.
    XMemory block(libraries);
    if (block.XLoadFromFile(path, "rt", XMemory::cAddTerminator, false) != 0)
        return false;
    // Parsing copies every text it keeps, so the block may be unlocked and released afterwards.
    // The result below is true even when a bad keyword stopped the parser; m_LastListComplete
    // holds that answer.
    ParseDictionaryConceptTokenFile(static_cast<const char*>(block.XLock()));
    block.XUnlock();
    return true;
}

// A toy whose flag, module, tag or path does not serve is passed over, and the others are still
// read. The lists add to the same table, so a toy may extend a concept of the global list.
void CustomDictionary::ReadToyLists()
{
    const DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        if ((toys[i].itsFlags & cVoiceEnabledFlag) == 0)
            continue;
        plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(toys[i].itsDLLName, true, -1, -1);
        if (module == nullptr)
            continue;
        // The list owns the module from here on and lets it go at the end.
        XLibraryListSmall list(module, nullptr);
        char tag[cToyTagSize] = {};
        if (XDownload::s_GetResourceTag(module, tag, sizeof tag) == nullptr || !IsPlainToyTag(tag))
            continue;
        char path[2 * cToyTagSize + 64];
        // The tag ball gives \Art\Sprites\Voda\ball\voicerec_ball.txt. The check below keeps a
        // path that was cut short from being opened.
        const int n = std::snprintf(path, sizeof path, "%s%s\\voicerec_%s.txt", cToyListFolder, tag, tag);
        if (n > 0 && static_cast<size_t>(n) < sizeof path)
            ReadWordList(path, &list);
    }
}

// If concept A holds phrases 0 and 2 from two blocks and concept B holds phrase 1, A's become 0
// and 1 and B's becomes 2. Each text is pushed in the same step as its index is set, which is what
// keeps index and vocabulary position equal.
void CustomDictionary::NumberPhrases()
{
    m_VocabularyStrings.clear();
    int32_t next = 0;
    for (const auto& token : m_Concepts)
        for (int32_t i = 0; i < token->m_Words.GetSize(); ++i) {
            DictionaryWordToken& entry = token->m_Words[i];
            for (int32_t k = 0; k < entry.m_VoiceRecWords.GetSize(); ++k) {
                entry.m_VoiceRecWords[k].m_Index = static_cast<VoiceRecWordIndex>(next++);
                m_VocabularyStrings.push_back(entry.m_VoiceRecWords[k].m_Text);
            }
        }
    // The counter now equals the number of phrases stored, so a list parsed later continues
    // without a gap.
    m_NextVoiceRecWordIndex = next;
}

int32_t CustomDictionary::ConstructDictionary()
{
    // The vocabulary pointers aim into the concepts' tokens, so both are emptied together.
    m_Concepts.clear();
    m_VocabularyStrings.clear();
    m_Phonemes.RemoveAll();
    m_NextVoiceRecWordIndex = 0;
    m_NextBabyTalkWordIndex = 0;
    // Entry i must hold syllable i, because MakeStringFromBabyTalkWord uses a syllable's value as
    // its position here.
    for (int32_t i = 0; i < cNumBabyTalkPhonemes; ++i) {
        PhonemeWordToken& syllable = m_Phonemes.Append();
        syllable.m_Phoneme = static_cast<BabyTalkPhoneme>(i);
        std::snprintf(syllable.m_Name, sizeof syllable.m_Name, "%s", cPhonemeNames[i]);
    }
    {
        // The global list must be there: error 14 names it when it is not.
        XMemory block;
        block.XLoadFromFile(cGlobalListPath, "rt", XMemory::cAddTerminator, true);
        ParseDictionaryConceptTokenFile(static_cast<const char*>(block.XLock()));
        block.XUnlock();
    }
    // The toys come after the global list, so on a repeated phrase the global block stays and the
    // toy's block is dropped.
    ReadToyLists();
    NumberPhrases();
    // By now the table is complete and numbered, so lookups work even without a speech session.
    if (!VoiceRec::Initialized())
        return cEngineRefused;
    return VoiceRec::self().DefineVocabulary(VoiceRec::eBaseVocab, m_VocabularyStrings);
}

void CustomDictionary::InitBabyTalkWordMemory(BabySprite* baby)
{
    BabyTalkWordMemory* memory = DictionaryLearnedWords(baby);
    if (memory == nullptr)
        return;
    // Only a memory without any words is seeded; one that has words keeps its strengths and has
    // its indexes refreshed.
    const bool empty = memory->GetCount() == 0;
    // Re-index by syllables: the last dictionary word with a memory word's
    // syllables gives it its index.
    for (const auto& token : m_Concepts)
        AnyEntryWord(*token, [memory](const BabyTalkWordToken& word) {
            // Indexes depend on which lists were read and in what order, so those in a memory may
            // come from a different build. The syllables are what identify a word across builds.
            for (int n = 0; n < memory->GetCount(); ++n)
                if ((*memory)[n].SameWord(word))
                    (*memory)[n].m_Index = word.m_Index;
            return false;
        });
    if (!empty)
        return;
    BabyTalkWordToken known;
    for (const auto& token : m_Concepts) {
        const bool innate = IsInnateConcept(token->m_Concept);
        for (int32_t j = 0; j < token->m_Words.GetSize(); ++j) {
            const DictionaryWordToken& entry = token->m_Words[j];
            for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k) {
                const BabyTalkWordToken& word = entry.m_BabyTalkWords[k];
                if (memory->GetWord(word.m_Index, known))
                    continue;
                // Only the first word of the concept's first entry gets the higher value. Innate
                // entries {a, b} and {c} seed 50, 20 and 20; if the first entry has no words, no
                // word of that concept gets 50.
                const int strength = !innate ? 0 : (j == 0 && k == 0 ? cSeedFirstInnate : cSeedOtherInnate);
                memory->AddWord(BabyTalkWordToken(word.m_Index, word.m_Phonemes, strength));
            }
        }
    }
}

bool CustomDictionary::AddObjectWords(BabySprite* baby, WordConceptIndex wordConcept)
{
    BabyTalkWordMemory* memory = DictionaryLearnedWords(baby);
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (memory == nullptr || token == nullptr)
        return false;
    bool offered = false;
    BabyTalkWordToken known;
    // Known words are skipped, so their trained strength is not reset to 0. The visitor answers
    // false to reach every word of the concept.
    AnyEntryWord(*token, [&](const BabyTalkWordToken& word) {
        if (!memory->GetWord(word.m_Index, known)) {
            memory->AddWord(BabyTalkWordToken(word.m_Index, word.m_Phonemes, 0));
            offered = true;
        }
        return false;
    });
    return offered;
}

// No duplicate check is made, and the phrases get just the indexes given, without touching the
// phrase counter. The reference points into the concept's entry list, so use it before the table
// changes.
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

// Both ways of adding entries reuse an existing token, so a concept has at most one and the first
// match is the only one.
const DictionaryConceptToken* CustomDictionary::FindConcept(WordConceptIndex wordConcept) const
{
    for (const auto& token : m_Concepts)
        if (token->m_Concept == wordConcept)
            return token.get();
    return nullptr;
}

// The pointer aims into the table and ends with the entry it points to, at the latest when the
// concepts are cleared.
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
    // Extra words must be tested before names, since 10000 and above would also pass the test for
    // 1000 and above.
    if (phrase == cUnrecognisedPhrase || phrase >= cFirstExtraPhrase)
        return eWordConceptIndex_generalSound;
    if (phrase >= cFirstNamePhrase) {
        // With own index 3, phrase 1003 is the baby's own name and 1004 another's. Without a baby,
        // or with an own index of -1, every name counts as another's.
        const int own = baby != nullptr ? baby->GetMyAdoptedPetIndex(true) : -1;
        return own != -1 && phrase - cFirstNamePhrase == own ? eWordConceptIndex_myName : eWordConceptIndex_otherName;
    }
    for (const auto& token : m_Concepts)
        for (int32_t i = 0; i < token->m_Words.GetSize(); ++i)
            if (DictionaryEntryHoldsPhrase(token->m_Words[i], phrase))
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
    AnyEntryWord(*token, [&words](const BabyTalkWordToken& word) {
        words.push_back(word.m_Index);
        return false;
    });
    const int n = static_cast<int>(words.size());
    if (n == 0)
        return eBabyTalkWord_None;
    // Answered before the memory is looked at, so a concept with one word works with a null memory
    // too.
    if (n == 1)
        return words[0];
    BabyTalkWordToken known;
    int best = 0;
    int bestStrength = 0;
    // Requires the memory to know every word, whichever way the choice is made later. It also
    // guarantees that memory is not null for the final lookup.
    for (int i = 0; i < n; ++i) {
        if (memory == nullptr || !memory->GetWord(words[static_cast<size_t>(i)], known))
            return eBabyTalkWord_None;
        // The strict comparison keeps the earlier of equal words; when all strengths are 0, best
        // stays at the first word.
        if (known.m_Strength > bestStrength) {
            best = i;
            bestStrength = known.m_Strength;
        }
    }
    int chosen = best;
    // A random draw takes precedence over avoid and may return the avoided word. Strength decides
    // only when neither is asked for.
    if (random) {
        chosen = rand2(0, n - 1);
    } else if (avoid != eBabyTalkWord_None) {
        chosen = rand2(0, n - 1);
        // Stepping to the neighbour avoids a second draw; the modulo wraps, so with three words an
        // avoided word at position 2 gives position 0. At least two words are certain here.
        if (words[static_cast<size_t>(chosen)] == avoid)
            chosen = (chosen + 1) % n;
    }
    const BabyTalkWordIndex word = words[static_cast<size_t>(chosen)];
    return memory->GetWord(word, known) ? word : eBabyTalkWord_None;
}

BabyTalkWordIndex CustomDictionary::GetBabyTalkWordForVoiceRecWord(VoiceRecWordIndex phrase) const
{
    const DictionaryWordToken* entry = FindEntryWithPhrase(phrase);
    // Only the first entry holding the phrase counts; if it has no words the answer is none, even
    // when a later entry could supply one.
    if (entry == nullptr || entry->m_BabyTalkWords.GetSize() == 0)
        return eBabyTalkWord_None;
    return entry->m_BabyTalkWords[0].m_Index;
}

VoiceRecWordIndex CustomDictionary::GetFirstVoiceRecTalkWordForBabyTalkWord(BabyTalkWordIndex word) const
{
    for (const auto& token : m_Concepts)
        for (int32_t i = 0; i < token->m_Words.GetSize(); ++i) {
            const DictionaryWordToken& entry = token->m_Words[i];
            // The first entry holding the word decides, so one without phrases ends the search
            // with none.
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
    return token != nullptr &&
           AnyEntryPhrase(*token, [phrase](const VoiceRecWordToken& known) { return known.m_Index == phrase; });
}

VoiceRecWordToken CustomDictionary::GetVoiceRecWord(VoiceRecWordIndex phrase) const
{
    VoiceRecWordToken out;
    // Handled before the table, which holds no names. An index past the loaded pets still comes
    // back with its m_Index set, but no name is filled in.
    if (phrase >= cFirstNamePhrase && phrase < cFirstExtraPhrase) {
        out.m_Index = phrase;
        const int n = phrase - cFirstNamePhrase;
        if (n < FuzloInfo::s_AdoptedPetLoadInfo.GetSize()) {
            const char* name = FuzloInfo::s_AdoptedPetLoadInfo[n].itsName;
            // The length is bounded by the field's size, so a name that fills it without a
            // terminating zero is not read past its end.
            const size_t length = strnlen(name, sizeof FuzloInfo::s_AdoptedPetLoadInfo[n].itsName);
            std::snprintf(out.m_Text, sizeof out.m_Text, "%.*s", static_cast<int>(length), name);
        }
        return out;
    }
    for (const auto& token : m_Concepts)
        if (AnyEntryPhrase(*token, [&](const VoiceRecWordToken& known) {
                if (known.m_Index == phrase)
                    out = known;
                return known.m_Index == phrase;
            }))
            return out;
    return out;
}

VoiceRecWordIndex CustomDictionary::GetVoiceRecWordIndexForString(const char* text) const
{
    VoiceRecWordIndex found = eVoiceRecWord_None;
    if (text == nullptr)
        return found;
    for (const auto& token : m_Concepts)
        if (AnyEntryPhrase(*token, [&](const VoiceRecWordToken& known) {
                if (std::strcmp(known.m_Text, text) == 0)
                    found = known.m_Index;
                // Answering true stops the walk inside the concept, and the break below stops it
                // across concepts, so the first match is kept.
                return found != eVoiceRecWord_None;
            }))
            break;
    return found;
}

void CustomDictionary::MakeStringFromBabyTalkWord(char* out, const BabyTalkWordToken& word) const
{
    std::string text;
    for (int32_t i = 0; i < word.m_Phonemes.GetSize(); ++i) {
        const BabyTalkPhoneme syllable = word.m_Phonemes[i];
        // A syllable without an entry is skipped rather than indexed, so before the first build,
        // when m_Phonemes is empty, the text comes out empty.
        if (syllable < 0 || syllable >= m_Phonemes.GetSize())
            continue;
        if (!text.empty())
            text += ' ';
        text += m_Phonemes[syllable].m_Name;
    }
    // The cut may fall in the middle of a syllable. The copy below takes one character more than
    // the size, which is the terminating zero.
    text.resize(std::min(text.size(), static_cast<size_t>(cMaxBabyTalkText)));
    std::memcpy(out, text.c_str(), text.size() + 1);
}

void CustomDictionary::TrainBabyTalkWordForConcept(bool reward, BabyTalkWordIndex word, WordConceptIndex wordConcept,
    BabySprite* baby) const
{
    BabyTalkWordMemory* memory = DictionaryLearnedWords(baby);
    if (memory == nullptr)
        return;
    // The baby may be used without its own check here, because a null baby has already returned
    // through the null memory.
    const int stage = baby->GetDevelopmentStageForSkill(eDevelopment_Talking);
    if (stage == 0)
        return;
    // The cap applies to the result, not the step, so at stage 1 it can also pull a word down: one
    // at 80 that is scolded would reach 60 and is set to 50.
    const auto capped = [stage](int strength) {
        return stage == 1 ? std::min(strength, cDictionaryFirstStageCap) : strength;
    };
    const int step = reward ? cDictionaryTrainStep : -cDictionaryTrainStep;
    // Done before the concept is looked up, so the word is trained even when the dictionary lacks
    // the concept.
    memory->SetStrength(word, capped(memory->GetStrength(word) + step));
    const DictionaryConceptToken* token = FindConcept(wordConcept);
    if (token == nullptr)
        return;
    // Opposite in sign to the main step, so the concept's words compete. Praise at stage 2 takes a
    // word from 40 to 60 and another from 20 to 15; scolding takes them to 20 and 25.
    const int otherStep = reward ? -cDictionaryOtherStep : cDictionaryOtherStep;
    AnyEntryWord(*token, [&](const BabyTalkWordToken& other) {
        if (other.m_Index != word)
            memory->SetStrength(other.m_Index, capped(memory->GetStrength(other.m_Index) + otherStep));
        return false;
    });
}
