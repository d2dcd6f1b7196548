// The word tokens and a baby's word memory: comparisons, copies, the
// memory's lookups and its stream form, whole and damaged.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Speech/WordTokens.h"

// The indexes are distinct 32-bit types: none passes for another, nor does a
// plain number.
static_assert(sizeof(VoiceRecWordIndex) == 4 && sizeof(BabyTalkWordIndex) == 4 && sizeof(BabyTalkPhoneme) == 4);
// With a fixed underlying type, a cast from a value in the int32_t range is well defined even if
// no enumerator has it. The tests below rely on this for indexes such as INT_MIN and 99.
static_assert(std::is_same_v<std::underlying_type_t<BabyTalkWordIndex>, int32_t>);
// The rule holds in one direction: an index still turns into a plain number by itself, which is
// why the tests can compare m_Index with 12, but the way back needs a cast.
static_assert(!std::is_convertible_v<VoiceRecWordIndex, BabyTalkWordIndex>);
static_assert(!std::is_convertible_v<BabyTalkWordIndex, VoiceRecWordIndex>);
static_assert(!std::is_convertible_v<WordConceptIndex, BabyTalkWordIndex>);
static_assert(!std::is_convertible_v<int32_t, BabyTalkWordIndex>);
static_assert(!std::is_convertible_v<int32_t, VoiceRecWordIndex>);
// Both buffers count their terminating NUL, so they hold at most 51 characters. The texts copied
// in with strcpy below are far shorter.
static_assert(sizeof(VoiceRecWordToken::m_Text) == 52 && sizeof(PhonemeWordToken::m_Name) == 52);

