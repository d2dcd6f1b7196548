// The message queue: posted and sent messages, input routing, paints,
// timers, quit, filters and the loops.

#include "Platform/WindowSystem/MessageQueue.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Backend.h"
#include "Platform/Input/Accelerator.h"
#include "Platform/Widgets/Menu.h"
#include "Platform/WindowSystem/ForeignWindow.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/WindowState.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {

namespace {

// A queued message. A null window means it is addressed to no window; a look with a window filter
// passes it over.
struct Posted {
    WindowObject* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// A message sent from another thread, waiting on that thread's stack.
struct PendingSend {
    WindowObject* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    intptr_t result = 0;
    bool done = false;
    // Signalled after done is set under s_QueueLock; result counts only from then on.
    std::condition_variable finished;
};

// Must not be held while a window procedure runs: a procedure may post, which takes this same
// mutex, and it is not recursive.
std::mutex s_QueueLock;
std::deque<Posted> s_Posted;              // guarded by s_QueueLock
std::vector<PendingSend*> s_Sends;        // guarded by s_QueueLock
bool s_QuitPending = false;               // guarded by s_QueueLock
int32_t s_QuitCode = 0;                   // guarded by s_QueueLock

// Main thread only from here on.
std::vector<std::pair<int, MessageFilter>> s_Filters;
int s_NextFilterId = 1;
// How many handlers are running under DispatchWindowMessage, nested ones included. Above 0, a
// suspended frame may still use a window that has been retired, so this decides what FreeRetired
// may destroy.
int s_DispatchDepth = 0;
// The loops of their own that run, innermost last: the serial of the first
// window made after each started and the dispatch depth of its fetches.
struct ModalLoop {
    uint64_t firstWindow = 0;
    int dispatchDepth = 0;
};
std::vector<ModalLoop> s_ModalLoops;
// The last serial handed out. Serials only grow, so a smaller one means an older window.
uint64_t s_WindowSerial = 0;
std::vector<std::unique_ptr<WindowObject>> s_Retired;

// If 7 was the last serial handed out, the loop records 8: windows numbered 8 and up were made
// after it started. Each call needs its LeaveModalLoop in reverse order, as the innermost loop is
// taken to be the last entry.
void EnterModalLoop()
{
    s_ModalLoops.push_back(ModalLoop{s_WindowSerial + 1, s_DispatchDepth});
}

void LeaveModalLoop()
{
    s_ModalLoops.pop_back();
}

// The input state as the messages handed out so far tell it.
uint8_t s_KeyDown[256] = {};
// The last button press, kept as the possible first half of a double click. It serves only while
// valid is set, and window is compared by address only.
struct LastClick {
    uint32_t time = 0;
    Point point;
    WindowObject* window = nullptr;
    uint32_t message = 0;
    bool valid = false;
} s_LastClick;

// Bounds of 0 and 0 mean every message. Otherwise both ends are included, so equal bounds pick out
// a single message.
bool InRange(uint32_t message, uint32_t first, uint32_t last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// Climbs from the window to its ancestors, so a filter on a dialog also lets through messages for
// the controls inside it. A null window passes only when there is no filter.
bool Matches(WindowObject* window, WindowObject* filter)
{
    if (filter == nullptr)
        return true;
    for (WindowObject* w = window; w != nullptr; w = w->parent)
        if (w == filter)
            return true;
    return false;
}

bool Down(int vkCode)
{
    return vkCode >= 0 && vkCode < 256 && s_KeyDown[vkCode] != 0;
}

// Runs the calls other threads wait for, on the thread that fetches messages. The list is swapped
// out under the lock and worked through without it, so procedures can post and further sends can
// queue up meanwhile; those wait for the next delivery.
void DeliverSends()
{
    std::vector<PendingSend*> sends;
    {
        std::lock_guard<std::mutex> guard(s_QueueLock);
        sends.swap(s_Sends);
    }
    for (PendingSend* s : sends) {
        // A window that died while the send was waiting yields 0, and the sender is still released
        // below.
        const intptr_t result = IsLiveWindow(s->window) ? winsys::Call(s->window, s->message, s->wParam, s->lParam) : 0;
        // Result, flag and signal all happen under the lock. The entry lives on the sender's
        // stack, and the sender cannot wake and leave that frame until the lock is free, so the
        // condition variable still exists while it is notified.
        std::lock_guard<std::mutex> guard(s_QueueLock);
        s->result = result;
        s->done = true;
        s->finished.notify_all();
    }
}

// Filters run in the order they were installed, and the first to return true swallows the message,
// so later ones do not see it. Because a copy is walked, a filter removed during the round may
// still be called once.
bool ApplyFilters(WindowMessage& m)
{
    // A filter may remove itself or another while it runs.
    auto filters = s_Filters;
    for (auto& [id, filter] : filters)
        if (filter && filter(m))
            return true;
    return false;
}

// Searches in posting order and hands out the first message that passes both the range and the
// window filter. Messages that do not match keep their place, so a narrow look can overtake older
// messages without losing them. With remove false the match stays queued and the next look finds
// it again.
bool TakePosted(WindowMessage& out, WindowObject* filter, uint32_t first, uint32_t last, bool remove)
{
    std::lock_guard<std::mutex> guard(s_QueueLock);
    for (auto it = s_Posted.begin(); it != s_Posted.end(); ++it) {
        if (!InRange(it->message, first, last))
            continue;
        // A message for a window that died meanwhile is dropped.
        if (it->window != nullptr && !IsLiveWindow(it->window)) {
            if (remove) {
                it = s_Posted.erase(it);
                if (it == s_Posted.end())
                    break;
                --it;
            }
            continue;
        }
        if (filter != nullptr && !Matches(it->window, filter))
            continue;
        out.window = it->window;
        out.message = it->message;
        out.wParam = it->wParam;
        out.lParam = it->lParam;
        if (remove)
            s_Posted.erase(it);
        return true;
    }
    return false;
}

// Reads the buttons and modifiers from s_KeyDown, that is, as of the last input taken from the
// queue and not as the hardware stands now.
uintptr_t MouseKeys()
{
    uintptr_t keys = 0;
    if (Down(vk::LeftButton))
        keys |= mk::LeftButton;
    if (Down(vk::RightButton))
        keys |= mk::RightButton;
    if (Down(vk::MiddleButton))
        keys |= mk::MiddleButton;
    if (Down(vk::Shift))
        keys |= mk::Shift;
    if (Down(vk::Control))
        keys |= mk::Control;
    return keys;
}

// Maps presses, releases and double clicks to the button's index in s_KeyDown; -1 tells the
// callers that the message concerns no button.
int ButtonKey(uint32_t message)
{
    switch (message) {
    case msg::LeftButtonDown:
    case msg::LeftButtonUp:
    case msg::LeftButtonDoubleClick: return vk::LeftButton;
    case msg::RightButtonDown:
    case msg::RightButtonUp:
    case msg::RightButtonDoubleClick: return vk::RightButton;
    case msg::MiddleButtonDown:
    case msg::MiddleButtonUp:
    case msg::MiddleButtonDoubleClick: return vk::MiddleButton;
    default: return -1;
    }
}

bool IsButtonDown(uint32_t message)
{
    return message == msg::LeftButtonDown || message == msg::RightButtonDown || message == msg::MiddleButtonDown;
}

// What a raw input message becomes: its window and its parameters. False
// when it goes to no window (it is then dropped).
bool Route(const InputMessage& in, WindowMessage& m, bool& doubleClick)
{
    doubleClick = false;
    m = WindowMessage{};
    m.time = CurrentBackend().Milliseconds();
    m.point = Point{in.x, in.y};
    if (in.message >= msg::KeyFirst && in.message <= msg::KeyLast) {
        const int key = int(in.key & 0xFF);
        const bool up = in.message == msg::KeyUp || in.message == 0x0105;
        const bool character = in.message == msg::Char || in.message == 0x0106;
        // Consume runs after routing, so a press of Alt itself is not in s_KeyDown yet and has to
        // be recognised by its key.
        const bool alt = Down(vk::Alt) || (!up && !character && key == vk::Alt);
        // Keys go to the focus window, or to the active window when nothing has the focus. A
        // disabled target gets nothing, and the input is not passed on to another window.
        WindowObject* target = winsys::FocusWindow();
        if (target == nullptr)
            target = winsys::ActiveWindowObject();
        if (target == nullptr || !target->enabled)
            return false;
        m.window = target;
        if (character) {
            m.message = alt ? msg::SysChar : msg::Char;
            m.wParam = in.key;
            m.lParam = 1 | (alt ? intptr_t(1) << 29 : 0);
            return true;
        }
        // F10 counts as a system key without Alt. The release of Alt is named as well, so that it
        // stays one even if its press was never recorded.
        const bool sys = alt || key == vk::F10 || (up && key == vk::Alt);
        m.message = up ? (sys ? msg::SysKeyUp : msg::KeyUp) : (sys ? msg::SysKeyDown : msg::KeyDown);
        m.wParam = uintptr_t(key);
        // Bit 0 is a repeat count of 1, bit 29 says Alt is held, bit 30 that the key was down
        // before and bit 31 that it is being released. A held key's second press therefore carries
        // 1 | 1 << 30, while a release has bits 30 and 31 both set.
        intptr_t l = 1;
        if (alt && !up)
            l |= intptr_t(1) << 29;
        if (up)
            l |= (intptr_t(1) << 30) | (intptr_t(1) << 31);
        else if (Down(key))
            l |= intptr_t(1) << 30;   // a repeat: the key was down already
        m.lParam = l;
        return true;
    }

    // Mouse input.
    const Point screen{in.x, in.y};
    if (in.message == msg::MouseWheel) {
        // The wheel follows the focus and not the pointer, and unlike the other mouse messages its
        // lParam keeps screen coordinates.
        WindowObject* target = winsys::FocusWindow();
        if (target == nullptr)
            target = winsys::ActiveWindowObject();
        if (target == nullptr || !target->enabled)
            return false;
        m.window = target;
        m.message = msg::MouseWheel;
        m.wParam = MakeParam(uint32_t(MouseKeys()), uint32_t(int16_t(in.wheel)));
        m.lParam = PointParam(screen.x, screen.y);
        return true;
    }
    // A window holding the capture receives the mouse input wherever the pointer is. It skips the
    // hit test and the checks for disabled windows, and its client coordinates can be negative or
    // beyond its size.
    WindowObject* target = winsys::CaptureWindow();
    uintptr_t where = hit::Client;
    if (target == nullptr) {
        target = winsys::HitTest(screen, where, true);
        if (target == nullptr)
            return false;
        WindowObject* top = winsys::TopLevelOf(target);
        if (!top->enabled || !target->enabled)
            return false;
        if (where != hit::Client) {
            if (in.message == msg::LeftButtonDown) {
                m.window = target;
                m.message = msg::NonClientLeftButtonDown;
                m.wParam = where;
                m.lParam = PointParam(screen.x, screen.y);
                return true;
            }
            // An open menu follows the pointer over the menu bar as well
            // (it reads the screen point); otherwise the frame's moves and
            // releases concern no window.
            if (!MenuTrackingActive())
                return false;
        }
    }
    const Point origin = winsys::ClientOrigin(target);
    m.window = target;
    m.message = in.message;
    m.lParam = PointParam(screen.x - origin.x, screen.y - origin.y);
    // Button flags as they are once this message has happened.
    const int key = ButtonKey(in.message);
    // The key table still shows the state before this input, so the button's own bit is corrected
    // here. Pressing left with Shift held gives Shift and LeftButton; releasing it gives Shift
    // alone.
    uintptr_t keys = MouseKeys();
    if (key >= 0) {
        const uintptr_t bit = key == vk::LeftButton ? mk::LeftButton : key == vk::RightButton ? mk::RightButton
                                                                                                : mk::MiddleButton;
        keys = IsButtonDown(in.message) ? keys | bit : keys & ~bit;
    }
    m.wParam = keys;
    // A double click needs the same button on the same window, a class that asks for double
    // clicks, and a second press soon and near enough. The metrics are full widths centred on the
    // first press, hence the halves: a width of 4 allows 2 pixels to either side.
    if (IsButtonDown(in.message) && target->windowClass != nullptr &&
        (target->windowClass->style & cs::DoubleClicks) != 0 && s_LastClick.valid && s_LastClick.window == target &&
        s_LastClick.message == in.message && m.time - s_LastClick.time <= kDoubleClickMilliseconds &&
        std::abs(screen.x - s_LastClick.point.x) <= SystemMetric(sm::DoubleClickWidth) / 2 &&
        std::abs(screen.y - s_LastClick.point.y) <= SystemMetric(sm::DoubleClickHeight) / 2) {
        m.message = in.message + 2;   // the double-click number of that button
        doubleClick = true;
    }
    return true;
}

// The effects of handing out an input message: the key state, the click
// history, activation by a click.
void Consume(const InputMessage& in, const WindowMessage& m, bool routed, bool doubleClick)
{
    // Key state is recorded even for input that reached no window; otherwise a key released while
    // nothing has the focus would seem held from then on.
    if (in.message == msg::KeyDown || in.message == msg::KeyUp) {
        const int key = int(in.key & 0xFF);
        s_KeyDown[key] = in.message == msg::KeyDown ? 1 : 0;
        return;
    }
    const int key = ButtonKey(in.message);
    if (key < 0)
        return;
    s_KeyDown[key] = IsButtonDown(in.message) ? 1 : 0;
    if (!IsButtonDown(in.message))
        return;
    // A finished double click clears the history, so a third quick press is a plain press again
    // and starts a new pair. A press that went to no window cannot start one either.
    if (doubleClick) {
        s_LastClick.valid = false;
    } else {
        s_LastClick.valid = routed;
        s_LastClick.time = m.time;
        s_LastClick.point = Point{in.x, in.y};
        s_LastClick.window = routed ? m.window : nullptr;
        s_LastClick.message = in.message;
    }
    // A click brings its window's top-level window in front, unless it is a
    // tool window (menus and their like never take the activation).
    if (routed && winsys::CaptureWindow() == nullptr) {
        WindowObject* top = winsys::TopLevelOf(m.window);
        if (top != nullptr && top != winsys::ActiveWindowObject() && !(top->exStyle & wsx::ToolWindow) &&
            top->windowClass != winsys::FindClass(winsys::kMenuPopupClass))
            winsys::Activate(top, false);
    }
}

// Asked only through PeekOnce, right after PeekWindowMessage pumped the
// desktop's events: the input is read as that pump left it.
bool TakeInput(WindowMessage& out, WindowObject* filter, uint32_t first, uint32_t last, bool remove)
{
    uint32_t lo = msg::KeyFirst;
    uint32_t hi = msg::MouseWheel;
    // Narrows the caller's range to the input messages. If the two do not overlap, lo ends up
    // above hi and the backend is not asked at all.
    if (!(first == 0 && last == 0)) {
        lo = std::max(lo, first);
        hi = std::min(hi, last);
    }
    if (lo > hi)
        return false;
    Backend& backend = CurrentBackend();
    for (;;) {
        InputMessage in;
        // Looked at without removal first: whether it may be taken depends on where it is routed.
        if (!backend.PeekPumpedInput(lo, hi, false, &in))
            return false;
        WindowMessage m;
        bool doubleClick = false;
        const bool routed = Route(in, m, doubleClick);
        // Input for a window outside the filter stays at the front and hides what comes after it.
        // Skipping ahead would hand out input in the wrong order, and the key state would no
        // longer fit it.
        if (routed && filter != nullptr && !Matches(LiveWindow(m.window), filter))
            return false;
        // Input that no window wants is removed even on a mere look; left in place, this loop
        // would read it again for ever. Routed input that is only looked at leaves key state,
        // click history and activation untouched.
        if (remove || !routed) {
            InputMessage taken;
            backend.PeekPumpedInput(in.message, in.message, true, &taken);
            Consume(in, m, routed, doubleClick);
        }
        if (!routed)
            continue;
        out = m;
        return true;
    }
}

// A Paint is made up from needsPaint and never queued, so many invalidations give one message, and
// it is offered again until the flag is cleared. The filter must be the very window here; unlike
// Matches, it does not reach up through parents.
bool TakePaint(WindowMessage& out, WindowObject* filter)
{
    for (WindowObject* w : winsys::ZOrder()) {
        if (w->retired || !w->visible || w->minimized || !w->needsPaint)
            continue;
        if (filter != nullptr && filter != w)
            continue;
        out = WindowMessage{};
        out.window = w;
        out.message = msg::Paint;
        return true;
    }
    return false;
}

// The order is the priority: posted messages, input, paints, timers and last the quit. Work
// already queued is thus finished before a loop ends, and steady posting or input holds back
// paints and timers.
bool PeekOnce(WindowMessage& out, WindowObject* filter, uint32_t first, uint32_t last, bool remove)
{
    Backend& backend = CurrentBackend();
    if (TakePosted(out, filter, first, last, remove)) {
        // A posted message does not record when or where it was posted, so it gets the time and
        // pointer position of the moment it is found.
        out.time = backend.Milliseconds();
        int32_t x = 0;
        int32_t y = 0;
        backend.CursorPosition(x, y);
        out.point = Point{x, y};
        return true;
    }
    if (TakeInput(out, filter, first, last, remove))
        return true;
    if (InRange(msg::Paint, first, last) && TakePaint(out, filter)) {
        out.time = backend.Milliseconds();
        return true;
    }
    if (InRange(msg::Timer, first, last) && winsys::TakeTimer(out, filter, remove))
        return true;
    if (InRange(msg::Quit, first, last) && filter == nullptr) {
        std::lock_guard<std::mutex> guard(s_QueueLock);
        // Another thread may have posted since the posted messages were
        // looked at: those still come first.
        if (s_QuitPending && s_Posted.empty()) {
            out = WindowMessage{};
            out.message = msg::Quit;
            // Widened through the signed type, so an exit code of -1 fills the whole wParam and
            // comes back as -1 when RunMessageLoop narrows it.
            out.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(s_QuitCode));
            if (remove)
                s_QuitPending = false;
            return true;
        }
    }
    return false;
}

} // namespace

namespace winsys {

// Takes over a window that is out of use but may still be referenced by running handlers. It is
// destroyed later, by FreeRetired at the start of a fetch.
void Retire(std::unique_ptr<WindowObject> w)
{
    s_Retired.push_back(std::move(w));
}

void FreeRetired()
{
    if (s_DispatchDepth == 0 && s_ModalLoops.empty()) {
        s_Retired.clear();
        return;
    }
    // A loop of its own fetching with no handler running under it: the
    // windows made since it started are held by no frame outside it (they
    // did not exist when those frames were suspended), so they go now. A
    // menu's popups opened and closed while the bar stays in use for long
    // are freed so.
    if (s_ModalLoops.empty() || s_ModalLoops.back().dispatchDepth != s_DispatchDepth)
        return;
    // With firstWindow 8, retired windows numbered up to 7 move to the front and stay, and those
    // from 8 on are freed.
    const uint64_t first = s_ModalLoops.back().firstWindow;
    const auto made = std::stable_partition(s_Retired.begin(), s_Retired.end(),
                                            [first](const auto& w) { return w->serial < first; });
    // Moved out first: freeing a window must not meet the list half erased.
    std::vector<std::unique_ptr<WindowObject>> freed(std::make_move_iterator(made),
                                                     std::make_move_iterator(s_Retired.end()));
    s_Retired.erase(made, s_Retired.end());
}

uint64_t NextWindowSerial()
{
    return ++s_WindowSerial;
}

int DispatchDepth()
{
    return s_DispatchDepth;
}

ModalScope::ModalScope()
{
    EnterModalLoop();
}

ModalScope::~ModalScope()
{
    LeaveModalLoop();
}

// Clears the click history too: a new window may be given the same address, and its first press
// would otherwise pass as the second half of a double click.
void DropMessagesFor(WindowObject* w)
{
    std::lock_guard<std::mutex> guard(s_QueueLock);
    s_Posted.erase(std::remove_if(s_Posted.begin(), s_Posted.end(), [&](const Posted& p) { return p.window == w; }),
                   s_Posted.end());
    if (s_LastClick.window == w)
        s_LastClick.valid = false;
}

} // namespace winsys

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Only the live set is looked at here (it is guarded; any thread may
    // post). A window being destroyed meanwhile has its message dropped when
    // it is taken.
    if (window != nullptr && LiveWindow(window) == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(s_QueueLock);
        s_Posted.push_back(Posted{window, message, wParam, lParam});
    }
    // Called after the lock is released, so that a main thread blocked in WaitForEvents wakes and
    // finds the queue free.
    CurrentBackend().WakeEventWait();
    return true;
}

// On the window's own thread this is a direct call that passes neither the queue nor the filters.
// From another thread it blocks until the owner next fetches messages, so the caller must not hold
// anything the owner needs to get there. A dead or retired window gives 0.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    WindowObject* w = LiveWindow(window);
    if (w == nullptr)
        return 0;
    // The thread a window belongs to never changes once it is made.
    if (w->thread == std::this_thread::get_id())
        return w->retired ? 0 : winsys::Call(w, message, wParam, lParam);
    PendingSend send;
    send.window = w;
    send.message = message;
    send.wParam = wParam;
    send.lParam = lParam;
    std::unique_lock<std::mutex> lock(s_QueueLock);
    // Only the address is queued, so this frame must not be left before done is set. The wait
    // tests done first, which covers a delivery that finished before the wait began.
    s_Sends.push_back(&send);
    lock.unlock();
    CurrentBackend().WakeEventWait();
    lock.lock();
    send.finished.wait(lock, [&] { return send.done; });
    return send.result;
}

