// The window system on the headless backend: the queue and the loop,
// timers, nested modal loops, accelerators, private messages, threads,
// placement and activation.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Files/ResourcePack.h"
#include "Platform/Input/Accelerator.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystemFixture.h"
#include "Platform/headless/HeadlessBackend.h"

using namespace plat;
using plat::test::Logged;
using plat::test::Numbers;
using plat::test::WindowSystemTest;

namespace {

// Drives the window system on the headless backend and compares what the windows were told with
// the expected order. A typical test makes recorder windows, lets test::OnMessage react to some
// messages, posts messages or input, and runs the loop until a quit request ends it; the log then
// shows who got what. The log keeps growing through a test, so it is cleared after the set-up
// wherever creation messages would get in the way. Time is the backend's own clock: the loop steps
// it on to the next timer or queued answer, or a test advances it by hand, so exact tick times can
// be expected.
constexpr uint32_t kWindowTag = 0x51A7E5u;

} // namespace

TEST_F(WindowSystemTest, SentMessagesRunAtOncePostedOnesInOrderAndQuitLast)
{
    WindowHandle w = MakeWindow("order");
    // The handler of the first posted message sends one of its own: it runs
    // nested, before the second posted message.
    test::OnMessage = [w](WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::User + 1)
            SendWindowMessage(w, msg::User + 5, 5, 0);
        // Answering 0 leaves the recorder's own answer in force: the send below still gets 30.
        return 0;
    };
    PostWindowMessage(w, msg::User + 1, 1, 0);
    PostWindowMessage(w, msg::User + 2, 2, 0);
    EXPECT_EQ(SendWindowMessage(w, msg::User + 3, 3, 0), 30);   // the recorder answers wParam x 10
    PostQuitRequest(7);
    PostWindowMessage(w, msg::User + 4, 4, 0);   // posted after the quit request, still delivered before it

    // Message 3 is sent and runs before the loop starts. The loop then takes 1, whose handler
    // sends 5 from inside, then 2 and 4, and only then the quit request with its code 7.
    EXPECT_EQ(RunMessageLoop(), 7);
    EXPECT_EQ(Numbers(Log(), {msg::User + 1, msg::User + 2, msg::User + 3, msg::User + 4, msg::User + 5}),
              (std::vector<uint32_t>{msg::User + 3, msg::User + 1, msg::User + 5, msg::User + 2, msg::User + 4}));
    // Posting to a window that is gone is refused.
    DestroyWindowObject(w);
    EXPECT_FALSE(PostWindowMessage(w, msg::User, 0, 0));
    // A delivered message would be answered with 1 x 10 = 10, so 0 shows that no procedure ran.
    EXPECT_EQ(SendWindowMessage(w, msg::User, 1, 0), 0);
}

TEST_F(WindowSystemTest, PrivateMessageReachesTheProcedureWithItsParameters)
{
    WindowHandle w = MakeWindow("private");
    // The lParam is computed from the message number, so parameters that ended up with the wrong
    // message would show in the check below.
    for (uint32_t number = msg::PrivateFirst; number <= msg::PrivateLast; ++number)
        PostWindowMessage(w, number, kWindowTag, intptr_t(number) * 3);
    // Queued last, but the order is no matter: a quit request lets waiting messages through first,
    // so the loop ends after the whole range has been delivered.
    PostQuitRequest(0);
    RunMessageLoop();
    std::vector<Logged> privates;
    for (const Logged& m : Log())
        if (m.message >= msg::PrivateFirst && m.message <= msg::PrivateLast)
            privates.push_back(m);
    ASSERT_EQ(privates.size(), size_t(msg::PrivateLast - msg::PrivateFirst + 1));
    for (const Logged& m : privates) {
        EXPECT_EQ(m.window, w);
        EXPECT_EQ(m.wParam, kWindowTag);
        EXPECT_EQ(m.lParam, intptr_t(m.message) * 3);
    }
}

TEST_F(WindowSystemTest, OtherThreadsPostAndSendToTheLoop)
{
    WindowHandle w = MakeWindow("threads");
    std::atomic<intptr_t> answer{0};
    std::thread worker([&] {
        PostWindowMessage(w, 0x85E, 5, 77);
        // Sent from another thread: delivered by the loop, the worker waits.
        answer = SendWindowMessage(w, 0x85B, 9, 0);
        PostWindowMessage(w, 0x85F, kWindowTag, 78);
        PostQuitRequest(3);
    });
    // The loop has to run before the join. The worker sits in SendWindowMessage until this thread
    // answers, so joining first would leave both threads waiting for each other. The quit request
    // posted by the worker ends this thread's loop with 3.
    EXPECT_EQ(RunMessageLoop(), 3);
    worker.join();
    // Read after the join, so the worker has stored it: 9 x 10 by the recorder's rule.
    EXPECT_EQ(answer.load(), 90);
    // A message sent from another thread may overtake one it posted before
    // (sent messages are delivered first); what it posts after the send has
    // returned comes after it.
    const std::vector<uint32_t> order = Numbers(Log(), {0x85E, 0x85B, 0x85F});
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), 0x85Fu);
}