namespace {

constexpr BabyTalkWordIndex Word(int n)
{
    return static_cast<BabyTalkWordIndex>(n);
}

// Builds a word from plain numbers: its index, its syllables in order and its strength.
BabyTalkWordToken Token(int index, std::initializer_list<BabyTalkPhoneme> syllables, int strength)
{
    return BabyTalkWordToken(Word(index), syllables, strength);
}

// Little-endian 32-bit values as bytes, written out by hand.
std::string Ints(std::initializer_list<int64_t> values)
{
    std::string bytes;
    for (const int64_t value : values) {
        // The conversion to unsigned wraps modulo 2^32, so negative values get their two's
        // complement bytes: -1 becomes FF FF FF FF, and 50 becomes 32 00 00 00. Shifting makes the
        // result independent of the byte order of the machine.
        const auto v = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
    return bytes;
}

// The stream form doubles as the way to compare two memories: equal strings mean the same count
// and the same words, with index, strength and syllables, in the same order.
std::string Out(const BabyTalkWordMemory& memory)
{
    std::ostringstream out;
    memory.StreamOut(out);
    return out.str();
}

// Copies the syllables into a standard vector, which the test macros can compare with a list in
// one step.
std::vector<BabyTalkPhoneme> Syllables(const BabyTalkWordToken& word)
{
    std::vector<BabyTalkPhoneme> syllables;
    for (int32_t i = 0; i < word.m_Phonemes.GetSize(); ++i)
        syllables.push_back(word.m_Phonemes[i]);
    return syllables;
}

// The memory of the stream example: two words, of one and three syllables.
BabyTalkWordMemory TwoWords()
{
    // A new memory is built on each call, so the result can serve both as a start to change and as
    // the unchanged reference to compare with.
    BabyTalkWordMemory memory;
    memory.AddWord(Token(3, {eBabyTalkPhoneme_ma}, 50));
    memory.AddWord(Token(7, {eBabyTalkPhoneme_da, eBabyTalkPhoneme_ga, eBabyTalkPhoneme_boo}, 100));
    return memory;
}

} // namespace

TEST(WordTokenTest, SameWordComparesOnlyTheSyllables)
{
    using P = std::initializer_list<BabyTalkPhoneme>;
    struct Case {
        P a;
        P b;
        bool same;
    };
    // The pairs include a word that is a prefix of the other, in both orders, and the same
    // syllables in a different order. A comparison that stopped at the shorter length would
    // wrongly call {ba, ba} and {ba} the same.
    const Case cases[] = {
        {{}, {}, true},
        {{eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba}, {eBabyTalkPhoneme_ba}, false},
        {{eBabyTalkPhoneme_ba}, {eBabyTalkPhoneme_ba, eBabyTalkPhoneme_ba}, false},
        {{eBabyTalkPhoneme_ba, eBabyTalkPhoneme_da}, {eBabyTalkPhoneme_da, eBabyTalkPhoneme_ba}, false},
        {{eBabyTalkPhoneme_ba}, {}, false},
        {{eBabyTalkPhoneme_goo, eBabyTalkPhoneme_ta}, {eBabyTalkPhoneme_goo, eBabyTalkPhoneme_ta}, true},
    };
    for (const Case& c : cases) {
        // Index and strength differ in every pair and never count.
        const BabyTalkWordToken a = Token(1, c.a, 0);
        const BabyTalkWordToken b = Token(2, c.b, 100);
        // The comparison is asked from both sides, since the answer must not depend on which word
        // is the longer or the empty one.
        EXPECT_EQ(a.SameWord(b), c.same) << c.a.size() << " " << c.b.size();
        EXPECT_EQ(b.SameWord(a), c.same) << c.a.size() << " " << c.b.size();
    }
}

TEST(WordTokenTest, DefaultsClearAndIndependentCopies)
{
    // Building a phrase from an index alone leaves its text empty.
    VoiceRecWordToken phrase(static_cast<VoiceRecWordIndex>(12));
    EXPECT_EQ(phrase.m_Index, 12);
    EXPECT_STREQ(phrase.m_Text, "");
    std::strcpy(phrase.m_Text, "picture book");
    VoiceRecWordToken phraseCopy(phrase);
    // The source is cleared after the copy was made; the copy must keep both the index and its own
    // text.
    phrase.Clear();
    EXPECT_EQ(phrase.m_Index, eVoiceRecWord_None);
    EXPECT_STREQ(phrase.m_Text, "");
    EXPECT_EQ(phraseCopy.m_Index, 12);
    EXPECT_STREQ(phraseCopy.m_Text, "picture book");

    PhonemeWordToken syllable;
    EXPECT_EQ(syllable.m_Phoneme, eBabyTalkPhoneme_None);
    syllable.m_Phoneme = eBabyTalkPhoneme_no;
    std::strcpy(syllable.m_Name, "no");
    syllable.Clear();
    EXPECT_EQ(syllable.m_Phoneme, eBabyTalkPhoneme_None);
    EXPECT_STREQ(syllable.m_Name, "");

    const BabyTalkWordToken empty;
    EXPECT_EQ(empty.m_Index, eBabyTalkWord_None);
    EXPECT_EQ(empty.m_Phonemes.GetSize(), 0);
    EXPECT_EQ(empty.m_Strength, 0);
    BabyTalkWordToken word = Token(4, {eBabyTalkPhoneme_pa, eBabyTalkPhoneme_pa}, 30);
    BabyTalkWordToken wordCopy = word;
    // The source is changed and then emptied. Had the copy shared its syllables, the copy would
    // show "ma" or nothing in place of its two "pa".
    word.m_Phonemes[0] = eBabyTalkPhoneme_ma;
    word.Clear();
    EXPECT_EQ(word.m_Index, eBabyTalkWord_None);
    EXPECT_EQ(word.m_Phonemes.GetSize(), 0);
    EXPECT_EQ(word.m_Strength, 0);
    EXPECT_EQ(Syllables(wordCopy), (std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_pa, eBabyTalkPhoneme_pa}));
    EXPECT_EQ(wordCopy.m_Strength, 30);