// Sets a flag instead of queueing a message. Requests made before it is taken merge into one quit
// that carries the last exit code.
void PostQuitRequest(int32_t exitCode)
{
    {
        std::lock_guard<std::mutex> guard(s_QueueLock);
        s_QuitPending = true;
        s_QuitCode = exitCode;
    }
    CurrentBackend().WakeEventWait();
}

// Takes the quit straight from the flag, ahead of anything still queued. exitCode is left alone
// when no quit is pending.
bool TakeQuitRequest(int32_t& exitCode)
{
    std::lock_guard<std::mutex> guard(s_QueueLock);
    if (!s_QuitPending)
        return false;
    s_QuitPending = false;
    exitCode = s_QuitCode;
    return true;
}

namespace {

// PeekWindowMessage; `beforeWait`: GetWindowMessage's look, which waits
// next when it finds nothing.
bool Peek(WindowMessage& out, WindowHandle filter, uint32_t first, uint32_t last, uint32_t flags, bool beforeWait)
{
    WindowObject* f = nullptr;
    if (filter != nullptr && (f = LiveWindow(filter)) == nullptr)
        return false;
    winsys::FreeRetired();
    DeliverSends();
    // A termination signal that arrived since the last look is served here,
    // on the main thread.
    ServeTerminationRequest();
    if (beforeWait)
        CurrentBackend().PumpEventsBeforeWait();
    else
        CurrentBackend().PumpEvents();
    // Delivered a second time for sends that arrived while events were pumped; their threads stand
    // still until then.
    DeliverSends();
    const bool remove = (flags & peek::Remove) != 0;
    for (;;) {
        if (!PeekOnce(out, f, first, last, remove))
            return false;
        // Filters see only messages that are really taken, and a swallowed one makes the loop look
        // for the next. Paint is exempt because it stays due until the window is painted:
        // swallowing it would bring it back without end. Quit is exempt so that no filter can keep
        // a loop from ending.
        if (remove && out.message != msg::Paint && out.message != msg::Quit && ApplyFilters(out))
            continue;
        return true;
    }
}

} // namespace