TEST_F(WindowSystemTest, TimerTicksAtItsPeriodOnTheSteppedClock)
{
    WindowHandle w = MakeWindow("timer");
    std::vector<uint32_t> ticks;
    test::OnMessage = [&](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        if (message == msg::Timer && wParam == 1003) {
            ticks.push_back(Backend().Milliseconds());
            if (ticks.size() == 5)
                PostQuitRequest(0);
        }
        return 0;
    };
    // The timer counts from the moment it is set, so a start at 1000 with a period of 30 gives
    // 1030, 1060 and so on; the fifth tick at 1150 asks the loop to end.
    Backend().SetMilliseconds(1000);
    ASSERT_EQ(SetWindowTimer(w, 1003, 30), 1003u);
    RunMessageLoop();
    EXPECT_EQ(ticks, (std::vector<uint32_t>{1030, 1060, 1090, 1120, 1150}));

    // A slow frame makes one tick wait, never several; the next one comes a
    // period after it was taken.
    Backend().AdvanceMilliseconds(200);
    WindowMessage m;
    // The clock went from 1150 to 1350, more than six periods, yet one tick is waiting and the
    // next peek finds none.
    ASSERT_TRUE(PeekWindowMessage(m, w, msg::Timer, msg::Timer, peek::Remove));
    EXPECT_EQ(m.wParam, 1003u);
    EXPECT_FALSE(PeekWindowMessage(m, w, msg::Timer, msg::Timer, peek::Remove));
    // The tick was taken at 1350, so the next is due at 1380: nothing at 1379, one at 1380. Had
    // the timer kept to its old grid, it would have come at 1360.
    Backend().AdvanceMilliseconds(29);
    EXPECT_FALSE(PeekWindowMessage(m, w, msg::Timer, msg::Timer, peek::NoRemove));
    Backend().AdvanceMilliseconds(1);
    EXPECT_TRUE(PeekWindowMessage(m, w, msg::Timer, msg::Timer, peek::NoRemove));
    // The peek before used NoRemove, so a tick is still waiting here. Killing the timer must take
    // that tick away as well, and a second kill finds no timer.
    EXPECT_TRUE(KillWindowTimer(w, 1003));
    EXPECT_FALSE(PeekWindowMessage(m, w, msg::Timer, msg::Timer, peek::NoRemove));
    EXPECT_FALSE(KillWindowTimer(w, 1003));
}

namespace {

// Shared by the tests that run a modal dialog. Its button ids are what counts: a queued
// DialogAnswer names the button to press by id, and that id comes back as the dialog's result.
DialogTemplate OkCancelTemplate()
{
    DialogTemplate t;
    t.title = "Question";
    t.width = 120;
    t.height = 60;
    t.font = "MS Sans Serif";
    t.points = 8;
    t.controls = {
        DialogControlTemplate{int32_t(ControlKind::DefPushButton), kIdOk, "OK", 10, 40, 40, 14},
        DialogControlTemplate{int32_t(ControlKind::PushButton), kIdCancel, "Cancel", 60, 40, 40, 14},
    };
    return t;
}

// Ends the dialog with the id of the pressed button, so RunModalDialogFrom returns kIdOk for OK.
// The id is the low half of wParam; the high half can carry something else, as the accelerator
// commands show. Answering 1 marks the command as handled, 0 leaves other messages to the dialog's
// default handling.
intptr_t EndOnCommand(WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == msg::Command) {
        EndModalDialog(dialog, intptr_t(LowHalf(wParam)));
        return 1;
    }
    return 0;
}

} // namespace

TEST_F(WindowSystemTest, ModalDialogInsideTheLoopKeepsTheTimerTickingAndReturnsTheAnswer)
{
    WindowHandle w = MakeWindow("frames");
    std::vector<uint32_t> ticks;
    std::vector<uint32_t> ticksInDialog;
    intptr_t result = 0;
    bool inDialog = false;
    // This handler is entered again while it is still running: the call for the second tick stays
    // inside RunModalDialogFrom, and the dialog's loop calls it for the ticks that fall due
    // meanwhile.
    test::OnMessage = [&](WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
        if (message != msg::Timer || wParam != 1003)
            return 0;
        ticks.push_back(Backend().Milliseconds());
        if (inDialog)
            ticksInDialog.push_back(Backend().Milliseconds());
        // The tick is counted before this test, so the nested calls see 3, 4 and 5 and do not open
        // a second dialog. When the dialog returns, the count is already 5; ticks 6 to 8 then come
        // from the program's loop.
        if (ticks.size() == 2) {
            inDialog = true;
            result = RunModalDialogFrom(OkCancelTemplate(), 500, window, EndOnCommand, 0);
            inDialog = false;
        }
        if (ticks.size() == 8)
            PostQuitRequest(0);
        return 0;
    };
    DialogAnswer answer;
    answer.press = kIdOk;
    answer.afterMilliseconds = 100;
    // Has to be queued before the loop starts: the dialog opens in the middle of it, and the call
    // returns only when something presses a button.
    Backend().QueueDialogAnswer(answer);
    SetWindowTimer(w, 1003, 30);
    RunMessageLoop();

    EXPECT_EQ(result, kIdOk);
    // Opened at the tick of 60 ms, answered at 160: the ticks in between
    // reached the window from the dialog's loop.
    EXPECT_EQ(ticksInDialog, (std::vector<uint32_t>{90, 120, 150}));
    EXPECT_EQ(ticks.size(), 8u);
    // One entry shows that the nested ticks opened no further dialog.
    ASSERT_EQ(Backend().DialogLog().size(), 1u);
    EXPECT_EQ(Backend().DialogLog()[0].id, 500);
    EXPECT_EQ(Backend().DialogLog()[0].result, kIdOk);
    // The owner was disabled while the dialog ran, and is enabled again.
    EXPECT_TRUE(IsWindowEnabled(w));
    // Two Enable messages, one for switching the owner off and one for switching it on again.
    EXPECT_EQ(Numbers(Log(), {msg::Enable}), (std::vector<uint32_t>{msg::Enable, msg::Enable}));
}

