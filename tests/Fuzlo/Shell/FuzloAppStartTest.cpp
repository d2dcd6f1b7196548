// Start-up and shut-down of the application object, whole: this test program
// is built under the program's own name, so Init accepts it.

#include <gtest/gtest.h>
#include "Platform/WindowSystem/Timer.h"
#include "Platform/NativeWindows.h"
#include "Dialogs/DialogFrame.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/RecordPlayerEndedByCaller.h"
#include "support/SavedBabies.h"
#include "Baby/BabySprite.h"
#include "Behaviours/BabyBehaviourFields.h"
#include "Behaviours/BabyBehaviours.h"
#include "Dialogs/AdoptionDialogs.h"
#include "Items/Sprite_Danc.h"
#include "Items/Sprite_SBox.h"
#include "Items/Sprite_Seed.h"
#include "Items/Sprite_Dropper.h"
#include "Items/Sprite_WCan.h"

#include "Items/Sprite_TBox.h"
#include "Items/Sprite_Trea.h"
#include "Foundation/PathUtil.h"
#include "Foundation/SaveFailures.h"
#include "Objects/SessionID.h"
#include "Platform/Widgets/Dialog.h"
#include "Behaviours/Dancing.h"
#include "Behaviours/PickUpDrop.h"
#include "Behaviours/Reach.h"
#include "Behaviours/Seeking.h"
#include "World/AdoptedCubbit.h"
#include "Fuzlo/World/ModulePackEdit.h"
#include "World/Area_Garbstow.h"
#include "World/Area_Kitchen.h"
#include "World/Area_Playroom.h"
#include "World/KitchenDoors.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Characters/MMouseDriver.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Sprite_Tears.h"
#include "Characters/SocialAwareness.h"
#include "Dialogs/BabyBook.h"
#include "Dialogs/BabyBookFile.h"
#include "Dialogs/BabyPhotos.h"
#include "Graphics/DibUtil.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Heredity/Genome.h"
#include "Items/Clot.h"
#include "Items/Sprite_Bask.h"
#include "Items/Zeduzozad_Hippo.h"
#include "World/Sprite_Case.h"
#include "Items/Hanging.h"
#include "World/RoomArt.h"
#include "Items/Sprite_Cloc.h"
#include "Items/Sprite_PCan.h"
#include "Items/Sprite_Pict.h"
#include "Objects/BannerSprite.h"
#include "Items/Sprite_Ball.h"
#include "Items/Sprite_Block_Bucket_X1.h"
#include "Items/Sprite_Block_X1.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Piano.h"
#include "Items/Sprite_Drum.h"
#include "Items/Sprite_Record_Player_X1.h"
#include "Items/Sprite_Record_X1.h"
#include "Items/Sprite_Food_Container.h"
#include "Items/Sprite_Spoon.h"
#include "Items/Sprite_BMachine_X1.h"
#include "Items/Sprite_Brus.h"
#include "World/Sprite_Bubble.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Objects/ToySprite3D.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Backend.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/Widgets/FileDialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Platform/NativeWindows.h"
#include "Platform/Widgets/Menu.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "Shell/DiagnosticWindows.h"
#include "Shell/FuzloApp.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Platform/Speech/SpeechRecogniser.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "Objects/CursorSprite.h"
#include "Items/Sprite_Intercom_X1.h"
#include "Items/Sprite_Plant.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/PetModule.h"
#include "World/RoomClosets.h"
#include "World/Sprite_Tri_State_Button.h"
#include "World/Sprite_Crib.h"
#include "World/Sprite_Hand.h"
#include "ShellReset.h"
#include "WholeProgramTest.h"
#include "support/BmpBuilder.h"
#include "support/FixtureWorld.h"
#include "support/PortPixels.h"
#include "support/TestSandbox.h"

namespace fs = std::filesystem;

namespace {

// What shut-down had done by the time it deleted the game module.
struct AtModuleDeletion {
    bool seen = false;
    bool lockFree = false;
    bool settingsSaved = false;
    bool shuttingDown = false;
    bool babyMayNotSave = false;
    bool helperWindowAlive = false;
    size_t boxesShown = 0;
};

AtModuleDeletion g_AtDeletion;
using wholeprogram::g_Headless;

// A game module whose world holds one baby and which notes, as it goes,
// how far shut-down has come.
class WatchedModule : public PetModule {
public:
    WatchedModule()
    {
        m_Baby.GetLoadInfo().itsFlags = 0;
    }
    ~WatchedModule() override
    {
        AtModuleDeletion& at = g_AtDeletion;
        at.seen = true;
        at.lockFree = plat::TryAcquireInstanceLock(c_RunningSemaphoreName) == plat::InstanceLockResult::Acquired;
        if (at.lockFree)
            plat::ReleaseInstanceLock();
        at.settingsSaved = g_DataFile.GetInstZQBool("First Time Run", true, true) == false;
        at.shuttingDown = g_ShlGlobals != nullptr && g_ShlGlobals->m_shuttingDown;
        at.babyMayNotSave = !m_Baby.GetSaveOkay();
        at.helperWindowAlive = plat::IsLiveWindow(g_FuzloApp.GetTempWnd());
        at.boxesShown = g_Headless->MessageBoxLog().size();
    }

    void Adopt() { g_Oberon.AddZura(m_Baby); }

private:
    BabySprite m_Baby;
};

class FuzloAppStartTest : public ::testing::Test {
protected:
    FuzloAppStartTest() : m_Sandbox("start") {}

    void SetUp() override
    {
        // The starter content the program reads at start-up.
        for (const char* folder : {"Art", "Resource"})
            fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / folder, m_Sandbox.Program() / folder,
                     fs::copy_options::recursive);
        fs::copy_file(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "baby.dat", m_Sandbox.Program() / "baby.dat");
        // The first frame makes a baby: its body files, scripts and voice.
        testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
        // The built-in rooms the world is made of: the fixture rooms, on
        // purpose. These tests replace the game module, and the world with
        // it, as soon as start-up ends (Start), so the small rooms are all
        // the start has to build; the game's own rooms are
        // WholeProgramTest's.
        testsupport::InstallFixtureRooms(m_Sandbox.Program());
        // The kitchen package's room is no room of the fixture world (its
        // class id is the fixture nursery's): a test that goes to the kitchen
        // installs it under another class id.
        fs::remove(m_Sandbox.Program() / "Resource" / "Area" / "Kitchen.env");
        g_Headless = &plat::InstallHeadlessBackend();
        plat::SetSingleInstanceSuffixForTesting("_s" + std::to_string(std::random_device{}()));
        g_AtDeletion = AtModuleDeletion();
    }

    // The lock file of this test's own instance name is not left behind.
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove(plat::InstanceLockPath(c_RunningSemaphoreName), ignored);
    }

    // Starts as the program entry does, then puts the watched module in the
    // place of the game module.
    WatchedModule& Start(const char* commandLine)
    {
        EXPECT_FALSE(g_FuzloApp.IsACopyOfCubbitAlreadyRunning());
        try {
            EXPECT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), commandLine, plat::show::ShowNormal));
        } catch (ErrorType error) {
            ADD_FAILURE() << "start-up refused with error " << error << " (" << XApex::theirErrorParamString1 << ")";
            throw;
        }
        auto* module = new WatchedModule;
        delete g_FuzloApp.m_PetModule;
        g_FuzloApp.m_PetModule = module;
        // The world is the module's; a fresh one holds the baby.
        g_Oberon.KillOberon();
        module->Adopt();
        return *module;
    }

    TestSandbox m_Sandbox;
};

TEST_F(FuzloAppStartTest, CleanupLetsGoFirstSavesBeforeTearingDownAndReportsLast)
{
    Start("");
    EXPECT_EQ(g_FuzloApp.m_InitState, 2);
    EXPECT_TRUE(plat::IsWindowShown(g_ShlGlobals->m_hMainWindow));
    ASSERT_TRUE(g_ShlGlobals->m_firstTimeRun); // saved as over by shut-down
    g_FuzloApp.m_Error = eErrBadFrame;     // shown at the very end
    g_Headless->ClearLogs();

    g_FuzloApp.Cleanup();

    const AtModuleDeletion& at = g_AtDeletion;
    ASSERT_TRUE(at.seen);
    EXPECT_TRUE(at.lockFree);
    EXPECT_TRUE(at.settingsSaved);
    EXPECT_TRUE(at.shuttingDown);
    EXPECT_TRUE(at.babyMayNotSave);
    EXPECT_TRUE(at.helperWindowAlive);
    EXPECT_EQ(at.boxesShown, 0u);
    EXPECT_EQ(g_FuzloApp.m_PetModule, nullptr);
    EXPECT_EQ(g_FuzloApp.GetTempWnd(), nullptr);
    ASSERT_EQ(g_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(g_Headless->MessageBoxLog()[0].caption, "Cubbit Error");
    EXPECT_TRUE(g_DataFile.GetInstZQBool("VoiceRecMicState", true, true) == false);
}

TEST_F(FuzloAppStartTest, ScreenSaverRunSavesNothingAndKeepsBabiesFromSavingThemselves)
{
    Start("/s123");
    EXPECT_TRUE(g_SSvGlobals->m_screenSaverMode);
    g_FuzloApp.Cleanup();
    EXPECT_FALSE(g_AtDeletion.settingsSaved);
    EXPECT_TRUE(g_AtDeletion.babyMayNotSave);
}

TEST_F(FuzloAppStartTest, InterruptedFrameWaitsThenSkipsAllSaving)
{
    Start("");
    g_FuzloApp.m_InDrawFrame = true;
    const uint32_t before = plat::Milliseconds();
    g_FuzloApp.Cleanup();
    EXPECT_GE(plat::Milliseconds() - before, 250u);
    EXPECT_FALSE(g_AtDeletion.settingsSaved);
    EXPECT_TRUE(g_AtDeletion.babyMayNotSave);
    g_FuzloApp.m_InDrawFrame = false;
}

TEST_F(FuzloAppStartTest, SpaceAsksForAPhotoEveryTickOnlyInMovieMode)
{
    Start("");
    ASSERT_NE(g_ShlGlobals->get_baby_photo_engine(), nullptr);
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    for (bool movie : {false, true}) {
        g_ShlGlobals->m_cameraMovieMode = movie;
        const int before = photos.GetPhotosAsked();
        // With nobody to photograph each photo ends in an error that skips
        // the next tick; the skip is undone so every tick may take one.
        auto tick = [] {
            g_FuzloApp.DoWM_TIMER();
            g_DlgGlobals->m_SkipTimerMsg = 0;
        };
        FuzloWndProc(shell, plat::msg::KeyDown, plat::vk::Space, 0);
        tick();
        tick();
        tick();
        FuzloWndProc(shell, plat::msg::KeyUp, plat::vk::Space, 0);
        tick();
        EXPECT_EQ(photos.GetPhotosAsked() - before, movie ? 3 : 1) << movie;
    }
    g_FuzloApp.Cleanup();
}

TEST_F(FuzloAppStartTest, WipeOfTheSettingsIsAskedFirst)
{
    setenv("CUBBIT_ZAP", "1", 1);
    for (int answer : {plat::kIdCancel, plat::kIdOk}) {
        NewGlobals(plat::ProgramModule());
        g_DataFile.SetInstZQBool("Hyper Mode", true);
        g_Headless->ClearLogs();
        g_Headless->QueueMessageBoxAnswer(answer);
        EXPECT_EQ(g_FuzloApp.ZapRegistry(), answer == plat::kIdOk);
        ASSERT_EQ(g_Headless->MessageBoxLog().size(), 1u);
        EXPECT_EQ(g_Headless->MessageBoxLog()[0].caption, "Restart Cubbit Settings");
        EXPECT_EQ(g_DataFile.GetInstZQBool("Hyper Mode", false, true), answer != plat::kIdOk);
        DeleteGlobals();
    }
    unsetenv("CUBBIT_ZAP");
}

TEST_F(FuzloAppStartTest, RenamedProgramIsRefused)
{
    NewGlobals(plat::ProgramModule());
    const char* accepted[] = {"/opt/game/Cubbit", "/opt/game/CUBBIT.EXE", "C:\\Games\\cubbit.exe"};
    for (const char* path : accepted) {
        SafeStringCopy(g_ShlGlobals->m_programFile, path, sizeof g_ShlGlobals->m_programFile);
        EXPECT_NO_THROW(g_FuzloApp.CheckAppFileName()) << path;
    }
    SafeStringCopy(g_ShlGlobals->m_programFile, "/opt/game/Cubbit2.exe", sizeof g_ShlGlobals->m_programFile);
    try {
        g_FuzloApp.CheckAppFileName();
        ADD_FAILURE() << "a renamed program runs";
    } catch (ErrorType error) {
        EXPECT_EQ(error, eErrExecutableRenamed);
        EXPECT_STREQ(XApex::theirErrorParamString1, "/opt/game/Cubbit2.exe");
    }
    XApex::ClearError();
}

TEST_F(FuzloAppStartTest, AFailedStartEndsWithAnExitCodeAndOneLineOnStandardError)
{
    // A damaged resource module is reported as damaged, a missing one as
    // missing; either start ends with exit code 1.
    const struct {
        const char* name;
        bool remove;
        const char* box;
        const char* line;
    } cases[] = {
        {"damaged", false, "Data Corruption", "Cubbit: could not run (error 9): Data Corruption File = "},
        {"missing", true, "File Not Found", "Cubbit: could not run (error 6): File Not Found File = "},
    };
    const fs::path module = m_Sandbox.Program() / "Resource" / "CubbitRez.dll";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remove)
            fs::remove(module);
        else
            m_Sandbox.Write(fs::path("Resource") / "CubbitRez.dll", "not a module at all");
        g_Headless->ClearLogs();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(RunFuzloProgram("", nullptr), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        ASSERT_EQ(g_Headless->MessageBoxLog().size(), 1u);
        EXPECT_EQ(g_Headless->MessageBoxLog()[0].caption, "Cubbit Error");
        EXPECT_NE(g_Headless->MessageBoxLog()[0].text.find(c.box), std::string::npos);
        ResetShellBetweenCases();
        g_Headless = &plat::InstallHeadlessBackend();
    }
}

TEST_F(WholeProgramTest, StartsInTheStarterPlayroomRunsFramesAndWritesTheRoomAtTheEnd)
{
    EXPECT_FALSE(g_FuzloApp.IsACopyOfCubbitAlreadyRunning());
    ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
    ASSERT_TRUE(g_Oberon.HasHere());
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    // A first run starts minimised: the player brings the window up.
    plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
    g_ShlGlobals->m_appActive = true;
    const int32_t before = g_ShlGlobals->m_frameTick;
    // The first frame makes the baby, which plays the first step of its
    // first action.
    g_FuzloApp.DoWM_TIMER();
    {
        // The window shows its menu bar as it is drawn now, though the bar
        // was not drawn at each size the hidden window took at the start.
        plat::ScreenSurface shown;
        ASSERT_TRUE(plat::ComposeWindowImage(g_ShlGlobals->m_hMainWindow, shown));
        ASSERT_TRUE(plat::RedrawMenuBar(g_ShlGlobals->m_hMainWindow));
        plat::ScreenSurface redrawn;
        ASSERT_TRUE(plat::ComposeWindowImage(g_ShlGlobals->m_hMainWindow, redrawn));
        EXPECT_EQ(shown.width, redrawn.width);
        EXPECT_TRUE(shown.pixels == redrawn.pixels);
        EXPECT_EQ(plat::SurfaceChecksum(shown), plat::SurfaceChecksum(redrawn));
        const auto bar = shown.pixels.begin() + ptrdiff_t(shown.width) * plat::kMenuBarHeight;
        EXPECT_NE(std::find_if(shown.pixels.begin(), bar, [&](uint32_t p) { return p != shown.pixels[0]; }), bar)
            << "the bar's titles are drawn";
    }
    int firstAction = -1;
    {
        zqvector<ZuraSprite*> first;
        g_Oberon.GetHere().GetHostList(first, BabyMatch(), 0);
        if (auto* made = first.GetSize() == 1 ? dynamic_cast<BabySprite*>(first[0]) : nullptr)
            firstAction = made->GetCurAction();
    }
    for (int i = 1; i < 10; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    // No recogniser here: the first timer showed warning 83, once, in place
    // of a frame, and the speech menu's three items are grey.
    EXPECT_EQ(g_ShlGlobals->m_frameTick, before + 9);
    int noRecogniser = 0;
    for (const plat::DialogRecord& shown : g_Headless->DialogLog())
        for (const auto& [id, text] : shown.texts)
            noRecogniser += text.find("ViaVoice software") != std::string::npos ? 1 : 0;
    EXPECT_EQ(noRecogniser, 1);
    for (uint32_t position = 0; position < 3; ++position)
        EXPECT_NE(plat::GetMenuEntryState(g_FuzloApp.m_VoiceRecMenu, position, plat::mf::ByPosition) &
                      plat::mf::Grayed,
            0u)
            << position;
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");

    // The first frame made a baby, as there was none: recorded and out in
    // the playroom; later frames made no other.
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    EXPECT_EQ(testsupport::SavedBabyFiles().size(), 1u);
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    ASSERT_EQ(babies.GetSize(), 1);

    // The baby is drawn in the room, and its pose changes as its idle
    // actions play; without it the frame is the empty room's.
    auto* baby = dynamic_cast<BabySprite*>(babies[0]);
    ASSERT_NE(baby, nullptr);
    EXPECT_TRUE(baby->HasFigure());
    EXPECT_TRUE(baby->GetIsFullyInitialized());
    // A real baby: its figure is the body file its record's creation data
    // names, its variant one of the three.
    const LoadInfo& made = FuzloInfo::s_AdoptedPetLoadInfo[0];
    ASSERT_NE(GetBabyBodyLnzPath(made.itsExtra), nullptr);
    const std::string body = GetBabyBodyLnzPath(made.itsExtra);
    std::string file = baby->GetFuzloInfo()->GetLnzInfo().GetAdultLinez().GetFileName();
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(file.find(body.substr(body.rfind('\\') + 1)), std::string::npos) << file;
    EXPECT_TRUE(made.itsValue >= 1 && made.itsValue <= 3) << made.itsValue;
    EXPECT_NE(baby->GetFuzloInfo()->m_Genome, nullptr);
    // It entered as a baby present at the start: the only adopted baby's
    // entrance action (2) played first, and it is happy about the player.
    EXPECT_EQ(firstAction, 2);
    ASSERT_NE(baby->GetEmotionManager(), nullptr);
    ASSERT_GE(baby->GetEmotionManager()->GetEmotionCount(), 1);
    EXPECT_EQ(baby->GetEmotionManager()->GetEmotion(0).m_Index, 0);
    EXPECT_EQ(baby->GetEmotionManager()->GetEmotion(0).m_Subject.Get(), g_CursorSprite);
    const XRect& shell = g_ShlGlobals->GetShlRect();
    const XRect& rect = baby->GetDrawRect();
    EXPECT_TRUE(rect.left < rect.right && rect.top < rect.bottom && rect.right > shell.left &&
                rect.left < shell.right && rect.bottom > shell.top && rect.top < shell.bottom)
        << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    ASSERT_NE(g_Stage, nullptr);
    std::set<uint32_t> frames;
    for (int i = 0; i < 30; ++i) {
        g_FuzloApp.DoWM_TIMER();
        frames.insert(FrameChecksum());
    }
    EXPECT_GT(frames.size(), 2u);
    g_Oberon.MoveZuraToHost(*baby, *g_Oberon.GetArea("Limbo"), -1);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(frames.count(FrameChecksum()), 0u);
    g_Oberon.MoveZuraToHere(*baby, -1);

    // Moved to another starter room, the program ends writing that room.
    g_Oberon.SetHere("Nursery");
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER();
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
    const size_t savesBefore = testsupport::SavedBabyFiles().size();
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    EXPECT_EQ(StartAreaSetting(), "Nursery");
    // At shut-down the baby's file reaches the records' save.
    EXPECT_GT(testsupport::SavedBabyFiles().size(), savesBefore);
    EXPECT_EQ(g_Headless->MessageBoxLog().size(), 0u);
}

// The desktop destroys the shell window outright (another client did, with
// no close request first): the window's end asks the loop to quit with code
// 0, a warning that is up goes with the window, and the clean-up that
// follows saves the room the player was in and the baby.
class ShellWindowDestroyedTest : public WholeProgramTest {
protected:
    void DestroyTheShellWindow(bool underTheWarning)
    {
        ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        const plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
        bool warningUp = false;
        if (underTheWarning) {
            plat::DialogAnswer destroy;
            destroy.actions.push_back([&](plat::WindowHandle dialog) {
                warningUp = plat::IsLiveWindow(dialog);
                plat::NativeWindowDestroyed(shell);
            });
            g_Headless->QueueDialogAnswer(destroy);
        }
        // The first frame shows the warning (no recogniser here).
        g_FuzloApp.DoWM_TIMER();
        if (!underTheWarning) {
            g_Oberon.SetHere("Nursery");
            for (int i = 0; i < 20 && std::string(g_Oberon.GetHere().GetAreaName()) != "Nursery"; ++i)
                g_FuzloApp.DoWM_TIMER();
            ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
            plat::NativeWindowDestroyed(shell);
        }
        EXPECT_EQ(warningUp, underTheWarning);
        EXPECT_FALSE(plat::IsLiveWindow(shell));
        EXPECT_EQ(g_ShlGlobals->m_hMainWindow, nullptr);
        // The warning's own loop ended with the window (the frame returned).
        EXPECT_EQ(plat::ModalLoopDepth(), 0);
        int32_t code = -1;
        EXPECT_TRUE(plat::TakeQuitRequest(code));
        EXPECT_EQ(code, 0);
        plat::PostQuitRequest(code);

        const size_t savesBefore = testsupport::SavedBabyFiles().size();
        g_FuzloApp.Cleanup();
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
        EXPECT_EQ(StartAreaSetting(), underTheWarning ? "Playroom" : "Nursery");
        EXPECT_GT(testsupport::SavedBabyFiles().size(), savesBefore);
        // The request is left for the loop, which ends with its code.
        EXPECT_TRUE(plat::TakeQuitRequest(code));
        EXPECT_EQ(code, 0);
    }
};

TEST_F(ShellWindowDestroyedTest, UnderTheFirstFramesWarningEndsTheGameAndCleanupSaves)
{
    DestroyTheShellWindow(true);
}

TEST_F(ShellWindowDestroyedTest, InPlayEndsTheGameAndCleanupSavesTheRoom)
{
    DestroyTheShellWindow(false);
}

TEST_F(WholeProgramTest, TheBabyIsPickedUpCarriedAndDroppedWithTheRightButton)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // A plain landing: no toy of the first fill under the baby.
    ClearTheFloor();
    const auto body = [&] {
        return baby->GetOrbel()->GetBallPoint(baby->GetNextBallState(), baby->GetDrawRect(), baby->MapFromUBall(2));
    };
    XPoint at = body();
    MovePointerTo(at);
    g_FuzloApp.DoWM_TIMER();
    at = body();
    MovePointerTo(at);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_Held);
    // Its name goes up in the banner and stays there for two seconds; its
    // goals wait for the landing.
    ASSERT_NE(baby->GetLoadInfo().itsName[0], '\0');
    EXPECT_FALSE(baby->GetGoalManager()->GetGoalProcessing());
    ASSERT_NE(g_BannerSprite, nullptr);
    const auto nameUp = [&] { return std::strcmp(g_BannerSprite->GetBanner().m_Text, baby->GetLoadInfo().itsName) == 0; };
    int nameShown = nameUp() ? 1 : 0;
    // While the new banner blinks the strip shows the bar alone on some
    // frames; past the blink the name is in the strip's pixels, not only in
    // the banner's record.
    std::vector<unsigned char> bareStrip;
    int nameDrawn = 0;
    const auto lookAtStrip = [&] {
        if (!nameUp())
            return;
        const int blink = g_BannerSprite->GetFlickerCount();
        if (blink < BannerSprite::cFlickerFrames) {
            // The blink's frames that hide the text: the bar alone.
            if ((blink + 1) / 2 % 2 == 0)
                bareStrip = BannerStripPixels();
        } else
            nameDrawn += !bareStrip.empty() && BannerStripPixels() != bareStrip ? 1 : 0;
    };
    lookAtStrip();
    EXPECT_EQ(g_HandL->GetBabyHandIsWith(), baby);
    EXPECT_EQ(g_HandR->GetBabyHandIsWith(), baby);
    EXPECT_EQ(g_HandL->GetInHost(), &g_Oberon.GetHere());
    // Both hands are drawn in front of the baby as they take hold: every
    // pixel of their art shows in the frame.
    g_FuzloApp.DoWM_TIMER();
    lookAtStrip();
    for (Sprite_Hand* hand : {g_HandL, g_HandR}) {
        const auto [opaque, shown] = HandPixelsShown(*hand);
        EXPECT_GT(opaque, 100);
        EXPECT_EQ(shown, opaque);
    }
    // Held still while the pose settles (whatever the baby did before, it
    // sits in the hands), then carried up and to the side by the mouse.
    // Behind the baby once they hold it, the hands still show round it.
    int handPixelsSeen = 0;
    for (int i = 0; i < 40; ++i) {
        g_FuzloApp.DoWM_TIMER();
        nameShown += nameUp() ? 1 : 0;
        lookAtStrip();
        if (i == 12)
            ShotIfAsked("CUBBIT_HELD_HANDS_SHOT");
        if (i == 39)
            for (Sprite_Hand* hand : {g_HandL, g_HandR})
                handPixelsSeen += HandPixelsShown(*hand).second;
    }
    EXPECT_GT(handPixelsSeen, 20);
    EXPECT_GE(nameShown, 27) << "the name banner's 28 frames";
    EXPECT_GE(nameDrawn, 20) << "the name drawn in the strip";
    ASSERT_EQ(baby->GetCurState(), eBabyState_Held);
    const XPoint before = baby->GetDrawPoint();
    for (int i = 1; i <= 5; ++i) {
        MovePointerTo(XPoint(at.x + 8 * i, at.y - 6 * i));
        g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_NEAR(baby->GetDrawPoint().x - before.x, 40, 12);
    EXPECT_NEAR(baby->GetDrawPoint().y - before.y, -30, 12);
    ShotIfAsked("CUBBIT_HELD_SHOT");
    // Let go: it lands, the hands withdraw, and it goes on with goals of
    // its own.
    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->GetCurState(), eBabyState_Dropped);
    for (int i = 0; i < 400 && baby->GetCurState() == eBabyState_Dropped; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_NE(baby->GetCurState(), eBabyState_Dropped);
    EXPECT_NE(baby->GetCurState(), eBabyState_Held);
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalProcessing());
    EXPECT_EQ(baby->m_glideFrame, -1);
    EXPECT_EQ(g_HandL->GetBabyHandIsWith(), nullptr);
    EXPECT_EQ(g_HandR->GetBabyHandIsWith(), nullptr);
    std::set<uint32_t> frames;
    for (int i = 0; i < 30; ++i) {
        g_FuzloApp.DoWM_TIMER();
        frames.insert(FrameChecksum());
    }
    EXPECT_GT(frames.size(), 2u);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, TheBabyTurnsItsHeadToAToyHeldOutAndToAVoice)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // A baby brought back a good few times: a new one would first ask the
    // player to pick it up, and that wish would keep it from the toy.
    baby->GetFuzloInfo()->m_LoadCount = 10;
    baby->m_currentWant = -1;
    // The baby stays where it is (its own goals would take it about; one
    // already begun, a crawl to a toy say, is dropped, and its head is free
    // again as between goals).
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);
    baby->SetFreeToAutoLook(eLook_Held);
    // A toy the player holds out just above the baby, the ball from the toy
    // closet's module: in the hand, the left button held down (let go, the
    // frame drops it).
    auto* toy = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Ball.toy", 0));
    ASSERT_NE(toy, nullptr);
    toy->InitToy(true, nullptr);
    const XRect body = baby->GetDrawRect();
    const XPoint above((body.left + body.right) / 2, body.top - 20);
    toy->SetDrawPoint(above);
    g_Oberon.AddZura(*toy);
    g_Oberon.MoveZuraToHere(*toy, -1);
    plat::Point origin;
    plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
    g_Headless->SetCursorPosition(origin.x + g_ShlGlobals->m_stageOrigin.x + above.x,
        origin.y + g_ShlGlobals->m_stageOrigin.y + above.y);
    toy->SetGrabbing(g_CursorSprite, nullptr);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    int turnedAt = -1;
    for (int i = 0; i < 200 && turnedAt == -1; ++i) {
        g_FuzloApp.DoWM_TIMER();
        if (baby->GetDivertedAttentionSprite() == toy)
            turnedAt = i;
    }
    ASSERT_NE(turnedAt, -1);
    // For a few seconds only: the diversion lasts 28 to 56 frames.
    int frames = 0;
    while (baby->GetDivertedAttentionSprite() == toy && frames < 100) {
        g_FuzloApp.DoWM_TIMER();
        ++frames;
        // The picture: the head turned up to the toy.
        if (frames == 2)
            ShotIfAsked("CUBBIT_LOOKS_AT_TOY_SHOT");
    }
    EXPECT_LE(frames, 57);
    // Held on, the same toy is not reported again within 70 ticks of its
    // report, but later it is.
    const SocialAwareness& awareness = baby->m_internals.m_socialAwareness;
    ASSERT_EQ(ZuraSprite::s_UserGrab.Get(), toy);
    EXPECT_EQ(awareness.m_lastUserHeldSprite.Get(), toy);
    const int32_t reported = awareness.m_lastUserHeldTick;
    for (int i = 0; i < 400 && awareness.m_lastUserHeldTick == reported; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_GE(awareness.m_lastUserHeldTick - reported, 70);
    EXPECT_LT(awareness.m_lastUserHeldTick - reported, 400) << "reported again";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr) << "let go";
    toy->SetShouldIBeDeleted(true);
    g_FuzloApp.DoWM_TIMER();

    // A voice: another baby's name turns it to the player; its own name is
    // heard as its own.
    ASSERT_NE(VoiceRec::s_Self, nullptr);
    baby->SetDivertedAttentionToSprite(nullptr, false);
    VoiceRec::s_Self->m_CurrRecPhrase = 1000 + FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->GetDivertedAttentionSprite(), baby->m_utilSprite4.Get());
    VoiceRec::s_Self->m_CurrRecPhrase = 1000 + baby->GetMyAdoptedPetIndex(true);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->m_heardConcept, 1);

    // A starter toy held in front of its face is reached for: the baby
    // files the reach (its goals still paused, so that it does not crawl
    // off to the toy on a goal of its own), then, its goals its own again,
    // stretches out, takes the toy from the player's hand (which the player
    // keeps at its reaching hand) and plays with it. A new baby's hands
    // fumble every grasp; these are a few weeks older.
    baby->SetDevelopmentStageForSkill(eDevelopment_Hands, static_cast<DevelopmentStage>(7));
    GoalManager& goals = *baby->GetGoalManager();
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Plinkbell.toy", 0);
    auto* bell = dynamic_cast<ToySprite*>(made);
    ASSERT_NE(bell, nullptr);
    bell->InitToy(true, nullptr);
    XTSmartPtr<ZuraSprite*> offered(bell);
    g_Oberon.AddZura(*bell);
    g_Oberon.MoveZuraToHere(*bell, -1);
    const auto holdAt = [&](XPoint at) {
        bell->SetDrawPoint(at);
        MovePointerTo(at);
    };
    holdAt(baby->GetMouthPoint());
    bell->SetGrabbing(g_CursorSprite, nullptr);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    bool reached = false;
    bool taken = false;
    // The picture of the reach: its arm well out.
    constexpr int cReachShotFrame = 8;
    int reachingFrames = 0;
    for (int i = 0; i < 14 * 60 && !taken; ++i) {
        if (!goals.GetGoalProcessing() && goals.GetActiveGoalToken()->m_Index == eBabyGoal_ReactToCursorHeldSprite)
            goals.SetGoalProcessing(true);
        const bool reaching = baby->GetCurState() == eBabyState_ReachOutForCursorHeldSprite;
        reached = reached || reaching;
        if (reaching && ++reachingFrames == cReachShotFrame)
            ShotIfAsked("CUBBIT_REACHES_SHOT");
        if (ZuraSprite::s_UserGrab.Get() == bell) {
            const int hand = baby->MapFromUBall(BabyStateReachOutForCursorHeldSprite::cHandBall);
            holdAt(reached ? baby->GetBallPoint(hand) : baby->GetMouthPoint());
        }
        g_FuzloApp.DoWM_TIMER();
        taken = offered.Get() != nullptr && baby->GetWhatThisSpriteIsHolding1(baby) == bell;
    }
    EXPECT_TRUE(reached) << "the reach for what the hand holds";
    ASSERT_TRUE(taken) << "taken from the hand";
    EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr) << "the player's hand is empty";
    // The player lets the button go (held down on the baby with nothing in
    // the hand, it would tickle).
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    bool played = false;
    // The grab's action plays out first.
    for (int i = 0; i < 200 && !played; ++i) {
        const GoalToken* active = goals.GetActiveGoalToken();
        played = active != nullptr && active->m_Index == eBabyGoal_PlayWithSprite && active->m_Subject.Get() == bell;
        g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_TRUE(played) << "it plays with the toy it took";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter foods from their modules, held out at the baby's mouth with
// the left button down: the baby, not full, takes each from the hand and
// bites it, the Crumblet (a treat) and the Sproutlet (food that is no
// treat); the bite becomes a chewed blob and the food goes.
TEST_F(WholeProgramTest, TheStarterFoodsHeldOutToTheBabyAreEaten)
{
    struct Case {
        const char* module;
        int edible;
    };
    const Case cases[] = {
        {"\\Resource\\Voda\\Crumblet.toy", 100},
        {"\\Resource\\Voda\\Sproutlet.toy", 99},
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    for (const Case& c : cases) {
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 50);
        XDownload* made = XDownload::DLLNew(eLoadType_Voda, c.module, 0);
        auto* item = dynamic_cast<ToySprite*>(made);
        ASSERT_NE(item, nullptr) << c.module;
        item->InitToy(true, nullptr);
        EXPECT_EQ(item->GetAdjValue(eAdjEdible), c.edible) << c.module;
        const std::unique_ptr<Filmstrip> away(XDownload::NewFilm(c.module, 0));
        EXPECT_NE(away, nullptr) << c.module << ": the picture the closets show it by";
        const HeldToTheMouth held = HoldToTheMouthUntilBitten(*baby, *item);
        EXPECT_TRUE(held.eatGoal) << c.module << ": the eat goal about the food held out";
        EXPECT_TRUE(held.bitten) << c.module << ": bitten";
        EXPECT_NE(baby->m_chewingSprite.Get(), nullptr) << c.module;
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A hungry starter baby and the Crumblet from its module, as a player gives
// it: held out near the baby's face with the left button down, then only
// the pointer kept on the baby's mouth (the game moves the food with the
// hand). The eat goal takes it through hand-feeding; the bite is chewed and
// swallowed, and the baby is fuller.
TEST_F(WholeProgramTest, AHungryStarterBabyEatsACrumbletThePointerHoldsToItsMouth)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 5);
    auto* item = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Crumblet.toy", 0));
    ASSERT_NE(item, nullptr);
    item->InitToy(true, nullptr);
    XTSmartPtr<ZuraSprite*> food(item);
    const XPoint face = baby->GetMouthPoint();
    HoldOutAt(*item, XPoint(face.x + 40, face.y - 20));
    bool handFed = false;
    bool eaten = false;
    for (int i = 0; i < 14 * 60 && !eaten; ++i) {
        MovePointerTo(baby->GetMouthPoint());
        g_FuzloApp.DoWM_TIMER();
        // Held at the pointer: the pointer's current picture nudges what it
        // holds by a pixel or two.
        const XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
        EXPECT_TRUE(food.Get() == nullptr || food.Get()->GetShouldIBeDeleted() ||
                    (std::abs(food.Get()->GetDrawPoint().x - pointer.x) <= 3 &&
                        std::abs(food.Get()->GetDrawPoint().y - pointer.y) <= 3))
            << "the food in the hand";
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        const bool wasHandFed = handFed;
        handFed |= active != nullptr && active->m_Index == eBabyGoal_Eat &&
                   active->m_PlanToken.m_Index == eBabyPlan_HandFed;
        if (handFed && !wasHandFed)
            ShotIfAsked("CUBBIT_HAND_FED_SHOT");
        eaten = food.Get() == nullptr || food.Get()->GetShouldIBeDeleted();
    }
    ShotIfAsked("CUBBIT_EATS_SHOT");
    EXPECT_TRUE(handFed);
    ASSERT_TRUE(eaten);
    EXPECT_NE(dynamic_cast<Sprite_FoodBlob*>(baby->m_chewingSprite.Get()), nullptr) << "the bite chewed";
    // Swallowed, it makes the baby fuller.
    const int bitten = baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness);
    for (int i = 0; i < 14 * 20 && baby->m_chewingSprite.Get() != nullptr; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->m_chewingSprite.Get(), nullptr);
    EXPECT_GT(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Fullness), bitten);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A hungry starter baby and Crumblets let go on the floor beside it, one to
