#include "Shell/AssertPresenter.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Files/ResourcePack.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Display.h"
#include "Platform/WindowSystem/MessageQueue.h"
#include "Platform/WindowSystem/Timer.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"

namespace {

constexpr const char* c_HostClass = "Cubbit Assertion Host";
// The host window's message: reports wait in the queue below.
constexpr uint32_t c_ShowReports = 0x8A0;
// The dialog looks at its report this often (it follows the library's
// countdown and sees when the library has closed it).
constexpr uintptr_t c_SyncTimer = 1;
constexpr uint32_t c_SyncPeriodMs = 50;

constexpr char c_ResumeText[] = "Program execution will attempt to resume in";
constexpr char c_SecondsText[] = "seconds.";

// One report, shared by the library's thread that asks and the main thread
// that shows it.
struct Report {
    std::string title;
    std::string text;
    std::string status;
    int seconds = -1;
    unsigned choices = 0;
    int answer = eAssertNoAnswer; // what the player chose, until taken
    bool over = false;            // the library closed the dialog
};

std::mutex s_Mutex;
std::deque<std::shared_ptr<Report>> s_Waiting;
plat::WindowHandle s_Host = nullptr;
// The report the calling thread's dialog shows.
thread_local std::shared_ptr<Report> t_Report;

const struct {
    int id;
    int answer;
} c_Buttons[] = {
    {c_AssertIgnoreButton, eAssertIgnore}, {c_AssertHoldButton, eAssertHold},
    {c_AssertDebugButton, eAssertDebug},   {c_AssertIgnoreAllButton, eAssertIgnoreAll},
    {c_AssertAbortButton, eAssertAbort},
};

// The dialog as the library's dialog resource lays it out.
const plat::DialogTemplate& DialogLayout()
{
    using Kind = plat::ControlKind;
    static const plat::DialogTemplate layout = [] {
        plat::DialogTemplate t;
        t.title = "Blurtcheck";
        t.width = 353;
        t.height = 207;
        t.font = "Tahoma";
        t.points = 8;
        auto add = [&t](Kind kind, int id, const char* text, int x, int y, int w, int h) {
            t.controls.push_back(plat::DialogControlTemplate{static_cast<int32_t>(kind), id, text, x, y, w, h});
        };
        add(Kind::TextView, c_AssertReportText, "", 10, 10, 333, 132);
        add(Kind::Static, c_AssertResumeText, c_ResumeText, 72, 152, 142, 10);
        add(Kind::CenteredStatic, c_AssertCountdown, "30", 214, 151, 22, 13);
        add(Kind::Static, c_AssertSecondsText, c_SecondsText, 239, 153, 30, 10);
        add(Kind::DefPushButton, c_AssertIgnoreButton, "&Ignore", 68, 179, 36, 14);
        add(Kind::PushButton, c_AssertHoldButton, "&Hold", 113, 179, 36, 14);
        add(Kind::PushButton, c_AssertDebugButton, "&Debug", 158, 179, 36, 14);
        add(Kind::PushButton, c_AssertIgnoreAllButton, "Ignore A&ll", 203, 179, 36, 14);
        add(Kind::PushButton, c_AssertAbortButton, "&Abort", 248, 179, 36, 14);
        return t;
    }();
    return layout;
}

// The report uses CR LF line ends; the text view breaks lines at LF.
std::string WithoutCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

Report* ReportOf(plat::WindowHandle dialog)
{
    return reinterpret_cast<Report*>(plat::GetWindowUserData(dialog));
}

// Brings the dialog up to the report: the countdown or the suspended line,
// the buttons on offer; ends it once the library has closed it.
void Follow(plat::WindowHandle dialog)
{
    Report* report = ReportOf(dialog);
    if (report == nullptr)
        return;
    Report now;
    {
        std::lock_guard<std::mutex> guard(s_Mutex);
        now = *report;
    }
    if (now.over) {
        plat::EndModalDialog(dialog, eAssertIgnore);
        return;
    }
    plat::SetWindowLabel(dialog, now.title.c_str());
    const bool counting = now.seconds >= 0;
    plat::SetDialogItemText(dialog, c_AssertResumeText, counting ? c_ResumeText : now.status.c_str());
    if (counting)
        plat::SetDialogItemInt(dialog, c_AssertCountdown, now.seconds);
    for (int id : {c_AssertCountdown, c_AssertSecondsText})
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, id), counting ? plat::kShowNormal : plat::kShowHide);
    for (const auto& button : c_Buttons)
        plat::EnableDialogItem(dialog, button.id, (now.choices & (1u << button.answer)) != 0);
}

