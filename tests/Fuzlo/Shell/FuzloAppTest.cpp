#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/WarnErr.h"
#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Backend.h"
#include "Platform/Files/Module.h"
#include "Platform/Settings/SettingsStore.h"
#include "Platform/System/Clock.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Shell/FuzloApp.h"
#include "Platform/Input/Keyboard.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/headless/HeadlessBackend.h"
#include "Engine/Sound/DxSoundFixture.h"
#include "Sound/CDxSound.h"
#include "World/PetModule.h"
#include "ShellReset.h"

namespace {

// A looping sound playing on the headless device at its own volume, as a
// sprite's facade starts one.
class PlayingSound {
public:
    PlayingSound(plat::HeadlessAudio& audio, int32_t volume)
        : m_Audio(audio)
        , m_Data(dxtest::Pattern(4000))
    {
        audio.SetRate(dxtest::kRate);
        EXPECT_TRUE(m_Engine.Init(nullptr, 2));
        const dxtest::Bytes image = dxtest::WaveImage(m_Data);
        m_Handle = m_Engine.CacheAndPlaySound("shell sound", image.data(), uint32_t(image.size()),
                                              CDxSoundFX(volume, 0, 0, true), nullptr);
        EXPECT_TRUE(m_Handle.IsValid());
    }

    CDxSound::CSoundInfo& Slot() const { return *CDxSound::GetSI(m_Handle); }
    bool Playing() { return m_Engine.GetIsPlaying(m_Handle); }

    uint32_t Position() const
    {
        uint32_t position = 0;
        EXPECT_EQ(Slot().m_pDSBuff.GetCurrentPosition(position), plat::AudioResult::Ok);
        return position;
    }

    // Steps the device by `frames` and returns the left channel mixed.
    std::vector<int16_t> Step(uint32_t frames)
    {
        m_Audio.ClearRecording();
        EXPECT_TRUE(m_Audio.Step(frames));
        const std::vector<int16_t> all = m_Audio.Recording();
        std::vector<int16_t> left(all.size() / 2);
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = all[2 * i];
        return left;
    }

    // What the sound gives at full volume from the byte at `position` on.
    std::vector<int16_t> FullVolumeFrom(uint32_t position, uint32_t frames) const
    {
        std::vector<int16_t> out;
        for (uint32_t i = 0; i < frames; ++i)
            out.push_back(dxtest::Sample(m_Data[(position + i) % m_Data.size()]));
        return out;
    }

private:
    plat::HeadlessAudio& m_Audio;
    dxtest::Bytes m_Data;
    CDxSound m_Engine;
    DxSHandle m_Handle;
};

bool Silent(const std::vector<int16_t>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; });
}

class FuzloAppTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        g_ShlGlobals->m_appActive = true;
        g_FuzloApp.ClearButtonDowns();
        g_FuzloApp.m_LButtonDblClk = g_FuzloApp.m_RButtonDblClk = false;
    }

    void TearDown() override
    {
        ShellWindowTest::TearDown();
        m_StandIn.reset();
    }

    // A game module whose frames run `each` (given the frame's number,
    // from 1) in place of the world.
    void UseFrames(std::function<void(int)> each)
    {
        m_StandIn = std::make_unique<GameFrameStandInForTesting>([this, each] { each(++m_Frames); });
        g_FuzloApp.m_PetModule = new PetModule;
    }

    // Frames that keep the button entries each saw and end the run after
    // `framesToRun`.
    void UseModule(int framesToRun)
    {
        UseFrames([this, framesToRun](int frame) {
            m_LeftSeen.push_back(g_ShlGlobals->m_leftButtonHistory[0]);
            m_LeftDoubleSeen.push_back(g_ShlGlobals->m_leftDoubleClickHistory[0]);
            if (frame == framesToRun)
                g_FuzloApp.SetWantToQuit();
        });
    }

    std::unique_ptr<GameFrameStandInForTesting> m_StandIn;
    int m_Frames = 0;
    std::vector<bool> m_LeftSeen;
    std::vector<bool> m_LeftDoubleSeen;
};

TEST_F(FuzloAppTest, FrameTimerDrivesFramesUntilQuit)
{
    UseModule(5);
    EXPECT_EQ(g_FuzloApp.Run(), 0);
    EXPECT_EQ(m_Frames, 5);
    EXPECT_FALSE(g_FuzloApp.m_InDrawFrame);
}

