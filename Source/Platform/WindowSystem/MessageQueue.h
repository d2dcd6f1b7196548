#pragma once
// The message queue and the message loop.
//
// The program has one queue, served by the main thread (the thread that
// makes the windows). It hands out, in this order:
//   1. messages sent from other threads are delivered first (not handed out);
//   2. posted messages, oldest first;
//   3. input: keyboard and mouse messages made from what the backend
//      reports, addressed to the focus window (keys) or to the capture
//      window or the window under the pointer (mouse); a click on a
//      disabled window is dropped;
//   4. Paint, for a window with something to repaint;
//   5. Timer, for a timer that is due (timers are low priority: a tick is
//      made only when nothing else waits, and a timer never has more than
//      one tick waiting);
//   6. Quit, once PostQuitRequest was called and no posted message is left.
// Nothing waiting: GetWindowMessage waits (SDL: for events or the next
// timer; headless: the stepped clock moves on to the next timer, or the
// scripted user acts).
//
// Message filters let code watch messages, or swallow them, before any
// window sees them: each message the queue hands out with removal passes
// every filter first; a filter that answers true swallows it.
//
// Posting and sending work from any thread; everything else runs on the
// main thread.

#include <cstdint>
#include <functional>

#include "Platform/WindowSystem/WindowMessages.h"

namespace plat {

struct AcceleratorObject;
using AcceleratorHandle = AcceleratorObject*;

// Posts a message (any thread). A null window posts to the loop itself
// (GetWindowMessage hands it out with a null window). False for a window
// that is not live. Wakes a waiting loop.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Sends a message and answers the window procedure's result. On the main
// thread the procedure is called at once; from another thread the message
// is queued for the main thread, which delivers it the next time it looks
// at its queue, and the caller waits for the answer (0 when the window is
// gone by then). 0 for a window that is not live.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Asks the loop to end: Quit with the code is handed out once no posted
// message is left. Modal loops end when they meet it and leave it for the
// loop outside them.
void PostQuitRequest(int32_t exitCode);
// Takes back a quit request not yet handed out: true, with its code, when
// one was pending. A box that must still be seen after the loop was asked
// to end (the program's last words) is shown in between.
bool TakeQuitRequest(int32_t& exitCode);

namespace peek {
constexpr uint32_t NoRemove = 0;
constexpr uint32_t Remove = 1;
} // namespace peek

// Looks for a waiting message for `filter` (null: any window and the loop
// itself) whose number lies in first..last (0, 0: any). With peek::Remove
// it is taken out (a Timer taken out is the tick consumed; a Paint stays
// until the window is validated). Never waits.
bool PeekWindowMessage(WindowMessage& out, WindowHandle filter, uint32_t first, uint32_t last, uint32_t flags);

// Takes the next message, waiting for one. False when it is Quit (the exit
// code is in out.wParam). Headless, when nothing can ever arrive (no
// message, no timer, no scripted action, no other thread posting within a
// second), answers a Quit with code kStalledLoopExitCode instead of waiting
// for ever.
bool GetWindowMessage(WindowMessage& out, WindowHandle filter, uint32_t first, uint32_t last);
constexpr int32_t kStalledLoopExitCode = -1;

// Calls the procedure of the message's window (for Timer with a timer
// procedure in lParam: that procedure) and answers its result. Messages for
// dead windows are dropped (0).
intptr_t DispatchWindowMessage(const WindowMessage& message);

// Makes a character message (Char, or SysChar with Alt) from a key-down
// message and posts it, as a US keyboard would type it: letters by Shift,
// Control with a letter gives 1..26, Enter 13, Escape 27, Backspace 8, Tab
// 9, Space 32, digits and punctuation by Shift. False when the key types
// nothing.
bool TranslateKeyMessage(const WindowMessage& message);

// Whether a posted or input message waits (paint and timers not counted).
bool MessagesWaiting();

// Filters; answers an id for RemoveMessageFilter.
using MessageFilter = std::function<bool(WindowMessage& message)>;
int InstallMessageFilter(MessageFilter filter);
bool RemoveMessageFilter(int id);

// The loop of a program: takes messages until Quit and answers its code.
// Each message is offered, in this order, to the modeless dialog that
// `modelessDialog` names at that moment (RouteDialogMessage), then to the
// accelerator table for `acceleratorWindow` (TranslateAcceleratorFor);
// what neither takes is translated (TranslateKeyMessage) and dispatched.
struct MessageLoopHooks {
    std::function<WindowHandle()> modelessDialog;
    AcceleratorHandle accelerators = nullptr;
    WindowHandle acceleratorWindow = nullptr;
};
int32_t RunMessageLoop(const MessageLoopHooks& hooks = {});

// Runs the queue until `done` answers true: what dialogs, message boxes and
// menus use while they are up. `dialog` (may be null) gets its keyboard
// navigation first (RouteDialogMessage). Timers and paints of every window
// go on. Answers false when Quit arrived (it is posted again for the outer
// loop).
bool RunModalLoop(const std::function<bool()>& done, WindowHandle dialog);

// How deep modal loops are nested right now (0 outside any).
int ModalLoopDepth();

// The synchronous key state: what the input handed out so far says about a
// key or mouse button (vk::LeftButton etc.): bit 0x8000 while down.
int16_t GetKeyStateNow(int virtualKey);

} // namespace plat
