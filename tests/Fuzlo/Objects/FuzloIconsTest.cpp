// The class icons and texts: one cache entry per class, filled from the
// class's add-on module. The modules are copies of the object tests' toy
// add-on (fixtures/Blocks.toy) whose resources the test replaces, so that
// each class brings exactly the picture and texts (or the damage) a case
// needs; Blocks.toy itself brings its drawn icon and both texts.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ObjectsFixture.h"

#include "Foundation/DownloadInfo.h"
#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Objects/FuzloIcons.h"
#include "Objects/FuzloText.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Sound/CDxSound.h"
#include "itemtable/ItemTable.h"
#include "support/BmpBuilder.h"

namespace fs = std::filesystem;

namespace {

// Checks how class icons and texts are fetched, cached and replaced by defaults, using module
// files written into the sandbox's Resource/Voda folder. A test puts its modules there, runs
// DownloadInfo::LoadAll, takes a copy of a catalogue record and asks FuzloIcons or FuzloText for
// that record's data. Both draw on one set of entries, so a text request alone also shows up in
// FuzloIcons::GetEntryCount. Modules must be in place before LoadAll, and the defaults are there
// only between Init and Kill. The cache, the catalogue and the load counter outlive a single test,
// so SetUp notes the counter and TearDown empties the rest.
const fs::path cBlocks = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "objects" / "Blocks.toy";
const fs::path cStray = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons" / "Stray.so";

using Bytes = std::vector<uint8_t>;

// Binary mode matters here: the bytes are a module whose offsets are read later, so no newline may
// be translated on the way in.
Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes AsBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// An 8-bit picture of w x h in the game palette.
Bytes Picture(int w, int h)
{
    // Pixel values stay within 60 to 69 and repeat along the diagonals; x = 7, y = 8 gives 15 % 10
    // = 5 and so 65.
    return AsBytes(testsupport::GamePaletteBitmap(w, h, [](int x, int y) { return uint8_t(60 + (x + y) % 10); }));
}

// The hook is a plain function and can carry no state, so the notes live in this static. It is
// shared by the tests of the program, which is why SetUp clears it.
std::vector<std::string>& IconNotes()
{
    static std::vector<std::string> s_Notes;
    return s_Notes;
}

// Copies the text into a string of its own, so a note stays valid whatever the caller does with
// its buffer afterwards.
void KeepNote(const char* text)
{
    IconNotes().emplace_back(text);
}

// Matches any part of any note since the last clear. Notes pile up through a test, so a check that
// something was not noted has to come before the step that notes it.
bool IconNoted(const std::string& part)
{
    for (const std::string& n : IconNotes())
        if (n.find(part) != std::string::npos)
            return true;
    return false;
}

// What a class module carries besides its item table and names.
struct ClassResources {
    // An empty optional leaves the resource out of the module altogether, which is a different
    // case from a resource that is there but damaged.
    std::optional<Bytes> bitmap;      // bitmap 1050
    std::optional<std::string> text0; // string 1100
    std::optional<std::string> text1; // string 1101
};

class FuzloIconsTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next line already needs the sandbox's program folder.
        ObjectsTest::SetUp();
        m_Voda = m_Sandbox.Program() / "Resource" / "Voda";
        fs::create_directories(m_Voda);
        IconNotes().clear();
        SetDsPrintHookForTesting(&KeepNote);
        // The load counter is not reset between tests, so its present value is kept as the zero
        // point for Loads().
        m_Loads = FuzloIcons::GetModuleLoadCount();
    }

    void TearDown() override
    {
        // The hook goes first, so that nothing said during the clean-up below lands in the notes.
        SetDsPrintHookForTesting(nullptr);
        FuzloIcons::self().Kill();
        DownloadInfo::GetToyInfo().RemoveAll();
        XLibraryList::s_FreeDLLs();
        ObjectsTest::TearDown();
    }

    // A toy module named <breed>.toy, the toy add-on's code with resources
    // of its own: two items of class `breed`, and what `res` holds.
    fs::path WriteClassModule(const std::string& breed, int16_t classID, const ClassResources& res)
    {
        // The code part: everything before the pack, whose offset the
        // trailer's first word gives.
        Bytes file = ReadAll(cBlocks);
        // The trailer is the last kPackTrailerSize bytes of the file, and t is where it starts.
        const size_t t = file.size() - plat::kPackTrailerSize;
        // Puts the offset together from four bytes, lowest first: 00 20 01 00 gives 0x12000, or
        // 73728. Resizing to it drops the old pack and the old trailer in one step.
        file.resize(size_t(file[t]) | size_t(file[t + 1]) << 8 | size_t(file[t + 2]) << 16 | size_t(file[t + 3]) << 24);
        std::string error;

        plat::ResourcePackWriter writer;
        // A refused resource fails the test with the writer's message but does not stop it, so the
        // module is still written without that resource.
        auto add = [&](uint32_t type, uint32_t name, Bytes data) {
            EXPECT_TRUE(writer.Add(plat::ResKey::Number(type), plat::ResKey::Number(name), std::move(data), error))
                << error;
        };
        add(plat::rt::String, 1000, AsBytes(breed));
        add(plat::rt::String, 1001, AsBytes(breed));
        // A module takes up two class ids, classID and the one after it: 11100 also uses 11101.
        // Modules listed together therefore need ids at least two apart. The cast is needed
        // because the sum is an int, which the braces would not narrow silently.
        add(plat::rt::RcData, 1003,
            itemtable::BuildTable({{"Sprite_Block", breed, classID, 0}, {"Sprite_Plain", breed + "Part", int16_t(classID + 1), 0}}));
        if (res.bitmap)
            add(plat::rt::Bitmap, 1050, *res.bitmap);
        if (res.text0)
            add(plat::rt::String, 1100, AsBytes(*res.text0));
        if (res.text1)
            add(plat::rt::String, 1101, AsBytes(*res.text1));
        const Bytes pack = writer.Build();
        // Must be made before anything is appended: at this point file.size() is the length of the
        // code part, which is exactly the offset at which the new pack will start.
        const Bytes trailer = plat::MakePackTrailer(uint32_t(file.size()), uint32_t(pack.size()));
        file.insert(file.end(), pack.begin(), pack.end());
        file.insert(file.end(), trailer.begin(), trailer.end());

        const fs::path path = m_Voda / (breed + ".toy");
        // Truncates, so writing the same breed again replaces the module. The stream closes when
        // the function returns, so the caller finds the file complete.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return path;
    }

    // copy_file without options throws if the target exists, so this works once per test.
    void CopyBlocks() { fs::copy_file(cBlocks, m_Voda / "Blocks.toy"); }

    // Item `item` of the class `breed` as the catalogue lists it.
    static LoadInfo Record(const std::string& breed, int item = 0)
    {
        // The catalogue is asked with a path relative to the program folder, with backslashes, not
        // with the path of the file on disk.
        const std::string dll = "\\Resource\\Voda\\" + breed + ".toy";
        const LoadInfo* found = DownloadInfo::FindLoadInfo(eLoadType_Voda, dll.c_str(), item);
        EXPECT_NE(found, nullptr) << breed;
        // Returns a copy, so a test may change the fields without touching the catalogue, and may
        // keep the record after the catalogue is emptied. An unknown class fails the test and
        // gives a blank record.
        return found != nullptr ? *found : LoadInfo();
    }

    int Loads() const { return FuzloIcons::GetModuleLoadCount() - m_Loads; }

    static plat::BitmapFacts Facts(plat::BitmapHandle bitmap)
    {
        plat::BitmapFacts facts;
        EXPECT_TRUE(plat::QueryBitmap(bitmap, facts));
        return facts;
    }

    // The module of a class is loaded no more: once the catalogue's
    // deferred releases are done, loading it now makes the only load, so
    // one release frees it and a second finds nothing.
    static bool NotHeld(const fs::path& path)
    {
        XLibraryList::s_FreeDLLs();
        plat::ModuleHandle h = plat::LoadModule(path.string());
        // A file that does not load at all counts as not held.
        if (h == nullptr)
            return true;
        // Two separate statements, so that the second release is tried whatever the first returns.
        // Were one reference left over, the load here would make it two, both releases would
        // succeed and the answer would be false.
        const bool first = plat::ReleaseModule(h);
        const bool second = plat::ReleaseModule(h);
        return first && !second;
    }

    fs::path m_Voda;
    int m_Loads = 0;
};

