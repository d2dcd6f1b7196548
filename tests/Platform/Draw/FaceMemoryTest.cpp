// The remembered faces: the file's reader refuses what it did not write; the
// remembered answer is fontconfig's, taken without loading fontconfig; and
// each change that could change fontconfig's answer (a configuration file,
// a new file in a configuration or font folder, a removed font, the locale,
// another configuration file named) or a damaged memory falls back to
// fontconfig and writes the memory anew.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Draw/FaceMemory.h"
#include "Platform/Draw/Font.h"
#include "Platform/Files/AtomicWrite.h"

namespace {

namespace fs = std::filesystem;
using plat::facememory::Memory;

// Gives one memory holding the cases the text form has to tell apart: a variable that is set,
// empty or unset, a path that is there or not, and a search with no, one or two files. The refusal
// test edits the formatted text of this memory by literal pieces, so a value changed here has to
// be changed in its table too.
Memory SampleMemory()
{
    Memory m;
    m.rules = "00ff00ff00ff00ff";
    m.fontconfigVersion = 21401;
    m.program = "Cubbit game";
    // The names stand in rising order, which the reader demands: the case that turns HOME into AAA
    // is refused. An empty value and no value are different states; the unset LC_ALL is written as
    // "!". The blank in the first value becomes %20.
    m.env = {{"FONTCONFIG_FILE", "/tmp/a b/fonts.conf"}, {"HOME", "/home/p"}, {"LANG", ""}, {"LC_ALL", std::nullopt}};
    plat::facememory::PathState present;
    present.path = "/etc/fonts/conf.d";
    present.present = true;
    present.kind = 'd';
    present.size = 0;
    // Needs more than 32 bits, so a reader that narrows the number would fail the round trip.
    present.inode = 1234567890123ull;
    present.mtimeSeconds = 1700000000;
    // The largest count below a full second; the refusal table raises it by one to 1000000000.
    present.mtimeNanoseconds = 999999999;
    // A time before 1970 is a legal value, so the sign has to survive writing and reading.
    present.ctimeSeconds = -5;
    present.ctimeNanoseconds = 0;
    // Only the path is filled in, and the other fields keep their defaults. The percent sign and
    // the line feed in the path must be escaped, as 50%25%0Aodd in the text, or the line would
    // break in two.
    plat::facememory::PathState absent;
    absent.path = "/home/p/.config/fontconfig/50%\nodd name";
    m.paths = {present, absent};
    // After the name come two flags, a step and the files. In the text the flags are 0 or 1 and a
    // file count follows the step: this search reads "0 0 1 1" and the next "1 1 5 2". The table
    // below relies on both pieces.
    m.searches = {{"MS Sans Serif", false, false, 1, {{"/usr/share/fonts/DejaVuSans.ttf", 0}}},
                  {"", true, true, 5, {{"/f/a.ttc", 3}, {"/f/b.ttf", 0}}},
                  {"Times New Roman", true, false, 2, {}}};
    return m;
}

TEST(FaceMemory, ReadsWhatItWrites)
{
    const Memory m = SampleMemory();
    const std::string text = plat::facememory::Format(m);
    Memory back;
    std::string error;
    ASSERT_TRUE(plat::facememory::Parse(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back, m);
    // Equal values alone would let the writer choose between spellings. Formatting the memory read
    // back must give the same bytes, so one memory has one text.
    EXPECT_EQ(plat::facememory::Format(back), text);
}

// Each case spoils a good text in one place. Whatever the damage, Parse must return false, name a
// reason and hand back an empty memory, so that no half-read answer can be used.
TEST(FaceMemory, RefusesWhatItDidNotWrite)
{
    const std::string good = plat::facememory::Format(SampleMemory());
    // Changes the first match only. A piece that is not found is reported at once and the good
    // text comes back unchanged, which then also fails the case, so a stale entry in the table
    // cannot pass unnoticed.
    const auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    // Cutting four bytes drops exactly "end" and its line feed: every line left is whole, and just
    // the missing end tells that the text is short. In the same way the count in "0 0 1 2" or a
    // removed file line contradicts the lines around it, though each line can be read by itself.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"truncated mid-line", good.substr(0, good.size() / 2)},
        {"truncated before the end line", good.substr(0, good.size() - 4)},
        {"another version", replaced("cubbit-faces 1", "cubbit-faces 2")},
        {"text after the end", good + "face =x 0 0 0 0\n"},
        {"an unknown line", replaced("\nend\n", "\nfont x\nend\n")},
        {"two spaces", replaced("fontconfig 21401", "fontconfig  21401")},
        {"a negative version", replaced("fontconfig 21401", "fontconfig -1")},
        {"a bad escape", replaced("a%20b", "a%2")},
        {"a lower-case escape", replaced("50%25%0Aodd", "50%25%0aodd")},
        {"a raw control byte", replaced("a%20b", "a\tb")},
        {"env out of order", replaced("env HOME", "env AAA")},
        {"an env without a value", replaced("env LC_ALL !", "env LC_ALL")},
        {"a relative path", replaced("path /etc/fonts/conf.d", "path etc/fonts/conf.d")},
        {"a path kind", replaced(" d 0 ", " x 0 ")},
        {"nanoseconds beyond a second", replaced("999999999", "1000000000")},
        {"a number too large", replaced("1234567890123", "99999999999999999999999")},
        {"a step past the last", replaced(" 1 1 5 2", " 1 1 6 2")},
        {"more files than steps", replaced("0 0 1 1", "0 0 1 2")},
        {"a missing file line", replaced("\nfile /f/b.ttf 0", "")},
        {"a negative index", replaced("/f/a.ttc 3", "/f/a.ttc -3")},
        {"a face twice", replaced("=Times%20New%20Roman 1 0", "=MS%20Sans%20Serif 0 0")},
        {"a face name without =", replaced("face =MS", "face MS")},
    };
    for (const auto& c : cases) {
        // Starts out filled, so the comparison with an empty memory shows that a refusal clears
        // the result instead of leaving the caller's old values in it.
        Memory out = SampleMemory();
        std::string error;
        EXPECT_FALSE(plat::facememory::Parse(c.text, out, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(out, Memory{}) << c.what;
    }
}

TEST(FaceMemory, BoundsHoldOnLongInputs)
{
    std::string error;
    Memory out;
    // One byte over the limit is enough to be refused.
    EXPECT_FALSE(plat::facememory::Parse(std::string(plat::facememory::kMaxBytes + 1, '\n'), out, error));
    EXPECT_FALSE(plat::facememory::Parse(std::string(1u << 20, '\n'), out, error)); // too many lines
    std::string text = "cubbit-faces 1\nrules x\nfontconfig 1\nprogram =p\n";
    // The "<=" makes one search more than the limit. The number in each name keeps the names
    // different, because a face given twice is refused for another reason.
    for (size_t i = 0; i <= plat::facememory::kMaxSearches; ++i)
        text += "face =f" + std::to_string(i) + " 0 0 0 0\n";
    EXPECT_FALSE(plat::facememory::Parse(text + "end\n", out, error));
    // Other faults would make Parse return false as well, so the reason is checked to be sure the
    // search limit was the one that struck.
    EXPECT_NE(error.find("too many face"), std::string::npos) << error;
    // The slash and kMaxField letters make a path one character longer than a field may be; the
    // rest of the text is a small well-formed memory.
    const std::string longPath = "cubbit-faces 1\nrules x\nfontconfig 1\nprogram =p\npath /" +
                                 std::string(plat::facememory::kMaxField, 'a') + " none\nend\n";
    EXPECT_FALSE(plat::facememory::Parse(longPath, out, error));
}

// The faces and styles the game asks for.
struct FaceCase {
    const char* face;
    int32_t weight;
    bool italic;
};
// The order matters: tests pick answers by index. Counted from 0, entry 1 is the bold MS Sans
// Serif, 8 the plain Times New Roman and 11 Courier New. New faces belong at the end, or those
// indices have to move with them.
constexpr FaceCase kGameFaces[] = {
    {"MS Sans Serif", 400, false},   {"MS Sans Serif", 700, false}, {"MS Sans Serif", 400, true},
    {"MS Sans Serif", 700, true},    {"SmallFonts", 400, false},    {"Small Fonts", 700, false},
    {"Arial", 400, false},           {"System", 700, false},        {"Times New Roman", 400, false},
    {"Times New Roman", 700, true},  {"MS Serif", 400, true},       {"Courier New", 400, false},
    {"Fixedsys", 700, false},        {"Terminal", 400, true},       {"No Such Face", 400, false},
    {"", 400, false},
};

// A configuration of the test's own (a fonts folder, a folder of further
// configuration files, a user configuration folder) whose files all carry
// a time in the past, so that any change the test makes shows in them.
class RememberedFaces : public ::testing::Test {
protected:
    // Tests with a table of cases call TearDown and SetUp again for each case, so this has to
    // build everything from nothing and must follow a TearDown: otherwise m_Saved would record the
    // test's own variables as the ones to restore.
    void SetUp() override
    {
        const fs::path system = "/usr/share/fonts/truetype/dejavu";
        // All four fonts are asked for up front, although the mono font is not copied here: a
        // later case copies it in as its change. A skip leaves m_Root empty, and TearDown still
        // runs after it.
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSansMono.ttf"})
            if (!fs::exists(system / f))
                GTEST_SKIP() << "the DejaVu fonts are not installed";
        // The stock font is made from the system's configuration first: it
        // outlives the test.
        plat::StockFont();
        // The process number keeps test processes that run side by side out of each other's
        // folders.
        m_Root = fs::temp_directory_path() / ("cubbit-faces-" + std::to_string(::getpid()));
        // Clears what an earlier run with the same number may have left, since copy_file fails on
        // a file that exists.
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "fonts");
        fs::create_directories(m_Root / "conf.d");
        fs::create_directories(m_Root / "xdg");
        fs::copy_file(system / "DejaVuSans.ttf", m_Root / "fonts" / "DejaVuSans.ttf");
        fs::copy_file(system / "DejaVuSans-Bold.ttf", m_Root / "fonts" / "DejaVuSans-Bold.ttf");
        // The new file name makes the source of an answer visible: the configuration renames this
        // font's family to Times New Roman, so "Serif.ttf" means it was found under the game's
        // name.
        fs::copy_file(system / "DejaVuSerif.ttf", m_Root / "fonts" / "Serif.ttf");
        WriteConfiguration(m_Root / "fonts.conf", "");
        // Has to come after the last file is written, as each write sets a fresh time. An hour is
        // far more than the step of a file system's clock.
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(m_Root))
            fs::last_write_time(entry.path(), past);
        // The recursive walk yields the entries below the root but not the root itself.
        fs::last_write_time(m_Root, past);
        // LANG is saved although it is not set here, because one case changes it. A missing
        // variable is kept as nullopt, so it can be unset again rather than set to an empty text.
        for (const char* name : {"FONTCONFIG_FILE", "XDG_CONFIG_HOME", "LANG"}) {
            const char* value = std::getenv(name);
            m_Saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("FONTCONFIG_FILE", (m_Root / "fonts.conf").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_Root / "xdg").c_str(), 1);
        // Inside the fixture Memory() is the path of the memory file and hides the type of the
        // same name.
        plat::SetRememberedFacesFile(Memory().string());
        plat::ForgetFaceSearchesForTesting();
    }

    // Runs after a skipped or failed test too, and between the cases of a table. m_Saved is not
    // emptied: each further SetUp finds the variables already restored, so the entries it adds
    // repeat the same values.
    void TearDown() override
    {
        for (const auto& [name, value] : m_Saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        // An empty name turns the remembering off, so later tests in this process neither read nor
        // write a memory.
        plat::SetRememberedFacesFile("");
        plat::ForgetFaceSearchesForTesting();
        // A test that stops early on a failed assertion would otherwise leave its fault in place
        // for the next one.
        plat::SetAtomicWriteFaultForTesting({});
        if (!m_Root.empty())
            fs::remove_all(m_Root);
    }

    // The cache folder lies under the root, so the test's font cache goes away with it. The two
    // includes may be missing: the user's file does not exist until a case creates it. `extra`
    // lands just before the closing tag. The stream is a temporary, so the file is complete when
    // this returns.
    void WriteConfiguration(const fs::path& file, const std::string& extra) const
    {
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                            << "<dir>" << (m_Root / "fonts").string() << "</dir>\n"
                            << "<cachedir>" << (m_Root / "cache").string() << "</cachedir>\n"
                            << "<include ignore_missing=\"yes\">" << (m_Root / "conf.d").string() << "</include>\n"
                            << "<include ignore_missing=\"yes\">" << (m_Root / "xdg" / "fontconfig" / "fonts.conf").string()
                            << "</include>\n"
                            << "<match target=\"scan\"><test name=\"family\"><string>DejaVu Serif</string></test>"
                            << "<edit name=\"family\" mode=\"assign\"><string>Times New Roman</string></edit></match>\n"
                            << extra << "</fontconfig>\n";
    }

    // SetUp does not create the folder this lies in; the first write of the memory has to do it.
    fs::path Memory() const { return m_Root / "cache-of-the-game" / "faces"; }

    // The file each game face and style draws with, after the finder forgot
    // what it had found; `loads` counts fontconfig's configuration loads.
    std::vector<std::string> Files(int& loads)
    {
        // Makes each call stand for a new start of the game: nothing found earlier in the process
        // can answer, just the memory file or fontconfig.
        plat::ForgetFaceSearchesForTesting();
        // The counter runs on for the whole process, so the difference is what counts: 0 when the
        // memory answered for all the faces, 1 when fontconfig was loaded once and served the
        // rest.
        const int before = plat::FontconfigLoadsForTesting();
        std::vector<std::string> files;
        for (const FaceCase& c : kGameFaces) {
            plat::FontSpec spec;
            spec.height = 12;
            spec.face = c.face;
            spec.weight = c.weight;
            spec.italic = c.italic;
            plat::FontHandle font = plat::CreateTextFont(spec);
            files.push_back(plat::FontFile(font));
            plat::DestroyFont(font);
        }
        loads = plat::FontconfigLoadsForTesting() - before;
        return files;
    }

    // Fontconfig's own answer, no memory involved.
    std::vector<std::string> FontconfigFiles()
    {
        // Switches the memory off just for this call. The file itself stays as it is, so a test
        // can ask this after spoiling the file and before the start it wants to check.
        plat::SetRememberedFacesFile("");
        int loads = 0;
        std::vector<std::string> files = Files(loads);
        plat::SetRememberedFacesFile(Memory().string());
        return files;
    }

    // Replaces the first `from` in the memory file with `to`.
    void EditMemory(const std::string& from, const std::string& to) const
    {
        std::ifstream in(Memory());
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        const size_t at = s.find(from);
        // A failed assertion leaves this helper but not the test that called it; the test goes on
        // with the memory unedited.
        ASSERT_NE(at, std::string::npos) << from;
        s.replace(at, from.size(), to);
        std::ofstream(Memory(), std::ios::trunc) << s;
    }

    fs::path m_Root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_Saved;
};

// The first start has no memory, loads fontconfig once and writes the file; the second must give
// the same answers with no load. Fontconfig's own answer is taken first as the measure for both.
TEST_F(RememberedFaces, AnswerAsFontconfigDoesWithoutLoadingIt)
{
    // The test's configuration, then the system's.
    for (const bool own : {true, false}) {
        if (!own)
            ::unsetenv("FONTCONFIG_FILE");
        // The second round must not begin with the memory of the first, or its first start would
        // not be the one that writes.
        fs::remove(Memory());
        const std::vector<std::string> fontconfig = FontconfigFiles();
        EXPECT_FALSE(fs::exists(Memory())) << "written without a memory file set";
        int loads = 0;
        EXPECT_EQ(Files(loads), fontconfig) << own;
        EXPECT_EQ(loads, 1) << own;
        ASSERT_TRUE(fs::exists(Memory())) << own;
        EXPECT_EQ(Files(loads), fontconfig) << own;
        EXPECT_EQ(loads, 0) << own;
        // Exact files are known just for the test's own folder; what the system's configuration
        // answers differs between machines.
        if (own) {
            EXPECT_EQ(fs::path(fontconfig[8]).filename(), "Serif.ttf"); // Times New Roman by its own name
            EXPECT_EQ(fs::path(fontconfig[1]).filename(), "DejaVuSans-Bold.ttf");
        }
    }
}

TEST_F(RememberedFaces, AChangeFallsBackToFontconfigAndIsRemembered)
{
    const fs::path fonts = m_Root / "fonts";
    // Some changes change the answer: the face at `index` of the table then
    // draws with `file`.
    const struct {
        const char* what;
        std::function<void()> change;
        int index = -1;
        // Left null when the change need not alter an answer. The case then checks agreement with
        // fontconfig and the loads, not a certain file.
        const char* file = nullptr;
    } cases[] = {
        {"a configuration file changed", [&] { WriteConfiguration(m_Root / "fonts.conf", "<!-- changed -->\n"); }},
        {"a new file in a configuration folder",
         [&] {
             // The added file sets nothing, so the answers stay the same. The new entry in the
             // folder alone must be enough to distrust the memory.
             std::ofstream(m_Root / "conf.d" / "99-more.conf") << "<?xml version=\"1.0\"?>\n<fontconfig/>\n";
         }},
        {"a new user configuration",
         [&] {
             // This path was absent when the memory was written, so absence has to be remembered
             // as well as presence.
             fs::create_directories(m_Root / "xdg" / "fontconfig");
             std::ofstream(m_Root / "xdg" / "fontconfig" / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig/>\n";
         }},
        {"a new file in a font folder",
         [&] { fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", fonts / "Mono.ttf"); }, 11,
         "Mono.ttf"},
        {"a font file removed", [&] { fs::remove(fonts / "Serif.ttf"); }, 8, "DejaVuSans.ttf"},
        {"another locale", [] { ::setenv("LANG", "de_DE.UTF-8", 1); }},
        {"another configuration file named",
         [&] {
             // The new file says the same as the old one, which stays untouched: just the
             // variable's value differs.
             WriteConfiguration(m_Root / "other.conf", "");
             ::setenv("FONTCONFIG_FILE", (m_Root / "other.conf").c_str(), 1);
         }},
        {"a memory cut short",
         [&] {
             const auto size = fs::file_size(Memory());
             fs::resize_file(Memory(), size / 2);
         }},
        {"a memory of garbage", [&] { std::ofstream(Memory()) << "\x01\x02 not a memory\n"; }},
        {"a memory naming a file that is gone", [&] { EditMemory("/Serif.ttf", "/Gone.ttf"); }},
        {"a memory of other face rules", [&] { EditMemory("\nrules ", "\nrules 0"); }},
        {"a memory of another fontconfig", [&] { EditMemory("\nfontconfig ", "\nfontconfig 1"); }},
    };
    // One round has three parts: fill the memory and see it used, make the change and see
    // fontconfig asked, then see the new memory used.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the SetUp that ran before the test, or the last case's changes, so that no change
        // is seen on top of another.
        TearDown();
        SetUp();
        int loads = 0;
        Files(loads);
        ASSERT_EQ(loads, 1);
        Files(loads);
        // Without this proof that the memory was in use, the single load after the change would
        // show nothing.
        ASSERT_EQ(loads, 0);
        c.change();
        // Asked after the change, as the right answer may have moved: with Serif.ttf removed,
        // entry 8 becomes DejaVuSans.ttf.
        const std::vector<std::string> fontconfig = FontconfigFiles();
        EXPECT_EQ(Files(loads), fontconfig);
        EXPECT_EQ(loads, 1) << "the memory was used after the change";
        if (c.file != nullptr)
            EXPECT_EQ(fs::path(fontconfig[size_t(c.index)]).filename(), c.file);
        // Written anew: the next start takes it.
        EXPECT_EQ(Files(loads), fontconfig);
        EXPECT_EQ(loads, 0) << "the memory was not written anew";
    }
}

TEST_F(RememberedFaces, AFailedWriteOnlyCostsTheNextStartALoad)
{
    // Fails the last step of the write, the rename, with "no space left", when the new text may
    // already lie in a file beside the target.
    plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Rename, ENOSPC, 0, 0});
    const std::vector<std::string> fontconfig = FontconfigFiles();
    int loads = 0;
    EXPECT_EQ(Files(loads), fontconfig);
    EXPECT_FALSE(fs::exists(Memory()));
    // The folder has been made but holds nothing, so the unfinished file was removed again.
    EXPECT_TRUE(fs::is_empty(Memory().parent_path()));
    plat::SetAtomicWriteFaultForTesting({});
    EXPECT_EQ(Files(loads), fontconfig);
    // With the fault gone, this start still finds no memory, loads once and now writes it; the
    // next one loads nothing.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Files(loads), fontconfig);
    EXPECT_EQ(loads, 0);
}

// Whatever stands at the memory's place is only read when it is a regular
// file (a named pipe there once stopped every start for good), and is
// replaced by the new memory, never written through: a link to a player's
// file once turned that file into the memory's text.
TEST_F(RememberedFaces, APipeOrALinkInTheMemorysPlaceIsReplacedAndNothingElseIsTouched)
{
    // Both names lie beside the root folder and not in it, so TearDown does not remove them. Each
    // round resets them, and the end of the test deletes them.
    const fs::path precious = m_Root.string() + "-precious.baby";
    const fs::path nowhere = m_Root.string() + "-nowhere";
    const std::string kept = "a saved baby, not a memory";
    const struct {
        const char* what;
        std::function<void()> place;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(Memory().c_str(), 0600), 0); }},
        {"a link to a player's file", [&] { fs::create_symlink(precious, Memory()); }},
        {"a dangling link", [&] { fs::create_symlink(nowhere, Memory()); }},
        {"a link to a pipe",
         [&] {
             ASSERT_EQ(::mkfifo(nowhere.c_str(), 0600), 0);
             fs::create_symlink(nowhere, Memory());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Written afresh in each round, so damage done in one case cannot show up as a failure of
        // the next.
        std::ofstream(precious, std::ios::trunc) << kept;
        fs::remove(nowhere);
        // The case puts its entry where no memory has been written yet, so the folder must be made
        // by hand.
        fs::create_directories(Memory().parent_path());
        c.place();
        const std::vector<std::string> fontconfig = FontconfigFiles();
        int loads = 0;
        EXPECT_EQ(Files(loads), fontconfig);
        EXPECT_EQ(loads, 1);
        // symlink_status looks at the entry itself. A plain status would follow a link to the
        // player's file and call it regular.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Memory()))) << "the memory did not replace the entry";
        std::ifstream in(precious);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kept);
        const fs::file_status nowhereStatus = fs::symlink_status(nowhere);
        // Nothing there, or still a pipe, are the two states the cases set up. A regular file
        // would mean that the text went through the link.
        EXPECT_TRUE(!fs::exists(nowhereStatus) || fs::is_fifo(nowhereStatus)) << "written through the link";
        // The memory written in its place is taken by the next start.
        EXPECT_EQ(Files(loads), fontconfig);
        EXPECT_EQ(loads, 0);
    }
    fs::remove(precious);
    fs::remove(nowhere);
}

