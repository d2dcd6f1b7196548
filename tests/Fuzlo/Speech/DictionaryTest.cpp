// The word dictionary: its word-list reader (tokens, blocks, duplicates,
// the end of a list), the build from the global list and the voice-enabled
// toys' lists on disk and as resources, the numbering the speech session
// relies on, and the lookups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Platform/Files/Module.h"
#include "Speech/CustomDictionary.h"
#include "support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

// The dictionary as text: each concept's name, then its entries in braces,
// baby-talk words then phrases, each with its index.
std::string Dump(const CustomDictionary& dictionary)
{
    std::string out;
    for (const auto& token : dictionary.m_Concepts) {
        // Skips the 18 characters of "eWordConceptIndex_", leaving "ball" for the ball concept.
        // The concept must be a known one, since the name lookup returns null for others.
        out += std::string(CustomDictionary::WordConceptIndex2String(token->m_Concept) + 18);
        for (int32_t j = 0; j < token->m_Words.GetSize(); ++j) {
            const DictionaryWordToken& entry = token->m_Words[j];
            out += "{";
            for (int32_t k = 0; k < entry.m_BabyTalkWords.GetSize(); ++k) {
                const BabyTalkWordToken& word = entry.m_BabyTalkWords[k];
                out += std::to_string(word.m_Index) + ":";
                // Syllables are joined with a hyphen, so one word of two syllables, "0:ba-boo",
                // differs from two words, "0:ba 1:boo".
                for (int32_t s = 0; s < word.m_Phonemes.GetSize(); ++s)
                    out += std::string(s == 0 ? "" : "-") + CustomDictionary::BabyTalkPhoneme2String(word.m_Phonemes[s]);
                out += " ";
            }
            out += "|";
            // Each phrase brings its own leading space, so a block without phrases ends in "|}".
            for (int32_t k = 0; k < entry.m_VoiceRecWords.GetSize(); ++k)
                out += " " + std::to_string(entry.m_VoiceRecWords[k].m_Index) + ":" + entry.m_VoiceRecWords[k].m_Text;
            out += "}";
        }
        // Every concept is followed by a space, which is why the expected texts in the tests end
        // in one.
        out += " ";
    }
    return out;
}

// One word list and what reading it should leave behind: the dump, whether the reader got through
// the whole list, and the next free word and phrase numbers. The two numbers also reveal entries
// that were numbered and then dropped.
struct ListCase {
    const char* name;
    std::string list;
    const char* expected;
    bool complete;
    int32_t nextWord;
    int32_t nextPhrase;
};

// Much longer than a token can hold, to show that the excess is discarded and not read as further
// tokens.
const std::string cLong(3000, 'x');

class DictionaryTest : public ::testing::Test {
protected:
    CustomDictionary m_Dictionary;
};

TEST_F(DictionaryTest, SyllablesAndKeywordsAreFoundOnlyWhenWrittenExactly)
{
    EXPECT_EQ(CustomDictionary::String2BabyTalkPhoneme("no"), eBabyTalkPhoneme_no);
    EXPECT_EQ(CustomDictionary::String2BabyTalkPhoneme("ta"), eBabyTalkPhoneme_ta);
    // These cover a longer text that starts with a valid syllable, a wrong case, an empty text and
    // a leading space. None may match.
    for (const char* text : {"noo", "Ba", "", " ba"})
        EXPECT_EQ(CustomDictionary::String2BabyTalkPhoneme(text), eBabyTalkPhoneme_None) << text;
    EXPECT_STREQ(CustomDictionary::BabyTalkPhoneme2String(eBabyTalkPhoneme_ba), "ba");
    // The syllables are numbered 0 to 21, so 22 is the first value past the end. It gives null, as
    // the "none" value does.
    EXPECT_EQ(CustomDictionary::BabyTalkPhoneme2String(static_cast<BabyTalkPhoneme>(22)), nullptr);
    EXPECT_EQ(CustomDictionary::BabyTalkPhoneme2String(eBabyTalkPhoneme_None), nullptr);

    // The values sit at the ends of the numbered runs, where a missing or extra entry in the table
    // would shift everything after it: 39 to 87 and 117 to 165 are 49 entries each.
    const std::vector<std::pair<int, const char*>> keywords{{0, "eWordConceptIndex_generalSound"},
        {39, "eWordConceptIndex_futureInstinct01"}, {87, "eWordConceptIndex_futureInstinct49"},
        {106, "eWordConceptIndex_woofelPlush"}, {108, "eWordConceptIndex_lactobot"},
        {117, "eWordConceptIndex_future01"}, {165, "eWordConceptIndex_future49"}};
    for (const auto& [value, keyword] : keywords) {
        EXPECT_STREQ(CustomDictionary::WordConceptIndex2String(static_cast<WordConceptIndex>(value)), keyword);
        EXPECT_EQ(CustomDictionary::String2WordConceptIndex(keyword), value);
    }
    // 165 is the last concept, so 166 must give null.
    EXPECT_EQ(CustomDictionary::WordConceptIndex2String(static_cast<WordConceptIndex>(166)), nullptr);
    EXPECT_EQ(CustomDictionary::String2WordConceptIndex("eWordConceptIndex_Ball"), eWordConcept_None);
}

