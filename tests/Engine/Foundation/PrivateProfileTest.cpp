// Profile files: the hash index, reading and classifying lines, writing back
// in place, long lines in pieces, the escaped continuation marker, typed
// values, item lists with bracket groups, and damaged files.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Settings/SettingsStore.h"
#include "Foundation/PrivateProfile.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// Runs a profile reader and writer against real files in a sandbox and checks both the values it
// returns and the exact bytes it leaves on disk. Most cases write a text, construct a
// PrivateProfile over it, then read keys or set them. The constructor's second argument asks for
// the file to be read at once, and the third asks for changes to be written when the object is
// destroyed. A test that inspects the written file must therefore let that object go out of scope
// first. The closing tests cover ProfileList, which splits a value into items and serves as a
// queue of typed values.
class PrivateProfileTest : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return (sandbox.Root() / name).string(); }

    // The bytes go out unchanged, zero bytes included, since the string carries its own length and
    // binary mode leaves line ends alone. The stream is a temporary, so it is flushed and closed
    // before the path is returned.
    std::string Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(sandbox.Root() / name, std::ios::binary | std::ios::trunc) << bytes;
        return PathOf(name);
    }

    std::string Contents(const char* name) const
    {
        // Binary mode keeps line ends as they are on disk, so that the expected texts can be
        // compared byte for byte.
        std::ifstream in(sandbox.Root() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The file written by a profile read from `text` after `change` ran.
    template <class F>
    std::string Rewritten(const std::string& text, F change)
    {
        const std::string path = Write("p.ini", text);
        {
            // The inner block matters: the destructor writes the changed file, so the profile must
            // be gone before Contents reads it back.
            PrivateProfile profile(path.c_str(), true, true);
            change(profile);
        }
        return Contents("p.ini");
    }

    static std::string Get(PrivateProfile& p, const char* section, const char* key)
    {
        std::string value;
        return p.ReadOrWriteString(cProfileRead, section, key, value, "<none>") ? value : "<none>";
    }

    static void Set(PrivateProfile& p, const char* section, const char* key, const std::string& v)
    {
        // The same parameter receives the value on a read, so it can't bind to a const string; a
        // local copy is passed instead.
        std::string value = v;
        p.ReadOrWriteString(cProfileWrite, section, key, value, "");
    }

    // gtest builds a new fixture object for each test, so this member is constructed anew for each
    // one.
    TestSandbox sandbox{"profile"};
};

// ---- the index ----

TEST(ProfileHash, IsTheXorOfTheMd5WordsWithoutTheTopBit)
{
    // Digests from `printf '<text>' | md5sum`, read as four little-endian
    // words and XORed by hand, then the top bit cleared:
    //   "abc": 900150983cd24fb0d6963f7d28e17f72
    //     98500190 ^ b04fd23c ^ 7d3f96d6 ^ 727fe128 = 275fa452
    //   "": d41d8cd98f00b204e9800998ecf8427e
    //     d98c1dd4 ^ 04b2008f ^ 980980e9 ^ 7e42f8ec = 3b75655e
    //   "[Miscellaneous]TwinsFrequency": f0682acc75504639b915ccb5537bbee2
    //     cc2a68f0 ^ 39465075 ^ b5cc15b9 ^ e2be7b53 = a21e566f -> 221e566f
    //   "[Miscellaneous]": 393fdca244a7db30e371d5b23fa7d0c3
    //     a2dc3f39 ^ 30dba744 ^ b2d571e3 ^ c3d0a73f = e3024ea1 -> 63024ea1
    struct Case {
        const char* text;
        int32_t hash;
        int bucket;
    } cases[] = {
        {"abc", 0x275FA452, 472},
        {"", 0x3B75655E, 469},
        {"[Miscellaneous]TwinsFrequency", 0x221E566F, 84},
        {"[Miscellaneous]", 0x63024EA1, 377},
    };
    // Clearing the top bit keeps the signed hash from being negative. With the bit left set, the %
    // below would give a negative remainder, which is no bucket index.
    for (const Case& c : cases) {
        EXPECT_EQ(PrivateProfile::Hash(c.text), c.hash) << c.text;
        EXPECT_EQ(PrivateProfile::Hash(c.text) % PrivateProfile::c_BucketCount, c.bucket) << c.text;
    }
}

// ---- reading ----

TEST_F(PrivateProfileTest, ReadsTypedValueBySectionAndKeyWithCase)
{
    const std::string path = Write("baby.dat", "[Miscellaneous]\nTwinsFrequency = 500\n");
    PrivateProfile profile(path.c_str(), true, false);
    EXPECT_FALSE(profile.IsNew());
    int32_t value = 0;
    // Section and key are given apart and without brackets, though the index joins them as
    // "[Miscellaneous]TwinsFrequency".
    EXPECT_TRUE(profile.ReadOrWriteInt(cProfileRead, "Miscellaneous", "TwinsFrequency", value, -1));
    EXPECT_EQ(value, 500);
    // A failed read still stores the caller's default in the value. The two misses use different
    // defaults, -1 and -2, so the second can't pass on what the first left behind.
    EXPECT_FALSE(profile.ReadOrWriteInt(cProfileRead, "miscellaneous", "TwinsFrequency", value, -1));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(profile.ReadOrWriteInt(cProfileRead, "Miscellaneous", "twinsfrequency", value, -2));
    EXPECT_EQ(value, -2);
    // The count includes the two lookups that found nothing.
    EXPECT_EQ(profile.GetAccesses(), 3);
}

// The table grows as keys are added: across many growths every lookup still
// compares sections and keys with case, a repeated key keeps its first
// position with the last value, a repeated header adds to the first
// occurrence, and keys whose joined texts are equal stay apart.
TEST_F(PrivateProfileTest, LookupRulesHoldWhileTheTableGrows)
{
    constexpr int cKeys = 6000; // about eight growths of the 701 buckets
    std::string text = "[Big]\n";
    for (int i = 0; i < cKeys; ++i)
        text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    // "]b=1" doesn't begin with an opening bracket, so it is a key line of "[A]" and its key is
    // "]b". The second "[Big]" both changes an old key and adds a new one whose spelling differs
    // from Key8 by case alone.
    text += "[Small]\nKey7=small\n[A]\n]b=1\n[A]]\nb=2\n[Big]\nKey7=again\nKEY8=upper\n";
    const std::string path = Write("big.ini", text);
    PrivateProfile profile(path.c_str(), true, false);

    // The step of 97 takes 62 samples, from Key0 to Key5917, so the lookups cover keys added
    // early, when the table was small, as well as late ones.
    for (int i = 0; i < cKeys; i += 97) {
        SCOPED_TRACE(i);
        const std::string key = "Key" + std::to_string(i);
        EXPECT_EQ(Get(profile, "Big", key.c_str()), i == 7 ? "again" : std::to_string(i));
        // This spelling begins with a small k, for example "key97" for "Key97", and must not be
        // found.
        std::string upper = key;
        upper[0] = 'k';
        EXPECT_EQ(Get(profile, "Big", upper.c_str()), "<none>");
        EXPECT_EQ(Get(profile, "big", key.c_str()), "<none>");
    }
    EXPECT_EQ(Get(profile, "Big", "Key7"), "again");
    EXPECT_EQ(Get(profile, "Small", "Key7"), "small");
    EXPECT_EQ(Get(profile, "Big", "KEY8"), "upper");
    EXPECT_EQ(Get(profile, "Big", "Key8"), "8");
    // "[A]" + "]b" and "[A]]" + "b" hash alike; each is its own key.
    EXPECT_EQ(Get(profile, "A", "]b"), "1");
    EXPECT_EQ(Get(profile, "A]", "b"), "2");
    EXPECT_EQ(Get(profile, "A", "b"), "<none>");

    // Section names come back with their brackets, in the order in which each was first seen, and
    // a repeated header adds no second name.
    std::vector<std::string> sections;
    profile.GetSectionNames(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"[Big]", "[Small]", "[A]", "[A]]"}));
    // The repeated key stayed where it first stood; the later keys of the
    // repeated header joined the first "[Big]", before its end.
    const std::vector<const ProfileEntry*> entries = profile.Entries();
    // Entry 0 stands before the keys, so Key0 is entry 1 and Key7 is entry 8. The 6000 keys fill
    // entries 1 to 6000, KEY8 from the repeated header follows at 6001, and the end of the section
    // moves to 6002.
    ASSERT_GT(entries.size(), 9u);
    EXPECT_EQ(entries[8]->key, "Key7");
    EXPECT_EQ(entries[8]->value, "again");
    EXPECT_EQ(entries[cKeys + 1]->key, "KEY8");
    EXPECT_EQ(entries[cKeys + 2]->kind, ProfileEntry::eSectionEnd);
    EXPECT_EQ(entries[cKeys + 2]->section, "[Big]");

    // Keys written after the growths land in their sections too.
    Set(profile, "Small", "Key7", "changed");
    Set(profile, "New", "Key1", "new");
    EXPECT_EQ(Get(profile, "Small", "Key7"), "changed");
    EXPECT_EQ(Get(profile, "Big", "Key7"), "again");
    EXPECT_EQ(Get(profile, "New", "Key1"), "new");
    // HasSection takes the name without its outer brackets, so "A]" matches the header "[A]]".
    EXPECT_TRUE(profile.HasSection("A]"));
    EXPECT_FALSE(profile.HasSection("BIG"));
}