TEST_F(WindowSystemTest, MessageBoxRunsModallyAndTimersGoOn)
{
    WindowHandle w = MakeWindow("boxes");
    int ticks = 0;
    int answer = 0;
    test::OnMessage = [&](WindowHandle window, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::Timer) {
            // Counting before the box opens keeps the nested ticks from opening another one: they
            // arrive as 2, 3 and 4 while the first call still waits for its answer.
            if (++ticks == 1)
                answer = ShowMessageBox(window, "Delete it?", "Confirm", mb::YesNo | mb::IconQuestion);
            else if (ticks == 6)
                PostQuitRequest(0);
        }
        return 0;
    };
    // The delay runs from the opening of the box, not from here: opened at 20, answered at 20 + 75
    // = 95.
    Backend().QueueMessageBoxAnswer(kIdNo, 75);
    SetWindowTimer(w, 1, 20);
    RunMessageLoop();
    EXPECT_EQ(answer, kIdNo);
    ASSERT_EQ(Backend().MessageBoxLog().size(), 1u);
    EXPECT_EQ(Backend().MessageBoxLog()[0].answer, kIdNo);
    EXPECT_EQ(Backend().MessageBoxLog()[0].caption, "Confirm");
    // The box was up from 20 ms to 95 ms: the ticks of 40, 60 and 80 came
    // through its loop, then 100 and 120 through the program's.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(Backend().Milliseconds(), 120u);
}

TEST_F(WindowSystemTest, AcceleratorKeysBecomeCommandsBeforeTheWindowSeesThem)
{
    WindowHandle w = MakeWindow("keys");
    // Two kinds of entry: one matches a key press together with the state of Control, the others
    // match the character that a key press produces. The character entries can therefore act only
    // after the key itself has gone through.
    AcceleratorHandle table = CreateAcceleratorTable({
        AcceleratorTemplate{accelflag::VirtualKey | accelflag::Control, 'Z', 20060},
        AcceleratorTemplate{0, 1, 21000},    // Ctrl+A as the control character it types
        AcceleratorTemplate{0, 20, 21002},   // Ctrl+T
    });
    ASSERT_NE(table, nullptr);
    // Control goes down as an event of its own and stays down for Z and A; it is released before
    // B, which is then typed as a plain letter.
    Backend().PostInput(Key(msg::KeyDown, vk::Control));
    Backend().PostKey('Z');
    Backend().PostKey('A');
    Backend().PostInput(Key(msg::KeyUp, vk::Control));
    Backend().PostKey('B');
    PostQuitRequest(0);
    // The loop offers each message to the table before handing it to the window. Commands go to
    // acceleratorWindow.
    MessageLoopHooks hooks;
    hooks.accelerators = table;
    hooks.acceleratorWindow = w;
    RunMessageLoop(hooks);

    std::vector<uintptr_t> commands;
    std::vector<uintptr_t> keys;
    std::vector<uintptr_t> chars;
    for (const Logged& m : Log()) {
        if (m.message == msg::Command)
            commands.push_back(m.wParam);
        if (m.message == msg::KeyDown)
            keys.push_back(m.wParam);
        if (m.message == msg::Char)
            chars.push_back(m.wParam);
    }
    // Ctrl+Z never reaches the window as a key; Ctrl+A's key does but not
    // its character; B is no accelerator.
    EXPECT_EQ(commands, (std::vector<uintptr_t>{MakeParam(20060, 1), MakeParam(21000, 1)}));
    EXPECT_EQ(keys, (std::vector<uintptr_t>{uintptr_t(vk::Control), 'A', 'B'}));
    // Lower case because Shift is not held. The control character 1 typed by Ctrl+A is missing, as
    // it became command 21000.
    EXPECT_EQ(chars, (std::vector<uintptr_t>{'b'}));
    // The first call uses up the handle; a second one is refused rather than destroying anything
    // twice.
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
}

TEST_F(WindowSystemTest, AcceleratorTableLoadsFromTheProgramResources)
{
    // A table from a module's pack works as one made in code.
    std::vector<uint8_t> bytes;
    std::string error;
    // Encoding and loading are checked as a pair: the bytes written here are read back below
    // through the module's resource 125.
    ASSERT_TRUE(EncodeAccelerators({AcceleratorTemplate{accelflag::VirtualKey | accelflag::Control, 'Z', 20060}},
                                   bytes, error));
    ModuleHandle module = ModuleWithResource(rt::Accelerator, 125, bytes);
    ASSERT_NE(module, nullptr);
    AcceleratorHandle table = LoadAcceleratorTable(module, 125);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LoadAcceleratorTable(module, 126), nullptr);
    WindowHandle w = MakeWindow("loaded");
    // Built by hand instead of coming from the queue, so the keyboard state knows of no key held.
    // A table that lost its Control flag on the way through the bytes would match this plain Z.
    WindowMessage m;
    m.window = w;
    m.message = msg::KeyDown;
    m.wParam = 'Z';
    EXPECT_FALSE(TranslateAcceleratorFor(w, table, m));   // Control is not held
    DestroyAcceleratorTable(table);
    ReleaseModule(module);
}

