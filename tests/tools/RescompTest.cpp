#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Dialog.h"
#include "rescomp/Script.h"

namespace fs = std::filesystem;
using plat::ResName;

namespace {

class RescompTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("cubbit-rescomp-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "art");
        Write("art/pal.bmp", "BM palette bytes");
        Write("art/icon.ico", "icon bytes");
        Write("art/arrow.cur", "cursor bytes");
        Write("bubble.flh", std::string("flh\0bytes", 9));
        Write("note.txt", "a\r\nb");
        Write("items.bin", "item table");
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }

    // Compiles a script written into the test folder and reads the pack back.
    void Compile(const std::string& script, plat::ResourcePack& pack, std::vector<std::string>* inputs = nullptr)
    {
        Write("module.rcs", script);
        std::vector<uint8_t> bytes = rescomp::CompileScript((folder / "module.rcs").string(), inputs);
        std::string error;
        ASSERT_TRUE(pack.Parse(bytes, error)) << error;
    }

    // The message a script is refused with, or "" when it compiles.
    std::string Refusal(const std::string& script)
    {
        try {
            rescomp::CompileScriptText(script, "bad.rcs", folder.string());
        } catch (const rescomp::ScriptError& e) {
            return e.message;
        }
        return "";
    }

    fs::path folder;
};

std::string Bytes(const plat::ResourcePack& pack, ResName type, ResName name)
{
    const plat::ResourceObject* e = pack.Find(type, name);
    return e == nullptr ? "<missing>" : std::string(reinterpret_cast<const char*>(pack.Data(*e)), e->size);
}

} // namespace

TEST_F(RescompTest, EveryResourceKindRoundTrips)
{
    const std::string script = R"(# every kind of resource
STRINGTABLE
1000 "Fixture \"Toy\"\tTab"
1004 ""
5600 "Line\r\nbreak \x41"
END

MENU 200
POPUP "&File"
  MENUITEM "&New" 100 CHECKED
  MENUITEM SEPARATOR
  POPUP "Recent" GRAYED
    MENUITEM "One" 101
  END
END
MENUITEM "About" 102 GRAYED CHECKED
END

ACCELERATORS MainKeys
"a" 100
"Z" 101 SHIFT
112 102 CONTROL ALT
END

DIALOG 176 "Warning" 244 143 "MS Sans Serif" 8
DEFPUSHBUTTON 1 "OK" 95 109 55 14
LTEXT -1 "" 7 6 228 95
CHECKBOX 1105 "Don't Show" 65 129 114 9
SCROLLBAR 100 "" 7 110 80 9
EDITTEXT 200 "" 90 110 24 10
END

BITMAP 504 "art/pal.bmp"
ICON AppIcon "art\\icon.ico"
CURSOR 1000 "art/arrow.cur"
RESOURCE BMP Palette "art/pal.bmp"
RESOURCE FLH "Bubble Big" "bubble.flh"
RESOURCE TXT Note "note.txt"
RESOURCE 10 1003 "items.bin"
)";
    plat::ResourcePack pack;
    std::vector<std::string> inputs;
    ASSERT_NO_FATAL_FAILURE(Compile(script, pack, &inputs));

    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::String), ResName::Number(1000)), "Fixture \"Toy\"\tTab");
    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::String), ResName::Number(1004)), "");
    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::String), ResName::Number(5600)), "Line\r\nbreak A");

    using Item = plat::MenuItemTemplate;
    plat::MenuTemplate menu;
    Item file{Item::Popup, 0, 0, "&File", {}};
    file.items.push_back(Item{Item::Command, plat::menuflag::Checked, 100, "&New", {}});
    file.items.push_back(Item{Item::Separator, 0, 0, "", {}});
    Item recent{Item::Popup, plat::menuflag::Grayed, 0, "Recent", {}};
    recent.items.push_back(Item{Item::Command, 0, 101, "One", {}});
    file.items.push_back(recent);
    menu.items.push_back(file);
    menu.items.push_back(Item{Item::Command, plat::menuflag::Grayed | plat::menuflag::Checked, 102, "About", {}});
    const plat::ResourceObject* e = pack.Find(ResName::Number(plat::rt::Menu), ResName::Number(200));
    ASSERT_NE(e, nullptr);
    plat::MenuTemplate menuBack;
    std::string error;
    ASSERT_TRUE(plat::DecodeMenu(pack.Data(*e), e->size, menuBack, error)) << error;
    EXPECT_EQ(menuBack, menu);

    const std::vector<plat::AcceleratorTemplate> keys = {
        {0, 'a', 100},
        {plat::accelflag::Shift, 'Z', 101},
        {plat::accelflag::VirtualKey | plat::accelflag::Control | plat::accelflag::Alt, 112, 102},
    };
    e = pack.Find(ResName::Number(plat::rt::Accelerator), ResName::Text("MAINKEYS"));
    ASSERT_NE(e, nullptr);
    std::vector<plat::AcceleratorTemplate> keysBack;
    ASSERT_TRUE(plat::DecodeAccelerators(pack.Data(*e), e->size, keysBack, error)) << error;
    EXPECT_EQ(keysBack, keys);

    plat::DialogTemplate dialog{"Warning", 244, 143, "MS Sans Serif", 8, {}};
    dialog.controls.push_back({1, 1, "OK", 95, 109, 55, 14});
    dialog.controls.push_back({3, -1, "", 7, 6, 228, 95});
    dialog.controls.push_back({2, 1105, "Don't Show", 65, 129, 114, 9});
    dialog.controls.push_back({int32_t(plat::ControlKind::HScrollBar), 100, "", 7, 110, 80, 9});
    dialog.controls.push_back({int32_t(plat::ControlKind::EditBox), 200, "", 90, 110, 24, 10});
    e = pack.Find(ResName::Number(plat::rt::Dialog), ResName::Number(176));
    ASSERT_NE(e, nullptr);
    plat::DialogTemplate dialogBack;
    ASSERT_TRUE(plat::DecodeDialog(pack.Data(*e), e->size, dialogBack, error)) << error;
    EXPECT_EQ(dialogBack, dialog);

    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::Bitmap), ResName::Number(504)), "BM palette bytes");
    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::Icon), ResName::Text("appicon")), "icon bytes");
    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::Cursor), ResName::Number(1000)), "cursor bytes");
    EXPECT_EQ(Bytes(pack, ResName::Text("bmp"), ResName::Text("PALETTE")), "BM palette bytes");
    EXPECT_EQ(Bytes(pack, ResName::Text("flh"), ResName::Text("bubble big")), std::string("flh\0bytes", 9));
    EXPECT_EQ(Bytes(pack, ResName::Text("TXT"), ResName::Text("Note")), "a\r\nb");
    EXPECT_EQ(Bytes(pack, ResName::Number(plat::rt::RcData), ResName::Number(1003)), "item table");
    EXPECT_EQ(pack.Entries().size(), 3u + 3u + 7u);

    // Every file read is a dependency, the script first.
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.front(), (folder / "module.rcs").string());
    EXPECT_NE(std::find(inputs.begin(), inputs.end(), (folder / "items.bin").string()), inputs.end());
}