// A remembered file that gives no face (any regular file can be named, and
// a font can be replaced while the folders keep their times) sends that face
// to fontconfig, and the memory is written anew; before, the face had no
// font at every start while the system stayed the same.
TEST_F(RememberedFaces, ARememberedFileThatIsNoFontIsAskedOfFontconfigAgain)
{
    // Lies outside the root, so making it does not touch the times of the folders in the test's
    // configuration.
    const fs::path junk = m_Root.string() + "-junk";
    const std::string serif = (m_Root / "fonts" / "Serif.ttf").string();
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a text file", "not a font at all\n"},
        {"an empty file", ""},
        {"a font cut short", [&] {
             // Gives the first 200 bytes of a real font, so the file begins like one and then
             // ends. The table is built once, while the fixture's first copy of the font exists.
             std::ifstream in(serif, std::ios::binary);
             std::string head(200, '\0');
             in.read(head.data(), std::streamsize(head.size()));
             return head;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        fs::remove_all(junk);
        fs::create_directories(junk);
        const fs::path named = junk / "Serif.ttf";
        std::ofstream(named, std::ios::binary) << c.bytes;
        int loads = 0;
        const std::vector<std::string> first = Files(loads);
        ASSERT_EQ(loads, 1);
        // The edit below replaces this very path, so the answer for Times New Roman has to be the
        // serif copy before it means anything.
        ASSERT_EQ(first[8], serif);
        EditMemory(serif, named.string());
        Files(loads);
        // The named file exists and is regular, so only trying to open it as a font can show that
        // the memory is wrong.
        EXPECT_EQ(loads, 1) << "the file that is no font was not sent to fontconfig";
        EXPECT_EQ(Files(loads), first);
        EXPECT_EQ(loads, 0) << "the memory was not written anew";
        std::ifstream in(Memory());
        const std::string text(std::istreambuf_iterator<char>(in), {});
        // The new memory must have dropped the bad name, not merely gone round it.
        EXPECT_EQ(text.find(named.string()), std::string::npos);
    }
    fs::remove_all(junk);
}

} // namespace