// ---- the program's defaults ----

TEST_F(FuzloIconsTest, InitLoadsTheDefaultsAtTheMenuCheckMarkSizeAndKillFreesThem)
{
    FuzloIcons& icons = FuzloIcons::self().Init();
    ASSERT_NE(icons.GetDefaultIcon(), nullptr);
    ASSERT_NE(icons.GetMouseIcon(), nullptr);
    for (plat::BitmapHandle icon : {icons.GetDefaultIcon(), icons.GetMouseIcon()}) {
        const plat::BitmapFacts f = Facts(icon);
        EXPECT_EQ(f.width, plat::SystemMetric(plat::sm::MenuCheckWidth));
        EXPECT_EQ(f.height, plat::SystemMetric(plat::sm::MenuCheckHeight));
    }
    FuzloText& text = FuzloText::self().Init();
    EXPECT_STREQ(text.GetDefaultText(0), "Newborn Infant Toddler Adult");
    EXPECT_STREQ(text.GetDefaultText(1), "Newborn Infant Toddler Adult");

    // Kept before Kill, since the getter returns null afterwards. That destroying the old handle
    // then fails shows that Kill really freed the bitmap and did not just forget it.
    const plat::BitmapHandle old = icons.GetDefaultIcon();
    icons.Kill();
    EXPECT_EQ(icons.GetDefaultIcon(), nullptr);
    EXPECT_EQ(icons.GetMouseIcon(), nullptr);
    EXPECT_FALSE(plat::DestroyBitmap(old));
}

