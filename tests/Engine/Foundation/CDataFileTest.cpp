/*
 * Drives CDataFile through the two places where it keeps values. Up to 2048 bytes sit in the
 * settings store entry itself; a larger value goes to a .lkv file in the keys folder, and its
 * entry holds only the path as zero-terminated text. The tests write and read through CDataFile,
 * then compare the raw entries and file bytes underneath. They also plant entries of their own to
 * show which stored paths are followed and which are passed over. The store, the folders and the
 * shell globals are shared by the process, so a test that changes them midway sets them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "support/TestSandbox.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so comparing the result with a non-empty
// pattern also proves that the file exists.
std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Byte i is i * 31 + seed, cut to eight bits: seed 1 gives 1, 32, 63 and so on. Two patterns whose
// seeds differ by less than 256 differ at every position, so a comparison tells for certain which
// write produced the bytes.
std::string Pattern(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return s;
}

// Each test gets its own settings store and program folder in a temporary
// folder; the program folder is also made current, as the shell does at
// start, so paths built before the shell settings exist land there too.
class CDataFileTest : public ::testing::Test {
protected:
    // Keys is not created here. A test that plants a file there before its first large write has
    // to create the folder itself.
    void SetUp() override
    {
        fs::create_directories(program / "Resource");
        fs::current_path(program);
    }

    fs::path KeysFolder() const { return program / "Resource" / "Keys"; }

    // The raw store entry of a value under the test key.
    bool Stored(const char* name, uint32_t* type, std::string* bytes, const char* key = "Software\\Test\\Inst")
    {
        plat::SettingsKey k;
        uint32_t size = 0;
        // The size is asked for first so that the string can be made to fit. If the key or the
        // value is missing, the function returns before it touches bytes.
        if (!k.Open(key, false) || !k.QueryValueInfo(name, type, &size))
            return false;
        bytes->assign(size, '\0');
        return k.QueryValue(name, bytes->data(), size);
    }
    // Writes around CDataFile, but under the same key that data uses, so a test can plant an entry
    // the setters would not produce. A failed ASSERT in here leaves only this helper; the calling
    // test runs on.
    void StoreRaw(const char* name, uint32_t type, const std::string& bytes)
    {
        plat::SettingsKey k;
        ASSERT_TRUE(k.Create("Software\\Test\\Inst"));
        ASSERT_TRUE(k.SetValue(name, type, bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    // Returning a std::string gives the caller a copy that outlives the local buffer.
    static std::string FullPathOf(const char* relative)
    {
        char buffer[cMaxPath];
        return CShlGlobals::MakeFullPath(relative, buffer);
    }
    // Texts are stored with their terminating zero counted in the size, so "Logo" takes five
    // bytes. Expected and planted texts go through here to match that.
    static std::string Sz(const std::string& text) { return text + '\0'; }

    // Must stay the first member: root and program are initialised from it in declaration order,
    // and it is destroyed after all the others.
    TestSandbox sandbox{"datafile"};
    const fs::path root = sandbox.Root();
    const fs::path program = sandbox.Program();
    CDataFile data{"Software\\Test", "Inst"};
};

} // namespace

TEST_F(CDataFileTest, KeysAreBuiltFromTheRootAndTheVersion)
{
    char rootKey[CDataFile::cKeySize];
    char instKey[CDataFile::cKeySize];
    g_DataFile.GetKeys(rootKey, instKey);
    EXPECT_STREQ(rootKey, "Software\\Zendrel\\Cubbit");
    EXPECT_STREQ(instKey, "1.00.00");

    // The release kind never reaches the key.
    struct Case {
        uint32_t version;
        const char* inst;
    } cases[] = {{0x01000000u, "1.00.00"}, {0x41020304u, "1.02.03"}, {0x20A0B07u, "2.10.11"}};
    // In 0x41020304 the leading 4 and the last byte 04 are dropped, and 1, 02 and 03 remain. In
    // 0x20A0B07 the bytes 0x0A and 0x0B are printed in decimal, which gives 2.10.11.
    for (const Case& c : cases) {
        CDataFile file("R", c.version);
        file.GetInstKey(instKey);
        EXPECT_STREQ(instKey, c.inst);
    }

    // Values land under root\instance, also after the keys change and on
    // assignment.
    g_DataFile.SetInstZQInt("Num Inits", 12);
    EXPECT_EQ(CDataFile("Software\\Zendrel\\Cubbit", "1.00.00").GetInstZQInt("Num Inits", 0, true), 12);

    CDataFile other("A", "B");
    // Root and instance are joined by a backslash, so splitting the same path at another place
    // reaches the same values. Only the joined key matters for a lookup.
    other.SetKeys("Software\\Zendrel", "Cubbit\\1.00.00");
    EXPECT_EQ(other.GetInstZQInt("Num Inits", 0, true), 12);
    other.SetRootKey("Elsewhere");
    EXPECT_EQ(other.GetInstZQInt("Num Inits", 0, true), 0);
    // Assignment takes over both keys. The 12 is then found again because it lives in the store,
    // not in the object.
    other = g_DataFile;
    other.GetKeys(rootKey, instKey);
    EXPECT_STREQ(rootKey, "Software\\Zendrel\\Cubbit");
    EXPECT_STREQ(instKey, "1.00.00");
    EXPECT_EQ(other.GetInstZQInt("Num Inits", 0, true), 12);
}

TEST_F(CDataFileTest, EveryValueKindRoundTripsInItsStoredForm)
{
    data.SetInstZQBool("Switch", true);
    data.SetInstZQInt("Number", -123456789);
    data.SetInstCString("Text", "Logo");
    const int32_t rect[4] = {100, -100, 600, 600};
    unsigned char rectBytes[16];
    // Lays out each number with its low byte first, whatever the byte order of the machine: i / 4
    // picks the number and i % 4 the byte. For example, -100 is 0xFFFFFF9C and becomes 9C FF FF
    // FF.
    for (int i = 0; i < 16; ++i)
        rectBytes[i] = static_cast<unsigned char>(static_cast<uint32_t>(rect[i / 4]) >> (8 * (i % 4)));
    data.SetInstData("Rect", rectBytes, sizeof rectBytes, cRegBinary);

    plat::SetSettingsFolderForTesting(sandbox.Store().string()); // read back from disk
    EXPECT_TRUE(data.GetInstZQBool("Switch", false, false));
    EXPECT_EQ(data.GetInstZQInt("Number", 0, true), -123456789);
    char text[16];
    EXPECT_TRUE(data.GetInstCString("Text", text, sizeof text, false));
    EXPECT_STREQ(text, "Logo");
    unsigned char back[16] = {};
    EXPECT_TRUE(data.GetInstData("Rect", back, sizeof back, cRegBinary, true));
    EXPECT_EQ(std::memcmp(back, rectBytes, 16), 0);

    struct Case {
        const char* name;
        uint32_t type;
        std::string bytes;
    } cases[] = {
        {"Switch", cRegBinary, std::string("\x01", 1)},
        {"Number", cRegBinary, std::string("\xEB\x32\xA4\xF8", 4)},
        {"Text", cRegSz, Sz("Logo")},
        {"Rect", cRegBinary, std::string(reinterpret_cast<char*>(rectBytes), 16)},
    };
    // Pins the stored form, which settings already on disk depend on: one byte for a switch and
    // four for a number, low byte first. -123456789 is 0xF8A432EB, hence the bytes EB 32 A4 F8.
    for (const Case& c : cases) {
        uint32_t type = 0;
        std::string bytes;
        ASSERT_TRUE(Stored(c.name, &type, &bytes)) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }

    data.SetInstZQBool("Switch", false);
    EXPECT_FALSE(data.GetInstZQBool("Switch", true, false));
}

TEST_F(CDataFileTest, ReadsSucceedOnlyWhenTheValueFits)
{
    StoreRaw("Four", cRegBinary, "ABCD");
    char buffer[8];
    std::memset(buffer, '.', sizeof buffer);
    // Four bytes do not fit into three, and the failed read leaves the buffer alone. The read into
    // eight bytes below writes only the value's own four, so the last four dots remain.
    EXPECT_FALSE(data.GetInstData("Four", buffer, 3, cRegBinary, false));
    EXPECT_EQ(std::string(buffer, 8), "........");
    EXPECT_TRUE(data.GetInstData("Four", buffer, 8, cRegSz, false)); // the type is not compared
    EXPECT_EQ(std::string(buffer, 8), "ABCD....");

    // Defaults: missing values, missing keys, values of the wrong length.
    EXPECT_EQ(data.GetInstZQInt("Missing", 506, false), 506);
    // A switch is one byte, so this four-byte value does not count as one and the caller's default
    // comes back, whether true or false.
    EXPECT_TRUE(data.GetInstZQBool("Four", true, false));
    EXPECT_FALSE(data.GetInstZQBool("Four", false, false));
    EXPECT_EQ(CDataFile("No", "Such").GetInstZQInt("Four", -1, true), -1);
    StoreRaw("Short", cRegBinary, "\x05");
    // A number shorter than four bytes is still accepted, and its missing bytes count as zero. The
    // default does not show through: the result is 5, not 0x7705.
    EXPECT_EQ(data.GetInstZQInt("Short", 0x7777, false), 5);
    EXPECT_FALSE(data.GetInstData(nullptr, buffer, 8, cRegBinary, false));
    EXPECT_FALSE(data.GetInstData("Four", nullptr, 8, cRegBinary, false));

    // Texts always come back terminated; one that cannot be is refused.
    StoreRaw("Bare", cRegBinary, "abc");
    std::memset(buffer, '.', sizeof buffer);
    // The three stored bytes have no terminating zero, so the reader adds one and needs room for
    // four. That is why the buffer of three is turned down below, again without being written to.
    EXPECT_TRUE(data.GetInstCString("Bare", buffer, sizeof buffer, false));
    EXPECT_STREQ(buffer, "abc");
    std::memset(buffer, '.', sizeof buffer);
    EXPECT_FALSE(data.GetInstCString("Bare", buffer, 3, false));
    EXPECT_EQ(std::string(buffer, 8), "........");
}

TEST_F(CDataFileTest, ValuesAbove2048BytesGoToTheirOwnFile)
{
    const std::string inline2048 = Pattern(2048, 1);
    const std::string large = Pattern(2049, 2);
    data.SetInstData("Small", inline2048.data(), 2048, cRegBinary);
    data.SetInstData("Big", large.data(), 2049, cRegBinary);

    uint32_t type = 0;
    std::string stored;
    ASSERT_TRUE(Stored("Small", &type, &stored));
    EXPECT_EQ(type, cRegBinary);
    EXPECT_EQ(stored, inline2048);
    EXPECT_FALSE(fs::exists(KeysFolder() / "Small.lkv"));

    ASSERT_TRUE(Stored("Big", &type, &stored));
    // The entry is text although the caller passed cRegBinary, because it now describes the path
    // and not the data. The type given by the caller is not kept for a large value.
    EXPECT_EQ(type, cRegSz);
    EXPECT_EQ(stored, Sz(FullPathOf("\\Resource\\Keys\\Big.lkv")));
    EXPECT_EQ(ReadFile(KeysFolder() / "Big.lkv"), large);

    std::string back(2049, '\0');
    EXPECT_TRUE(data.GetInstData("Big", back.data(), 2049, cRegBinary, true));
    EXPECT_EQ(back, large);

    // Deleting the value keeps its file.
    data.DelInstData("Big");
    // Reading starts from the store entry, so the file left behind is not enough for GetInstData.
    // The calls for unlisted values, tested further down, are the ones that reach such a file.
    EXPECT_FALSE(data.GetInstData("Big", back.data(), 2049, cRegBinary, true));
    EXPECT_EQ(ReadFile(KeysFolder() / "Big.lkv"), large);
}

TEST_F(CDataFileTest, ALargeValueMustBeReadWithItsExactSize)
{
    const std::string large = Pattern(3000, 3);
    data.SetInstData("Big", large.data(), 3000, cRegBinary);

    // Unlike an inline value, a large one cannot be read into a bigger buffer either: 3001 fails
    // just as 2999 does. 2049 is the smallest size that is handled as large.
    for (uint32_t size : {2999u, 3001u, 2049u}) {
        std::string buffer(size, '.');
        EXPECT_FALSE(data.GetInstData("Big", buffer.data(), size, cRegBinary, false)) << size;
        EXPECT_EQ(buffer, std::string(size, '.')) << size; // untouched on failure
    }
    std::string exact(3000, '\0');
    EXPECT_TRUE(data.GetInstData("Big", exact.data(), 3000, cRegBinary, false));
}

TEST_F(CDataFileTest, TheSizeOfAValueIsWhatItHolds)
{
    const std::string small = Pattern(10, 4), large = Pattern(3000, 5);
    data.SetInstData("Small", small.data(), 10, cRegBinary);
    data.SetInstData("Big", large.data(), 3000, cRegBinary);
    data.SetInstData("Empty", small.data(), 0, cRegBinary);
    const struct {
        const char* name;
        bool found;
        uint32_t size;
    } cases[] = {{"Small", true, 10}, {"Big", true, 3000}, {"Empty", true, 0}, {"Absent", false, 77}};
    for (const auto& c : cases) {
        // 77 is a marker. For the absent value it must come back unchanged, so the size is written
        // only when the value is found. The empty value is found with size 0, so callers must test
        // the result and not the size.
        uint32_t size = 77;
        EXPECT_EQ(data.GetInstDataSize(c.name, size, true), c.found) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
    }
    // A large value whose file has gone is absent.
    fs::remove(KeysFolder() / "Big.lkv");
    uint32_t size = 0;
    EXPECT_FALSE(data.GetInstDataSize("Big", size, true));
}

TEST_F(CDataFileTest, RewritingALargeValueReusesTheFileItNames)
{
    data.SetInstData("Big", Pattern(2500, 4).data(), 2500, cRegBinary);
    const std::string renamed = FullPathOf("\\Resource\\Keys\\Renamed.lkv");
    // Points the entry at a file that does not exist yet and that no other value uses. The next
    // write follows the entry, so Big.lkv keeps its old 2500 bytes and the entry stays as planted.
    StoreRaw("Big", cRegSz, Sz(renamed));

    const std::string second = Pattern(2600, 5);
    data.SetInstData("Big", second.data(), 2600, cRegBinary);
    EXPECT_EQ(ReadFile(KeysFolder() / "Renamed.lkv"), second);
    EXPECT_EQ(ReadFile(KeysFolder() / "Big.lkv"), Pattern(2500, 4));
    uint32_t type = 0;
    std::string stored;
    ASSERT_TRUE(Stored("Big", &type, &stored));
    EXPECT_EQ(stored, Sz(renamed));
}

TEST_F(CDataFileTest, LargeValuePathsOutsideTheKeysFolderAreNeverUsed)
{
    const fs::path outside = root / "outside.dat";
    // The length matches the 2049 bytes asked for below, so a read that did follow a planted path
    // would succeed and be noticed. Its failure cannot be put down to a wrong size.
    const std::string victim = Pattern(2049, 6);
    fs::create_directories(KeysFolder());
    const std::string keysPath = FullPathOf("\\Resource\\Keys\\Other.lkv");
    WriteFile(KeysFolder() / "Other.lkv", victim);

    // The second path starts in the right folder, but its three steps up lead out of the program
    // folder, so comparing the beginning of the text would not be enough. The third and fourth
    // name a real file of the keys folder and fail only by their type or their missing zero.
    struct Case {
        const char* what;
        uint32_t type;
        std::string bytes;
    } cases[] = {
        {"absolute path elsewhere", cRegSz, Sz(outside.string())},
        {"climbs out of the folder", cRegSz, Sz(FullPathOf("\\Resource\\Keys\\..\\..\\..\\outside.dat"))},
        {"binary value holding a good path", cRegBinary, Sz(keysPath)},
        {"text without its terminating zero", cRegSz, keysPath},
        {"old binary data", cRegBinary, Pattern(40, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both are planted again in each pass, because the write at the end of the previous pass
        // replaced the entry with a good one.
        WriteFile(outside, victim);
        StoreRaw("Big", c.type, c.bytes);

        std::string buffer(2049, '.');
        EXPECT_FALSE(data.GetInstData("Big", buffer.data(), 2049, cRegBinary, false));

        // A write does not stop at a bad entry. It ignores the path, uses the value's own file
        // name and stores a fresh entry, so the value can be read again afterwards.
        const std::string fresh = Pattern(2100, 8);
        data.SetInstData("Big", fresh.data(), 2100, cRegBinary);
        EXPECT_EQ(ReadFile(outside), victim);
        EXPECT_EQ(ReadFile(KeysFolder() / "Other.lkv"), victim);
        EXPECT_EQ(ReadFile(KeysFolder() / "Big.lkv"), fresh);
        uint32_t type = 0;
        std::string stored;
        ASSERT_TRUE(Stored("Big", &type, &stored));
        EXPECT_EQ(type, cRegSz);
        EXPECT_EQ(stored, Sz(FullPathOf("\\Resource\\Keys\\Big.lkv")));
    }
}

// A large value written by the program in one folder is read by the same
// program started from a copy elsewhere or an install under another prefix
// (the stored path names the old folder), with or without a player data
// folder, and a rewrite lands in the current keys folder.
TEST_F(CDataFileTest, LargeValuesSurviveAMoveOfTheProgramFolder)
{
    const std::string large = Pattern(2500, 9);
    // One pass keeps the keys in the program folder, where they move with the copy. The other
    // keeps them in the player data folder, which stays in place while the program folder changes.
    for (const bool dataFolder : {false, true}) {
        SCOPED_TRACE(dataFolder ? "player data folder" : "keys in the program folder");
        const fs::path first = root / (dataFolder ? "first-d" : "first");
        const fs::path moved = root / (dataFolder ? "moved-d" : "moved");
        fs::create_directories(first / "Resource");
        plat::SetProgramFolder(first.string());
        fs::current_path(first);
        if (dataFolder) {
            plat::SetPlayerDataFolder((root / "data").string());
            std::string error;
            ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
        }
        // The shell's settings name the program folder, as in the game.
        NewGlobals(plat::ProgramModule());
        data.SetInstData("Big", large.data(), 2500, cRegBinary);
        // The globals take the program folder from the module when they are made, so they are
        // dropped before the move and made again after it, as a restart of the program would do.
        DeleteGlobals();
        fs::copy(first, moved, fs::copy_options::recursive);
        plat::SetProgramFolder(moved.string());
        fs::current_path(moved);
        NewGlobals(plat::ProgramModule());
        if (!dataFolder)
            fs::remove_all(first); // an install under another prefix: the old one is gone

        std::string back(2500, '\0');
        // The store was not touched by the move, so the entry still carries the path written by
        // the first start. The read has to find the file in the keys folder in use now.
        EXPECT_TRUE(data.GetInstData("Big", back.data(), 2500, cRegBinary, true));
        EXPECT_TRUE(back == large);
        uint32_t size = 0;
        EXPECT_TRUE(data.GetInstDataSize("Big", size, true));
        EXPECT_EQ(size, 2500u);

        const std::string second = Pattern(2600, 10);
        data.SetInstData("Big", second.data(), 2600, cRegBinary);
        // The rewrite must land in the keys folder of the current setup: under data when there is
        // a player data folder, otherwise under the moved program folder.
        const fs::path keys = dataFolder ? root / "data" / "Resource" / "Keys" : moved / "Resource" / "Keys";
        EXPECT_TRUE(ReadFile(keys / "Big.lkv") == second);
        back.assign(2600, '\0');
        EXPECT_TRUE(data.GetInstData("Big", back.data(), 2600, cRegBinary, true));
        // Takes down the globals first, then puts the process-wide folders back and drops the
        // entry, so the second pass and later tests do not start from this pass's setup.
        DeleteGlobals();
        plat::SetPlayerDataFolder("");
        plat::SetProgramFolder(program.string());
        fs::current_path(program);
        data.DelInstData("Big");
    }
}

TEST_F(CDataFileTest, ValueNamesBecomeValidFileNames)
{
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"Host a:b?c's ListSize", "Host abc's ListSize.lkv"},
        {"Pos <1>|\"2\"*/\\  ", "Pos 12.lkv"},
    };
    // Characters that are not valid in file names are dropped, not replaced, and trailing spaces
    // go too: the second name shrinks to "Pos 12". Inner spaces and the apostrophe stay. Callers
    // go on using the full name, for reading as well.
    for (const Case& c : cases) {
        const std::string bytes = Pattern(2049, 9);
        data.SetInstData(c.name, bytes.data(), 2049, cRegBinary);
        EXPECT_EQ(ReadFile(KeysFolder() / c.file), bytes) << c.name;
        std::string back(2049, '\0');
        EXPECT_TRUE(data.GetInstData(c.name, back.data(), 2049, cRegBinary, true)) << c.name;
    }
}

