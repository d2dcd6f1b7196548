#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Figure/LinezTestSupport.h"
#include "Figure/LinezCache.h"
#include "Foundation/XApex.h"
#include "Platform/System/Random.h"
#include "support/TestSandbox.h"

namespace {

using Lines = std::vector<std::string>;

void SetUpCache(LinezCache& cache, const std::string& text, unsigned int seed = 7)
{
    ASSERT_EQ(cache.SetupCache("fixture.lnz", seed, nullptr, text.c_str()), eErrNone);
}

// The value the text form draws: the generator's 15 bits less the lowest two.
int Draw()
{
    return plat::NextRandom() >> 2;
}

// Numbered value i of a file read with this seed.
int NumberedValue(unsigned int seed, int i)
{
    plat::SeedRandom(seed);
    int value = 0;
    for (int k = 0; k <= i; ++k)
        value = Draw();
    return value;
}

// Letter value of a set-up with this seed ('a' to 'z').
int LetterValue(unsigned int seed, char letter)
{
    plat::SeedRandom(seed + 1);
    int values[26];
    for (int i = 25; i >= 0; --i)
        values[i] = Draw();
    return values[letter - 'a'];
}

} // namespace

TEST(LinezCacheTest, CommentsBlankLinesAndTrailingComments)
{
    LinezCache cache;
    SetUpCache(cache,
        "; a comment before any section\n"
        "[Move]\n"
        "1 2 3\n"
        "   ; an indented comment does not end the section\n"
        "// nor does a double-slash line\n"
        "4 5   ; numbers and a comment\n"
        "6 7 // cut here ; not here\n"
        "8/9 ; a single slash starts nothing\n"
        "10 11   \n"
        "  \t \n"
        "12 13\n"
        "[Eyes]\n"
        "\t 1 2\n"
        "\n"
        "3 4\n");
    EXPECT_EQ(SectionLines(cache, "[Move]"), (Lines{"1 2 3", "4 5", "6 7", "8/9", "10 11   "}));
    EXPECT_EQ(SectionLines(cache, "[Eyes]"), (Lines{"1 2"}));
}

TEST(LinezCacheTest, FirstSectionOfANameWinsAndNamesAreExact)
{
    LinezCache cache;
    SetUpCache(cache,
        "[Move]\n1\n\n"
        "[Move]\n2\n\n"
        "[Flat Clothing] ; text after the bracket\nhat\n\n"
        "[eyes]\n5 6\n");
    EXPECT_EQ(SectionLines(cache, "[Move]"), (Lines{"1"}));
    EXPECT_EQ(SectionLines(cache, "[Flat Clothing]"), (Lines{"hat"}));
    EXPECT_EQ(SectionLines(cache, "[Eyes]"), (Lines{"<absent>"}));
    EXPECT_EQ(SectionLines(cache, "[eyes]"), (Lines{"5 6"}));
    EXPECT_EQ(cache.GetDict().GetNumEntries(), 3);
}

// The index found through the name hash while reading answers as a search
// from the first entry would: the first entry of a name, also among many;
// a search from a later entry still finds a later one of the same name.
TEST(LinezCacheTest, UnsortedIndexFindsTheFirstEntryOfAName)
{
    LinezDict dict;
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("[S" + std::to_string(i % 150) + "]");
    for (const std::string& name : names) {
        dict.AddLine(nullptr, name.c_str());
        dict.AddLine(name.c_str() + 1, nullptr);
    }
    CachedEntry* first = dict.FindFilePosition("[S7]");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Tag(), names[7].c_str());
    EXPECT_EQ(dict.FindFilePosition("[S7]", 8)->Tag(), names[157].c_str());
    EXPECT_EQ(dict.FindFilePosition("[S7]", 158), nullptr);
    EXPECT_EQ(dict.FindFilePosition("[S150]"), nullptr);
    EXPECT_EQ(dict.FindFilePosition(nullptr), nullptr);
    dict.Clear();
    EXPECT_EQ(dict.FindFilePosition("[S7]"), nullptr);
}