TEST_F(DictionaryTest, ListsAreCutIntoTokensAndBlocksAsWritten)
{
    // A block is a concept keyword, baby-talk words, an empty quoted token, phrases, and another
    // empty quoted token. A repeated first phrase drops the whole later block, but the words read
    // before it keep their numbers: boo has already taken 1, so the next word is 2. A repeated
    // first word drops only the block's words. Running out of text still counts as complete, while
    // a bad keyword or syllable ends the list as incomplete.
    const std::vector<ListCase> cases{
        {"comment before the keyword", "; words\neWordConceptIndex_ball \"ba\" \"\" ball \"\"",
            "ball{0:ba | 0:ball} ", true, 1, 1},
        {"semicolon inside a token", "eWordConceptIndex_ball \"\" ab;cd \"\"", "ball{| 0:ab;cd} ", true, 0, 1},
        {"quoted comma and space", "eWordConceptIndex_ball \"\" \"red, ball\" \"\"", "ball{| 0:red, ball} ", true, 0,
            1},
        {"unquoted comma and space", "eWordConceptIndex_ball \"\" red, ball \"\"", "ball{| 0:red 1:ball} ", true, 0,
            2},
        {"tabs, lines and commas separate", "eWordConceptIndex_ball\t\"ba ba\",\"\"\nball\n\"\"",
            "ball{0:ba-ba | 0:ball} ", true, 1, 1},
        {"quote inside an unquoted token", "eWordConceptIndex_ball \"\" a\"b \"\"", "ball{| 0:a\"b} ", true, 0, 1},
        {"empty word list", "eWordConceptIndex_egg \"\" egg \"\"", "egg{| 0:egg} ", true, 0, 1},
        {"two blocks of one concept", "eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_ball boo \"\" toy \"\"",
            "ball{0:ba | 0:ball}{1:boo | 1:toy} ", true, 2, 2},
        {"later block repeating a first phrase is dropped",
            "eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_ball boo \"\" ball new \"\"",
            "ball{0:ba | 0:ball} ", true, 2, 1},
        {"later block repeating a first word keeps its phrases",
            "eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_ball ba boo \"\" toy \"\"",
            "ball{0:ba | 0:ball}{| 1:toy} ", true, 1, 2},
        {"a repeat in another concept is no repeat",
            "eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_egg ba \"\" ball \"\"",
            "ball{0:ba | 0:ball} egg{1:ba | 1:ball} ", true, 2, 2},
        {"first token not a keyword", "ball ba \"\" ball \"\"", "", false, 0, 0},
        {"keyword of the wrong case ends the list",
            "eWordConceptIndex_egg \"\" egg \"\" eWordConceptIndex_Ball ba \"\" ball \"\"", "egg{| 0:egg} ", false, 0,
            1},
        {"unknown syllable drops its block and ends the list",
            "eWordConceptIndex_egg gee \"\" egg \"\" eWordConceptIndex_ball ba noo \"\" ball \"\" eWordConceptIndex_red "
            "da \"\" red \"\"",
            "egg{0:gee | 0:egg} ", false, 2, 1},
        {"syllables cut at quotes and runs of spaces", "eWordConceptIndex_ball \"ba  boo\" \"\" \"\"",
            "ball{0:ba-boo |} ", true, 1, 0},
        {"block cut short by the end", "eWordConceptIndex_ball ba boo", "ball{0:ba 1:boo |} ", true, 2, 0},
        {"quoted token open at the end", "eWordConceptIndex_ball \"\" \"open", "ball{| 0:open} ", true, 0, 1},
        {"phrase cut to the token's width",
            "eWordConceptIndex_ball \"\" " + std::string(60, 'p') + " \"\"",
            "ball{| 0:ppppppppppppppppppppppppppppppppppppppppppppppppppp} ", true, 0, 1},
        {"over-long token stays one token", "eWordConceptIndex_ball \"\" " + cLong + " next \"\"",
            "ball{| 0:xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 1:next} ", true, 0, 2},
        {"empty text", "", "", true, 0, 0},
    };
    for (const ListCase& c : cases) {
        // A fresh dictionary for each case, because numbering and duplicate checks carry on from
        // one list to the next within a dictionary.
        CustomDictionary dictionary;
        // Despite its name, the method takes the text of the list and not a file name.
        dictionary.ParseDictionaryConceptTokenFile(c.list.c_str());
        EXPECT_EQ(Dump(dictionary), c.expected) << c.name;
        EXPECT_EQ(dictionary.m_LastListComplete, c.complete) << c.name;
        EXPECT_EQ(dictionary.m_NextBabyTalkWordIndex, c.nextWord) << c.name;
        EXPECT_EQ(dictionary.m_NextVoiceRecWordIndex, c.nextPhrase) << c.name;
    }
}