TEST_F(CDataFileTest, AFailedLargeWriteKeepsThePreviousFile)
{
    const std::string first = Pattern(2049, 10);
    data.SetInstData("Big", first.data(), 2049, cRegBinary);
    // Makes the next write fail on purpose; the call with -1 ends that. Both patterns have the
    // same length, so only their content shows which one survived.
    plat::SetSettingsWriteFailureForTesting(1000);
    const std::string second = Pattern(2049, 11);
    data.SetInstData("Big", second.data(), 2049, cRegBinary);
    plat::SetSettingsWriteFailureForTesting(-1);

    std::string back(2049, '\0');
    EXPECT_TRUE(data.GetInstData("Big", back.data(), 2049, cRegBinary, false));
    EXPECT_EQ(back, first);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(KeysFolder()))
        names.push_back(e.path().filename().string());
    // The exact list matters: a failed write may not leave a partial or temporary file beside the
    // old one.
    EXPECT_EQ(names, std::vector<std::string>{"Big.lkv"});
}

TEST_F(CDataFileTest, WritingTheRootPathRegistersTheProgram)
{
    // This value name has a side effect. Besides the normal entry, the write fills the program's
    // App Paths key with the folder as Path and the folder plus \Cubbit.exe as the unnamed value.
    data.SetInstCString("Fuzlo Root Path", "/opt/cubbit");
    const char* appKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Cubbit.exe";
    uint32_t type = 0;
    std::string stored;
    ASSERT_TRUE(Stored("Path", &type, &stored, appKey));
    EXPECT_EQ(type, cRegSz);
    EXPECT_EQ(stored, Sz("/opt/cubbit"));
    ASSERT_TRUE(Stored("", &type, &stored, appKey));
    EXPECT_EQ(stored, Sz("/opt/cubbit\\Cubbit.exe"));

    // A different value name, even one that also holds a path, leaves the registration as it was.
    data.SetInstCString("Fuzlo Full Program Name", "/elsewhere");
    ASSERT_TRUE(Stored("Path", &type, &stored, appKey));
    EXPECT_EQ(stored, Sz("/opt/cubbit"));
}