// A read index of many sections: every section is found with its own lines
// (never a later one of the same name), also with a start past it once the
// reading is over; headers indented or without ']' read as in a small file.
TEST(LinezCacheTest, LargeIndexFindsEverySectionAfterReading)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += (i % 3 == 0 ? "  [S" : "[S") + std::to_string(i) + "]\n" + std::to_string(i) + "\n";
        if (i % 10 == 0)
            text += "[S" + std::to_string(i / 2) + "]\nlater\n[broken\n";
    }
    LinezCache cache;
    SetUpCache(cache, text);
    const LinezDict& dict = cache.GetDict();
    EXPECT_TRUE(dict.IsSorted());
    EXPECT_EQ(dict.GetNumEntries(), 3000);
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "[S" + std::to_string(i) + "]";
        ASSERT_EQ(SectionLines(cache, name.c_str()), (Lines{std::to_string(i)})) << name;
    }
    EXPECT_EQ(SectionLines(cache, "[S3000]"), (Lines{"<absent>"}));

    // Once the reading is over, a start past the first entry of a name
    // still finds that first entry.
    LinezDict index;
    const std::vector<std::string> names = {"[B]", "[A]", "[B]", "[C]"};
    for (const std::string& name : names)
        index.AddLine(nullptr, name.c_str());
    index.Sort();
    EXPECT_EQ(index.FindFilePosition("[B]", 3), index.FindFilePosition("[B]"));
    EXPECT_EQ(index.FindFilePosition("[B]")->Tag(), names[0].c_str());
    EXPECT_EQ(index.FindFilePosition("[A]", 2)->Tag(), names[1].c_str());
}

TEST(LinezCacheTest, ReadingPastTheEndAndAbsentSections)
{
    LinezCache cache;
    SetUpCache(cache, "stray line before sections\n[A]\n1\n2\n[B]\nx\n");
    ASSERT_TRUE(cache.SetFilePosition("[A]"));
    EXPECT_STREQ(cache.GetNextLine(), "1");
    // An absent section leaves the position where it was.
    EXPECT_FALSE(cache.SetFilePosition("[Nowhere]"));
    EXPECT_STREQ(cache.GetNextLine(), "2");
    EXPECT_EQ(cache.GetNextLine(), nullptr);
    EXPECT_EQ(cache.GetNextLine(), nullptr);
    char buffer[8];
    EXPECT_FALSE(cache.LinezGetz(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "");
}

TEST(LinezCacheTest, NumberLines)
{
    LinezCache cache;
    SetUpCache(cache, "[N]\n  -12abc\nabc\n3 4\n3,4\n 3 , 4\n7\n");
    ASSERT_TRUE(cache.SetFilePosition("[N]"));
    int32_t v = 99;
    EXPECT_TRUE(cache.GetAOneIntLine(v));
    EXPECT_EQ(v, -12);
    EXPECT_TRUE(cache.GetAOneIntLine(v));
    EXPECT_EQ(v, 0);
    for (int i = 0; i < 3; ++i) {
        int32_t a = 0;
        int32_t b = 0;
        EXPECT_TRUE(cache.GetATwoIntLine(a, b));
        EXPECT_EQ(a, 3);
        EXPECT_EQ(b, 4);
    }
    int32_t a = 0;
    int32_t b = 55;
    EXPECT_TRUE(cache.GetATwoIntLine(a, b));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 55); // nothing to read: unchanged
    EXPECT_FALSE(cache.GetATwoIntLine(a, b));
}

TEST(LinezCacheTest, BaseFileOfAGivenTextIsNotFollowedNorStored)
{
    LinezCache cache;
    SetUpCache(cache, "[Default Linez File]\n\\nowhere\\base.lnz\n\n[A]\n1\n");
    EXPECT_EQ(SectionLines(cache, "[Default Linez File]"), (Lines{"<absent>"}));
    EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{"1"}));
}

TEST(LinezCacheTest, BaseChainFillsInMissingSections)
{
    TestSandbox sandbox("lnzchain");
    sandbox.Write("Figures/a.lnz", "[Default Linez File]\n\\Figures\\b.lnz\n\n[Move]\nfrom a\n");
    sandbox.Write("Figures/b.lnz",
        "[Move]\nfrom b\n\n[Eyes]\nfrom b\n\n[Default Linez File]\n\\Figures\\c.lnz\n");
    sandbox.Write("Figures/c.lnz", "[Eyes]\nfrom c\n\n[Species]\n3\n");
    LinezCache cache;
    ASSERT_EQ(cache.SetupCache("\\Figures\\a.lnz", 5, nullptr), eErrNone);
    EXPECT_EQ(SectionLines(cache, "[Move]"), (Lines{"from a"}));
    EXPECT_EQ(SectionLines(cache, "[Eyes]"), (Lines{"from b"}));
    EXPECT_EQ(SectionLines(cache, "[Species]"), (Lines{"3"}));
    EXPECT_STREQ(cache.GetFileName(), "\\Figures\\a.lnz");
}

