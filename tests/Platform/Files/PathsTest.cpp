#include <gtest/gtest.h>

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
