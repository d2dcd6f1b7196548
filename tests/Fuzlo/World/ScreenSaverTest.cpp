/*
 * Drives the screen saver through its whole life, from entry over input, password and preview to
 * the way back, and checks what is left behind at each stage. The saver is entered either directly
 * with Go or by an activation message posted to the main window, which StubWindow::Deliver takes
 * from the queue and dispatches. Input is then sent to the saver window, and the results are read
 * from the shell, saver and area globals. Order matters: input changes the flags and the requested
 * area at once, but the area and the windows change in the next DoDrawFrame. The fixtures build on
 * each other: the stub fixture marks the shell as started, the password fixture adds a scripted
 * password service, and the preview fixture names a host window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Graphics/XStage.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "SaverServiceDoubles.h"
#include "Shell/StandInCalls.h"
#include "WorldFixture.h"
#include "WorldLog.h"

namespace {

using ScreenSaverTest = WorldFixture;

TEST_F(ScreenSaverTest, SaverTakesTheWholeScreenInAWindowOfItsOwn)
{
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::WindowHandle window = Saver()->GetSaverWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(plat::GetWindowClassName(window), c_ShellWindowClass);
    // While the saver is up, the shell's current window is the saver's and the main window is
    // hidden. The tests that leave the saver check that both are undone.
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, window);
    EXPECT_TRUE(plat::IsWindowShown(window));
    EXPECT_TRUE(plat::IsTopMost(window));
    EXPECT_FALSE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(g_ShlGlobals->m_shlRect, g_ShlGlobals->m_displayRect);
    EXPECT_EQ(g_ShlGlobals->m_shlMode, eShlModeScreenSaver);
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
    EXPECT_FALSE(m_Backend->PointerVisible());
    // Frames go on in the saver window.
    const int32_t drawn = g_ShlGlobals->m_frameTick;
    // The tick is read before and after one call, so a frame that is skipped or counted twice
    // would show.
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(g_ShlGlobals->m_frameTick, drawn + 1);
}

// One input and its expected effect: dx and dy are the pointer's offset from where the saver
// started, ends tells whether the saver must stop.
struct InputCase {
    const char* name;
    uint32_t message;
    uintptr_t wParam;
    int32_t dx;
    int32_t dy;
    bool ends;
};

TEST_F(ScreenSaverTest, InputEndsTheSaverAndTheNextFrameGoesBack)
{
    // The movement cases fix the threshold: two pixels along one axis end the saver, one pixel on
    // both axes does not. The jitter case (1, -1) also shows that the distances are not added up,
    // since 1 + 1 would reach two.
    const InputCase cases[] = {
        {"key", plat::msg::KeyDown, 'A', 0, 0, true},
        {"system key", plat::msg::SysKeyDown, plat::vk::F10, 0, 0, true},
        {"left button", plat::msg::LeftButtonDown, plat::mk::LeftButton, 0, 0, true},
        {"right button", plat::msg::RightButtonDown, plat::mk::RightButton, 0, 0, true},
        {"middle button", plat::msg::MiddleButtonDown, plat::mk::MiddleButton, 0, 0, true},
        {"two pixels right", plat::msg::MouseMove, 0, 2, 0, true},
        {"two pixels up", plat::msg::MouseMove, 0, 0, -2, true},
        {"one pixel of jitter", plat::msg::MouseMove, 0, 1, -1, false},
        {"key up", plat::msg::KeyUp, 'A', 0, 0, false},
    };
    Area* playroom = g_Oberon.GetArea("Playroom");
    const XRect windowed = g_ShlGlobals->m_shlRect;
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer is placed before the saver starts, because movement is measured from the
        // position it has at the start.
        m_Backend->SetCursorPosition(500, 400);
        ASSERT_EQ(Go("Screen Saver"), Saver());
        plat::WindowHandle window = Saver()->GetSaverWindow();
        m_Backend->SetCursorPosition(500 + c.dx, 400 + c.dy);
        plat::SendWindowMessage(window, c.message, c.wParam, plat::PointParam(500 + c.dx, 400 + c.dy));
        // An input that ends nothing must leave the saver as the requested area. The test then
        // walks out itself, so that the next case starts from the Playroom again.
        if (!c.ends) {
            EXPECT_EQ(g_Oberon.GetMove(), Saver());
            EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
            Go("Playroom");
            continue;
        }
        // These checks come before the next frame: the message alone requests the way back, clears
        // the saver flag and shows the pointer, but does not quit the program.
        EXPECT_EQ(g_Oberon.GetMove(), playroom);
        EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
        EXPECT_TRUE(m_Backend->PointerVisible());
        EXPECT_FALSE(g_FuzloApp.m_WantToQuit);
        g_FuzloApp.DoDrawFrame();
        // The frame carries out the requested move. The saver window is destroyed only now, so its
        // handle had to be kept from before: the area no longer gives it out.
        EXPECT_EQ(&g_Oberon.GetHere(), playroom);
        EXPECT_FALSE(plat::IsLiveWindow(window));
        EXPECT_EQ(Saver()->GetSaverWindow(), nullptr);
        EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
        EXPECT_TRUE(plat::IsWindowShown(m_Main));
        // The saver had taken the whole display as its rectangle; leaving must give back the one
        // stored before the loop.
        EXPECT_EQ(g_ShlGlobals->m_shlRect, windowed);
    }
}

TEST_F(ScreenSaverTest, PointerPositionComesFromTheMotionEvent)
{
    // After an absolute move the global pointer state may still show the
    // old place (or a place the event has not reached yet): the event's own
    // position decides.
    struct Case {
        // Both x values are screen positions: globalX is what the backend reports as the pointer's
        // place, eventX is what the message carries.
        const char* name;
        int32_t globalX;
        int32_t eventX;
        bool ends;
    };
    // The start is x = 500. In the first case the pointer state shows no movement but the event is
    // 60 pixels away, so the saver ends; in the second the state is 60 away but the event only 1,
    // so it stays.
    const Case cases[] = {
        {"absolute move the global state missed", 500, 560, true},
        {"global state ahead of a jitter event", 560, 501, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Backend->SetCursorPosition(500, 400);
        ASSERT_EQ(Go("Screen Saver"), Saver());
        m_Backend->SetCursorPosition(c.globalX, 400);
        const XRect& screen = g_ShlGlobals->m_displayRect;
        // The event's point counts from the saver window's corner, and that window covers the
        // display, so the display's corner is subtracted from the screen position.
        plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::MouseMove, 0,
                                plat::PointParam(c.eventX - screen.left, 400 - screen.top));
        EXPECT_EQ(g_ShlGlobals->m_inScreenSaver, !c.ends);
        Go("Playroom");
    }
}

TEST_F(ScreenSaverTest, InputEndsTheProgramWhenStartedAsTheSaver)
{
    // With this flag the same key press that would otherwise lead back to the Playroom ends the
    // program.
    g_SSvGlobals->m_screenSaverMode = true;
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, ' ', 0);
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
    EXPECT_TRUE(m_Backend->PointerVisible());
    // No way back is asked for: the program ends.
    EXPECT_EQ(g_Oberon.GetMove(), Saver());
    EXPECT_TRUE(QuitRequested());
}

TEST_F(ScreenSaverTest, SaverWindowDestroyedFromOutsideGoesBackAtOnce)
{
    ASSERT_EQ(Go("Screen Saver"), Saver());
    // No frame is drawn after this: destroying the window must bring the area, the main window and
    // the pointer back within the call itself.
    plat::DestroyWindowObject(Saver()->GetSaverWindow());
    EXPECT_EQ(&g_Oberon.GetHere(), g_Oberon.GetArea("Playroom"));
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_TRUE(m_Backend->PointerVisible());
}

TEST_F(ScreenSaverTest, AskedWhetherStableAnswersOnlyAfterAnEndAndALaterFrame)
{
    // The tag belongs in the high half of wParam. The low half is free for a value, which the
    // activation uses to ask for the password.
    const uintptr_t tagged = plat::MakeParam(0, c_SSvMsgTag);
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 0);
    Go("Screen Saver");
    Go("Playroom");
    // The saver has ended but no frame has followed, so the answer is still 0; the frame below
    // turns it into 1.
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, tagged, 0), 1);
    // Without the tag the message is not the saver's.
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, 0, 0), 0);
}

// ---- the saver stub's messages ----

// A window of ours that stands for a saver stub: it keeps the tagged
// messages it receives.
class StubWindow {
public:
    // Creates a small popup that is a real target for posted messages. The shared record is
    // cleared, so that nothing received by an earlier stub counts for this one.
    StubWindow()
    {
        plat::WindowClassDef def;
        def.name = "SsvStubTestClass";
        def.proc = &StubWindow::Proc;
        plat::RegisterWindowClass(def);
        m_Window = plat::CreateWindowOf("SsvStubTestClass", "stub", plat::ws::Popup, 0, 0, 0, 10, 10, nullptr,
                                        nullptr, nullptr);
        s_Received.clear();
    }
    ~StubWindow() { plat::DestroyWindowObject(m_Window); }

    plat::WindowHandle Handle() const { return m_Window; }
    // The handle as a number, the form in which an activation carries its requester in lParam.
    intptr_t AsParam() const { return reinterpret_cast<intptr_t>(m_Window); }

    struct Received {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // Delivers what was posted and answers it.
    static std::vector<Received> Deliver()
    {
        // No window is named in the peek, so messages posted to the main window are dispatched
        // here too; that is how the tests run a posted activation. The loop lasts until the queue
        // is empty, so replies posted by a handler during the loop are delivered in the same call.
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message, nullptr, 0, 0, plat::peek::Remove))
            plat::DispatchWindowMessage(message);
        std::vector<Received> out;
        // Swapping with an empty list hands over the record and resets it: each call returns just
        // what came in since the one before.
        out.swap(s_Received);
        return out;
    }

private:
    static intptr_t Proc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        // Messages are picked by number alone, from the activation up to the reload; wParam is
        // stored with them so that a test can check the tag.
        if (message >= WM_USER_SSVACTIVATE && message <= WM_USER_SSVRELOAD)
            s_Received.push_back(Received{message, wParam, lParam});
        return plat::DefaultWindowProc(window, message, wParam, lParam);
    }

    plat::WindowHandle m_Window = nullptr;
    // Static because the window procedure is a plain function without an object. Stubs that exist
    // at the same time would share this list.
    static inline std::vector<Received> s_Received;
};

// The tag with a zero low half: an activation that does not ask for the password.
constexpr uintptr_t cTagged = plat::MakeParam(0, c_SSvMsgTag);

class SaverStubTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Until the shell counts as started, an activation is refused and answered with "done"
        // alone, so the fixture sets this for its tests.
        g_ShlGlobals->m_started = true;
    }
    // Posts the activation as a stub would, and runs it.
    void Activate(uintptr_t wParam, intptr_t lParam)
    {
        // Posted rather than sent, so the handler runs from the queue. What the stub received
        // during this call is thrown away with Deliver's result; a test sees only what arrives
        // afterwards.
        plat::PostWindowMessage(m_Main, WM_USER_SSVACTIVATE, wParam, lParam);
        StubWindow::Deliver();
    }
    // Reduces the record to message numbers in order of arrival, so that a whole sequence can be
    // compared at once.
    static std::vector<uint32_t> Kinds(const std::vector<StubWindow::Received>& received)
    {
        std::vector<uint32_t> out;
        for (const StubWindow::Received& r : received)
            out.push_back(r.message);
        return out;
    }
};

TEST_F(SaverStubTest, ActivationSavesTheBabiesStartsAtTheNextFrameAndTellsTheStub)
{
    StubWindow stub;
    StandInCallLog().clear();
    Activate(plat::MakeParam(0, c_SSvMsgTag), stub.AsParam());
    // The babies saved with the watcher held.
    std::vector<std::string> calls;
    for (const StandInCall& call : StandInCallLog())
        calls.push_back(call.name);
    const std::vector<std::string> saved = {"DirSpyTask::LockAdoptedBabys",
                                            "DirSpyTask::UnlockAdoptedBabys"};
    // Comparing the whole list proves the order, lock before unlock, and that no other logged call
    // came in between.
    EXPECT_EQ(calls, saved);
    // The activation only requests the move and remembers whom to tell. The saver flag stays off
    // until the next frame enters the area.
    EXPECT_EQ(g_Oberon.GetMove(), Saver());
    EXPECT_FALSE(g_SSvGlobals->m_checkPassword);
    EXPECT_EQ(g_SSvGlobals->m_requesterWindow, stub.AsParam());
    EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);

    g_FuzloApp.DoDrawFrame();
    ASSERT_EQ(&g_Oberon.GetHere(), Saver());
    plat::WindowHandle window = Saver()->GetSaverWindow();
    std::vector<StubWindow::Received> got = StubWindow::Deliver();
    // Entering sends one message to the requester: the handle of the saver window it now has to
    // deal with.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_USER_SSVWINDOW);
    EXPECT_EQ(got[0].wParam, cTagged);
    EXPECT_EQ(got[0].lParam, reinterpret_cast<intptr_t>(window));

    m_Backend->SetCursorPosition(10, 10);
    plat::SendWindowMessage(window, plat::msg::KeyDown, 'A', 0);
    got = StubWindow::Deliver();
    // On the way out the requester first gets a window message again, this time naming the main
    // window, and then "done". Both are posted at the key press, before the frame that returns to
    // the Playroom.
    EXPECT_EQ(Kinds(got), (std::vector<uint32_t>{WM_USER_SSVWINDOW, WM_USER_SSVDONE}));
    EXPECT_EQ(got[0].lParam, reinterpret_cast<intptr_t>(m_Main));
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
}

TEST_F(SaverStubTest, ActivationThatCannotStartAnswersOnlyDone)
{
    StubWindow stub;
    // running enters the saver before the activation is posted; shown is the value given to the
    // shell's started flag.
    struct Case {
        const char* name;
        bool running;
        bool shown;
    };
    const Case cases[] = {{"while running", true, true}, {"before the window was shown", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.running) {
            ASSERT_EQ(Go("Screen Saver"), Saver());
        }
        g_ShlGlobals->m_started = c.shown;
        // Empties the queue and the record, so that what is counted next is the answer to this
        // activation alone.
        StubWindow::Deliver();
        plat::PostWindowMessage(m_Main, WM_USER_SSVACTIVATE, cTagged, stub.AsParam());
        const std::vector<StubWindow::Received> got = StubWindow::Deliver();
        // A refused activation sends no window message, and the requester must not be remembered,
        // or a later end would report to it.
        EXPECT_EQ(Kinds(got), std::vector<uint32_t>{WM_USER_SSVDONE});
        EXPECT_EQ(g_SSvGlobals->m_requesterWindow, 0);
        g_ShlGlobals->m_started = true;
        Go("Playroom");
    }
}

TEST_F(SaverStubTest, MessagesWithoutTheWholeTagAndRequestersThatAreNoWindowAreLeftAlone)
{
    struct Case {
        const char* name;
        uintptr_t wParam;
    };
    // The three ways to miss the tag: no tag, one bit off, and the right value in the wrong half.
    const Case cases[] = {
        {"untagged", 0},
        {"another tag", plat::MakeParam(0, c_SSvMsgTag ^ 1u)},
        {"tag in the low half", plat::MakeParam(c_SSvMsgTag, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t message : {WM_USER_SSVACTIVATE, WM_USER_SSVASKSTABLE, WM_USER_SSVRELOAD}) {
            // Cleared for each message, so that a logged call can be put down to the one that
            // caused it.
            StandInCallLog().clear();
            plat::SendWindowMessage(m_Main, message, c.wParam, 0);
            EXPECT_TRUE(StandInCallLog().empty());
        }
        EXPECT_NE(g_Oberon.GetMove(), Saver());
    }
    // A requester that names no window is remembered as a number, never
    // written to; "done" goes nowhere.
    const intptr_t nowhere = 0x7fff1234;
    Activate(cTagged, nowhere);
    g_FuzloApp.DoDrawFrame();
    ASSERT_EQ(&g_Oberon.GetHere(), Saver());
    plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, 'A', 0);
    StubWindow::Deliver();
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    plat::PostWindowMessage(m_Main, WM_USER_SSVACTIVATE, cTagged, nowhere);
    // Setting the flag by hand imitates a running saver, which refuses the activation and answers
    // "done", here to a number with no window behind it.
    g_ShlGlobals->m_inScreenSaver = true;
    StubWindow::Deliver();
    g_ShlGlobals->m_inScreenSaver = false;
}

TEST_F(SaverStubTest, AskStableAnswersWhileFramesAreSuspended)
{
    g_ShlGlobals->m_minimized = true;
    // No saver has run in this test, so the 1 comes from the suspended frames alone. Once they
    // resume, the same question gives 0 again.
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, cTagged, 0), 1);
    g_ShlGlobals->m_minimized = false;
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, cTagged, 0), 0);
}

TEST_F(SaverStubTest, ReloadRereadsTheSettingsAndADamagedValueKeepsItsDefault)
{
    g_DataFile.SetInstZQBool("SSV Use Wallpaper", true);
    g_DataFile.SetInstZQInt("SSV Slide Delay", 45);
    const uint8_t damaged[9] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    g_DataFile.SetInstData("SSV Mode", damaged, sizeof damaged, cRegBinary);
    // The flag starts as the opposite of the stored value, so true afterwards can only come from
    // the reload.
    g_SSvGlobals->m_ssvUseWallpaper = false;
    g_SSvGlobals->m_ssvMode = 0;
    plat::SendWindowMessage(m_Main, WM_USER_SSVRELOAD, cTagged, 0);
    EXPECT_TRUE(g_SSvGlobals->m_ssvUseWallpaper);
    EXPECT_EQ(g_SSvGlobals->m_ssvSlideDelay, 45);
    // Nine bytes of 0xFF are no usable mode, so the value set above stays, while the two readable
    // settings beside it are still taken over.
    EXPECT_EQ(g_SSvGlobals->m_ssvMode, 0);
}

TEST_F(SaverStubTest, TheMenuStartsTheSaverThroughTheActivation)
{
    StandInCallLog().clear();
    plat::SendWindowMessage(m_Main, plat::msg::Command, 20001, 0);
    // Posted: nothing happens before the message is taken.
    EXPECT_NE(g_Oberon.GetMove(), Saver());
    StubWindow::Deliver();
    ASSERT_FALSE(StandInCallLog().empty());
    // The saving of the babies shows that the menu goes the same way as a stub's activation,
    // though with no requester to answer.
    EXPECT_EQ(StandInCallLog()[0].name, "DirSpyTask::LockAdoptedBabys");
    EXPECT_EQ(g_Oberon.GetMove(), Saver());
    EXPECT_FALSE(g_SSvGlobals->m_checkPassword);
    EXPECT_EQ(g_SSvGlobals->m_requesterWindow, 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_EQ(&g_Oberon.GetHere(), Saver());
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
}

TEST_F(SaverStubTest, MakingItTheSystemSaverTakesTheFailurePathOrRegisters)
{
    // No registration service on this desktop: the warning names it.
    plat::SendWindowMessage(m_Main, plat::msg::Command, 20012, 0);
    ASSERT_EQ(m_Backend->MessageBoxLog().size(), 1u);
    EXPECT_EQ(m_Backend->MessageBoxLog()[0].caption, "Error Opening Screen Saver Options");
    EXPECT_NE(m_Backend->MessageBoxLog()[0].text.find(plat::kNoSaverRegistrationText), std::string::npos);

    // opened is what the recording service returns for the settings call; says is a piece of text
    // the warning must contain.
    struct Case {
        const char* name;
        intptr_t opened;
        const char* says; // in the warning; null: no warning
    };
    // 33 counts as opened and gives no warning. 2 and 8 have texts of their own, while 5 is
    // reported by its number.
    const Case cases[] = {
        {"opened", 33, nullptr},
        {"settings program missing", 2, "rundll32.exe"},
        {"out of memory", 8, "an unknown number of"},
        {"another failure", 5, "= 5."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew in each round: it installs itself, starts with an empty call list and takes
        // itself out again at the end of the round.
        RecordingSaverRegistration registration;
        registration.m_OpenResult = c.opened;
        // The log of message boxes grows over the rounds and already holds the warning from above,
        // so each round compares with the count before it.
        const size_t before = m_Backend->MessageBoxLog().size();
        plat::SendWindowMessage(m_Main, plat::msg::Command, 20012, 0);
        ASSERT_EQ(registration.m_Calls.size(), 3u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The prefix has five characters; a longer entry means that a path follows it.
        EXPECT_EQ(registration.m_Calls[0].rfind("boot ", 0), 0u);
        EXPECT_GT(registration.m_Calls[0].size(), 5u);
        EXPECT_EQ(registration.m_Calls[1], "switch on");
        EXPECT_EQ(registration.m_Calls[2], "settings");
        if (c.says == nullptr) {
            EXPECT_EQ(m_Backend->MessageBoxLog().size(), before);
            continue;
        }
        ASSERT_EQ(m_Backend->MessageBoxLog().size(), before + 1);
        EXPECT_EQ(m_Backend->MessageBoxLog().back().caption, "Error Opening Screen Saver Options");
        EXPECT_NE(m_Backend->MessageBoxLog().back().text.find(c.says), std::string::npos)
            << m_Backend->MessageBoxLog().back().text;
    }
}

// ---- where the saver started and what it leaves ----

TEST_F(SaverStubTest, EndOverFullScreenRestoresItAndOverAMinimisedWindowStaysMinimised)
{
    // The stub's window just above ours while full screen: the end gives
    // full screen back.
    Go("Fullscreen");
    StubWindow stub;
    // The stub is made topmost first and the main window is then placed behind it, which leaves
    // the main window directly below the stub.
    plat::PlaceWindow(stub.Handle(), plat::kTopMost, 0, 0, 0, 0, plat::swp::NoMove | plat::swp::NoSize);
    plat::PlaceWindow(m_Main, stub.Handle(), 0, 0, 0, 0, plat::swp::NoMove | plat::swp::NoSize);
    Activate(cTagged, stub.AsParam());
    // Noted when the activation is handled, before the frame enters the saver, since by then the
    // area has changed. It is cleared again once full screen is back.
    EXPECT_TRUE(Saver()->GetStartedOverFullScreen());
    g_FuzloApp.DoDrawFrame();
    ASSERT_EQ(&g_Oberon.GetHere(), Saver());
    EXPECT_FALSE(g_SSvGlobals->m_ssvAreaState);
    plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, 'A', 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Fullscreen");
    EXPECT_FALSE(Saver()->GetStartedOverFullScreen());
    EXPECT_FALSE(g_ShlGlobals->m_minimized);
    EXPECT_TRUE(plat::IsWindowShown(m_Main));
    EXPECT_EQ(plat::GetWindowMenu(m_Main), nullptr);
    Go("Playroom");

    // Over a minimised window: minimised it stays, frames suspended.
    plat::ShowOrHideWindow(m_Main, plat::show::ShowMinimized);
    Activate(cTagged, 0);
    EXPECT_FALSE(Saver()->GetStartedOverFullScreen());
    g_FuzloApp.DoDrawFrame();
    ASSERT_EQ(&g_Oberon.GetHere(), Saver());
    EXPECT_TRUE(g_SSvGlobals->m_ssvAreaState);
    // The saver has to draw although the main window was minimised, so the flag is off while it
    // runs and comes back when it ends.
    EXPECT_FALSE(g_ShlGlobals->m_minimized);
    plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, 'A', 0);
    g_FuzloApp.DoDrawFrame();
    EXPECT_STREQ(g_Oberon.GetHere().GetAreaName(), "Playroom");
    EXPECT_TRUE(g_ShlGlobals->m_minimized);
    EXPECT_EQ(plat::SendWindowMessage(m_Main, WM_USER_SSVASKSTABLE, cTagged, 0), 1);
    g_ShlGlobals->m_minimized = false;
}

// A character that notes what it lets go of.
class HoldingChrz : public LogChrz {
public:
    using LogChrz::LogChrz;
    // Writes its arguments into the log, so that the test can look for the exact call.
    void DetachSprites(int speed, int angle) override
    {
        Note("lets go " + std::to_string(speed) + " " + std::to_string(angle));
    }
};

TEST_F(SaverStubTest, LeavingDeletesToysAndSaverOnlyBabiesAfterEveryCharacterLetsGo)
{
    ASSERT_EQ(Go("Screen Saver"), Saver());
    // The world deletes what is left after the test: the log outlives it.
    static WorldLogLines log;
    // A static list survives the test body, so a repeated run would otherwise find the lines of
    // the one before.
    log.clear();
    auto* own = new HoldingChrz("own", &log, LogKind{false, true});
    auto* visitor = new HoldingChrz("visitor", &log, LogKind{false, true});
    // This flag is the one difference between visitor and own: it gets the visitor deleted on
    // leaving, while own goes on living.
    visitor->AddLoadFlag(eLoadFlag_DontSave);
    auto* toy = new LogZura("toy", &log, LogKind{true, false});
    auto* other = new LogZura("other", &log);
    for (ZuraSprite* z : std::vector<ZuraSprite*>{own, visitor, toy, other}) {
        // Each sprite is made known to the world first and then moved into the current area, the
        // saver, so that leaving has to decide about it.
        g_Oberon.AddZura(*z);
        g_Oberon.MoveZuraToHere(*z, -1);
    }
    Go("Playroom");
    auto noted = [](const std::string& line) {
        for (const std::string& l : log)
            if (l == line)
                return true;
        return false;
    };
    EXPECT_TRUE(noted("own lets go -1 666"));
    EXPECT_TRUE(noted("visitor lets go -1 666"));
    // A deletion is logged in one of two wordings, depending on the draw list. Either one counts
    // here, and for the sprites that must survive both have to be absent.
    EXPECT_TRUE(noted("visitor deleted") || noted("visitor deleted (in draw list)"));
    EXPECT_TRUE(noted("toy deleted") || noted("toy deleted (in draw list)"));
    EXPECT_FALSE(noted("own deleted") || noted("own deleted (in draw list)"));
    EXPECT_FALSE(noted("other deleted") || noted("other deleted (in draw list)"));
    EXPECT_FALSE(own->GetShouldIBeDeleted());
}

TEST_F(SaverStubTest, WallpaperSettingDecidesTheSolidStageAndTheWhiteFill)
{
    for (bool wallpaper : {false, true}) {
        SCOPED_TRACE(wallpaper ? "wallpaper" : "solid");
        g_SSvGlobals->m_ssvUseWallpaper = wallpaper;
        ASSERT_EQ(Go("Screen Saver"), Saver());
        EXPECT_EQ(g_Stage->GetSolid(), !wallpaper);
        plat::ScreenSurface* surface = plat::WindowSurface(m_Main);
        ASSERT_NE(surface, nullptr);
        // Fills the surface with a colour that is not white, so that white found afterwards must
        // come from the way out.
        std::fill(surface->pixels.begin(), surface->pixels.end(), 0x00123456u);
        plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, 'A', 0);
        g_FuzloApp.DoDrawFrame();
        EXPECT_FALSE(g_Stage->GetSolid());
        // With the wallpaper the main window was filled white on the way out.
        surface = plat::WindowSurface(m_Main);
        // Fetched again after the frame rather than relying on the earlier pointer.
        ASSERT_NE(surface, nullptr);
        bool white = false;
        // The top byte is masked off, since only the colour counts. A single white pixel is
        // enough, so the solid case demands that there is none at all.
        for (uint32_t p : surface->pixels)
            white = white || (p & 0xFFFFFFu) == 0xFFFFFFu;
        EXPECT_EQ(white, wallpaper);
    }
}

TEST_F(ScreenSaverTest, DebugScreenSaverKeepsThePointerAndStaysBelowTopMostWindows)
{
    g_ShlGlobals->m_debugScreenSaver = true;
    ASSERT_EQ(Go("Screen Saver"), Saver());
    // In this mode the saver behaves like an ordinary window: other windows can cover it and the
    // pointer stays visible.
    EXPECT_FALSE(plat::IsTopMost(Saver()->GetSaverWindow()));
    EXPECT_TRUE(m_Backend->PointerVisible());
    EXPECT_EQ(plat::GetWindowLabel(Saver()->GetSaverWindow()), " Cubbit");
    Go("Playroom");
    EXPECT_TRUE(m_Backend->PointerVisible());
    g_ShlGlobals->m_debugScreenSaver = false;
}

TEST_F(ScreenSaverTest, ASaverWindowThatCannotBeMadeLeavesTheMainWindowAsItWas)
{
    // No window side may exceed 32767.
    g_ShlGlobals->m_displayRect = XRect(0, 0, 40000, 768);
    // Remembered before the attempt, because the main window must end up as it was, whether shown
    // or hidden. The width of 40000 set above makes the saver window fail.
    const bool shown = plat::IsWindowShown(m_Main);
    g_Oberon.SetHere("Screen Saver");
    EXPECT_THROW(g_FuzloApp.DoDrawFrame(), ErrorType);
    XApex::ClearError();
    // The failed entry must leave no trace: no saver window, the main window current with its
    // menu, and the pointer visible.
    EXPECT_EQ(Saver()->GetSaverWindow(), nullptr);
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
    EXPECT_EQ(plat::IsWindowShown(m_Main), shown);
    EXPECT_NE(plat::GetWindowMenu(m_Main), nullptr);
    EXPECT_TRUE(m_Backend->PointerVisible());
}

// ---- the password ----

class SaverPasswordTest : public SaverStubTest {
protected:
    // Starts the saver as a stub asking for the password would.
    void StartAskingForThePassword()
    {
        // The 1 in the low half asks for the password; with 0 there, as in cTagged, the check
        // stays off.
        Activate(plat::MakeParam(1, c_SSvMsgTag), 0);
        g_FuzloApp.DoDrawFrame();
        ASSERT_EQ(&g_Oberon.GetHere(), Saver());
        ASSERT_TRUE(g_SSvGlobals->m_checkPassword);
    }
    void Press() { plat::SendWindowMessage(Saver()->GetSaverWindow(), plat::msg::KeyDown, 'A', 0); }
    // As a member it is installed before SetUp runs and removed after the test has been torn down,
    // so the saver finds it for the whole test.
    ScriptedPasswordService m_Password;
};

TEST_F(SaverPasswordTest, ARefusedPasswordKeepsTheSaverFromANewStartPosition)
{
    // One scripted refusal; the second dialog finds the list empty and is accepted.
    m_Password.m_Answers = {false};
    m_Backend->SetCursorPosition(100, 100);
    StartAskingForThePassword();
    m_Backend->SetCursorPosition(300, 200);
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 1);
    EXPECT_EQ(m_Password.m_Owners[0], Saver()->GetSaverWindow());
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
    // A refusal moves the start position to where the pointer is now. Measured from the old (100,
    // 100), the slightest further movement would ask for the password again.
    EXPECT_EQ(Saver()->GetStartPosition(), XPoint(300, 200));
    EXPECT_FALSE(m_Backend->PointerVisible());
    // Within 200 ms of that dialog a press opens none.
    m_Backend->AdvanceMilliseconds(Area_ScreenSaver::cPasswordRetryMs - 1);
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 1);
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);
    // One more millisecond makes it exactly the full wait, and that is enough. It also shows that
    // the press ignored just before did not start the wait anew.
    m_Backend->AdvanceMilliseconds(1);
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 2);
    EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
    EXPECT_TRUE(m_Backend->PointerVisible());
}

TEST_F(SaverPasswordTest, TheDialogHoldsFramesOpensNoSecondOneAndPutsTheSkipCountBack)
{
    m_Password.m_Answers = {true};
    int32_t skipDuring = 0;
    bool nested = true;
    // Runs while the dialog is up. It tries to open a second one from inside, which must be
    // refused; nested starts as true, so false can only come from that call.
    m_Password.m_During = [&] {
        skipDuring = g_DlgGlobals->m_SkipTimerMsg;
        EXPECT_TRUE(Saver()->GetCheckSSPassword());
        nested = Saver()->DoPasswordCheck(Saver()->GetSaverWindow());
    };
    StartAskingForThePassword();
    plat::WindowHandle window = Saver()->GetSaverWindow();
    // One timer tick waiting for the saver window is dropped, not two.
    plat::PostWindowMessage(window, plat::msg::Timer, 7, 0);
    plat::PostWindowMessage(window, plat::msg::Timer, 7, 0);
    g_DlgGlobals->m_SkipTimerMsg = 3; // a modal dialog beneath the saver
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 1);
    EXPECT_FALSE(nested);
    // While the dialog is up the skip count is -1 whatever it was before; afterwards the 3 of the
    // dialog beneath must be back.
    EXPECT_EQ(skipDuring, -1);
    EXPECT_EQ(g_DlgGlobals->m_SkipTimerMsg, 3);
    EXPECT_FALSE(Saver()->GetCheckSSPassword());
    int timers = 0;
    plat::WindowMessage message;
    // Takes the remaining timer messages of the saver window without dispatching them: of the two
    // posted, one must be left.
    while (plat::PeekWindowMessage(message, window, plat::msg::Timer, plat::msg::Timer, plat::peek::Remove))
        ++timers;
    EXPECT_EQ(timers, 1);
    g_DlgGlobals->m_SkipTimerMsg = 0;
}

TEST_F(SaverPasswordTest, WithoutARoutineTheSaverEndsAtTheFirstInput)
{
    struct Case {
        const char* name;
        bool service;
    };
    for (const Case c : {Case{"no service", false}, Case{"a service without the routine", true}}) {
        SCOPED_TRACE(c.name);
        // The routine is missing in both cases; in the first the service itself is taken away as
        // well.
        m_Password.m_HasRoutine = false;
        if (!c.service)
            plat::SetSaverPasswordServiceForTesting(nullptr);
        StartAskingForThePassword();
        EXPECT_FALSE(Saver()->HasPasswordRoutine());
        Press();
        EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
        EXPECT_EQ(m_Password.m_Dialogs, 0);
        // Carries out the way back, so that the next round's activation does not meet a running
        // saver.
        g_FuzloApp.DoDrawFrame();
        plat::SetSaverPasswordServiceForTesting(&m_Password);
    }
}

TEST_F(SaverPasswordTest, TheClockWrapDoesNotHoldTheNextDialogBack)
{
    m_Password.m_Answers = {false, true};
    // The clock starts 50 ms below its largest value, so 250 ms later it stands at 199. Compared
    // as plain numbers that is long before the first dialog, but unsigned subtraction still gives
    // 250, more than the 200 ms to wait.
    m_Backend->SetMilliseconds(0xFFFFFFFFu - 50u);
    StartAskingForThePassword();
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 1);
    m_Backend->AdvanceMilliseconds(250); // past the wrap
    Press();
    EXPECT_EQ(m_Password.m_Dialogs, 2);
    EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
}

class PreviewTest : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_SSvGlobals->m_screenSaverMode = true;
        g_SSvGlobals->m_preview = true;
        // Only the number of the host window is set here. Whether a window with that number exists
        // is up to each test.
        g_SSvGlobals->m_parentWindow = 4242;
    }
};

TEST_F(PreviewTest, PreviewIsShownInsideTheHostWindowUntilTheHostEndsIt)
{
    m_Backend->RegisterForeignWindow(4242, 152, 112);
    ASSERT_EQ(Go("Screen Saver"), Saver());
    plat::WindowHandle window = Saver()->GetSaverWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(Saver()->GetIsEmbedded());
    EXPECT_EQ(m_Backend->EmbeddedIn(window), 4242u);
    EXPECT_EQ(g_ShlGlobals->mHwndCurrent, window);
    // The preview takes its size from the host window, not from the display.
    EXPECT_EQ(g_ShlGlobals->m_shlRect, XRect(0, 0, 152, 112));
    EXPECT_FALSE(plat::IsTopMost(window));
    EXPECT_TRUE(plat::IsWindowShown(window));
    EXPECT_TRUE(m_Backend->PointerVisible());

    // Input belongs to the host's dialog: it ends nothing.
    m_Backend->SetCursorPosition(900, 700);
    plat::SendWindowMessage(window, plat::msg::MouseMove, 0, plat::PointParam(20, 20));
    plat::SendWindowMessage(window, plat::msg::KeyDown, 'A', 0);
    plat::SendWindowMessage(window, plat::msg::LeftButtonDown, plat::mk::LeftButton, 0);
    // In saver mode a key would normally quit the program; for a preview the pointer move, the key
    // and the button must all be ignored.
    EXPECT_FALSE(g_FuzloApp.m_WantToQuit);
    EXPECT_TRUE(g_ShlGlobals->m_inScreenSaver);

    // The host closes its window: the preview, and the program, end.
    m_Backend->RemoveForeignWindow(4242);
    EXPECT_TRUE(QuitRequested());
    EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
}

TEST_F(PreviewTest, PreviewThatCannotBeShownEndsTheProgramWithAClearLine)
{
    struct Case {
        const char* name;
        uint32_t registered; // a host window that exists, 0 none
    };
    // The fixture asks for window 4242, so neither having no host window nor having number 77 can
    // satisfy it.
    const Case cases[] = {
        {"no embedding on this display", 0},
        {"another window than the one asked for", 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered != 0)
            m_Backend->RegisterForeignWindow(c.registered, 200, 150);
        // Reset before each attempt, so that a set flag afterwards belongs to this case.
        g_FuzloApp.m_WantToQuit = false;
        testing::internal::CaptureStderr();
        Go("Screen Saver");
        const std::string err = testing::internal::GetCapturedStderr();
        // Only the fixed start of the line is checked; the reason after the colon may differ, and
        // the whole text is printed if the check fails.
        EXPECT_NE(err.find("Cubbit: cannot show a screen-saver preview here: "), std::string::npos) << err;
        EXPECT_TRUE(g_FuzloApp.m_WantToQuit);
        EXPECT_TRUE(QuitRequested());
        // The failed preview must leave the shell as if the saver had never started, apart from
        // the request to quit.
        EXPECT_EQ(Saver()->GetSaverWindow(), nullptr);
        EXPECT_EQ(g_ShlGlobals->mHwndCurrent, m_Main);
        EXPECT_FALSE(g_ShlGlobals->m_inScreenSaver);
        EXPECT_TRUE(m_Backend->PointerVisible());
        g_FuzloApp.m_WantToQuit = false;
        Go("Playroom");
        if (c.registered != 0)
            m_Backend->RemoveForeignWindow(c.registered);
    }
}

} // namespace
