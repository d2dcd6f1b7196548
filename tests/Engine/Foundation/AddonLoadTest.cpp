// Add-on modules loaded for real: fixture modules (see fixtures/CMakeLists.txt)
// are copied into the add-on folders of a temporary program folder, scanned
// into the catalogues and asked for their objects.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "World/Sprite_Case.h"
#include "Objects/ToySprite.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/headless/HeadlessBackend.h"
#include "World/DownloadArea.h"
#include "Platform/Files/ElfCheck.h"
#include "support/DamagedModules.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

const fs::path cAddonDir = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";

constexpr char cAlpha[] = "\\Resource\\Voda\\Alpha.toy";

class AddonLoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        ClearCatalogues();
        XLibraryList::s_DLLsToFree.RemoveAll();
        NewGlobals(plat::ProgramModule());
    }

    static void ClearCatalogues()
    {
        DownloadInfo::GetToyInfo().RemoveAll();
        DownloadInfo::GetPersonalityInfo().RemoveAll();
        DownloadInfo::GetZedUzozadInfo().RemoveAll();
        DownloadInfo::GetAreaInfo().RemoveAll();
    }

    // Copies a fixture module into "<program>\Resource\<folder>\<as>".
    void Install(const char* fixture, const char* folder, const char* as = nullptr) const
    {
        const fs::path dir = sandbox.Program() / "Resource" / folder;
        fs::create_directories(dir);
        fs::copy_file(cAddonDir / fixture, dir / (as != nullptr ? as : fixture), fs::copy_options::overwrite_existing);
    }

    void InstallEverything() const
    {
        Install("Alpha.toy", "Voda");
        Install("Beta.toy", "Voda");
        Install("Gamma.clo", "Clothes");
        for (const char* p : {"Calm.pers", "Brisk.pers", "Other.pers"})
            Install(p, "Personalities");
        Install("Wood.chest", "ZedUzozad");
        Install("Iron.chest", "ZedUzozad");
        Install("Kitchen.env", "Area");
        Install("Attic.env", "Area");
    }

    // Module loads are counted by the start-up gauge.
    int32_t LoadsCounted() const { return g_ShlGlobals->m_gaugeCount; }

    static std::vector<int16_t> ClassIDs(const DownloadInfo& catalogue)
    {
        std::vector<int16_t> ids;
        for (int32_t i = 0; i < catalogue.GetSize(); ++i)
            ids.push_back(catalogue[i].itsClassID);
        return ids;
    }

    static std::vector<std::string> Names(const DownloadInfo& catalogue)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < catalogue.GetSize(); ++i)
            names.push_back(catalogue[i].itsName);
        return names;
    }

    const LoadInfo* ToyRecord(int16_t classID) const
    {
        return DownloadInfo::FindClassLoadInfo(eLoadType_Voda, classID);
    }

    TestSandbox sandbox{"addons"};
    plat::HeadlessBackend* backend = nullptr;
};