// its left and, once that is eaten, one to its right: the baby fetches each
// (its reach sweeps the hand over the floor toward the item and takes it)
// and eats it.
TEST_F(WholeProgramTest, AHungryStarterBabyFetchesFoodFromTheFloorOnEitherSideAndEatsIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // As if just picked up: the new baby's seeking of the player waits.
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
    // Both on the floor line the baby sits on at the start: where the first
    // meal leaves it may be lower down the room.
    const int floor = baby->GetDrawRect().bottom - 10;
    for (const int side : {-120, 90}) {
        SCOPED_TRACE(side);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 5);
        const XRect body = baby->GetDrawRect();
        ToySprite* item = TakeOut("\\Resource\\Voda\\Crumblet.toy", XPoint((body.left + body.right) / 2 + side, floor));
        ASSERT_NE(item, nullptr);
        XTSmartPtr<ZuraSprite*> food(item);
        bool held = false;
        bool eaten = false;
        for (int i = 0; i < 14 * 120 && !eaten; ++i) {
            g_FuzloApp.DoWM_TIMER();
            eaten = food.Get() == nullptr || food.Get()->GetShouldIBeDeleted();
            held |= !eaten && BabyHolds(*baby, food.Get());
        }
        EXPECT_TRUE(held) << "taken from the floor";
        ASSERT_TRUE(eaten);
        for (int i = 0; i < 14 * 20 && baby->m_chewingSprite.Get() != nullptr; ++i)
            g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter bottles from their modules, held out at the baby's mouth with
// the left button down: the baby takes up the drinking goal about the one it
// is shown; a well baby turns away from the medicine bottle, and watches the
// milk bottle for its teat.
TEST_F(WholeProgramTest, TheStarterBottlesHeldOutAreWatchedOrRefused)
{
    struct Case {
        const char* module;
        int medicine;
        bool refused;
    };
    const Case cases[] = {
        {"\\Resource\\Voda\\Bottle.toy", 0, false},
        {"\\Resource\\Voda\\Medicine Bottle.toy", 1, true},
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 50);
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Sickness), 0);
    for (const Case& c : cases) {
        auto* bottle = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, c.module, 0));
        ASSERT_NE(bottle, nullptr) << c.module;
        bottle->InitToy(true, nullptr);
        EXPECT_TRUE(bottle->GetIsSuckleable()) << c.module;
        EXPECT_EQ(bottle->GetAdjValue(eAdjMedicine), c.medicine) << c.module;
        EXPECT_LT(bottle->GetAdjValue(eAdjEdible), 99) << c.module << ": drunk, not eaten";
        // The picture the closets show it by.
        const std::unique_ptr<Filmstrip> away(XDownload::NewFilm(c.module, 0));
        EXPECT_NE(away, nullptr) << c.module;
        HoldOutAt(*bottle, baby->GetMouthPoint());
        bool drinkingGoal = false;
        bool watched = false;
        bool refused = false;
        // Held still where the mouth was: the baby first crawls to the new
        // thing and learns it, then turns to drinking.
        for (int i = 0; i < 14 * 90 && !(refused || watched); ++i) {
            g_FuzloApp.DoWM_TIMER();
            const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
            if (active == nullptr || active->m_Index != eBabyGoal_SuckleSprite)
                continue;
            drinkingGoal |= active->m_Subject.Get() == bottle;
            watched |= active->m_PlanToken.m_Step == 5;
            refused |= active->m_PlanToken.m_Step == 36 || active->m_PlanToken.m_Step == 37;
        }
        EXPECT_TRUE(drinkingGoal) << c.module;
        EXPECT_EQ(refused, c.refused) << c.module;
        EXPECT_EQ(watched, !c.refused) << c.module;
        LetGoAndRemove(*baby, *bottle);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter bottles from their modules held out to the baby as a player
// does: shown a little above it, up in the room (the drinking goal wants the
// baby 100 clear of the window's sides and bottom, and a baby sitting at the
// front of the floor is nearer than that), then, once it turns to the
// bottle, the teat kept at its mouth as it moves. Within a minute of game
// time a baby that is not full drinks the milk (the drinking state, fuller
// with every suck); a baby sick with chicken pox sucks the medicine bottle
// and the dropper, and only the dropper's medicine is taken (its medicine
// level rises and the dropper is empty); a well one turns its head away
// from either and never drinks.
TEST_F(WholeProgramTest, TheStarterBottleHeldToTheBabyIsDrunkAndMedicineOnlyWhenSick)
{
    struct Case {
        const char* name;
        const char* module;
        int pox;
        bool drinks;
        bool medicined;
    };
    // Chicken pox resting at its middle keeps the baby sick (100).
    const Case cases[] = {
        {"milk", "\\Resource\\Voda\\Bottle.toy", 0, true, false},
        {"medicine bottle, well", "\\Resource\\Voda\\Medicine Bottle.toy", 0, false, false},
        {"medicine bottle, sick", "\\Resource\\Voda\\Medicine Bottle.toy", 50, true, false},
        {"dropper, well", "\\Resource\\Voda\\Dropper.toy", 0, false, false},
        {"dropper, sick", "\\Resource\\Voda\\Dropper.toy", 50, true, true},
    };
    // Frames between passes of the baby's needs; the seed of each case.
    constexpr int cNeedsPassFrames = 140;
    constexpr uint32_t cBottleCaseSeed = 11;
    // The record's times (its diaper, its last save) are as old in every run.
    plat::SetWallClockForTesting(1700000000);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    FuzloInfo& record = *baby->GetFuzloInfo();
    const auto level = [&](BabyBiorhythm which) { return baby->GetBabyBiorhythm2(baby, which); };
    for (const Case& c : cases) {
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 30);
        // Rested: the minutes of the cases before leave a sick baby tired
        // enough to go to sleep rather than turn to what it is shown.
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 100);
        // The sickness the next pass of the baby's needs computes from it.
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::ChickenPox), c.pox);
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Sickness), 2 * c.pox);
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Medicined), 0);
        // Listed by the kitchen's food closet and the playroom's toy closet.
        int kinds = 0;
        DownloadInfo& toys = DownloadInfo::GetToyInfo();
        for (int i = 0; i < toys.GetSize(); ++i)
            if (std::string(toys[i].itsDLLName) == c.module)
                kinds = toys[i].itsFlags;
        EXPECT_NE(kinds & roomclosets::cFoodKind, 0) << c.name;
        EXPECT_NE(kinds & roomclosets::cPlayroomKind, 0) << c.name;
        auto* bottle = dynamic_cast<ToySprite3D*>(XDownload::DLLNew(eLoadType_Voda, c.module, 0));
        ASSERT_NE(bottle, nullptr) << c.name;
        bottle->InitToy(true, nullptr);
        XTSmartPtr<ZuraSprite*> held(bottle);
        // The hand moves the bottle so that its teat is at a point.
        const auto teatAt = [&](XPoint point) {
            const XPoint teat =
                bottle->GetOrbel()->GetBallPoint(bottle->GetNextBallState(), bottle->GetDrawRect(), bottle->m_MouthBall);
            const XPoint at = bottle->GetDrawPoint();
            const XPoint to(at.x + point.x - teat.x, at.y + point.y - teat.y);
            bottle->SetDrawPoint(to);
            // The held dropper follows the hand by its bulb (its hand ball)
            // and aims its tip at the nearest mouth: the pointer goes where
            // the bulb is.
            if (dynamic_cast<Sprite_Dropper*>(bottle) != nullptr)
                MovePointerTo(bottle->GetOrbel()->GetBallPoint(
                    bottle->GetNextBallState(), bottle->GetDrawRect(), bottle->m_HandBall));
            else
                MovePointerTo(to);
        };
        // The baby between goals, so that what it was doing (crawling off
        // to a toy of the playroom) does not take it away from the bottle.
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
        // Set down up in the room, clear of the window's sides and bottom
        // where the drinking goal may start: a baby sitting at the front of
        // the floor turns to the bottle only if it happens to crawl up to
        // it, and a sick one idles where it is and drifts off to sleep.
        {
            const XRect window = g_ShlGlobals->GetShlRect();
            const XRect drawn = baby->GetDrawRect();
            const XPoint at = baby->GetDrawPoint();
            baby->SetDrawPoint(XPoint(at.x + (window.left + window.right - drawn.left - drawn.right) / 2,
                at.y + window.bottom - cBabyWindowMargin - 60 - drawn.bottom));
            g_FuzloApp.DoWM_TIMER();
            EXPECT_TRUE(BabyKeepsWindowMargin(*baby)) << c.name;
        }
        // As if the player had just picked it up: the new baby's long
        // asking for the player waits while the bottle is held out.
        baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
        // Each case plays the same whatever the cases before drew or how
        // many frames they took: its own draws, and the next pass of the
        // baby's needs (which puts a sick baby's energy at its cap, so that
        // it falls asleep) a full period away.
        plat::SeedRandom(cBottleCaseSeed);
        baby->m_internals.m_biorhythmPassCountdown = cNeedsPassFrames;
        // Shown above the baby's mouth where it is now: the baby moves
        // between sitting and all fours as it idles, and a bottle left
        // where its mouth was can end up out of its sight.
        // The dropper is held closer: its tip, not its bulb, is what the
        // baby must reach, and a fully sick baby soon falls asleep.
        const int lift = dynamic_cast<Sprite_Dropper*>(bottle) != nullptr ? 80 : 150;
        const auto above = [&] {
            const XPoint mouth = baby->GetMouthPoint();
            return XPoint(mouth.x, mouth.y - lift);
        };
        HoldOutAt(*bottle, above());
        const int fullBefore = level(BabyBiorhythm::Fullness);
        bool turnedTo = false;
        bool drank = false;
        bool refused = false;
        for (int i = 0; i < 14 * 60 && !drank && held.Get() != nullptr; ++i) {
            teatAt(turnedTo ? baby->GetMouthPoint() : above());
            // The needs pass held off while the bottle is held out: the
            // shipped playroom's toys may draw a sick baby's eyes first, and
            // the pass would put its energy at its cap and it to sleep before
            // it turns to the bottle.
            baby->m_internals.m_biorhythmPassCountdown = cNeedsPassFrames;
            g_FuzloApp.DoWM_TIMER();
            const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
            const bool drinking = active != nullptr && active->m_Index == eBabyGoal_SuckleSprite;
            turnedTo |= drinking;
            refused |= drinking && (active->m_PlanToken.m_Step == 36 || active->m_PlanToken.m_Step == 37);
            drank = baby->GetCurState() == eBabyState_SuckleSprite;
        }
        ASSERT_NE(held.Get(), nullptr) << c.name;
        EXPECT_TRUE(turnedTo) << c.name;
        EXPECT_EQ(drank, c.drinks) << c.name;
        EXPECT_EQ(refused, !c.drinks) << c.name;
        if (c.drinks) {
            // Sucks go on while the teat stays at the mouth.
            for (int i = 0; i < 14 * 3 && baby->GetCurState() == eBabyState_SuckleSprite; ++i) {
                teatAt(baby->GetMouthPoint());
                g_FuzloApp.DoWM_TIMER();
            }
            // Milk feeds; medicine is taken from the dropper only, which
            // it empties; a bottle of medicine is sucked without either.
            EXPECT_EQ(level(BabyBiorhythm::Fullness) > fullBefore, bottle->GetAdjValue(eAdjMedicine) < 1) << c.name;
            EXPECT_EQ(level(BabyBiorhythm::Medicined) > 0, c.medicined) << c.name;
            if (auto* dropper = dynamic_cast<Sprite_Dropper*>(bottle)) {
                EXPECT_EQ(dropper->GetMedicine(), !c.medicined) << c.name;
            }
        }
        LetGoAndRemove(*baby, *bottle);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Every food the game offers, from its package as the closets make it,
// answers with its food's word: together they cover the eight foods a
// favourite is picked from (the veggie word is never a favourite). A baby
// whose favourite is a food's word takes to it; one whose favourite is
// another food dislikes it.
TEST_F(WholeProgramTest, TheGameFoodsCarryTheWordsFavouriteFoodsArePickedFrom)
{
    struct Case {
        const char* module;
        int32_t item;
        WordConceptIndex word;
    };
    const Case cases[] = {
        {"Crumblet.toy", 0, eWordConceptIndex_cookie},
        {"Sproutlet.toy", 0, eWordConceptIndex_veggie},
        {"Crunchbin.toy", 1, eWordConceptIndex_cracker},
        {"Crunchbin.toy", 4, eWordConceptIndex_cracker},
        {"Biskpot.toy", 1, eWordConceptIndex_cookie},
        {"Lactobot.toy", 0, eWordConceptIndex_lactobot},
        {"Bottle.toy", 0, eWordConceptIndex_lactobot},
        {"Banana Food Jar.toy", 0, eWordConceptIndex_banana},
        {"Peas Food Jar.toy", 0, eWordConceptIndex_peas},
        {"Carrot Food Jar.toy", 0, eWordConceptIndex_carrots},
        {"Oatmeal Food Bowl.toy", 0, eWordConceptIndex_oatmeal},
        {"Applesauce Food Bowl.toy", 0, eWordConceptIndex_applesauce},
        {"Veggies Food Bowl.toy", 0, eWordConceptIndex_veggie},
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    FuzloInfo& record = *baby->GetFuzloInfo();
    record.m_hatedFoodList.RemoveAll();
    std::set<int> favourites;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " item " + std::to_string(c.item));
        const std::string path = std::string("\\Resource\\Voda\\") + c.module;
        std::unique_ptr<XDownload> made(XDownload::DLLNew(eLoadType_Voda, path.c_str(), c.item));
        auto* food = dynamic_cast<ToySprite*>(made.get());
        ASSERT_NE(food, nullptr);
        food->InitToy(true, nullptr);
        ASSERT_EQ(food->GetWordConceptIndex(), c.word);
        // A favourite of another food makes this one disliked.
        const WordConceptIndex other =
            c.word == eWordConceptIndex_banana ? eWordConceptIndex_peas : eWordConceptIndex_banana;
        record.m_favoriteFood = other;
        EXPECT_TRUE(baby->DoIHateConcept(c.word));
        if (c.word == eWordConceptIndex_veggie)
            continue;
        favourites.insert(c.word);
        record.m_favoriteFood = c.word;
        EXPECT_FALSE(baby->DoIHateConcept(c.word));
        EXPECT_TRUE(baby->IsThisSpriteAFavorite(food));
    }
    EXPECT_EQ(favourites.size(), 8u) << "every food a favourite may be is offered";
    EXPECT_EQ(*favourites.begin(), eWordConceptIndex_lactobot);
    EXPECT_EQ(*favourites.rbegin(), eWordConceptIndex_applesauce);
    record.m_favoriteFood = -1;
    g_FuzloApp.Cleanup();
}