// Covers how a line's kind is decided. The first equals sign splits key from value, so "key = a =
// b" gives "a = b". Blanks around the key and the value are dropped while those inside the value
// stay. A header line with text after its bracket doesn't open the section it seems to name.
TEST_F(PrivateProfileTest, ClassifiesLines)
{
    const std::string path = Write("p.ini",
                                   "stray=before any header\n"
                                   "[Poses] extra\n"
                                   "k=v\n"
                                   "[Main]\n"
                                   "# a comment\n"
                                   "key = a = b\n"
                                   "   \n"
                                   "no equals sign\n"
                                   "  spaced   =   value with  inner  blanks   \n");
    PrivateProfile profile(path.c_str(), true, false);
    EXPECT_EQ(Get(profile, "Main", "key"), "a = b");
    EXPECT_EQ(Get(profile, "Main", "spaced"), "value with  inner  blanks");
    EXPECT_FALSE(profile.HasSection("Poses"));
    EXPECT_EQ(Get(profile, "Poses", "k"), "<none>");
    EXPECT_EQ(Get(profile, "", "stray"), "<none>");

    std::vector<std::string> names;
    profile.GetSectionNames(names);
    // Lines before the first header belong to a section whose name is the empty text, without
    // brackets, and asking for section "" above doesn't reach them. "[Poses] extra" is kept whole
    // as a name, which is why "Poses" isn't found.
    EXPECT_EQ(names, (std::vector<std::string>{"", "[Poses] extra", "[Main]"}));

    std::vector<std::string> main;
    for (const ProfileEntry* e : profile.Entries())
        if (e->section == "[Main]" && e->kind == ProfileEntry::eComment)
            main.push_back(e->value);
    // The line of three blanks is kept as a comment of one blank, while "no equals sign" leaves no
    // comment entry.
    EXPECT_EQ(main, (std::vector<std::string>{"# a comment", " "}));
}