TEST_F(AddonLoadTest, LoadAllFillsAndSortsTheCatalogues)
{
    InstallEverything();
    DownloadInfo::LoadAll();

    const DownloadInfo& toys = DownloadInfo::GetToyInfo();
    EXPECT_EQ(ClassIDs(toys), (std::vector<int16_t>{15000, 10021, 10020, 10011, 10010}));
    EXPECT_EQ(toys.GetCapacity(), toys.GetSize());
    EXPECT_EQ(ClassIDs(DownloadInfo::GetZedUzozadInfo()), (std::vector<int16_t>{20005, 20000}));
    EXPECT_EQ(Names(DownloadInfo::GetAreaInfo()), (std::vector<std::string>{"attic", "Kitchen"}));
    EXPECT_EQ(Names(DownloadInfo::GetPersonalityInfo()), (std::vector<std::string>{"Brisk", "Calm", "Other"}));
    EXPECT_TRUE(backend->MessageBoxLog().empty());

    const LoadInfo* ball = ToyRecord(10010);
    ASSERT_NE(ball, nullptr);
    EXPECT_STREQ(ball->itsName, "Alpha Ball");
    EXPECT_STREQ(ball->itsBreedName, "AlphaBall");
    EXPECT_STREQ(ball->GetVisualBreedName(), "Alpha Ball Deluxe");
    EXPECT_STREQ(ball->itsDLLName, cAlpha);
    EXPECT_EQ(ball->itsItemIndex, 0);
    EXPECT_EQ(ball->itsLoadType, eLoadType_Voda);
    EXPECT_EQ(ball->itsFlags, 0u);

    const LoadInfo* cube = ToyRecord(10011);
    ASSERT_NE(cube, nullptr);
    EXPECT_STREQ(cube->itsName, "Alpha Cube");
    EXPECT_STREQ(cube->itsBreedName, "Alpha Cube");
    EXPECT_STREQ(cube->GetVisualBreedName(), "Alpha Cube");
    EXPECT_EQ(cube->itsItemIndex, 1);
    EXPECT_TRUE(cube->IsOtherBreed());

    // Without string 1004 the breed name is shown; a display name that
    // fills its 32-byte field keeps 31 characters.
    EXPECT_STREQ(ToyRecord(10020)->GetVisualBreedName(), "BetaKite");
    EXPECT_STREQ(ToyRecord(10021)->itsName, "Beta Drum With A Long Name Here");
    EXPECT_STREQ(ToyRecord(15000)->itsDLLName, "\\Resource\\Clothes\\Gamma.clo");

    const LoadInfo* kitchen = DownloadInfo::FindClassLoadInfo(eLoadType_Area, 5000);
    ASSERT_NE(kitchen, nullptr);
    EXPECT_EQ(kitchen->itsFlags, cLoadInfoFlag_AreaNeeded);
}

TEST_F(AddonLoadTest, MalformedItemTablesAndWrongFirstClassesAreRefused)
{
    struct Case {
        const char* fixture;
        const char* folder;
        const char* as;
    };
    const Case cases[] = {
        {"Short.toy", "Voda", nullptr},     // 147 bytes for 2 items
        {"Long.toy", "Voda", nullptr},      // 149 bytes for 2 items
        {"Empty.toy", "Voda", nullptr},     // count 0
        {"Gamma.clo", "Voda", "Gamma.toy"}, // clothing 15000 as a toy
        {"Gamma.clo", "Voda", "GAMMA.TOY"},
        {"Beta.toy", "Clothes", "Beta.clo"}, // toy 10020 as clothing
        {"Beta.toy", "Clothes", "Beta.CLO"},
    };
    for (const Case& c : cases) {
        const std::string name = c.as != nullptr ? c.as : c.fixture;
        SCOPED_TRACE(name);
        fs::remove_all(sandbox.Program() / "Resource");
        Install(c.fixture, c.folder, c.as);
        backend->ClearLogs();
        DownloadInfo::LoadAll();
        EXPECT_EQ(DownloadInfo::GetToyInfo().GetSize(), 0);
        ASSERT_EQ(backend->MessageBoxLog().size(), 1u);
        EXPECT_NE(backend->MessageBoxLog()[0].text.find(name), std::string::npos);
        EXPECT_EQ(XApex::theirError, eErrNone);
        DownloadInfo::GetToyInfo().RemoveAll();
    }
}

TEST_F(AddonLoadTest, AFirstClassAlreadyCataloguedIsTakenOnce)
{
    Install("Alpha.toy", "Voda");
    Install("Alpha.toy", "Voda", "Alpha2.toy");
    DownloadInfo::LoadAll();
    EXPECT_EQ(ClassIDs(DownloadInfo::GetToyInfo()), (std::vector<int16_t>{10011, 10010}));
}