    // A concept with an entry of two phrases and a word, copied and then
    // assigned over, outlives its source.
    auto concept_ = std::make_unique<DictionaryConceptToken>();
    EXPECT_EQ(concept_->m_Concept, eWordConcept_None);
    concept_->m_Concept = static_cast<WordConceptIndex>(88);
    // Append returns a reference into the vector's own block, so it stays usable only while
    // m_Words does not grow; no further entry is added while it is in use.
    DictionaryWordToken& entry = concept_->m_Words.Append();
    entry.m_VoiceRecWords.Append(VoiceRecWordToken(static_cast<VoiceRecWordIndex>(10)));
    entry.m_VoiceRecWords.Append(VoiceRecWordToken(static_cast<VoiceRecWordIndex>(11)));
    entry.m_BabyTalkWords.Append(Token(0, {eBabyTalkPhoneme_ba}, 0));
    const DictionaryConceptToken conceptCopy(*concept_);
    DictionaryConceptToken assigned;
    // The target starts with two entries where the source has one, so the assignment must drop old
    // entries and not merely write over the first.
    assigned.m_Words.Append();
    assigned.m_Words.Append();
    assigned = *concept_;
    // The source is destroyed before the copies are read, so a nested vector still shared with it
    // would show in the checks below.
    concept_.reset();
    const DictionaryConceptToken* copies[] = {&conceptCopy, &assigned};
    for (const DictionaryConceptToken* copy : copies) {
        EXPECT_EQ(copy->m_Concept, 88);
        ASSERT_EQ(copy->m_Words.GetSize(), 1);
        ASSERT_EQ(copy->m_Words[0].m_VoiceRecWords.GetSize(), 2);
        EXPECT_EQ(copy->m_Words[0].m_VoiceRecWords[1].m_Index, 11);
        ASSERT_EQ(copy->m_Words[0].m_BabyTalkWords.GetSize(), 1);
        EXPECT_EQ(Syllables(copy->m_Words[0].m_BabyTalkWords[0]), std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_ba});
    }
    // Clearing works on copies here: a dictionary entry loses both its phrases and its words, and
    // a concept loses its index and its entries.
    DictionaryWordToken entryCopy = conceptCopy.m_Words[0];
    entryCopy.Clear();
    EXPECT_EQ(entryCopy.m_VoiceRecWords.GetSize(), 0);
    EXPECT_EQ(entryCopy.m_BabyTalkWords.GetSize(), 0);
    DictionaryConceptToken cleared = conceptCopy;
    cleared.Clear();
    EXPECT_EQ(cleared.m_Concept, eWordConcept_None);
    EXPECT_EQ(cleared.m_Words.GetSize(), 0);
}

// The tokens sit in zqvector as polymorphic elements: a block that grows
// moves them by construction and assignment, then destroys the old ones.
TEST(WordTokenTest, TokensRelocateWholeInAGrowingVector)
{
    zqvector<DictionaryWordToken> entries;
    for (int i = 0; i < 20; ++i) {
        // The reference is taken anew in each round, because the next Append may move the block
        // and leave an older reference dangling.
        DictionaryWordToken& entry = entries.Append();
        entry.m_VoiceRecWords.Append(VoiceRecWordToken(static_cast<VoiceRecWordIndex>(i)));
        entry.m_BabyTalkWords.Append(Token(i, {eBabyTalkPhoneme_ba, static_cast<BabyTalkPhoneme>(i % 22)}, i));
    }
    // Asking for room well beyond the 20 entries forces one more move of the complete set, after
    // those made while the vector grew.
    entries.SetCapacity(64);
    // The number i was stored as phrase index, word index, strength and second syllable, so an
    // entry that was lost, swapped or partly copied shows at its position.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(entries[i].m_BabyTalkWords.GetSize(), 1) << i;
        const BabyTalkWordToken& word = entries[i].m_BabyTalkWords[0];
        EXPECT_EQ(word.m_Index, i);
        EXPECT_EQ(word.m_Strength, i);
        const std::vector<BabyTalkPhoneme> syllables{eBabyTalkPhoneme_ba, static_cast<BabyTalkPhoneme>(i % 22)};
        EXPECT_EQ(Syllables(word), syllables);
        EXPECT_EQ(entries[i].m_VoiceRecWords[0].m_Index, i);
    }
}