// A script holding raw bytes: the literal's bytes, zeros included.
template <size_t N>
std::string Raw(const char (&text)[N])
{
    return std::string(text, N - 1);
}

// Found by fuzzing: a named file that is a folder ended the compiler with a
// stream exception, and raw zero or control bytes inside quoted texts went
// into the pack (a string the format forbids, a file name cut at the zero).
TEST_F(RescompTest, EveryControlKeywordGivesItsControlKind)
{
    plat::ResourcePack pack;
    ASSERT_NO_FATAL_FAILURE(Compile("DIALOG 5 \"t\" 100 100 \"f\" 8\n"
                                    "PUSHBUTTON 1 \"a\" 0 0 1 1\nDEFPUSHBUTTON 2 \"b\" 0 0 1 1\n"
                                    "CHECKBOX 3 \"c\" 0 0 1 1\nLTEXT 4 \"d\" 0 0 1 1\nCTEXT 5 \"e\" 0 0 1 1\n"
                                    "GROUPBOX -1 \"f\" 0 0 1 1\nEDITTEXT 7 \"\" 0 0 1 1\n"
                                    "SCROLLBAR 8 \"\" 0 0 1 1\nGRAYFRAME 9 \"\" 0 0 1 1\n"
                                    "LISTBOX 10 \"\" 0 0 1 1\nEND\n",
                                    pack));
    const plat::ResourceObject* e = pack.Find(ResName::Number(plat::rt::Dialog), ResName::Number(5));
    ASSERT_NE(e, nullptr);
    plat::DialogTemplate dialog;
    std::string error;
    ASSERT_TRUE(plat::DecodeDialog(pack.Data(*e), e->size, dialog, error)) << error;
    using K = plat::ControlKind;
    const K kinds[] = {K::PushButton, K::DefPushButton, K::CheckBox, K::Static, K::CenteredStatic,
                       K::GroupBox, K::EditBox, K::HScrollBar, K::Frame, K::ListBox};
    ASSERT_EQ(dialog.controls.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(dialog.controls[i].kind, static_cast<int>(kinds[i])) << i;
}

TEST_F(RescompTest, FoldersAndRawControlBytesAreRefusedWithFileAndLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\nBITMAP 1 \"art\"\n", "bad.rcs:2: cannot read file 'art': it is a folder, not a file"},
        {"RESOURCE TXT Note \"art/\"\n", "bad.rcs:1: cannot read file 'art/': it is a folder, not a file"},
        {Raw("STRINGTABLE\n1 \"a\0b\"\nEND\n"), "bad.rcs:2: a quoted text holds the raw control byte 0x00"},
        {Raw("RESOURCE TXT Note \"note.txt\0.x\"\n"), "bad.rcs:1: a quoted text holds the raw control byte 0x00"},
        {Raw("STRINGTABLE\n\n1 \"a\x01z\"\nEND\n"), "bad.rcs:3: a quoted text holds the raw control byte 0x01"},
        {Raw("DIALOG 1 \"t\x1b\" 10 10 \"f\" 8\nEND\n"), "bad.rcs:1: a quoted text holds the raw control byte 0x1B"},
        {Raw("MENU 1\nMENUITEM \"a\tb\" 2\nEND\n"), "bad.rcs:2: a quoted text holds the raw control byte 0x09"},
        {Raw("STRINGTABLE\n1 \"a\x7f\"\nEND\n"), "bad.rcs:2: a quoted text holds the raw control byte 0x7F"},
    };
    for (const auto& [script, message] : cases)
        EXPECT_EQ(Refusal(script).rfind(message, 0), 0u) << "gave: " << Refusal(script);
    // The escapes still make the same characters.
    EXPECT_EQ(Refusal("STRINGTABLE\n1 \"a\\tb\\x01\"\nEND\n"), "");

    // A script that is itself a folder.
    try {
        rescomp::CompileScript((folder / "art").string());
        ADD_FAILURE() << "a folder compiled";
    } catch (const rescomp::ScriptError& e) {
        EXPECT_NE(e.message.find("is a folder, not a file"), std::string::npos) << e.message;
    }
}