// A hungry baby whose favourite food is the package's treat, held out one
// taken from its box as a player gives it (the hand keeps it at the mouth):
// the baby is fed it from the hand and bites it.
TEST_F(WholeProgramTest, AHungryBabyEatsItsFavouriteTreatFromItsPackageHeldOut)
{
    struct Case {
        const char* module;
        int32_t item;
        WordConceptIndex word;
    };
    const Case cases[] = {
        {"\\Resource\\Voda\\Crunchbin.toy", 2, eWordConceptIndex_cracker},
        {"\\Resource\\Voda\\Biskpot.toy", 1, eWordConceptIndex_cookie},
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
    FuzloInfo& record = *baby->GetFuzloInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        record.m_favoriteFood = c.word;
        record.SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 15);
        auto* treat = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, c.module, c.item));
        ASSERT_NE(treat, nullptr);
        treat->InitToy(true, nullptr);
        const HeldToTheMouth held = HoldToTheMouthUntilBitten(*baby, *treat);
        EXPECT_TRUE(held.handFed);
        EXPECT_TRUE(held.bitten);
        const auto* blob = dynamic_cast<Sprite_FoodBlob*>(baby->m_chewingSprite.Get());
        ASSERT_NE(blob, nullptr) << "the bite chewed";
        EXPECT_EQ(blob->GetWordConceptIndex(), c.word);
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        for (int i = 0; i < 14 * 20 && baby->m_chewingSprite.Get() != nullptr; ++i)
            g_FuzloApp.DoWM_TIMER();
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A hungry baby, where the game has left it, and a bottle held out as a new
// player holds it: kept still by the baby until the baby turns to drinking
// (it may first crawl to it or reach for it), then held to the baby's mouth.
// The baby drinks: the Lactobot package's bottle and the starter milk bottle
// alike.
TEST_F(WholeProgramTest, AHungryBabyHeldOutABottleDrinksFromIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    for (const char* module : {"\\Resource\\Voda\\Lactobot.toy", "\\Resource\\Voda\\Bottle.toy"}) {
        SCOPED_TRACE(module);
        baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 30);
        auto* bottle = dynamic_cast<ToySprite3D*>(XDownload::DLLNew(eLoadType_Voda, module, 0));
        ASSERT_NE(bottle, nullptr);
        bottle->InitToy(true, nullptr);
        XTSmartPtr<ZuraSprite*> held(bottle);
        plat::SeedRandom(3);
        const XPoint shownAt = baby->GetMouthPoint();
        HoldOutAt(*bottle, shownAt);
        XPoint pointer = shownAt;
        bool turnedTo = false;
        bool drank = false;
        for (int i = 0; i < 14 * 90 && !drank && held.Get() != nullptr; ++i) {
            const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
            turnedTo |= active != nullptr && active->m_Index == eBabyGoal_SuckleSprite;
            if (turnedTo) {
                // The bottle in the hand points its teat at the nearest
                // mouth: the hand follows the baby's mouth.
                pointer = baby->GetMouthPoint();
            } else {
                // The hand keeps the teat where the bottle was shown.
                const XPoint teat = bottle->GetOrbel()->GetBallPoint(
                    bottle->GetNextBallState(), bottle->GetDrawRect(), bottle->m_MouthBall);
                pointer = XPoint(pointer.x + shownAt.x - teat.x, pointer.y + shownAt.y - teat.y);
            }
            MovePointerTo(pointer);
            g_FuzloApp.DoWM_TIMER();
            drank = baby->GetCurState() == eBabyState_SuckleSprite;
        }
        ASSERT_NE(held.Get(), nullptr);
        EXPECT_TRUE(turnedTo);
        EXPECT_TRUE(drank);
        EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), bottle) << "still in the player's hand";
        LetGoAndRemove(*baby, *bottle);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter food bowl from its module on the floor, the baby put down at