TEST_F(AddonLoadTest, StrayLibrariesAreSkippedAndTheRestLoad)
{
    Install("Stray.so", "Voda", "Stray.toy");
    Install("Beta.toy", "Voda");
    sandbox.Write("Resource/Voda/Junk.toy", "not a module at all");
    Install("Kitchen.env", "Area");

    ASSERT_NO_THROW(DownloadInfo::LoadAll());
    EXPECT_EQ(ClassIDs(DownloadInfo::GetToyInfo()), (std::vector<int16_t>{10021, 10020}));
    EXPECT_EQ(DownloadInfo::GetAreaInfo().GetSize(), 1);
    ASSERT_EQ(backend->MessageBoxLog().size(), 2u);
    std::string texts = backend->MessageBoxLog()[0].text + backend->MessageBoxLog()[1].text;
    EXPECT_NE(texts.find("Stray.toy"), std::string::npos);
    EXPECT_NE(texts.find("Junk.toy"), std::string::npos);
    EXPECT_EQ(XApex::theirError, eErrNone);

    // A module that turns up later, as the folder watchers report it.
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    ASSERT_NO_THROW(XDownload::GetLoadInfoFromDLL(toys, eLoadType_Voda, "\\Resource\\Voda\\Stray.toy"));
    EXPECT_EQ(toys.GetSize(), 2);

    // Asked directly, the check still raises its error.
    try {
        CShlGlobals::LoadAndCheckLibrary("\\Resource\\Voda\\Stray.toy", false, -1, -1);
        ADD_FAILURE();
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrIncompatibleVersion);
        EXPECT_STREQ(XApex::theirErrorParamString1, "\\Resource\\Voda\\Stray.toy");
    }
}

TEST_F(AddonLoadTest, DamagedAndCutShortModulesAreSkippedAndTheScanGoesOn)
{
    namespace dm = damaged_modules;
    const dm::Bytes alpha = dm::ReadFile(cAddonDir / "Alpha.toy");
    const fs::path voda = sandbox.Program() / "Resource" / "Voda";
    fs::create_directories(voda);
    std::vector<std::string> damaged;
    for (size_t length : dm::CutLengths(alpha)) {
        damaged.push_back("Cut" + std::to_string(length) + ".toy");
        dm::WriteFile(voda / damaged.back(), dm::Bytes(alpha.begin(), alpha.begin() + std::ptrdiff_t(length)));
    }
    for (const dm::Damage& d : dm::HeaderDamages(alpha)) {
        damaged.push_back(std::string(d.name) + ".toy");
        dm::WriteFile(voda / damaged.back(), d.bytes);
    }
    Install("Beta.toy", "Voda");
    Install("Kitchen.env", "Area");

    ASSERT_NO_THROW(DownloadInfo::LoadAll());
    EXPECT_EQ(ClassIDs(DownloadInfo::GetToyInfo()), (std::vector<int16_t>{10021, 10020}));
    EXPECT_EQ(DownloadInfo::GetAreaInfo().GetSize(), 1);
    EXPECT_EQ(XApex::theirError, eErrNone);
    // One message for each damaged module, naming it.
    std::string texts;
    for (const auto& box : backend->MessageBoxLog())
        texts += box.text + "\n";
    EXPECT_EQ(backend->MessageBoxLog().size(), damaged.size()) << texts;
    for (const std::string& name : damaged)
        EXPECT_NE(texts.find(name), std::string::npos) << name;
}

