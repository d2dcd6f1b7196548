#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/Files/Paths.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("cubbit-paths-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "Art" / "Sprites");
        Write(root / "Art" / "palette.bmp", "pal");
        Write(root / "Art" / "Sprites" / "Bubble.flm", "bubble");
        savedFolder = plat::ProgramFolder();
        plat::SetProgramFolder(root.string());
    }
    void TearDown() override
    {
        plat::SetProgramFolder(savedFolder);
        fs::remove_all(root);
    }
    static void Write(const fs::path& p, const std::string& text)
    {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string ReadAll(FILE* f)
    {
        std::string s;
        char buf[64];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        return s;
    }
    fs::path root;
    std::string savedFolder;
};

} // namespace

TEST_F(PathsTest, ResolvesBackslashPathsFromTheProgramFolderIgnoringCase)
{
    struct Case {
        const char* path;
        fs::path expected;
    } cases[] = {
        {"\\Art\\palette.bmp", root / "Art" / "palette.bmp"},
        {"\\ART\\PALETTE.BMP", root / "Art" / "palette.bmp"},
        {"\\art\\sprites\\bubble.FLM", root / "Art" / "Sprites" / "Bubble.flm"},
        {"\\Art\\.\\Sprites\\..\\palette.bmp", root / "Art" / "palette.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::NativePath(c.path), c.expected.string()) << c.path;
}

TEST_F(PathsTest, KeepsUnmatchedComponentsAsWritten)
{
    EXPECT_EQ(plat::NativePath("\\art\\New Folder\\Keys.lkv"), (root / "Art" / "New Folder" / "Keys.lkv").string());
}

TEST_F(PathsTest, NativeAbsoluteAndFullPathsResolveToo)
{
    std::string full = root.string() + "\\art\\SPRITES\\bubble.flm";
    EXPECT_EQ(plat::NativePath(full), (root / "Art" / "Sprites" / "Bubble.flm").string());
    std::string drive = "C:" + root.string() + "\\ART\\palette.bmp";
    EXPECT_EQ(plat::NativePath(drive), (root / "Art" / "palette.bmp").string());
}

TEST_F(PathsTest, SeesFilesCreatedAfterAFolderWasListed)
{
    EXPECT_EQ(plat::NativePath("\\art\\late.txt"), (root / "Art" / "late.txt").string());
    Write(root / "Art" / "Late.TXT", "x");
    EXPECT_EQ(plat::NativePath("\\art\\late.txt"), (root / "Art" / "Late.TXT").string());
}

// The folder's time comes from a coarse clock: a name added in the tick the
// folder was listed in leaves the time unchanged. Set back by hand here, as
// such a tick would leave it.
TEST_F(PathsTest, SeesAFileAddedInTheTickTheFolderWasListedIn)
{
    const fs::path art = root / "Art";
    struct stat before{};
    ASSERT_EQ(::stat(art.c_str(), &before), 0);
    EXPECT_EQ(plat::NativePath("\\art\\same-tick.txt"), (art / "same-tick.txt").string());
    Write(art / "Same-Tick.TXT", "x");
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, art.c_str(), times, 0), 0);
    EXPECT_EQ(plat::NativePath("\\art\\same-tick.txt"), (art / "Same-Tick.TXT").string());
}