// it: the baby glides onto it and starts a food fight, grabbing blobs made
// by the food blob module in the bowl's food and throwing them.
TEST_F(WholeProgramTest, ABabyPutDownAtTheStarterFoodBowlFightsWithItsFood)
{
    const fs::path content(CUBBIT_STARTER_CONTENT_DIR);
    // The figure of the blobs made from the bowl.
    for (const char* figure : {"FoodBlob"})
        fs::copy(content / "FzlFiles" / figure, m_Sandbox.Program() / "FzlFiles" / figure,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    auto* bowl = dynamic_cast<Sprite_Food_Container*>(
        XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Veggies Food Bowl.toy", 0));
    ASSERT_NE(bowl, nullptr);
    bowl->InitToy(true, nullptr);
    EXPECT_TRUE(bowl->is_food_left());
    EXPECT_LT(bowl->GetAdjValue(eAdjEdible), 99) << "the bowl is no food";
    const std::unique_ptr<Filmstrip> away(XDownload::NewFilm("\\Resource\\Voda\\Veggies Food Bowl.toy", 0));
    EXPECT_NE(away, nullptr) << "the picture the closets show it by";
    const XPoint seat = baby->GetDrawPoint();
    bowl->SetDrawPoint(XPoint(seat.x + 40, seat.y + 20));
    g_Oberon.AddZura(*bowl);
    g_Oberon.MoveZuraToHere(*bowl, -1);
    // Let go of over the bowl: the held state had goals off.
    baby->GetGoalManager()->SetGoalProcessing(false);
    baby->m_dropTarget = bowl;
    baby->NewState(eBabyState_DroppedAtFoodBowl);
    bool fighting = false;
    ZuraSprite* blob = nullptr;
    for (int i = 0; i < 14 * 60 && blob == nullptr; ++i) {
        g_FuzloApp.DoWM_TIMER();
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        fighting |= active != nullptr && active->m_Index == eBabyGoal_FoodFight;
        if (bowl->m_spoonfulsTaken > 0)
            blob = dynamic_cast<ZuraSprite*>(baby->GetShiftSprite());
    }
    EXPECT_TRUE(fighting);
    ASSERT_NE(blob, nullptr) << "a blob grabbed from the bowl";
    EXPECT_NE(dynamic_cast<Sprite_FoodBlob*>(blob), nullptr);
    EXPECT_EQ(blob->GetAdjValue(eAdjFlavor), bowl->GetAdjValue(eAdjFlavor));
    EXPECT_EQ(blob->GetWordConceptIndex(), bowl->GetWordConceptIndex());
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A jar of carrots and the spoon from the playroom's toy closet, worked by
// the pointer: the spoon picked up by its grip and dipped into the jar takes
// a spoonful in the carrots' colour, held near the baby it aims at the
// baby's mouth, and flicked up at the wall it throws the spoonful, which
// leaves a stain of that colour. The stain is still there, in the same
// place and colour, when the game starts again.
TEST_F(WholeProgramTest, ASpoonfulFromAJarFlungAtTheWallLeavesAStainThatOutlastsARestart)
{
    const char* jarPath = "\\Resource\\Voda\\Carrot Food Jar.toy";
    const char* spoonPath = "\\Resource\\Voda\\Spoon.toy";
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    for (const char* path : {jarPath, spoonPath}) {
        const LoadInfo* record = ToyRecord(path);
        ASSERT_NE(record, nullptr) << path;
        EXPECT_NE(record->itsFlags & roomclosets::cPlayroomKind, 0) << path;
        EXPECT_EQ(record->itsFlags & SpriteCloset::cFlagNeverListed, 0) << path;
    }
    const XRect body = baby->GetDrawRect();
    const int floor = body.bottom - 10;
    auto* jar = dynamic_cast<Sprite_Food_Container*>(TakeOut(jarPath, XPoint(body.right + 220, floor - 20)));
    auto* spoon = dynamic_cast<Sprite_Spoon*>(TakeOut(spoonPath, XPoint(body.right + 120, floor)));
    ASSERT_NE(jar, nullptr);
    ASSERT_NE(spoon, nullptr);
    RunFrames(20);
    const auto ball = [&](int b) {
        return spoon->GetOrbel()->GetBallPoint(spoon->GetCurBallState(), spoon->GetDrawRect(), b);
    };
    // The pointer carries the held spoon a few pixels a frame until the
    // given ball of it is at the point.
    XPoint pointer;
    const auto carry = [&](int b, const XPoint& to) {
        for (int i = 0; i < 200; ++i) {
            const XPoint at = ball(b);
            const int dx = std::clamp(to.x - at.x, -8, 8);
            const int dy = std::clamp(to.y - at.y, -8, 8);
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
                break;
            pointer = XPoint(pointer.x + dx, pointer.y + dy);
            MovePointerTo(pointer);
            RunFrames(1);
        }
    };

    // Picked up by its grip.
    pointer = ball(Sprite_Spoon::cHandBall);
    MovePointerTo(pointer);
    RunFrames(2);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    ASSERT_EQ(spoon->GetGrabbing(), g_CursorSprite);
    EXPECT_FALSE(spoon->GetFood());

    // Dipped: the tip held in the jar's food.
    const XRect food = jar->GetFoodRect();
    carry(Sprite_Spoon::cTipBall, XPoint((food.left + food.right) / 2, (food.top + food.bottom) / 2));
    for (int i = 0; i < 40 && !spoon->GetFood(); ++i)
        RunFrames(1);
    ASSERT_TRUE(spoon->GetFood()) << "a spoonful taken";
    EXPECT_EQ(jar->m_spoonfulsTaken, 1);
    EXPECT_EQ(spoon->m_FoodColor, jar->m_FoodColor);
    EXPECT_EQ(spoon->GetAdjValue(eAdjFlavor), jar->GetAdjValue(eAdjFlavor));

    // Held out near the baby, it aims at the baby.
    const XPoint mouth = baby->GetMouthPoint();
    carry(Sprite_Spoon::cTipBall, XPoint(mouth.x + 60, mouth.y));
    EXPECT_EQ(spoon->FindClosetSpriteToAimAt(), baby);
    ASSERT_TRUE(spoon->GetFood());

    // Raised in front of the wall and flicked to the left in one frame: the
    // spoonful flies along the wall. The blob's wall test runs on a die each
    // frame, so a spoonful may fly past: the player dips again, at most
    // four times, until one sticks.
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    ASSERT_EQ(stains.GetSize(), 0);
    const auto blobs = [] {
        zqvector<ZuraSprite*> found;
        g_Oberon.GetHere().GetHostList(found, AdjMatch(eAdjVoda, eTest_Equal, Sprite_FoodBlob::cItemType), 0);
        return found.GetSize();
    };
    for (int spoonful = 0; spoonful < 4 && stains.GetSize() == 0; ++spoonful) {
        if (!spoon->GetFood()) {
            carry(Sprite_Spoon::cTipBall, XPoint((food.left + food.right) / 2, (food.top + food.bottom) / 2));
            for (int i = 0; i < 40 && !spoon->GetFood(); ++i)
                RunFrames(1);
            ASSERT_TRUE(spoon->GetFood());
        }
        carry(Sprite_Spoon::cTipBall, XPoint(850, 200));
        RunFrames(3);
        pointer = XPoint(pointer.x - 200, pointer.y);
        MovePointerTo(pointer);
        RunFrames(1);
        EXPECT_FALSE(spoon->GetFood()) << "flung";
        for (int i = 0; i < 60 && blobs() > 0; ++i)
            RunFrames(1);
        stains.SetSize(0);
        g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    }
    ASSERT_EQ(stains.GetSize(), 1) << "one stain";
    auto* stain = dynamic_cast<Sprite_Stain*>(stains[0]);
    ASSERT_NE(stain, nullptr);
    EXPECT_FALSE(stain->m_OnFloor) << "on the wall";
    EXPECT_EQ(stain->m_FoodColor, jar->m_FoodColor);
    // A drip plays out to its final picture; the stain is restored at the
    // centre of the rectangle it is saved with.
    RunFrames(60);
    ShotIfAsked("CUBBIT_STAIN_SHOT");
    const XRect saved = stain->GetDrawRect();
    const XPoint stainAt((saved.left + saved.right) / 2, (saved.top + saved.bottom) / 2);
    const int kind = stain->m_StainKind;
    const int colour = jar->m_FoodColor;
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();

    // A new process: the room's saved contents bring the stain back.
    ResetShellBetweenCases();
    FuzloInfo::DeallocateFuzloInfoArray();
    g_Headless = &plat::InstallHeadlessBackend();
    BabySprite* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
    stains.SetSize(0);
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    ASSERT_EQ(stains.GetSize(), 1);
    auto* back = dynamic_cast<Sprite_Stain*>(stains[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetDrawPoint(), stainAt);
    // It lies where it lay, not a few pixels off.
    EXPECT_EQ(back->GetDrawRect(), saved);
    EXPECT_EQ(back->m_FoodColor, colour);
    EXPECT_EQ(back->m_StainKind, kind);
    EXPECT_FALSE(back->m_OnFloor);
    EXPECT_TRUE(back->get_draw_myself());
    ShotIfAsked("CUBBIT_STAIN_RESTART_SHOT");
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The bottles (figure toys) the player set down on the playroom floor lie
// where they lay after a restart, not a few pixels off: at each start they
// used to move by the step from their first pose to their resting one.
TEST_F(WholeProgramTest, BottlesSetDownOnTheFloorLieWhereTheyLayAfterARestart)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ClearTheFloor();
    const XRect body = baby->GetDrawRect();
    // On the far side of the room from the baby, a little apart (clear of
    // the toy closet on the left wall, which would take them back).
    const int side = body.left > 500 ? -1 : 1;
    const int startX = body.left > 500 ? 480 : 600;
    struct Laid {
        std::string path;
        XRect rect;
        // The bottle in a list of the room's sprites: the one item of its
        // package there (its identifier may change at a restart, when
        // another sprite took it first).
        const ZuraSprite* In(const zqvector<ZuraSprite*>& list) const
        {
            const ZuraSprite* found = nullptr;
            for (int i = 0; i < list.GetSize(); ++i) {
                if (path != list[i]->GetLoadInfo().itsDLLName)
                    continue;
                if (found != nullptr)
                    return nullptr;
                found = list[i];
            }
            return found;
        }
    };
    std::vector<Laid> laid;
    for (const char* path :
         {"\\Resource\\Voda\\Lactobot.toy", "\\Resource\\Voda\\Bottle.toy", "\\Resource\\Voda\\Medicine Bottle.toy"})
        laid.push_back(Laid{path, XRect()});
    for (size_t i = 0; i < laid.size(); ++i) {
        const XPoint to(startX + side * 90 * int(i), 640);
        ToySprite* bottle = TakeOut(laid[i].path.c_str(), XPoint(to.x, to.y - 40));
        ASSERT_NE(dynamic_cast<ToySprite3D*>(bottle), nullptr) << laid[i].path;
        RunFrames(6);
        ASSERT_TRUE(PickUpByTheMiddle(*bottle)) << laid[i].path;
        CarryAndLetGo(*bottle, to);
    }
    RunFrames(20);
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    for (Laid& l : laid) {
        const ZuraSprite* bottle = l.In(here);
        ASSERT_NE(bottle, nullptr) << l.path << " lies in the room";
        l.rect = bottle->GetDrawRect();
        ASSERT_GT(l.rect.bottom, 560) << l.path << " on the floor";
    }
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);

    ResetShellBetweenCases();
    FuzloInfo::DeallocateFuzloInfoArray();
    g_Headless = &plat::InstallHeadlessBackend();
    BabySprite* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
    here.SetSize(0);
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    for (const Laid& l : laid) {
        const ZuraSprite* back = l.In(here);
        ASSERT_NE(back, nullptr) << l.path;
        EXPECT_EQ(back->GetDrawRect(), l.rect) << l.path;
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Bottles the player set on the nursery's shelves lie exactly where they lay
// after two restarts. A figure toy on a shelf is drawn a little off the line
// the room's physics rests it on; that drawn place used to be saved, so at
// each start a bottle sank further, and at the second it fell off.
TEST_F(WholeProgramTest, BottlesSetOnTheNurserysShelvesLieWhereTheyLayAfterTwoRestarts)
{
    const std::vector<std::string> paths = {
        "\\Resource\\Voda\\Lactobot.toy", "\\Resource\\Voda\\Bottle.toy", "\\Resource\\Voda\\Medicine Bottle.toy"};
    // The one item of the module in the room (its identifier may change at
    // a restart).
    const auto find = [](const std::string& path) -> ZuraSprite* {
        zqvector<ZuraSprite*> here;
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        ZuraSprite* found = nullptr;
        for (int i = 0; i < here.GetSize(); ++i) {
            if (path != here[i]->GetLoadInfo().itsDLLName)
                continue;
            if (found != nullptr)
                return nullptr;
            found = here[i];
        }
        return found;
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    g_Oberon.SetHere("Nursery");
    RunFrames(3);
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Nursery");
    ClearTheFloor();
    // The shelves in view, wide enough to hold a bottle.
    zqvector<XTSmartPtr<Ledge*>> ledges;
    g_Oberon.GetHere().GetLedgeList(ledges, false, true);
    const XRect view = g_ShlGlobals->GetShlRect();
    std::vector<XRect> shelves;
    for (int i = 0; i < ledges.GetSize(); ++i) {
        const XRect b = ledges[i]->GetBounds();
        if (b.top > view.top + 80 && b.bottom < view.bottom - 120 && b.right - b.left >= 80 && b.left >= view.left &&
            b.right <= view.right)
            shelves.push_back(b);
    }
    ASSERT_FALSE(shelves.empty()) << "a shelf in view";
    std::vector<XRect> laid(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        const XRect shelf = shelves[i % shelves.size()];
        const int x = shelf.left + (shelf.right - shelf.left) * int(1 + i) / int(paths.size() + 1);
        // Set out on the floor below, then lifted onto the shelf.
        ToySprite* bottle = TakeOut(paths[i].c_str(), XPoint(x, 600));
        ASSERT_NE(dynamic_cast<ToySprite3D*>(bottle), nullptr) << paths[i];
        RunFrames(6);
        ASSERT_TRUE(PickUpByTheMiddle(*bottle)) << paths[i];
        CarryAndLetGo(*bottle, XPoint(x, shelf.top - 80));
    }
    RunFrames(30);
    for (size_t i = 0; i < paths.size(); ++i) {
        const ZuraSprite* bottle = find(paths[i]);
        ASSERT_NE(bottle, nullptr) << paths[i];
        ASSERT_NE(bottle->GetLedgeImOn(), nullptr) << paths[i] << " on a shelf";
        laid[i] = bottle->GetDrawRect();
    }
    for (int restart = 1; restart <= 2; ++restart) {
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
        g_FuzloApp.Cleanup();
        ResetShellBetweenCases();
        FuzloInfo::DeallocateFuzloInfoArray();
        g_Headless = &plat::InstallHeadlessBackend();
        BabySprite* again = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
        g_Oberon.SetHere("Nursery");
        RunFrames(30);
        for (size_t i = 0; i < paths.size(); ++i) {
            const ZuraSprite* back = find(paths[i]);
            ASSERT_NE(back, nullptr) << paths[i];
            EXPECT_EQ(back->GetDrawRect(), laid[i]) << paths[i] << " after restart " << restart;
            EXPECT_NE(back->GetLedgeImOn(), nullptr) << paths[i] << " after restart " << restart;
        }
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The bubble blower set down on the playroom floor shows each picture of its
// pump where it did before a restart. Its pictures differ in size; the place
// kept is its first picture's, which is the one it starts from at a load.
TEST_F(WholeProgramTest, TheBlowerSetDownOnTheFloorPumpsWhereItDidAfterARestart)
{
    const char* path = "\\Resource\\Voda\\Frothomat.toy";
    const auto find = [&]() -> ZuraSprite* {
        zqvector<ZuraSprite*> here;
        g_Oberon.GetHere().GetHostList(here, Match(), 0);
        for (int i = 0; i < here.GetSize(); ++i)
            if (std::strcmp(path, here[i]->GetLoadInfo().itsDLLName) == 0)
                return here[i];
        return nullptr;
    };
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ClearTheFloor();
    const XRect body = baby->GetDrawRect();
    const XPoint to(body.left > 500 ? 480 : 600, 640);
    ToySprite* blower = TakeOut(path, XPoint(to.x, to.y - 40));
    ASSERT_NE(blower, nullptr);
    RunFrames(6);
    ASSERT_TRUE(PickUpByTheMiddle(*blower));
    CarryAndLetGo(*blower, to);
    RunFrames(20);
    // Each picture of the pump and where it showed.
    std::map<int, XRect> shown;
    for (int i = 0; i < 40; ++i) {
        RunFrames(1);
        ZuraSprite* it = find();
        ASSERT_NE(it, nullptr);
        ASSERT_NE(it->GetFilmstrip(), nullptr);
        shown[it->GetFilmstrip()->GetCurIndex()] = it->GetDrawRect();
    }
    ASSERT_GT(shown.size(), 1u) << "it pumps";
    for (int restart = 1; restart <= 2; ++restart) {
        EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
        g_FuzloApp.Cleanup();
        ResetShellBetweenCases();
        FuzloInfo::DeallocateFuzloInfoArray();
        g_Headless = &plat::InstallHeadlessBackend();
        BabySprite* again = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
        for (int i = 0; i < 40; ++i) {
            RunFrames(1);
            ZuraSprite* it = find();
            ASSERT_NE(it, nullptr);
            const auto was = shown.find(it->GetFilmstrip()->GetCurIndex());
            if (was != shown.end())
                EXPECT_EQ(it->GetDrawRect(), was->second) << "picture " << was->first << " after restart " << restart;
        }
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The bubble blower and the brush from the playroom's toy closet: the
// blower, held and then set down, blows soap bubbles into the room each time
// its pump comes round; the brush, held over the top of the baby's head,
// brushes it (its use plays).
TEST_F(WholeProgramTest, TheBlowerBlowsBubblesHeldAndSetDownAndTheBrushBrushesTheBabysHead)
{
    const char* blowerPath = "\\Resource\\Voda\\Frothomat.toy";
    const char* brushPath = "\\Resource\\Voda\\Brush.toy";
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    for (const char* path : {blowerPath, brushPath}) {
        const LoadInfo* record = ToyRecord(path);
        ASSERT_NE(record, nullptr) << path;
        EXPECT_NE(record->itsFlags & roomclosets::cPlayroomKind, 0) << path;
        EXPECT_EQ(record->itsFlags & SpriteCloset::cFlagNeverListed, 0) << path;
        std::unique_ptr<Filmstrip> away(roomart::LoadItemPicture(*record));
        EXPECT_TRUE(away != nullptr && away->GetFilmstripLoaded()) << "the closet's picture of " << path;
    }
    const auto bubbles = [] {
        zqvector<ZuraSprite*> all;
        g_Oberon.GetHere().GetHostList(all, Match(), 0);
        std::set<ZuraSprite*> found;
        for (int32_t i = 0; i < all.GetSize(); ++i)
            if (dynamic_cast<Sprite_Bubble*>(all[i]) != nullptr && !all[i]->GetShouldIBeDeleted())
                found.insert(all[i]);
        return found;
    };
    // New bubbles over some frames, each starting up and left of the blower.
    const auto blown = [&](ZuraSprite& blower, int frames) {
        int fresh = 0;
        std::set<ZuraSprite*> seen = bubbles();
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            for (ZuraSprite* bubble : bubbles()) {
                if (!seen.insert(bubble).second)
                    continue;
                ++fresh;
                EXPECT_LT(bubble->GetDrawPoint().x, blower.GetDrawPoint().x);
                EXPECT_LT(bubble->GetDrawPoint().y, blower.GetDrawPoint().y);
            }
        }
        return fresh;
    };
    const XRect body = baby->GetDrawRect();
    const int floor = body.bottom - 10;
    auto* blower = dynamic_cast<Sprite_BMachine_X1*>(TakeOut(blowerPath, XPoint(body.right + 260, floor)));
    ASSERT_NE(blower, nullptr);
    RunFrames(5);
    ASSERT_TRUE(PickUpByTheMiddle(*blower));
    EXPECT_GT(blown(*blower, 60), 0) << "held";
    ShotIfAsked("CUBBIT_BUBBLES_SHOT");
    CarryAndLetGo(*blower, XPoint(body.right + 300, floor - 40));
    EXPECT_EQ(blower->GetGrabbing(), nullptr);
    // The bubbles blown so far popped: the room has room for new ones.
    for (ZuraSprite* bubble : bubbles())
        bubble->SetShouldIBeDeleted(true);
    RunFrames(1);
    EXPECT_GT(blown(*blower, 60), 0) << "set down";

    auto* brush = dynamic_cast<Sprite_Brus*>(TakeOut(brushPath, XPoint(body.right + 120, floor)));
    ASSERT_NE(brush, nullptr);
    RunFrames(5);
    ASSERT_TRUE(PickUpByTheMiddle(*brush));
    // Kept on the top of the baby's head as it moves.
    bool brushed = false;
    char group[64] = {};
    XPoint pointer = g_ShlGlobals->m_mouseHistory[0];
    for (int i = 0; i < 300 && !brushed; ++i) {
        const XRect head = baby->GetDrawRect();
        const XRect mine = brush->GetDrawRect();
        const XPoint to((head.left + head.right) / 2, head.top + (mine.bottom - mine.top) / 4);
        const XPoint at = Middle(*brush);
        pointer = XPoint(pointer.x + std::clamp(to.x - at.x, -6, 6), pointer.y + std::clamp(to.y - at.y, -6, 6));
        MovePointerTo(pointer);
        RunFrames(1);
        brushed = std::string(brush->GetFilmstrip()->GetCurrentGroup(group)) == "UsedA";
    }
    EXPECT_TRUE(brushed) << "the brush's use played over the head";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The voice road end to end: the start-up hands the dictionary's phrases to
// the scripted recogniser, a recognised word arrives as command 999 through
// the message queue, the next frame files it in the baby's history and the
// baby reacts to its concept; after that frame the phrase is consumed.
TEST_F(WholeProgramTest, ASpokenWordReachesTheBabyInOneFrameAndIsConsumed)
{
    plat::ScriptedSpeechBackend& speech = plat::UseScriptedSpeech();
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    VoiceRec& session = VoiceRec::self();
    ASSERT_TRUE(session.GetIsConnected());
    ASSERT_GE(speech.m_Calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(speech.m_Calls.begin(), speech.m_Calls.begin() + 5),
        (std::vector<std::string>{"Open", "Connect", "SetSwitch 14 1", "DisableVocab BaseVocab", "DefineVocab BaseVocab"}));
    EXPECT_EQ(speech.m_Vocabularies["BaseVocab"].size(), g_Dictionary.m_VocabularyStrings.size());
    const VoiceRecWordIndex bouncy = g_Dictionary.GetVoiceRecWordIndexForString("bouncy ball");
    ASSERT_NE(bouncy, eVoiceRecWord_None) << "the starter toy's word list";

    speech.InjectWords({"bouncy ball"});
    plat::WindowMessage m;
    while (plat::PeekWindowMessage(m, nullptr, plat::msg::Command, plat::msg::Command, plat::peek::Remove))
        plat::DispatchWindowMessage(m);
    EXPECT_EQ(session.GetCurrRecPhrase(), bouncy);
    const int before = baby->m_voicePhraseHistory.GetN();
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->m_voicePhraseHistory.GetN(), before + 1);
    EXPECT_EQ(baby->m_voicePhraseHistory[0].m_Phrase, bouncy);
    EXPECT_TRUE(baby->m_voicePhraseHistory[0].m_Handled);
    EXPECT_EQ(baby->m_heardConcept, eWordConceptIndex_ball);
    EXPECT_EQ(session.GetCurrRecPhrase(), -1);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->m_voicePhraseHistory.GetN(), before + 1);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
    EXPECT_EQ(speech.m_Calls.back(), "Close");
}

namespace {

// A microphone in a quiet room: the words of a WAV file, then silence for
// as long as it is read (a file alone ends, and an input that ends is the
// recogniser's error that turns the microphone off).
class WordsThenSilence : public plat::SpeechAudioSource {
public:
    explicit WordsThenSilence(const std::string& path) : m_File(plat::MakeWaveFileSpeechSource(path)) {}
    bool Open() override { return m_File->Open(); }
    int Read(int16_t* out, int count) override
    {
        if (!m_Ended) {
            const int read = m_File->Read(out, count);
            if (read >= 0)
                return read;
            m_Ended = true;
        }
        // A tenth of a second of silence, at the pace it is spoken.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int silent = std::min(count, cSampleRate / 10);
        std::fill(out, out + silent, int16_t{0});
        return silent;
    }
    void Close() override { m_File->Close(); }

private:
    std::unique_ptr<plat::SpeechAudioSource> m_File;
    bool m_Ended = false;
};

} // namespace

// The real recogniser end to end: "block" spoken by espeak-ng (a WAV file
// rendered when the tests are built) is heard through the recogniser back
// end in place of the microphone, against the whole vocabulary the start-up
// defines. The player has turned the microphone on and a building block
// lies beside the baby: the phrase arrives through the message queue, the
// next frame files it and the baby starts a teaching conversation about the
// block, walking up to it.
TEST_F(WholeProgramTest, ABlockNamedAloudThroughTheRecogniserStartsATeachingConversation)
{
    if (!plat::SpeechRecogniserBuiltIn())
        GTEST_SKIP() << "built without PocketSphinx (libpocketsphinx-dev, libsphinxbase-dev, pocketsphinx-en-us)";
    const fs::path wave = fs::path(CUBBIT_SHELL_WAVE_DIR) / "block.wav";
    if (!fs::exists(wave))
        GTEST_SKIP() << "no spoken phrase at " << wave << " (espeak-ng is not installed)";
    plat::SpeechUseBackend(plat::MakeRecogniserSpeechBackend(
        [wave] { return std::make_unique<WordsThenSilence>(wave.string()); }));
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    VoiceRec& session = VoiceRec::self();
    if (!session.GetIsConnected()) {
        g_FuzloApp.Cleanup();
        GTEST_SKIP() << "the recogniser's model is not installed (pocketsphinx-en-us)";
    }
    const VoiceRecWordIndex said = g_Dictionary.GetVoiceRecWordIndexForString("block");
    ASSERT_NE(said, eVoiceRecWord_None) << "the global word list";
    // Made as the game makes a block: a toy once initialised.
    auto* block = new Sprite_Block_X1;
    block->InitToy(true, nullptr);
    block->SetWordConceptIndex(eWordConceptIndex_blocks);
    const XRect body = baby->GetDrawRect();
    block->SetDrawRect(XRect(body.right + 50, body.bottom - 30, body.right + 80, body.bottom));
    g_Oberon.AddZura(*block);
    g_Oberon.MoveZuraToHere(*block, -1);
    // The baby between goals, and the microphone on as the player's menu
    // turns it on.
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);
    session.TurnMicOn();
    ASSERT_TRUE(session.m_IsMicOn);
    // The recogniser's worker decodes the file and posts the phrase.
    plat::WindowMessage m;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (session.GetCurrRecPhrase() == -1 && std::chrono::steady_clock::now() < until) {
        bool any = false;
        while (plat::PeekWindowMessage(m, nullptr, plat::msg::Command, plat::msg::Command, plat::peek::Remove)) {
            plat::DispatchWindowMessage(m);
            any = true;
        }
        if (!any)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int32_t heard = session.GetCurrRecPhrase();
    ASSERT_EQ(heard, said) << "the recogniser heard "
                           << (heard >= 0 && static_cast<size_t>(heard) < g_Dictionary.m_VocabularyStrings.size()
                                      ? g_Dictionary.m_VocabularyStrings[static_cast<size_t>(heard)]
                                      : "nothing");
    ASSERT_TRUE(session.m_IsMicOn);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(baby->m_heardConcept, eWordConceptIndex_blocks);
    const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->m_Index, eBabyGoal_TeachingConversation);
    EXPECT_EQ(active->m_Subject.Get(), block);
    EXPECT_EQ(active->m_Param1, eWordConceptIndex_blocks);
    // It sets off toward the block.
    bool walked = false;
    for (int i = 0; i < 14 * 3 && !walked; ++i) {
        g_FuzloApp.DoWM_TIMER();
        walked = baby->GetCurState() == eBabyState_Locomote && baby->m_locomoteTarget.Get() == block;
    }
    EXPECT_TRUE(walked);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A baby left with a soiled diaper. Its needs pass runs every frame here
// (its countdown stepped to 0) with the wall clock a quarter of an hour on,
// until it starts crying about its diaper; then the frames run as they
// come: the whimper, the cry and the sobs play on its voice track with
// their sounds in the device's log, the tears well up in its eyes and drop
// from them into the room. With CUBBIT_CRYING_SHOT set to a file, the
// first frame whose tears have welled all the way is written there as a
// BMP.
TEST_F(WholeProgramTest, ABabyLeftWithASoiledDiaperCriesWithWellingAndFallingTearsAndIsHeard)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NE(baby->m_tearSprite1, nullptr);
    ASSERT_NE(baby->m_tearSprite2, nullptr);

    // The voice's sounds as the baby's own list plays them: the babbled
    // word (3), whimper, cry, sob, long sob and sniff (5 to 9).
    plat::HeadlessAudio& audio = g_Headless->Audio();
    std::map<uint64_t, int> soundOf;
    for (int sound : {3, 5, 6, 7, 8, 9}) {
        audio.ClearLog();
        baby->XSoundPlay(sound, XSoundFX(), nullptr);
        int plays = 0;
        for (const plat::AudioLogEntry& e : audio.Log()) {
            if (e.kind == plat::AudioOp::Kind::Play) {
                soundOf[e.dataHash] = sound;
                ++plays;
            }
        }
        ASSERT_EQ(plays, 1) << sound;
    }
    ASSERT_EQ(soundOf.size(), 6u);

    baby->SetDiaperStatus(EDiaperStatus(1));
    plat::SetWallClockForTesting(plat::WallClockSeconds() + 16 * 60);
    for (int i = 0; i < 600 && baby->m_cryingStage == -1; ++i) {
        baby->m_internals.m_biorhythmPassCountdown = 0;
        g_FuzloApp.DoWM_TIMER();
    }
    ASSERT_EQ(baby->m_cryingStage, 0);
    EXPECT_EQ(baby->m_cryingFor, 33);
    const auto cryingFor = baby->m_cryingFor;
    int bouts = 0;
    audio.ClearLog();

    // Which sounds each voice action plays.
    const std::map<int, std::set<int>> soundsOf = {
        {112, {5, 6}}, {105, {7}}, {106, {9}}, {107, {8}}, {359, {3}}};
    Area* limbo = g_Oberon.GetArea("Limbo");
    std::set<int> heard;
    bool welled = false;
    bool fell = false;
    bool shot = false;
    size_t plays = 0;
    for (int i = 0; i < 3000 && !(welled && fell && (heard.count(7) || heard.count(8))); ++i) {
        g_FuzloApp.DoWM_TIMER();
        welled = welled || (baby->m_tearsWelling && baby->m_tearWellLevel > 0);
        const bool falling = baby->m_tearSprite1->GetInHost() == &g_Oberon.GetHere() ||
                             baby->m_tearSprite2->GetInHost() == &g_Oberon.GetHere();
        fell = fell || falling;
        const int voice = baby->GetCloneBlock().m_TrackAction[0];
        // The idles' arm reach (8) plays on a track of its own.
        EXPECT_NE(voice, 8) << i;
        size_t n = 0;
        for (const plat::AudioLogEntry& e : audio.Log()) {
            if (e.kind != plat::AudioOp::Kind::Play || n++ < plays)
                continue;
            // The voice's sounds (footsteps and the room's are others).
            const auto sound = soundOf.find(e.dataHash);
            if (sound == soundOf.end())
                continue;
            heard.insert(sound->second);
            // The babble is also the sitting baby's voice action (a word it
            // wants to say, such as the diaper's): the crying sounds are the
            // voice track's alone.
            const auto allowed = soundsOf.find(voice);
            if (sound->second == 3 || allowed == soundsOf.end())
                continue;
            EXPECT_TRUE(allowed->second.count(sound->second)) << "voice " << voice << " sound " << sound->second;
        }
        plays = n;
        // The picture: the first frame whose tears have welled all the way,
        // the face still turned to the player.
        if (baby->m_tearWellLevel >= 100 && !shot) {
            shot = true;
            ShotIfAsked("CUBBIT_CRYING_SHOT");
        }
        // The diaper pass may end a bout by its dice before every phase has
        // shown: the baby, still soiled, cries again.
        if (baby->m_cryingStage == -1) {
            if (++bouts > 5)
                break;
            baby->SetCryingStage(0, WordConceptIndex(cryingFor));
        }
    }
    EXPECT_TRUE(welled);
    EXPECT_TRUE(fell);
    EXPECT_TRUE(heard.count(5) || heard.count(6));
    EXPECT_TRUE(heard.count(7) || heard.count(8));
    EXPECT_NE(limbo, nullptr);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, TheStarterBabyTalksOnItsOwnAndIsHeard)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // The voice's talking sounds as the baby's own list plays them: giggle,
    // coo, babble, word try and reply.
    plat::HeadlessAudio& audio = g_Headless->Audio();
    std::map<uint64_t, int> soundOf;
    for (int sound : {0, 2, 3, 10, 11}) {
        audio.ClearLog();
        baby->XSoundPlay(sound, XSoundFX(), nullptr);
        for (const plat::AudioLogEntry& e : audio.Log())
            if (e.kind == plat::AudioOp::Kind::Play)
                soundOf[e.dataHash] = sound;
    }
    audio.ClearLog();
    // Free to talk, with nothing in mind: a general sound once its pause
    // has run out, on the voice track, heard.
    bool spoke = false;
    bool heard = false;
    for (int i = 0; i < 14 * 120 && !(spoke && heard); ++i) {
        g_FuzloApp.DoWM_TIMER();
        spoke = spoke || baby->m_CurrentVocalization.IsSet();
        for (const plat::AudioLogEntry& e : audio.Log())
            heard = heard || (e.kind == plat::AudioOp::Kind::Play && soundOf.count(e.dataHash) != 0);
    }
    EXPECT_TRUE(spoke);
    EXPECT_TRUE(heard);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, ALeftPressOnTheBabyWithAnEmptyHandTicklesItUntilThePointerStops)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // Sitting, its body where the pointer rubs it (the baby's own goals
    // held off until it sits).
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    baby->NewState(eBabyState_None);
    for (int i = 0; i < 30 && baby->GetCurAction() != 0; ++i)
        g_FuzloApp.DoWM_TIMER();
    baby->GetGoalManager()->SetGoalProcessingFlag(true);
    const auto body = [&] {
        return baby->GetOrbel()->GetBallPoint(baby->GetNextBallState(), baby->GetDrawRect(), baby->MapFromUBall(2));
    };
    MovePointerTo(body());
    g_FuzloApp.DoWM_TIMER();
    MovePointerTo(body());
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    // Rubbing the baby: it is tickled and the hand cursor animates.
    bool tickled = false;
    bool animating = false;
    for (int i = 0; i < 20; ++i) {
        const XPoint at = body();
        MovePointerTo(XPoint(at.x + (i % 2 == 0 ? 3 : -3), at.y));
        g_FuzloApp.DoWM_TIMER();
        tickled = tickled || baby->AmITickling();
        animating = animating || (XCursor::theirCursor != nullptr && !XCursor::theirCursor->IsCursorStackEmpty());
    }
    EXPECT_TRUE(tickled);
    EXPECT_TRUE(animating);
    // The pointer stops and the button goes up: the baby laughs on a few
    // cycles, calms down and the tickling ends, the pointer at full speed.
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 14 * 60 && baby->AmITickling(); ++i) {
        g_FuzloApp.DoWM_TIMER();
        // The laughing face, for the documentation's pictures.
        if (i == 14)
            ShotIfAsked("CUBBIT_LAUGHS_SHOT");
    }
    EXPECT_FALSE(baby->AmITickling());
    if (const MMouseDriver* driver = g_ShlGlobals->m_mouseDriver) {
        EXPECT_FLOAT_EQ(driver->GetScale(), 1.0F);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, AMissingBuiltInRoomEndsTheRunWithError6NamingItOnce)
{
    // A value a run before this one saved.
    NewGlobals(plat::ProgramModule());
    g_DataFile.SetInstCString("Oberon's Area", "Attic");
    DeleteGlobals();
    fs::remove(m_Sandbox.Program() / "Resource" / "Area" / "Garbstow.env");
    g_Headless->ClearLogs();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunFuzloProgram("", nullptr), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Cubbit: could not run (error 6): File Not Found File = ", 0), 0u) << err;
    EXPECT_NE(err.find("Garbstow.env"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_EQ(g_Headless->MessageBoxLog().size(), 1u);
    EXPECT_NE(g_Headless->MessageBoxLog()[0].text.find("Garbstow.env"), std::string::npos);
    NewGlobals(plat::ProgramModule());
    EXPECT_EQ(StartAreaSetting(), "Attic");
    DeleteGlobals();
    XApex::ClearError();
}

TEST_F(WholeProgramTest, TheBabyFollowsThePlayerIntoTheNurseryAndCrawlsInFromTheLeft)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const XRect& shell = g_ShlGlobals->GetShlRect();
    for (const char* room : {"Nursery", "Playroom", "Nursery"}) {
        SCOPED_TRACE(room);
        g_Oberon.SetHere(room);
        // The transition runs, the baby arrives hidden, and when its
        // countdown ends it comes in from beyond the window's left edge.
        const auto arrived = [&] {
            return std::string(g_Oberon.GetHere().GetAreaName()) == room && baby->GetInHost() == &g_Oberon.GetHere() &&
                   baby->m_entryCountdown <= 0;
        };
        for (int i = 0; i < 60 && !arrived(); ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), room);
        ASSERT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
        EXPECT_EQ(baby->m_entryCountdown, 0);
        GoalManager& goals = *baby->GetGoalManager();
        ASSERT_EQ(goals.GetActiveGoalToken()->m_Index, eBabyGoal_EnterPlayscene);
        EXPECT_LT(baby->GetDrawRect().left, shell.left) << "its left edge beyond the window's";
        // It crawls in; the entry ends once it is a little way inside.
        std::set<uint32_t> frames;
        int frame = 0;
        for (; frame < 3000 && goals.GetActiveGoalToken()->m_Index == eBabyGoal_EnterPlayscene; ++frame) {
            g_FuzloApp.DoWM_TIMER();
            if (frame % 10 == 0)
                frames.insert(FrameChecksum());
        }
        EXPECT_LT(frame, 3000);
        const XRect& rect = baby->GetDrawRect();
        EXPECT_GT(rect.left, shell.left) << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
        EXPECT_LT(rect.left, shell.left + 200);
        // Drawn: the room's frames change as it crawls.
        EXPECT_GT(frames.size(), 1u);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter script's steps carry the baby: sent by its locomotion to a
// point on either side of the playroom, a young baby (single strides) and
// one old enough to crawl each arrive, stepping with the steps of their
// age while they perform the walk, and the room's frames change as they go.
TEST_F(WholeProgramTest, TheBabyCrawlsAcrossThePlayroomToWhereItIsSentOnTheStarterSteps)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    GoalManager& goals = *baby->GetGoalManager();
    goals.DeleteAllGoalsBeyondIndex(-1, true);
    goals.SetGoalProcessingFlag(false);
    const XRect shell = g_ShlGlobals->GetShlRect();
    const int horizon = g_Oberon.GetHere().GetHorizonAt(XPoint((shell.left + shell.right) / 2, 0));
    const int y = std::max(horizon + 60, (horizon + shell.bottom) / 2);
    struct Case {
        const char* name;
        int stage;
        std::set<int> steps;
    };
    const Case cases[] = {
        {"young", 0, {432}},
        {"crawling", 1, {15, 71, 72}},
    };
    for (const Case& c : cases) {
        baby->SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(c.stage));
        for (const int x : {shell.left + 150, shell.right - 150}) {
            SCOPED_TRACE(std::string(c.name) + " to x " + std::to_string(x));
            baby->ResetLocomoteVariables0();
            baby->LocomoteToPoint2(x, y);
            std::set<int> actions;
            std::set<uint32_t> frames;
            int frame = 0;
            for (; frame < 2000 && !baby->IsLocomotionTargetReached(baby->m_utilSprite1.Get(), false); ++frame) {
                g_FuzloApp.DoWM_TIMER();
                if (baby->GetCurState() == eBabyState_PerformLocomote)
                    actions.insert(baby->GetCurAction());
                if (frame % 10 == 0)
                    frames.insert(FrameChecksum());
            }
            EXPECT_LT(frame, 2000) << "arrived";
            EXPECT_GT(frames.size(), 1u);
            int stepsSeen = 0;
            for (const int step : c.steps)
                stepsSeen += static_cast<int>(actions.count(step));
            EXPECT_GT(stepsSeen, 0);
            for (const int other : {15, 71, 72, 432})
                EXPECT_TRUE(c.steps.count(other) != 0 || actions.count(other) == 0) << other;
        }
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// File > Activate Screen Saver Now: the saver's window takes the screen,
// the adopted baby visits and drifts across it pass after pass, each pass
// coming in from beyond an edge.
TEST_F(WholeProgramTest, InTheScreenSaverTheBabyDriftsAcrossTheScreenPassAfterPass)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::Command, 20001, 0);
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
        plat::DispatchWindowMessage(message);
    const auto inSaver = [] { return std::string(g_Oberon.GetHere().GetAreaName()) == "Screen Saver"; };
    // The visit: once every 50 frames an adopted baby comes.
    BabySprite* visitor = nullptr;
    for (int i = 0; i < 200 && visitor == nullptr; ++i) {
        g_FuzloApp.DoWM_TIMER();
        if (!inSaver())
            continue;
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        if (babies.GetSize() == 1)
            visitor = dynamic_cast<BabySprite*>(babies[0]);
    }
    ASSERT_TRUE(inSaver());
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor, baby) << "the live baby moves in";
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
    const XRect screen = g_ShlGlobals->GetShlRect();
    const auto onScreen = [&] {
        const XRect r = visitor->GetDrawRect();
        return r.left < screen.right && screen.left < r.right && r.top < screen.bottom && screen.top < r.bottom;
    };
    int comings = 0;
    bool was = onScreen();
    std::set<uint32_t> frames;
    for (int frame = 0; frame < 4000 && comings < 3; ++frame) {
        g_FuzloApp.DoWM_TIMER();
        ASSERT_TRUE(inSaver());
        ASSERT_EQ(visitor->GetGoalManager()->GetActiveGoalToken()->m_Index, eBabyGoal_ScreenSaver);
        const bool is = onScreen();
        comings += (is && !was) ? 1 : 0;
        was = is;
        if (frame % 10 == 0)
            frames.insert(FrameChecksum());
    }
    EXPECT_GE(comings, 3);
    EXPECT_GT(frames.size(), 10u);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// With the developer switch "Show Slider Brain" the baby's "Biorhythm
// Sliders" window opens. Rested, its eyelids never droop to the tired
// height; the player drags the Energy slider (the first row) to the bottom,
// the baby is fully tired, and its eyelids droop as its idles play on.
TEST_F(WholeProgramTest, DraggingTheEnergySliderDownMakesTheBabysFaceTired)
{
    g_DataFile.SetInstZQBool("Show Slider Brain", true);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NE(baby->m_sliderWindow, nullptr);
    const plat::WindowHandle dialog = baby->m_sliderWindow->m_hWnd;
    ASSERT_NE(dialog, nullptr);
    // The eyelid height the normal eyes take at full tiredness.
    constexpr int cTiredEyelids = 60;
    const auto eyelids = [baby] { return baby->GetFudger(rEyelidHeight).GetTarget(); };
    EXPECT_EQ(baby->GetTiredLevel(), 0);
    for (int i = 0; i < 300; ++i) {
        g_FuzloApp.DoWM_TIMER();
        ASSERT_NE(eyelids(), cTiredEyelids) << i;
        // The picture of the rested face: the baby sitting turned to the
        // player, its eyes wide open.
        if (i == 80)
            ShotIfAsked("CUBBIT_RESTED_SHOT");
    }

    // The drag, as the slider's widget reports it to its window.
    const plat::WindowHandle bar = plat::GetDialogItem(dialog, SliderWindow::cFirstSliderItem);
    for (const uint32_t position : {70u, 30u, 0u})
        plat::SendWindowMessage(
            dialog, plat::msg::HScroll, plat::MakeParam(plat::scroll::ThumbTrack, position), reinterpret_cast<intptr_t>(bar));
    EXPECT_EQ(baby->GetBabyBiorhythm2(baby, BabyBiorhythm::Energy), 0);
    EXPECT_EQ(baby->GetTiredLevel(), 100);
    int frames = 0;
    while (eyelids() != cTiredEyelids && frames < 600) {
        g_FuzloApp.DoWM_TIMER();
        ++frames;
    }
    EXPECT_EQ(eyelids(), cTiredEyelids) << frames;
    // The eyelids themselves follow: most of the way down within a second
    // (an idle's own eye frames may open them again for a moment after).
    int droop = 0;
    for (int i = 0; i < 14; ++i) {
        g_FuzloApp.DoWM_TIMER();
        droop = std::max(droop, baby->GetFudger(rEyelidHeight).GetCurVal());
    }
    EXPECT_GE(droop, 50);
    // The picture of the tired face, when asked: the baby kept from its
    // goals, idling where it is, sits turned to the player a few seconds on.
    if (std::getenv("CUBBIT_TIRED_SHOT") != nullptr) {
        baby->GetGoalManager()->SetGoalProcessingFlag(false);
        baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
        baby->NewState(eBabyState_None);
        for (int i = 0; i < 66; ++i)
            g_FuzloApp.DoWM_TIMER();
        ShotIfAsked("CUBBIT_TIRED_SHOT");
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, InTheDressingRoomALeftClickPutsAWornGarmentInTheHandItGoesBackOnDroppedOverTheBabyAndABareBabyGetsTheHouseDiaper)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    // The first baby wears its profile's clothes over the house diaper; one
    // whose draws gave it nothing more is put in a tee from the garment
    // closet's package.
    ASSERT_TRUE(clothes.IsBeingWorn(eClothType_Diaper, false));
    if (clothes.GetNumItems() < 2)
        ASSERT_TRUE(baby->PutOnGarmentItem("Stripetee"));
    const int worn = clothes.GetNumItems();
    ASSERT_GE(worn, 2);
    const auto enter = [&](const char* room) {
        g_Oberon.SetHere(room);
        for (int i = 0; i < 60 && !(std::string(g_Oberon.GetHere().GetAreaName()) == room &&
                                      baby->GetInHost() == &g_Oberon.GetHere() && baby->m_entryCountdown <= 0);
             ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), room);
        ASSERT_EQ(baby->GetInHost(), &g_Oberon.GetHere());
    };
    ASSERT_NO_FATAL_FAILURE(enter("Garbstow"));
    // Set down in the middle of the floor, clear of the closets and of the
    // window's edges.
    baby->SetDrawPoint(XPoint(640, 560));
    // The player clicks on the baby's balls as its clothes test finds them,
    // one ball after the other from the top, until a garment comes off (a
    // bare ball takes nothing, nor does the diaper out of the changing
    // table).
    ZuraSprite* taken = nullptr;
    std::set<int> tried;
    for (int attempt = 0; attempt < 60 && taken == nullptr; ++attempt) {
        g_FuzloApp.DoWM_TIMER();
        const XRect rect = baby->GetDrawRect();
        XPoint at(-1, -1);
        for (int y = rect.top; y < rect.bottom && at.x < 0; y += 3)
            for (int x = rect.left; x < rect.right && at.x < 0; x += 3) {
                const int ball = baby->GetOrbel()->HitTestForClothes(rect, baby->GetNextBallState(), XPoint(x, y), 10);
                if (ball >= 0 && tried.insert(ball).second)
                    at = XPoint(x, y);
            }
        if (at.x < 0)
            break;
        MovePointerTo(at);
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        if (dynamic_cast<Clot*>(ZuraSprite::s_UserGrab.Get()) != nullptr)
            taken = ZuraSprite::s_UserGrab.Get();
        if (taken == nullptr) {
            g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
            g_FuzloApp.DoWM_TIMER();
        }
    }
    ASSERT_NE(taken, nullptr) << "no click took a garment off";
    XTSmartPtr<ZuraSprite*> garment(taken);
    EXPECT_EQ(taken->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(clothes.GetNumItems(), worn - 1);
    EXPECT_TRUE(clothes.IsBeingWorn(eClothType_Diaper, false));
    ShotIfAsked("CUBBIT_GARMENT_SHOT");
    // Held still over the baby and let go, the garment goes back on and
    // leaves the room (let go anywhere else it falls like a toy, as
    // BabyDressingTest shows).
    for (int i = 0; i < 6; ++i) {
        MovePointerTo(baby->GetDrawPoint());
        g_FuzloApp.DoWM_TIMER();
    }
    MovePointerTo(baby->GetDrawPoint());
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 4; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr);
    EXPECT_EQ(garment.Get(), nullptr) << "the garment went on";
    EXPECT_EQ(clothes.GetNumItems(), worn);

    // A baby left bare below gets the house diaper, clean, when it next
    // comes into a room.
    zqvector<ClothingSpec> removed;
    clothes.RemoveAllClothingFromChrz(*baby, removed);
    baby->SetDiaperStatus(EDiaperStatus(1));
    ASSERT_EQ(clothes.GetNumItems(), 0);
    ASSERT_NO_FATAL_FAILURE(enter("Playroom"));
    ASSERT_NO_FATAL_FAILURE(enter("Garbstow"));
    EXPECT_TRUE(clothes.IsBeingWorn(eClothType_Diaper, false));
    EXPECT_EQ(clothes.GetNumItems(), 1);
    EXPECT_STREQ(baby->GetFuzloInfo()->m_DiaperWorn, "Plainfold");
    EXPECT_EQ(baby->GetDiaperStatus(), EDiaperStatus(0));
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The playroom's saved contents damaged (their records file cut short, as a
// full disk leaves it): the program starts the room as new, keeps the file
// aside byte for byte for its owner only, tells the player once (one line on
// the standard error, one box), and its save at the end leaves it there.
TEST_F(WholeProgramTest, ADamagedSavedRoomIsKeptAsideToldOnceAndTheRoomStartsAsNew)
{
    // Three stains saved by a run before: more than the store keeps inline.
    NewGlobals(plat::ProgramModule());
    std::vector<ZuraInfo> records(3);
    for (size_t i = 0; i < records.size(); ++i) {
        std::strcpy(records[i].m_ItemName, "Stain");
        records[i].m_Kind = ZuraInfo::cKindStain;
        records[i].m_DrawRect = XRect(100 + 60 * int(i), 400, 140 + 60 * int(i), 420);
    }
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
    g_DataFile.SetInstData(Host::ZuraInfoKey("Playroom").c_str(), bytes.data(), uint32_t(bytes.size()), cRegBinary);
    g_DataFile.SetInstZQInt(Host::ListSizeKey("Playroom").c_str(), 3);
    DeleteGlobals();
    const fs::path keys = m_Sandbox.Program() / "Resource" / "Keys";
    const fs::path file = keys / "Host Playroom's ZuraInfo.lkv";
    ASSERT_TRUE(fs::exists(file));
    fs::resize_file(file, 1000);
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string damaged = contents(file);

    g_Headless->ClearLogs();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
    plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
    g_ShlGlobals->m_appActive = true;
    for (int i = 0; i < 5; ++i)
        g_FuzloApp.DoWM_TIMER();
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    EXPECT_EQ(stains.GetSize(), 0);
    g_FuzloApp.Cleanup();
    const std::string err = ::testing::internal::GetCapturedStderr();

    const fs::path aside = keys / "Host Playroom's ZuraInfo.lkv.corrupt";
    const std::string told = "Cubbit: the saved contents of Playroom could not be read; the records were kept as " +
                             aside.string() + "\n";
    EXPECT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told), err.rfind(told)) << err;
    int boxes = 0;
    for (const auto& box : g_Headless->MessageBoxLog())
        boxes += box.text.find(aside.string()) != std::string::npos ? 1 : 0;
    EXPECT_EQ(boxes, 1);
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(contents(aside), damaged);
    EXPECT_EQ(fs::status(aside).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_FALSE(fs::exists(keys / "Host Playroom's ZuraInfo.lkv.corrupt.1"));
}

// What the rooms hold does not depend on where the program folder is: a
// run from one folder saves the playroom's and the nursery's contents
// (records too large for the store itself, kept in files of the player data
// folder); the program started from a copy elsewhere, with the same data
// and settings, brings them back, and nothing is set aside.
TEST_F(WholeProgramTest, SavedRoomsComeBackWhenTheProgramFolderHasMoved)
{
    const fs::path data = m_Sandbox.Root() / "data";
    plat::SetPlayerDataFolder(data.string());
    std::string error;
    ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
    NewGlobals(plat::ProgramModule());
    for (const char* room : {"Playroom", "Nursery"}) {
        std::vector<ZuraInfo> records(3);
        for (size_t i = 0; i < records.size(); ++i) {
            std::strcpy(records[i].m_ItemName, "Stain");
            records[i].m_Kind = ZuraInfo::cKindStain;
            records[i].m_Extra[2] = 1;
            records[i].m_DrawRect = XRect(100 + 60 * int(i), 400, 140 + 60 * int(i), 420);
        }
        const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
        ASSERT_TRUE(g_DataFile.SetInstData(Host::ZuraInfoKey(room).c_str(), bytes.data(), uint32_t(bytes.size()),
                                           cRegBinary));
        g_DataFile.SetInstZQInt(Host::ListSizeKey(room).c_str(), 3);
    }
    DeleteGlobals();
    const fs::path keys = data / "Resource" / "Keys";
    ASSERT_TRUE(fs::exists(keys / "Host Playroom's ZuraInfo.lkv"));

    const fs::path moved = m_Sandbox.Root() / "elsewhere" / "cubbit";
    fs::create_directories(moved.parent_path());
    fs::copy(m_Sandbox.Program(), moved, fs::copy_options::recursive);
    plat::SetProgramFolder(moved.string());
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
    plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
    g_ShlGlobals->m_appActive = true;
    for (int i = 0; i < 5; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    zqvector<ZuraSprite*> stains;
    g_Oberon.GetHere().GetHostList(stains, StainMatch(), 0);
    EXPECT_EQ(stains.GetSize(), 3);
    g_FuzloApp.Cleanup();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("could not be read"), std::string::npos) << err;
    for (const auto& entry : fs::directory_iterator(keys))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
    // The nursery's records are still there for when the player goes in
    // (beside what its first fill, run at shut-down on these fresh
    // settings, laid out).
    NewGlobals(plat::ProgramModule());
    const int32_t kept = g_DataFile.GetInstZQInt(Host::ListSizeKey("Nursery").c_str(), 0, true);
    EXPECT_GE(kept, 3);
    std::vector<uint8_t> nursery(size_t(std::max(kept, 0)) * ZuraInfo::cStreamSize);
    EXPECT_TRUE(g_DataFile.GetInstData(Host::ZuraInfoKey("Nursery").c_str(), nursery.data(),
                                       uint32_t(nursery.size()), cRegBinary, true));
    const std::string text(nursery.begin(), nursery.end());
    size_t found = 0;
    for (size_t at = text.find("Stain"); at != std::string::npos; at = text.find("Stain", at + 1))
        ++found;
    EXPECT_EQ(found, 3u);
    DeleteGlobals();
}

// With the player data folder and the settings folder unwritable, the game
// plays; each kind of save that fails (the baby, a room's contents, the
// settings) is told once in a box and on the standard error, naming the
// folder, and what was on disk stays as it was.
TEST_F(WholeProgramTest, AnUnwritableDataFolderIsToldOncePerKindAndKeepsWhatIsOnDisk)
{
    const fs::path data = m_Sandbox.Root() / "data";
    plat::SetPlayerDataFolder(data.string());
    std::string error;
    ASSERT_TRUE(plat::PreparePlayerDataFolder(error)) << error;
    // A run before saved three stains in the playroom: more than the store
    // holds itself, so they are in a file of the data folder.
    NewGlobals(plat::ProgramModule());
    std::vector<ZuraInfo> records(3);
    for (size_t i = 0; i < records.size(); ++i) {
        std::strcpy(records[i].m_ItemName, "Stain");
        records[i].m_Kind = ZuraInfo::cKindStain;
        records[i].m_Extra[2] = 1;
        records[i].m_DrawRect = XRect(100 + 60 * int(i), 400, 140 + 60 * int(i), 420);
    }
    const std::vector<uint8_t> bytes = StreamOutZuraInfos(records);
    ASSERT_TRUE(g_DataFile.SetInstData(Host::ZuraInfoKey("Playroom").c_str(), bytes.data(), uint32_t(bytes.size()),
                                       cRegBinary));
    g_DataFile.SetInstZQInt(Host::ListSizeKey("Playroom").c_str(), 3);
    DeleteGlobals();
    const fs::path roomFile = data / "Resource" / "Keys" / "Host Playroom's ZuraInfo.lkv";
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string roomBefore = contents(roomFile);

    // Every folder the player's files go to is made read-only; the
    // superuser writes there all the same, so the writes are refused for it.
    std::vector<fs::path> locked;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_directory())
            locked.push_back(entry.path());
    locked.push_back(data);
    locked.push_back(m_Sandbox.Store());
    for (const fs::path& folder : locked)
        fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    if (geteuid() == 0)
        plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Open, EACCES, 0});

    g_Headless->ClearLogs();
    for (int i = 0; i < 8; ++i)
        g_Headless->QueueMessageBoxAnswer(plat::kIdCancel);
    ::testing::internal::CaptureStderr();
    const bool started = g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal);
    if (started) {
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        for (int i = 0; i < 20; ++i)
            g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.Cleanup();
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    plat::SetAtomicWriteFaultForTesting({});
    for (const fs::path& folder : locked)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(started);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);

    const fs::path babies = data / "Adopted Cubbit";
    const struct {
        const char* line;
        const char* box;
        std::string folder;
    } kinds[] = {
        {"Cubbit: the baby ", "Cubbit could not save the baby ", babies.string()},
        {"Cubbit: the things in Playroom could not be saved in ", "Cubbit could not save the things in Playroom",
         (data / "Resource" / "Keys").string()},
        {"Cubbit: the settings could not be saved: ", "cannot write the settings folder",
         m_Sandbox.Store().string()},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.line);
        const size_t at = err.find(kind.line);
        ASSERT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.rfind(kind.line), at) << "told once: " << err;
        EXPECT_NE(err.find(kind.folder, at), std::string::npos) << err;
        int boxes = 0;
        for (const auto& box : g_Headless->MessageBoxLog())
            if (box.text.find(kind.box) != std::string::npos) {
                ++boxes;
                EXPECT_NE(box.text.find(kind.folder), std::string::npos) << box.text;
            }
        std::string texts;
        for (const auto& box : g_Headless->MessageBoxLog())
            texts += box.caption + ": " + box.text + "\n";
        EXPECT_EQ(boxes, 1) << texts << err;
    }
    EXPECT_EQ(contents(roomFile), roomBefore);
    // The store saves again, so no failure is left for a later test.
    plat::SettingsKey key;
    ASSERT_TRUE(key.Create("Software\\Zendrel\\Cubbit"));
    ASSERT_TRUE(key.SetValue("Written", cRegSz, "1", 2));
    std::string reason;
    plat::TakeSettingsSaveFailure(reason);
}