TEST_F(RescompTest, BadScriptsAreRefusedWithFileAndLine)
{
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"# nothing\nFROB 1 \"x\"\n", "bad.rcs:2: unknown resource statement 'FROB'"},
        {"\nSTRINGTABLE\n1 \"a\"\n", "bad.rcs:2: STRINGTABLE block has no END"},
        {"MENU 1\nPOPUP \"a\"\nMENUITEM \"b\" 2\nEND\n", "bad.rcs:1: MENU block has no END"},
        {"END\n", "bad.rcs:1: END without a block"},
        {"STRINGTABLE\n1 \"a\"\n1 \"b\"\nEND\n", "bad.rcs:3: string id 1 is defined twice"},
        {"STRINGTABLE\n65536 \"a\"\nEND\n", "bad.rcs:2: expected a string id from 0 to 65535"},
        {"STRINGTABLE\n1 \"open\nEND\n", "bad.rcs:2: unterminated text"},
        {"STRINGTABLE\n1 \"a\\x00\"\nEND\n", "bad.rcs:2: a text cannot hold a zero character"},
        {"STRINGTABLE\n1 \"a\" 2\nEND\n", "bad.rcs:2: unexpected text at the end of the line"},
        {"RESOURCE TXT Note \"../secret.txt\"\n", "bad.rcs:1: file name '../secret.txt' climbs out"},
        {"RESOURCE TXT Note \"art\\\\..\\\\..\\\\x.txt\"\n", "bad.rcs:1: file name 'art\\..\\..\\x.txt' climbs out"},
        {"BITMAP 1 \"/etc/passwd\"\n", "bad.rcs:1: file name '/etc/passwd' must be relative"},
        {"\n\nICON 1 \"missing.ico\"\n", "bad.rcs:3: cannot read file 'missing.ico'"},
        {"RESOURCE TXT Note \"note.txt\"\nRESOURCE txt NOTE \"note.txt\"\n", "bad.rcs:2: resource \"txt\" \"NOTE\" is defined twice"},
        {"RESOURCE TXT 70000 \"note.txt\"\n", "bad.rcs:1: expected a resource name or number from 0 to 65535"},
        {"MENU 1\nMENUITEM \"b\"\nEND\n", "bad.rcs:2: expected a command id"},
        {"MENU 1\nMENUITEM \"b\" 2 BOLD\nEND\n", "bad.rcs:2: unknown menu option 'BOLD'"},
        {"MENU 1\nBUTTON \"b\" 2\nEND\n", "bad.rcs:2: expected POPUP, MENUITEM or END in a menu"},
        {"ACCELERATORS 1\n\"ab\" 2\nEND\n", "bad.rcs:2: an accelerator key is one quoted character"},
        {"ACCELERATORS 1\n256 2\nEND\n", "bad.rcs:2: expected a virtual-key number from 1 to 255"},
        {"ACCELERATORS 1\n\"a\" 2 META\nEND\n", "bad.rcs:2: unknown accelerator modifier 'META'"},
        {"ACCELERATORS 1\n\"a\" 2 SHIFT SHIFT\nEND\n", "bad.rcs:2: accelerator modifier 'SHIFT' given twice"},
        {"DIALOG 1 \"t\" 10 10 \"f\" 8\nBUTTON 1 \"x\" 0 0 1 1\nEND\n", "bad.rcs:2: unknown control kind 'BUTTON'"},
        {"DIALOG 1 \"t\" 0 10 \"f\" 8\nEND\n", "bad.rcs:1: expected a width from 1 to 4096"},
        {"DIALOG 1 \"t\" 10 10 \"f\" 8\nEND\nDIALOG 1 \"u\" 10 10 \"f\" 8\nEND\n", "bad.rcs:3: resource 5 1 is defined twice"},
    };
    for (const Case& c : cases) {
        std::string message = Refusal(c.script);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "script:\n" << c.script << "gave: " << message;
    }

    std::string longName = "RESOURCE TXT " + std::string(256, 'n') + " \"note.txt\"\n";
    EXPECT_EQ(Refusal(longName).rfind("bad.rcs:1: resource name too long", 0), 0u) << Refusal(longName);
    std::string deep = "MENU 1\n";
    for (int i = 0; i < plat::kMaxMenuDepth; ++i)
        deep += "POPUP \"p\"\n";
    EXPECT_EQ(Refusal(deep).rfind("bad.rcs:9: menu popups nest deeper than 8", 0), 0u) << Refusal(deep);
    std::string allowed = "MENU 1\n";
    for (int i = 1; i < plat::kMaxMenuDepth; ++i)
        allowed += "POPUP \"p\"\n";
    for (int i = 0; i < plat::kMaxMenuDepth; ++i)
        allowed += "END\n";
    EXPECT_EQ(Refusal(allowed), "");
}