TEST(WordMemoryTest, SetStrengthClampsToZeroToHundred)
{
    const struct {
        int given;
        int stored;
    } cases[] = {{150, 100}, {101, 100}, {100, 100}, {55, 55}, {0, 0}, {-5, 0}, {INT_MIN, 0}, {INT_MAX, 100}};
    // A case starts from a new memory and also checks word 3, whose strength must stay 50: setting
    // one word must not touch its neighbour. The values include both bounds and the first one
    // beyond the upper bound.
    for (const auto& c : cases) {
        BabyTalkWordMemory memory = TwoWords();
        memory.SetStrength(Word(7), c.given);
        EXPECT_EQ(memory.GetStrength(Word(7)), c.stored) << c.given;
        EXPECT_EQ(memory.GetStrength(Word(3)), 50) << c.given;
    }
    // An index the memory lacks: nothing changes.
    BabyTalkWordMemory memory = TwoWords();
    // An unknown index is not added as a new word; the whole stream form is compared to show that.
    memory.SetStrength(Word(99), 10);
    EXPECT_EQ(Out(memory), Out(TwoWords()));
}

TEST(WordMemoryTest, AddWordKeepsOneWordPerSyllableSequence)
{
    BabyTalkWordMemory memory = TwoWords();
    // These syllables are already held by word 3, so the token is dropped with its new index 42,
    // and the strength held stays 50.
    memory.AddWord(Token(42, {eBabyTalkPhoneme_ma}, 0));
    // Adding a word again does not update it either: the strength stays 100 and does not become 5.
    memory.AddWord(Token(7, {eBabyTalkPhoneme_da, eBabyTalkPhoneme_ga, eBabyTalkPhoneme_boo}, 5));
    EXPECT_EQ(Out(memory), Out(TwoWords()));
    EXPECT_EQ(memory.GetStrength(Word(42)), 0);

    // New syllables are appended, in the order they come.
    memory.AddWord(Token(3, {eBabyTalkPhoneme_ma, eBabyTalkPhoneme_ma}, 20));
    // An empty sequence counts as a sequence like the others. The first such word, index 8, is
    // kept and the second, index 9, is dropped as its duplicate, which makes four words in all.
    memory.AddWord(Token(8, {}, 0));
    memory.AddWord(Token(9, {}, 0));
    ASSERT_EQ(memory.GetCount(), 4);
    // Index 3 appears twice: words are kept apart by their syllables, not by their index.
    const int indexes[] = {3, 7, 3, 8};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(memory.GetIndex(n), indexes[n]) << n;
    EXPECT_EQ(memory[2].m_Strength, 20);
    // The subscript gives access to the stored word itself, so a value written through it is read
    // back by the next access.
    memory[2].m_Strength = 60;
    EXPECT_EQ(memory[2].m_Strength, 60);

    memory.Clear();
    EXPECT_EQ(memory.GetCount(), 0);
    // An empty memory still streams its count, four zero bytes.
    EXPECT_EQ(Out(memory), Ints({0}));
}

TEST(WordMemoryTest, LookupsTakeTheFirstWordWithTheIndex)
{
    // Re-indexing can leave two words with one index.
    BabyTalkWordMemory memory;
    // Two words with index 5 are both kept because their syllables differ. Lookups by index go
    // through the words in order and stop at the first, "ka" with strength 40.
    memory.AddWord(Token(5, {eBabyTalkPhoneme_ka}, 40));
    memory.AddWord(Token(5, {eBabyTalkPhoneme_kee}, 90));
    BabyTalkWordToken out;
    ASSERT_TRUE(memory.GetWord(Word(5), out));
    EXPECT_EQ(Syllables(out), std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_ka});
    EXPECT_EQ(memory.GetStrength(Word(5)), 40);
    // Setting a strength follows the same rule as the lookups: it changes the first word from 40
    // to 45 and leaves the second at 90.
    memory.SetStrength(Word(5), 45);
    EXPECT_EQ(memory[0].m_Strength, 45);
    EXPECT_EQ(memory[1].m_Strength, 90);

    // Absent indexes: false with the out token untouched, strength 0.
    const BabyTalkWordToken kept = Token(77, {eBabyTalkPhoneme_poo}, 33);
    for (const int absent : {-1, 0, 6, INT_MAX}) {
        // A new copy for each index, so a token altered by one failed lookup cannot hide or cause
        // a failure in the next.
        BabyTalkWordToken untouched = kept;
        EXPECT_FALSE(memory.GetWord(Word(absent), untouched)) << absent;
        EXPECT_EQ(untouched.m_Index, 77);
        EXPECT_EQ(untouched.m_Strength, 33);
        EXPECT_EQ(Syllables(untouched), std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_poo});
        EXPECT_EQ(memory.GetStrength(Word(absent)), 0) << absent;
    }
}