// Phrase numbers stop at 999. The lookup test below shows why: number 1000 already means the
// "other name" concept, so a dictionary phrase must never receive it.
TEST_F(DictionaryTest, PhrasesBeyondTheDictionaryRangeAreRefused)
{
    std::string list = "eWordConceptIndex_ball \"\"";
    for (int i = 0; i < 1005; ++i)
        list += " p" + std::to_string(i);
    // A second block follows the overfull one to show that its phrase is refused too, although its
    // own list is short.
    list += " \"\" eWordConceptIndex_egg \"\" egg \"\"";
    m_Dictionary.ParseDictionaryConceptTokenFile(list.c_str());
    // Parsing alone does not fill the vocabulary; this step builds it from the parsed concepts.
    m_Dictionary.NumberPhrases();
    ASSERT_EQ(m_Dictionary.m_VocabularyStrings.size(), 1000u);
    EXPECT_STREQ(m_Dictionary.m_VocabularyStrings.back(), "p999");
    EXPECT_EQ(m_Dictionary.GetVoiceRecWordIndexForString("p1000"), eVoiceRecWord_None);
    EXPECT_EQ(m_Dictionary.GetVoiceRecWordIndexForString("egg"), eVoiceRecWord_None);
    // Phrases refused for lack of room are not a reading error, so the list still counts as
    // complete.
    EXPECT_TRUE(m_Dictionary.m_LastListComplete);
}