// A file that doesn't exist is no error for the constructor: the profile is marked new and stays
// usable, and an explicit Read reports the failure.
TEST_F(PrivateProfileTest, MissingFileGivesEmptyProfileAndDefaults)
{
    PrivateProfile profile(PathOf("absent.ini").c_str(), true, false);
    EXPECT_TRUE(profile.IsNew());
    EXPECT_FALSE(profile.Read());
    std::string value;
    EXPECT_FALSE(profile.ReadOrWriteString(cProfileRead, "A", "k", value, "dflt"));
    EXPECT_EQ(value, "dflt");
    // A mode of 7 also ends in false with the default stored, so the caller never keeps the "dflt"
    // of the call before.
    EXPECT_FALSE(profile.ReadOrWriteString(7, "A", "k", value, "other"));
    EXPECT_EQ(value, "other");
}

// ---- writing back ----

TEST_F(PrivateProfileTest, WritesNewKeysIntoTheirSectionAndNewSectionsAtTheEnd)
{
    // The key a2 lands after the note, at the end of "[A]", and a1 changes where it stands. An
    // empty key, as for "D", creates a section without any key line. Keys are written without
    // blanks around the equals sign, and the file ends with an empty line.
    const std::string out = Rewritten("[A]\na1 = 1\n# note\n[B]\nb1=2\n", [](PrivateProfile& p) {
        Set(p, "A", "a2", "x");
        Set(p, "C", "c1", "y");
        Set(p, "A", "a1", "changed");
        Set(p, "D", "", "");
    });
    EXPECT_EQ(out, "[A]\na1=changed\n# note\na2=x\n[B]\nb1=2\n[C]\nc1=y\n[D]\n\n");
}