TEST_F(AddonLoadTest, ALoadedModuleHasStartedTheCrashReports)
{
    // Crash reports are started by installing blurtcheck's fault handlers;
    // a stand-in handler in their place shows whether the module did it.
    struct sigaction standIn {};
    standIn.sa_handler = [](int) {};
    sigemptyset(&standIn.sa_mask);
    const std::array<int, 6> faults = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGABRT};
    std::array<struct sigaction, faults.size()> saved {};
    for (size_t i = 0; i < faults.size(); ++i)
        ASSERT_EQ(sigaction(faults[i], &standIn, &saved[i]), 0);

    Install("Alpha.toy", "Voda"); // a new file, so its initialisers run
    const plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(cAlpha, false, -1, -1);
    std::array<struct sigaction, faults.size()> installed {};
    for (size_t i = 0; i < faults.size(); ++i)
        sigaction(faults[i], &saved[i], &installed[i]);

    ASSERT_NE(module, nullptr);
    for (size_t i = 0; i < faults.size(); ++i) {
        SCOPED_TRACE(strsignal(faults[i]));
        EXPECT_NE(installed[i].sa_handler, standIn.sa_handler);
        EXPECT_TRUE(installed[i].sa_flags & SA_SIGINFO);
    }
    // The library stays once the module that brought it in is gone.
    EXPECT_TRUE(plat::ReleaseModule(module));
    void* library = dlopen("libblurtcheck.so", RTLD_LAZY | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    if (library != nullptr)
        dlclose(library);
}

TEST_F(AddonLoadTest, ModuleNamesTooLongForARecordAreSkipped)
{
    // "\Resource\Voda\" takes 15 of the record's 259 characters.
    const std::string fits = std::string(244 - 4, 'f') + ".toy";
    const std::string tooLong = std::string(245 - 4, 'g') + ".toy";
    Install("Alpha.toy", "Voda", fits.c_str());
    Install("Beta.toy", "Voda", tooLong.c_str());
    DownloadInfo::LoadAll();
    const DownloadInfo& toys = DownloadInfo::GetToyInfo();
    EXPECT_EQ(ClassIDs(toys), (std::vector<int16_t>{10011, 10010}));
    EXPECT_EQ(std::strlen(toys[0].itsDLLName), size_t(cLoadInfoPathSize - 1));
}

TEST_F(AddonLoadTest, ModulesRunOnlyFromTheFolderOfTheirKind)
{
    Install("Kitchen.env", "Area");
    Install("Alpha.toy", "Area", "Alpha.toy");
    Install("Alpha.toy", "Voda");
    g_ShlGlobals->BeginInitGasGuage();

    const char* outside[] = {
        "\\Resource\\Area\\Kitchen.env",      // a room module as a toy
        "\\Resource\\Area\\Alpha.toy",        // a toy in the rooms' folder
        "\\Resource\\Voda\\..\\Area\\Kitchen.toy",
        "\\Resource\\Voda\\Sub\\Alpha.toy",
        "\\Resource\\Voda\\Alpha.env",
        "\\Resource\\Voda\\",
        "Resource\\Voda\\Alpha.toy",
        "/tmp/Alpha.toy",
    };
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (const char* path : outside) {
        XDownload::GetLoadInfoFromDLL(toys, eLoadType_Voda, path);
        EXPECT_EQ(toys.GetSize(), 0) << path;
    }

    // A record that names a module outside its folder creates nothing.
    LoadInfo planted(-1, "Planted");
    planted.itsClassID = 5000;
    planted.itsLoadType = eLoadType_Voda;
    planted.itsItemIndex = 0;
    std::strcpy(planted.itsDLLName, "\\Resource\\Area\\Kitchen.env");
    toys.Append(planted);
    EXPECT_EQ(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Area\\Kitchen.env", 0), nullptr);
    EXPECT_EQ(LoadsCounted(), 0);
    EXPECT_TRUE(backend->MessageBoxLog().empty());

    XDownload::GetLoadInfoFromDLL(toys, eLoadType_Voda, "\\RESOURCE\\voda\\ALPHA.Toy");
    EXPECT_EQ(toys.GetSize(), 3);
    EXPECT_EQ(LoadsCounted(), 2); // the module and its item table
}

TEST_F(AddonLoadTest, DLLNewGivesAnObjectThatOwnsItsModule)
{
    Install("Alpha.toy", "Voda");
    DownloadInfo::LoadAll();

    XDownload* object = XDownload::DLLNew(eLoadType_Voda, "\\resource\\VODA\\alpha.toy", 1);
    ASSERT_NE(object, nullptr);
    auto* toy = dynamic_cast<ToySprite*>(object);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->m_LoadInfo.itsItemIndex, 1);
    EXPECT_STREQ(toy->m_LoadInfo.itsName, "Alpha Cube");

    ASSERT_NE(object->GetLibraryListSmall(), nullptr);
    const plat::ModuleHandle module = object->GetInstanceList()[0];
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(object->GetInstanceList()[1], nullptr);
    char tag[16];
    EXPECT_STREQ(object->GetResourceTag(tag, sizeof tag), "Alph");

    // A second object holds the module through a list of its own.
    ToySprite* second = XDownload::NewVoda(cAlpha, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetLibraryList(), object->GetLibraryList());
    EXPECT_EQ(second->GetInstanceList()[0], module);

    const int32_t queued = XLibraryList::s_DLLsToFree.GetSize();
    delete object;
    ASSERT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 1);
    EXPECT_EQ(XLibraryList::s_DLLsToFree[queued], module);
    delete second;
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 2);
}