TEST_F(PathsTest, TextReadsDropCarriageReturnsBinaryReadsKeepThem)
{
    Write(root / "Art" / "pal.out", "0 0 0\r\n255 255 255\r\n");
    FILE* text = plat::OpenFile("\\ART\\Pal.out", "rt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ReadAll(text), "0 0 0\n255 255 255\n");
    std::fclose(text);

    FILE* plain = plat::OpenFile("\\Art\\pal.out", "r");
    ASSERT_NE(plain, nullptr);
    char line[32];
    ASSERT_NE(std::fgets(line, sizeof line, plain), nullptr);
    EXPECT_STREQ(line, "0 0 0\n");
    EXPECT_EQ(std::ftell(plain), 6);
    std::fseek(plain, 0, SEEK_SET);
    EXPECT_EQ(ReadAll(plain), "0 0 0\n255 255 255\n");
    std::fclose(plain);

    FILE* binary = plat::OpenFile("\\Art\\pal.out", "rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(ReadAll(binary), "0 0 0\r\n255 255 255\r\n");
    std::fclose(binary);
}

TEST_F(PathsTest, WritesCreateTheNamedFileAndMissingFilesFailToOpen)
{
    FILE* out = plat::OpenFile("\\Art\\Sprites\\Made.txt", "w");
    ASSERT_NE(out, nullptr);
    std::fputs("a\nb\n", out);
    std::fclose(out);
    EXPECT_TRUE(fs::exists(root / "Art" / "Sprites" / "Made.txt"));
    EXPECT_EQ(plat::OpenFile("\\Art\\missing.bmp", "rb"), nullptr);
    EXPECT_EQ(plat::OpenFile("\\NoSuchFolder\\x.txt", "r"), nullptr);
}

TEST(DropCarriageReturns, RemovesEveryCarriageReturn)
{
    char text[] = "a\r\nb\r\r\nc\r";
    size_t n = plat::DropCarriageReturns(text, sizeof text - 1);
    EXPECT_EQ(std::string(text, n), "a\nb\nc");
}

// The player's folders of the program folder stand for the same folders in
// the player data folder, whether named from the program folder or by a
// full path through it, and whatever their letter case; everything else
// stays in the program folder.
TEST_F(PathsTest, PlayerFoldersLiveInThePlayerDataFolder)
{
    const fs::path data = root / "data";
    plat::SetPlayerDataFolder(data.string() + "/");
    EXPECT_EQ(plat::PlayerDataFolder(), data.string());
    const std::string full = root.string();
    struct Case {
        std::string path;
        fs::path expected;
    } cases[] = {
        {"\\Resource\\Keys\\Room Contents.lkv", data / "Resource" / "Keys" / "Room Contents.lkv"},
        {"\\RESOURCE\\keys", data / "RESOURCE" / "keys"},
        {full + "\\Resource\\Keys\\x.lkv", data / "Resource" / "Keys" / "x.lkv"},
        {full + "\\Adopted Cubbit\\Baby 1.baby", data / "Adopted Cubbit" / "Baby 1.baby"},
        {"\\Resource\\Personalities\\Dog.pers", data / "Resource" / "Personalities" / "Dog.pers"},
        {"\\Rizeziz'a Razur\\Ann2.baby", data / "Rizeziz'a Razur" / "Ann2.baby"},
        {"\\Fuzlo Missing Breedz\\old.baby", data / "Fuzlo Missing Breedz" / "old.baby"},
        // The baby books and photos, also the photo folder named by its ".".
        {full + "\\Baby Book\\Ana\\Ana.babybook", data / "Baby Book" / "Ana" / "Ana.babybook"},
        {full + "\\BabyPix\\.", data / "BabyPix"},
        {"\\babypix\\cubbit0.bmp", data / "babypix" / "cubbit0.bmp"},
        {"\\RunAway Fuzlo\\Ann.baby", data / "RunAway Fuzlo" / "Ann.baby"},
        {"\\Invalid Fuzlo II Fuzlo\\old.baby", data / "Invalid Fuzlo II Fuzlo" / "old.baby"},
        // Not the player's: the program folder's own.
        {"\\Art\\palette.bmp", root / "Art" / "palette.bmp"},
        {"\\Resource\\Voda\\Ball.toy", root / "Resource" / "Voda" / "Ball.toy"},
        {"\\Resource\\KeysAndMore\\x", root / "Resource" / "KeysAndMore" / "x"},
        {"\\Resource", root / "Resource"},
        {"\\Baby", root / "Baby"},
        // A step out of the folder is not taken along.
        {"\\Resource\\Keys\\..\\Voda\\x", root / "Resource" / "Voda" / "x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::NativePath(c.path), c.expected.string()) << c.path;

    // A full path is the player's only under the program folder of now.
    const fs::path other = root / "Other";
    fs::create_directories(other);
    plat::SetProgramFolder(other.string());
    EXPECT_EQ(plat::NativePath(full + "\\Resource\\Keys\\x.lkv"), (root / "Resource" / "Keys" / "x.lkv").string());
    EXPECT_EQ(plat::NativePath(other.string() + "\\Resource\\Keys\\x.lkv"),
              (data / "Resource" / "Keys" / "x.lkv").string());
    plat::SetProgramFolder(root.string());
    EXPECT_EQ(plat::NativePath(full + "\\Resource\\Keys\\x.lkv"), (data / "Resource" / "Keys" / "x.lkv").string());

    // Without a player data folder everything is the program folder's.
    plat::SetPlayerDataFolder("");
    EXPECT_EQ(plat::NativePath("\\Resource\\Keys\\x.lkv"), (root / "Resource" / "Keys" / "x.lkv").string());
}

// Preparing the folder makes each player folder there; one that is new takes
// a copy of what the program folder held (the program folder keeps its
// files), and a file already in the player data folder is never replaced.
TEST_F(PathsTest, PreparingThePlayerDataFolderCopiesOldFilesAndKeepsNewOnes)
{
    fs::create_directories(root / "Resource" / "Keys");
    Write(root / "Resource" / "Keys" / "Old.lkv", "old room");
    fs::create_directories(root / "Adopted Cubbit");
    Write(root / "Adopted Cubbit" / "Pip.baby", "old pip");
    const fs::path data = root / "data";
    fs::create_directories(data / "Adopted Cubbit");
    Write(data / "Adopted Cubbit" / "Pip.baby", "new pip");

    plat::SetPlayerDataFolder(data.string());
    std::string error;
    ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
    for (const std::string& folder : plat::PlayerDataSubfolders())
        EXPECT_TRUE(fs::is_directory(plat::NativePath(folder))) << folder;
    FILE* f = plat::OpenFile("\\Resource\\Keys\\old.lkv", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "old room");
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root / "Resource" / "Keys" / "Old.lkv"));
    f = plat::OpenFile("\\Adopted Cubbit\\Pip.baby", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "new pip");
    std::fclose(f);

    // A player data folder that cannot be made is an error that names it.
    Write(root / "blocker", "a file");
    plat::SetPlayerDataFolder((root / "blocker" / "cubbit").string());
    EXPECT_FALSE(plat::PreparePlayerDataFolder(error));
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
    plat::SetPlayerDataFolder("");
}