// The second "[A]" is folded into the first: z joins it, and x keeps its first place but takes the
// last value, 4. The two empty lines in "[A]" vanish, whereas the line of three blanks in "[B]"
// comes back as one blank.
TEST_F(PrivateProfileTest, MergesRepeatedSectionsAndKeepsBlankLinesAsOneBlank)
{
    const std::string out = Rewritten("[A]\nx=1\n\n\n[B]\ny=2\n   \n[A]\nz=3\nx=4\n", [](PrivateProfile& p) {
        std::string v;
        EXPECT_TRUE(p.ReadOrWriteString(cProfileRead, "A", "x", v, ""));
        EXPECT_EQ(v, "4");
        // Setting y to the value it already has is enough to have the file written; without this
        // call the merged form would not reach the disk.
        Set(p, "B", "y", "2");
    });
    EXPECT_EQ(out, "[A]\nx=4\nz=3\n[B]\ny=2\n \n\n");
}

// The blanks around the equals sign are the witness here: a rewrite would turn "x = 1" into "x=1",
// so equal text means the file was left as it was.
TEST_F(PrivateProfileTest, NothingIsWrittenUnlessSomethingWasSet)
{
    const std::string text = "[A]\nx = 1\n";
    EXPECT_EQ(Rewritten(text, [](PrivateProfile& p) { Get(p, "A", "x"); }), text);
}

// Write reports failure when the folder doesn't exist, and the dirty mark has to stay, or the
// unsaved change would count as stored. The third constructor argument is false, so the explicit
// call is the one under test.
TEST_F(PrivateProfileTest, FailedWriteKeepsTheProfileDirty)
{
    PrivateProfile profile(PathOf("no-such-folder/p.ini").c_str(), false, false);
    Set(profile, "A", "x", "1");
    EXPECT_FALSE(profile.Write());
    EXPECT_TRUE(profile.IsDirty());
}

TEST_F(PrivateProfileTest, WriteThatFailsPartWayKeepsTheOldFileWhole)
{
    const std::string path = PathOf("p.ini");
    PrivateProfile profile(path.c_str(), false, false);
    Set(profile, "A", "x", "1");
    ASSERT_TRUE(profile.Write());
    std::ifstream before(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them the line would
    // declare a function instead of a string.
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());

    // The new text is longer than the old, so a file that was partly replaced would differ from
    // the saved copy.
    Set(profile, "A", "x", "a much longer value than before");
    // Makes the next write fail part way. The setting is put back to -1 as soon as Write returns,
    // before the checks, so the simulated failure is confined to that one call.
    plat::SetSettingsWriteFailureForTesting(4);
    EXPECT_FALSE(profile.Write());
    plat::SetSettingsWriteFailureForTesting(-1);
    EXPECT_TRUE(profile.IsDirty());
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
    // The failed write must also clear up after itself: no file with ".tmp" in its name may stay
    // anywhere in the sandbox.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.Root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PrivateProfileTest, DiagnosticsGoToStandardErrorNotStandardOutput)
{
    // The length of 13 is needed because a plain C string would stop at the zero byte. The header
    // and "k=v" take 4 bytes each with their line ends, so 8 bytes stand before the zero, which is
    // the number in the expected message.
    const std::string path = Write("zero.ini", std::string("[S]\nk=v\n\0m=w\n", 13));
    // Both captures start before the profiles exist and are collected after the block has
    // destroyed them, so output from constructors and destructors is checked too.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        PrivateProfile read(path.c_str(), true, false);
        PrivateProfile unwritable(PathOf("no-such-folder/p.ini").c_str(), false, false);
        Set(unwritable, "A", "x", "1");
        EXPECT_FALSE(unwritable.Write());
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("not text after byte 8"), std::string::npos) << err;
    EXPECT_NE(err.find("Error writing profile"), std::string::npos) << err;
}

// ---- long lines and the continuation marker ----

TEST_F(PrivateProfileTest, SplitsLongLinesIntoPiecesAndJoinsThemOnReading)
{
    const std::string key = "LongKey";
    // Sized so that the whole line, key and equals sign included, has 600 characters: 7 + 1 + 592.
    // The limit counts the line and not the value, so the first piece holds 500 characters plus
    // the marker and the second holds 100.
    const std::string value(600 - key.size() - 1, 'v');
    const std::string out = Rewritten("", [&](PrivateProfile& p) { Set(p, "L", key.c_str(), value); });
    const std::string line = key + "=" + value;
    EXPECT_EQ(out, "[L]\n" + line.substr(0, 500) + "&!&\n" + line.substr(500) + "\n\n");

    // A second profile reads the file from disk, so the joined value can't come from the memory of
    // the one that wrote it.
    PrivateProfile again(PathOf("p.ini").c_str(), true, false);
    EXPECT_EQ(Get(again, "L", key.c_str()), value);
}

