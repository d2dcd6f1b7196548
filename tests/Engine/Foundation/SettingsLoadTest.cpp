// Loading and saving the three settings objects against a settings store and
// a program folder of the test's own.

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Baby/BabySprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Heredity/Genome.h"
#include "Items/Zeduzozad_Frog.h"
#include "World/Sprite_Case.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// The build passes the fixture folder in as a macro. CubbitRez.dll is copied out of it for each
// test, so a test may delete its own copy without touching the source.
const fs::path cSettingsAddonDir = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "addons";
// The value fits in an int32_t, the width in which the time stamps go into the store. It lies well
// after midnight UTC, so a stamp 60 seconds earlier still falls on the same day there.
constexpr int64_t cNow = 1000000000; // 9 September 2001, 01:46:40 UTC

class SettingsLoadTest : public ::testing::Test {
protected:
    // The clock has to be set before NewGlobals, because the shell object takes its time stamps
    // from it while it is constructed. The resource module must be in place before a test calls
    // LoadGlobals, which throws when it is absent. Nothing is loaded here, so a test can fill the
    // store first.
    void SetUp() override
    {
        plat::InstallHeadlessBackend();
        plat::SetWallClockForTesting(cNow);
        InstallResourceModule();
        NewGlobals(plat::ProgramModule());
    }

    void InstallResourceModule() const
    {
        fs::create_directories(sandbox.Program() / "Resource");
        fs::copy_file(cSettingsAddonDir / "CubbitRez.dll", sandbox.Program() / "Resource" / "CubbitRez.dll",
            fs::copy_options::overwrite_existing);
    }

    // Loading is separate from construction: until this runs, the objects hold the values their
    // constructors gave them, whatever the store contains.
    static void LoadAll()
    {
        g_ShlGlobals->LoadGlobals();
        g_SSvGlobals->LoadGlobals();
        g_DlgGlobals->LoadGlobals();
    }

    // Outside a SettingsWriteGroup each SaveGlobals may reach the store file by itself. What the
    // shell object writes depends on m_started, so tests that expect its full set of values raise
    // that flag first.
    static void SaveAll()
    {
        g_ShlGlobals->SaveGlobals();
        g_SSvGlobals->SaveGlobals();
        g_DlgGlobals->SaveGlobals();
    }

    // A fresh start of the program over the same store and folder.
    static void Restart()
    {
        // The new objects start from constructor values with m_started false again, and the caller
        // still has to load them. References taken to the old objects are dangling after this
        // call.
        DeleteGlobals();
        NewGlobals(plat::ProgramModule());
    }

    // Tells whether a value exists, not what it holds. It asks for binary data even for names
    // stored as text, numbers or switches, since the stored type does not matter for this
    // question.
    static bool Stored(const char* name)
    {
        unsigned char buffer[CDataFile::cMaxInlineSize];
        return g_DataFile.GetInstData(name, buffer, sizeof buffer, cRegBinary, false);
    }