TEST_F(DictionaryTest, LookupsAnswerTheFirstMatchAndNoneForWhatIsMissing)
{
    // Gives words ba = 0, ba boo = 1, poo = 2 and phrases ball = 0, toy = 1, egg = 2. The third
    // block is entirely empty and the fourth has no phrases, so the lookups meet both gaps.
    m_Dictionary.ParseDictionaryConceptTokenFile(
        "eWordConceptIndex_ball ba \"ba boo\" \"\" ball toy \"\" "
        "eWordConceptIndex_egg \"\" egg \"\" "
        "eWordConceptIndex_ball \"\" \"\" "
        "eWordConceptIndex_ball poo \"\" \"\"");
    m_Dictionary.NumberPhrases();
    const auto P = [](int n) { return static_cast<VoiceRecWordIndex>(n); };
    const auto W = [](int n) { return static_cast<BabyTalkWordIndex>(n); };
    // ball: {ba, ba boo | ball, toy} {|} {poo |}; egg: {| egg}.
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(P(1), nullptr), eWordConceptIndex_ball);
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(P(2), nullptr), eWordConceptIndex_egg);
    // 3 is the first unused phrase number and answers "none". The unrecognised marker and the far
    // too large 10000 answer concept 0 instead, so callers have to tell the two results apart.
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(P(3), nullptr), eWordConcept_None);
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(eVoiceRecWord_Unrecognised, nullptr), 0);
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(P(10000), nullptr), 0);
    EXPECT_EQ(m_Dictionary.GetConceptForVoiceRecWordIndex(P(1000), nullptr), eWordConceptIndex_otherName);
    // The answer is the first word of the phrase's block, whatever the phrase's own place in it:
    // toy is the second phrase but still gives word 0.
    EXPECT_EQ(m_Dictionary.GetBabyTalkWordForVoiceRecWord(P(1)), W(0));
    EXPECT_EQ(m_Dictionary.GetBabyTalkWordForVoiceRecWord(P(2)), eBabyTalkWord_None);
    EXPECT_EQ(m_Dictionary.GetBabyTalkWordForVoiceRecWord(P(7)), eBabyTalkWord_None);
    EXPECT_EQ(m_Dictionary.GetFirstVoiceRecTalkWordForBabyTalkWord(W(1)), P(0));
    // poo is known, but its block has no phrases, so there is nothing to return.
    EXPECT_EQ(m_Dictionary.GetFirstVoiceRecTalkWordForBabyTalkWord(W(2)), eVoiceRecWord_None);
    EXPECT_TRUE(m_Dictionary.DoesVoiceRecWordMatchBabyTalkWord(P(1), W(1)));
    // Both belong to the ball concept but to different blocks. A match needs the same block.
    EXPECT_FALSE(m_Dictionary.DoesVoiceRecWordMatchBabyTalkWord(P(1), W(2)));
    EXPECT_TRUE(m_Dictionary.IsThisAVoiceRecWordForConcept(P(1), eWordConceptIndex_ball));
    EXPECT_FALSE(m_Dictionary.IsThisAVoiceRecWordForConcept(P(2), eWordConceptIndex_ball));
    EXPECT_FALSE(m_Dictionary.IsThisAVoiceRecWordForConcept(P(0), eWordConceptIndex_red));
    EXPECT_STREQ(m_Dictionary.GetVoiceRecWord(P(1)).m_Text, "toy");
    // A missing phrase yields an entry with the "none" index and an empty text, so the text can be
    // read without a null check.
    EXPECT_EQ(m_Dictionary.GetVoiceRecWord(P(9)).m_Index, eVoiceRecWord_None);
    EXPECT_STREQ(m_Dictionary.GetVoiceRecWord(P(9)).m_Text, "");
    EXPECT_EQ(m_Dictionary.GetVoiceRecWordIndexForString("egg"), P(2));
    EXPECT_EQ(m_Dictionary.GetVoiceRecWordIndexForString("Egg"), eVoiceRecWord_None);
    DictionaryConceptToken ball;
    ASSERT_TRUE(m_Dictionary.GetConcept(eWordConceptIndex_ball, ball));
    // All three ball blocks are gathered under one concept, including the empty one.
    EXPECT_EQ(ball.m_Words.GetSize(), 3);
    DictionaryConceptToken untouched;
    untouched.m_Concept = eWordConceptIndex_red;
    EXPECT_FALSE(m_Dictionary.GetConcept(eWordConceptIndex_red, untouched));
    // A failed lookup leaves the caller's token as it was, so its old contents must not be taken
    // for a result.
    EXPECT_EQ(untouched.m_Concept, eWordConceptIndex_red);
}