TEST(WordMemoryTest, CopiesAreDeepAndPrintingWritesNothing)
{
    // The source lives on the heap so that it can be destroyed before its copies are compared.
    auto source = std::make_unique<BabyTalkWordMemory>(TwoWords());
    const BabyTalkWordMemory copy(*source);
    BabyTalkWordMemory assigned;
    // The target already holds a word that the source lacks; it must be gone after the assignment,
    // or the streams compared at the end would differ.
    assigned.AddWord(Token(1, {eBabyTalkPhoneme_ta}, 1));
    assigned = *source;
    // Both outputs are captured around the call. Reading a captured text also ends its capture, so
    // the test's own messages appear again afterwards.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    source->PrintMemory(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    (*source)[1].m_Phonemes[0] = eBabyTalkPhoneme_ta;
    // By now a syllable of the source has been changed and the source is destroyed, so a copy that
    // shared storage with it could not still stream as the original two words.
    source.reset();
    EXPECT_EQ(Out(copy), Out(TwoWords()));
    EXPECT_EQ(Out(assigned), Out(TwoWords()));
}

// Two words of one and three syllables: 4 + 2 x 12 + 4 x 4 = 44 bytes, read
// back as the same words in the same order, the bytes after them left.
TEST(WordMemoryTest, TheTwoWordMemoryStreamsAs44BytesAndBack)
{
    // The layout is the word count, then for each word its index, strength, syllable count and
    // syllables. Here that is 2, then 3, 50, 1 with syllable 12, then 7, 100, 3 with syllables 3,
    // 6 and 2: eleven values of four bytes.
    const std::string expected = Ints({2, 3, 50, 1, 12, 7, 100, 3, 3, 6, 2});
    const std::string bytes = Out(TwoWords());
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes, expected);

    BabyTalkWordMemory read;
    // The memory holds another word before reading; the count of 2 afterwards shows that reading
    // replaces the content and does not add to it.
    read.AddWord(Token(9, {eBabyTalkPhoneme_nee}, 70));
    // The extra bytes show that reading stops right after the last syllable, so other data can
    // follow the memory in the same stream.
    std::istringstream in(bytes + "tail");
    read.StreamIn(in);
    ASSERT_FALSE(in.fail());
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetIndex(0), 3);
    EXPECT_EQ(read[0].m_Strength, 50);
    EXPECT_EQ(Syllables(read[0]), std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_ma});
    EXPECT_EQ(read.GetIndex(1), 7);
    EXPECT_EQ(read[1].m_Strength, 100);
    EXPECT_EQ(Syllables(read[1]),
        (std::vector<BabyTalkPhoneme>{eBabyTalkPhoneme_da, eBabyTalkPhoneme_ga, eBabyTalkPhoneme_boo}));
    EXPECT_EQ(Out(read), bytes);
    // The string is given its four characters first, because read writes into existing storage and
    // does not make the string longer.
    std::string tail(4, '\0');
    in.read(tail.data(), 4);
    EXPECT_EQ(tail, "tail");
}