TEST_F(PrivateProfileTest, LongValuesSurviveWhateverSitsAtThePieceEdges)
{
    // Blanks around the 500th character, a value of 1300 characters (three
    // pieces), one made of blanks between its ends, and markers inside.
    std::string blanksAtEdge = std::string(490, 'a') + "   b c d   " + std::string(200, 'e');
    std::string threePieces;
    for (int i = 0; i < 130; ++i)
        threePieces += "word&!&x  ";
    threePieces += "end";
    // With "k2=" in front, characters 501 to 1000 of the line are all blanks, so a piece can
    // consist of nothing but blanks and the marker.
    const std::string blankMiddle = "x" + std::string(1200, ' ') + "y";
    const std::string values[] = {blanksAtEdge, threePieces, blankMiddle};

    Rewritten("[S]\nafter=kept\n", [&](PrivateProfile& p) {
        for (size_t i = 0; i < std::size(values); ++i)
            Set(p, "S", ("k" + std::to_string(i)).c_str(), values[i]);
    });
    const std::string written = Contents("p.ini");
    // Walks the physical lines, with start just past the last line end. A line may hold at most
    // 500 characters of text and the 3 of the marker; shorter pieces are accepted.
    size_t start = 0;
    for (size_t nl = written.find('\n'); nl != std::string::npos; nl = written.find('\n', start)) {
        EXPECT_LE(nl - start, 500u + 3u);
        start = nl + 1;
    }
    PrivateProfile again(PathOf("p.ini").c_str(), true, false);
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(Get(again, "S", ("k" + std::to_string(i)).c_str()), values[i]) << i;
    EXPECT_EQ(Get(again, "S", "after"), "kept");
}

// An unescaped marker at a line's end would join the next key to this value. Writing puts a
// backslash before the final "&", and reading takes one away. A value that already ends in "&!\&"
// gets a second backslash, so values a and b stay distinct. In d the marker's characters are
// separated by blanks, so nothing is escaped.
TEST_F(PrivateProfileTest, ValueEndingInTheMarkerDoesNotSwallowTheNextLine)
{
    const std::string out = Rewritten("[S]\nnext=1\n", [](PrivateProfile& p) {
        Set(p, "S", "a", "ends&!&");
        Set(p, "S", "b", "ends&!\\&");
        Set(p, "S", "c", "&!&");
        Set(p, "S", "d", "plain & ! &");
    });
    EXPECT_EQ(out, "[S]\nnext=1\na=ends&!\\&\nb=ends&!\\\\&\nc=&!\\&\nd=plain & ! &\n\n");
    PrivateProfile again(PathOf("p.ini").c_str(), true, false);
    EXPECT_EQ(Get(again, "S", "next"), "1");
    EXPECT_EQ(Get(again, "S", "a"), "ends&!&");
    EXPECT_EQ(Get(again, "S", "b"), "ends&!\\&");
    EXPECT_EQ(Get(again, "S", "c"), "&!&");
    EXPECT_EQ(Get(again, "S", "d"), "plain & ! &");
}

// Blanks after a marker don't stop it from continuing the line, and the blank before it belongs to
// the value: "one " and "two" give "one two". The blank line ends that value and adds nothing. A
// line still waiting for its continuation at the end of the file is dropped with its key.
TEST_F(PrivateProfileTest, ReadsContinuedLinesAsWritten)
{
    const std::string path = Write("p.ini",
                                   "[S]\n"
                                   "joined = one &!&   \n"
                                   "two&!&\n"
                                   "   \n"
                                   "half=a&&!&\n"
                                   "!&\n"
                                   "next=n\n"
                                   "open=dropped&!&\n");
    PrivateProfile profile(path.c_str(), true, false);
    EXPECT_EQ(Get(profile, "S", "joined"), "one two");
    // "a&" and "!&" joined make text, not a marker: only a line's own end
    // continues it.
    EXPECT_EQ(Get(profile, "S", "half"), "a&!&");
    EXPECT_EQ(Get(profile, "S", "next"), "n");
    EXPECT_EQ(Get(profile, "S", "open"), "<none>");
}