TEST_F(DictionaryTest, BabyTalkTextJoinsSyllablesAndStopsAtFortyNine)
{
    TestSandbox sandbox("dictionary-text");
    sandbox.Write("Art/AutoBuild/voicerec_global.txt", "eWordConceptIndex_ball ba \"\" ball \"\"");
    // The build also sets up the syllable table, so it runs before any word is turned into text.
    g_Dictionary.ConstructDictionary();
    char out[64];
    // Filling the buffer with a visible character means that a missing terminator would show up in
    // the comparison.
    std::memset(out, '#', sizeof out);
    g_Dictionary.MakeStringFromBabyTalkWord(
        out, BabyTalkWordToken(eBabyTalkWord_None, {eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba, eBabyTalkPhoneme_boo}, 0));
    EXPECT_STREQ(out, "ba ba boo");
    BabyTalkPhonemeList many;
    // Thirty syllables joined by spaces need 30 * 3 + 29 = 119 characters, far beyond the limit.
    for (int i = 0; i < 30; ++i)
        many.Append(eBabyTalkPhoneme_bee);
    g_Dictionary.MakeStringFromBabyTalkWord(out, BabyTalkWordToken(eBabyTalkWord_None, many, 0));
    EXPECT_EQ(std::strlen(out), 49u);
    // Each "bee " takes four characters, so the twelfth starts at 44 and the cut after 49
    // characters leaves one letter of the thirteenth.
    EXPECT_EQ(std::string(out).substr(44), "bee b");
    g_Dictionary.MakeStringFromBabyTalkWord(
        out, BabyTalkWordToken(eBabyTalkWord_None, {static_cast<BabyTalkPhoneme>(40), eBabyTalkPhoneme_ta}, 0));
    // The unknown syllable is skipped together with its separator, so no space is left in front.
    EXPECT_STREQ(out, "ta");
}

// Builds the global dictionary from files in a sandbox. The program folder points there, so each
// test decides which word lists and toy modules the build can find.
class DictionaryBuildTest : public ::testing::Test {
protected:
    TestSandbox m_Sandbox{"dictionary-build"};

    void SetUp() override
    {
        // The globals have to be created before the folder can be stored in them.
        NewGlobals(plat::ProgramModule());
        SafeStringCopy(g_ShlGlobals->m_programFolder, m_Sandbox.Program().string().c_str(),
            sizeof g_ShlGlobals->m_programFolder);
    }

    void WriteGlobal(const std::string& text) { m_Sandbox.Write("Art/AutoBuild/voicerec_global.txt", text); }

    // The starter toy Nubbin, copied into the sandbox and listed in the
    // catalogue with the word-list flag (as often as asked).
    void InstallNubbin(int times = 1)
    {
        const fs::path from = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / "Nubbin.toy";
        fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
        // Overwriting is allowed because one test installs the toy twice.
        fs::copy_file(from, m_Sandbox.Program() / "Resource" / "Voda" / "Nubbin.toy",
            fs::copy_options::overwrite_existing);
        for (int i = 0; i < times; ++i) {
            LoadInfo info(-1, "Nubbin");
            // 0xA4 contains 0x80, the bit that marks a toy as having a word list. Without that bit
            // the build ignores the toy.
            info.itsFlags = 0xA4;
            // The module path starts at the program folder, which is why the file was copied to
            // the matching place in the sandbox.
            std::strcpy(info.itsDLLName, "\\Resource\\Voda\\Nubbin.toy");
            DownloadInfo::GetToyInfo().Append(info);
        }
    }
};

TEST_F(DictionaryBuildTest, MissingGlobalListRaisesError14)
{
    try {
        // No global list was written, and the build cannot do without one: it throws the error
        // code by value. Reaching the next line means that nothing was thrown.
        g_Dictionary.ConstructDictionary();
        FAIL() << "no error";
    } catch (ErrorType code) {
        EXPECT_EQ(code, 14);
    }
}

TEST_F(DictionaryBuildTest, InterleavedBlocksKeepSessionPositionsAndIndexesTogether)
{
    // Blocks of one concept with another between them: the phrases are
    // handed over concept by concept, and each one's index is its position.
    WriteGlobal("eWordConceptIndex_ball ba \"\" ball \"\" eWordConceptIndex_egg gee \"\" egg \"\" "
                "eWordConceptIndex_ball boo \"\" bouncy \"\"");
    // The speech engine is refused here, yet the word tables are complete. The lookups therefore
    // work without an engine.
    EXPECT_EQ(g_Dictionary.ConstructDictionary(), CustomDictionary::cEngineRefused);
    ASSERT_EQ(g_Dictionary.m_VocabularyStrings.size(), 3u);
    const std::vector<std::pair<std::string, WordConceptIndex>> expected{
        {"ball", eWordConceptIndex_ball}, {"bouncy", eWordConceptIndex_ball}, {"egg", eWordConceptIndex_egg}};
    // While reading, the order is ball, egg, bouncy. Numbering by concept turns it into ball = 0,
    // bouncy = 1, egg = 2. If index and position differed, a recognised phrase would be taken for
    // another one, so both directions are checked.
    for (size_t position = 0; position < expected.size(); ++position) {
        EXPECT_EQ(g_Dictionary.m_VocabularyStrings[position], expected[position].first);
        const auto phrase = static_cast<VoiceRecWordIndex>(position);
        EXPECT_EQ(g_Dictionary.GetConceptForVoiceRecWordIndex(phrase, nullptr), expected[position].second)
            << expected[position].first;
        EXPECT_EQ(g_Dictionary.GetVoiceRecWordIndexForString(expected[position].first.c_str()), phrase);
    }
    EXPECT_EQ(g_Dictionary.m_Phonemes.GetSize(), 22);
    // A spot check inside the table, so that a syllable missing or added earlier in the list would
    // be noticed.
    EXPECT_STREQ(g_Dictionary.m_Phonemes[17].m_Name, "no");
}