bool PeekWindowMessage(WindowMessage& out, WindowHandle filter, uint32_t first, uint32_t last, uint32_t flags)
{
    return Peek(out, filter, first, last, flags, false);
}

bool GetWindowMessage(WindowMessage& out, WindowHandle filter, uint32_t first, uint32_t last)
{
    Backend& backend = CurrentBackend();
    for (;;) {
        if (Peek(out, filter, first, last, peek::Remove, true))
            return out.message != msg::Quit;
        // Sleeps without limit unless a timer is running and the range admits timer messages; then
        // only until the next one is due. A timer the caller would not be given does not wake it.
        uint32_t wait = Backend::kWaitForever;
        uint32_t timerWait = 0;
        if (InRange(msg::Timer, first, last) && winsys::NextTimerWait(backend.Milliseconds(), timerWait))
            wait = timerWait;
        // When the backend gives up waiting, a quit is made up on the spot so that the loop ends
        // with kStalledLoopExitCode. The pending quit flag plays no part in it.
        if (!CurrentBackend().WaitForEvents(wait)) {
            out = WindowMessage{};
            out.message = msg::Quit;
            out.wParam = static_cast<uintptr_t>(static_cast<intptr_t>(kStalledLoopExitCode));
            return false;
        }
    }
}

intptr_t DispatchWindowMessage(const WindowMessage& message)
{
    // A timer without a window calls its procedure directly. The depth is raised around it as for
    // window procedures, so a fetch made inside it frees no window that outer frames may hold.
    if (message.message == msg::Timer && message.lParam != 0 && message.window == nullptr) {
        auto proc = reinterpret_cast<TimerProc>(message.lParam);
        ++s_DispatchDepth;
        proc(nullptr, msg::Timer, message.wParam, message.time);
        --s_DispatchDepth;
        return 0;
    }
    if (message.window == nullptr)
        return 0;
    WindowObject* w = LiveWindow(message.window);
    if (w == nullptr || w->retired)
        return 0;
    ++s_DispatchDepth;
    intptr_t result = 0;
    if (message.message == msg::Timer && message.lParam != 0) {
        auto proc = reinterpret_cast<TimerProc>(message.lParam);
        proc(message.window, msg::Timer, message.wParam, message.time);
    } else if (message.message == msg::Paint) {
        // Kept for comparison after the call. If the procedure itself marked a different area, the
        // rectangles differ and a further Paint follows. The window is looked up again because the
        // procedure may have destroyed it.
        const Rect before = w->updateRect;
        result = winsys::Call(w, msg::Paint, message.wParam, message.lParam);
        // A procedure that painted nothing and left the area as it was would
        // be handed the same Paint for ever: the area counts as painted.
        if ((w = LiveWindow(message.window)) != nullptr && w->needsPaint && w->paintDepth == 0 &&
            w->updateRect.left == before.left && w->updateRect.top == before.top &&
            w->updateRect.right == before.right && w->updateRect.bottom == before.bottom)
            ValidateWindowArea(w, nullptr);
    } else {
        result = winsys::Call(w, message.message, message.wParam, message.lParam);
    }
    --s_DispatchDepth;
    return result;
}