// ---- damaged files ----

TEST_F(PrivateProfileTest, ReadsDamagedFilesWithoutHarm)
{
    // Since 131 is odd, each 256 steps go through all 256 byte values, so zero bytes, line ends
    // and bytes above 127 all occur.
    std::string binary;
    for (int i = 0; i < 3000; ++i)
        binary += char((i * 131 + 7) & 0xFF);
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        std::string expected;
    } cases[] = {
        {"long line", "[S]\nk=" + std::string(200000, 'x') + "\n", "S", "k", std::string(200000, 'x')},
        {"marker alone", "[S]\n&!&\n&!&\nk=v\n", "S", "k", "v"},
        {"marker on the last line", "[S]\nk=v\nz=&!&", "S", "k", "v"},
        {"missing bracket", "[S\nk=v\n[T]\nk=w\n", "T", "k", "w"},
        {"missing bracket hides its keys", "[S\nk=v\n", "S", "k", "<none>"},
        {"repeated section", "[S]\nk=1\n[T]\n[S]\nk=2\n", "S", "k", "2"},
        {"zero byte ends the text", std::string("[S]\nk=v\n\0m=w\n", 13), "S", "m", "<none>"},
        {"carriage returns", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"binary", binary, "S", "k", "<none>"},
        {"empty", "", "S", "k", "<none>"},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad.ini", c.text);
        PrivateProfile profile(path.c_str(), true, false);
        // New means that there was no file, so even the empty one must not count as new.
        EXPECT_FALSE(profile.IsNew()) << c.name;
        EXPECT_EQ(Get(profile, c.section, c.key), c.expected) << c.name;
    }
}

// ---- typed values ----

TEST_F(PrivateProfileTest, TypedValuesRoundTripThroughTheFile)
{
    {
        PrivateProfile p(PathOf("t.ini").c_str(), false, true);
        int32_t i = std::numeric_limits<int32_t>::min();
        int32_t l = 123456789;
        uint32_t u = 0xFFFFFFFFu;
        uint32_t ul = 0x80000000u;
        int16_t s = -32768;
        uint16_t us = 65535;
        char c = -128;
        unsigned char uc = 255;
        bool b = true;
        double d = 0.1;
        EXPECT_TRUE(p.ReadOrWriteInt(cProfileWrite, "T", "int", i, 0));
        EXPECT_TRUE(p.ReadOrWriteLong(cProfileWrite, "T", "long", l, 0));
        EXPECT_TRUE(p.ReadOrWriteUInt(cProfileWrite, "T", "uint", u, 0));
        EXPECT_TRUE(p.ReadOrWriteULong(cProfileWrite, "T", "ulong", ul, 0));
        EXPECT_TRUE(p.ReadOrWriteShort(cProfileWrite, "T", "short", s, 0));
        EXPECT_TRUE(p.ReadOrWriteUShort(cProfileWrite, "T", "ushort", us, 0));
        EXPECT_TRUE(p.ReadOrWriteChar(cProfileWrite, "T", "char", c, 0));
        EXPECT_TRUE(p.ReadOrWriteUChar(cProfileWrite, "T", "uchar", uc, 0));
        EXPECT_TRUE(p.ReadOrWriteBool(cProfileWrite, "T", "bool", b, false));
        EXPECT_TRUE(p.ReadOrWriteDouble(cProfileWrite, "T", "double", d, 0));
    }
    // The 32-bit unsigned values are stored as signed numbers with the same bits: 0xFFFFFFFF as -1
    // and 0x80000000 as -2147483648. The reads below must turn them back. Characters are stored as
    // numbers, not as letters, and doubles with six decimals.
    EXPECT_EQ(Contents("t.ini"), "[T]\nint=-2147483648\nlong=123456789\nuint=-1\nulong=-2147483648\n"
                                 "short=-32768\nushort=65535\nchar=-128\nuchar=255\nbool=1\ndouble=0.100000\n\n");

    PrivateProfile p(PathOf("t.ini").c_str(), true, false);
    int32_t i = 0, l = 0;
    uint32_t u = 0, ul = 0;
    int16_t s = 0;
    uint16_t us = 0;
    char c = 0;
    unsigned char uc = 0;
    bool b = false;
    double d = 0;
    EXPECT_TRUE(p.ReadOrWriteInt(cProfileRead, "T", "int", i, 0));
    EXPECT_TRUE(p.ReadOrWriteLong(cProfileRead, "T", "long", l, 0));
    EXPECT_TRUE(p.ReadOrWriteUInt(cProfileRead, "T", "uint", u, 0));
    EXPECT_TRUE(p.ReadOrWriteULong(cProfileRead, "T", "ulong", ul, 0));
    EXPECT_TRUE(p.ReadOrWriteShort(cProfileRead, "T", "short", s, 0));
    EXPECT_TRUE(p.ReadOrWriteUShort(cProfileRead, "T", "ushort", us, 0));
    EXPECT_TRUE(p.ReadOrWriteChar(cProfileRead, "T", "char", c, 0));
    EXPECT_TRUE(p.ReadOrWriteUChar(cProfileRead, "T", "uchar", uc, 0));
    EXPECT_TRUE(p.ReadOrWriteBool(cProfileRead, "T", "bool", b, false));
    EXPECT_TRUE(p.ReadOrWriteDouble(cProfileRead, "T", "double", d, 0));
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(l, 123456789);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    EXPECT_EQ(ul, 0x80000000u);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(us, 65535);
    EXPECT_EQ(c, -128);
    EXPECT_EQ(uc, 255);
    EXPECT_TRUE(b);
    // A double passes through a float when read, so 0.1 comes back as the nearest float, about
    // 0.1000000015. Callers can't expect the full precision of a double from the file.
    EXPECT_EQ(d, double(0.1f));
    EXPECT_NE(d, 0.1);
}