TEST_F(AddonLoadTest, DLLNewOfAnUncataloguedItemLoadsNothing)
{
    Install("Alpha.toy", "Voda");
    DownloadInfo::LoadAll();
    g_ShlGlobals->BeginInitGasGuage();

    EXPECT_EQ(XDownload::DLLNew(eLoadType_Voda, cAlpha, 2), nullptr);
    EXPECT_EQ(XDownload::DLLNew(eLoadType_Area, cAlpha, 0), nullptr);
    EXPECT_EQ(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Other.toy", 0), nullptr);
    EXPECT_EQ(LoadsCounted(), 0);
}

TEST_F(AddonLoadTest, CreatorsGiveTheClassOfTheirKind)
{
    InstallEverything();
    DownloadInfo::LoadAll();

    std::unique_ptr<DownloadArea> kitchen(XDownload::NewArea("\\Resource\\Area\\Kitchen.env", 0));
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(kitchen->GetIsNeeded());
    std::unique_ptr<DownloadArea> attic(XDownload::NewArea("\\Resource\\Area\\Attic.env", 0));
    ASSERT_NE(attic, nullptr);
    EXPECT_FALSE(attic->GetIsNeeded());

    std::unique_ptr<Sprite_Case> chest(XDownload::NewZedUzozad("\\Resource\\ZedUzozad\\Iron.chest", 0));
    ASSERT_NE(chest, nullptr);
    // Every toy chest answers the chest's class whatever its record says;
    // its own record's first field waits for a session identifier.
    EXPECT_EQ(chest->GetClassID(), 207);
    EXPECT_EQ(chest->GetSessionID(), -1);

    const LoadInfo calm = *DownloadInfo::FindClassLoadInfo(eLoadType_Personality, 1);
    std::unique_ptr<XDownload> personality(XDownload::DLLNew(eLoadType_Personality, calm.itsDLLName, 0));
    EXPECT_NE(personality, nullptr);
    EXPECT_EQ(XDownload::NewVoda(calm.itsDLLName, 0), nullptr);

    // A room record whose module makes a toy chest: the object is not a
    // room, so it is deleted, which queues its module.
    LoadInfo odd = *DownloadInfo::FindClassLoadInfo(eLoadType_Area, 5000);
    odd.itsLoadType = eLoadType_ZedUzozad;
    odd.itsItemIndex = 7;
    DownloadInfo::GetAreaInfo().Append(odd);
    const int32_t queued = XLibraryList::s_DLLsToFree.GetSize();
    EXPECT_EQ(XDownload::NewArea(odd.itsDLLName, 7), nullptr);
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 1);
}