TEST_F(DictionaryBuildTest, ToyListIsReadFromDiskOrElseFromItsModule)
{
    WriteGlobal("eWordConceptIndex_ball ba \"\" ball \"\"");
    InstallNubbin();
    // No list on disk: the module's "TXT" resource.
    g_Dictionary.ConstructDictionary();
    // The toy's block joins the ball concept from the global list and continues its numbering,
    // with word 1 and phrases 1 and 2.
    EXPECT_EQ(Dump(g_Dictionary), "ball{0:ba | 0:ball}{1:boo-ba | 1:bouncy ball 2:boo ba} ");
    // A list on disk, read first when the settings search files first.
    m_Sandbox.Write("Art/Sprites/Voda/Nubbin_X1/voicerec_Nubbin_X1.txt", "eWordConceptIndex_ball ta \"\" ballie \"\"");
    // The switch decides which source is tried first. The file found on disk replaces the module's
    // list and is not merged with it.
    g_ShlGlobals->m_filesFirst = true;
    g_Dictionary.ConstructDictionary();
    // The module's phrases are gone, which also shows that each build starts afresh and does not
    // add to the one before.
    EXPECT_EQ(Dump(g_Dictionary), "ball{0:ba | 0:ball}{1:ta | 1:ballie} ");
    // Resources first: the module's list again.
    g_ShlGlobals->m_filesFirst = false;
    g_Dictionary.ConstructDictionary();
    // The file is still on disk, so this result comes from the search order alone.
    EXPECT_EQ(Dump(g_Dictionary), "ball{0:ba | 0:ball}{1:boo-ba | 1:bouncy ball 2:boo ba} ");
}

// The five picture books and the record carry word lists of their own
// (flag 0x80 of their catalogue records): a page's words as the player
// reads them aloud reach the dictionary under the page's concept.
TEST_F(DictionaryBuildTest, TheBooksAndTheRecordBringTheirWordLists)
{
    WriteGlobal("eWordConceptIndex_ball ba \"\" ball \"\"");
    // One phrase from each module with the concept it should lead to. A phrase filed under the
    // wrong page would be found but give another meaning.
    const struct {
        const char* module;
        const char* phrase;
        WordConceptIndex meaning;
    } cases[] = {{"Letterleaf", "c is for kitty", eWordConceptIndex_letterC},
        {"Huepage", "the colour green", eWordConceptIndex_green}, {"Countleaf", "number three", eWordConceptIndex_three},
        {"Formleaf", "a triangle", eWordConceptIndex_triangle}, {"Playleaf", "the teddy", eWordConceptIndex_teddyBear},
        {"Record", "play a song", eWordConceptIndex_record}};
    fs::create_directories(m_Sandbox.Program() / "Resource" / "Voda");
    for (const auto& c : cases) {
        const std::string file = std::string(c.module) + ".toy";
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Voda" / file,
            m_Sandbox.Program() / "Resource" / "Voda" / file, fs::copy_options::overwrite_existing);
        LoadInfo info(-1, c.module);
        // The word-list bit alone is enough for the build to read a module's list.
        info.itsFlags = 0x80;
        std::snprintf(info.itsDLLName, sizeof info.itsDLLName, "\\Resource\\Voda\\%s", file.c_str());
        DownloadInfo::GetToyInfo().Append(info);
    }
    // A single build runs after all six modules are listed, so their lists also have to get along
    // with each other in one dictionary.
    g_Dictionary.ConstructDictionary();
    for (const auto& c : cases) {
        const VoiceRecWordIndex phrase = g_Dictionary.GetVoiceRecWordIndexForString(c.phrase);
        // Stops here if the phrase is missing, since looking up the concept of "none" would only
        // add a misleading second failure.
        ASSERT_NE(phrase, eVoiceRecWord_None) << c.module << ": " << c.phrase;
        EXPECT_EQ(g_Dictionary.GetConceptForVoiceRecWordIndex(phrase, nullptr), c.meaning) << c.phrase;
    }
}