TEST_F(WindowSystemTest, ShowStatesAndPlacementNotifyInOrder)
{
    WindowHandle w = MakeWindow("placed", ws::OverlappedWindow, Rect{100, 50, 500, 350});
    Log().clear();
    // The window is visible already, so no ShowWindow message is expected although the filter
    // below looks for one. GetMinMaxInfo comes first, since its answer can still change the size
    // that the later messages report.
    ShowOrHideWindow(w, show::ShowMaximized);
    EXPECT_EQ(Numbers(Log(), {msg::ShowWindow, msg::GetMinMaxInfo, msg::WindowPosChanging, msg::WindowPosChanged,
                              msg::Size, msg::Move}),
              (std::vector<uint32_t>{msg::GetMinMaxInfo, msg::WindowPosChanging, msg::WindowPosChanged, msg::Size,
                                     msg::Move}));
    const Logged* sized = LastOf(msg::Size);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->wParam, size::Maximized);
    EXPECT_EQ(LowHalf(uintptr_t(sized->lParam)), 1024u);
    EXPECT_EQ(HighHalf(uintptr_t(sized->lParam)), 768u);
    WindowPlacement placement;
    ASSERT_TRUE(GetWindowPlacementRecord(w, placement));
    EXPECT_EQ(placement.showCommand, uint32_t(show::ShowMaximized));
    // The normal rectangle keeps the place from before maximising, which is what ShowNormal goes
    // back to further down.
    EXPECT_EQ(placement.normalRect.left, 100);
    EXPECT_EQ(placement.normalRect.bottom, 350);

    // Minimising reports an empty client area; restoring a window that was
    // maximised maximises it again.
    Log().clear();
    ShowOrHideWindow(w, show::Minimize);
    sized = LastOf(msg::Size);
    ASSERT_NE(sized, nullptr);
    EXPECT_EQ(sized->wParam, size::Minimized);
    EXPECT_EQ(sized->lParam, 0);
    EXPECT_TRUE(IsWindowMinimized(w));
    GetWindowPlacementRecord(w, placement);
    EXPECT_EQ(placement.showCommand, uint32_t(show::ShowMinimized));
    // Restore undoes only the minimising, so the window is maximised again; it takes ShowNormal to
    // get back to 100,50,500,350.
    ShowOrHideWindow(w, show::Restore);
    EXPECT_TRUE(IsWindowMaximized(w));
    ShowOrHideWindow(w, show::ShowNormal);
    Rect r;
    GetWindowScreenRect(w, r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 500);

    // A placement record moves the restored window and carries out its show
    // command; hiding tells the window first.
    placement.normalRect = Rect{10, 20, 310, 220};
    placement.showCommand = show::ShowNormal;
    Log().clear();
    ASSERT_TRUE(SetWindowPlacementRecord(w, placement));
    GetWindowScreenRect(w, r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom, 220);
    // The move and the show command together cause one pair of position messages, not one pair
    // each.
    EXPECT_EQ(Numbers(Log(), {msg::WindowPosChanging, msg::WindowPosChanged}),
              (std::vector<uint32_t>{msg::WindowPosChanging, msg::WindowPosChanged}));
    // Left and right are both 10, so the rectangle has no width and the record is refused.
    placement.normalRect = Rect{10, 10, 10, 50};
    EXPECT_FALSE(SetWindowPlacementRecord(w, placement));
    Log().clear();
    EXPECT_TRUE(ShowOrHideWindow(w, show::Hide));
    EXPECT_EQ(Numbers(Log(), {msg::ShowWindow, msg::WindowPosChanging, msg::WindowPosChanged}),
              (std::vector<uint32_t>{msg::ShowWindow, msg::WindowPosChanging, msg::WindowPosChanged}));
    // A wParam of 0 means that the window is being hidden. It must be the very first entry, so the
    // window hears of it while it is still shown.
    EXPECT_EQ(Log().front().wParam, 0u);
    EXPECT_FALSE(IsWindowShown(w));
}

TEST_F(WindowSystemTest, MaximisedSizeFollowsWhatTheWindowAllows)
{
    // The window answers GetMinMaxInfo the way a room caps its size.
    WindowHandle w = MakeWindow("capped", ws::OverlappedWindow, Rect{0, 0, 300, 200});
    test::OnMessage = [](WindowHandle, uint32_t message, uintptr_t, intptr_t lParam) -> intptr_t {
        if (message == msg::GetMinMaxInfo) {
            // The lParam is the address of a record owned by the sender. The handler changes it in
            // place, and the window system reads the limits from it afterwards.
            auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
            info->maxSize = Point{800, 600};
            // Centres the capped window on a 1024 x 768 screen: (1024 - 800) / 2 = 112 and (768 -
            // 600) / 2 = 84.
            info->maxPosition = Point{112, 84};
            info->minTrackSize = Point{560, 440};
        }
        return 0;
    };
    ShowOrHideWindow(w, show::ShowMaximized);
    Rect r;
    GetWindowScreenRect(w, r);
    EXPECT_EQ(r.left, 112);
    EXPECT_EQ(r.top, 84);
    EXPECT_EQ(r.right - r.left, 800);
    EXPECT_EQ(r.bottom - r.top, 600);
    // A sizable window is kept to its minimum when sized.
    ShowOrHideWindow(w, show::ShowNormal);
    // 100 x 100 is below the minimum the handler gives, so the window ends up at 560 x 440
    // instead.
    MoveWindowTo(w, 0, 0, 100, 100, true);
    GetWindowScreenRect(w, r);
    EXPECT_EQ(r.right - r.left, 560);
    EXPECT_EQ(r.bottom - r.top, 440);
}