// What a stream may hold at the edges of the format is read as it is.
TEST(WordMemoryTest, StreamsAtTheEdgesOfTheFormatAreRead)
{
    // One word with exactly as many syllables as the limit allows, the largest that must still be
    // accepted. The values run through 0 to 21 and start over, so they stay within the valid
    // range.
    std::string longWord = Ints({1, 0, 0, BabyTalkWordMemory::cMaxStreamSyllables});
    for (int i = 0; i < BabyTalkWordMemory::cMaxStreamSyllables; ++i)
        longWord += Ints({i % 22});
    const std::string cases[] = {
        Ints({0}),
        Ints({1, INT_MIN, 0, 0}),                   // no syllables, any index
        Ints({2, -1, 100, 1, 21, INT_MAX, 0, 1, 0}), // the last syllable, both strength bounds
        longWord,
    };
    for (const std::string& bytes : cases) {
        // The memory starts with two words, so the stream that holds just a count of 0 must empty
        // it and not be taken for nothing to do.
        BabyTalkWordMemory memory = TwoWords();
        std::istringstream in(bytes);
        memory.StreamIn(in);
        EXPECT_FALSE(in.fail()) << bytes.size();
        // Writing the memory out again must give the very bytes that were read, which covers the
        // values in one check without naming them.
        EXPECT_EQ(Out(memory), bytes);
    }
}

// A damaged stream fails and the memory keeps what it held.
TEST(WordMemoryTest, DamagedStreamsAreRefusedAndLoseNothing)
{
    const int32_t maxSyllables = BabyTalkWordMemory::cMaxStreamSyllables;
    std::string tooManySyllables = Ints({1, 0, 0, maxSyllables + 1});
    // The stream carries the full number of syllables it announces, all with the valid value 0. It
    // is therefore not cut short, and the limit is the one reason left to refuse it.
    tooManySyllables += std::string(4 * (maxSyllables + 1), '\0');
    std::string tooManyWords = Ints({BabyTalkWordMemory::cMaxStreamWords + 1});
    // A word without syllables takes 12 bytes, so the zeros are enough for the announced count of
    // empty words. Here too the limit decides, not a lack of bytes.
    tooManyWords += std::string(12 * (BabyTalkWordMemory::cMaxStreamWords + 1), '\0');
    // Most cases break one rule in a stream that is otherwise well formed. The bad syllable in the
    // second word follows a good first word, so a reader that stored words as it went would lose
    // the old content. In the last case, 18 of 20 bytes leave half a syllable.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"a short count", Ints({2}).substr(0, 3)},
        {"a negative count", Ints({-1})},
        {"the lowest count", Ints({INT_MIN})},
        {"more words than bytes", Ints({2, 3, 50, 1, 12})},
        {"more words than the limit", tooManyWords},
        {"a huge count", Ints({INT_MAX}) + std::string(64, '\0')},
        {"a strength above 100", Ints({1, 3, 101, 1, 12})},
        {"a negative strength", Ints({1, 3, -1, 1, 12})},
        {"a syllable past the 22", Ints({1, 3, 50, 1, 22})},
        {"no syllable", Ints({1, 3, 50, 1, -1})},
        {"a bad syllable in the second word", Ints({2, 3, 50, 1, 12, 4, 0, 2, 0, INT_MIN})},
        {"a negative syllable count", Ints({1, 3, 50, -1, 12})},
        {"more syllables than bytes", Ints({1, 3, 50, 3, 12, 12})},
        {"more syllables than the limit", tooManySyllables},
        {"a word cut short", Ints({2, 3, 50, 1, 12, 7, 100})},
        {"a syllable cut short", Ints({1, 3, 50, 1, 12}).substr(0, 18)},
    };
    for (const auto& c : cases) {
        BabyTalkWordMemory memory = TwoWords();
        std::istringstream in(c.bytes);
        memory.StreamIn(in);
        // A forbidden value must set the stream's fail state as well, even though its bytes could
        // be read without trouble, since that state is how a caller learns of the refusal.
        EXPECT_TRUE(in.fail()) << c.what;
        // The complete content is compared, so a memory emptied or partly filled before the damage
        // was noticed would show.
        EXPECT_EQ(Out(memory), Out(TwoWords())) << c.what;
    }
    // A stream that already failed reads nothing.
    BabyTalkWordMemory memory = TwoWords();
    // The bytes form a valid empty memory, so reading them would bring the count down to 0. The 2
    // below shows that the fail state was respected before the memory was touched.
    std::istringstream in(Ints({0}));
    in.setstate(std::ios::failbit);
    memory.StreamIn(in);
    EXPECT_EQ(memory.GetCount(), 2);
}