TEST(LinezCacheTest, BaseChainThatLoopsStopsAtTheRepeatedFile)
{
    TestSandbox sandbox("lnzloop");
    sandbox.Write("Figures/a.lnz", "[Default Linez File]\n\\Figures\\b.lnz\n\n[A]\n1\n");
    sandbox.Write("Figures/b.lnz", "[Default Linez File]\n\\FIGURES\\A.LNZ\n\n[B]\n2\n");
    sandbox.Write("Figures/self.lnz", "[Default Linez File]\n\\Figures\\self.lnz\n\n[S]\n3\n");
    LinezCache cache;
    ASSERT_EQ(cache.SetupCache("\\Figures\\a.lnz", 5, nullptr), eErrNone);
    EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{"1"}));
    EXPECT_EQ(SectionLines(cache, "[B]"), (Lines{"2"}));
    ASSERT_EQ(cache.SetupCache("\\Figures\\self.lnz", 5, nullptr), eErrNone);
    EXPECT_EQ(SectionLines(cache, "[S]"), (Lines{"3"}));
}

TEST(LinezCacheTest, MissingFileOfTheChainThrowsAssetNotFound)
{
    TestSandbox sandbox("lnzmissing");
    sandbox.Write("Figures/a.lnz", "[Default Linez File]\n\\Figures\\gone.lnz\n\n[A]\n1\n");
    LinezCache cache;
    for (const char* name : {"\\Figures\\none.lnz", "\\Figures\\a.lnz"}) {
        try {
            cache.SetupCache(name, 5, nullptr);
            ADD_FAILURE() << name << " loaded";
        } catch (ErrorType error) {
            EXPECT_EQ(error, eErrAssetNotFound);
        }
        XApex::ClearError();
    }
    EXPECT_NE(std::string(XApex::theirErrorParamString1).find("gone.lnz"), std::string::npos);
}

TEST(LinezCacheTest, UnlabelledGroupFollowsTheGeneratorSequence)
{
    // One block that is used when the first numbered value picks 2 of 2.
    const std::string text = "[A]\nalways\n#2\nsometimes\n##\nafter\n";
    int used = 0;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        LinezCache cache;
        SetUpCache(cache, text, seed);
        const bool expected = NumberedValue(seed, 0) % 2 + 1 == 2;
        const Lines withBlock{"always", "sometimes", "after"};
        const Lines withoutBlock{"always", "after"};
        EXPECT_EQ(SectionLines(cache, "[A]"), expected ? withBlock : withoutBlock) << "seed " << seed;
        LinezCache again;
        SetUpCache(again, text, seed);
        EXPECT_EQ(SectionLines(again, "[A]"), SectionLines(cache, "[A]"));
        used += expected ? 1 : 0;
    }
    // About half of all seeds use the block.
    EXPECT_GT(used, 10);
    EXPECT_LT(used, 30);
}

TEST(LinezCacheTest, BlocksFromNDownToOneChooseExactlyOne)
{
    const std::string text = "[A]\n#3\nthree\n#2\ntwo\n#1\none\n##\n[B]\n#3\nx\n#2\ny\n#1\nz\n##\n";
    const char* names[] = {"one", "two", "three"};
    const char* second[] = {"z", "y", "x"};
    for (unsigned int seed : {3u, 11u, 12345u}) {
        LinezCache cache;
        SetUpCache(cache, text, seed);
        EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{names[NumberedValue(seed, 0) % 3]}));
        EXPECT_EQ(SectionLines(cache, "[B]"), (Lines{second[NumberedValue(seed, 1) % 3]}));
    }
}