TEST_F(WindowSystemTest, ActivationAndFocusChangesNotifyBothWindowsInOrder)
{
    WindowHandle a = MakeWindow("a");
    WindowHandle b = MakeWindow("b");
    EXPECT_EQ(ActiveWindow(), b);   // shown last
    Log().clear();
    SetActiveWindowHandle(a);
    std::vector<std::pair<WindowHandle, uint32_t>> seen;
    for (const Logged& m : Log())
        if (m.message == msg::Activate || m.message == msg::KillFocus || m.message == msg::SetFocus)
            seen.emplace_back(m.window, m.message);
    // The whole activation change comes before the focus change, and in both the window that loses
    // hears of it before the one that gains.
    EXPECT_EQ(seen, (std::vector<std::pair<WindowHandle, uint32_t>>{
                        {b, msg::Activate}, {a, msg::Activate}, {b, msg::KillFocus}, {a, msg::SetFocus}}));
    // Each focus message names the other window: KillFocus the one that gets the focus, SetFocus
    // the one that had it.
    EXPECT_EQ(FirstOf(msg::KillFocus)->wParam, reinterpret_cast<uintptr_t>(a));
    EXPECT_EQ(FirstOf(msg::SetFocus)->wParam, reinterpret_cast<uintptr_t>(b));
    EXPECT_EQ(KeyboardFocus(), a);

    // The program losing the desktop's focus deactivates it; getting it back
    // activates it again.
    Log().clear();
    // A null handle means that the focus went to a window outside the program. Both top-level
    // windows are told with an ActivateApp of 0.
    NativeFocusChangedForTest(nullptr);
    EXPECT_EQ(ActiveWindow(), nullptr);
    EXPECT_EQ(Numbers(Log(), {msg::ActivateApp}), (std::vector<uint32_t>{msg::ActivateApp, msg::ActivateApp}));
    EXPECT_EQ(LastOf(msg::ActivateApp)->wParam, 0u);
    Log().clear();
    // The desktop names b, so b becomes active although a was the active one when the focus left.
    NativeFocusChangedForTest(b);
    EXPECT_EQ(ActiveWindow(), b);
    EXPECT_EQ(FirstOf(msg::ActivateApp)->wParam, 1u);
}

// Closing one of the program's own windows hands the activation to its
// owner (or the next window of the program) and never looks like another
// program coming and going.
TEST_F(WindowSystemTest, ClosingABoxADialogOrAPopupPassesActivationWithinTheProgram)
{
    // The second window is there to tell two rules apart: an owned popup must hand the activation
    // to its owner main even though other was active before, while a popup without an owner gives
    // it back to other.
    WindowHandle main = MakeWindow("main");
    WindowHandle other = MakeWindow("other", ws::Popup, Rect{200, 0, 300, 100});
    const struct {
        const char* what;
        WindowHandle activeBefore;
        std::function<void()> openAndClose;
        WindowHandle activeAfter;
    } cases[] = {
        {"message box", main,
         [&] {
             // ShowMessageBox returns only once the box is closed, so the answer has to be waiting
             // before the call.
             Backend().QueueMessageBoxAnswer(kIdOk, 10);
             ShowMessageBox(main, "Done.", "Note", mb::Ok);
         },
         main},
        {"modal dialog", main,
         [&] {
             DialogAnswer answer;
             answer.press = kIdOk;
             Backend().QueueDialogAnswer(answer);
             EXPECT_EQ(RunModalDialogFrom(OkCancelTemplate(), 500, main, EndOnCommand, 0), kIdOk);
         },
         main},
        {"owned popup", other, [&] { DestroyWindowObject(MakeWindow("popup", ws::Popup, Rect{20, 20, 60, 60},
                                                             test::kRecorderClass, main)); },
         main},
        // Without an owner the program's window in front takes it.
        {"popup of its own", other,
         [&] { DestroyWindowObject(MakeWindow("popup", ws::Popup, Rect{20, 20, 60, 60})); }, other},
    };
    for (const auto& c : cases) {
        // Activated before the log is cleared, so the messages of this step are not taken for
        // those of opening and closing the box, dialog or popup.
        SetActiveWindowHandle(c.activeBefore);
        Log().clear();
        c.openAndClose();
        EXPECT_EQ(ActiveWindow(), c.activeAfter) << c.what;
        // An ActivateApp here would mean that the program seemed to lose the activation for a
        // moment between the closing window and the next one.
        EXPECT_TRUE(Numbers(Log(), {msg::ActivateApp}).empty()) << c.what;
        const Logged* activated = LastOf(msg::Activate);
        ASSERT_NE(activated, nullptr) << c.what;
        EXPECT_EQ(activated->window, c.activeAfter) << c.what;
        EXPECT_EQ(activated->wParam, 1u) << c.what;
        EXPECT_EQ(KeyboardFocus(), c.activeAfter) << c.what;
    }

    // With no window of the program left to take it, the activation leaves
    // the program, and its windows hear so once.
    DestroyWindowObject(other);
    // Minimised, main is alive but must not take the activation, so closing the last other window
    // leaves none to pass it to.
    ShowOrHideWindow(main, show::ShowMinNoActive);
    WindowHandle alone = MakeWindow("alone");
    ASSERT_EQ(ActiveWindow(), alone);
    Log().clear();
    DestroyWindowObject(alone);
    EXPECT_EQ(ActiveWindow(), nullptr);
    EXPECT_EQ(KeyboardFocus(), nullptr);
    // One message only: main is the single top-level window left to hear it, since the closed one
    // is gone by then.
    ASSERT_EQ(Numbers(Log(), {msg::ActivateApp}), (std::vector<uint32_t>{msg::ActivateApp}));
    EXPECT_EQ(FirstOf(msg::ActivateApp)->window, main);
    EXPECT_EQ(FirstOf(msg::ActivateApp)->wParam, 0u);
}