TEST_F(PrivateProfileTest, TypedReadsTakeTheFirstItemOrTheDefault)
{
    const std::string path = Write("p.ini",
                                   "[T]\n"
                                   "list = 10, 20\n"
                                   "wide = 70000\n"
                                   "word = abc\n"
                                   "huge = 99999999999\n"
                                   "group = {1 2}, 3\n"
                                   "broken = (1, 2\n");
    PrivateProfile p(path.c_str(), true, false);
    int32_t i = 0;
    EXPECT_TRUE(p.ReadOrWriteInt(cProfileRead, "T", "list", i, -1));
    EXPECT_EQ(i, 10);
    int16_t s = 0;
    EXPECT_TRUE(p.ReadOrWriteShort(cProfileRead, "T", "wide", s, -1));
    // A number too wide for the type isn't refused: 70000 wraps to 4464, and the read still
    // reports success.
    EXPECT_EQ(s, int16_t(70000 - 65536));
    // These keys give no number in different ways: "huge" exceeds 32 bits, the first item of
    // "group" is the whole text "{1 2}", and the open bracket in "broken" leaves the list without
    // items.
    struct Case {
        const char* key;
    } defaults[] = {{"word"}, {"huge"}, {"group"}, {"broken"}, {"absent"}};
    for (const Case& c : defaults) {
        // Reset before each read, so that -7 must have been stored by this call.
        i = 5;
        EXPECT_FALSE(p.ReadOrWriteInt(cProfileRead, "T", c.key, i, -7)) << c.key;
        EXPECT_EQ(i, -7) << c.key;
    }
    double d = 0;
    EXPECT_FALSE(p.ReadOrWriteDouble(cProfileRead, "T", "word", d, 2.5));
    EXPECT_EQ(d, 2.5);
}

TEST_F(PrivateProfileTest, ListsKeepBracketGroupsTogetherThroughTheFile)
{
    {
        PrivateProfile p(PathOf("l.ini").c_str(), false, true);
        // The n-th opening bracket pairs with the n-th closing one. The reading list below is
        // given the same separators and brackets, so that the comma in "{a, b}" doesn't split the
        // item again.
        ProfileList list(nullptr, "\t ,", "{([", "})]");
        for (const char* item : {"{a, b}", "c", "(x [y z])"})
            list.PushBack(item);
        EXPECT_TRUE(p.ReadOrWriteList(cProfileWrite, "L", "items", list, nullptr));
    }
    PrivateProfile p(PathOf("l.ini").c_str(), true, false);
    ProfileList list(nullptr, "\t ,", "{([", "})]");
    EXPECT_TRUE(p.ReadOrWriteList(cProfileRead, "L", "items", list, nullptr));
    EXPECT_EQ(std::vector<std::string>(list.Items().begin(), list.Items().end()),
              (std::vector<std::string>{"{a, b}", "c", "(x [y z])"}));

    // Reading an absent key must empty the list; otherwise items from an earlier read would pass
    // for this key's value.
    list.PushBack("stale");
    EXPECT_FALSE(p.ReadOrWriteList(cProfileRead, "L", "absent", list, nullptr));
    EXPECT_EQ(list.Count(), 0u);
}