// The whole program closed by the desktop at once after it started: its
// exit code is 0 when everything it saved as it ended was written, and 1
// when the saves failed (the disk refused every write), which it has told
// on the standard error.
namespace {
bool s_FailWritesFromNowOn = false;

void FailWritesAndClose()
{
    if (s_FailWritesFromNowOn)
        plat::SetAtomicWriteFaultForTesting({plat::AtomicWriteStep::Write, ENOSPC, 0});
    plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, plat::msg::Close, 0, 0);
}
} // namespace

TEST_F(WholeProgramTest, TheProgramsExitCodeSaysWhetherWhatItSavedAsItEndedWasWritten)
{
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "the writes fail" : "the writes succeed");
        s_FailWritesFromNowOn = fail;
        for (int i = 0; i < 8; ++i)
            g_Headless->QueueMessageBoxAnswer(plat::kIdOk);
        ::testing::internal::CaptureStderr();
        const int code = RunFuzloProgram("", &FailWritesAndClose);
        const std::string err = ::testing::internal::GetCapturedStderr();
        plat::SetAtomicWriteFaultForTesting({});
        EXPECT_EQ(code, fail ? 1 : 0) << err;
        EXPECT_EQ(err.find("could not be saved") != std::string::npos, fail) << err;
        ResetShellBetweenCases();
        FuzloInfo::DeallocateFuzloInfoArray();
        g_Headless = &plat::InstallHeadlessBackend();
        ResetSaveFailures();
        std::string reason;
        plat::TakeSettingsSaveFailure(reason);
    }
}

// The starter baby goes its own way: over a few hundred frames it chooses
// goals of its own (idling, pausing, looking around) and its states follow
// them.
TEST_F(WholeProgramTest, TheStarterBabyChoosesItsOwnGoalsOverAFewHundredFrames)
{
    BabySprite* baby = nullptr;
    StartWithTheBaby(baby);
    ASSERT_NE(baby, nullptr);
    std::set<int> goals;
    std::set<int> states;
    for (int frame = 0; frame < 400; ++frame) {
        g_FuzloApp.DoWM_TIMER();
        goals.insert(baby->GetGoalManager()->GetActiveGoalToken()->m_Index);
        states.insert(baby->GetCurState());
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    // Several goals one after the other, among them a rest or a look at the
    // toys the playroom's first fill set out about it.
    EXPECT_GE(goals.size(), 2u);
    const auto chose = [&](int goal) { return goals.count(goal) != 0; };
    EXPECT_TRUE(chose(eBabyGoal_Idle) || chose(eBabyGoal_LookAroundAtToys) || chose(eBabyGoal_Pause) ||
                chose(eBabyGoal_Sleep) || chose(eBabyGoal_InvestigateSprite));
    EXPECT_TRUE(states.count(eBabyState_Metascript) != 0 || states.count(eBabyState_LookAroundAtToys) != 0 ||
                states.count(eBabyState_Sleep) != 0);
    XTimestamp started;
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_Idle, started) ||
                baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_LookAroundAtToys, started) ||
                baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_InvestigateSprite, started));
    g_FuzloApp.Cleanup();
}

// The starter hand toys as the player uses them: the watering can held by
// the pointer over the baby's head pours on it (the baby's head test answers
// for the can), and the dancing toy's pom-pom, grabbed with the pointer and
// swung around its hanging point, follows the pointer and swings back when
// let go.
TEST_F(WholeProgramTest, TheStarterCanPoursOverTheBabyAndTheDancingToysPomPomSwings)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    auto* can = dynamic_cast<Sprite_WCan*>(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Drizzlet.toy", 0));
    ASSERT_NE(can, nullptr);
    can->InitToy(true, nullptr);
    XTSmartPtr<ZuraSprite*> held(can);
    // The pointer moved each frame so that the can's spout (the lower left
    // quarter of its picture) lies over the crown: the can hangs from the
    // pointer by its hold point.
    const XRect start = baby->GetDrawRect();
    XPoint pointer((start.left + start.right) / 2, start.top - 60);
    HoldOutAt(*can, pointer);
    bool pouredOnHead = false;
    for (int i = 0; i < 60 && !pouredOnHead; ++i) {
        const XRect body = baby->GetDrawRect();
        const XRect c = can->GetDrawRect();
        pointer.x += (body.left + body.right) / 2 - 8 - c.left;
        pointer.y += body.top + 12 - c.bottom;
        MovePointerTo(pointer);
        g_FuzloApp.DoWM_TIMER();
        ASSERT_NE(held.Get(), nullptr);
        pouredOnHead = can->GetPouring() && can->IsOnTopOfHead(*baby);
    }
    EXPECT_TRUE(pouredOnHead);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 3; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_FALSE(can->GetPouring()) << "put down, it stops";

    auto* dancer = dynamic_cast<Sprite_Danc*>(XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Bobblet.toy", 0));
    ASSERT_NE(dancer, nullptr);
    dancer->InitToy(true, nullptr);
    g_Oberon.AddZura(*dancer);
    g_Oberon.MoveZuraToHere(*dancer, -1);
    const XRect body = baby->GetDrawRect();
    dancer->SetDrawPoint(XPoint(body.right + 150 < 900 ? body.right + 150 : body.left - 150, body.bottom - 30));
    XTSmartPtr<ZuraSprite*> pom(dancer->GetPPom());
    ASSERT_NE(pom.Get(), nullptr);
    MovePointerTo(XPoint(5, 5));
    for (int i = 0; i < 40; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_NE(pom.Get(), nullptr);
    MovePointerTo(pom->GetDrawPoint());
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(pom->GetGrabbing(), g_CursorSprite);
    EXPECT_EQ(pom->GetInHostZura(), dancer) << "the pom-pom stays on its toy's cord";
    const double phase = dancer->m_SwayPhase;
    const XPoint toyAt = dancer->GetDrawPoint();
    for (int i = 0; i < 20; ++i) {
        const XTPoint<double> hang = dancer->GetHangingPoint();
        const XPoint at(int(hang.x + 80 * std::cos(i * 0.5)), int(hang.y + 20 * std::sin(i * 0.5)));
        MovePointerTo(at);
        g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_NE(dancer->m_SwayPhase, phase) << "held, the pom-pom sways";
    EXPECT_EQ(dancer->GetDrawPoint(), toyAt) << "within the cord's reach the toy stays";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    bool swinging = false;
    for (int i = 0; i < 30; ++i) {
        g_FuzloApp.DoWM_TIMER();
        swinging |= dancer->m_PPomSpeed > 0;
    }
    EXPECT_TRUE(swinging) << "let go, it springs back toward its rest point";
    g_FuzloApp.Cleanup();
}

// The starter toys from their modules, as the player takes them from the
// closets: each carries the adjectives the baby's handling of toys reads
// (the type thrown and hoarded; the play cube too big to hold, the others
// held; the two noise-makers instruments). Dropped near the baby on the
// playroom floor, they are handled over a few hundred frames: a toy is held
// or swatted; the next one reached for is taken away by the player in the
// middle of the reach and the baby's hand closes on nothing; nothing faults.
TEST_F(WholeProgramTest, TheStarterToysDroppedNearTheBabyAreHandledOverAFewHundredFrames)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // As if the player had just picked it up: the new baby's seeking of
    // the player (which only being picked up ends) waits while the toys are
    // about.
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
    struct Toy {
        const char* name;
        int size;
        bool instrument;
    };
    const Toy toys[] = {{"Wobbler", 25, false}, {"Chirpet", 20, false}, {"Nubbin", 25, false},
        {"Tumblecube", 100, false}, {"Leafbook", 30, false}, {"Tinbox", 35, false}, {"Plinkbell", 30, true},
        {"Shakelet", 25, true}};
    std::vector<XTSmartPtr<ZuraSprite*>> placed;
    const XRect body = baby->GetDrawRect();
    const int floor = body.bottom - 10;
    int slot = 0;
    for (const Toy& t : toys) {
        SCOPED_TRACE(t.name);
        const std::string path = std::string("\\Resource\\Voda\\") + t.name + ".toy";
        auto* toy = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, path.c_str(), 0));
        ASSERT_NE(toy, nullptr);
        toy->InitToy(true, nullptr);
        EXPECT_EQ(toy->GetAdjValue(eAdjType), 6);
        EXPECT_EQ(toy->GetAdjValue(eAdjSize), t.size);
        EXPECT_EQ(toy->GetAdjValue(eAdjNiceNoisy) > 0, t.instrument);
        EXPECT_FALSE(toy->GetRooted());
        if (t.instrument) {
            delete toy;
            continue;
        }
        // Left and right of the baby, a little apart.
        const int side = slot % 2 == 0 ? -1 : 1;
        const int away = 70 + 45 * (slot / 2);
        ++slot;
        toy->SetDrawPoint(XPoint((body.left + body.right) / 2 + side * away, floor));
        g_Oberon.AddZura(*toy);
        g_Oberon.MoveZuraToHere(*toy, -1);
        placed.emplace_back(toy);
    }
    std::set<int> goals;
    std::set<int> states;
    std::set<ZuraSprite*> held;
    const auto frame = [&] {
        g_FuzloApp.DoWM_TIMER();
        if (const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken())
            goals.insert(active->m_Index);
        states.insert(baby->GetCurState());
        for (auto& toy : placed)
            if (toy.Get() != nullptr && BabyHolds(*baby, toy.Get()))
                held.insert(toy.Get());
    };
    // Left alone: a toy held or swatted within three minutes.
    for (int frames = 0; frames < 14 * 180 && held.empty() && states.count(eBabyState_SwatSprite) == 0; ++frames)
        frame();
    EXPECT_TRUE(goals.count(eBabyGoal_PlayWithSprite) != 0 || goals.count(eBabyGoal_InvestigateSprite) != 0);
    EXPECT_TRUE(!held.empty() || states.count(eBabyState_SwatSprite) != 0) << "a toy held or swatted";
    // The next toy reached for is taken by the player mid-reach and carried
    // off to the far corner: the baby's hand closes on nothing.
    XTSmartPtr<ZuraSprite*> taken;
    for (int frames = 0; frames < 14 * 180 && taken.Get() == nullptr; ++frames) {
        frame();
        if (baby->GetCurState() != eBabyState_PickUpSprite)
            continue;
        for (auto& toy : placed)
            if (toy.Get() != nullptr && toy.Get() == baby->m_targetSprite.Get() && !BabyHolds(*baby, toy.Get()))
                taken = toy;
    }
    ASSERT_NE(taken.Get(), nullptr) << "another reach for a toy";
    MovePointerTo(taken.Get()->GetDrawPoint());
    taken.Get()->SetGrabbing(g_CursorSprite, nullptr);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 14 * 3; ++i) {
        MovePointerTo(XPoint(600, 120));
        frame();
        EXPECT_FALSE(taken.Get() != nullptr && BabyHolds(*baby, taken.Get())) << "not out of the player's hand";
    }
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 14 * 10; ++i)
        frame();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The playroom's toy closet offers the block bucket and the ball (never a
// loose block). Taken out, the bucket shows a block from the Block module;
// three pulled from its mouth by the pointer make a tower, each let go just
// above the one before, and the ball rolled into its foot knocks it down;
// the blocks come to rest.
TEST_F(WholeProgramTest, ATowerOfBlocksFromTheBucketIsKnockedDownByTheBallFromTheToyCloset)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // The installed catalogue: what the playroom's toy closet lists.
    const char* bucketPath = "\\Resource\\Voda\\BlockBucket.toy";
    const char* ballPath = "\\Resource\\Voda\\Ball.toy";
    const struct {
        const char* path;
        bool listed;
    } offered[] = {{bucketPath, true}, {ballPath, true}, {"\\Resource\\Voda\\Block.toy", false}};
    for (const auto& o : offered) {
        const LoadInfo* record = ToyRecord(o.path);
        ASSERT_NE(record, nullptr) << o.path;
        EXPECT_EQ((record->itsFlags & roomclosets::cPlayroomKind) != 0
                && (record->itsFlags & SpriteCloset::cFlagNeverListed) == 0,
            o.listed)
            << o.path;
    }

    // As if the player had just picked it up: the new baby does not seek
    // the pointer across the floor while the tower is built. The draws from
    // here on are the same whatever the tests before drew, so the baby's
    // wanderings leave the tower in view.
    baby->GetDramaManager().SetJustOccured(static_cast<DramaVariableIndex>(BabyGoalWantAndSeekSprite::cSeekDrama));
    plat::SeedRandom(6);
    const XRect body = baby->GetDrawRect();
    const int floor = body.bottom - 10;
    ToySprite* bucket = TakeOut(bucketPath, XPoint(body.right + 240, floor - 20));
    ASSERT_NE(dynamic_cast<Sprite_Block_Bucket_X1*>(bucket), nullptr);
    RunFrames(20);
    std::vector<Sprite_Block_X1*> tower;
    const int x = body.right + 130;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(bucket->GetHostSize(0), 1) << "a block on show";
        auto* block = dynamic_cast<Sprite_Block_X1*>(bucket->GetHostContents()[0]);
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(PickUpByTheMiddle(*block)) << "pulled from the bucket's mouth";
        XPoint to(x, floor - 40);
        if (!tower.empty()) {
            // Let go just above the top block, its left edge over it.
            const XRect top = tower.back()->GetBlockPhysicsRect();
            const XRect own = block->GetBlockPhysicsRect();
            const XPoint middle = Middle(*block);
            to = XPoint(middle.x + top.left - own.left, middle.y + top.top - 3 - own.bottom);
        }
        CarryAndLetGo(*block, to);
        tower.push_back(block);
        RunFrames(30);
    }
    EXPECT_EQ(tower[0]->GetHostSize(0), 2) << "the bottom block holds the tower";
    ShotIfAsked("CUBBIT_BLOCK_TOWER_SHOT");

    ToySprite* ball = TakeOut(ballPath, XPoint(x - 60, floor));
    ASSERT_NE(dynamic_cast<Sprite_Ball*>(ball), nullptr);
    ball->SetDrawPoint(XPoint(tower[0]->GetDrawPoint().x + 10, tower[0]->GetBlockPhysicsRect().bottom - 12));
    ball->SetPhysicsMode(ePhysicsMode_Floor);
    ball->SetSpeed(9.0);
    ball->SetAngle(180.0);
    RunFrames(14 * 2);
    ShotIfAsked("CUBBIT_TOWER_KNOCKED_SHOT");
    RunFrames(14 * 8);
    EXPECT_EQ(tower[0]->GetHostSize(0), 0) << "knocked apart";
    for (Sprite_Block_X1* block : tower)
        EXPECT_EQ(block->m_FallLevel, -1) << "come to rest";
    EXPECT_EQ(g_ShlGlobals->m_StructureCheckCount, 1);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The Zoomlet taken from the playroom's toy closet drives about by itself;
// held, an arrow key drives it straight on and another turns it; let go of,
// the keys leave it resting before it drives itself again. The pillows are
// the attic storage's.
TEST_F(WholeProgramTest, TheZoomletFromTheToyClosetDrivesItselfAndTheArrowKeysSteerIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const char* carPath = "\\Resource\\Voda\\Zoomlet.toy";
    const struct {
        const char* path;
        int kind;
    } offered[] = {{carPath, roomclosets::cPlayroomKind}, {"\\Resource\\Voda\\Snowcush.toy", roomclosets::cAtticKind},
        {"\\Resource\\Voda\\Skycush.toy", roomclosets::cAtticKind}};
    for (const auto& o : offered) {
        const LoadInfo* record = ToyRecord(o.path);
        ASSERT_NE(record, nullptr) << o.path;
        EXPECT_NE(record->itsFlags & o.kind, 0u) << o.path;
    }
    // The toy chest set by the window's left edge, out of the car's way
    // (the car stops at what it runs into).
    ASSERT_NE(g_Case.Get(), nullptr);
    g_Case.Get()->SetDrawPoint(XPoint(110, g_Case.Get()->GetDrawPoint().y));
    const XRect body = baby->GetDrawRect();
    ToySprite* car = TakeOut(carPath, XPoint(body.right + 160, body.bottom - 30));
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->GetFilmstrip(), nullptr);
    const auto group = [car] {
        char name[256] = {};
        return std::string(car->GetFilmstrip()->GetCurrentGroup(name));
    };
    const auto heading = [&group] {
        const std::string g = group();
        return g.size() < 2 ? std::string() : g.substr(g.size() - 2);
    };
    int drives = 0;
    for (int i = 0; i < 14 * 8; ++i) {
        const XPoint before = car->GetDrawPoint();
        RunFrames(1);
        drives += car->GetDrawPoint() != before ? 1 : 0;
        if (i == 20)
            ShotIfAsked("CUBBIT_ZOOMLET_SHOT");
    }
    EXPECT_GT(drives, 10) << "it drives by itself";

    // Up held: it drives on in one heading; Right held: it turns.
    g_Headless->SetKeyDown(38, true);
    RunFrames(14 * 2);
    const std::string held = heading();
    int moved = 0;
    for (int i = 0; i < 14; ++i) {
        const XPoint before = car->GetDrawPoint();
        RunFrames(1);
        moved += car->GetDrawPoint() != before ? 1 : 0;
        EXPECT_EQ(heading(), held) << group();
    }
    EXPECT_GT(moved, 7);
    g_Headless->SetKeyDown(38, false);
    g_Headless->SetKeyDown(39, true);
    bool turned = false;
    for (int i = 0; i < 14 * 4 && !turned; ++i) {
        RunFrames(1);
        turned = group().rfind("Turning", 0) == 0;
    }
    EXPECT_TRUE(turned);
    g_Headless->SetKeyDown(39, false);
    bool rested = false;
    for (int i = 0; i < 14 * 6 && !rested; ++i) {
        RunFrames(1);
        rested = group().rfind("Resting", 0) == 0;
    }
    EXPECT_TRUE(rested) << "the rests after the keys";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A Snowcush from the attic's storage laid on the playroom's floor; the