TEST_F(CDataFileTest, ZapKeysDeletesEverythingBelowTheRoot)
{
    data.SetInstZQInt("A", 1);
    // Sits two levels below the same root, so deleting has to go through nested keys and through
    // instances other than the one data uses.
    CDataFile otherInst("Software\\Test", "Other\\Deep");
    otherInst.SetInstZQInt("B", 2);
    CDataFile sibling("Software\\Kept", "Inst");
    sibling.SetInstZQInt("C", 3);

    data.ZapKeys();
    // Loads the store from disk again, so the checks below prove that the deletion was saved and
    // not just made in memory.
    plat::SetSettingsFolderForTesting(sandbox.Store().string());
    EXPECT_EQ(data.GetInstZQInt("A", -1, true), -1);
    EXPECT_EQ(otherInst.GetInstZQInt("B", -1, true), -1);
    EXPECT_FALSE(plat::SettingsKeyExists("Software\\Test"));
    EXPECT_EQ(sibling.GetInstZQInt("C", -1, true), 3);

    // The store works as before afterwards.
    data.SetInstZQInt("A", 4);
    EXPECT_EQ(data.GetInstZQInt("A", -1, true), 4);
}

// An entry naming a file of the keys folder that another value has a claim
// on (its own file, or the file its entry names) is damaged: it is neither
// read nor written through, and a write of the value goes to its own file.
// The entry of the test before (a name no other value uses) stays usable.
TEST_F(CDataFileTest, AnEntryNamingAnotherValuesFileNeitherReadsNorOverwritesIt)
{
    const std::string alpha = Pattern(2500, 12), moved = Pattern(2600, 13);
    data.SetInstData("Alpha", alpha.data(), 2500, cRegBinary);
    data.SetInstData("Gamma", moved.data(), 2600, cRegBinary);
    // Gamma's entry names a file of another name that nobody else claims.
    WriteFile(KeysFolder() / "Elsewhere.lkv", moved);
    StoreRaw("Gamma", cRegSz, Sz(FullPathOf("\\Resource\\Keys\\Elsewhere.lkv")));
    const struct {
        const char* what;
        const char* named;
        const char* claimedBy;
    } cases[] = {
        {"another value's own file", "\\Resource\\Keys\\Alpha.lkv", "Alpha.lkv"},
        {"another value's own file, in other case", "\\Resource\\Keys\\ALPHA.LKV", "Alpha.lkv"},
        {"the file another value's entry names", "\\Resource\\Keys\\Elsewhere.lkv", "Elsewhere.lkv"},
    };
    // Beta is aimed in turn at a file belonging to Alpha, at the same file spelled in capitals,
    // and at the file Gamma's entry names. The second case shows that claims are compared without
    // regard to case, even where the file system tells the two spellings apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ReadFile(KeysFolder() / c.claimedBy);
        StoreRaw("Beta", cRegSz, Sz(FullPathOf(c.named)));
        // Has exactly the size of the claimed file, so the read can fail only because of the claim
        // and not because of the exact-size rule for large values.
        std::string buffer(before.size(), '.');
        EXPECT_FALSE(data.GetInstData("Beta", buffer.data(), uint32_t(before.size()), cRegBinary, false));
        const std::string beta = Pattern(2700, 14);
        EXPECT_TRUE(data.SetInstData("Beta", beta.data(), 2700, cRegBinary));
        // The write succeeds, yet the claimed file keeps its bytes: Beta goes to Beta.lkv and its
        // entry is changed to name that file.
        EXPECT_EQ(ReadFile(KeysFolder() / c.claimedBy), before);
        EXPECT_EQ(ReadFile(KeysFolder() / "Beta.lkv"), beta);
        uint32_t type = 0;
        std::string stored;
        ASSERT_TRUE(Stored("Beta", &type, &stored));
        EXPECT_EQ(stored, Sz(FullPathOf("\\Resource\\Keys\\Beta.lkv")));
    }
    std::string back(2500, '\0');
    EXPECT_TRUE(data.GetInstData("Alpha", back.data(), 2500, cRegBinary, true));
    EXPECT_EQ(back, alpha);
    back.assign(2600, '\0');
    EXPECT_TRUE(data.GetInstData("Gamma", back.data(), 2600, cRegBinary, true));
    EXPECT_EQ(back, moved);

    // The damaged entry is kept aside as it was; no file moves.
    StoreRaw("Beta", cRegSz, Sz(FullPathOf("\\Resource\\Keys\\Alpha.lkv")));
    std::string aside;
    // On success aside receives the place where the entry was kept. Alpha.lkv must stay where it
    // is, since Alpha's own entry still depends on it.
    ASSERT_TRUE(data.KeepInstDataAside("Beta", aside));
    EXPECT_NE(aside.find("Beta.corrupt"), std::string::npos) << aside;
    EXPECT_EQ(ReadFile(KeysFolder() / "Alpha.lkv"), alpha);
}