TEST_F(FuzloAppTest, FramesFollowTheTimerAndNoneQueueBehindASlowFrame)
{
    // Frame starts on the stepped clock; every third frame takes 100 ms.
    std::vector<uint32_t> starts;
    UseFrames([&starts](int frame) {
        starts.push_back(plat::Milliseconds());
        if (frame % 3 == 0)
            plat::Sleep(100);
        if (frame == 9)
            g_FuzloApp.SetWantToQuit();
    });
    g_FuzloApp.Run();
    ASSERT_EQ(starts.size(), 9u);
    for (size_t i = 1; i < starts.size(); ++i) {
        const uint32_t gap = starts[i] - starts[i - 1];
        // After a slow frame the next one follows once; no backlog of ticks
        // runs frames back to back.
        EXPECT_EQ(gap, i % 3 == 0 ? 100u : c_FramePeriodMs) << i;
    }
}

TEST_F(FuzloAppTest, ModalDialogSkipsExactlyTheNextTick)
{
    // A frame asks for a warning; the shell shows it after the frame, inside
    // the running loop. Ticks go on under the dialog; exactly one is dropped.
    UseFrames([](int frame) {
        if (frame == 2)
            WarnErr::WarningMessage(eErrBadFrame, 5500, 5501);
        if (frame == 8)
            g_FuzloApp.SetWantToQuit();
    });
    // The box stays up for five ticks of the frame timer.
    m_Headless->QueueMessageBoxAnswer(plat::kIdOk, 5 * c_FramePeriodMs);
    const uint32_t start = plat::Milliseconds();
    g_FuzloApp.Run();
    ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    // Eight frames took nine ticks: one after the opening was skipped.
    EXPECT_EQ(plat::Milliseconds() - start, 9 * c_FramePeriodMs);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, 0);
    XApex::ClearError();
}

TEST_F(FuzloAppTest, PrivateMessageWithoutTagIsIgnored)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    plat::ShowOrHideWindow(shell, plat::show::Minimize);
    g_FuzloApp.DoWndProc(shell, WM_USER_BRING2FRONT, 12345, 0);
    EXPECT_TRUE(plat::IsWindowMinimized(shell));
    // The tag is compared on the whole parameter, not on its low 32 bits.
    g_FuzloApp.DoWndProc(shell, WM_USER_BRING2FRONT, (uintptr_t{1} << 32) | c_FuzloMsgTag, 0);
    EXPECT_TRUE(plat::IsWindowMinimized(shell));
    g_FuzloApp.DoWndProc(shell, WM_USER_BRING2FRONT, c_FuzloMsgTag, 0);
    EXPECT_FALSE(plat::IsWindowMinimized(shell));
}

TEST_F(FuzloAppTest, ErrorInFrameEndsTheRunThroughTheWindowProcedure)
{
    UseFrames([](int) { RaiseEngineError(eErrBadFrame); });
    ASSERT_FALSE(g_ShlGlobals->m_minimized);
    ASSERT_TRUE(plat::IsWindowShown(g_ShlGlobals->mHwndCurrent));
    EXPECT_EQ(g_FuzloApp.Run(), 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrBadFrame);
    EXPECT_FALSE(g_FuzloApp.m_InDrawFrame);
    // The frame's screen port was closed on the way out.
    EXPECT_EQ(XDrawPort::GetScreenDC(), nullptr);
    g_FuzloApp.m_Error = eErrNone;
    XApex::ClearError();
}

struct CommandLineCase {
    const char* text;
    FuzloApp::ECMDLine mode;
    bool preview;
    uint32_t parent;
    const char* notice; // the option the terminal is told starts no screen saver, or null
};