// ---- item lists ----

TEST(ProfileList, SplitsAtSeparatorsAndKeepsBracketGroupsWhole)
{
    struct Case {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"{a, b}, c", {"{a, b}", "c"}},
        {"a, (b c) {d}", {"a", "(b c)", "{d}"}},
        {"  a\t\tb,,c  ", {"a", "b", "c"}},
        {"x{y, z}w, v", {"x{y, z}w", "v"}},
        {"{[()]}", {"{[()]}"}},
        {"a (b", {}},
        {"a ]", {}},
        {"(a]", {}},
        {"", {}},
        {" , ", {}},
    };
    for (const Case& c : cases) {
        ProfileList list(c.text, "\t ,", "{([", "})]");
        EXPECT_EQ(std::vector<std::string>(list.Items().begin(), list.Items().end()), c.items) << c.text;
    }
    // Opening brackets without matching closing ones, or an empty set of separators, make the list
    // refuse the text, so neither list has items.
    ProfileList unpaired("a b", " ", "(", "");
    EXPECT_EQ(unpaired.Count(), 0u);
    ProfileList noSeparators("a b", "", "", "");
    EXPECT_EQ(noSeparators.Count(), 0u);
    EXPECT_EQ(noSeparators.Join(), "");
}

// Stripping removes one outer pair and answers with the empty text, not the input, when there is
// no matching pair. A lone "{" can't serve as both ends. Adding uses the first pair of the set.
TEST(ProfileList, StripsAndAddsBrackets)
{
    ProfileList list(nullptr, "\t ,", "{([", "})]");
    EXPECT_EQ(list.StripBrackets("{a, b}"), "a, b");
    EXPECT_EQ(list.StripBrackets("(x)"), "x");
    EXPECT_EQ(list.StripBrackets("c"), "");
    EXPECT_EQ(list.StripBrackets("{a)"), "");
    EXPECT_EQ(list.StripBrackets("{"), "");
    EXPECT_EQ(list.AddBrackets("a b"), "{a b}");
    ProfileList plain(nullptr, " ", "", "");
    EXPECT_EQ(plain.AddBrackets("a"), "");
    EXPECT_EQ(plain.StripBrackets("{a}"), "");
}

// Writing appends at the back and reading takes from the front, so values have to be read in the
// order in which they were written. Once the queue is empty, a read returns false and stores the
// default.
TEST(ProfileList, ServesAsAQueueOfTypedValues)
{
    ProfileList list(nullptr, ",", "", "");
    int32_t a = 7;
    double b = 1.5;
    bool c = true;
    std::string d = "word";
    EXPECT_TRUE(list.ReadOrWriteInt(a, 0, cProfileWrite));
    EXPECT_TRUE(list.ReadOrWriteDouble(b, 0, cProfileWrite));
    EXPECT_TRUE(list.ReadOrWriteBool(c, false, cProfileWrite));
    EXPECT_TRUE(list.ReadOrWriteItem(d, nullptr, cProfileWrite));
    EXPECT_EQ(list.Join(), "7,1.500000,1,word");

    a = 0;
    b = 0;
    c = false;
    d.clear();
    std::string peeked;
    // Peeking leaves the item in place, so the integer read after it still gets the 7.
    EXPECT_TRUE(list.PeekFront(peeked));
    EXPECT_EQ(peeked, "7");
    EXPECT_TRUE(list.ReadOrWriteInt(a, 0, cProfileRead));
    EXPECT_TRUE(list.ReadOrWriteDouble(b, 0, 2));   // any mode but write reads
    EXPECT_TRUE(list.ReadOrWriteBool(c, false, cProfileRead));
    EXPECT_TRUE(list.ReadOrWriteItem(d, "dflt", cProfileRead));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 1.5);
    EXPECT_TRUE(c);
    EXPECT_EQ(d, "word");
    EXPECT_FALSE(list.ReadOrWriteItem(d, "dflt", cProfileRead));
    EXPECT_EQ(d, "dflt");
    EXPECT_FALSE(list.ReadOrWriteInt(a, 3, cProfileRead));
    EXPECT_EQ(a, 3);
    EXPECT_FALSE(list.ReadOrWriteItem(d, "x", 5));
}

} // namespace