// ---- records without class data ----

TEST_F(FuzloIconsTest, RecordsWithoutClassDataNeverLoadAModule)
{
    CopyBlocks();
    DownloadInfo::LoadAll();
    FuzloIcons& icons = FuzloIcons::self().Init();
    FuzloText& text = FuzloText::self().Init();
    // The data column states the rule: flag 0x1 rules class data out unless 0x8 or 0x10 is set
    // with it (0x9 = 0x1 + 0x8, 0x11 = 0x1 + 0x10).
    struct Case {
        const char* what;
        ELoadType type;
        uint32_t flags;
        bool data;
    } cases[] = {
        {"a personality", eLoadType_Personality, 0, false},
        {"flag 0x1 alone", eLoadType_Voda, 0x1, false},
        {"flag 0x1 with 0x8", eLoadType_Voda, 0x9, true},
        {"flag 0x1 with 0x10", eLoadType_Voda, 0x11, true},
        {"no flags", eLoadType_Voda, 0, true},
    };
    for (const Case& c : cases) {
        // A fresh copy per case. Only type and flags change, so the record still names a module
        // that could be loaded, and a zero load count means something.
        LoadInfo info = Record("Blocks");
        info.itsLoadType = c.type;
        info.itsFlags = c.flags;
        EXPECT_EQ(FuzloIcons::HasClassData(info), c.data) << c.what;
        // The getters are called only for records without class data; asking for the others would
        // load Blocks.toy and spoil the two zero counts at the end.
        if (!c.data) {
            EXPECT_EQ(icons.GetIcon(info), icons.GetDefaultIcon()) << c.what;
            EXPECT_STREQ(text.GetText(1, info), text.GetDefaultText(1)) << c.what;
        }
    }
    EXPECT_EQ(Loads(), 0);
    EXPECT_EQ(FuzloIcons::GetEntryCount(), 0);
}