TEST_F(FuzloAppTest, CommandLineTable)
{
    // The parent window number is the decimal number from the fourth
    // character on, whatever the first three are. An 's' that starts no
    // screen saver starts the game normally and says so on standard error.
    const CommandLineCase cases[] = {
        {"", FuzloApp::eCMDLine_Normal, false, 0, nullptr},
        {"/s", FuzloApp::eCMDLine_Normal, false, 0, "/s"},
        {"/s 123", FuzloApp::eCMDLine_Normal, false, 0, "/s"},
        {"-s\x1b", FuzloApp::eCMDLine_Normal, false, 0, "-s?"},
        {"/sp12345", FuzloApp::eCMDLine_ScreenSaver, true, 12345, nullptr},
        {"-s123", FuzloApp::eCMDLine_ScreenSaver, false, 23, nullptr},
        {"-sp77", FuzloApp::eCMDLine_ScreenSaver, false, 77, nullptr},
        {"/SP77", FuzloApp::eCMDLine_ScreenSaver, false, 77, nullptr},
        {"/S1234", FuzloApp::eCMDLine_ScreenSaver, false, 234, nullptr},
        {"/spx", FuzloApp::eCMDLine_ScreenSaver, true, 0, nullptr},
        {"-F", FuzloApp::eCMDLine_FullScreen, false, 0, nullptr},
        {"/a", FuzloApp::eCMDLine_FullScreen, false, 0, nullptr},
        {"-full extra", FuzloApp::eCMDLine_FullScreen, false, 0, nullptr},
        {"\"/home/p/Tom.cat\"", FuzloApp::eCMDLine_Normal, false, 0, nullptr},
    };
    for (const CommandLineCase& c : cases) {
        g_SSvGlobals->m_screenSaverMode = false;
        g_SSvGlobals->m_preview = false;
        g_SSvGlobals->m_parentWindow = 0;
        EXPECT_EQ(UnknownCommandLineOption(c.text), "") << c.text;
        testing::internal::CaptureStderr();
        EXPECT_EQ(g_FuzloApp.ParseCommandLine(c.text), c.mode) << c.text;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(g_SSvGlobals->m_screenSaverMode, c.mode == FuzloApp::eCMDLine_ScreenSaver) << c.text;
        EXPECT_EQ(g_SSvGlobals->m_preview, c.preview) << c.text;
        EXPECT_EQ(g_SSvGlobals->m_parentWindow, c.parent) << c.text;
        if (c.notice != nullptr)
            EXPECT_EQ(said.rfind(std::string("Cubbit: \"") + c.notice + "\" starts no screen saver", 0), 0u)
                << c.text << ": " << said;
        else
            EXPECT_EQ(said, "") << c.text;
    }
    g_SSvGlobals->m_screenSaverMode = false;
}

// Options of no start mode are named (their first word, control characters
// shown as '?') for the notice that they start the normal game.
TEST_F(FuzloAppTest, OptionsOfNoStartModeAreNamed)
{
    const struct {
        const char* line;
        const char* option;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"/x", "/x"},
        {"/k extra", "/k"},
        {"-", "-"},
        {"/", "/"},
        {"--help extra", "--help"},
        {"-x\x1b[2J", "-x?[2J"},
        {"/home/p/Tom.baby", "/home/p/Tom.baby"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnknownCommandLineOption(c.line), c.option) << c.line;
    EXPECT_EQ(UnknownCommandLineOption("/" + std::string(300, 'q')).size(), 200u);
}

TEST_F(FuzloAppTest, PrivateMessagesActOnlyWithTheTag)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    // The import warnings come up as the warning dialog; without the tag, or
    // with an unknown kind, nothing comes up.
    const struct {
        uintptr_t wParam;
        intptr_t kind;
        size_t dialogs;
    } cases[] = {
        {0, 1, 0}, {c_FuzloMsgTag + 1, 2, 0}, {c_FuzloMsgTag, 4, 0}, {c_FuzloMsgTag, 2, 1},
    };
    for (const auto& c : cases) {
        m_Headless->ClearLogs();
        g_DlgGlobals->m_pendingDamagedFiles = true;
        FuzloWndProc(shell, WM_USER_IMPORTWARNING, c.wParam, c.kind);
        EXPECT_EQ(m_Headless->DialogLog().size(), c.dialogs) << c.wParam << " " << c.kind;
        EXPECT_EQ(g_DlgGlobals->m_pendingDamagedFiles, c.dialogs == 0) << c.wParam << " " << c.kind;
    }
}

TEST_F(FuzloAppTest, BabiesChangedWarningIsSkippedOnceAfterTheProgramsOwnCopy)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    m_Headless->ClearLogs();
    XApex::lastClearedError = eErrConfirmCopy;
    FuzloWndProc(shell, WM_USER_IMPORTWARNING, c_FuzloMsgTag, 1);
    EXPECT_TRUE(m_Headless->DialogLog().empty());
    EXPECT_EQ(XApex::lastClearedError, eErrNone);
    FuzloWndProc(shell, WM_USER_IMPORTWARNING, c_FuzloMsgTag, 1);
    EXPECT_EQ(m_Headless->DialogLog().size(), 1u);
}