// A large value's file the store no longer lists (its entry gone with the
// settings) is found by the name the store gives the value, read back with
// its exact size, or kept aside; a listed value, a link or a folder in its
// place, or a file of another name is not.
TEST_F(CDataFileTest, AFileTheStoreNoLongerListsIsFoundReadBackOrKeptAside)
{
    const std::string large = Pattern(2944, 15);
    data.SetInstData("Host Playroom's ZuraInfo", large.data(), 2944, cRegBinary);
    const fs::path file = KeysFolder() / "Host Playroom's ZuraInfo.lkv";
    uint32_t size = 0;
    // The file is there, but while the store lists the value it belongs to the normal calls, so
    // the search for unlisted files must not report it.
    EXPECT_FALSE(data.GetUnlistedLargeValueSize("Host Playroom's ZuraInfo", size)) << "listed";

    // Deleting removes only the entry and keeps the file, which produces exactly the unlisted
    // state this test needs.
    data.DelInstData("Host Playroom's ZuraInfo");
    ASSERT_TRUE(data.GetUnlistedLargeValueSize("Host Playroom's ZuraInfo", size));
    EXPECT_EQ(size, 2944u);
    std::string back(2944, '\0');
    ASSERT_TRUE(data.ReadUnlistedLargeValue("Host Playroom's ZuraInfo", back.data(), 2944));
    EXPECT_EQ(back, large);
    std::string shorter(2943, '.');
    // The exact-size rule holds here too: one byte too few fails and leaves the buffer as it was.
    // Callers should ask for the size first.
    EXPECT_FALSE(data.ReadUnlistedLargeValue("Host Playroom's ZuraInfo", shorter.data(), 2943));
    EXPECT_EQ(shorter, std::string(2943, '.'));
    EXPECT_FALSE(data.GetUnlistedLargeValueSize("Host Nursery's ZuraInfo", size)) << "no file";

    // Neither a link nor a folder in the file's place is followed.
    const fs::path outside = root / "outside.lkv";
    WriteFile(outside, large);
    // The real file is parked under another name so that a link, and then a folder, can take its
    // place. The link's target holds the same 2944 bytes, so neither size nor content can explain
    // the failures that follow.
    fs::rename(file, KeysFolder() / "kept");
    fs::create_symlink(outside, file);
    EXPECT_FALSE(data.GetUnlistedLargeValueSize("Host Playroom's ZuraInfo", size)) << "link";
    EXPECT_FALSE(data.ReadUnlistedLargeValue("Host Playroom's ZuraInfo", back.data(), 2944)) << "link";
    std::string aside;
    EXPECT_FALSE(data.KeepUnlistedLargeValueAside("Host Playroom's ZuraInfo", aside)) << "link";
    // Removes the link itself and not the file it points to, which the last check of the test
    // relies on.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_FALSE(data.GetUnlistedLargeValueSize("Host Playroom's ZuraInfo", size)) << "folder";
    fs::remove(file);
    fs::rename(KeysFolder() / "kept", file);

    // Keeping aside renames the file by adding .corrupt to its full name. The bytes are preserved
    // and the value's own file name becomes free again.
    ASSERT_TRUE(data.KeepUnlistedLargeValueAside("Host Playroom's ZuraInfo", aside));
    EXPECT_EQ(fs::path(aside).filename().string(), "Host Playroom's ZuraInfo.lkv.corrupt");
    EXPECT_EQ(ReadFile(KeysFolder() / "Host Playroom's ZuraInfo.lkv.corrupt"), large);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(outside), large);
}