// ---- classes with their own data ----

TEST_F(FuzloIconsTest, AClassIsLoadedOnceAndItsRecordsShareOneEntry)
{
    CopyBlocks();
    DownloadInfo::LoadAll();
    FuzloIcons& icons = FuzloIcons::self().Init();
    FuzloText& text = FuzloText::self().Init();

    // Two objects of the class: their records differ in the session id.
    LoadInfo first = Record("Blocks");
    LoadInfo second = first;
    first.itsClassID = 150;
    second.itsClassID = 151;
    const plat::BitmapHandle icon = icons.GetIcon(first);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, icons.GetDefaultIcon());
    EXPECT_EQ(icons.GetIcon(first), icon);
    EXPECT_EQ(icons.GetIcon(second), icon);
    EXPECT_STREQ(text.GetText(0, second), "Wooden blocks");
    EXPECT_STREQ(text.GetText(1, first), "Blocks to stack and topple");
    // Five requests, for the icon and for both texts through either record, cost a single load.
    EXPECT_EQ(Loads(), 1);
    ASSERT_EQ(FuzloIcons::GetEntryCount(), 1);
    // The entry carries the catalogue's class id, not the 150 of the record that asked first. This
    // is what lets 150 and 151 share it.
    EXPECT_EQ(FuzloIcons::GetEntry(0).m_ClassID, Record("Blocks").itsClassID);
    // The icon is still in use here, so it does not depend on the module staying loaded.
    EXPECT_TRUE(NotHeld(m_Voda / "Blocks.toy"));

    // The icon is the class picture scaled to the check-mark size, in the
    // loaded picture's depth.
    const plat::BitmapFacts f = Facts(icon);
    EXPECT_EQ(f.width, plat::SystemMetric(plat::sm::MenuCheckWidth));
    EXPECT_EQ(f.height, plat::SystemMetric(plat::sm::MenuCheckHeight));
    EXPECT_EQ(f.bitCount, Facts(icons.GetDefaultIcon()).bitCount);
}

TEST_F(FuzloIconsTest, KillThenGetIconFillsTheCacheAgainWithoutDefaults)
{
    CopyBlocks();
    DownloadInfo::LoadAll();
    FuzloIcons& icons = FuzloIcons::self().Init();
    const plat::BitmapHandle before = icons.GetIcon(Record("Blocks"));
    icons.Kill();
    EXPECT_EQ(FuzloIcons::GetEntryCount(), 0);
    // Asked while no new icon has been made yet; the handle from before Kill is already gone.
    EXPECT_FALSE(plat::DestroyBitmap(before));

    const plat::BitmapHandle after = icons.GetIcon(Record("Blocks"));
    EXPECT_NE(after, nullptr);
    EXPECT_EQ(FuzloIcons::GetEntryCount(), 1);
    // One load before Kill and one after it.
    EXPECT_EQ(Loads(), 2);
    // GetIcon refills only the entry of the class. The defaults do not come back without another
    // Init.
    EXPECT_EQ(icons.GetDefaultIcon(), nullptr);
}

TEST_F(FuzloIconsTest, EntriesKeepTheOrderClassesWereFirstAskedFor)
{
    // Alpha is written first and has the lower id, but Beta is asked for first. The order checked
    // below can therefore come neither from the ids nor from the names.
    WriteClassModule("Alpha", 11100, {Picture(16, 16), "A", "a"});
    WriteClassModule("Beta", 11200, {Picture(16, 16), "B", "b"});
    DownloadInfo::LoadAll();
    FuzloText& text = FuzloText::self().Init();
    EXPECT_STREQ(text.GetText(0, Record("Beta")), "B");
    EXPECT_STREQ(text.GetText(1, Record("Alpha")), "a");
    EXPECT_STREQ(text.GetText(1, Record("Beta")), "b");
    ASSERT_EQ(FuzloIcons::GetEntryCount(), 2);
    EXPECT_EQ(FuzloIcons::GetEntry(0).m_ClassID, 11200);
    EXPECT_EQ(FuzloIcons::GetEntry(1).m_ClassID, 11100);
}

