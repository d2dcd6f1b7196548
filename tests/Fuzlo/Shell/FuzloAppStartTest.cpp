// Start-up and shut-down of the application object, whole: this test program
// is built under the program's own name, so Init accepts it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/SavedBabies.h"
#include "Baby/BabySprite.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Sprite_Tears.h"
#include "Characters/SocialAwareness.h"
#include "Dialogs/BabyPhotos.h"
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
#include "Objects/Host.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Objects/ZuraInfo.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/System/Clock.h"
#include "Platform/System/SingleInstance.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Shell/FuzloApp.h"
#include "Platform/Speech/SpeechBackends.h"
#include "Speech/CustomDictionary.h"
#include "Speech/VoiceRec.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/PetModule.h"
#include "World/Sprite_Hand.h"
#include "ShellReset.h"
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
plat::HeadlessBackend* g_Headless = nullptr;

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
        // The built-in rooms the world is made of.
        testsupport::InstallFixtureRooms(m_Sandbox.Program());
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
        FuzloWndProc(shell, plat::msg::KeyDown, plat::vk::Space, 0);
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_TIMER();
        g_FuzloApp.DoWM_TIMER();
        FuzloWndProc(shell, plat::msg::KeyUp, plat::vk::Space, 0);
        g_FuzloApp.DoWM_TIMER();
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

// The whole program on its starter content: the starter room modules (not
// the fixture rooms) and the starter "baby.dat" in the program folder.
class WholeProgramTest : public FuzloAppStartTest {
protected:
    void SetUp() override
    {
        FuzloAppStartTest::SetUp();
        const fs::path content(CUBBIT_STARTER_CONTENT_DIR);
        fs::copy(content / "Resource" / "Area", m_Sandbox.Program() / "Resource" / "Area",
                 fs::copy_options::overwrite_existing);
        fs::copy_file(content / "baby.dat", m_Sandbox.Program() / "baby.dat", fs::copy_options::overwrite_existing);
        // The starter baby's figure and scripts.
        testsupport::InstallStarterBabyFiles(m_Sandbox.Program());
    }

    // The frame the stage composed last.
    static uint32_t FrameChecksum()
    {
        return testsupport::PortChecksum(*g_Stage->GetDrawPort(), testsupport::ChecksumRows::PictureFromTop);
    }

    // The pointer moved to a point of the play area, as the player moves it.
    static void MovePointerTo(XPoint at)
    {
        plat::Point origin;
        plat::ClientToScreenPoint(g_ShlGlobals->mHwndCurrent, origin);
        g_Headless->SetCursorPosition(origin.x + g_ShlGlobals->m_stageOrigin.x + at.x,
            origin.y + g_ShlGlobals->m_stageOrigin.y + at.y);
    }

    // The program started, its window up and ten frames run: the one baby
    // the first frame made, out in the playroom.
    // The slot and module of each garment the record's set holds, sorted
    // (the file keeps them by slot, not in the order they went on).
    static std::vector<std::string> WornClothes(FuzloInfo& record)
    {
        zqvector<ClothingSpec> specs;
        record.GetClothing().GetClothesSpecs(specs);
        std::vector<std::string> worn;
        for (int32_t i = 0; i < specs.GetSize(); ++i)
            worn.push_back(std::to_string(specs[i].GetSlot()) + " " + specs[i].GetDLLFileName());
        std::sort(worn.begin(), worn.end());
        return worn;
    }