// A film strip of one 4 x 2 frame in the sandbox.
void WriteAwayStrip(const TestSandbox& sandbox, const std::string& name)
{
    std::string header(12 + 40, '\0');
    auto put16 = [&](size_t at, int v) {
        header[at] = static_cast<char>(v & 0xFF);
        header[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put16(0, 101);
    put16(4, 1);
    put16(6, 4);
    put16(8, 2);
    put16(12 + 4, 4); // bounds: 0, 0, 4, 2
    put16(12 + 6, 2);
    put16(12 + 12, 4); // placement: 0, 0, 4, 2
    put16(12 + 14, 2);
    std::memcpy(&header[12 + 16], "Away", 4);
    header[12 + 32] = 5; // ends a group
    const std::string folder = "Art/Sprites/Voda/" + name + "/";
    sandbox.Write(folder + name + "_Away.flh", header);
    sandbox.Write(folder + name + "_Away.flm", std::string(8, '\x0A'));
}

TEST_F(AddonLoadTest, FilmstripsComeFromTheToyClassFolder)
{
    Install("Alpha.toy", "Voda");
    DownloadInfo::LoadAll();
    WriteAwayStrip(sandbox, "FixtureBall");

    const int32_t queued = XLibraryList::s_DLLsToFree.GetSize();
    std::unique_ptr<Filmstrip> strip(XDownload::NewFilm(cAlpha, 0));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->GetFilmstripLoaded());
    EXPECT_EQ(strip->GetNumFrames(), 1);
    // The strip keeps its bytes, not the module: the list is gone.
    EXPECT_EQ(strip->GetLibraryList(), nullptr);
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 1);

    // A record whose index lies outside the module's class table makes no
    // strip; the list the entry left is freed, so the module is let go.
    LoadInfo outside = *DownloadInfo::FindLoadInfo(eLoadType_Filmstrip, cAlpha, 0);
    outside.itsItemIndex = 7;
    DownloadInfo::GetToyInfo().Append(outside);
    EXPECT_EQ(XDownload::NewFilm(cAlpha, 7), nullptr);
    EXPECT_EQ(XLibraryList::s_DLLsToFree.GetSize(), queued + 2);
}

TEST_F(AddonLoadTest, FilmstripClassNamesMustBeSpriteNamesInsideTheFolder)
{
    WriteAwayStrip(sandbox, "Cracker_X1");
    Install("Alpha.toy", "Voda");
    const plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(cAlpha, true, -1, -1);
    ASSERT_NE(module, nullptr);

    std::unique_ptr<Filmstrip> strip(
        XDownload::GetFilmstripFromDLL("Sprite_Cracker_X1", new XLibraryListSmall(plat::ProgramModule(), nullptr)));
    EXPECT_EQ(strip->GetNumFrames(), 1);

    const std::string tooLong = "Sprite_" + std::string(200, 'x');
    for (const std::string& name : {std::string("Cracker_X1"), std::string("Sprite"), std::string("Sprite_"),
             std::string("Sprite_..\\..\\x"), std::string("Sprite_a/b"), tooLong}) {
        XLibraryList::s_DLLsToFree.RemoveAll();
        try {
            XDownload::GetFilmstripFromDLL(name.c_str(), new XLibraryListSmall(module, nullptr));
            ADD_FAILURE() << name;
        } catch (ErrorType code) {
            EXPECT_EQ(code, eErrDataCorruption) << name;
        }
        // The list was taken over and deleted all the same.
        ASSERT_EQ(XLibraryList::s_DLLsToFree.GetSize(), 1) << name;
        EXPECT_EQ(XLibraryList::s_DLLsToFree[0], module);
    }
}

