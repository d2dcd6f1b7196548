/*
 * Checks the three settings objects as NewGlobals constructs them, before anything is loaded from
 * the store, together with the shell object's helpers for paths, versions, menus and start-up
 * progress. Each test calls NewGlobals itself, because the constructors read the clock, the random
 * generator and the display, and a test may need to prepare these first. The start-up gauge links
 * the objects: the shell counts steps, the dialog settings hold the splash bar it fills, and the
 * screen saver settings decide whether player input ends the start. Its step count passes through
 * the store to the next start.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "support/TestSandbox.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/headless/HeadlessBackend.h"

namespace fs = std::filesystem;

namespace {

// Runs each test with its own program folder and settings store in a
// temporary folder, and puts back the current folder, the program folder
// and the backend afterwards.
class SettingsObjectsTest : public ::testing::Test {
protected:
    // A fixed seed and a fixed clock make the constructor's time stamps and frame countdown
    // predictable. The backend is kept so that tests can change the display and post input.
    void SetUp() override
    {
        backend = &plat::InstallHeadlessBackend();
        plat::SeedRandom(1);
        plat::SetWallClockForTesting(1000000000);
    }

    std::string ProgramFolder() const { return sandbox.Program().string(); }

    // Members are initialised in the order of declaration, so the sandbox has to come before root,
    // which is taken from it.
    TestSandbox sandbox{"settings"};
    const fs::path root = sandbox.Root();
    const fs::path savedCwd = fs::current_path();
    plat::HeadlessBackend* backend = nullptr;
};

// These are constructor values. Loading changes some of them even with an empty store, so they are
// not the same list as the defaults after a load.
TEST_F(SettingsObjectsTest, ShellStartsWithTheListedDefaults)
{
    NewGlobals(plat::ProgramModule());
    const CShlGlobals& s = *g_ShlGlobals;

    // The names are labels for failure messages; the fields are reached through the member
    // pointers, so one loop covers the table.
    struct Switch {
        const char* name;
        bool CShlGlobals::*field;
        bool expected;
    };
    const Switch switches[] = {
        {"Debug To Mono", &CShlGlobals::m_debugToMono, false},
        {"Fast Render", &CShlGlobals::m_fastRender, false},
        {"Very Fast Render", &CShlGlobals::m_veryFastRender, false},
        {"Keypress Debug Stuff", &CShlGlobals::m_keypressDebugStuff, false},
        {"VRec Test Data", &CShlGlobals::m_vrecTestData, false},
        {"Profile Info", &CShlGlobals::m_profileInfo, false},
        {"Debug Screen Saver", &CShlGlobals::m_debugScreenSaver, false},
        {"Test Exceptions", &CShlGlobals::m_testExceptions, false},
        {"Hyper Mode", &CShlGlobals::m_hyperMode, false},
        {"Show Slider Brain", &CShlGlobals::m_showSliderBrain, false},
        {"Show Goals", &CShlGlobals::m_showGoals, false},
        {"Show Emotions", &CShlGlobals::m_showEmotions, false},
        {"Show Palette Ramp", &CShlGlobals::m_showPaletteRamp, false},
        {"Longevity", &CShlGlobals::m_longevity, false},
        {"No Pets in SSV", &CShlGlobals::m_noPetsInSSV, false},
        {"No XCursor", &CShlGlobals::m_noXCursor, false},
        {"files first", &CShlGlobals::m_filesFirst, false},
        {"Search Files First", &CShlGlobals::m_searchFilesFirst, false},
        {"Search Resources First", &CShlGlobals::m_searchResourcesFirst, false},
        {"Search Default", &CShlGlobals::m_searchDefault, true},
        {"First Time Run", &CShlGlobals::m_firstTimeRun, true},
        {"application active", &CShlGlobals::m_appActive, false},
        {"minimised", &CShlGlobals::m_minimized, false},
        {"screen saver running", &CShlGlobals::m_inScreenSaver, false},
        {"started", &CShlGlobals::m_started, false},
        {"shutting down", &CShlGlobals::m_shuttingDown, false},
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
    };
    for (const Switch& sw : switches)
        EXPECT_EQ(s.*sw.field, sw.expected) << sw.name;

    EXPECT_EQ(s.m_cprintfChannels, 0);
    EXPECT_EQ(s.m_numberConceptions, 0);
    EXPECT_EQ(s.m_numberTimesRun, 0);
    // Read as a version this is 1.00.00d0: the top hexadecimal digit 1 selects the letter d and
    // the next digit is the major number.
    EXPECT_EQ(s.m_version, 0x11000000u);
    EXPECT_EQ(s.m_shlMode, eShlModeWindow);
    EXPECT_EQ(s.m_blockStackState, 1);
    EXPECT_EQ(s.m_maxNumberMovies, 210);
    EXPECT_EQ(s.m_gaugeActive, 0);
    EXPECT_EQ(s.m_gaugeCount, 0);
    EXPECT_EQ(s.m_frameTick, 0);
    EXPECT_EQ(s.m_interfaceActive, 0);
    EXPECT_STREQ(s.m_lastUserName, "");
    EXPECT_STREQ(s.m_playpenWallpaper, "");
    EXPECT_STREQ(s.m_versionString, "");
    // The bitwise OR of the three ids is 0 only when each of them is 0.
    EXPECT_EQ(s.m_petsInPlaypen[0] | s.m_petsInPlaypen[1] | s.m_petsInPlaypen[2], 0);
    EXPECT_EQ(s.m_mouseHistory[9], XPoint());
    EXPECT_FALSE(s.m_rightButtonHistory[0]);

    // "The current time" for the three time stamps.
    EXPECT_EQ(s.m_timeFirstLaunched, 1000000000u);
    EXPECT_EQ(s.m_startTime, 1000000000u);
    EXPECT_EQ(s.m_timeLastLaunched, 1000000000u);

    // The frame countdown is 14 x (15 + a number from 0 to 9) taken from
    // the project generator.
    plat::SeedRandom(1);
    // Seeding again with 1 repeats the sequence, so this is the number the constructor drew. It
    // works only while the countdown uses the first number drawn after SetUp; another draw ahead
    // of it would break the comparison.
    const int r = plat::NextRandom();
    // The two lowest bits are dropped before the remainder is taken. A draw of 30 gives 30 >> 2 =
    // 7 and so 14 x 22 = 308; the possible range is 210 to 336.
    EXPECT_EQ(s.m_frameCountdown, 14 * (15 + (r >> 2) % 10));

    EXPECT_EQ(s.m_hInstance, plat::ProgramModule());
    EXPECT_EQ(s.m_resourceModules.GetSize(), 0);
    EXPECT_EQ(s.m_soundModules.GetSize(), 0);
    EXPECT_EQ(s.mHwndCurrent, nullptr);
    EXPECT_EQ(s.m_hMainMenu, nullptr);
    EXPECT_EQ(s.GetPopupMenu(), nullptr);
    EXPECT_EQ(s.get_cd_engine(), nullptr);
    EXPECT_EQ(s.get_direct_music_engine(), nullptr);
    EXPECT_EQ(s.get_baby_photo_engine(), nullptr);
    // The mouse driver is created by the constructor, unlike the engines and menus above, which
    // are still null at this point.
    ASSERT_NE(s.m_mouseDriver, nullptr);
    EXPECT_EQ(s.GetShlRect(), XRect());
}

TEST_F(SettingsObjectsTest, ShellTakesTheDisplayAndTheProgramFolder)
{
    // The display has to be set before NewGlobals, because the constructor reads its size, colour
    // depth and work area. The work area leaves out 20 rows at the top and 40 at the bottom, so it
    // can't be mistaken for the full display.
    plat::DisplayInfo display;
    display.width = 800;
    display.height = 600;
    display.bitsPerPixel = 16;
    display.workLeft = 0;
    display.workTop = 20;
    display.workRight = 800;
    display.workBottom = 560;
    backend->SetDisplay(display);

    NewGlobals(plat::ProgramModule());
    const CShlGlobals& s = *g_ShlGlobals;
    EXPECT_EQ(s.m_displayRect, XRect(0, 0, 800, 600));
    EXPECT_EQ(s.m_bitsPerPixel, 16);
    EXPECT_EQ(s.GetWorkspaceRect(), XRect(0, 20, 800, 560));

    EXPECT_EQ(std::string(s.m_programFile), plat::ModuleFileName(plat::ProgramModule()));
    EXPECT_EQ(std::string(s.m_programFolder), ProgramFolder());
    // Constructing the shell settings makes the program folder current. The comparison asks
    // whether both names lead to the same folder, so a symbolic link in the temporary path does no
    // harm.
    EXPECT_TRUE(fs::equivalent(fs::current_path(), root / "program"));

    // The work area is read again on request.
    display.workTop = 0;
    display.workBottom = 600;
    backend->SetDisplay(display);
    // Changing the display does not by itself update the stored work area; SetWorkspaceRect reads
    // it again, keeps it and returns it.
    EXPECT_EQ(g_ShlGlobals->SetWorkspaceRect(), XRect(0, 0, 800, 600));

    // Deleting the shell settings makes the start folder current again.
    DeleteGlobals();
    EXPECT_TRUE(fs::equivalent(fs::current_path(), savedCwd));
    // The global pointers are set back to null on deletion, which is what makes a second
    // DeleteGlobals harmless.
    EXPECT_EQ(g_ShlGlobals, nullptr);
    EXPECT_EQ(g_SSvGlobals, nullptr);
    EXPECT_EQ(g_DlgGlobals, nullptr);
}

namespace {
// The observer lambda captures nothing, so the list it appends to has to live outside the test.
// The addresses are just compared and never followed, since the objects may already be gone.
std::vector<const void*> g_DeletedInOrder;
}

TEST_F(SettingsObjectsTest, DeleteGlobalsDeletesScreenSaverThenShellThenDialogSettings)
{
    NewGlobals(plat::ProgramModule());
    // The addresses have to be noted before the deletion, which sets the three pointers to null.
    const std::vector<const void*> expected = {g_SSvGlobals, g_ShlGlobals, g_DlgGlobals};
    g_DeletedInOrder.clear();
    SetGlobalsDeletionObserverForTesting([](const void* object) { g_DeletedInOrder.push_back(object); });
    DeleteGlobals();
    DeleteGlobals(); // nothing left: nothing more is deleted
    // The observer is shared by the whole process. Left in place, it would go on recording
    // deletions made by later tests.
    SetGlobalsDeletionObserverForTesting(nullptr);
    EXPECT_EQ(g_DeletedInOrder, expected);
}

TEST_F(SettingsObjectsTest, ScreenSaverAndDialogSettingsStartWithTheListedDefaults)
{
    NewGlobals(plat::ProgramModule());
    const CSSvGlobals& v = *g_SSvGlobals;
    EXPECT_EQ(v.m_ssvMode, 0);
    EXPECT_EQ(v.m_ssvSlideDelay, 20);
    EXPECT_TRUE(v.m_ssvPlaySound);
    EXPECT_FALSE(v.m_ssvUseWallpaper);
    EXPECT_FALSE(v.m_preview);
    EXPECT_EQ(v.m_parentWindow, 0u);
    EXPECT_FALSE(v.m_screenSaverMode);
    EXPECT_TRUE(v.m_ssvShowcaseMsg);
    EXPECT_FALSE(v.m_ssvAreaState);
    EXPECT_EQ(v.m_ssvNumAdopted, 0);

    const CDlgGlobals& d = *g_DlgGlobals;
    EXPECT_EQ(d.m_hSplashWnd, nullptr);
    EXPECT_EQ(d.m_familyTreePosition, XRect(100, 100, 600, 600));
    EXPECT_EQ(d.m_photoDialogPosition, XRect());
    EXPECT_EQ(d.m_makeStarterPosition, XRect());
    EXPECT_EQ(d.m_hModelessDialog, nullptr);
    EXPECT_EQ(d.m_maxAutoSavePhotos, 256);
    EXPECT_EQ(d.m_SkipTimerMsg, 0);
    EXPECT_TRUE(d.m_confirmWebLaunch);
    EXPECT_TRUE(d.m_warnUsedNametag);
    // The switches are reached through an array of member pointers, and a failure names the
    // position in it. A new warning switch has to be added here to be checked.
    const bool CDlgGlobals::*warnings[] = {
        &CDlgGlobals::m_warnAboutMonitor, &CDlgGlobals::m_warnAboutSoundInit,
        &CDlgGlobals::m_warnAboutNoACM, &CDlgGlobals::m_warnAboutBadACM,
        &CDlgGlobals::m_warnAbout8BitSound, &CDlgGlobals::m_warnAboutMakingPet,
        &CDlgGlobals::m_warnAboutPerformance, &CDlgGlobals::m_warnAboutWorkspace,
        &CDlgGlobals::m_warnAboutNoBreed, &CDlgGlobals::m_warnAboutNoBreed2,
        &CDlgGlobals::m_warnAboutNoVoiceRec, &CDlgGlobals::m_warnAboutNoFamilyModel,
        &CDlgGlobals::m_warnAboutCleanUpVoda, &CDlgGlobals::m_warnAboutTurnMicOn,
    };
    for (size_t i = 0; i < std::size(warnings); ++i)
        EXPECT_TRUE(d.*warnings[i]) << "warning switch " << i;
    // The dialogs do not exist after construction; loading the dialog settings creates them.
    EXPECT_EQ(d.get_baby_book_dialog(), nullptr);
    EXPECT_EQ(d.get_choose_baby_book_dialog(), nullptr);
    EXPECT_EQ(d.get_choose_baby_book_page_dialog(), nullptr);
    EXPECT_EQ(d.get_choose_baby_book_to_add_photo_dialog(), nullptr);
}

// UpdateSearchOrder keeps a choice when one switch alone is set. None, two or three set switches
// are corrected to the default alone, and the corrected state is written back to the switches.
// m_filesFirst then repeats the files choice.
TEST_F(SettingsObjectsTest, SearchOrderFallsBackToDefaultUnlessExactlyOneSwitchIsSet)
{
    NewGlobals(plat::ProgramModule());
    CShlGlobals& s = *g_ShlGlobals;
    // The first three values go in and the last four are expected to come out. Files and default
    // together, for example, come out as default alone, with m_filesFirst false.
    struct Case {
        bool files, resources, def;
        bool outFiles, outResources, outDef, filesFirst;
    };
    const Case cases[] = {
        {false, false, false, false, false, true, false},
        {true, false, false, true, false, false, true},
        {false, true, false, false, true, false, false},
        {false, false, true, false, false, true, false},
        {true, true, false, false, false, true, false},
        {true, false, true, false, false, true, false},
        {true, true, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        s.m_searchFilesFirst = c.files;
        s.m_searchResourcesFirst = c.resources;
        s.m_searchDefault = c.def;
        // The flag starts out as the opposite of the expected result, so a call that fails to set
        // it is noticed.
        s.m_filesFirst = !c.filesFirst;
        s.UpdateSearchOrder();
        SCOPED_TRACE(::testing::Message() << c.files << c.resources << c.def);
        EXPECT_EQ(s.m_searchFilesFirst, c.outFiles);
        EXPECT_EQ(s.m_searchResourcesFirst, c.outResources);
        EXPECT_EQ(s.m_searchDefault, c.outDef);
        EXPECT_EQ(s.m_filesFirst, c.filesFirst);
    }
}

// Paths starting with a drive, two backslashes or a slash count as complete and pass unchanged.
// For the rest the program folder goes in front with exactly one backslash between, after a
// leading ".\" or "\" has been taken off. An empty path gives the folder with a closing backslash.
TEST_F(SettingsObjectsTest, MakeFullPathCompletesRelativePathsFromTheProgramFolder)
{
    NewGlobals(plat::ProgramModule());
    const std::string f = ProgramFolder();
    struct Case {
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"C:\\x", "C:\\x"},
        {"\\\\server\\share\\x", "\\\\server\\share\\x"},
        {"/usr/share/x", "/usr/share/x"},
        {".\\Art\\x.bmp", f + "\\Art\\x.bmp"},
        {"\\Art\\x.bmp", f + "\\Art\\x.bmp"},
        {"Art\\x.bmp", f + "\\Art\\x.bmp"},
        {"", f + "\\"},
    };
    for (const Case& c : cases) {
        char buffer[cMaxPath];
        EXPECT_EQ(CShlGlobals::MakeFullPath(c.path, buffer), buffer);
        EXPECT_EQ(std::string(buffer), c.expected) << c.path;
    }

    // Completing a path in place.
    char inPlace[cMaxPath] = "\\Art\\y.bmp";
    // Source and destination are the same array here, so the function must not overwrite the path
    // before it has read it.
    CShlGlobals::MakeFullPath(inPlace, inPlace);
    EXPECT_EQ(std::string(inPlace), f + "\\Art\\y.bmp");

    // Without a buffer the result lives in one static buffer.
    char* first = CShlGlobals::MakeFullPath("a");
    // The second call overwrites the text of the first: both pointers now lead to the path for
    // "b". A caller that needs a result for longer has to copy it or pass its own buffer.
    char* second = CShlGlobals::MakeFullPath("b");
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::string(second), f + "\\b");
}

// NewGlobals is deliberately not called. With no shell object there is no program folder to ask
// for, and "." takes its place; a leading backslash is still not doubled.
TEST_F(SettingsObjectsTest, MakeFullPathUsesTheCurrentFolderWithoutShellSettings)
{
    char buffer[cMaxPath];
    EXPECT_STREQ(CShlGlobals::MakeFullPath("x", buffer), ".\\x");
    EXPECT_STREQ(CShlGlobals::MakeFullPath("\\x", buffer), ".\\x");
}

// MakeFullPath is given no length and takes the buffer to hold cMaxPath bytes, so a caller must
// not pass a smaller one. A path that is too long is cut to cMaxPath - 1 characters and a
// terminator, and not refused.
TEST_F(SettingsObjectsTest, MakeFullPathNeverWritesPastTheBuffer)
{
    NewGlobals(plat::ProgramModule());
    const std::string longName(3 * cMaxPath, 'n');
    const std::string drivePath = "C:\\" + longName;
    // The three forms take different ways through the function: a bare name, a name with a leading
    // backslash, and a complete path that is copied without the program folder.
    for (const std::string& path : {longName, "\\" + longName, drivePath}) {
        char buffer[cMaxPath + 32];
        // The 32 extra bytes act as a guard area. They are filled with a known pattern first, so a
        // write beyond cMaxPath shows up as a changed byte.
        std::memset(buffer, 0x5A, sizeof buffer);
        CShlGlobals::MakeFullPath(path.c_str(), buffer);
        EXPECT_EQ(std::strlen(buffer), size_t(cMaxPath - 1));
        for (size_t i = cMaxPath; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0x5A) << "byte " << i << " past the buffer was written";
    }
    // The static buffer is bounded as well (the sanitizer watches it).
    EXPECT_EQ(std::strlen(CShlGlobals::MakeFullPath(longName.c_str())), size_t(cMaxPath - 1));
}

// Whether text is exactly the prefix followed, when stamped, by the build
// stamp ", Mmm dd yyyy hh:mm:ss" (the forms of __DATE__ and __TIME__).
bool MatchesVersion(const char* text, const std::string& prefix, bool stamped)
{
    const std::string t = text;
    // Once this comparison has passed, the text is at least as long as the prefix, so taking the
    // rest from that position is valid.
    if (t.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = t.substr(prefix.size());
    if (!stamped)
        return rest.empty();
    // A upper-case letter, a lower-case letter, # digit, ? digit or blank.
    const std::string shape = ", Aaa ?# #### ##:##:##";
    // The lengths must agree before the loop, which uses the positions of shape as indexes into
    // rest.
    if (rest.size() != shape.size())
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        // The character functions are undefined for negative values, which a plain char can have,
        // hence the conversion.
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        const bool ok = shape[i] == 'A' ? std::isupper(c) != 0
            : shape[i] == 'a'            ? std::islower(c) != 0
            : shape[i] == '#'            ? std::isdigit(c) != 0
            : shape[i] == '?'            ? (std::isdigit(c) != 0 || c == ' ')
                                         : c == static_cast<unsigned char>(shape[i]);
        if (!ok)
            return false;
    }
    return true;
}

// The top hexadecimal digit selects the kind: 0 gives no letter and no last number, 1 to 4 give d,
// a, b and g, and the other tested digits give a question mark. Kinds 1 to 3 also get the build
// stamp.
TEST_F(SettingsObjectsTest, MakeVersionStringFormatsEachReleaseKind)
{
    struct Case {
        uint32_t version;
        const char* prefix;
        bool stamped;
    };
    // 0x21020304 splits into 2, 1, 02, 03 and 04, which gives "1.02.03a4". The second and third
    // numbers are decimal with at least two digits, and the last one is not padded. The two cases
    // full of F digits give the longest numbers, and the stamped one is the longest text the
    // buffer has to hold.
    const Case cases[] = {
        {0x11000000, "1.00.00d0", true},
        {0x01000000, "1.00.00", false},
        {0x21020304, "1.02.03a4", true},
        {0x31020304, "1.02.03b4", true},
        {0x41020304, "1.02.03g4", false},
        {0x51020304, "1.02.03?4", false},
        {0xFFFFFFFF, "15.255.255?255", false},
        {0x1FFFFFFF, "15.255.255d255", true},
    };
    for (const Case& c : cases) {
        char buffer[cMaxVersionString];
        EXPECT_EQ(CShlGlobals::MakeVersionString(buffer, c.version), buffer);
        EXPECT_TRUE(MatchesVersion(buffer, c.prefix, c.stamped))
            << std::hex << c.version << " gave " << buffer;
    }
}

TEST_F(SettingsObjectsTest, ShellRectangleIsMovedToTheOrigin)
{
    NewGlobals(plat::ProgramModule());
    EXPECT_EQ(g_ShlGlobals->SetShlRect(XRect(50, 60, 850, 660)), XRect(0, 0, 800, 600));
    // The size is kept and the position dropped, also for negative corners: 630 - (-10) = 640 and
    // 460 - (-20) = 480. This call takes the platform's own rectangle type.
    EXPECT_EQ(g_ShlGlobals->SetShlRect(plat::Rect{-10, -20, 630, 460}), XRect(0, 0, 640, 480));
    EXPECT_EQ(g_ShlGlobals->GetShlRect(), XRect(0, 0, 640, 480));
}

// The shell owns its one popup menu: making or loading another destroys the previous one, and so
// does deleting the shell. Handles returned earlier are then dead, and callers must not destroy
// the current one themselves.
TEST_F(SettingsObjectsTest, PopupMenuIsReplacedAndOwnedByTheShell)
{
    NewGlobals(plat::ProgramModule());
    plat::MenuHandle first = g_ShlGlobals->NewPopupMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(g_ShlGlobals->GetPopupMenu(), first);

    plat::MenuHandle second = g_ShlGlobals->NewPopupMenu();
    ASSERT_NE(second, nullptr);
    // DestroyMenuObject returns false for a handle whose menu no longer exists, so it serves here
    // as a test for that.
    EXPECT_FALSE(plat::DestroyMenuObject(first)) << "the first menu should be gone already";

    // The program has no menu resources: loading leaves no menu, and the
    // previous one is destroyed all the same.
    EXPECT_EQ(g_ShlGlobals->LoadPopupMenu(100), nullptr);
    EXPECT_EQ(g_ShlGlobals->GetPopupMenu(), nullptr);
    EXPECT_FALSE(plat::DestroyMenuObject(second));

    plat::MenuHandle third = g_ShlGlobals->NewPopupMenu();
    DeleteGlobals();
    EXPECT_FALSE(plat::DestroyMenuObject(third)) << "the shell settings should destroy their menu";
}

// One run of the gauge goes from BeginInitGasGuage through a number of updates to EndInitGasGuage.
// The end stores the count, and the next begin reads it back as the number of steps to expect.
// Updates outside a run change nothing.
TEST_F(SettingsObjectsTest, GaugeCountsStepsAndStoresTheCountForTheNextStart)
{
    NewGlobals(plat::ProgramModule());
    CShlGlobals& s = *g_ShlGlobals;

    s.UpdateInitGasGuage();
    EXPECT_EQ(s.m_gaugeCount, 0) << "an inactive gauge counts nothing";

    s.BeginInitGasGuage();
    EXPECT_EQ(s.m_gaugeActive, 1);
    // With no stored count the gauge expects 506 steps.
    EXPECT_EQ(s.m_gaugeExpected, 506);
    for (int i = 0; i < 3; ++i)
        s.UpdateInitGasGuage();
    EXPECT_EQ(s.m_gaugeCount, 3);

    s.EndInitGasGuage();
    EXPECT_EQ(s.m_gaugeActive, 0);
    EXPECT_EQ(g_DataFile.GetInstZQInt("Num Inits", -1, false), 3);
    s.UpdateInitGasGuage();
    EXPECT_EQ(s.m_gaugeCount, 3);

    s.BeginInitGasGuage();
    EXPECT_EQ(s.m_gaugeExpected, 3);
    // Each begin starts counting from 0 again, while the 3 steps of the last run become the
    // expected number.
    EXPECT_EQ(s.m_gaugeCount, 0);
}

TEST_F(SettingsObjectsTest, GaugeFillsTheSplashBarInProportion)
{
    NewGlobals(plat::ProgramModule());
    g_DlgGlobals->m_splashBarRect = XRect(10, 10, 110, 20);
    // The expected count has to be stored before the gauge begins, because it is read once at that
    // point.
    g_DataFile.SetInstZQInt("Num Inits", 4);
    CShlGlobals& s = *g_ShlGlobals;
    s.BeginInitGasGuage();

    // The bar is 100 wide and 4 steps are expected, so each step adds 25: 10 + 25 = 35, then 60,
    // 85 and 110. Steps 5 and 6 go beyond the expected number, and the fill stays at the right
    // edge.
    const int expectedRight[] = {35, 60, 85, 110, 110, 110};
    for (int right : expectedRight) {
        s.UpdateInitGasGuage();
        EXPECT_EQ(g_DlgGlobals->m_splashFilledRect, XRect(10, 10, right, 20)) << "step " << s.m_gaugeCount;
    }
}

// A stored count of 0 or less can't serve as a divisor. The gauge keeps it as it is and still
// counts steps, but leaves the filled rectangle empty.
TEST_F(SettingsObjectsTest, GaugeWithNoExpectedStepsNeverDivides)
{
    NewGlobals(plat::ProgramModule());
    g_DlgGlobals->m_splashBarRect = XRect(10, 10, 110, 20);
    for (int32_t stored : {0, -5}) {
        g_DataFile.SetInstZQInt("Num Inits", stored);
        g_ShlGlobals->BeginInitGasGuage();
        EXPECT_EQ(g_ShlGlobals->m_gaugeExpected, stored);
        g_ShlGlobals->UpdateInitGasGuage();
        g_ShlGlobals->UpdateInitGasGuage();
        EXPECT_EQ(g_ShlGlobals->m_gaugeCount, 2);
        EXPECT_EQ(g_DlgGlobals->m_splashFilledRect, XRect()) << "the bar should not move";
    }
}

// In screen-saver mode each gauge update looks at the waiting input and throws ESSEarlyAbortError
// when the player has done something. Mouse movement is measured from the position remembered by
// the first update, and a difference of 1 pixel on an axis is tolerated while 2 pixels are not.
TEST_F(SettingsObjectsTest, PlayerInputEndsAScreenSaverStart)
{
    NewGlobals(plat::ProgramModule());
    g_SSvGlobals->m_screenSaverMode = true;
    CShlGlobals& s = *g_ShlGlobals;

    struct Case {
        const char* what;
        uint32_t message;
        int32_t x, y;
        bool aborts;
    };
    // The key and button messages carry the remembered position, 100, 100, so it is their kind
    // that ends the start and not a movement.
    const Case cases[] = {
        {"key down", plat::msg::KeyDown, 100, 100, true},
        {"character", plat::msg::Char, 100, 100, true},
        {"left button", plat::msg::LeftButtonDown, 100, 100, true},
        {"right button up", plat::msg::RightButtonUp, 100, 100, true},
        {"1-pixel move", plat::msg::MouseMove, 101, 99, false},
        {"2-pixel move right", plat::msg::MouseMove, 102, 100, true},
        {"2-pixel move up", plat::msg::MouseMove, 100, 98, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new backend, so input from the previous case can't affect it. The
        // messages go to this one and not to the backend that SetUp installed.
        plat::HeadlessBackend& input = plat::InstallHeadlessBackend();
        input.SetCursorPosition(100, 100);
        s.BeginInitGasGuage();
        s.UpdateInitGasGuage(); // remembers the cursor position
        plat::InputMessage message;
        message.message = c.message;
        message.x = c.x;
        message.y = c.y;
        // The message is posted after the gauge has begun, because beginning it in screen-saver
        // mode throws away input that is already waiting.
        input.PostInput(message);
        if (c.aborts) {
            try {
                s.UpdateInitGasGuage();
                ADD_FAILURE() << "no abort";
            } catch (ESSEarlyAbortError e) {
                EXPECT_EQ(e, 0);
            }
        } else {
            EXPECT_NO_THROW(s.UpdateInitGasGuage());
        }
    }
}

// The first half has a key waiting in normal mode, where the gauge does not react to it. The
// second half has input waiting in screen-saver mode from before the gauge began, which must not
// count as the player ending the start.
TEST_F(SettingsObjectsTest, InputBeforeTheGaugeOrOutsideScreenSaverModeIsIgnored)
{
    NewGlobals(plat::ProgramModule());
    CShlGlobals& s = *g_ShlGlobals;
    plat::InputMessage key;
    key.message = plat::msg::KeyDown;

    // Outside the screen-saver mode input never ends the start.
    backend->PostInput(key);
    s.BeginInitGasGuage();
    EXPECT_NO_THROW(s.UpdateInitGasGuage());

    // In screen-saver mode the gauge's start clears what was waiting.
    g_SSvGlobals->m_screenSaverMode = true;
    // The move to 300, 300 is far more than the tolerated pixel, and a key press may still be
    // waiting as well. If the begin left them in the queue, the update below could throw.
    plat::InputMessage move;
    move.message = plat::msg::MouseMove;
    move.x = 300;
    move.y = 300;
    backend->PostInput(move);
    s.BeginInitGasGuage();
    EXPECT_EQ(backend->PendingInputCount(), 0u);
    EXPECT_NO_THROW(s.UpdateInitGasGuage());
}

} // namespace