TEST_F(RescompTest, StateNameTablesRoundTripInlineAndFromAList)
{
    Write("states.txt", "# the states\nState\n\n  Sit  \r\nWalk\n");
    plat::ResourcePack pack;
    std::vector<std::string> inputs;
    Compile("STBL 1000 FILE \"states.txt\"\nSTBL 3000 \"None\" \"On \\\"top\\\"\"\n", pack, &inputs);
    EXPECT_EQ(Bytes(pack, ResName::Text("STBL"), ResName::Number(1000)), std::string("State\0Sit\0Walk\0\0", 16));
    EXPECT_EQ(Bytes(pack, ResName::Text("stbl"), ResName::Number(3000)), std::string("None\0On \"top\"\0\0", 15));
    EXPECT_NE(std::find_if(inputs.begin(), inputs.end(),
                  [](const std::string& f) { return f.find("states.txt") != std::string::npos; }),
        inputs.end());

    Write("blank.txt", "# nothing\n\n");
    Write("tab.txt", "a\tb\n");
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"STBL 1000\n", "bad.rcs:1: STBL needs at least one name"},
        {"STBL 1000 \"a\" \"\" \"b\"\n", "bad.rcs:1: a state name is empty"},
        {"STBL 1000 FILE \"blank.txt\"\n", "bad.rcs:1: STBL needs at least one name"},
        {"STBL 1000 FILE \"tab.txt\"\n", "tab.txt:1: a state name holds a control character"},
        {"STBL 1000 FILE \"../up.txt\"\n", "bad.rcs:1: file name '../up.txt' climbs out"},
        {"STBL 70000 \"a\"\n", "bad.rcs:1: expected a table number from 0 to 65535"},
        {"STBL 1 \"a\"\nSTBL 1 \"b\"\n", "bad.rcs:2: resource \"STBL\" 1 is defined twice"},
    };
    for (const Case& c : cases) {
        const std::string message = Refusal(c.script);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << "script:\n" << c.script << "gave: " << message;
    }
}