// Turns a key press into a character message and posts it. Posted messages come before input, so
// the character is handed out ahead of the next key. The press itself is not consumed; the caller
// still dispatches it.
bool TranslateKeyMessage(const WindowMessage& message)
{
    if (message.message != msg::KeyDown && message.message != msg::SysKeyDown)
        return false;
    const int key = int(message.wParam & 0xFF);
    const bool shift = Down(vk::Shift);
    const bool control = Down(vk::Control);
    int ch = -1;
    if (key >= 'A' && key <= 'Z') {
        // Control wins over Shift: with A, Control gives 1, Shift gives 'A' and neither gives 'a'.
        ch = control ? key - 'A' + 1 : shift ? key : key - 'A' + 'a';
    } else if (key >= '0' && key <= '9') {
        // Indexed by digit: Shift with 2 picks entry 2, '@'. With Control held a digit yields no
        // character.
        static const char kShifted[] = ")!@#$%^&*(";
        if (!control)
            ch = shift ? kShifted[key - '0'] : key;
    } else if (key >= 0x60 && key <= 0x69) {
        // Key 0x65 gives '5'. Neither Shift nor Control is looked at here.
        ch = '0' + (key - 0x60);
    } else {
        struct Pair {
            int key;
            char plain;
            char shifted;
        };
        static const Pair kKeys[] = {
            {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'}, {0xBE, '.', '>'},
            {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'}, {0xDC, '\\', '|'}, {0xDD, ']', '}'},
            {0xDE, '\'', '"'}, {0x6A, '*', '*'}, {0x6B, '+', '+'}, {0x6D, '-', '-'}, {0x6E, '.', '.'},
            {0x6F, '/', '/'},
        };
        switch (key) {
        case vk::Space: ch = ' '; break;
        case vk::Return: ch = control ? 10 : 13; break;
        case vk::Escape: ch = 27; break;
        case vk::Back: ch = control ? 127 : 8; break;
        case vk::Tab: ch = 9; break;
        default:
            if (!control)
                for (const Pair& p : kKeys)
                    if (p.key == key)
                        ch = shift ? p.shifted : p.plain;
            break;
        }
    }
    if (ch < 0)
        return false;
    // A system key press yields a SysChar. The press's lParam goes along, so the character carries
    // the same repeat and Alt bits.
    const uint32_t number = message.message == msg::SysKeyDown ? msg::SysChar : msg::Char;
    return PostWindowMessage(message.window, number, uintptr_t(ch), message.lParam);
}