TEST_F(FuzloAppTest, ActivationShowsPendingWarningsBabiesChangedFirst)
{
    m_Headless->ClearLogs();
    g_DlgGlobals->m_pendingMissingBreed = true;
    g_DlgGlobals->m_pendingBabiesChanged = true;
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::ActivateApp, 1, 0);
    const auto& shown = m_Headless->DialogLog();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Change in Adopted Cubbit Folder");
    EXPECT_EQ(shown[1].title, "Error During Import");
    EXPECT_FALSE(g_DlgGlobals->m_pendingBabiesChanged);
    EXPECT_FALSE(g_DlgGlobals->m_pendingMissingBreed);
    EXPECT_TRUE(g_ShlGlobals->m_appActive);
    // Going to the background shows nothing.
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::ActivateApp, 0, 0);
    EXPECT_FALSE(g_ShlGlobals->m_appActive);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(FuzloAppTest, SoundsGoSilentBehindOtherProgramsAndComeBackAtFullVolume)
{
    PlayingSound sound(m_Headless->Audio(), -600);
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;

    // Without "Only Sound in Front" the sound plays on behind other programs.
    FuzloWndProc(shell, plat::msg::ActivateApp, 0, 0);
    EXPECT_EQ(sound.Slot().GetVolume(), -600);
    FuzloWndProc(shell, plat::msg::ActivateApp, 1, 0);

    g_ShlGlobals->m_onlySoundInFront = true;
    FuzloWndProc(shell, plat::msg::ActivateApp, 0, 0);
    EXPECT_EQ(sound.Slot().GetVolume(), plat::kVolumeMin);
    EXPECT_TRUE(sound.Playing());
    EXPECT_TRUE(Silent(sound.Step(300)));

    FuzloWndProc(shell, plat::msg::ActivateApp, 1, 0);
    EXPECT_EQ(sound.Slot().GetVolume(), plat::kVolumeMax) << "full volume, not the sound's own";
    const uint32_t position = sound.Position();
    EXPECT_EQ(sound.Step(300), sound.FullVolumeFrom(position, 300));
}

TEST_F(FuzloAppTest, FrameTicksOnlyForTheShellWindowWhileTheMainWindowShows)
{
    UseModule(1000);
    FuzloWndProc(g_FuzloApp.GetTempWnd(), plat::msg::Timer, c_FrameTimerID, 0);
    EXPECT_EQ(m_Frames, 0);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::Timer, c_FrameTimerID + 1, 0);
    EXPECT_EQ(m_Frames, 0);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::Timer, c_FrameTimerID, 0);
    EXPECT_EQ(m_Frames, 1);
    plat::ShowOrHideWindow(g_ShlGlobals->m_hMainWindow, plat::show::Hide);
    FuzloWndProc(g_ShlGlobals->m_hMainWindow, plat::msg::Timer, c_FrameTimerID, 0);
    EXPECT_EQ(m_Frames, 1);
}

TEST_F(FuzloAppTest, MissedButtonReleaseRunsOneFrameWithTheButtonUp)
{
    UseModule(1000);
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_LeftSeen, (std::vector<bool>{true, false, true}));
}

TEST_F(FuzloAppTest, APressReleasedBeforeTheNextTickIsSeenAsOneClick)
{
    UseModule(1000);
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    g_FuzloApp.DoWM_TIMER();
    // A tap: press and release between two ticks.
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    FuzloWndProc(shell, plat::msg::LeftButtonUp, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER();
    // Held across a tick: seen down until released.
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    FuzloWndProc(shell, plat::msg::LeftButtonUp, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_LeftSeen, (std::vector<bool>{false, true, false, true, false}));
    // The right button likewise.
    FuzloWndProc(shell, plat::msg::RightButtonDown, 0, 0);
    FuzloWndProc(shell, plat::msg::RightButtonUp, 0, 0);
    g_FuzloApp.PrepareDrawFrame(true);
    EXPECT_TRUE(g_ShlGlobals->m_rightButtonHistory[0]);
    g_FuzloApp.PrepareDrawFrame(true);
    EXPECT_FALSE(g_ShlGlobals->m_rightButtonHistory[0]);
}

TEST_F(FuzloAppTest, DoubleClickIsSeenByExactlyOneFrameWithTheButtonUp)
{
    UseModule(1000);
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    FuzloWndProc(shell, plat::msg::LeftButtonDown, 0, 0);
    FuzloWndProc(shell, plat::msg::LeftButtonDoubleClick, 0, 0);
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_LeftDoubleSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_LeftSeen, (std::vector<bool>{false, false}));
}