// Delta.toy is built by cubbit_addon into the toys' folder of a program
// folder: the catalogue finds it there, reads its resources, and sees only
// the entry points it marks for export.
TEST_F(AddonLoadTest, AnAddonBuiltForItsKindIsWhereTheCatalogueLooks)
{
    const fs::path built = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "program" / "Resource";
    fs::copy(built, sandbox.Program() / "Resource", fs::copy_options::recursive);
    DownloadInfo::LoadAll();

    const LoadInfo* top = ToyRecord(10050);
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->itsDLLName, "\\Resource\\Voda\\Delta.toy");
    EXPECT_STREQ(top->itsName, "Delta Top");
    EXPECT_STREQ(top->itsBreedName, "DeltaTop");
    EXPECT_TRUE(backend->MessageBoxLog().empty());

    const plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(top->itsDLLName, false, -1, -1);
    ASSERT_NE(module, nullptr);
    EXPECT_NE(plat::FindModuleEntry(module, "GetLoadInfo"), nullptr);
    EXPECT_EQ(plat::FindModuleEntry(module, "FixtureUnexported"), nullptr);
    EXPECT_TRUE(plat::ReleaseModule(module));
}

} // namespace

// ---- modules that are not the game's, read without running them ----

namespace {

const fs::path cDeltaModule = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "program" / "Resource" / "Voda" / "Delta.toy";

// Whether the dynamic loader holds the file (loaded as code).
bool LoadedAsCode(const fs::path& path)
{
    void* held = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (held != nullptr)
        dlclose(held);
    return held != nullptr;
}

// A copy of a module with one entry of its dynamic table changed.
damaged_modules::Bytes WithDynamicEntry(damaged_modules::Bytes elf, int64_t tag, uint64_t value)
{
    namespace dm = damaged_modules;
    for (int i = 0; i < dm::Header(elf).e_phnum; ++i) {
        const ElfW(Phdr) ph = dm::ProgramHeader(elf, i);
        if (ph.p_type != PT_DYNAMIC)
            continue;
        for (size_t at = ph.p_offset; at + sizeof(ElfW(Dyn)) <= ph.p_offset + ph.p_filesz; at += sizeof(ElfW(Dyn))) {
            ElfW(Dyn) d {};
            std::memcpy(&d, elf.data() + at, sizeof d);
            if (d.d_tag == tag) {
                d.d_un.d_val = value;
                std::memcpy(elf.data() + at, &d, sizeof d);
            }
        }
    }
    return elf;
}

} // namespace

TEST_F(AddonLoadTest, ExportedSymbolsAreReadFromTheFileWithoutLoadingIt)
{
    namespace dm = damaged_modules;
    const std::vector<std::string> names = {"GetDLLVersion", "GetLoadInfo", "GetSprite", "GetFilmstrip",
        "FixtureUnexported", "StrayAnswer", "GetDLLVersio", "GetDLLVersionX", ""};
    const fs::path alpha = sandbox.Program() / "Alpha.so";
    const fs::path stray = sandbox.Program() / "Stray.so";
    fs::copy_file(cAddonDir / "Alpha.toy", alpha);
    fs::copy_file(cAddonDir / "Stray.so", stray);
    const struct {
        fs::path file;
        std::vector<bool> exported;
    } modules[] = {
        {alpha, {true, true, true, true, false, false, false, false, false}},
        {stray, {false, false, false, false, false, true, false, false, false}},
    };
    for (const auto& m : modules) {
        SCOPED_TRACE(m.file.string());
        std::vector<bool> exported;
        std::string why;
        ASSERT_TRUE(plat::FindExportedSymbols(m.file.string(), names, exported, why)) << why;
        EXPECT_EQ(exported, m.exported);
        EXPECT_FALSE(LoadedAsCode(m.file));
    }

    // Damaged tables: refused with a reason, or (a table of names too short
    // for any) nothing exported; never a read outside the file.
    const dm::Bytes good = dm::ReadFile(alpha);
    const struct {
        const char* what;
        dm::Bytes bytes;
        bool read;
    } damaged[] = {
        {"hash table past the segments", WithDynamicEntry(good, DT_GNU_HASH, 0xFFFFFFFFFFFF0000ull), false},
        {"symbols past the segments", WithDynamicEntry(good, DT_SYMTAB, 0x7FFFFFFFFFFFFFF0ull), false},
        {"names past the segments", WithDynamicEntry(good, DT_STRTAB, 0xFFFFFFFFFFFFFFF8ull), false},
        {"no room for names", WithDynamicEntry(good, DT_STRSZ, 0), true},
        {"symbols of another size", WithDynamicEntry(good, DT_SYMENT, 7), false},
        {"cut inside the code", dm::Bytes(good.begin(), good.begin() + std::ptrdiff_t(dm::ElfEnd(good) / 2)), false},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        const fs::path file = sandbox.Program() / (std::string(d.what) + ".so");
        dm::WriteFile(file, d.bytes);
        std::vector<bool> exported;
        std::string why;
        EXPECT_EQ(plat::FindExportedSymbols(file.string(), names, exported, why), d.read) << why;
        EXPECT_EQ(why.empty(), d.read);
        EXPECT_EQ(exported, std::vector<bool>(names.size(), false));
    }
}