TEST(LinezCacheTest, LabelledGroupsRepeatChoices)
{
    // ".0" takes the first unlabelled group's value; two ".a" groups take
    // the letter value a, in a file and in its base file alike.
    TestSandbox sandbox("lnzlabels");
    const std::string groups = "#4\nu1\n#3\nu2\n#2\nu3\n#1\nu4\n##\n";
    sandbox.Write("Figures/top.lnz",
        "[Letter]\n#4.a\nl1\n#3\nl2\n#2\nl3\n#1\nl4\n##\n\n"
        "[Unlabelled]\n" + groups + "\n"
        "[Numbered]\n#4.0\nu1\n#3\nu2\n#2\nu3\n#1\nu4\n##\n\n"
        "[Default Linez File]\n\\Figures\\base.lnz\n");
    sandbox.Write("Figures/base.lnz", "[BaseLetter]\n#4.a\nl1\n#3\nl2\n#2\nl3\n#1\nl4\n##\n");
    for (unsigned int seed : {1u, 2u, 99u, 31337u}) {
        LinezCache cache;
        ASSERT_EQ(cache.SetupCache("\\Figures\\top.lnz", seed, nullptr), eErrNone);
        const Lines letter = SectionLines(cache, "[Letter]");
        EXPECT_EQ(SectionLines(cache, "[BaseLetter]"), letter);
        EXPECT_EQ(SectionLines(cache, "[Numbered]"), SectionLines(cache, "[Unlabelled]"));
        const int choice = LetterValue(seed, 'a') % 4 + 1;
        EXPECT_EQ(letter, (Lines{"l" + std::to_string(5 - choice)}));
        const int numbered = NumberedValue(seed, 0) % 4 + 1;
        EXPECT_EQ(SectionLines(cache, "[Numbered]"), (Lines{"u" + std::to_string(5 - numbered)}));
    }
}

TEST(LinezCacheTest, ABlankBeforeTheDotMakesAGroupUnlabelled)
{
    // The first group is labelled with the letter z; the second, written
    // "#2 .z", counts as the first unlabelled group.
    const std::string text = "[A]\n#2.z\nz2\n#1\nz1\n##\n[B]\n#2 .z\nu2\n#1\nu1\n##\n";
    for (unsigned int seed : {4u, 8u, 15u, 16u, 23u}) {
        LinezCache cache;
        SetUpCache(cache, text, seed);
        EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{"z" + std::to_string(LetterValue(seed, 'z') % 2 + 1)}));
        EXPECT_EQ(SectionLines(cache, "[B]"), (Lines{"u" + std::to_string(NumberedValue(seed, 0) % 2 + 1)}));
    }
}

TEST(LinezCacheTest, MarkersWithoutACountAreIgnored)
{
    // A first marker of 0, a negative number or no number would divide by
    // zero: it opens no group and every line counts.
    LinezCache cache;
    SetUpCache(cache, "[A]\n#0\na\n#-3\nb\n#\nc\n#x\nd\n##\ne\n");
    EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{"a", "b", "c", "d", "e"}));
}

TEST(LinezCacheTest, HeaderWithoutClosingBracketIsIgnored)
{
    LinezCache cache;
    SetUpCache(cache, "[A]\n1\n[B\n2\n");
    EXPECT_EQ(SectionLines(cache, "[A]"), (Lines{"1", "2"}));
    EXPECT_EQ(cache.GetDict().GetNumEntries(), 1);
}

TEST(LinezCacheTest, GroupsInsideSkippedSectionsStillDraw)
{
    // The duplicate [A] holds the file's first group; the group in [B] is
    // therefore the second unlabelled one.
    const std::string text = "[A]\n1\n\n[A]\n#2\nx\n##\n[B]\n#2\ny2\n#1\ny1\n##\n";
    for (unsigned int seed : {2u, 3u, 5u, 7u}) {
        LinezCache cache;
        SetUpCache(cache, text, seed);
        EXPECT_EQ(SectionLines(cache, "[B]"), (Lines{"y" + std::to_string(NumberedValue(seed, 1) % 2 + 1)}));
    }
}

TEST(LinezCacheTest, MakeRandSeedKeepsNonZeroSeeds)
{
    EXPECT_EQ(LinezCache::MakeRandSeed(42), 42u);
    for (int i = 0; i < 50; ++i)
        EXPECT_GE(LinezCache::MakeRandSeed(0), 1u);
}