// baby carried over it with the right button and let go glides onto it and
// lies there.
TEST_F(WholeProgramTest, TheBabyLetGoOverASnowcushFromTheAtticGlidesOntoItAndLiesThere)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const XRect room = g_ShlGlobals->m_shlRect;
    ToySprite* pillow = TakeOut("\\Resource\\Voda\\Snowcush.toy",
        XPoint((room.left + room.right) / 2 + 150, room.bottom - 80));
    ASSERT_NE(pillow, nullptr);
    RunFrames(20);
    const XRect cushion = pillow->GetDrawRect();
    const auto body = [&] {
        return baby->GetOrbel()->GetBallPoint(baby->GetNextBallState(), baby->GetDrawRect(), baby->MapFromUBall(2));
    };
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(body());
        RunFrames(1);
    }
    g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(30);
    ASSERT_EQ(baby->GetCurState(), eBabyState_Held);
    // Carried until its feet hang just above the pillow's middle.
    XPoint pointer = body();
    for (int i = 0; i < 60; ++i) {
        const int dx = (cushion.left + cushion.right) / 2 - baby->GetSpriteLocation1(baby).x;
        const int dy = cushion.top - 10 - baby->GetDrawRect().bottom;
        if (std::abs(dx) < 8 && std::abs(dy) < 8)
            break;
        pointer = XPoint(pointer.x + std::clamp(dx, -20, 20), pointer.y + std::clamp(dy, -20, 20));
        MovePointerTo(pointer);
        RunFrames(1);
    }
    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(1);
    EXPECT_EQ(baby->GetCurState(), eBabyState_DroppedOnPillow);
    bool lying = false;
    for (int i = 0; i < 14 * 8 && !lying; ++i) {
        RunFrames(1);
        lying = baby->GetCurState() == eBabyState_OnPillow;
    }
    EXPECT_TRUE(lying);
    // Lying on it: the ball it glided by over the pillow.
    const XPoint at = baby->GetBallPoint(baby->m_glideBall);
    EXPECT_GT(at.x, cushion.left);
    EXPECT_LT(at.x, cushion.right);
    EXPECT_LT(at.y, cushion.bottom);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The block bucket taken from the playroom's toy closet; the baby carried
// with the right button and let go just above it settles at the bucket and
// builds: the first block put down founds the tower, which its drop onto
// the floor does not end, and the play goes on with more blocks from the
// bucket. Each block taken out shows in the hand, the base rests on the
// tower's lowest place, and the blocks after it stand on it: a tower of
// three or more.
TEST_F(WholeProgramTest, ABabyLetGoAtTheBucketFromTheToyClosetBeginsATower)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // Hands that never fumble a grasp (towers of six): with the bucket at
    // hand, each action's end takes a block from it or puts one down, so
    // stacking is what the play decides whatever its draws.
    baby->SetDevelopmentStageForSkill(eDevelopment_Hands, static_cast<DevelopmentStage>(7));
    BucketPlay play;
    ASSERT_NO_FATAL_FAILURE(BuildAtTheBucket(
        *baby, [](const BucketPlay& p) { return p.takenOnTower.size() >= 2 && p.most >= 3; }, 3, play));
    ShotIfAsked("CUBBIT_TOWER_SHOT");
    EXPECT_TRUE(play.atBlocks) << "let go at the bucket";
    EXPECT_TRUE(play.building);
    EXPECT_TRUE(play.tookBlock) << "a block taken from the bucket";
    EXPECT_FALSE(play.heldUnseen) << "a block in the hand has its frame's rectangle";
    EXPECT_FALSE(play.heldAway) << "a block taken is carried in the hand";
    EXPECT_EQ(play.baseLevel, 0) << "the base rests on the tower's lowest place";
    EXPECT_GE(play.takenOnTower.size(), 2u) << "more blocks taken while the base stands";
    EXPECT_GE(play.most, 3) << "a tower of three blocks or more";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Hands at stage 5 build six high: each block put down on the tower stands
// where the baby reads the next level, up to the sixth.
TEST_F(WholeProgramTest, AStageFiveBabysTowerFromTheBucketGrowsToSixLevels)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->SetDevelopmentStageForSkill(eDevelopment_Hands, static_cast<DevelopmentStage>(5));
    ASSERT_EQ(baby->HighestWeCanBuild(), 6);
    BucketPlay play;
    ASSERT_NO_FATAL_FAILURE(BuildAtTheBucket(*baby, [](const BucketPlay& p) { return p.topLevel >= 5; }, 8, play));
    EXPECT_EQ(play.baseLevel, 0) << "the base rests on the tower's lowest place";
    EXPECT_EQ(play.topLevel, 5) << "every level joined, the sixth the highest";
    EXPECT_GE(play.most, 6);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A baby trying to stand, its hand taken with the left button: the pointer
// is slowed to 0.3 and kept at the hand while the button is held, and back
// at full speed when it is let go.
TEST_F(WholeProgramTest, ABabyTryingToStandIsHelpedByTheHandWithThePointerSlowed)
{
    // A cursor-speed device that takes the scale the game asks for.
    g_Headless->SetCursorSpeedScript(plat::CursorSpeedScript::Recording);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const MMouseDriver* driver = g_ShlGlobals->m_mouseDriver;
    ASSERT_NE(driver, nullptr);
    baby->SetDevelopmentStageForSkill(eDevelopment_Moving, static_cast<DevelopmentStage>(5));
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    baby->TryToStand0();
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_TryToStand);
    const auto middle = [&] { return xrect::Centre(baby->GetDrawRect()); };
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(middle());
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    bool helped = false;
    float slowest = 1.0F;
    for (int i = 0; i < 40; ++i) {
        g_FuzloApp.DoWM_TIMER();
        if (baby->GetCurState() != eBabyState_TryToStand)
            break;
        helped = helped || baby->m_helpedToStand;
        // A frame with the baby pulled up by its hand, for the documentation.
        if (helped && i == 8)
            ShotIfAsked("CUBBIT_STAND_SHOT");
        slowest = std::min(slowest, driver->GetScale());
    }
    EXPECT_TRUE(helped);
    EXPECT_FLOAT_EQ(slowest, 0.3F);
    EXPECT_FALSE(baby->AmITickling()) << "the press took the hand, not a tickle";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 3; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_FALSE(baby->m_helpedToStand);
    EXPECT_FLOAT_EQ(driver->GetScale(), 1.0F);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The attic's picture frame and clock and the playroom's paint can and
// brush in the game's playroom, played with the pointer: the frame, picked
// up from the floor and let go gently on the hanging stretch of wall,
// hangs there and, clicked (the right button), shows the picture chosen in the file chooser;
// the clock hangs beside it; the brush let go over the can goes into it,
// and the can, clicked, takes the colour chosen in its menu.
TEST_F(WholeProgramTest, TheFrameAndClockHangOnThePlayroomWallAndThePaintCanTakesTheBrushAndItsColour)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    for (const auto& [path, kind] : {std::pair{"\\Resource\\Voda\\Glimframe.toy", roomclosets::cAtticKind},
                                     std::pair{"\\Resource\\Voda\\Tickface.toy", roomclosets::cAtticKind},
                                     std::pair{"\\Resource\\Voda\\Dabpot.toy", roomclosets::cPlayroomKind},
                                     std::pair{"\\Resource\\Voda\\Dabwand.toy", roomclosets::cPlayroomKind}}) {
        const LoadInfo* record = ToyRecord(path);
        ASSERT_NE(record, nullptr) << path;
        EXPECT_NE(record->itsFlags & kind, 0) << path;
        // The picture its closet shows.
        std::unique_ptr<Filmstrip> away(roomart::LoadItemPicture(*record));
        EXPECT_TRUE(away != nullptr && away->GetFilmstripLoaded()) << path;
    }
    // A right press over the item clicks it.
    const auto click = [&](ZuraSprite& item) {
        MovePointerTo(Middle(item));
        RunFrames(2);
        g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(1);
        g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(3);
    };
    // The playroom's first hanging stretch, (267, 0)-(424, 313) of its art,
    // as the window shows it.
    const XPoint scroll = g_ShlGlobals->m_clipOffset;
    const XRegion& wall = g_Oberon.GetHere().GetAdjRegion(static_cast<EAreaAdj>(hanging::cWallRegion));
    ASSERT_GE(wall.GetN(), 1);

    auto* frame = dynamic_cast<Sprite_Pict*>(TakeOut("\\Resource\\Voda\\Glimframe.toy", XPoint(500, 620)));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PickUpByTheMiddle(*frame));
    CarryAndLetGo(*frame, XPoint(345, 120 - scroll.y));
    EXPECT_FALSE(frame->GetPhysical()) << "hangs";
    EXPECT_EQ(frame->GetAddY(), hanging::cAddY) << "behind everything";
    char group[64] = {};
    EXPECT_STREQ(frame->GetFilmstrip()->GetCurrentGroup(group), "HangingA");
    const XPoint hungAt = frame->GetDrawPoint();
    RunFrames(30);
    EXPECT_EQ(frame->GetDrawPoint(), hungAt) << "stays where it hangs";
    EXPECT_NE(frame->GetPictRect().right, 0) << "the art marks the picture's place";

    // Clicked: the chooser, a picture chosen, shown.
    const fs::path picture = m_Sandbox.Program() / "BabyPix" / "sun.bmp";
    fs::create_directories(picture.parent_path());
    std::ofstream(picture, std::ios::binary) << testsupport::GamePaletteBitmap(30, 20, [](int, int) { return 12; });
    plat::DialogAnswer answer;
    answer.texts[plat::kFileNameBox] = picture.string();
    answer.press = plat::kIdOk;
    g_Headless->QueueDialogAnswer(answer);
    click(*frame);
    EXPECT_EQ(frame->GetPictName(), picture.string());
    EXPECT_FALSE(frame->GetPhysical()) << "still hanging";

    // The clock, let go beside the frame, hangs; let go on the floor, it
    // stands.
    auto* clock = dynamic_cast<Sprite_Cloc*>(TakeOut("\\Resource\\Voda\\Tickface.toy", XPoint(560, 620)));
    ASSERT_NE(clock, nullptr);
    ASSERT_TRUE(PickUpByTheMiddle(*clock));
    CarryAndLetGo(*clock, XPoint(345, 230 - scroll.y));
    EXPECT_FALSE(clock->GetPhysical()) << "hangs";
    EXPECT_NE(clock->GetFaceRect().right, 0);
    ShotIfAsked("CUBBIT_FRAME_CLOCK_SHOT");
    ASSERT_TRUE(PickUpByTheMiddle(*clock));
    CarryAndLetGo(*clock, XPoint(560, 560));
    EXPECT_TRUE(clock->GetPhysical()) << "off the wall, it stands";

    // The brush let go over the can's opening goes into it.
    auto* can = dynamic_cast<Sprite_PCan*>(TakeOut("\\Resource\\Voda\\Dabpot.toy", XPoint(650, 620)));
    auto* brush = dynamic_cast<ToySprite*>(TakeOut("\\Resource\\Voda\\Dabwand.toy", XPoint(450, 640)));
    ASSERT_NE(can, nullptr);
    ASSERT_NE(brush, nullptr);
    RunFrames(20);
    ASSERT_TRUE(PickUpByTheMiddle(*brush));
    const XRect opening = can->GetOpening();
    CarryAndLetGo(*brush, XPoint((opening.left + opening.right) / 2, (opening.top + opening.bottom) / 2));
    EXPECT_EQ(brush->GetInHost(), static_cast<Host*>(can)) << "in the can";

    // The can clicked: its menu, the colour chosen.
    g_Headless->QueueMenuChoice(Sprite_PCan::cFirstColorCommand + 3);
    click(*can);
    // The chosen colour arrives as a menu command.
    plat::WindowMessage message;
    while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
        plat::DispatchWindowMessage(message);
    EXPECT_EQ(can->GetColor(), 3);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The playroom's toy closet hands out the floor piano and the drum: a press on
// a key plays its note, sliding along the keys with the button held plays
// the next, a press on the drum's head beats it, each heard on the sound
// device and told to the babies; the nursery's book shelf lists the five
// picture books and shows each.
TEST_F(WholeProgramTest, ThePianoAndDrumFromTheToyClosetArePlayedByThePointerAndTheShelfListsTheBooks)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const DownloadInfo& toys = DownloadInfo::GetToyInfo();
    for (const char* book : {"Letterleaf", "Huepage", "Countleaf", "Formleaf", "Playleaf"}) {
        bool listed = false;
        for (int i = 0; i < toys.GetSize(); ++i)
            listed = listed || (std::string(toys[i].itsName) == book && (toys[i].itsFlags & roomclosets::cBookKind) != 0 &&
                                   (toys[i].itsFlags & SpriteCloset::cFlagNeverListed) == 0);
        EXPECT_TRUE(listed) << book;
    }
    // Each shows on the shelf: its put-away picture loads with its frame.
    for (int i = 0; i < toys.GetSize(); ++i) {
        if ((toys[i].itsFlags & roomclosets::cBookKind) == 0)
            continue;
        std::unique_ptr<Filmstrip> picture(roomart::LoadItemPicture(toys[i]));
        EXPECT_TRUE(picture != nullptr && picture->GetFilmstripLoaded() && picture->GetCommentIndex("AwayA") >= 0)
            << toys[i].itsName;
    }
    // Both in the playroom's toy closet; the large first fill sets them out,
    // the small one (this window's) leaves them in the closet. Taken out and
    // set down clear of the baby.
    const auto takeOut = [&](const char* name, const XPoint& at) -> ToySprite* {
        const LoadInfo* record = nullptr;
        for (int i = 0; i < toys.GetSize(); ++i)
            if (std::string(toys[i].itsName) == name)
                record = &toys[i];
        if (record == nullptr || (record->itsFlags & roomclosets::cPlayroomKind) == 0)
            return nullptr;
        auto* toy = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, record->itsDLLName, 0));
        if (toy == nullptr)
            return nullptr;
        toy->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*toy, -1);
        toy->SetPhysical(false);
        toy->SetDrawPoint(at);
        toy->FixRects(true);
        return toy;
    };
    auto* piano = dynamic_cast<Sprite_Piano*>(takeOut("Floor Piano", XPoint(120, 120)));
    auto* drum = dynamic_cast<Sprite_Drum*>(takeOut("Drum", XPoint(360, 120)));
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(drum, nullptr);
    // What each note and the beat sound like on the device.
    plat::HeadlessAudio& audio = g_Headless->Audio();
    std::map<uint64_t, int> noteOf;
    for (int key = 1; key <= Sprite_Piano::cNumKeys; ++key) {
        audio.ClearLog();
        piano->PlaySoundIndex(key - 1, false, 100, 0, 0);
        for (const plat::AudioLogEntry& e : audio.Log())
            if (e.kind == plat::AudioOp::Kind::Play)
                noteOf[e.dataHash] = key;
    }
    audio.ClearLog();
    drum->PlaySoundIndex(0, false, 100, 0, 0);
    std::set<uint64_t> beat;
    for (const plat::AudioLogEntry& e : audio.Log())
        if (e.kind == plat::AudioOp::Kind::Play)
            beat.insert(e.dataHash);
    ASSERT_FALSE(beat.empty());
    g_FuzloApp.DoWM_TIMER();
    audio.ClearLog();
    PushedEventLog().clear();
    // A key below the piano's grab band, pressed, then the button held
    // while the pointer slides two keys on, and let go.
    const auto onKey = [&](int key) {
        const XRect r = piano->GetKeyRect(key);
        return XPoint((r.left + r.right) / 2, (piano->GetGrabRect().bottom + r.bottom) / 2);
    };
    MovePointerTo(onKey(3));
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    MovePointerTo(onKey(5));
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    std::vector<int> heard;
    for (const plat::AudioLogEntry& e : audio.Log())
        if (e.kind == plat::AudioOp::Kind::Play && noteOf.count(e.dataHash) != 0)
            heard.push_back(noteOf[e.dataHash]);
    EXPECT_EQ(heard, (std::vector<int>{3, 5}));
    // The drum's head, pressed.
    for (int i = 0; i < 20; ++i)
        g_FuzloApp.DoWM_TIMER();
    drum->FixRects(true);
    const XRect head = drum->GetBeatRect();
    ASSERT_FALSE(xrect::AllZero(head)) << "the drum lies in the room";
    audio.ClearLog();
    MovePointerTo(XPoint((head.left + head.right) / 2, (head.top + head.bottom) / 2));
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    int beats = 0;
    for (const plat::AudioLogEntry& e : audio.Log())
        beats += e.kind == plat::AudioOp::Kind::Play && beat.count(e.dataHash) != 0 ? 1 : 0;
    EXPECT_EQ(beats, 1);
    // Every note and the beat told the babies there is music.
    int told = 0;
    for (const PushedEvent& e : PushedEventLog())
        told += (e.object == piano || e.object == drum) && (e.event == 13 || e.event == 17) ? 1 : 0;
    EXPECT_EQ(told, 3);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A twin made after the start is carried in by the hands and set down; the
// first baby, sent from the Baby menu's send submenu, is carried off beyond
// the left edge and its file moves to Rizeziz'a Razur; the get-back
// submenu brings it back, carried in by the hands.
TEST_F(WholeProgramTest, ATwinIsCarriedInAndABabySentFromTheMenuIsCarriedOffWithItsFileAndBack)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    g_ShlGlobals->m_secondBabyPending = true;
    CheckForAdoptedCubbit();
    // The pending twins come as a pair: the first takes the free hands.
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 3);
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    BabySprite* twin = nullptr;
    for (int32_t i = 0; i < babies.GetSize(); ++i) {
        auto* other = dynamic_cast<BabySprite*>(babies[i]);
        if (other != baby && other != nullptr && other->GetCurState() == eBabyState_GrandmaReturn)
            twin = other;
    }
    ASSERT_NE(twin, nullptr) << "a baby carried in";
    for (int i = 0; i < 14 * 10 && !twin->GetGoalManager()->GetGoalProcessing(); ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_TRUE(twin->GetGoalManager()->GetGoalProcessing()) << "set down and back to its goals";

    const std::string name = FuzloInfo::s_AdoptedPetLoadInfo[0].itsName;
    const fs::path adopted = m_Sandbox.Program() / "Adopted Cubbit" / (name + ".baby");
    ASSERT_TRUE(fs::exists(adopted));
    const XTSmartPtr<BabySprite*> leaving(baby);
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk}); // the question of the send
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 24000, 0));
    EXPECT_EQ(baby->GetCurState(), eBabyState_GrandmaGo);
    for (int i = 0; i < 14 * 20 && leaving.Get() != nullptr; ++i) {
        g_FuzloApp.DoWM_TIMER();
        if (i == 12)
            ShotIfAsked("CUBBIT_CARRIED_OFF_SHOT");
    }
    EXPECT_EQ(leaving.Get(), nullptr) << "carried off and gone";
    EXPECT_FALSE(fs::exists(adopted));
    EXPECT_TRUE(fs::exists(m_Sandbox.Program() / "Rizeziz'a Razur" / (name + ".baby")));
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_NE(std::string(FuzloInfo::s_AdoptedPetLoadInfo[i].itsName), name);

    // Back: Get Cubbit from Rizeziz'a Razur moves the file into the adopted
    // folder, the folder's rescan finds it (the first after the send's own
    // write is skipped), and the baby joins the game carried in by the
    // hands.
    for (int i = 0; i < 14 * 2; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 26000, 0));
    EXPECT_TRUE(fs::exists(adopted));
    EXPECT_FALSE(fs::exists(m_Sandbox.Program() / "Rizeziz'a Razur" / (name + ".baby")));
    DirSpyTask::CallUpdateAdoptedBabys();
    DirSpyTask::CallUpdateAdoptedBabys();
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 3);
    BabySprite* back = nullptr;
    for (int i = 0; i < 14 * 2 && back == nullptr; ++i) {
        g_FuzloApp.DoWM_TIMER();
        // This frame's babies only: one listed before may be gone.
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), cHostClearList);
        for (int32_t b = 0; b < babies.GetSize(); ++b) {
            auto* other = dynamic_cast<BabySprite*>(babies[b]);
            if (other != nullptr && std::string(other->GetLoadInfo().itsName) == name)
                back = other;
        }
    }
    ASSERT_NE(back, nullptr) << "the baby is back in the room";
    EXPECT_EQ(back->GetCurState(), eBabyState_GrandmaReturn);
    for (int i = 0; i < 14 * 10 && !back->GetGoalManager()->GetGoalProcessing(); ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_TRUE(back->GetGoalManager()->GetGoalProcessing()) << "set down and back to its goals";
    ShotIfAsked("CUBBIT_BACK_HOME_SHOT");
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Cubbit > Rename gives the baby in the room a new name and its file the
// new name; Cubbit > Copy into the adopted folder, asked and answered Yes,
// writes a second file the folder's rescan takes in as another baby.
TEST_F(WholeProgramTest, ABabyRenamedAndCopiedFromTheMenuKeepsItsFileAndItsCopyJoinsTheFamily)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const std::string name = FuzloInfo::s_AdoptedPetLoadInfo[0].itsName;
    const fs::path folder = m_Sandbox.Program() / "Adopted Cubbit";
    ASSERT_TRUE(fs::exists(folder / (name + ".baby")));
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {{1102, "Pip"}, {1103, "Kim"}}});
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 22000, 0));
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, "Pip");
    EXPECT_STREQ(baby->GetLoadInfo().itsName, "Pip");
    EXPECT_TRUE(fs::exists(folder / "Pip.baby"));
    EXPECT_FALSE(fs::exists(folder / (name + ".baby")));
    for (int i = 0; i < 14 * 2; ++i)
        g_FuzloApp.DoWM_TIMER();

    const int32_t before = FuzloInfo::s_AdoptedPetLoadInfo.GetSize();
    g_DlgGlobals->m_warnAboutMakingPet = true;
    plat::DialogAnswer save;
    save.texts[plat::kFileNameBox] = "Adopted Cubbit/Pip Twin";
    save.press = plat::kIdOk;
    g_Headless->QueueDialogAnswer(save);
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdYes}); // making a second baby
    EXPECT_TRUE(g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 28000, 0));
    ASSERT_TRUE(fs::exists(folder / "Pip Twin.baby"));
    EXPECT_EQ(fs::file_size(folder / "Pip Twin.baby"), fs::file_size(folder / "Pip.baby"));
    DirSpyTask::CallUpdateAdoptedBabys();
    DirSpyTask::CallUpdateAdoptedBabys();
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), before + 1);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A new installation's nursery has its intercom, switched on, from its
// first fill; left there, it tells the hand on leaving, so the crib's
// babies are heard in the playroom, where a second intercom from the closet
// lies loose and a plant from the closet is set down.
TEST_F(WholeProgramTest, TheNurserysIntercomStaysBehindAndASecondOneAndAPlantComeFromTheCloset)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const auto goTo = [](const char* room) {
        g_Oberon.SetHere(room);
        for (int i = 0; i < 60 && std::string(g_Oberon.GetHere().GetAreaName()) != room; ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), room);
    };
    ASSERT_NO_FATAL_FAILURE(goTo("Nursery"));
    g_FuzloApp.DoWM_TIMER();
    zqvector<ZuraSprite*> intercoms;
    g_Oberon.GetHere().GetHostList(intercoms, AdjMatch(eAdjVoda, eTest_Equal, Sprite_Intercom_X1::cItemKind), 0);
    ASSERT_EQ(intercoms.GetSize(), 1);
    auto* intercom = dynamic_cast<Sprite_Intercom_X1*>(intercoms[0]);
    ASSERT_NE(intercom, nullptr);
    EXPECT_TRUE(intercom->GetPower());
    EXPECT_FALSE(intercom->GetSwitchRect() == XRect(0, 0, 0, 0)) << "lying in the room, its switch is drawn";

    Area* nursery = &g_Oberon.GetHere();
    ASSERT_NO_FATAL_FAILURE(goTo("Playroom"));
    EXPECT_EQ(intercom->GetInHost(), nursery) << "left behind in the nursery";
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->m_IntercomInNursery) << "the nursery tells the hand, on leaving, that its intercom stays";
    for (const char* module : {"\\Resource\\Voda\\Intercom.toy", "\\Resource\\Voda\\Fernpot.toy"}) {
        auto* item = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, module, 0));
        ASSERT_NE(item, nullptr) << module;
        item->InitToy(true, nullptr);
        g_Oberon.MoveZuraToHere(*item, -1);
        item->SetDrawPoint(XPoint(400, 500));
        item->RunClicksDropped(nullptr, nullptr);
    }
    for (int i = 0; i < 14; ++i)
        g_FuzloApp.DoWM_TIMER();
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, AdjMatch(eAdjVoda, eTest_Equal, Sprite_Intercom_X1::cItemKind), 0);
    EXPECT_EQ(here.GetSize(), 1) << "the relay's second intercom lies loose here";
    zqvector<ZuraSprite*> plants;
    g_Oberon.GetHere().GetHostList(plants, AdjMatch(eAdjVoda, eTest_Equal, Sprite_Plant_X1::cItemKind), 0);
    EXPECT_EQ(plants.GetSize(), 1);

    // A baby left asleep in the crib is heard through the two intercoms:
    // the hand's sleeping noises (entries 32 to 43 of its list) play here.
    plat::HeadlessAudio& audio = g_Headless->Audio();
    std::set<uint64_t> asleep;
    for (int entry = 32; entry < 44; ++entry) {
        audio.ClearLog();
        hand->XSoundPlay(entry, XSoundFX(), nullptr);
        for (const plat::AudioLogEntry& e : audio.Log())
            if (e.kind == plat::AudioOp::Kind::Play)
                asleep.insert(e.dataHash);
    }
    ASSERT_FALSE(asleep.empty());
    hand->SetBabyInCribList(baby, eBabyInOtherRoom_Asleep);
    audio.ClearLog();
    for (int i = 0; i < 400; ++i)
        g_FuzloApp.DoWM_TIMER();
    int heard = 0;
    for (const plat::AudioLogEntry& e : audio.Log())
        heard += e.kind == plat::AudioOp::Kind::Play && asleep.count(e.dataHash) != 0 ? 1 : 0;
    EXPECT_GT(heard, 0) << "the crib is heard in the playroom";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A tired baby laid on a crib place of the nursery stays there, falls