    static void StartWithTheBaby(BabySprite*& baby)
    {
        ASSERT_TRUE(g_FuzloApp.Init(plat::ProgramModule(), "", plat::show::ShowNormal));
        plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Restore);
        g_ShlGlobals->m_appActive = true;
        for (int i = 0; i < 10; ++i)
            g_FuzloApp.DoWM_TIMER();
        zqvector<ZuraSprite*> babies;
        g_Oberon.GetHere().GetHostList(babies, BabyMatch(), 0);
        ASSERT_EQ(babies.GetSize(), 1);
        baby = dynamic_cast<BabySprite*>(babies[0]);
        ASSERT_NE(baby, nullptr);
    }

    // The hand's opaque pixels in its current frame, and how many of them
    // the frame the stage composed last shows where the hand stands.
    static std::pair<int, int> HandPixelsShown(Sprite_Hand& hand)
    {
        XDrawPort& port = *g_Stage->GetDrawPort();
        Filmstrip* strip = hand.GetFilmstrip();
        if (strip == nullptr)
            return {0, 0};
        const int frame = strip->GetCurIndex();
        const XRect b = strip->GetBounds(frame);
        const int w = b.right - b.left;
        const int h = b.bottom - b.top;
        const unsigned char* bits = strip->GetBits(frame);
        if (bits == nullptr)
            return {0, 0};
        const unsigned char clear = XDrawPort::ColorIndexTranslate(ZuraSprite::cFilmstripTransparentIndex);
        const XRect at = hand.GetDrawRect();
        const XPoint origin = port.GetOrigin();
        const XSize size = port.GetSize();
        int opaque = 0;
        int shown = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const unsigned char v = bits[static_cast<ptrdiff_t>(h - 1 - y) * strip->GetRowBytes(frame) + x];
                const int px = at.left + x + origin.x;
                const int py = at.top + y + origin.y;
                if (v == clear || px < 0 || py < 0 || px >= size.cx || py >= size.cy)
                    continue;
                ++opaque;
                shown += testsupport::PortPixel(port, px, py) == v ? 1 : 0;
            }
        }
        strip->CloseBits();
        return {opaque, shown};
    }

    static std::string StartAreaSetting()
    {
        char buffer[256] = "(unset)";
        g_DataFile.GetInstCString("Oberon's Area", buffer, sizeof buffer, true);
        return buffer;
    }
};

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

TEST_F(WholeProgramTest, TheBabyIsPickedUpCarriedAndDroppedWithTheRightButton)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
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
    EXPECT_EQ(g_HandL->GetBabyHandIsWith(), baby);
    EXPECT_EQ(g_HandR->GetBabyHandIsWith(), baby);
    EXPECT_EQ(g_HandL->GetInHost(), &g_Oberon.GetHere());
    // Both hands are drawn in front of the baby as they take hold: every
    // pixel of their art shows in the frame.
    g_FuzloApp.DoWM_TIMER();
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
        if (i == 39)
            for (Sprite_Hand* hand : {g_HandL, g_HandR})
                handPixelsSeen += HandPixelsShown(*hand).second;
    }
    EXPECT_GT(handPixelsSeen, 20);
    ASSERT_EQ(baby->GetCurState(), eBabyState_Held);
    const XPoint before = baby->GetDrawPoint();
    for (int i = 1; i <= 5; ++i) {
        MovePointerTo(XPoint(at.x + 8 * i, at.y - 6 * i));
        g_FuzloApp.DoWM_TIMER();
    }
    EXPECT_NEAR(baby->GetDrawPoint().x - before.x, 40, 12);
    EXPECT_NEAR(baby->GetDrawPoint().y - before.y, -30, 12);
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
    // The baby stays where it is (its own goals would take it about; one
    // already begun, a crawl to a toy say, is dropped, and its head is free
    // again as between goals).
    baby->GetGoalManager()->SetGoalProcessingFlag(false);
    baby->GetGoalManager()->DeleteAllGoalsBeyondIndex(-1, true);
    baby->NewState(eBabyState_None);
    baby->SetFreeToAutoLook(eLook_Held);
    // A toy the player holds out just above the baby: in the hand, the left
    // button held down (let go, the frame drops it).
    auto* toy = new ZuraSprite;
    toy->SetAdjValue(eAdjType, 6);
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
    delete toy;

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
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

