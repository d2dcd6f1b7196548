/*
 * The backend plays the user and the desktop from a script: input comes from a queue, time is a
 * counter that moves only when stepped or waited on, and boxes, dialogs and menus are answered
 * from queued answers. When one of these opens, its callback logs it and schedules an action under
 * a key; the modal loop's call to WaitForEvents then moves the clock to that action and runs it.
 * The matching end callback cancels what is left under the key and writes the actual result into
 * the log. Foreign windows are table entries of sizes and embeddings.
 */
#include "Platform/headless/HeadlessBackend.h"

#include <chrono>
#include <utility>

#include "Platform/NativeWindows.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"

namespace plat {

namespace {

// How long a loop with nothing scheduled waits for another thread to post
// before it gives up (real time).
constexpr auto kStallWait = std::chrono::seconds(1);

bool IsMouse(uint32_t message)
{
    return message >= msg::MouseFirst && message <= msg::MouseWheel;
}

// The scripted cursor-speed device that fails every call.
class FailingCursorSpeedDevice : public DeviceEndpoint {
public:
    bool Control(uint32_t, const void*, uint32_t, void*, uint32_t, uint32_t& returned, uint32_t& error) override
    {
        returned = 0;
        error = deverr::DeviceNotFunctioning;
        return false;
    }
    bool Close(uint32_t& error) override
    {
        error = deverr::DeviceNotFunctioning;
        return false;
    }
};

// The working device, each call written to the shared record first.
class RecordingCursorSpeedDevice : public CursorSpeedDevice {
public:
    explicit RecordingCursorSpeedDevice(std::shared_ptr<std::vector<DeviceCallRecord>> calls)
        : m_Calls(std::move(calls))
    {
    }
    // Recorded before the base class handles it, so a call the device refuses is in the record
    // too. A null input leaves the recorded bytes empty whatever inSize says.
    bool Control(uint32_t code, const void* in, uint32_t inSize, void* out, uint32_t outSize, uint32_t& returned,
                 uint32_t& error) override
    {
        DeviceCallRecord call;
        call.code = code;
        if (in != nullptr)
            call.in.assign(static_cast<const uint8_t*>(in), static_cast<const uint8_t*>(in) + inSize);
        call.outSize = outSize;
        m_Calls->push_back(std::move(call));
        return CursorSpeedDevice::Control(code, in, inSize, out, outSize, returned, error);
    }
    bool Close(uint32_t& error) override
    {
        // A close appears in the record as an entry with default fields.
        m_Calls->push_back(DeviceCallRecord{});
        return CursorSpeedDevice::Close(error);
    }

private:
    std::shared_ptr<std::vector<DeviceCallRecord>> m_Calls;
};

} // namespace

std::unique_ptr<DeviceEndpoint> HeadlessBackend::OpenCursorSpeedDevice(uint32_t& error)
{
    // Counts attempts, including those the script refuses.
    ++m_DeviceOpens;
    switch (m_CursorSpeedScript) {
    case CursorSpeedScript::Absent: error = deverr::FileNotFound; return nullptr;
    case CursorSpeedScript::Refusing: error = deverr::NotSupported; return nullptr;
    case CursorSpeedScript::Failing: return std::make_unique<FailingCursorSpeedDevice>();
    case CursorSpeedScript::Recording: return std::make_unique<RecordingCursorSpeedDevice>(m_DeviceCalls);
    }
    error = deverr::FileNotFound;
    return nullptr;
}

// Takes the oldest message within first..last, both included; messages outside the range keep
// their place. Without remove, neither the queue nor the pointer position changes, and out may be
// null to ask only whether there is one.
bool HeadlessBackend::PeekInput(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    for (auto it = m_Input.begin(); it != m_Input.end(); ++it) {
        if (it->message < first || it->message > last)
            continue;
        if (out != nullptr)
            *out = *it;
        if (remove) {
            // The pointer is where the mouse message taken last put it.
            if (IsMouse(it->message)) {
                m_CursorX = it->x;
                m_CursorY = it->y;
            }
            m_Input.erase(it);
        }
        return true;
    }
    return false;
}

void HeadlessBackend::PostInput(const InputMessage& message)
{
    m_Input.push_back(message);
}

// The move comes first, so the button messages arrive with the pointer already reported at that
// place.
void HeadlessBackend::PostClick(int32_t x, int32_t y, bool right)
{
    InputMessage m;
    m.x = x;
    m.y = y;
    m.message = msg::MouseMove;
    PostInput(m);
    m.message = right ? msg::RightButtonDown : msg::LeftButtonDown;
    PostInput(m);
    m.message = right ? msg::RightButtonUp : msg::LeftButtonUp;
    PostInput(m);
}

// The keys carry the pointer position known at posting time. Mouse messages still waiting in the
// queue have not moved it yet.
void HeadlessBackend::PostKey(int virtualKey)
{
    InputMessage m;
    m.key = uint32_t(virtualKey);
    m.x = m_CursorX;
    m.y = m_CursorY;
    m.message = msg::KeyDown;
    PostInput(m);
    m.message = msg::KeyUp;
    PostInput(m);
}

void HeadlessBackend::PostClickOn(WindowHandle window, bool right)
{
    Rect r;
    if (!GetWindowScreenRect(window, r))
        return;
    // Children and top-level windows alike: the middle of the client area
    // for a top-level window (below what the layer draws above it).
    Point inside{0, 0};
    Rect client;
    if (GetWindowClientRect(window, client)) {
        // A 200 x 100 client area gives (100, 50), which is then converted to the screen, as input
        // positions are screen coordinates.
        inside = Point{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
        ClientToScreenPoint(window, inside);
    } else {
        inside = Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    PostClick(inside.x, inside.y, right);
}

// The due time is the low 32 bits of the clock and may wrap; WaitForEvents compares it by signed
// difference. The newest action goes to the back, where it is looked at first.
void HeadlessBackend::Schedule(const void* key, uint32_t afterMilliseconds, std::function<void()> act)
{
    m_Actions.push_back(ScriptedAction{static_cast<uint32_t>(m_Now) + afterMilliseconds, key, std::move(act)});
}

void HeadlessBackend::Cancel(const void* key)
{
    for (auto it = m_Actions.begin(); it != m_Actions.end();)
        it = it->key == key ? m_Actions.erase(it) : it + 1;
}

// Only the newest action is considered, so an inner dialog's answer runs before that of the dialog
// beneath it, even if the older one is due earlier. While an action is pending, the wait moves the
// clock and never blocks: at 1000 with an action due at 1050, a timeout of 20 leads to 1020, an
// endless one to 1050. The action itself runs on a later call, once it is due. False means that
// nothing is scheduled and no thread woke the loop in time.
bool HeadlessBackend::WaitForEvents(uint32_t timeoutMs)
{
    if (!m_Actions.empty()) {
        ScriptedAction& next = m_Actions.back();
        // The signed difference keeps the order right across the wrap: with the clock at
        // 0xFFFFFFFE and an action due at 5, it is -7, so the action is not due yet.
        if (static_cast<int32_t>(static_cast<uint32_t>(m_Now) - next.due) >= 0) {
            // Moved out and removed before it runs, because the action may schedule or cancel
            // others, which changes the vector and would leave the reference dangling.
            std::function<void()> act = std::move(next.act);
            m_Actions.pop_back();
            act();
            // The loop that waits looks at its state again.
            PostWindowMessage(nullptr, msg::Null, 0, 0);
            return true;
        }
        const uint32_t untilAction = next.due - static_cast<uint32_t>(m_Now);
        m_Now += timeoutMs != kWaitForever && timeoutMs < untilAction ? timeoutMs : untilAction;
        return true;
    }
    {
        std::unique_lock<std::mutex> lock(m_WakeLock);
        // A wake that came before this wait is used up here, and the clock stays where it is.
        if (m_Woken) {
            m_Woken = false;
            return true;
        }
        if (timeoutMs == kWaitForever) {
            // Only another thread can bring something now.
            if (!m_WakeSignal.wait_for(lock, kStallWait, [this] { return m_Woken; }))
                return false;
            m_Woken = false;
            return true;
        }
    }
    // With no action and no wake, the full timeout passes at once on the stepped clock, without
    // real waiting.
    m_Now += timeoutMs;
    return true;
}

void HeadlessBackend::WakeEventWait()
{
    std::lock_guard<std::mutex> guard(m_WakeLock);
    // The flag is set under the lock and stays set until a wait takes it, so a wake sent while
    // nobody waits is not lost.
    m_Woken = true;
    m_WakeSignal.notify_all();
}

namespace {

// The answer of a message box's first button.
int FirstButton(uint32_t style)
{
    // Only the type bits decide; the other bits of the style are masked off.
    switch (style & mb::TypeMask) {
    case mb::AbortRetryIgnore: return kIdAbort;
    case mb::YesNoCancel:
    case mb::YesNo: return kIdYes;
    case mb::RetryCancel: return kIdRetry;
    default: return kIdOk;
    }
}

} // namespace

HeadlessBackend::HeadlessBackend()
{
    SetDialogScript(this);
}

HeadlessBackend::~HeadlessBackend()
{
    // Another script may have been installed since, and that one must stay.
    if (CurrentDialogScript() == this)
        SetDialogScript(nullptr);
}

// Takes the next queued answer and its delay, or the first button with no delay when none is
// queued. The log entry holds this planned answer until MessageBoxEnded replaces it with the
// actual one. A box that is not shown is logged but never put among the open ones.
int HeadlessBackend::MessageBoxAsked(const char* text, const char* caption, uint32_t style, bool shown)
{
    int answer = FirstButton(style);
    uint32_t after = 0;
    if (!m_BoxAnswers.empty()) {
        answer = m_BoxAnswers.front().first;
        after = m_BoxAnswers.front().second;
        m_BoxAnswers.pop_front();
    }
    // The log's size before the push is the index the new record gets just below.
    if (shown)
        m_OpenBoxes.push_back(OpenBox{m_BoxLog.size(), after, nullptr});
    m_BoxLog.push_back(MessageBoxRecord{caption, text, style, answer});
    return answer;
}

// Boxes nest, so the window belongs to the open box added last. Its handle becomes the key under
// which the closing action can be cancelled.
void HeadlessBackend::MessageBoxShown(WindowHandle box, int answer)
{
    if (m_OpenBoxes.empty())
        return;
    m_OpenBoxes.back().box = box;
    Schedule(box, m_OpenBoxes.back().after, [box, answer] { EndModalDialog(box, answer); });
}

void HeadlessBackend::MessageBoxEnded(int result)
{
    if (m_OpenBoxes.empty())
        return;
    const OpenBox open = m_OpenBoxes.back();
    m_OpenBoxes.pop_back();
    // The box may have ended by other means before its scheduled answer ran; without this the
    // action would later try to end a window that is gone.
    Cancel(open.box);
    if (open.logIndex < m_BoxLog.size())
        m_BoxLog[open.logIndex].answer = result;
}

DialogAction ClickControl(int id)
{
    return [id](WindowHandle dialog) {
        WindowHandle control = GetDialogItem(dialog, id);
        if (control == nullptr)
            return;
        // The check mark is flipped before the command is sent, so the dialog's handler reads the
        // new state.
        if (ControlKindOf(control) == ControlKind::CheckBox)
            SetItemChecked(dialog, id, !IsItemChecked(dialog, id));
        SendDialogMessage(dialog, msg::Command, MakeParam(uint32_t(id), notify::Clicked),
                          reinterpret_cast<intptr_t>(control));
    };
}

DialogAction PressInControl(int id)
{
    return [id](WindowHandle dialog) {
        WindowHandle control = GetDialogItem(dialog, id);
        Rect r;
        if (control == nullptr || !GetWindowClientRect(control, r))
            return;
        const intptr_t middle = PointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendWindowMessage(control, msg::LeftButtonDown, uintptr_t(vk::LeftButton), middle);
        // The handler of the press may have destroyed the control, in which case no release is
        // sent.
        if (IsLiveWindow(control))
            SendWindowMessage(control, msg::LeftButtonUp, 0, middle);
    };
}

// A vertical scroll bar sends VScroll; a control of any other kind sends HScroll.
DialogAction ScrollControl(int id, uint32_t code, uint16_t thumb)
{
    return [id, code, thumb](WindowHandle dialog) {
        WindowHandle control = GetDialogItem(dialog, id);
        if (control == nullptr)
            return;
        const uint32_t message = ControlKindOf(control) == ControlKind::VScrollBar ? msg::VScroll : msg::HScroll;
        SendDialogMessage(dialog, message, MakeParam(code, thumb), reinterpret_cast<intptr_t>(control));
    };
}

DialogAction TypeIntoControl(int id, const std::string& text)
{
    return [id, text](WindowHandle dialog) {
        for (char ch : text) {
            // Looked up again for each character, since handling the previous one may have removed
            // the control.
            WindowHandle control = GetDialogItem(dialog, id);
            if (control == nullptr)
                return;
            // The cast to an unsigned byte keeps characters above 127 from being sign-extended
            // where char is signed: 0xE9 arrives as 233.
            SendWindowMessage(control, msg::Char, uint8_t(ch), 0);
        }
    };
}

DialogAction PasteIntoControl(int id, const std::string& text)
{
    return [id, text](WindowHandle dialog) {
        // The pointer refers to the action's own copy of the text, which lives while the message
        // is being sent.
        if (WindowHandle control = GetDialogItem(dialog, id))
            SendWindowMessage(control, msg::Paste, 0, reinterpret_cast<intptr_t>(text.c_str()));
    };
}

// The dialog is recorded as it looks before any scripted change. Its answer is only scheduled here
// and runs later from WaitForEvents, inside the dialog's own loop.
void HeadlessBackend::DialogShown(const DialogView& view)
{
    DialogRecord record;
    record.id = view.id;
    record.title = GetWindowLabel(view.dialog);
    record.topMost = IsTopMost(view.dialog);
    GetWindowScreenRect(view.dialog, record.window);
    for (WindowHandle control : DialogControls(view.dialog)) {
        int id = GetControlId(control);
        record.texts[id] = GetWindowLabel(control);
        Rect r;
        GetWindowScreenRect(control, r);
        // Control rectangles are logged in the dialog's client coordinates. With the client origin
        // at (100, 80), a control at (110, 100)-(170, 120) on the screen has its corner at (10,
        // 20) and is logged as (10, 20)-(70, 40).
        Point corner{r.left, r.top};
        ScreenToClientPoint(view.dialog, corner);
        record.controls[id] = Rect{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
        ControlKind kind = ControlKindOf(control);
        if ((kind == ControlKind::PushButton || kind == ControlKind::DefPushButton) && IsWindowShown(control))
            record.visibleButtons.push_back(id);
        if (kind == ControlKind::CheckBox)
            record.checks[id] = IsItemChecked(view.dialog, id);
    }
    // The index is taken before the push, so it points at the record added next; DialogFinished
    // uses it to fill in the result.
    m_OpenDialogRecords[view.dialog] = m_DialogLog.size();
    m_DialogLog.push_back(record);

    DialogAnswer answer;
    if (!m_DialogAnswers.empty()) {
        answer = m_DialogAnswers.front();
        m_DialogAnswers.pop_front();
    }
    WindowHandle dialog = view.dialog;
    // Handle and answer are captured by value, because the view and the local answer are gone when
    // this runs. Texts and checks are set first, then the actions run in order, and the press
    // comes last, so its handler sees all of them.
    Schedule(dialog, answer.afterMilliseconds, [dialog, answer] {
        for (const auto& [id, text] : answer.texts)
            SetDialogItemText(dialog, id, text.c_str());
        for (const auto& [id, checked] : answer.checks)
            SetItemChecked(dialog, id, checked);
        // Each action can end the dialog, so this is asked again before the next one; the rest are
        // then skipped, and so is the press.
        for (const DialogAction& action : answer.actions)
            if (!DialogEnded(dialog))
                action(dialog);
        if (DialogEnded(dialog))
            return;
        // A press of 0 stands for closing the dialog instead of sending a command.
        if (answer.press != 0)
            SendDialogMessage(dialog, msg::Command, static_cast<uintptr_t>(answer.press), 0);
        else
            SendDialogMessage(dialog, msg::Close, 0, 0);
        // A handler that did not end the dialog is closed, then given up on.
        if (!DialogEnded(dialog))
            SendDialogMessage(dialog, msg::Close, 0, 0);
        // The last resort, which keeps a dialog that ignores both its command and the close from
        // holding up its modal loop.
        if (!DialogEnded(dialog))
            EndModalDialog(dialog, kIdCancel);
    });
}

void HeadlessBackend::DialogFinished(const DialogView& view, intptr_t result)
{
    // A dialog that ended before its answer was due must not receive that answer later.
    Cancel(view.dialog);
    auto it = m_OpenDialogRecords.find(view.dialog);
    if (it == m_OpenDialogRecords.end())
        return;
    if (it->second < m_DialogLog.size())
        m_DialogLog[it->second].result = result;
    m_OpenDialogRecords.erase(it);
}

// Modeless dialogs are only logged: they take no queued answer, schedule nothing and are not
// entered among the open records, so DialogFinished finds no record of theirs to update.
void HeadlessBackend::ModelessDialogCreated(const DialogView& view)
{
    DialogRecord record;
    record.id = view.id;
    record.modeless = true;
    record.title = GetWindowLabel(view.dialog);
    GetWindowScreenRect(view.dialog, record.window);
    for (WindowHandle control : DialogControls(view.dialog)) {
        const int id = GetControlId(control);
        record.texts[id] = GetWindowLabel(control);
        if (ControlKindOf(control) == ControlKind::CheckBox)
            record.checks[id] = IsItemChecked(view.dialog, id);
    }
    m_DialogLog.push_back(record);
}

void HeadlessBackend::MenuTrackingStarted(const MenuView& view)
{
    MenuRecord record;
    record.owner = view.owner;
    record.menuBar = view.menuBar;
    const int count = MenuItemCount(view.menu);
    for (int i = 0; i < count; ++i)
        record.items.push_back(GetMenuEntryText(view.menu, uint32_t(i), mf::ByPosition));
    // Makes room first, so the log holds at most kLogRecords menus and the newest is at the back,
    // where MenuTrackingEnded looks for it.
    if (m_MenuLog.size() == kLogRecords)
        m_MenuLog.pop_front();
    m_MenuLog.push_back(record);
    int32_t choice = 0;
    if (!m_MenuChoices.empty()) {
        choice = m_MenuChoices.front();
        m_MenuChoices.pop_front();
    }
    // The log's address serves merely as a unique key for Cancel. With a delay of 0 the choice is
    // made at the menu loop's next wait. A choice of 0, or one the menu does not accept, ends the
    // tracking so that the loop cannot hang.
    Schedule(&m_MenuLog, 0, [choice] {
        if (choice == 0 || !ChooseTrackedMenuItem(choice))
            EndMenuTracking();
    });
}

void HeadlessBackend::MenuTrackingEnded(const MenuView&, int32_t chosen)
{
    Cancel(&m_MenuLog);
    if (!m_MenuLog.empty())
        m_MenuLog.back().chosen = chosen;
}

// The first registration only stores the size; registering a known id again acts as a resize and
// tells each window embedded in it.
void HeadlessBackend::RegisterForeignWindow(uint32_t id, int32_t width, int32_t height)
{
    const bool known = m_Foreign.count(id) != 0;
    m_Foreign[id] = ForeignSize{width, height};
    if (!known)
        return;
    // Collected first: resizing runs the program's handlers, which may
    // destroy windows.
    std::vector<WindowHandle> inside;
    for (const auto& [window, foreign] : m_Embedded)
        if (foreign == id)
            inside.push_back(window);
    for (WindowHandle window : inside)
        NativeWindowResized(window, width, height);
}

// The windows embedded in it are asked to close by posted messages, so their handlers do not run
// while the table is being walked. Their entries go at once, and EmbeddedIn answers 0 for them
// from then on.
void HeadlessBackend::RemoveForeignWindow(uint32_t id)
{
    m_Foreign.erase(id);
    for (auto it = m_Embedded.begin(); it != m_Embedded.end();) {
        if (it->second != id) {
            ++it;
            continue;
        }
        PostWindowMessage(it->first, msg::Close, 0, 0);
        it = m_Embedded.erase(it);
    }
}

uint32_t HeadlessBackend::EmbeddedIn(WindowHandle window) const
{
    auto it = m_Embedded.find(window);
    return it != m_Embedded.end() ? it->second : 0;
}

// On false, width and height are left as they were.
bool HeadlessBackend::ForeignWindowSize(uint32_t foreignWindow, int32_t& width, int32_t& height)
{
    auto it = m_Foreign.find(foreignWindow);
    if (it == m_Foreign.end())
        return false;
    width = it->second.width;
    height = it->second.height;
    return true;
}

// Refuses an id that is not registered, and a window that is already embedded, even in the same
// foreign window.
bool HeadlessBackend::EmbedNativeWindow(WindowHandle window, uint32_t foreignWindow)
{
    if (m_Foreign.count(foreignWindow) == 0 || m_Embedded.count(window) != 0)
        return false;
    m_Embedded[window] = foreignWindow;
    return true;
}

} // namespace plat