// Reports posted messages and input only; a due paint, a timer or a pending quit does not count.
// Events are pumped only when nothing is posted.
bool MessagesWaiting()
{
    {
        std::lock_guard<std::mutex> guard(s_QueueLock);
        if (!s_Posted.empty())
            return true;
    }
    CurrentBackend().PumpEvents();
    return CurrentBackend().PeekInput(msg::KeyFirst, msg::MouseWheel, false, nullptr);
}

// Numbers start at 1 and are not used again after a removal, so an old number cannot remove
// somebody else's filter.
int InstallMessageFilter(MessageFilter filter)
{
    const int id = s_NextFilterId++;
    s_Filters.emplace_back(id, std::move(filter));
    return id;
}

bool RemoveMessageFilter(int id)
{
    auto it = std::find_if(s_Filters.begin(), s_Filters.end(), [&](const auto& f) { return f.first == id; });
    if (it == s_Filters.end())
        return false;
    s_Filters.erase(it);
    return true;
}

int32_t RunMessageLoop(const MessageLoopHooks& hooks)
{
    WindowMessage m;
    while (GetWindowMessage(m, nullptr, 0, 0)) {
        // Asked anew for each message, since the dialog may open, close or change while the loop
        // runs. A message the dialog takes reaches neither the accelerators nor the window.
        if (hooks.modelessDialog) {
            WindowHandle dialog = hooks.modelessDialog();
            if (dialog != nullptr && IsLiveWindow(dialog) && RouteDialogMessage(dialog, m))
                continue;
        }
        // Before the translation, so that a key used as an accelerator does not produce a
        // character as well.
        if (hooks.accelerators != nullptr && hooks.acceleratorWindow != nullptr &&
            TranslateAcceleratorFor(hooks.acceleratorWindow, hooks.accelerators, m))
            continue;
        TranslateKeyMessage(m);
        DispatchWindowMessage(m);
    }
    return static_cast<int32_t>(static_cast<intptr_t>(m.wParam));
}

