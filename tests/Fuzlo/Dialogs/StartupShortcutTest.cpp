/*
 * Runs StartupShortcut against an autostart folder in the sandbox and checks the entry files it
 * leaves there. Its argument selects the action: 0 asks whether an entry runs the program, 1 adds
 * one under the first free name, and 2 deletes those that run it. Entries come from
 * StartupShortcut itself or are written by hand with WriteEntry, and the folder is then listed
 * with Entries. What counts as a match is the program an entry runs, not its file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "OptionsFixture.h"
#include "Platform/System/Autostart.h"

namespace {

namespace fs = std::filesystem;
using StartupShortcutTest = OptionsFixture;

// Returns a set because directory iteration has no fixed order. The folder must exist, or the
// iterator throws.
std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The command is written as given, so the caller does the quoting and can leave it broken on
// purpose. The temporary stream closes at the end of the statement, so the file is complete on
// return.
void WriteEntry(const fs::path& path, const std::string& exec)
{
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nExec=" << exec << "\n";
}

TEST_F(StartupShortcutTest, MakesNumberedEntriesThatRunTheProgram)
{
    EXPECT_FALSE(StartupShortcut(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(StartupShortcut(1));
    EXPECT_EQ(Entries(Autostart()), (std::set<std::string>{"Cubbit.desktop", "Cubbit (2).desktop",
                                                           "Cubbit (3).desktop"}));
    for (const auto& e : fs::directory_iterator(Autostart())) {
        std::string program;
        ASSERT_TRUE(plat::ReadAutostartEntryProgram(e.path().string(), program));
        EXPECT_EQ(program, g_ShlGlobals->m_programFile);
    }
    EXPECT_TRUE(StartupShortcut(0));
}

TEST_F(StartupShortcutTest, FindsAndDeletesOnlyEntriesRunningTheProgramWhateverTheirName)
{
    fs::create_directories(Autostart());
    const fs::path program = m_Sandbox.Program() / "Cubbit";
    fs::create_symlink(program, m_Sandbox.Root() / "link-to-cubbit");
    m_Sandbox.Write("Other", "another program");
    // The one entry that matches, though it names the program through a symbolic link, in quotes
    // and with an argument.
    WriteEntry(Autostart() / "zz-mine.desktop", "\"" + (m_Sandbox.Root() / "link-to-cubbit").string() + "\" --x");
    WriteEntry(Autostart() / "aa-other.desktop", (m_Sandbox.Program() / "Other").string());
    // Three entries that must survive: an unclosed quote, a bare name without a path, and the
    // right program in a file without the .desktop ending.
    WriteEntry(Autostart() / "broken.desktop", "\"" + program.string());
    WriteEntry(Autostart() / "bare.desktop", "Cubbit");
    WriteEntry(Autostart() / "not-desktop.txt", program.string());

    EXPECT_TRUE(StartupShortcut(0));
    // The answer is false even though an entry is deleted, so the folder listing is what proves
    // the deletion.
    EXPECT_FALSE(StartupShortcut(2));
    EXPECT_EQ(Entries(Autostart()),
              (std::set<std::string>{"aa-other.desktop", "broken.desktop", "bare.desktop", "not-desktop.txt"}));
    EXPECT_FALSE(StartupShortcut(0));
}

TEST_F(StartupShortcutTest, AProgramPathWithSpecialCharactersRoundTrips)
{
    // Holds characters that are special in an Exec line: spaces, dollar, quotes, backtick, percent
    // and a single backslash. Finding and deleting the entries works only if the path reads back
    // unchanged.
    const std::string odd = "A dir $HOME \"q\" `x` 100% back\\slash";
    m_Sandbox.Write(odd + "/Cubbit.bin", "program");
    SafeProgramFile((m_Sandbox.Program() / odd / "Cubbit.bin").string());
    EXPECT_TRUE(StartupShortcut(1));
    EXPECT_TRUE(fs::exists(Autostart() / "Cubbit.desktop"));
    EXPECT_TRUE(StartupShortcut(1));
    EXPECT_TRUE(fs::exists(Autostart() / "Cubbit (2).desktop"));
    EXPECT_TRUE(StartupShortcut(0));
    StartupShortcut(2);
    EXPECT_TRUE(Entries(Autostart()).empty());
}

TEST_F(StartupShortcutTest, GivesUpWhenEveryNumberIsTakenAndNeverOverwrites)
{
    fs::create_directories(Autostart());
    std::ofstream(Autostart() / "Cubbit.desktop") << "keep";
    // With the unnumbered name this takes all 511 names, so the next request has to fail and leave
    // the last file's text as it was.
    for (int n = 2; n <= 511; ++n)
        std::ofstream(Autostart() / ("Cubbit (" + std::to_string(n) + ").desktop")) << "keep";
    EXPECT_FALSE(StartupShortcut(1));
    std::ifstream in(Autostart() / "Cubbit (511).desktop");
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

} // namespace