    // Decodes three 16-bit ids, low byte first, so 102 is stored as the bytes 66 00 in
    // hexadecimal. An empty vector means that nothing is stored, which keeps that case apart from
    // a stored list of three zeros.
    static std::vector<uint16_t> StoredPets()
    {
        unsigned char bytes[6] = {};
        if (!g_DataFile.GetInstData("Pets in Playpen", bytes, sizeof bytes, cRegBinary, false))
            return {};
        std::vector<uint16_t> pets;
        for (int i = 0; i < 3; ++i)
            pets.push_back(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
        return pets;
    }

    TestSandbox sandbox{"settingsload"};
};

// Several values checked here differ from those of a newly constructed shell object: the wallpaper
// goes from empty to "Logo", m_cprintfChannels from 0 to -1 and m_appActive from false to true.
// They show that the load itself supplies defaults.
TEST_F(SettingsLoadTest, EmptyStoreYieldsEveryDefault)
{
    LoadAll();
    const CShlGlobals& s = *g_ShlGlobals;

    // Pointers to members let one loop check the whole table. The names serve as failure labels,
    // and some of them, such as "new day", are not names of stored values.
    struct Switch {
        const char* name;
        bool CShlGlobals::*field;
        bool expected;
    };
    const Switch switches[] = {
        {"First Time Run", &CShlGlobals::m_firstTimeRun, true},
        {"Auto Save Photos", &CShlGlobals::m_autoSavePhotos, false},
        {"Include Background in Photos", &CShlGlobals::m_includeBackgroundInPhotos, false},
        {"Camera Movie Mode", &CShlGlobals::m_cameraMovieMode, false},
        {"Play Sound Effects", &CShlGlobals::m_playSoundEffects, true},
        {"Play Area Sounds", &CShlGlobals::m_playAreaSounds, true},
        {"Only Sound in Front", &CShlGlobals::m_onlySoundInFront, false},
        {"Cover Mouse Hole", &CShlGlobals::m_coverMouseHole, false},
        {"Want Banner Help", &CShlGlobals::m_wantBannerHelp, true},
        {"Want Door Locked", &CShlGlobals::m_wantDoorLocked, false},
        {"Start in Fullscreen", &CShlGlobals::m_startInFullscreen, false},
        {"Turn off bubbles", &CShlGlobals::m_turnOffBubbles, false},
        {"Debug To Mono", &CShlGlobals::m_debugToMono, false},
        {"No XCursor", &CShlGlobals::m_noXCursor, false},
        {"unstored switch", &CShlGlobals::m_unstoredDebugSwitch, false},
        {"Search Files First", &CShlGlobals::m_searchFilesFirst, false},
        {"Search Resources First", &CShlGlobals::m_searchResourcesFirst, false},
        {"Search Default", &CShlGlobals::m_searchDefault, true},
        {"files first", &CShlGlobals::m_filesFirst, false},
        {"application active", &CShlGlobals::m_appActive, true},
        {"new day", &CShlGlobals::m_newDay, false},
    };
    for (const Switch& sw : switches)
        EXPECT_EQ(s.*sw.field, sw.expected) << sw.name;
    EXPECT_EQ(s.m_numberConceptions, 0);
    EXPECT_EQ(s.m_numberTimesRun, 0);
    EXPECT_EQ(s.m_maxNumberMovies, 210);
    EXPECT_EQ(s.m_cprintfChannels, -1);
    EXPECT_EQ(s.m_timeFirstLaunched, uint32_t(cNow));
    EXPECT_EQ(s.m_timeLastLaunched, uint32_t(cNow));
    // Construction gives a countdown of at least 14 x 15 = 210, so 14 can come only from loading
    // with an empty store.
    EXPECT_EQ(s.m_frameCountdown, 14);
    EXPECT_EQ(s.m_shlMode, eShlModeWindow);
    EXPECT_STREQ(s.m_playpenWallpaper, "Logo");
    EXPECT_STREQ(s.m_lastUserName, "unknown");
    // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
    // The text after the comma is the build stamp and changes from build to build.
    EXPECT_EQ(std::string(s.m_versionString).rfind("1.00.00d0, ", 0), 0u) << s.m_versionString;
    EXPECT_EQ(s.m_petsInPlaypen[0] | s.m_petsInPlaypen[1] | s.m_petsInPlaypen[2], 0);
    // This is an ASSERT because the next line reads element 0, which must not happen on an empty
    // array.
    ASSERT_EQ(s.m_resourceModules.GetSize(), 1);
    EXPECT_NE(s.m_resourceModules[0], nullptr);
    EXPECT_EQ(s.m_soundModules.GetSize(), 0);
    EXPECT_NE(s.get_cd_engine(), nullptr);
    EXPECT_NE(s.get_baby_photo_engine(), nullptr);
    EXPECT_NE(s.get_direct_music_engine(), nullptr);

    // Written at every load.
    char text[cMaxPath] = {};
    ASSERT_TRUE(g_DataFile.GetInstCString("Fuzlo Root Path", text, sizeof text, false));
    EXPECT_STREQ(text, s.m_programFolder);
    ASSERT_TRUE(g_DataFile.GetInstCString("Fuzlo Full Program Name", text, sizeof text, false));
    EXPECT_STREQ(text, s.m_programFile);
    // The fallback passed here is 0, so the expected time can come only from a value that the load
    // wrote.
    EXPECT_EQ(g_DataFile.GetInstZQInt("Time Last Launched", 0, false), int32_t(cNow));

    const CSSvGlobals& v = *g_SSvGlobals;
    EXPECT_EQ(v.m_ssvMode, 0);
    EXPECT_EQ(v.m_ssvSlideDelay, 20);
    EXPECT_TRUE(v.m_ssvPlaySound);
    EXPECT_FALSE(v.m_ssvUseWallpaper);
    EXPECT_TRUE(v.m_ssvShowcaseMsg);
    EXPECT_EQ(v.m_ssvNumAdopted, 0);
    // The fallback of -1 tells a stored count of 0 apart from no stored count.
    EXPECT_EQ(g_DataFile.GetInstZQInt("SSV Num Adopted", -1, false), 0);

    const CDlgGlobals& d = *g_DlgGlobals;
    EXPECT_EQ(d.m_maxAutoSavePhotos, 256);
    EXPECT_EQ(d.m_photoDialogPosition, XRect());
    EXPECT_EQ(d.m_makeStarterPosition, XRect());
    EXPECT_EQ(d.m_familyTreePosition, XRect(100, 100, 600, 600));
    EXPECT_TRUE(d.m_confirmWebLaunch);
    EXPECT_TRUE(d.m_warnUsedNametag);
    EXPECT_TRUE(d.m_warnAboutMonitor);
    EXPECT_TRUE(d.m_warnAboutNoBreed);
    EXPECT_TRUE(d.m_warnAboutNoBreed2);
    EXPECT_TRUE(d.m_warnAboutTurnMicOn);
    EXPECT_NE(d.get_baby_book_dialog(), nullptr);
    EXPECT_NE(d.get_choose_baby_book_dialog(), nullptr);
    EXPECT_NE(d.get_choose_baby_book_page_dialog(), nullptr);
    EXPECT_NE(d.get_choose_baby_book_to_add_photo_dialog(), nullptr);
}

// The resource module is required, unlike the sound modules, whose absence just leaves an empty
// list. The error code is thrown by value, and the path travels separately in a static string of
// XApex.
TEST_F(SettingsLoadTest, MissingResourceModuleEndsTheStartWithItsPath)
{
    fs::remove(sandbox.Program() / "Resource" / "CubbitRez.dll");
    try {
        g_ShlGlobals->LoadGlobals();
        ADD_FAILURE();
    } catch (ErrorType code) {
        EXPECT_EQ(code, eErrFileNotFound);
        // The reported path is the one relative to the program folder, with its leading backslash,
        // and not the full path inside the sandbox.
        EXPECT_STREQ(XApex::theirErrorParamString1, "\\Resource\\CubbitRez.dll");
    }
}

TEST_F(SettingsLoadTest, SoundModulesThatExistAreLoaded)
{
    const fs::path sound = fs::path(CUBBIT_FIXTURE_MODULE_DIR) / "FixtureSnd.dll";
    fs::copy_file(sound, sandbox.Program() / "Resource" / "Cubbit3Snd.dll");
    fs::copy_file(sound, sandbox.Program() / "Resource" / "CUBBITSND.DLL");
    g_ShlGlobals->LoadGlobals();
    EXPECT_EQ(g_ShlGlobals->m_soundModules.GetSize(), 2);
    // The capacity equals the count, so the array must not reserve more room than the two modules
    // need.
    EXPECT_EQ(g_ShlGlobals->m_soundModules.GetCapacity(), 2);
}

// The values set below differ from the defaults. A value that was not saved, or not read back,
// would therefore show up as its default after the restart.
TEST_F(SettingsLoadTest, SavedSettingsAreReadAtTheNextStart)
{
    LoadAll();
    // Without this flag SaveGlobals leaves out most of the values set below, such as the wallpaper
    // and the movie limit.
    g_ShlGlobals->m_started = true;
    CShlGlobals& s = *g_ShlGlobals;
    s.m_numberConceptions = 3;
    s.m_numberTimesRun = 7;
    s.m_maxNumberMovies = 12;
    s.m_playSoundEffects = false;
    s.m_turnOffBubbles = true;
    s.m_cameraMovieMode = true;
    std::strcpy(s.m_lastUserName, "Mira");
    std::strcpy(s.m_playpenWallpaper, "Meadow");
    // The toy chest type is kept by Sprite_Case and not by a settings object, yet the shell's save
    // writes it. That is why it is checked in the store itself further down.
    Sprite_Case::SetCurrentTypeName("Wicker");
    g_SSvGlobals->m_ssvShowcaseMsg = false;
    CDlgGlobals& d = *g_DlgGlobals;
    d.m_maxAutoSavePhotos = 9;
    // The negative left edge checks that coordinates keep their sign on the way through the store.
    d.m_photoDialogPosition = XRect(-5, 6, 70, 80);
    d.m_familyTreePosition = XRect(1, 2, 3, 4);
    d.m_warnAboutPerformance = false;
    // Both "No Breed" switches share one value: the second one wins.
    d.m_warnAboutNoBreed = true;
    d.m_warnAboutNoBreed2 = false;
    SaveAll();

    Restart();
    LoadAll();
    const CShlGlobals& t = *g_ShlGlobals;
    EXPECT_FALSE(t.m_firstTimeRun);
    // The value 14 belongs to the first run. A start that finds "First Time Run" stored as false
    // must not bring the countdown down to it.
    EXPECT_NE(t.m_frameCountdown, 14);
    EXPECT_EQ(t.m_numberConceptions, 3);
    // Neither saving nor loading counts a run by itself, so 7 comes back as 7.
    EXPECT_EQ(t.m_numberTimesRun, 7);
    EXPECT_EQ(t.m_maxNumberMovies, 12);
    EXPECT_FALSE(t.m_playSoundEffects);
    EXPECT_TRUE(t.m_turnOffBubbles);
    EXPECT_TRUE(t.m_cameraMovieMode);
    EXPECT_STREQ(t.m_lastUserName, "Mira");
    EXPECT_STREQ(t.m_playpenWallpaper, "Meadow");
    char chest[64] = {};
    ASSERT_TRUE(g_DataFile.GetInstCString("Last Toy Chest Type", chest, sizeof chest, false));
    EXPECT_STREQ(chest, "Wicker");
    EXPECT_FALSE(g_SSvGlobals->m_ssvShowcaseMsg);
    const CDlgGlobals& e = *g_DlgGlobals;
    EXPECT_EQ(e.m_maxAutoSavePhotos, 9);
    EXPECT_EQ(e.m_photoDialogPosition, XRect(-5, 6, 70, 80));
    EXPECT_EQ(e.m_familyTreePosition, XRect(1, 2, 3, 4));
    EXPECT_FALSE(e.m_warnAboutPerformance);
    EXPECT_FALSE(e.m_warnAboutNoBreed);
    EXPECT_FALSE(e.m_warnAboutNoBreed2);
}

// m_started is left false here and nothing is loaded, as when the program ends early. The save
// then keeps to the six names of the first list and must not put constructor values such as the
// empty user name into the store.
TEST_F(SettingsLoadTest, ARunEndingBeforeTheStartWritesOnlyPathsFlagAndCounters)
{
    g_ShlGlobals->m_numberTimesRun = 4;
    g_ShlGlobals->SaveGlobals();

    for (const char* name : {"Fuzlo Root Path", "Fuzlo Full Program Name", "First Time Run", "Number Conceptions",
             "Time First Launched", "Number Times Run"})
        EXPECT_TRUE(Stored(name)) << name;
    // With true as the fallback, the result false proves that the flag was written, and written as
    // false.
    EXPECT_FALSE(g_DataFile.GetInstZQBool("First Time Run", true, false));
    EXPECT_EQ(g_DataFile.GetInstZQInt("Number Times Run", 0, false), 4);
    for (const char* name : {"Auto Save Photos", "Max Number Movies", "Play Sound Effects", "Turn off bubbles",
             "Last Toy Chest Type", "Playpen Wallpaper", "Last User Name Entered", "Pets in Playpen"})
        EXPECT_FALSE(Stored(name)) << name;
}

TEST_F(SettingsLoadTest, DeveloperSwitchesAndSearchOrderAreReadButNeverWritten)
{
    g_DataFile.SetInstZQBool("Show Goals", true);
    g_DataFile.SetInstZQBool("Search Files First", true);
    // "Search Default" has to be off as well: with two search switches set, the search order falls
    // back to the default and m_filesFirst would stay false.
    g_DataFile.SetInstZQBool("Search Default", false);
    g_DataFile.SetInstZQInt("Cprintf Channels", 6);
    LoadAll();
    EXPECT_TRUE(g_ShlGlobals->m_showGoals);
    EXPECT_TRUE(g_ShlGlobals->m_filesFirst);
    EXPECT_EQ(g_ShlGlobals->m_cprintfChannels, 6);

    // The full save must run here, otherwise the switches would stay unwritten just because the
    // start was not finished.
    g_ShlGlobals->m_started = true;
    g_ShlGlobals->m_hyperMode = true;
    // Memory now says false while the store says true. Reading true afterwards shows that the save
    // left the stored switch alone.
    g_ShlGlobals->m_searchFilesFirst = false;
    SaveAll();
    EXPECT_FALSE(Stored("Hyper Mode"));
    EXPECT_TRUE(g_DataFile.GetInstZQBool("Search Files First", false, false));
}

TEST_F(SettingsLoadTest, StoredValuesAreTakenOnlyWhenTheyFit)
{
    // A text without its terminator is ended after its last byte when
    // there is room for that, and refused when there is not.
    const std::string name(49, 'n');
    // The explicit length of 49 leaves the terminator out. The name still fits, because the field
    // has room for one more byte.
    g_DataFile.SetInstData("Last User Name Entered", name.data(), 49, cRegSz);
    const std::string wallpaper(260, 'w');
    g_DataFile.SetInstData("Playpen Wallpaper", wallpaper.data(), 260, cRegSz);
    // A shorter value sets only the fields it covers; a longer one is
    // refused.
    g_DataFile.SetInstData("Family Tree Position", "\x01\x00\x00\x00", 4, cRegBinary);
    // Eight bytes hold four ids, but the field takes three ids in six bytes. The value is refused
    // whole, so not even its first id, 1, gets in.
    g_DataFile.SetInstData("Pets in Playpen", "\x01\x00\x02\x00\x03\x00\x04\x00", 8, cRegBinary);
    LoadAll();
    EXPECT_EQ(std::string(g_ShlGlobals->m_lastUserName), name);
    EXPECT_STREQ(g_ShlGlobals->m_playpenWallpaper, "Logo");
    // The four stored bytes are the number 1, low byte first, and cover the left edge alone. The
    // other three edges keep their defaults 100, 600 and 600.
    EXPECT_EQ(g_DlgGlobals->m_familyTreePosition, XRect(1, 100, 600, 600));
    EXPECT_EQ(g_ShlGlobals->m_petsInPlaypen[0], 0);
}

// The clock stands on 9 September 2001, the 252nd day of the year. A last launch one minute
// earlier is on the same day, while one 86400 seconds earlier is on the 251st and counts as a new
// day.
TEST_F(SettingsLoadTest, NewDayComparesTheDayOfTheYear)
{
    const struct {
        int64_t last;
        bool newDay;
    } cases[] = {
        {cNow, false},
        {cNow - 60, false},
        {cNow - 86400, true},
        {cNow - 2 * 86400, true},
    };
    for (const auto& c : cases) {
        // The stamp must be set anew in each round, because the load of the previous round
        // replaced it with the current time.
        g_DataFile.SetInstZQInt("Time Last Launched", static_cast<int32_t>(c.last));
        Restart();
        g_ShlGlobals->LoadGlobals();
        EXPECT_EQ(g_ShlGlobals->m_newDay, c.newDay) << c.last;
        // The field keeps the previous launch time for this run, while the store already holds the
        // current one for the next start.
        EXPECT_EQ(g_ShlGlobals->m_timeLastLaunched, uint32_t(c.last));
        EXPECT_EQ(g_DataFile.GetInstZQInt("Time Last Launched", 0, false), int32_t(cNow));
    }
}

TEST_F(SettingsLoadTest, PetsInPlaypenHoldTheFirstThreeBabiesLeftOut)
{
    // The vector owns the sprites, and g_Oberon is given them by reference. Holding them through
    // unique_ptr keeps each sprite at one address while the vector grows.
    std::vector<std::unique_ptr<BabySprite>> babies;
    auto add = [&](int16_t id, bool dependent, bool behindDoor) {
        babies.push_back(std::make_unique<BabySprite>());
        babies.back()->m_LoadInfo.itsClassID = id;
        babies.back()->GetFuzloInfo()->m_IsDependent = dependent;
        babies.back()->m_internals.m_behindPetDoor = behindDoor;
        g_Oberon.AddZura(*babies.back());
    };
    // The toy chest goes in first to check that an object that is no baby is passed over and takes
    // up no slot.
    std::unique_ptr<Sprite_Case> chest = std::make_unique<Zeduzozad_Frog>();
    g_Oberon.AddZura(*chest);
    add(101, true, false);
    add(102, false, false);
    add(103, false, true);
    add(104, false, false);

    CShlGlobals& s = *g_ShlGlobals;
    s.SavePetsLeftOut();
    EXPECT_TRUE(StoredPets().empty()); // not started yet

    s.m_started = true;
    s.SavePetsLeftOut();
    // 101 is dependent and 103 is behind the pet door, so 102 and 104 remain, in the order they
    // were added. The unused third slot is 0.
    EXPECT_EQ(StoredPets(), (std::vector<uint16_t>{102, 104, 0}));

    add(105, false, false);
    add(106, false, false);
    s.SavePetsLeftOut();
    // 105 fills the last slot, and 106 finds no room and is dropped.
    EXPECT_EQ(StoredPets(), (std::vector<uint16_t>{102, 104, 105}));

    // During shut-down the play area is emptied. With this flag set the save leaves the stored
    // list as it was, so the next start still knows which pets were out.
    s.m_shuttingDown = true;
    babies.clear();
    s.SavePetsLeftOut();
    EXPECT_EQ(StoredPets(), (std::vector<uint16_t>{102, 104, 105}));

    Restart();
    LoadAll();
    EXPECT_EQ(g_ShlGlobals->m_petsInPlaypen[2], 105);
}

TEST_F(SettingsLoadTest, AdoptedCountLeavesOutDependentsAndUnborn)
{
    // The static list receives plain pointers to these records, and the vector owns them. The list
    // must be emptied before the vector goes out of scope, and also so that later tests do not
    // find these records in it.
    std::vector<std::unique_ptr<FuzloInfo>> records;
    auto adopt = [&](bool dependent, bool pregnant) {
        records.push_back(std::make_unique<FuzloInfo>());
        records.back()->m_IsDependent = dependent;
        if (pregnant)
            records.back()->m_PendingGenome = std::make_unique<Genome>();
        FuzloInfo::s_AdoptedPetFuzloInfo.Append(records.back().get());
    };
    adopt(false, false);
    adopt(false, true);
    adopt(true, false);
    adopt(false, false);
    EXPECT_EQ(g_SSvGlobals->SetNumAdoptedFuzlo(), 1);
    EXPECT_EQ(g_DataFile.GetInstZQInt("SSV Num Adopted", -1, false), 1);

    adopt(true, false);
    // One more dependent record takes the result from 1 to 0: it lowers the count instead of
    // merely being passed over.
    EXPECT_EQ(g_SSvGlobals->SetNumAdoptedFuzlo(), 0);
    EXPECT_EQ(g_SSvGlobals->m_ssvNumAdopted, 0);
    FuzloInfo::s_AdoptedPetFuzloInfo.RemoveAll();
}

// Counts the saves that reach the store file while it lives: a new file
// renamed over it, or one of its slots written in place (one write each).
class StoreSaveCounter {
public:
    // The folder is watched and not the file, because a rename puts a different file under the
    // same name. Non-blocking mode lets Take stop when no events are left. The folder must exist
    // before the watch is added, or adding it fails.
    explicit StoreSaveCounter(const fs::path& folder)
        : m_Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        fs::create_directories(folder);
        EXPECT_GE(inotify_add_watch(m_Fd, folder.c_str(), IN_MOVED_TO | IN_MODIFY), 0);
    }
    ~StoreSaveCounter() { close(m_Fd); }
    // A copy would close the same descriptor a second time.
    StoreSaveCounter(const StoreSaveCounter&) = delete;
    StoreSaveCounter& operator=(const StoreSaveCounter&) = delete;