// asleep and snores; the player goes to the playroom and the baby stays in
// the nursery, asleep in the hand's crib list.
TEST_F(WholeProgramTest, ATiredBabyLaidInTheCribSleepsThereAndStaysInTheNurseryWhenThePlayerLeaves)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // In from the left first.
    ASSERT_NO_FATAL_FAILURE(GoToTheNursery(*baby));
    GoalManager& goals = *baby->GetGoalManager();
    // The test world's nursery gets the first crib place of the game's.
    zqvector<XTSmartPtr<Ledge*>> places;
    g_Oberon.GetHere().GetTableCouchList(places);
    Ledge* place = places.GetSize() > 0 ? places[0].Get() : nullptr;
    if (place == nullptr) {
        place = g_Oberon.GetHere().AddTableCouch(new Ledge(XRect(715, 0, 880, 250), false, true));
        place->SetSeatValues(XPoint(785, 285), 2, 20, eBabyGoal_InCrib);
    }
    ASSERT_EQ(place->GetSeatGoal(), eBabyGoal_InCrib);
    // Tired, as the slider window sets it, and set down on the place.
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Energy), 10);
    place->SetOccupied(true);
    BabyFields(*baby).m_onLedge = XTSmartPtr<Ledge*>(place);
    // As the held state lets it go there: its goals wait for the landing.
    goals.SetGoalProcessingFlag(false);
    baby->NewState(eBabyState_DroppedOntoTableCouch);
    for (int i = 0; i < 14 * 20 && baby->GetCurState() != eBabyState_InCrib; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_InCrib);
    bool snored = false;
    for (int i = 0; i < 14 * 240 && !snored; ++i) {
        g_FuzloApp.DoWM_TIMER();
        snored = baby->AreWeAsleep() && StayFields(*baby).m_snoring > 0;
    }
    EXPECT_TRUE(snored) << "asleep and snoring";
    ShotIfAsked("CUBBIT_ASLEEP_IN_CRIB_SHOT");
    auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_Asleep);
    Area* nursery = &g_Oberon.GetHere();
    g_Oberon.SetHere("Playroom");
    for (int i = 0; i < 14 * 5; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    EXPECT_EQ(baby->GetInHost(), nursery) << "left in the nursery";
    EXPECT_EQ(hand->GetMyInCribStatus(baby), eBabyInOtherRoom_Asleep);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Start, make the baby, shut down, start again: the same baby (name,
// identity, genome, figure) is in the tables and in the world, read back
// from its file in the adopted-babies folder.
TEST_F(WholeProgramTest, AfterARestartTheSameBabyIsBackFromItsFile)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    const LoadInfo made = FuzloInfo::s_AdoptedPetLoadInfo[0];
    ASSERT_NE(baby->GetFuzloInfo()->m_Genome, nullptr);
    const Genome genome(*baby->GetFuzloInfo()->m_Genome);
    const uint32_t seed = baby->GetFuzloInfo()->GetLnzInfo().GetRandSeed();
    const std::string figure = baby->GetFuzloInfo()->GetLnzInfo().GetAdultLinez().GetFileName();
    const std::vector<std::string> clothes = WornClothes(*baby->GetFuzloInfo());
    ASSERT_FALSE(clothes.empty());
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    const fs::path file = m_Sandbox.Program() / "Adopted Cubbit" / (std::string(made.itsName) + ".baby");
    ASSERT_TRUE(fs::exists(file)) << file;

    // A new process finds nothing in memory: only the file brings it back.
    ResetShellBetweenCases();
    FuzloInfo::DeallocateFuzloInfoArray();
    g_Headless = &plat::InstallHeadlessBackend();
    BabySprite* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    const LoadInfo& loaded = FuzloInfo::s_AdoptedPetLoadInfo[0];
    EXPECT_STREQ(loaded.itsName, made.itsName);
    EXPECT_EQ(loaded.itsClassID, made.itsClassID);
    EXPECT_EQ(loaded.itsGUID, made.itsGUID);
    EXPECT_EQ(again->GetLoadInfo().itsClassID, made.itsClassID);
    FuzloInfo* record = FuzloInfo::s_AdoptedPetFuzloInfo[0].Get();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(again->GetFuzloInfo(), record);
    ASSERT_NE(record->m_Genome, nullptr);
    EXPECT_TRUE(*record->m_Genome == genome);
    EXPECT_EQ(record->GetLnzInfo().GetRandSeed(), seed);
    EXPECT_EQ(std::string(record->GetLnzInfo().GetAdultLinez().GetFileName()), figure);
    // The same clothes, on the baby's figure (no house diaper added).
    EXPECT_EQ(WornClothes(*record), clothes);
    EXPECT_EQ(record->GetClothing().GetOrbelWornOn(), again->GetOrbel());
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_Headless->MessageBoxLog().size(), 0u);
}

// A record of the record module, bound to a lively starter tune, put on a
// record player beside the starter baby: the player starts the song (the
// test decides when it ends, as the headless run hears nothing), every
// character hears it, and the baby goes to the music and dances the
// starter script's dance. When the song ends the baby stops dancing within
// a second, watches the player a moment and is done.
TEST_F(WholeProgramTest, ARecordPutOnTheRecordPlayerMakesTheStarterBabyDanceUntilTheSongEnds)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const XRect body = baby->GetDrawRect();
    const int floor = body.bottom - 10;
    const bool right = body.right + 60 < g_ShlGlobals->m_shlRect.right - 60;
    const int x = right ? body.right + 60 : body.left - 60;
    auto* player = new testsupport::RecordPlayerEndedByCaller;
    player->SetDrawRect(XRect(x - 20, floor - 30, x + 20, floor));
    g_Oberon.AddZura(*player);
    g_Oberon.MoveZuraToHere(*player, -1);
    auto* record = dynamic_cast<Sprite_Record_X1*>(XDownload::NewVoda("\\Resource\\Voda\\Record.toy", 0));
    ASSERT_NE(record, nullptr);
    record->set_song_file("Pop Goes.mid");
    ASSERT_TRUE(Sprite_Record_X1::does_song_file_exist(record->GetRecordInfo().m_SongFile)) << "a starter tune";
    EXPECT_EQ(record->GetMusicStyle(), eMusicStyle_Lively);
    // A colour, as the record closet gives each record it hands out: a
    // record without one is taken for an unbound one and loses its song.
    record->GetRecordInfo().m_ColorIndex = 0;
    record->InitToy(true, nullptr);
    g_Oberon.AddZura(*record);
    // For the documentation's picture, when asked: the record first goes on
    // the toy closet's record player in the same place, and the frame the
    // baby starts dancing to it is written; then the record moves on.
    if (std::getenv("CUBBIT_DANCE_SHOT") != nullptr) {
        auto* closetPlayer = dynamic_cast<Sprite_Record_Player_X1*>(
            XDownload::NewVoda("\\Resource\\Voda\\Record Player.toy", 0));
        ASSERT_NE(closetPlayer, nullptr);
        closetPlayer->InitToy(true, nullptr);
        g_Oberon.AddZura(*closetPlayer);
        g_Oberon.MoveZuraToHere(*closetPlayer, -1);
        closetPlayer->SetDrawPoint(XPoint(x, floor));
        closetPlayer->FixRects(true);
        closetPlayer->MoveZuraInside(*record, g_CursorSprite);
        bool dancing = false;
        for (int frame = 0; frame < 14 * 60 && !dancing; ++frame) {
            g_FuzloApp.DoWM_TIMER();
            dancing = baby->GetCurAction() == BabyPlanDanceSingOrListen::cDanceAction;
        }
        ASSERT_TRUE(dancing);
        ShotIfAsked("CUBBIT_DANCE_SHOT");
        closetPlayer->SetShouldIBeDeleted(true);
    }
    // Put on the player as a record dropped on it is.
    player->MoveZuraInside(*record, g_CursorSprite);
    ASSERT_EQ(player->GetRecordOnPlayer(), record);

    bool reacted = false;
    bool danced = false;
    for (int frame = 0; frame < 14 * 60 && !danced; ++frame) {
        g_FuzloApp.DoWM_TIMER();
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        reacted |= active != nullptr && active->m_Index == eBabyGoal_ReactToMusic;
        danced = reacted && baby->GetCurAction() == BabyPlanDanceSingOrListen::cDanceAction;
    }
    EXPECT_TRUE(player->GetPlaying());
    EXPECT_TRUE(reacted) << "the baby took up the music";
    ASSERT_TRUE(danced) << "the starter dance played";

    // The song ends: within a second the baby turns from dancing to
    // watching the player (the music-over steps), and the goal ends.
    player->EndSong();
    int noticed = -1;
    int done = -1;
    for (int frame = 0; frame < 14 * 20 && done < 0; ++frame) {
        g_FuzloApp.DoWM_TIMER();
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        const bool reacting = active != nullptr && active->m_Index == eBabyGoal_ReactToMusic;
        if (noticed < 0 && (!reacting || active->m_PlanToken.m_Step >= 16))
            noticed = frame;
        if (!reacting)
            done = frame;
    }
    EXPECT_FALSE(player->GetPlaying());
    EXPECT_GE(noticed, 0);
    EXPECT_LE(noticed, 15);
    EXPECT_GE(done, 0) << "the music goal ended";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The starter baby wanting the player: it turns to the player and asks,
// playing the starter script's asking action; picked up with the right
// button, its wish is met.
TEST_F(WholeProgramTest, TheStarterBabyWantingThePlayerAsksAndIsSatisfiedWhenPickedUp)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->SetWhatICurrentlyWant(static_cast<WordConceptIndex>(BabyGoalWantAndSeekSprite::cPlayerConcept), 50);
    baby->GetGoalManager()->AddGoal(
        GoalToken(eBabyGoal_WantAndSeekSprite, 99, g_EmptySprite, g_EmptySprite, -1, -1, -1));
    bool asked = false;
    for (int frame = 0; frame < 14 * 60 && !asked; ++frame) {
        g_FuzloApp.DoWM_TIMER();
        asked = baby->GetCurAction() == BabyPlanWantAndSeekSprite::cAskAction;
    }
    ASSERT_TRUE(asked) << "the asking action played";
    EXPECT_EQ(baby->GetGoalManager()->GetActiveGoalToken()->m_Index, eBabyGoal_WantAndSeekSprite);

    // The pointer on its body (twice: the baby's pose moves it), the right
    // button down.
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(baby->GetOrbel()->GetBallPoint(
            baby->GetNextBallState(), baby->GetDrawRect(), baby->MapFromUBall(2)));
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_RBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    for (int frame = 0; frame < 14 * 2; ++frame)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_Held);
    EXPECT_EQ(baby->m_currentWant, -1) << "the wish met";
    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int frame = 0; frame < 14 * 5; ++frame)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

} // namespace

namespace {

TEST_F(WholeProgramTest, AFoundBabyIsAdoptedThroughTheNoticeTheNamingAndThePledge)
{
    BabySprite* first = nullptr;
    StartWithTheBaby(first);
    ASSERT_NE(first, nullptr);
    // The watcher found a baby file not adopted yet in the folder.
    LoadInfo found(GetNewSessionID(3000), "Dot");
    SafeStringCopy(found.itsBreedName, "Baby", sizeof found.itsBreedName);
    found.itsByte = 0;
    auto* record = new FuzloInfo;
    testsupport::GiveThumbnail(*record);
    FuzloInfo::s_AdoptedPetLoadInfo.Append(found);
    FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));

    // The scripted player: OK to the notice; an empty name refused, then
    // Pip by Kim; Adopt.
    bool refused = false;
    auto emptyFirst = [&refused](plat::WindowHandle dialog) {
        plat::SetDialogItemText(dialog, 1262, "");
        plat::ClickControl(plat::kIdOk)(dialog);
        refused = !plat::DialogEnded(dialog);
        plat::SetDialogItemText(dialog, 1262, "Pip");
        plat::SetDialogItemText(dialog, 1263, "Kim");
    };
    g_Headless->ClearLogs();
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk, 0, {}, {emptyFirst}});
    g_Headless->QueueDialogAnswer(plat::DialogAnswer{{}, plat::kIdOk});
    for (int i = 0; i < 12; ++i)
        g_FuzloApp.DoWM_TIMER();

    std::vector<int> shown;
    for (const plat::DialogRecord& r : g_Headless->DialogLog())
        shown.push_back(r.id);
    EXPECT_EQ(shown, (std::vector<int>{2013, 2011, 2012}));
    EXPECT_TRUE(refused);
    EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[1].itsName, "Pip");
    EXPECT_EQ(FuzloInfo::s_AdoptedPetLoadInfo[1].itsByte, 1);
    EXPECT_STREQ(record->GetOwnerName(), "Kim");
    zqvector<ZuraSprite*> babies;
    g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
    EXPECT_EQ(babies.GetSize(), 2);
    EXPECT_EQ(AdoptionPreviewBaby(), nullptr);
    EXPECT_EQ(g_ShlGlobals->m_interfaceActive, 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The hippo chest chosen as the General Options dialog chooses it appears in
// the playroom; the basket and the chew toy from the playroom's toy closet:
// the toy dropped into the basket's opening stays in it over the frames,
// and the chest takes it when the basket is put on a shelf.
TEST_F(WholeProgramTest, TheHippoChestChosenAppearsAndTheBasketFromTheClosetHandsItAToy)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NE(g_Case.Get(), nullptr) << "the starter frog";
    Sprite_Case::set_case_instance_type("Hippo");
    RunFrames(3);
    auto* hippo = dynamic_cast<Zeduzozad_Hippo*>(g_Case.Get());
    ASSERT_NE(hippo, nullptr) << "the chosen chest replaced the frog";
    EXPECT_EQ(hippo->GetInHostArea(), &g_Oberon.GetHere());

    const XRect body = baby->GetDrawRect();
    auto* basket = dynamic_cast<Sprite_Bask*>(TakeOut("\\Resource\\Voda\\Basket.toy", XPoint(body.right + 150, body.bottom - 60)));
    ASSERT_NE(basket, nullptr);
    basket->SetPhysical(false);
    ToySprite* chew = TakeOut("\\Resource\\Voda\\Chew Toy.toy", XPoint(body.right + 300, body.bottom - 20));
    ASSERT_NE(chew, nullptr);
    RunFrames(2);
    basket->FixRects(true);
    const XRect opening = basket->GetInsideRect();
    chew->SetDrawPoint(XPoint((opening.left + opening.right) / 2, opening.top + 5));
    ASSERT_EQ(basket->GetDropTest(*chew), 2);
    ASSERT_TRUE(basket->MoveZuraInside(*chew, g_CursorSprite));
    RunFrames(2);
    EXPECT_EQ(chew->GetInHost(), basket) << "it stays in the basket";
    basket->PutStuffInShelf();
    EXPECT_EQ(chew->GetInHost(), hippo);
    RunFrames(2);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

} // namespace

// ---- feeding by hand and laying the baby in the crib ----

// The Crumblet the playroom's toy closet lists, held to the mouth of a
// hungry baby, is hand-fed and bitten; carried to the nursery and let go
// over a crib place, the baby glides onto it and stays there in the crib.
TEST_F(WholeProgramTest, ACrumbletFromTheToyClosetIsHandFedAndTheBabyLaidOnACribPlaceGlidesIn)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const char* crumblet = "\\Resource\\Voda\\Crumblet.toy";
    const LoadInfo* record = ToyRecord(crumblet);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->itsFlags & roomclosets::cPlayroomKind, 0) << "the toy closet lists it";
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 5);
    auto* item = dynamic_cast<ToySprite*>(XDownload::DLLNew(eLoadType_Voda, crumblet, 0));
    ASSERT_NE(item, nullptr);
    item->InitToy(true, nullptr);
    XTSmartPtr<ZuraSprite*> food(item);
    const XPoint face = baby->GetMouthPoint();
    HoldOutAt(*item, XPoint(face.x + 40, face.y - 20));
    bool handFed = false;
    bool eaten = false;
    for (int i = 0; i < 14 * 60 && !eaten; ++i) {
        MovePointerTo(baby->GetMouthPoint());
        g_FuzloApp.DoWM_TIMER();
        handFed |= baby->GetCurState() == eBabyState_HandFed;
        eaten = food.Get() == nullptr || food.Get()->GetShouldIBeDeleted();
    }
    EXPECT_TRUE(handFed) << "fed in the hand-feeding state";
    ASSERT_TRUE(eaten);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 14 * 20 && baby->m_chewingSprite.Get() != nullptr; ++i)
        g_FuzloApp.DoWM_TIMER();

    // To the nursery, where it crawls in.
    ASSERT_NO_FATAL_FAILURE(GoToTheNursery(*baby));
    GoalManager& goals = *baby->GetGoalManager();
    // The game's crib and its first place. Wherever the baby's play took it,
    // the player lifts it where its body shows above the strip.
    const auto bodyShows = [&] {
        XRect view = g_ShlGlobals->GetShlRect();
        view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
        return xrect::Inside(baby->GetBallPoint(baby->MapFromUBall(2)), view);
    };
    for (int i = 0; i < 14 * 120 && !bodyShows(); ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_TRUE(bodyShows());
    Area& nursery = g_Oberon.GetHere();
    ZuraSprite* crib = nursery.GetFixtureSprite();
    ASSERT_NE(crib, nullptr);
    zqvector<XTSmartPtr<Ledge*>> places;
    nursery.GetTableCouchList(places);
    ASSERT_GT(places.GetSize(), 0);
    Ledge* place = places[0].Get();

    // Picked up with the right button and carried over the place.
    const XRect bounds = place->GetBounds();
    ASSERT_NO_FATAL_FAILURE(PickUpAndCarryOver(*baby, XPoint((bounds.left + bounds.right) / 2, bounds.bottom - 40)));
    ASSERT_TRUE(xrect::Inside(baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17))), bounds));
    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch);
    EXPECT_TRUE(place->GetOccupied());
    EXPECT_EQ(baby->m_glideFrames, 25);
    for (int i = 0; i < 14 * 20 && baby->GetCurState() != eBabyState_InCrib; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_InCrib);
    EXPECT_EQ(goals.GetActiveGoalToken()->m_Index, eBabyGoal_InCrib);
    const XPoint seat = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17)));
    EXPECT_LE(std::abs(seat.x - place->GetSeatPoint().x), 12);
    EXPECT_LE(std::abs(seat.y - place->GetSeatPoint().y), 12);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The baby carried with the right button over a crib place of the game's
// own nursery and let go there glides into the crib. The play area is less
// tall than the room, so the room is scrolled down and the crib places,
// which reach up to the room's top, are cut by the view.
TEST_F(WholeProgramTest, ABabyLetGoOverACribPlaceOfTheGamesNurseryGlidesIntoTheCrib)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ASSERT_NO_FATAL_FAILURE(GoToTheNursery(*baby));
    // Wherever the baby's play took it (which depends on the toys of the
    // rooms), the player lifts it where its body shows above the strip.
    const auto bodyShows = [&] {
        XRect view = g_ShlGlobals->GetShlRect();
        view.bottom = std::min(view.bottom, g_BannerSprite->GetDrawRect().top);
        return xrect::Inside(baby->GetBallPoint(baby->MapFromUBall(2)), view);
    };
    for (int i = 0; i < 14 * 120 && !bodyShows(); ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_TRUE(bodyShows());
    GoalManager& goals = *baby->GetGoalManager();
    Area& nursery = g_Oberon.GetHere();
    ZuraSprite* crib = nursery.GetFixtureSprite();
    ASSERT_NE(crib, nullptr);
    zqvector<XTSmartPtr<Ledge*>> places;
    nursery.GetTableCouchList(places);
    ASSERT_EQ(places.GetSize(), 3);
    Ledge* place = places[0].Get();
    ASSERT_EQ(place->GetSeatGoal(), eBabyGoal_InCrib);
    EXPECT_LT(place->GetBounds().top, 0) << "the room scrolled down";

    const XRect bounds = place->GetBounds();
    ASSERT_NO_FATAL_FAILURE(PickUpAndCarryOver(*baby, XPoint((bounds.left + bounds.right) / 2, bounds.bottom - 40)));
    ASSERT_TRUE(xrect::Inside(baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17))), bounds));
    g_FuzloApp.DoWM_RBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_DroppedOntoTableCouch) << "not dropped to the floor";
    EXPECT_TRUE(place->GetOccupied());
    for (int i = 0; i < 14 * 20 && baby->GetCurState() != eBabyState_InCrib; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(baby->GetCurState(), eBabyState_InCrib);
    EXPECT_EQ(goals.GetActiveGoalToken()->m_Index, eBabyGoal_InCrib);
    // Seated where the crib is shown: the room's seat point less the scroll.
    const XPoint seat = baby->GetBallPoint(baby->MapFromUBall(static_cast<UBall>(17)));
    const XPoint scroll = g_ShlGlobals->m_clipOffset;
    EXPECT_LE(std::abs(seat.x - (785 - scroll.x)), 12);
    EXPECT_LE(std::abs(seat.y - (285 - scroll.y)), 12);
    ShotIfAsked("CUBBIT_INTO_CRIB_SHOT");
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// A Crunchbin box from the catalogue set on the floor: the player presses on
// the cracker in its top and carries it off, and the box holds a new one at
// once.
TEST_F(WholeProgramTest, ACrackerIsTakenFromACrunchbinBox)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    ToySprite* box = XDownload::NewVoda("\\Resource\\Voda\\Crunchbin.toy", 0);
    ASSERT_NE(box, nullptr);
    box->InitToy(true, nullptr);
    const XRect room = g_ShlGlobals->GetShlRect();
    box->SetDrawPoint(XPoint((room.left + room.right) / 2 + 150, room.bottom - 150));
    g_Oberon.MoveZuraToHere(*box, -1);
    // It lands and settles on the floor.
    RunFrames(40);
    auto* tbox = dynamic_cast<Sprite_TBox*>(box);
    ASSERT_NE(tbox, nullptr);
    zqvector<ZuraSprite*> inside;
    box->GetHostList(inside, Match(), 0);
    ASSERT_EQ(inside.GetSize(), 1);
    ZuraSprite* cracker = inside[0];
    ASSERT_NE(dynamic_cast<Sprite_Trea*>(cracker), nullptr);

    const XPoint top = xrect::Centre(tbox->GetBoxRect());
    MovePointerTo(top);
    RunFrames(2);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    MovePointerTo(XPoint(top.x - 100, top.y - 60));
    RunFrames(3);
    EXPECT_EQ(cracker->GetGrabbing(), g_CursorSprite) << "the cracker is in the hand";
    zqvector<ZuraSprite*> now;
    box->GetHostList(now, Match(), 0);
    ASSERT_EQ(now.GetSize(), 1) << "the box has another";
    EXPECT_NE(now[0], cracker);
    EXPECT_NE(box->GetGrabbing(), g_CursorSprite) << "the box stays";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

TEST_F(WholeProgramTest, TheKitchenIsReachedItsFridgeOpensByAClickAndANarrowWindowShutsIt)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    EXPECT_EQ(g_Headless->MessageBoxLog().size(), 0u);
    // A play area wider than the kitchen's limit, as a resize gives it.
    g_FuzloApp.DoWM_SIZE(g_ShlGlobals->mHwndCurrent, plat::size::Restored, 1024, 768);
    g_Oberon.SetHere("Kitchen");
    for (int i = 0; i < 60 && std::string(g_Oberon.GetHere().GetAreaName()) != "Kitchen"; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Kitchen");
    auto* kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
    ASSERT_NE(kitchen, nullptr);
    ASSERT_NE(kitchen->m_Fridge, nullptr);
    ASSERT_GT(g_ShlGlobals->GetShlRect().right, 950);
    RunFrames(3);
    const XRect fridge = kitchen->m_Fridge->GetDrawRect();
    const XPoint handle(fridge.right - 20, (fridge.top + fridge.bottom) / 2);
    MovePointerTo(handle);
    RunFrames(2);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(2);
    EXPECT_EQ(kitchen->m_Fridge->GetState(), e_bi_state_zura_non_default);
    ShotIfAsked("CUBBIT_KITCHEN_SHOT");
    // Narrowed below the limit, the room shifts and the fridge shuts.
    g_FuzloApp.DoWM_SIZE(g_ShlGlobals->mHwndCurrent, plat::size::Restored, 800, 700);
    RunFrames(3);
    EXPECT_GT(g_ShlGlobals->m_clipOffset.x, 0);
    EXPECT_EQ(kitchen->m_Fridge->GetState(), e_bi_state_zura_default);
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

namespace {

// The first page's caption of the baby's book as its file on disk holds it
// (the book must hold exactly one page).
std::string FirstCaptionOnDisk(const fs::path& program, const std::string& name)
{
    std::ifstream in(program / "Baby Book" / name / (name + ".babybook"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BabyBookPages pages;
    if (ReadBabyBookText(bytes, pages) != 1) {
        ADD_FAILURE() << "the book on disk does not hold one page: " << bytes;
        return {};
    }
    return pages[0].caption;
}

struct ShownPage {
    std::string caption;
    std::string pageLine;
};

// The baby book opened from the menu with one baby: the chooser (203) opens
// its book (199) at once; the page it shows.
ShownPage OpenTheBookFromTheMenu()
{
    ShownPage shown;
    plat::DialogAnswer reading;
    reading.actions = {[&](plat::WindowHandle window) {
        plat::RepaintWindowNow(window);
        shown.caption = plat::GetDialogItemText(window, 1220);
        shown.pageLine = g_DlgGlobals->get_baby_book_dialog()->m_LastPageLine;
    }};
    g_Headless->QueueDialogAnswer({});
    g_Headless->QueueDialogAnswer(reading);
    g_FuzloApp.DoWM_COMMAND(g_ShlGlobals->m_hMainWindow, 20060, 0);
    return shown;
}

// The space bar in the playroom shows the photo-shoot window with the baby's
// picture; "Put in Babybook" opens the baby's book at the new page, where a
// caption is typed before the book is closed; Ctrl+Z (its command: the key
// table maps it) opens the book again with the caption kept.
TEST_F(WholeProgramTest, ThePhotoOfTheSpaceBarGoesIntoTheBabysBookWithItsCaptionAndCtrlZShowsItAgain)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const std::string name(baby->GetLoadInfo().itsName);
    ASSERT_FALSE(name.empty());
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::KeyDown, plat::vk::Space, 0);
    RunFrames(1);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::KeyUp, plat::vk::Space, 0);
    RunFrames(1);
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    ASSERT_NE(photos.m_Window, nullptr);
    ASSERT_NE(photos.m_Picture, nullptr);
    EXPECT_TRUE(g_DlgGlobals->m_photoDialogOpen);
    plat::BitmapInfoHeader header;
    ASSERT_EQ(DibInfo(photos.m_Picture, header), 1);
    // The baby's picture (it has moved on since).
    EXPECT_EQ(g_ShlGlobals->m_currentCharacter.Get(), baby);
    EXPECT_GT(header.width, 40);
    EXPECT_GT(std::abs(header.height), 40);

    std::string pageLine;
    std::string photo;
    plat::DialogAnswer typing;
    typing.actions = {[&](plat::WindowHandle window) {
        BabyBook& book = *g_DlgGlobals->get_baby_book_dialog();
        plat::RepaintWindowNow(window);
        pageLine = book.m_LastPageLine;
        photo = book.m_CurrentPage >= 0 ? book.m_Pages[size_t(book.m_CurrentPage)].photo : "";
        plat::SetDialogItemText(window, 1220, "Our first photo");
        plat::SendDialogMessage(window, plat::msg::Command, plat::MakeParam(1220, plat::notify::EditChange), 0);
    }};
    g_Headless->QueueDialogAnswer(typing);
    plat::SendDialogMessage(photos.m_Window, plat::msg::Command, photo_dialog::PutInBook, 0);
    EXPECT_EQ(pageLine, "Pg 1/1");
    EXPECT_NE(photo.find(name + " - 1.bmp"), std::string::npos) << photo;
    EXPECT_EQ(photos.m_Window, nullptr);
    EXPECT_TRUE(g_DlgGlobals->get_baby_book_dialog()->baby_book_dialog_window_not_already_open());
    EXPECT_EQ(FirstCaptionOnDisk(m_Sandbox.Program(), name), "Our first photo") << "written when the book closed";

    g_Headless->ClearLogs();
    const ShownPage page = OpenTheBookFromTheMenu();
    std::vector<int> shown;
    for (const auto& record : g_Headless->DialogLog())
        shown.push_back(record.id);
    EXPECT_EQ(shown, (std::vector<int>{203, 199}));
    EXPECT_EQ(page.caption, "Our first photo");
    EXPECT_EQ(page.pageLine, "Pg 1/1");
    EXPECT_TRUE(fs::exists(m_Sandbox.Program() / "Baby Book" / name / (name + " - 1.bmp")));
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

// The game ends while the baby book is open, the player's caption typed in
// it: the desktop closes the main window (the session's end closes it the
// same way), which takes the book's window with it. The book is written all
// the same, and after a restart the page shows the caption.
TEST_F(WholeProgramTest, ACaptionTypedInTheOpenBabyBookOutlastsTheGamesEndAndARestart)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const std::string name(baby->GetLoadInfo().itsName);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::KeyDown, plat::vk::Space, 0);
    RunFrames(1);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::KeyUp, plat::vk::Space, 0);
    RunFrames(1);
    BabyPhotos& photos = *g_ShlGlobals->get_baby_photo_engine();
    ASSERT_NE(photos.m_Window, nullptr);

    bool mainWindowGone = false;
    plat::DialogAnswer typingThenQuitting;
    typingThenQuitting.actions = {
        plat::PressInControl(1220),
        plat::TypeIntoControl(1220, "At the window"),
        [&](plat::WindowHandle) {
            plat::SendWindowMessage(g_ShlGlobals->m_hMainWindow, plat::msg::Close, 0, 0);
            mainWindowGone = !plat::IsLiveWindow(g_ShlGlobals->m_hMainWindow);
        }};
    g_Headless->QueueDialogAnswer(typingThenQuitting);
    plat::SendDialogMessage(photos.m_Window, plat::msg::Command, photo_dialog::PutInBook, 0);
    ASSERT_TRUE(mainWindowGone);
    EXPECT_TRUE(g_DlgGlobals->get_baby_book_dialog()->baby_book_dialog_window_not_already_open());
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    EXPECT_EQ(FirstCaptionOnDisk(m_Sandbox.Program(), name), "At the window");

    // A new process: the book opened from the menu shows the caption.
    ResetShellBetweenCases();
    FuzloInfo::DeallocateFuzloInfoArray();
    g_Headless = &plat::InstallHeadlessBackend();
    BabySprite* again = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(again));
    const ShownPage page = OpenTheBookFromTheMenu();
    EXPECT_EQ(page.caption, "At the window");
    EXPECT_EQ(page.pageLine, "Pg 1/1");
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

} // namespace