TEST_F(FuzloIconsTest, MissingTextsAreCopiedOrFallBackToTheDefault)
{
    const std::string longText(400, 'x');
    WriteClassModule("OnlyFirst", 11300, {std::nullopt, "First only", std::nullopt});
    WriteClassModule("OnlySecond", 11400, {std::nullopt, std::nullopt, "Second only"});
    WriteClassModule("Wordy", 11500, {std::nullopt, longText, longText});
    DownloadInfo::LoadAll();
    FuzloText& text = FuzloText::self().Init();
    FuzloIcons& icons = FuzloIcons::self().Init();

    EXPECT_STREQ(text.GetText(0, Record("OnlyFirst")), "First only");
    // A missing second text is filled with the first.
    EXPECT_STREQ(text.GetText(1, Record("OnlyFirst")), "First only");
    // Has to stand before OnlySecond is asked for, whose missing first text leaves such a note.
    EXPECT_FALSE(IconNoted("not found"));

    // The copying goes one way only: a missing first text gives the default, not the second text.
    EXPECT_STREQ(text.GetText(0, Record("OnlySecond")), text.GetDefaultText(0));
    EXPECT_STREQ(text.GetText(1, Record("OnlySecond")), "Second only");
    EXPECT_TRUE(IconNoted("#### WARNING: c_DownloadedResourceFuzloTextType_Base + 0 not found for "));

    // Cut at the buffer: 255 characters.
    EXPECT_EQ(std::strlen(text.GetText(0, Record("Wordy"))), 255u);
    EXPECT_EQ(std::strlen(text.GetText(1, Record("Wordy"))), 255u);

    // None of them has a picture: the default icon.
    EXPECT_EQ(icons.GetIcon(Record("OnlyFirst")), icons.GetDefaultIcon());
    // One load for each of the three classes, icons included, as those are answered from the
    // entries the text requests made.
    EXPECT_EQ(Loads(), 3);
}

// ---- damaged and missing class modules ----