    // Returns the saves since the previous call, because reading the events also removes them from
    // the queue.
    int Take()
    {
        int saves = 0;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(m_Fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events for other names in the folder, such as a temporary file before its
                // rename, are not saves of the store. An event may carry no name, so its length is
                // checked first.
                if (event->len > 0 && std::strcmp(event->name, "registry.dat") == 0)
                    ++saves;
                // Events vary in size: the name follows the fixed part, and len includes its
                // padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return saves;
    }

private:
    int m_Fd;
};

TEST_F(SettingsLoadTest, EachSaveOfTheSettingsWritesTheStoreFileOnce)
{
    LoadAll();
    g_ShlGlobals->m_started = true;
    // The counter is created after LoadAll, because loading writes to the store too and would be
    // counted.
    StoreSaveCounter counter(sandbox.Store());
    g_ShlGlobals->SaveGlobals();
    EXPECT_EQ(counter.Take(), 1);
    {
        // The shut-down saves all three objects in one group.
        plat::SettingsWriteGroup group;
        SaveAll();
        EXPECT_EQ(counter.Take(), 0);
    }
    EXPECT_EQ(counter.Take(), 1);
    // The program folder's value with the shell's entry for it.
    g_DataFile.SetInstCString("Fuzlo Root Path", "/elsewhere");
    EXPECT_EQ(counter.Take(), 1);

    // A save that fails keeps none of the group's values and is told.
    g_ShlGlobals->m_numberTimesRun = 41;
    g_DlgGlobals->m_maxAutoSavePhotos = 42;
    // 0 makes the next store write fail, and -1 below switches the failure off again. The block in
    // between matters: the group has to end, and try its write, while the failure is still in
    // force.
    plat::SetSettingsWriteFailureForTesting(0);
    {
        plat::SettingsWriteGroup group;
        SaveAll();
    }
    plat::SetSettingsWriteFailureForTesting(-1);
    std::string reason;
    EXPECT_TRUE(plat::TakeSettingsSaveFailure(reason));
    EXPECT_EQ(counter.Take(), 0);
    // The values given to the failed group must not be readable afterwards, even though the
    // objects in memory still hold them.
    EXPECT_NE(g_DataFile.GetInstZQInt("Number Times Run", 0, false), 41);
    EXPECT_NE(g_DataFile.GetInstZQInt("Max Auto Save Photos", 0, false), 42);
}

} // namespace