TEST_F(DictionaryBuildTest, ToyListReadTwiceChangesNothing)
{
    WriteGlobal("eWordConceptIndex_egg gee \"\" egg \"\"");
    InstallNubbin(1);
    g_Dictionary.ConstructDictionary();
    const std::string once = Dump(g_Dictionary);
    const int32_t words = g_Dictionary.m_NextBabyTalkWordIndex;
    // Appends a second catalogue record for the same toy, so the next build meets its list twice.
    InstallNubbin(1);
    g_Dictionary.ConstructDictionary();
    EXPECT_EQ(Dump(g_Dictionary), once);
    // Equal dumps would not reveal words that were numbered and then dropped, so the counter is
    // compared as well.
    EXPECT_EQ(g_Dictionary.m_NextBabyTalkWordIndex, words);
    // The three are egg from the global list and the toy's two phrases, bouncy ball and boo ba.
    EXPECT_EQ(g_Dictionary.m_VocabularyStrings.size(), 3u);
}

TEST_F(DictionaryBuildTest, UnflaggedOrMissingToysAddNothing)
{
    WriteGlobal("eWordConceptIndex_egg gee \"\" egg \"\"");
    LoadInfo missing(-1, "Gone");
    // This toy has the word-list bit but no module file. The build has to pass over it without an
    // error, unlike a missing global list.
    missing.itsFlags = 0x80;
    std::strcpy(missing.itsDLLName, "\\Resource\\Voda\\Gone.toy");
    DownloadInfo::GetToyInfo().Append(missing);
    InstallNubbin();
    // Record 1 is Nubbin, since the missing toy was appended first. 0x24 is its usual 0xA4 without
    // the 0x80 bit, so its list must stay unread even though the module is there.
    DownloadInfo::GetToyInfo()[1].itsFlags = 0x24;
    g_Dictionary.ConstructDictionary();
    EXPECT_EQ(Dump(g_Dictionary), "egg{0:gee | 0:egg} ");
}

TEST_F(DictionaryBuildTest, StarterListsReadWhole)
{
    const fs::path art = fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Art";
    fs::create_directories(m_Sandbox.Program() / "Art" / "AutoBuild");
    fs::copy_file(art / "AutoBuild" / "voicerec_global.txt",
        m_Sandbox.Program() / "Art" / "AutoBuild" / "voicerec_global.txt");
    InstallNubbin();
    g_Dictionary.ConstructDictionary();
    // Concepts run from 0 to 165, so 166 entries mean that the starter lists leave none of them
    // out.
    EXPECT_EQ(g_Dictionary.m_Concepts.size(), 166u);
    // The flag describes the last list that was read, so it cannot vouch for the earlier ones. The
    // concept count and the phrases below cover those.
    EXPECT_TRUE(g_Dictionary.m_LastListComplete);
    for (const char* phrase : {"good", "no", "hush", "grandma", "poop", "ball", "bottle", "bouncy ball"})
        EXPECT_NE(g_Dictionary.GetVoiceRecWordIndexForString(phrase), eVoiceRecWord_None) << phrase;
    // This phrase comes from the toy's list, so it shows that a toy's words end up under the
    // concept they share with the global list.
    EXPECT_EQ(g_Dictionary.GetConceptForVoiceRecWordIndex(g_Dictionary.GetVoiceRecWordIndexForString("bouncy ball"),
                  nullptr),
        eWordConceptIndex_ball);
}

} // namespace