// The Flowers bowl is listed by the attic's storage and stands in the
// playroom; with the window open and the room's butterfly checks run (the
// generator seeded, the room's timer passed), a butterfly comes in through
// the window, perches on its sill and lifts off when the pointer comes near.
TEST_F(WholeProgramTest, AButterflyComesInThroughTheOpenWindowPerchesOnItsSillAndLiftsOffAtThePointer)
{
    const char* flowersPath = "\\Resource\\Voda\\Flowers.toy";
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const LoadInfo* record = ToyRecord(flowersPath);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->itsFlags & roomclosets::cAtticKind, 0);
    std::unique_ptr<Filmstrip> away(roomart::LoadItemPicture(*record));
    EXPECT_TRUE(away != nullptr && away->GetFilmstripLoaded()) << "the attic's picture of the bowl";
    ToySprite* bowl = TakeOut(flowersPath, XPoint(700, 600));
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(bowl->GetAdjValue(eAdjVoda), 8);
    // Set down showing its resting picture, as after the hand that carried
    // it from the closet let go (lying, the bowl plays no group of its own).
    if (Filmstrip* strip = bowl->GetFilmstrip(); strip != nullptr && strip->GetCommentIndex("RestingA") >= 0) {
        strip->JumpCut("RestingA");
        bowl->SetDrawRect(strip->GetBounds(static_cast<int>(strip->GetCurIndex())));
        bowl->SetDrawPoint(XPoint(700, 600));
    }

    auto* room = dynamic_cast<DownloadArea*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    ASSERT_GE(g_ShlGlobals->GetShlRect().right, DownloadArea::cButterflyMinWidth);
    // The test's playroom has the starter playroom's window, opened.
    zqvector<WindowFrameAndSill>& windows = room->GetWindowFrames();
    windows.SetSize(1);
    windows[0].m_Frame = XRect(927, 47, 1075, 192);
    windows[0].m_Points.SetSize(0);
    windows[0].m_Points.Append(XPoint(976, 192));
    windows[0].m_Flag = 1;
    const XPoint sill = windows[0].m_Points[0];

    const auto butterfly = [&]() -> ZuraSprite* {
        zqvector<ZuraSprite*> found;
        room->GetHostList(found, AdjMatch(eAdjVoda, eTest_Equal, DownloadArea::cButterflyKind), 0);
        return found.GetSize() > 0 ? found[0] : nullptr;
    };
    plat::SeedRandom(121);
    for (int i = 0; i < 20000 && butterfly() == nullptr; ++i) {
        room->SetButterflyTimer(0);
        RunFrames(1);
    }
    ZuraSprite* b = butterfly();
    ASSERT_NE(b, nullptr) << "no butterfly came in";
    XTSmartPtr<ZuraSprite*> watch(b);
    EXPECT_FALSE(b->GetSaveable());
    EXPECT_FALSE(b->GetGrabable());
    // Perched: on the sill, in the room (no longer behind its picture).
    const auto perched = [&] {
        const XRect& r = b->GetDrawRect();
        return b->GetAddY() == 0 && std::abs((r.left + r.right) / 2 - sill.x) <= 1 && r.bottom >= sill.y - 2;
    };
    MovePointerTo(XPoint(100, 600));
    for (int i = 0; i < 1500 && watch.Get() != nullptr && !perched(); ++i)
        RunFrames(1);
    ASSERT_NE(watch.Get(), nullptr);
    ASSERT_TRUE(perched()) << "the butterfly never perched on the sill";
    ShotIfAsked("CUBBIT_BUTTERFLY_SHOT");
    MovePointerTo(XPoint(b->GetDrawPoint().x - 30, b->GetDrawPoint().y));
    for (int i = 0; i < 6 && perched(); ++i)
        RunFrames(1);
    EXPECT_FALSE(perched()) << "the pointer came near";
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

// The seed box is in the playroom's toy closet (its seed is in no closet);
// set on the floor it holds a seed, which the player takes out with the
// pointer and lays on the floor, and the box has a new one at once. The
// playroom has no garden patch: when the seed's wait runs out it stays a
// loose seed.
TEST_F(WholeProgramTest, TheSeedBoxFromTheToyClosetHandsTheSeedToThePointerAndTheSeedStaysLooseOnThePlayroomFloor)
{
    const char* boxPath = "\\Resource\\Voda\\Pipbox.toy";
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    DownloadInfo& toys = DownloadInfo::GetToyInfo();
    bool boxListed = false;
    bool seedListed = false;
    for (int i = 0; i < toys.GetSize(); ++i) {
        if (std::string(toys[i].itsDLLName) != boxPath)
            continue;
        const bool listed = (toys[i].itsFlags & roomclosets::cPlayroomKind) != 0 &&
                            (toys[i].itsFlags & SpriteCloset::cFlagNeverListed) == 0;
        (toys[i].itsItemIndex == 0 ? boxListed : seedListed) |= listed;
    }
    EXPECT_TRUE(boxListed);
    EXPECT_FALSE(seedListed);
    const XRect body = baby->GetDrawRect();
    const int x = body.right + 150 < 900 ? body.right + 150 : body.left - 150;
    auto* box = dynamic_cast<Sprite_SBox*>(TakeOut(boxPath, XPoint(x, body.bottom - 20)));
    ASSERT_NE(box, nullptr);
    XTSmartPtr<ZuraSprite*> watched(box);
    RunFrames(3);
    ASSERT_EQ(box->GetHostSize(Match(), 0), 1);
    auto* seed = dynamic_cast<Sprite_Seed*>(box->GetHostContents()[box->GetHostContents().GetSize() - 1]);
    ASSERT_NE(seed, nullptr);
    XTSmartPtr<ZuraSprite*> taken(seed);

    const XRect& in = box->GetBoxRect();
    XPoint pointer((in.left + in.right) / 2, (in.top + in.bottom) / 2);
    MovePointerTo(pointer);
    RunFrames(1);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(1);
    ASSERT_EQ(seed->GetGrabbing(), g_CursorSprite);
    for (int i = 0; i < 10; ++i) {
        pointer.y += 6;
        pointer.x += x < 512 ? 8 : -8;
        MovePointerTo(pointer);
        RunFrames(1);
    }
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(20);
    ASSERT_NE(taken.Get(), nullptr);
    EXPECT_EQ(seed->GetInHost(), &g_Oberon.GetHere());
    ASSERT_NE(watched.Get(), nullptr);
    EXPECT_EQ(box->GetHostSize(Match(), 0), 1) << "the box has its next seed";

    // Its wait cut short, so that the baby does not come for it first.
    EXPECT_GE(seed->GetStepTimer(), Sprite_Seed::cLongWaitBase - 30) << "dropped, its wait starts again";
    seed->m_StepTimer = 10;
    RunFrames(12);
    ASSERT_NE(taken.Get(), nullptr);
    EXPECT_EQ(seed->GetStepTimer(), 0);
    EXPECT_TRUE(seed->GetLoose());
    EXPECT_FALSE(seed->GetLive());
    g_FuzloApp.Cleanup();
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
}

// The playroom's toy closet worked by the pointer alone, as a player does:
// every item it lists shows a picture, the arrows page through them, and a
// press on the bucket's picture, past the first page, puts a new bucket in
// the hand, hanging from the pointer.
TEST_F(WholeProgramTest, TheToyClosetPagesByItsArrowsAndHandsOutThePressedPicture)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // Out of the way of the closet's lower shelves: the baby, and whatever
    // toys the room's first fill set out in front of the closet.
    baby->SetShouldIBeDeleted(true);
    ASSERT_NE(g_playroom_toy_closet, nullptr);
    SpriteCloset& closet = *g_playroom_toy_closet;
    zqvector<ZuraSprite*> setOut;
    g_Oberon.GetHere().GetHostList(setOut, Match(), 0);
    for (int i = 0; i < setOut.GetSize(); ++i)
        if (setOut[i] != &closet && dynamic_cast<ToySprite*>(setOut[i]) != nullptr &&
            !xrect::AllZero(XRect().Intersect(setOut[i]->GetDrawRect(), closet.GetDrawRect())))
            setOut[i]->SetShouldIBeDeleted(true);
    RunFrames(2);
    constexpr int cColumns = 3;
    constexpr int cSpots = 12;
    int bucket = -1;
    for (int i = 0; i < closet.GetListedCount(); ++i) {
        const Filmstrip* picture = closet.GetItemPicture(i);
        EXPECT_TRUE(picture != nullptr && picture->GetFilmstripLoaded()) << closet.GetListedItem(i).itsDLLName;
        if (std::string(closet.GetListedItem(i).itsDLLName) == "\\Resource\\Voda\\BlockBucket.toy")
            bucket = i;
    }
    ASSERT_GE(bucket, cSpots) << "the bucket past the first page";
    const auto click = [](XPoint at) {
        for (int i = 0; i < 2; ++i) {
            MovePointerTo(at);
            g_FuzloApp.DoWM_TIMER();
        }
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        g_FuzloApp.DoWM_TIMER();
    };
    ASSERT_NE(closet.get_down_button(), nullptr);
    click(xrect::Centre(closet.get_down_button()->GetHitRect()));
    EXPECT_EQ(closet.GetFirstVisibleRow(), 1) << "paged by the down arrow";
    click(xrect::Centre(closet.get_up_button()->GetHitRect()));
    EXPECT_EQ(closet.GetFirstVisibleRow(), 0) << "and back by the up arrow";
    for (int presses = 0; bucket - closet.GetFirstVisibleRow() * cColumns >= cSpots && presses < 20; ++presses)
        click(xrect::Centre(closet.get_down_button()->GetHitRect()));
    const int spot = bucket - closet.GetFirstVisibleRow() * cColumns;
    ASSERT_LT(spot, cSpots) << "paged to the bucket";

    const XPoint pressed = xrect::Centre(closet.GetSpotWindowRect(spot));
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(pressed);
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(3);
    ToySprite* held = nullptr;
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    for (int i = 0; i < here.GetSize(); ++i)
        if (auto* toy = dynamic_cast<ToySprite*>(here[i]); toy != nullptr && toy->GetGrabbing() == g_CursorSprite)
            held = toy;
    ASSERT_NE(held, nullptr) << "a bucket in the hand";
    EXPECT_NE(dynamic_cast<Sprite_Block_Bucket_X1*>(held), nullptr);
    EXPECT_TRUE(xrect::Inside(g_ShlGlobals->m_mouseHistory[0], held->GetDrawRect())) << "hanging from the pointer";
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// An item whose class holds it by a point of its own (the feeding chair and
// the record, by (300, 300)) hangs from the pointer by that point of its art.
TEST_F(WholeProgramTest, ItemsHeldByAPointOfTheirClassHangFromThePointer)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    const XRect room = g_ShlGlobals->m_shlRect;
    const XPoint at((room.left + room.right) / 2, (room.top + room.bottom) / 2);
    for (const char* path : {"\\Resource\\Voda\\Perchlet.toy", "\\Resource\\Voda\\Record.toy"}) {
        SCOPED_TRACE(path);
        ToySprite* item = TakeOut(path, at);
        ASSERT_NE(item, nullptr);
        MovePointerTo(at);
        item->SetGrabbing(g_CursorSprite, nullptr);
        g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
        RunFrames(3);
        EXPECT_TRUE(xrect::Inside(g_ShlGlobals->m_mouseHistory[0], item->GetDrawRect()));
        g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
        RunFrames(1);
        item->SetShouldIBeDeleted(true);
        RunFrames(1);
    }
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The growing-up dialog, asked for by its private message through the
// message loop of a started game: OK and Cancel each end it by the press
// alone (no close after), with and without another baby of the same name,
// and the loop goes on to its quit.
TEST_F(WholeProgramTest, TheGrowingUpDialogAskedForByItsMessageEndsOnOkAndOnCancel)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    // The cases without a twin need the game's one baby alone.
    ASSERT_EQ(FuzloInfo::s_AdoptedPetLoadInfo.GetSize(), 1);
    const std::string name = FuzloInfo::s_AdoptedPetLoadInfo[0].itsName;
    const struct {
        bool duplicate;
        int press;
        const char* newName; // typed into the name field first, or null
        int dialog;
        intptr_t result;
    } cases[] = {
        {false, plat::kIdOk, nullptr, 186, plat::kIdOk},
        {false, plat::kIdCancel, nullptr, 186, plat::kIdCancel},
        {true, plat::kIdOk, "Zebedee", 187, plat::kIdOk},
        {true, plat::kIdCancel, nullptr, 187, plat::kIdCancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dialog) + " " + std::to_string(c.press));
        if (c.duplicate && FuzloInfo::s_AdoptedPetLoadInfo.GetSize() == 1) {
            LoadInfo twin(-1, name.c_str());
            twin.itsByte = 1;
            FuzloInfo::s_AdoptedPetLoadInfo.Append(twin);
            auto* record = new FuzloInfo;
            testsupport::GiveThumbnail(*record);
            FuzloInfo::s_AdoptedPetFuzloInfo.Append(XTSmartPtr<FuzloInfo*>(record));
        }
        SafeStringCopy(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, name.c_str(),
                       sizeof FuzloInfo::s_AdoptedPetLoadInfo[0].itsName);
        static bool s_EndedByThePress = false;
        s_EndedByThePress = false;
        plat::DialogAnswer answer{{}, 0};
        answer.actions.push_back([press = c.press, typed = c.newName](plat::WindowHandle dialog) {
            if (typed != nullptr)
                plat::SetDialogItemText(dialog, 1196, typed);
            plat::SendDialogMessage(dialog, plat::msg::Command, uintptr_t(press), 0);
            s_EndedByThePress = plat::DialogEnded(dialog);
        });
        g_Headless->ClearLogs();
        g_Headless->QueueDialogAnswer(answer);
        plat::PostWindowMessage(g_ShlGlobals->m_hMainWindow, WM_USER_ONHISOWN, c_FuzloMsgTag, 0);
        plat::SetWindowTimer(nullptr, 0, 500, [](plat::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
            plat::KillWindowTimer(nullptr, id);
            g_FuzloApp.SetWantToQuit();
        });
        EXPECT_EQ(g_FuzloApp.Run(), 0);
        g_FuzloApp.m_WantToQuit = false;
        ASSERT_EQ(g_Headless->DialogLog().size(), 1u);
        EXPECT_EQ(g_Headless->DialogLog()[0].id, c.dialog);
        EXPECT_EQ(g_Headless->DialogLog()[0].result, c.result);
        EXPECT_TRUE(s_EndedByThePress);
        EXPECT_FALSE(ModalDialogIsUp());
        if (c.newName != nullptr)
            EXPECT_STREQ(FuzloInfo::s_AdoptedPetLoadInfo[0].itsName, c.newName);
    }
    g_FuzloApp.Cleanup();
}

namespace {

// The game's rooms in place of the fixture rooms.
void InstallTheGamesRooms(const fs::path& program)
{
    fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "Resource" / "Area", program / "Resource" / "Area",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The toy held by the pointer in the current room, or null.
ToySprite* HeldToy()
{
    zqvector<ZuraSprite*> here;
    g_Oberon.GetHere().GetHostList(here, Match(), 0);
    for (int i = 0; i < here.GetSize(); ++i)
        if (auto* toy = dynamic_cast<ToySprite*>(here[i]); toy != nullptr && toy->GetGrabbing() == g_CursorSprite)
            return toy;
    return nullptr;
}

// The larger side of an item picture's first put-away frame.
int AwayPictureSide(const Filmstrip& picture)
{
    const XRect r = picture.GetBounds("AwayA");
    return std::max(r.right - r.left, r.bottom - r.top);
}

} // namespace

// A new player's playroom: each picture of the toy closet is drawn large
// enough to tell one item from another (the closet's cells are 60 pixels
// wide), and a press on the right column's top picture puts its item in
// the hand.
TEST_F(WholeProgramTest, TheToyClosetsPicturesAreLargeAndItsRightColumnHandsOutItsItem)
{
    InstallTheGamesRooms(m_Sandbox.Program());
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    RunFrames(3);
    ASSERT_NE(g_playroom_toy_closet, nullptr);
    SpriteCloset& closet = *g_playroom_toy_closet;
    ASSERT_NE(g_Case.Get(), nullptr);
    ASSERT_EQ(g_Case.Get()->GetInHost(), &g_Oberon.GetHere());
    const XRect chest = g_Case.Get()->GetDrawRect();
    for (int spot = 0; spot < 12; ++spot)
        EXPECT_TRUE(xrect::AllZero(XRect().Intersect(chest, closet.GetSpotWindowRect(spot)))) << "spot " << spot;
    ASSERT_GE(closet.GetListedCount(), 12);
    for (int i = 0; i < closet.GetListedCount(); ++i) {
        const Filmstrip* picture = closet.GetItemPicture(i);
        ASSERT_TRUE(picture != nullptr && picture->GetFilmstripLoaded()) << closet.GetListedItem(i).itsDLLName;
        EXPECT_GE(AwayPictureSide(*picture), 36) << closet.GetListedItem(i).itsDLLName;
    }

    const std::string expected = closet.GetListedItem(2).itsName;
    const XPoint pressed = xrect::Centre(closet.GetSpotWindowRect(2));
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(pressed);
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(3);
    ToySprite* held = HeldToy();
    ASSERT_NE(held, nullptr) << "the top right picture's item in the hand";
    EXPECT_EQ(std::string(held->GetLoadInfo().itsName), expected);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The dressing room's medicine cabinet opened by a click on its doors lists
// the starter medicine (the medicine bottle and the dropper), and a press on
// a picture puts that medicine in the hand.
TEST_F(WholeProgramTest, TheMedicineCabinetOpenedByAClickHandsOutTheStarterMedicine)
{
    InstallTheGamesRooms(m_Sandbox.Program());
    for (const char* figure : {"MedicineBottle", "Dropper"})
        fs::copy(fs::path(CUBBIT_STARTER_CONTENT_DIR) / "FzlFiles" / figure, m_Sandbox.Program() / "FzlFiles" / figure,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    g_Oberon.SetHere("Garbstow");
    for (int i = 0; i < 60 && std::string(g_Oberon.GetHere().GetAreaName()) != "Garbstow"; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), "Garbstow");
    auto* room = dynamic_cast<Area_Garbstow*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    RunFrames(3);
    ASSERT_NE(room->GetCabinetDoors(), nullptr);
    ASSERT_NE(g_change_room_medicine_closet, nullptr);
    SpriteCloset& cabinet = *g_change_room_medicine_closet;
    const XPoint doors = xrect::Centre(room->GetCabinetDoors()->GetDrawRect());
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(doors);
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 60 && room->GetCabinetDoors()->GetState() != e_bi_state_zura_non_default; ++i)
        g_FuzloApp.DoWM_TIMER();
    ASSERT_EQ(room->GetCabinetDoors()->GetState(), e_bi_state_zura_non_default) << "the doors opened";
    RunFrames(3);
    std::set<std::string> listed;
    for (int i = 0; i < cabinet.GetListedCount(); ++i)
        listed.insert(cabinet.GetListedItem(i).itsDLLName);
    EXPECT_EQ(listed, (std::set<std::string>{"\\Resource\\Voda\\Dropper.toy", "\\Resource\\Voda\\Medicine Bottle.toy"}));
    ASSERT_GE(cabinet.GetListedCount(), 1);
    const std::string expected = cabinet.GetListedItem(0).itsName;
    const XPoint pressed = xrect::Centre(cabinet.GetSpotWindowRect(0));
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(pressed);
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    RunFrames(3);
    ToySprite* held = HeldToy();
    ASSERT_NE(held, nullptr) << "the medicine in the hand";
    EXPECT_EQ(std::string(held->GetLoadInfo().itsName), expected);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// The playroom's window opened by a click stays open, for the butterflies
// too, after the player has been to the nursery and back: the window record
// they read (flag 1, open) is rebuilt from the window's state on entry.
TEST_F(WholeProgramTest, ThePlayroomWindowOpenedByAClickIsStillOpenForButterfliesAfterAVisitElsewhere)
{
    InstallTheGamesRooms(m_Sandbox.Program());
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    auto* room = dynamic_cast<Area_Playroom*>(&g_Oberon.GetHere());
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->GetWindow(), nullptr);
    const XPoint pane = xrect::Centre(room->GetWindow()->GetDrawRect());
    for (int i = 0; i < 2; ++i) {
        MovePointerTo(pane);
        g_FuzloApp.DoWM_TIMER();
    }
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    RunFrames(3);
    ASSERT_EQ(room->GetWindow()->GetState(), e_bi_state_zura_non_default) << "opened by the click";
    ASSERT_EQ(room->GetWindowFrames().GetSize(), 1);
    EXPECT_EQ(room->GetWindowFrames()[0].m_Flag, 1);
    MovePointerTo(XPoint(500, 600));
    for (const char* place : {"Nursery", "Playroom"}) {
        g_Oberon.SetHere(place);
        for (int i = 0; i < 60 && std::string(g_Oberon.GetHere().GetAreaName()) != place; ++i)
            g_FuzloApp.DoWM_TIMER();
        ASSERT_STREQ(g_Oberon.GetHere().GetAreaName(), place);
        RunFrames(2);
    }
    ASSERT_NE(room->GetWindow(), nullptr);
    EXPECT_EQ(room->GetWindow()->GetState(), e_bi_state_zura_non_default);
    ASSERT_EQ(room->GetWindowFrames().GetSize(), 1);
    EXPECT_EQ(room->GetWindowFrames()[0].m_Flag, 1) << "the record a butterfly on the sill reads";
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}