TEST_F(FuzloAppTest, NoButtonReachesTheGameWhileADialogIsUpOrTheProgramIsBehind)
{
    UseModule(1000);
    g_FuzloApp.m_LButtonDown = true;
    g_ShlGlobals->m_interfaceActive = 1;
    g_FuzloApp.DoWM_TIMER();
    g_ShlGlobals->m_interfaceActive = 0;
    g_ShlGlobals->m_appActive = false;
    g_FuzloApp.DoWM_TIMER();
    g_ShlGlobals->m_appActive = true;
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_LeftSeen, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(g_FuzloApp.m_LButtonDown);
}

// The shell rectangle is the new window's client area, not the work area:
// nothing else corrects it when the window keeps the size it opened at, and
// what is placed against its edges (the button bar, the banner strip) would
// lie outside the window.
TEST_F(FuzloAppTest, TheShellRectangleIsTheNewWindowsClientArea)
{
    // A window made afresh, before anything shows, moves or sizes it. The
    // fixture's window goes first: left open (and active), it would keep the
    // program active for the window system, and the next test's shell
    // window would never hear that the program became active.
    plat::DestroyWindowObject(g_ShlGlobals->m_hMainWindow);
    g_FuzloApp.CreateMainWindow();
    plat::Rect client{};
    ASSERT_TRUE(plat::GetWindowClientRect(g_ShlGlobals->m_hMainWindow, client));
    const plat::Rect work = plat::WorkArea();
    ASSERT_NE(client.right - client.left, work.right - work.left);
    const XRect& shell = g_ShlGlobals->GetShlRect();
    EXPECT_EQ(shell.left, 0);
    EXPECT_EQ(shell.top, 0);
    EXPECT_EQ(shell.right, client.right - client.left);
    EXPECT_EQ(shell.bottom, client.bottom - client.top);
}

TEST_F(FuzloAppTest, DraggedEdgeGivesWayAtTheMinimumSize)
{
    const struct {
        uintptr_t edge;
        plat::Rect in;
        plat::Rect out;
    } cases[] = {
        {1, {300, 100, 900, 800}, {100, 100, 900, 800}},   // left: the right edge stays
        {2, {300, 100, 900, 800}, {300, 100, 1100, 800}},  // right
        {3, {0, 300, 900, 800}, {0, 200, 900, 800}},       // top
        {8, {0, 0, 500, 400}, {0, 0, 800, 600}},           // bottom right
        {4, {0, 0, 500, 400}, {-300, -200, 500, 400}},     // top left
        {2, {0, 0, 1000, 700}, {0, 0, 1000, 700}},         // large enough
    };
    for (const auto& c : cases) {
        plat::Rect rect = c.in;
        g_FuzloApp.DoWM_SIZING(g_ShlGlobals->m_hMainWindow, c.edge, &rect);
        EXPECT_EQ(rect.left, c.out.left) << c.edge;
        EXPECT_EQ(rect.top, c.out.top) << c.edge;
        EXPECT_EQ(rect.right, c.out.right) << c.edge;
        EXPECT_EQ(rect.bottom, c.out.bottom) << c.edge;
    }
    // On a screen that cannot hold the smallest window with the desktop's
    // frame around it, the smallest is what it holds.
    plat::DisplayInfo small;
    small.width = small.workRight = 800;
    small.height = small.workBottom = 600;
    small.frameLeft = small.frameRight = small.frameBottom = 4;
    small.frameTop = 24;
    m_Headless->SetDisplay(small);
    plat::Rect rect{0, 0, 500, 400};
    g_FuzloApp.DoWM_SIZING(g_ShlGlobals->m_hMainWindow, 8, &rect);
    EXPECT_EQ(rect.right, 792);
    EXPECT_EQ(rect.bottom, 572);
}

TEST_F(FuzloAppTest, NewResolutionEndsTheProgramButNewDepthDoesNot)
{
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    const plat::DisplayInfo display = plat::GetDisplayInfo();
    const intptr_t same = static_cast<intptr_t>(display.width | (display.height << 16));
    EXPECT_EQ(FuzloWndProc(shell, plat::msg::DisplayChange, 16, same), 0);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrNone);
    EXPECT_FALSE(g_FuzloApp.m_WantToQuit);

    g_ShlGlobals->m_displayRect.right = display.width + 256;
    FuzloWndProc(shell, plat::msg::DisplayChange, 32, same);
    EXPECT_EQ(g_FuzloApp.m_Error, eErrDisplayChanged);
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
    g_FuzloApp.m_Error = eErrNone;
    XApex::ClearError();
}

