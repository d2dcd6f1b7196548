/*
 * Checks reading, writing and listing of desktop autostart entries against real files. Each test
 * gets its own temporary folder, made before it runs and removed afterwards. One test feeds
 * hand-written entry texts to the reader, another sends program paths through the writer and back,
 * and the last steers the folder lookup through the environment.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Platform/System/Autostart.h"

namespace {

namespace fs = std::filesystem;

class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep runs in parallel from sharing a folder that one of
        // them would delete.
        m_Folder = fs::temp_directory_path() /
                   ("cubbit-autostart-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_Folder);
    }
    void TearDown() override { fs::remove_all(m_Folder); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a caller reads the path. Writing the same name again replaces the earlier text.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path m_Folder;
};

TEST_F(AutostartTest, ReadsTheProgramOfWellFormedEntriesOnly)
{
    struct Case {
        const char* text;
        const char* program;  // null: passed over
    };
    // Escapes are undone in two layers: in the fourth case the file holds two backslashes before a
    // quote, the first pass leaves one, and unquoting then yields the bare quote.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=/usr/bin/cubbit\n", "/usr/bin/cubbit"},
        {"[Desktop Entry]\nExec = /usr/bin/cubbit --fast %u\n", "/usr/bin/cubbit"},
        {"[Desktop Entry]\nExec=\"/opt/My Games/cubbit\" -x\n", "/opt/My Games/cubbit"},
        {"[Desktop Entry]\nExec=\"/a/\\\\\"q\\\\\" \\\\$x\"\n", "/a/\"q\" $x"},
        {"[Desktop Entry]\nExec=/a/100%%\n", "/a/100%"},
        {"[Desktop Entry]\nExec=/a\\sb\n", "/a"},            // \s is a blank: "b" is an argument
        {"[Other]\nExec=/usr/bin/cubbit\n[Desktop Entry]\nName=x\n", nullptr},
        {"[Desktop Entry]\nName=no exec\n", nullptr},
        {"[Desktop Entry]\nExec=\"/usr/bin/cubbit\n", nullptr}, // open quote
        {"[Desktop Entry]\nExec=\"/a\"b\n", nullptr},           // quoted in part
        {"[Desktop Entry]\nExec=/a;rm\n", nullptr},             // reserved character
        {"[Desktop Entry]\nExec=\"/a`b\"\n", nullptr},          // unescaped backquote
        {"[Desktop Entry]\nExec=/a\\q\n", nullptr},             // unknown escape
        {"[Desktop Entry]\nExec=%f\n", nullptr},
        {"[Desktop Entry]\nExec=\n", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // A leftover value proves that a refused entry also empties the output.
        std::string program = "stale";
        const bool read = plat::ReadAutostartEntryProgram(Write("e.desktop", c.text), program);
        EXPECT_EQ(read, c.program != nullptr) << c.text;
        EXPECT_EQ(program, c.program != nullptr ? c.program : "") << c.text;
    }
    std::string program;
    EXPECT_FALSE(plat::ReadAutostartEntryProgram((m_Folder / "missing.desktop").string(), program));
    fs::create_directory(m_Folder / "folder.desktop");
    EXPECT_FALSE(plat::ReadAutostartEntryProgram((m_Folder / "folder.desktop").string(), program));
    // The Exec line is valid here, so the refusal comes from the 70000-character tail.
    EXPECT_FALSE(plat::ReadAutostartEntryProgram(
        Write("big.desktop", "[Desktop Entry]\nExec=/a\n" + std::string(70000, '#')), program));
}

TEST_F(AutostartTest, WrittenEntriesReadBackAndTheFolderIsMade)
{
    // The second path mixes blanks, quotes, a backquote, dollar, percent, backslash and tab, which
    // must all survive escaping and reading.
    const std::string programs[] = {"/usr/bin/cubbit", "/o p t/\"x\" `y` $z 5%\\w\tt"};
    for (const std::string& p : programs) {
        std::string error;
        // Neither parent folder exists on the first pass; the second pass overwrites the same
        // file, hence one listed entry below.
        const std::string entry = (m_Folder / "new" / "deeper" / "c.desktop").string();
        ASSERT_TRUE(plat::WriteAutostartEntry(entry, p, "Cubbit", error)) << error;
        std::string back;
        ASSERT_TRUE(plat::ReadAutostartEntryProgram(entry, back)) << plat::AutostartEntryText(p, "Cubbit");
        EXPECT_EQ(back, p);
    }
    EXPECT_EQ(plat::ListAutostartEntries((m_Folder / "new" / "deeper").string()).size(), 1u);
    EXPECT_TRUE(plat::ListAutostartEntries((m_Folder / "none").string()).empty());
}

TEST_F(AutostartTest, FolderFollowsTheConfigurationHome)
{
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv.
    const std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(plat::AutostartFolder(), "/tmp/cfg/autostart");
    // A relative value is ignored in favour of the default under the home folder.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_NE(plat::AutostartFolder().find("/.config/autostart"), std::string::npos);
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

} // namespace