bool RunModalLoop(const std::function<bool()>& done, WindowHandle dialog)
{
    EnterModalLoop();
    bool quit = false;
    WindowMessage m;
    // Checked before each fetch: if the condition already holds, no message is taken, and one that
    // becomes true in a handler ends the loop without waiting for another message.
    while (!done()) {
        if (!GetWindowMessage(m, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (dialog != nullptr && IsLiveWindow(dialog) && RouteDialogMessage(dialog, m))
            continue;
        TranslateKeyMessage(m);
        DispatchWindowMessage(m);
    }
    LeaveModalLoop();
    // Fetching the quit used it up, so it is posted again with the same code for the loop outside.
    // This comes after LeaveModalLoop, and false tells the caller that the loop ended without done
    // being met.
    if (quit)
        PostQuitRequest(static_cast<int32_t>(static_cast<intptr_t>(m.wParam)));
    return !quit;
}

int ModalLoopDepth()
{
    return int(s_ModalLoops.size());
}

// A held key gives -32768, which has only the top bit set, so callers can test for a negative
// value. The state is that of the input handed out so far; input still waiting does not show.
int16_t GetKeyStateNow(int virtualKey)
{
    return Down(virtualKey) ? int16_t(-32768) : int16_t(0);
}

} // namespace plat