// A shared object without "GetDLLVersion" carrying a real item's pack (with
// the mark of the catalogue's reading from resources) is refused and warned
// about at the scan, as the reading through the code refuses a stray
// library, and none of its code runs; asked for again, it is not warned
// about twice.
TEST_F(AddonLoadTest, AForeignModuleCarryingAnItemsPackIsRefusedAtTheScanWithoutRunningIt)
{
    const fs::path rogue = sandbox.Program() / "Resource" / "Voda" / "Rogue.toy";
    fs::create_directories(rogue.parent_path());
    ASSERT_EQ(damaged_modules::WriteForeignModuleWithPack(cAddonDir / "Stray.so", cDeltaModule, rogue), "");
    Install("Beta.toy", "Voda");

    ASSERT_NO_THROW(DownloadInfo::LoadAll());
    EXPECT_EQ(ClassIDs(DownloadInfo::GetToyInfo()), (std::vector<int16_t>{10021, 10020}));
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u);
    EXPECT_NE(backend->MessageBoxLog()[0].text.find("Rogue.toy"), std::string::npos);
    EXPECT_EQ(XApex::theirError, eErrNone);
    EXPECT_FALSE(LoadedAsCode(rogue));

    ASSERT_NO_THROW(XDownload::GetLoadInfoFromDLL(DownloadInfo::GetToyInfo(), eLoadType_Voda, "\\Resource\\Voda\\Rogue.toy"));
    EXPECT_EQ(DownloadInfo::GetToyInfo().GetSize(), 2);
    EXPECT_EQ(backend->MessageBoxLog().size(), 1u);
    EXPECT_FALSE(LoadedAsCode(rogue));
}

// A catalogued module replaced on disk by one that is not the game's: making
// its item raises error 10 inside DLLNew; the way that may leave an item out
// tells the player once and gives nothing, and the game goes on.
TEST_F(AddonLoadTest, AnItemWhoseModuleFailsIsToldAndLeftOut)
{
    const fs::path swap = sandbox.Program() / "Resource" / "Voda" / "Swap.toy";
    fs::create_directories(swap.parent_path());
    fs::copy_file(cDeltaModule, swap);
    DownloadInfo::LoadAll();
    ASSERT_NE(ToyRecord(10050), nullptr);
    ASSERT_EQ(damaged_modules::WriteForeignModuleWithPack(cAddonDir / "Stray.so", cDeltaModule, swap), "");
    backend->ClearLogs();

    for (int tries = 0; tries < 2; ++tries) {
        XDownload* made = nullptr;
        ASSERT_NO_THROW(made = XDownload::DLLNewOrTell(eLoadType_Voda, "\\Resource\\Voda\\Swap.toy", 0));
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(XApex::theirError, eErrNone);
    }
    ASSERT_EQ(backend->MessageBoxLog().size(), 1u) << "told once for the file";
    EXPECT_NE(backend->MessageBoxLog()[0].text.find("Swap.toy"), std::string::npos);
    // The plain way still raises the loader's error, as before.
    EXPECT_THROW(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Swap.toy", 0), ErrorType);
    XApex::ClearError();
}