// Crumblet from its module, held out at the baby's mouth with the left
// button down: the baby, not full, takes it from the hand and bites it; the
// bite becomes a chewed blob and the Crumblet goes.
TEST_F(WholeProgramTest, ACrumbletHeldOutToTheBabyIsEaten)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    baby->GetFuzloInfo()->SetBiorhythmValue(static_cast<int>(BabyBiorhythm::Fullness), 50);
    XDownload* made = XDownload::DLLNew(eLoadType_Voda, "\\Resource\\Voda\\Crumblet.toy", 0);
    auto* crumblet = dynamic_cast<ToySprite*>(made);
    ASSERT_NE(crumblet, nullptr);
    crumblet->InitToy(true, nullptr);
    EXPECT_EQ(crumblet->GetAdjValue(eAdjEdible), 100);
    XTSmartPtr<ZuraSprite*> food(crumblet);
    const auto mouth = [&] { return baby->GetMouthPoint(); };
    crumblet->SetDrawPoint(mouth());
    g_Oberon.AddZura(*crumblet);
    g_Oberon.MoveZuraToHere(*crumblet, -1);
    MovePointerTo(mouth());
    crumblet->SetGrabbing(g_CursorSprite, nullptr);
    g_FuzloApp.DoWM_LBUTTONDOWN(g_ShlGlobals->m_hMainWindow);
    bool fed = false;
    bool bitten = false;
    for (int i = 0; i < 14 * 40 && !bitten; ++i) {
        // The hand keeps the food at the mouth.
        if (ZuraSprite* held = food.Get(); held != nullptr && !held->GetShouldIBeDeleted()) {
            held->SetDrawPoint(mouth());
            MovePointerTo(mouth());
        }
        g_FuzloApp.DoWM_TIMER();
        const GoalToken* active = baby->GetGoalManager()->GetActiveGoalToken();
        fed |= active != nullptr && active->m_Index == eBabyGoal_Eat;
        bitten = food.Get() == nullptr || food.Get()->GetShouldIBeDeleted();
    }
    EXPECT_TRUE(fed) << "the eat goal about the food held out";
    EXPECT_TRUE(bitten) << "the Crumblet was bitten";
    EXPECT_NE(baby->m_chewingSprite.Get(), nullptr);
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.DoWM_TIMER();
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

// A baby left with a soiled diaper. Its needs pass runs every frame here
// (its countdown stepped to 0) with the wall clock a quarter of an hour on,
// until it starts crying about its diaper; then the frames run as they
// come: the whimper, the cry and the sobs play on its voice track with
// their sounds in the device's log, the tears well up in its eyes and drop
// from them into the room. With CUBBIT_CRYING_SHOT set to a file, the
// first frame with falling tears is written there as a BMP.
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
        {112, {5, 6}}, {105, {7}}, {106, {9}}, {107, {8}}, {BabySprite::cWordAttemptAction, {3}}};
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
        if (falling && baby->m_tearsWelling && !shot) {
            shot = true;
            if (const char* file = std::getenv("CUBBIT_CRYING_SHOT")) {
                XDrawPort& port = *g_Stage->GetDrawPort();
                const XRect area = port.GetBounds();
                std::ofstream(file, std::ios::binary) << testsupport::GamePaletteBitmap(area.right, area.bottom,
                    [&port](int x, int y) { return testsupport::PortPixel(port, x, y); });
            }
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
    // The pointer stops and the button goes up: the tickling ends.
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 40 && baby->AmITickling(); ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_FALSE(baby->AmITickling());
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
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    g_FuzloApp.Cleanup();
}

TEST_F(WholeProgramTest, InTheDressingRoomALeftClickPutsAWornGarmentInTheHandAndABareBabyGetsTheHouseDiaper)
{
    BabySprite* baby = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithTheBaby(baby));
    Clothing& clothes = baby->GetFuzloInfo()->GetClothing();
    // The first baby wears its profile's clothes over the house diaper.
    ASSERT_TRUE(clothes.IsBeingWorn(eClothType_Diaper, false));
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
    // Let go, the garment stays in the room.
    g_FuzloApp.DoWM_LBUTTONUP(g_ShlGlobals->m_hMainWindow);
    for (int i = 0; i < 10; ++i)
        g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(ZuraSprite::s_UserGrab.Get(), nullptr);
    ASSERT_NE(garment.Get(), nullptr);
    EXPECT_EQ(garment.Get()->GetInHost(), static_cast<Host*>(&g_Oberon.GetHere()));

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
    const std::string told = "Cubbit: the saved contents of Playroom could not be read; the file was kept as " +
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
    const auto chose = [&](int goal) { return goals.count(goal) != 0; };
    EXPECT_TRUE(chose(eBabyGoal_Idle) || chose(eBabyGoal_LookAroundAtToys) || chose(eBabyGoal_Pause) ||
                chose(eBabyGoal_Sleep));
    EXPECT_TRUE(states.count(eBabyState_Metascript) != 0 || states.count(eBabyState_LookAroundAtToys) != 0 ||
                states.count(eBabyState_Sleep) != 0);
    XTimestamp started;
    EXPECT_TRUE(baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_Idle, started) ||
                baby->GetGoalManager()->GetGoalFromHistory(eBabyGoal_LookAroundAtToys, started));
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

} // namespace