TEST_F(FuzloIconsTest, BadClassModulesGiveTheDefaultsOnceAndAreFreed)
{
    testsupport::BmpBuilder badHeader;
    badHeader.width = 16;
    badHeader.height = 16;
    badHeader.headerSizeField = 99;
    // The header claims 30000 x 30000 pixels, 900 million in all, while the data is cut off at
    // 2000.
    testsupport::BmpBuilder absurd;
    absurd.width = 30000;
    absurd.height = 30000;
    absurd.truncateTo = 2000;
    testsupport::BmpBuilder depth16;
    depth16.width = 16;
    depth16.height = 16;
    depth16.bitCount = 16;

    struct Case {
        const char* breed;
        int16_t classID;
        std::optional<Bytes> bitmap;
    } cases[] = {
        {"NoBitmap", 12000, std::nullopt},
        {"BadHeader", 12100, AsBytes(badHeader.Build())},
        {"Absurd", 12200, AsBytes(absurd.Build())},
        {"Depth16", 12300, AsBytes(depth16.Build())},
        {"Garbage", 12400, Bytes(64, 0xEE)},
    };
    for (const Case& c : cases)
        WriteClassModule(c.breed, c.classID, {c.bitmap, "Named", "Named too"});
    // Listed, then spoiled: one module no longer loads, one lost its
    // version export.
    const fs::path gone = WriteClassModule("Gone", 12500, {Picture(8, 8), "Gone", "Gone"});
    const fs::path stray = WriteClassModule("Stray", 12600, {Picture(8, 8), "Stray", "Stray"});
    DownloadInfo::LoadAll();
    // Nothing keeps them mapped while they are replaced.
    XLibraryList::s_FreeDLLs();
    // Both files are removed first, as copy_file would refuse to write over the existing
    // Stray.toy.
    fs::remove(gone);
    fs::remove(stray);
    fs::copy_file(cStray, stray);

    FuzloIcons& icons = FuzloIcons::self().Init();
    FuzloText& text = FuzloText::self().Init();
    for (const Case& c : cases) {
        // The second round must be answered from the entry. A bad picture that was tried again
        // would push the load count at the end above seven.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(icons.GetIcon(Record(c.breed)), icons.GetDefaultIcon()) << c.breed;
            // The texts are good in these five modules, and a bad picture must not cost the class
            // its texts.
            EXPECT_STREQ(text.GetText(1, Record(c.breed)), "Named too") << c.breed;
        }
        EXPECT_TRUE(NotHeld(m_Voda / (std::string(c.breed) + ".toy"))) << c.breed;
    }
    for (const char* breed : {"Gone", "Stray"}) {
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(icons.GetIcon(Record(breed)), icons.GetDefaultIcon()) << breed;
            EXPECT_STREQ(text.GetText(0, Record(breed)), text.GetDefaultText(0)) << breed;
        }
    }
    // Only Stray is checked here, because Gone has no file left to load.
    EXPECT_TRUE(NotHeld(stray));
    EXPECT_EQ(XApex::theirError, eErrNone);
    // Every class made its entry once and was loaded once.
    EXPECT_EQ(FuzloIcons::GetEntryCount(), 7);
    EXPECT_EQ(Loads(), 7);
    // A failed picture is stored as null, and GetIcon turns that into the default icon when asked.
    for (int32_t i = 0; i < FuzloIcons::GetEntryCount(); ++i)
        EXPECT_EQ(FuzloIcons::GetEntry(i).m_Icon, nullptr) << i;
}

TEST_F(FuzloIconsTest, AClassThatLeftTheCatalogueGivesTheDefaultsAndNoEntry)
{
    CopyBlocks();
    DownloadInfo::LoadAll();
    // Taken while the class is still listed; the copy outlives the emptied catalogue and still
    // names a module that exists on disk.
    const LoadInfo record = Record("Blocks");
    DownloadInfo::GetToyInfo().RemoveAll();
    FuzloIcons& icons = FuzloIcons::self().Init();
    FuzloText& text = FuzloText::self().Init();
    EXPECT_EQ(icons.GetIcon(record), icons.GetDefaultIcon());
    EXPECT_STREQ(text.GetText(0, record), text.GetDefaultText(0));
    // Unlike a module that fails to load, a class that is not listed leaves no entry behind.
    EXPECT_EQ(FuzloIcons::GetEntryCount(), 0);
    EXPECT_EQ(Loads(), 0);
}

TEST_F(FuzloIconsTest, LoadAnIconRefusesWhatIsNotAGoodPicture)
{
    CopyBlocks();
    plat::ModuleHandle module = plat::LoadModuleAsData((m_Voda / "Blocks.toy").string());
    ASSERT_NE(module, nullptr);
    // Called directly, so the icon is in no cache entry and the test has to destroy it itself.
    plat::BitmapHandle icon = FuzloIcons::LoadAnIcon(module, 1050, false);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(Facts(icon).width, plat::SystemMetric(plat::sm::MenuCheckWidth));
    plat::DestroyBitmap(icon);
    // The module has no bitmap 1051, and the next call has no module at all; both give null
    // instead of a default.
    EXPECT_EQ(FuzloIcons::LoadAnIcon(module, 1051, true), nullptr);
    EXPECT_EQ(FuzloIcons::LoadAnIcon(nullptr, 1050, true), nullptr);
    plat::ReleaseModule(module);
}

} // namespace