TEST_F(WindowSystemTest, CaptureTakesEveryMouseMessageAndButtonsAreReported)
{
    WindowHandle w = MakeWindow("capture", ws::Popup, Rect{100, 100, 200, 200});
    WindowHandle other = MakeWindow("other", ws::Popup, Rect{300, 100, 400, 200});
    SetMouseCapture(w);
    // The point 350,150 lies inside the other window, so only the capture can bring these events
    // to w.
    Backend().PostInput(Mouse(msg::LeftButtonDown, 350, 150));
    Backend().PostInput(Mouse(msg::MouseMove, 360, 160));
    PostQuitRequest(0);
    RunMessageLoop();
    const Logged* move = LastOf(msg::MouseMove);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->window, w);
    // 360 - 100 = 260 and 160 - 100 = 60. The x lies beyond the window's width of 100: captured
    // positions are not clipped to the client area.
    EXPECT_EQ(PointFromParam(move->lParam).x, 260);   // client coordinates of the capturing window
    EXPECT_EQ(PointFromParam(move->lParam).y, 60);
    EXPECT_EQ(move->wParam & mk::LeftButton, mk::LeftButton);
    // The top bit of the 16-bit state means that the key or button is down.
    EXPECT_EQ(GetKeyStateNow(vk::LeftButton) & 0x8000, 0x8000);
    Log().clear();
    EXPECT_TRUE(ReleaseMouseCapture());
    EXPECT_EQ(Numbers(Log(), {msg::CaptureChanged}), (std::vector<uint32_t>{msg::CaptureChanged}));
    // Without the capture, the window under the pointer gets it.
    Backend().PostInput(Mouse(msg::LeftButtonUp, 350, 150));
    // The loop ended with the earlier quit request, so each further run needs one of its own.
    PostQuitRequest(0);
    RunMessageLoop();
    EXPECT_EQ(LastOf(msg::LeftButtonUp)->window, other);
    EXPECT_EQ(GetKeyStateNow(vk::LeftButton), 0);
}

TEST_F(WindowSystemTest, DoubleClicksOnlyForClassesThatAskAndWithinTheTime)
{
    WindowHandle plain = MakeWindow("plain", ws::Popup, Rect{0, 0, 100, 100});
    WindowHandle clicks = MakeWindow("clicks", ws::Popup, Rect{200, 0, 300, 100}, test::kDoubleClickClass);
    // Both pairs are posted without advancing the clock, so they are fast enough for a double
    // click. Only the class of the window can make the difference between them.
    for (int i = 0; i < 2; ++i)
        Backend().PostClick(50, 50);
    for (int i = 0; i < 2; ++i)
        Backend().PostClick(250, 50);
    PostQuitRequest(0);
    RunMessageLoop();
    std::vector<std::pair<WindowHandle, uint32_t>> downs;
    for (const Logged& m : Log())
        if (m.message == msg::LeftButtonDown || m.message == msg::LeftButtonDoubleClick)
            downs.emplace_back(m.window, m.message);
    EXPECT_EQ(downs, (std::vector<std::pair<WindowHandle, uint32_t>>{{plain, msg::LeftButtonDown},
                                                                     {plain, msg::LeftButtonDown},
                                                                     {clicks, msg::LeftButtonDown},
                                                                     {clicks, msg::LeftButtonDoubleClick}}));
    // Too slow: two single clicks.
    Log().clear();
    // Follows the double click above at the same spot. It must count as the first click of a new
    // pair, since the check at the end allows no double click at all.
    Backend().PostClick(250, 50);
    PostQuitRequest(0);
    RunMessageLoop();
    // One millisecond past the limit, the shortest pause that must break up the pair.
    Backend().AdvanceMilliseconds(kDoubleClickMilliseconds + 1);
    Backend().PostClick(250, 50);
    PostQuitRequest(0);
    RunMessageLoop();
    EXPECT_EQ(Numbers(Log(), {msg::LeftButtonDoubleClick}), std::vector<uint32_t>{});
}

TEST_F(WindowSystemTest, PaintCarriesTheUpdateAreaAndErasesFirst)
{
    WindowHandle w = MakeWindow("paint", ws::Popup, Rect{0, 0, 200, 100});
    // A new window is waiting to be painted as a whole. Without running this paint first, its area
    // would swallow the two small ones below.
    PostQuitRequest(0);
    RunMessageLoop();   // the first paint
    Log().clear();
    Rect a{10, 10, 20, 20};
    Rect b{50, 30, 60, 40};
    // The waiting area is the rectangle around both: 10,10,20,20 and 50,30,60,40 give 10,10,60,40.
    // The second call asks for no erasing but must not cancel the request made by the first.
    InvalidateWindowArea(w, &a, true);
    InvalidateWindowArea(w, &b, false);
    Rect area;
    ASSERT_TRUE(GetUpdateArea(w, area));
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.bottom, 40);
    Rect painted;
    // Takes over the painting so that the area handed out can be kept. EraseBackground is sent
    // while this Paint is being handled, before any drawing of its own could start, and so it
    // appears after Paint in the log.
    test::OnMessage = [&](WindowHandle window, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == msg::Paint) {
            PaintInfo paint;
            BeginWindowPaint(window, paint);
            painted = paint.area;
            EndWindowPaint(window, paint);
            return 1;
        }
        return 0;
    };
    PostQuitRequest(0);
    RunMessageLoop();
    EXPECT_EQ(Numbers(Log(), {msg::Paint, msg::EraseBackground}),
              (std::vector<uint32_t>{msg::Paint, msg::EraseBackground}));
    EXPECT_EQ(painted.right, 60);
    EXPECT_EQ(painted.top, 10);
    // Painting between BeginWindowPaint and EndWindowPaint has used up the waiting area; otherwise
    // the queue would go on asking for the same paint.
    EXPECT_FALSE(GetUpdateArea(w, area));
}