TEST_F(FuzloAppTest, MinimisingPausesSoundsWhereTheyAreAndRestoringGoesOn)
{
    UseModule(1000);
    PlayingSound sound(m_Headless->Audio(), 0);
    sound.Step(250);
    plat::WindowHandle shell = g_ShlGlobals->m_hMainWindow;
    plat::ShowOrHideWindow(shell, plat::show::Minimize);
    EXPECT_TRUE(g_ShlGlobals->m_minimized);
    EXPECT_FALSE(sound.Playing());
    EXPECT_TRUE(sound.Slot().m_Paused);
    EXPECT_TRUE(Silent(sound.Step(300)));
    EXPECT_EQ(sound.Position(), 250u) << "stopped where it was";
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_Frames, 0);

    g_ShlGlobals->m_restoredAfterMinimize = false;
    plat::ShowOrHideWindow(shell, plat::show::Restore);
    EXPECT_FALSE(g_ShlGlobals->m_minimized);
    EXPECT_TRUE(g_ShlGlobals->m_restoredAfterMinimize);
    EXPECT_TRUE(sound.Playing());
    EXPECT_EQ(sound.Step(300), sound.FullVolumeFrom(250, 300)) << "goes on from where it stopped";
}

TEST_F(FuzloAppTest, RequestsOfAFrameRunAfterItAndTheQueueEmpties)
{
    UseFrames([this](int frame) {
        if (frame == 1) {
            // Shown after the frame, not inside it.
            EXPECT_EQ(WarnErr::WarningMessage(eErrBadFrame, 5500, 5501), -2);
            EXPECT_TRUE(m_Headless->MessageBoxLog().empty());
        }
    });
    m_Headless->ClearLogs();
    g_FuzloApp.DoWM_TIMER();
    EXPECT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(g_FuzloApp.m_CommandList.GetN(), 0);
    XApex::ClearError();
}

TEST_F(FuzloAppTest, ASettingsSaveThatFailsIsToldWhileTheWindowIsThere)
{
    UseModule(1000);
    plat::SetSettingsWriteFailureForTesting(0);
    g_DataFile.SetInstZQBool("Hyper Mode", true);
    plat::SetSettingsWriteFailureForTesting(-1);
    m_Headless->ClearLogs();
    ::testing::internal::CaptureStderr();
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER(); // told once
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Cubbit: the settings could not be saved: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Headless->MessageBoxLog()[0].caption, "Cubbit Warning");
    // The box says why, not a guess at the disk's space.
    const std::string reason = err.substr(std::strlen("Cubbit: the settings could not be saved: "),
                                          err.size() - std::strlen("Cubbit: the settings could not be saved: ") - 1);
    ASSERT_FALSE(reason.empty());
    const std::string& text = m_Headless->MessageBoxLog()[0].text;
    EXPECT_NE(text.find("registry.dat: cannot write the settings folder: " + reason + "."), std::string::npos) << text;
    EXPECT_EQ(text.find("hard disk"), std::string::npos) << text;
}

// A settings file found damaged is kept aside and the store starts afresh:
// the player is told so once, with where the file went.
TEST_F(FuzloAppTest, SettingsFoundDamagedAreToldOnceWithWhereTheFileWent)
{
    namespace fs = std::filesystem;
    UseModule(1000);
    const std::string store = plat::SettingsFilePath();
    fs::create_directories(fs::path(store).parent_path());
    std::ofstream(store, std::ios::binary | std::ios::trunc) << "not a settings file";
    EXPECT_FALSE(plat::SettingsKeyExists("Software")); // read afresh
    m_Headless->ClearLogs();
    ::testing::internal::CaptureStderr();
    g_FuzloApp.DoWM_TIMER();
    g_FuzloApp.DoWM_TIMER(); // told once
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string reason = store + ": it is damaged; it was kept as " + store + ".corrupt";
    EXPECT_EQ(err, "Cubbit: the settings were reset: " + reason + "\n");
    ASSERT_EQ(m_Headless->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Headless->MessageBoxLog()[0].caption, "Cubbit Warning");
    const std::string& text = m_Headless->MessageBoxLog()[0].text;
    EXPECT_NE(text.find("starts with fresh settings. (" + reason + ")"), std::string::npos) << text;
    fs::remove(store + ".corrupt");
}

} // namespace