intptr_t ReportDialogProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::InitDialog: {
        plat::SetWindowUserData(dialog, lParam);
        {
            std::lock_guard<std::mutex> guard(s_Mutex);
            plat::SetDialogItemText(dialog, c_AssertReportText,
                                    WithoutCarriageReturns(ReportOf(dialog)->text).c_str());
        }
        Follow(dialog);
        // Centred on the screen, in front of everything.
        plat::Rect frame;
        if (plat::GetWindowScreenRect(dialog, frame)) {
            const plat::DisplayInfo display = plat::GetDisplayInfo();
            const int x = (display.width - (frame.right - frame.left)) / 2;
            const int y = (display.height - (frame.bottom - frame.top)) / 2;
            plat::PlaceWindow(dialog, plat::kTopMost, x, y, 0, 0, plat::swp::NoSize);
        }
        plat::SetWindowTimer(dialog, c_SyncTimer, c_SyncPeriodMs);
        return 1;
    }
    case plat::msg::Timer:
        if (wParam == c_SyncTimer)
            Follow(dialog);
        return 1;
    case plat::msg::Command: {
        // Only the buttons end the dialog: Escape and the close box do not.
        Report* report = ReportOf(dialog);
        for (const auto& button : c_Buttons) {
            if (static_cast<int>(plat::LowHalf(wParam)) != button.id || report == nullptr)
                continue;
            std::lock_guard<std::mutex> guard(s_Mutex);
            if ((report->choices & (1u << button.answer)) == 0)
                break;
            report->answer = button.answer;
            // Hold waits for the library to stop the countdown.
            if (button.answer != eAssertHold)
                plat::EndModalDialog(dialog, button.answer);
        }
        return 1;
    }
    default:
        return 0;
    }
}

intptr_t HostProc(plat::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != c_ShowReports)
        return plat::DefaultWindowProc(window, message, wParam, lParam);
    for (;;) {
        std::shared_ptr<Report> report;
        {
            std::lock_guard<std::mutex> guard(s_Mutex);
            if (s_Waiting.empty())
                break;
            report = s_Waiting.front();
            s_Waiting.pop_front();
        }
        const intptr_t result = plat::RunModalDialogFrom(DialogLayout(), c_AssertDialogId, nullptr, &ReportDialogProc,
                                                         reinterpret_cast<intptr_t>(report.get()));
        std::lock_guard<std::mutex> guard(s_Mutex);
        if (result < 0 && report->answer == eAssertNoAnswer)
            report->answer = eAssertNotShown;
    }
    return 0;
}

} // namespace

bool InstallAssertPresenter()
{
    RemoveAssertPresenter();
    plat::WindowClassDef def;
    def.name = c_HostClass;
    def.proc = &HostProc;
    plat::RegisterWindowClass(def);
    plat::WindowHandle host =
        plat::CreateWindowOf(c_HostClass, "", plat::ws::Popup, 0, -100, -100, 1, 1, nullptr, nullptr, nullptr);
    std::lock_guard<std::mutex> guard(s_Mutex);
    s_Host = host;
    return host != nullptr;
}

void RemoveAssertPresenter()
{
    plat::WindowHandle host;
    {
        std::lock_guard<std::mutex> guard(s_Mutex);
        host = s_Host;
        s_Host = nullptr;
    }
    if (host != nullptr && plat::IsLiveWindow(host))
        plat::DestroyWindowObject(host);
}

void PumpAssertReports()
{
    plat::WindowHandle host;
    {
        std::lock_guard<std::mutex> guard(s_Mutex);
        host = s_Host;
    }
    // Only the request itself: the dialog's own loop serves the rest, as
    // every modal dialog's does.
    plat::WindowMessage message;
    if (host != nullptr && plat::PeekWindowMessage(message, host, c_ShowReports, c_ShowReports, plat::peek::Remove))
        plat::DispatchWindowMessage(message);
}

int PresentAssertReport(const char* title, const char* report, const char* status, int countdownSeconds,
                        unsigned choices)
{
    std::unique_lock<std::mutex> guard(s_Mutex);
    if (choices == 0) {
        // The countdown ended the dialog: the main thread takes it down.
        if (t_Report != nullptr)
            t_Report->over = true;
        t_Report.reset();
        return eAssertNoAnswer;
    }
    if (t_Report == nullptr) {
        if (s_Host == nullptr)
            return eAssertNotShown;
        auto fresh = std::make_shared<Report>();
        fresh->title = title != nullptr ? title : "";
        fresh->text = report != nullptr ? report : "";
        fresh->status = status != nullptr ? status : "";
        fresh->seconds = countdownSeconds;
        fresh->choices = choices;
        s_Waiting.push_back(fresh);
        t_Report = fresh;
        const plat::WindowHandle host = s_Host;
        guard.unlock();
        if (!plat::PostWindowMessage(host, c_ShowReports, 0, 0)) {
            guard.lock();
            std::erase(s_Waiting, fresh);
            t_Report.reset();
            return eAssertNotShown;
        }
        return eAssertNoAnswer;
    }
    Report& shown = *t_Report;
    shown.title = title != nullptr ? title : "";
    shown.status = status != nullptr ? status : "";
    shown.seconds = countdownSeconds;
    shown.choices = choices;
    const int answer = shown.answer;
    if (answer == eAssertNoAnswer)
        return eAssertNoAnswer;
    shown.answer = eAssertNoAnswer;
    // After Hold the same dialog goes on, suspended.
    if (answer != eAssertHold)
        t_Report.reset();
    return answer;
}