// The pointer is visible while the count is 0 or more, and it starts at 0. Two hides bring it to
// -2, so one show reaches -1 and leaves it hidden; each hide needs a show of its own.
TEST_F(WindowSystemTest, PointerShowCountDecidesVisibility)
{
    EXPECT_EQ(ShowPointer(false), -1);
    EXPECT_FALSE(Backend().PointerVisible());
    EXPECT_EQ(ShowPointer(false), -2);
    EXPECT_EQ(ShowPointer(true), -1);
    EXPECT_FALSE(Backend().PointerVisible());
    EXPECT_EQ(ShowPointer(true), 0);
    EXPECT_TRUE(Backend().PointerVisible());
}

TEST_F(WindowSystemTest, DestroyingAWindowSendsDestroyToItThenItsChildrenAndDropsItsTimers)
{
    WindowHandle parent = MakeWindow("parent");
    WindowHandle owned = MakeWindow("owned", ws::Popup, Rect{0, 0, 10, 10}, test::kRecorderClass, parent);
    WindowHandle child = CreateWindowOf(test::kRecorderClass, "child", ws::Child | ws::Visible, 0, 1, 1, 5, 5, parent,
                                        nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // The timer and the posted message are both still waiting when the window goes. Neither may be
    // handed out afterwards.
    SetWindowTimer(parent, 1, 10);
    PostWindowMessage(parent, msg::User, 0, 0);
    Log().clear();
    EXPECT_TRUE(DestroyWindowObject(parent));
    std::vector<WindowHandle> destroyed;
    for (const Logged& m : Log())
        if (m.message == msg::Destroy)
            destroyed.push_back(m.window);
    // The owned popup goes first as a window of its own; then the parent is told before its child.
    EXPECT_EQ(destroyed, (std::vector<WindowHandle>{owned, parent, child}));
    EXPECT_FALSE(IsLiveWindow(child));
    EXPECT_FALSE(IsLiveWindow(owned));
    // Enough for five periods of the 10 ms timer. The peek asks for any window and any message, so
    // a leftover tick or the posted message would turn up.
    Backend().AdvanceMilliseconds(50);
    WindowMessage m;
    EXPECT_FALSE(PeekWindowMessage(m, nullptr, 0, 0, peek::Remove));
    EXPECT_FALSE(DestroyWindowObject(parent));
}

// The desktop reports a top-level window destroyed by another client: the
// window system destroys it as the program's own destruction does (owned
// windows first, then the window and its children, each told Destroy). A
// child, a window already gone and a null handle are not top-level windows
// of the desktop's and change nothing.
TEST_F(WindowSystemTest, AWindowTheDesktopReportsDestroyedGoesWithItsOwnedWindowsAndChildren)
{
    WindowHandle parent = MakeWindow("parent");
    WindowHandle owned = MakeWindow("owned", ws::Popup, Rect{0, 0, 10, 10}, test::kRecorderClass, parent);
    WindowHandle child = CreateWindowOf(test::kRecorderClass, "child", ws::Child | ws::Visible, 0, 1, 1, 5, 5, parent,
                                        nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    Log().clear();
    // The child is alive and its parent is a top-level window, so this checks that the report is
    // ignored and not passed up to the parent.
    NativeWindowDestroyed(child);
    NativeWindowDestroyed(nullptr);
    EXPECT_TRUE(IsLiveWindow(child));
    EXPECT_TRUE(Log().empty());
    NativeWindowDestroyed(parent);
    std::vector<WindowHandle> destroyed;
    for (const Logged& m : Log())
        if (m.message == msg::Destroy)
            destroyed.push_back(m.window);
    EXPECT_EQ(destroyed, (std::vector<WindowHandle>{owned, parent, child}));
    for (WindowHandle w : {parent, owned, child})
        EXPECT_FALSE(IsLiveWindow(w));
    Log().clear();
    // The program's own destruction and the desktop's report can name the same window; the later
    // one must find nothing left to do and send no second Destroy.
    NativeWindowDestroyed(parent);
    EXPECT_TRUE(Log().empty());
}

TEST_F(WindowSystemTest, StalledHeadlessLoopEndsInsteadOfWaitingForEver)
{
    // Leaves the loop with nothing that could ever wake it: no timer, no input and no quit
    // request. The loop notices this and returns its own exit code, so a faulty test fails instead
    // of hanging.
    MakeWindow("idle");
    EXPECT_EQ(RunMessageLoop(), kStalledLoopExitCode);
}

TEST_F(WindowSystemTest, FiltersSeeEachMessageBeforeItIsHandedOutAndMaySwallowIt)
{
    // As the owner-drawn menu's keyboard hook does: key presses are
    // swallowed and re-sent to another window.
    WindowHandle w = MakeWindow("focus");
    WindowHandle menuWindow = MakeWindow("menu", ws::Popup, Rect{200, 0, 300, 100});
    // The menu window was shown last and took the focus with it. Keys must start out for w, or the
    // redirection would not be visible.
    SetKeyboardFocus(w);
    const int id = InstallMessageFilter([menuWindow](WindowMessage& m) {
        if (m.message != msg::KeyDown)
            return false;
        // A sent message goes straight to the procedure and does not pass the filter again; if it
        // did, the filter would call itself without end.
        SendWindowMessage(menuWindow, msg::KeyDown, m.wParam, m.lParam);
        return true;
    });
    Backend().PostKey('X');
    Pump();
    std::vector<std::pair<WindowHandle, uint32_t>> keys;
    for (const Logged& m : Log())
        if (m.message == msg::KeyDown || m.message == msg::KeyUp)
            keys.emplace_back(m.window, m.message);
    // The release is not filtered and still goes to the window with the focus, so press and
    // release end up in different windows.
    EXPECT_EQ(keys, (std::vector<std::pair<WindowHandle, uint32_t>>{{menuWindow, msg::KeyDown}, {w, msg::KeyUp}}));
    EXPECT_TRUE(RemoveMessageFilter(id));
    // The id is spent with the first removal, and the next key press reaches w directly again.
    EXPECT_FALSE(RemoveMessageFilter(id));
    Log().clear();
    Backend().PostKey('Y');
    Pump();
    EXPECT_EQ(FirstOf(msg::KeyDown)->window, w);
}

TEST_F(WindowSystemTest, DisplayAndWorkAreaChangesReachEveryWindow)
{
    MakeWindow("a");
    MakeWindow("b");
    DisplayInfo display;
    display.width = 1280;
    display.height = 1024;
    display.workRight = 1280;
    // The work area ends 40 pixels above the bottom of the 1024 pixel screen, which lets the check
    // of WorkArea below tell it from the full height.
    display.workBottom = 984;
    Backend().SetDisplay(display);
    Log().clear();
    // Setting the backend's display only changes what it reports. These two calls stand for the
    // desktop's notices, which make the window system tell the windows.
    NativeDisplayChanged();
    NativeWorkAreaChanged();
    std::vector<std::pair<WindowHandle, uint32_t>> seen;
    for (const Logged& m : Log())
        if (m.message == msg::DisplayChange || m.message == msg::SettingChange)
            seen.emplace_back(m.window, m.message);
    // Two windows with one message of each kind.
    EXPECT_EQ(seen.size(), 4u);
    const Logged* change = FirstOf(msg::DisplayChange);
    EXPECT_EQ(change->wParam, 32u);
    EXPECT_EQ(LowHalf(uintptr_t(change->lParam)), 1280u);
    EXPECT_EQ(HighHalf(uintptr_t(change->lParam)), 1024u);
    EXPECT_EQ(FirstOf(msg::SettingChange)->wParam, 47u);
    EXPECT_EQ(WorkArea().bottom, 984);
    EXPECT_EQ(SystemMetric(sm::ScreenWidth), 1280);
    EXPECT_EQ(SystemMetric(sm::MenuHeight), kMenuBarHeight);
}

TEST_F(WindowSystemTest, ClassesRegisterOnceAndStayWhileTheirWindowsLive)
{
    WindowClassDef def;
    def.name = "Cubbit Shell Window Class by Zendrel";
    def.proc = test::RecorderProc;
    ASSERT_TRUE(RegisterWindowClass(def));
    // A name in use is refused, so the first definition stays in force.
    EXPECT_FALSE(RegisterWindowClass(def));
    // The shell's hidden helper: a pop-up of the class, never shown.
    WindowHandle helper = CreateWindowOf("cubbit shell window class by zendrel", " FOO", ws::Popup, 0, -100, -100, 80,
                                         80, nullptr, nullptr, nullptr);
    // Found although the class name was given in lower case: class names are compared without
    // regard to case.
    ASSERT_NE(helper, nullptr);
    EXPECT_FALSE(IsWindowShown(helper));
    // A null title or a null class name matches anything, and a window that was never shown is
    // found too.
    EXPECT_EQ(FindTopLevelWindow(def.name, nullptr), helper);
    EXPECT_EQ(FindTopLevelWindow(nullptr, " FOO"), helper);
    SetWindowLabel(helper, " Cubbit");
    EXPECT_EQ(FindTopLevelWindow(def.name, " Cubbit"), helper);
    // Setting the user data answers the value it replaces, which is 0 for a new window.
    EXPECT_EQ(SetWindowUserData(helper, 0x5EED), 0);
    EXPECT_EQ(GetWindowUserData(helper), 0x5EED);
    // Refused while the helper lives, because its messages still go to the procedure of this
    // class. Once it is destroyed the same call succeeds.
    EXPECT_FALSE(UnregisterWindowClass(def.name));
    DestroyWindowObject(helper);
    EXPECT_TRUE(UnregisterWindowClass(def.name));
    EXPECT_EQ(CreateWindowOf(def.name, "", ws::Popup, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr), nullptr);
    // A window whose Create answers -1 is not made.
    ASSERT_TRUE(RegisterWindowClass(def));
    test::OnMessage = [](WindowHandle, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        return message == msg::Create ? -1 : 0;
    };
    EXPECT_EQ(CreateWindowOf(def.name, "", ws::Popup, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(FirstOf(msg::Destroy), nullptr);
    test::OnMessage = nullptr;
    // Succeeds only if no window of the class is left, so the two refused by Create no longer
    // count as living windows.
    EXPECT_TRUE(UnregisterWindowClass(def.name));
}
