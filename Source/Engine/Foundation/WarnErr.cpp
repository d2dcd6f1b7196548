#include "Foundation/WarnErr.h"
#include "Foundation/WarnErrShell.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/PathUtil.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/ProgramStrings.h"
#include "Platform/Widgets/Dialog.h"

int WarnErr::s_ErrorCaptionID = 0;
int WarnErr::s_ErrorPrologID = 0;
uint32_t WarnErr::s_ErrorStyle = 0;
bool* WarnErr::s_ShutOff = nullptr;

namespace {

// The warnings put off until after the frame (or start-up), each with its
// own copy of the text, caption and switch: the error strings it was made
// in are used again by whatever is reported before it shows. The shell
// keeps one request for them; when it comes, every warning put off shows,
// oldest first, so that a later one (the sound engine's notice at start-up)
// does not take the place of an earlier one (no speech recogniser).
struct DeferredWarning {
    std::string text;
    std::string caption;
    bool* shutOff = nullptr;
};

std::deque<DeferredWarning>& PendingWarnings()
{
    static std::deque<DeferredWarning> warnings;
    return warnings;
}

constexpr int cCaptionSize = 256;
constexpr int cPrologSize = 1024;
constexpr int cErrorTextSize = 512;
constexpr int cWarningTextSize = 1024;
constexpr int cSmartTextSize = 512;

constexpr int cCheckDontShow = 1105;
constexpr int cStaticMessage = 1106;
constexpr uint32_t cStopIcon = 0x10;
constexpr uint32_t cTaskModalTopMost = 0x42000;

// Answer flags of the warning dialog.
constexpr int cFlagYesNo = 1;
constexpr int cFlagOkCancel = 2;
constexpr int cFlagOnTop = 8;

// Nothing is shown while the screen-saver area owns the screen or the program
// runs as the system's screen saver.
bool InScreenSaver()
{
    return (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) ||
           (g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode);
}

// Fills an error text's "%s" placeholders with the two parameters, in order
// ("%%" is a percent sign; anything else is copied as it stands). The result
// is cut to the buffer.
void FormatErrorText(char* out, size_t size, const char* format, const char* param1, const char* param2)
{
    if (size == 0)
        return;
    const char* params[2] = {param1 != nullptr ? param1 : "", param2 != nullptr ? param2 : ""};
    int next = 0;
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            const char* value = next < 2 ? params[next] : "";
            ++next;
            for (const char* v = value; *v != '\0'; ++v)
                put(*v);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

// Appends a text to a zero-terminated buffer, cutting it to the buffer.
int LoadString(int id, char* buffer, int size)
{
    return plat::LoadProgramString(id, buffer, size);
}

// Before a box or dialog opens: one more modal dialog, no latched mouse
// buttons, and the next frame tick is skipped.
void EnterModal()
{
    if (g_ShlGlobals != nullptr)
        ++g_ShlGlobals->m_interfaceActive;
    warnshell::ReleaseMouseButtons();
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
}

void LeaveModal()
{
    if (g_ShlGlobals != nullptr)
        --g_ShlGlobals->m_interfaceActive;
    XApex::ClearError();
}

plat::WindowHandle MainWindow()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_hMainWindow : nullptr;
}

int ShowOrDefer(int captionId, int prologId, uint32_t style)
{
    if (warnshell::InDrawFrame()) {
        WarnErr::s_ErrorCaptionID = captionId;
        WarnErr::s_ErrorPrologID = prologId;
        WarnErr::s_ErrorStyle = style == WarnErr::cDefaultStyle ? 0 : style;
        warnshell::RequestEngineError();
        return -2;
    }
    return WarnErr::DoErrorMessage(captionId, prologId, style == WarnErr::cDefaultStyle ? cStopIcon : style);
}

} // namespace

int WarnErr::DoErrorMessage(int captionId, int prologId, uint32_t style)
{
    if (g_ShlGlobals == nullptr)
        return -1;
    if (InScreenSaver())
        return -1;
    char caption[cCaptionSize];
    char prolog[cPrologSize];
    char errorFormat[cErrorTextSize];
    char errorText[cErrorTextSize];
    LoadString(captionId, caption, sizeof caption);
    LoadString(prologId, prolog, sizeof prolog);
    LoadString(ErrorTextStringId(XApex::theirError), errorFormat, sizeof errorFormat);
    FormatErrorText(errorText, sizeof errorText, errorFormat, XApex::theirErrorParamString1,
        XApex::theirErrorParamString2);
    AppendBounded(prolog, sizeof prolog, errorText);

    EnterModal();
    int answer = plat::ShowMessageBox(nullptr, prolog, caption, style | cTaskModalTopMost);
    LeaveModal();
    return answer;
}

std::string WarnErr::CurrentErrorLine()
{
    char format[cErrorTextSize];
    char text[cErrorTextSize];
    LoadString(ErrorTextStringId(XApex::theirError), format, sizeof format);
    FormatErrorText(text, sizeof text, format, XApex::theirErrorParamString1, XApex::theirErrorParamString2);
    // The texts break their lines with LF CR pairs; one line keeps one space.
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        const bool blank = *p == '\n' || *p == '\r' || *p == ' ';
        if (!blank)
            line += *p;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

int WarnErr::CantRunMessage()
{
    // Also on the standard error, as one line: the box may not be seen (the
    // screen saver shows none, a desktop may hide it).
    std::fprintf(stderr, "Cubbit: could not run (error %d): %s\n", static_cast<int>(XApex::theirError),
                 CurrentErrorLine().c_str());
    return DoErrorMessage(5500, 5501, 0x40010);
}

int WarnErr::EngineErrorMessage()
{
    return DoErrorMessage(s_ErrorCaptionID, s_ErrorPrologID, s_ErrorStyle);
}

int WarnErr::WarningMessage(ErrorType code, int captionId, int prologId, uint32_t style)
{
    XApex::theirError = code;
    XApex::theirErrorParamString1[0] = '\0';
    XApex::theirErrorParamString2[0] = '\0';
    return ShowOrDefer(captionId, prologId, style);
}

int WarnErr::WarningMessageNumber(ErrorType code, int number, int captionId, int prologId, uint32_t style)
{
    XApex::theirError = code;
    std::snprintf(XApex::theirErrorParamString1, XApex::cParamStringSize, "%d", number);
    XApex::theirErrorParamString2[0] = '\0';
    return ShowOrDefer(captionId, prologId, style);
}

int WarnErr::WarningMessageString(ErrorType code, const char* text, int captionId, int prologId, uint32_t style)
{
    XApex::theirError = code;
    SafeStringCopy(XApex::theirErrorParamString1, text != nullptr ? text : "", XApex::cParamStringSize - 1);
    XApex::theirErrorParamString2[0] = '\0';
    return ShowOrDefer(captionId, prologId, style);
}

int WarnErr::WarningMessageString2(ErrorType code, const char* text1, const char* text2, int captionId,
    int prologId, uint32_t style)
{
    XApex::theirError = code;
    SafeStringCopy(XApex::theirErrorParamString1, text1 != nullptr ? text1 : "", XApex::cParamStringSize - 1);
    SafeStringCopy(XApex::theirErrorParamString2, text2 != nullptr ? text2 : "", XApex::cParamStringSize - 1);
    return ShowOrDefer(captionId, prologId, style);
}

int WarnErr::WarningMessageWithShutoff(ErrorType code, int captionId, int prologId, bool* showSwitch,
    uint32_t style, const char* text1, const char* text2, int number)
{
    if (InScreenSaver())
        return -1;
    s_ShutOff = showSwitch;
    XApex::theirError = code;
    if (showSwitch != nullptr && !*showSwitch) {
        XApex::ClearError();
        return -1;
    }
    char prolog[cPrologSize];
    char errorFormat[cWarningTextSize];
    char errorText[cWarningTextSize];
    LoadString(prologId, prolog, sizeof prolog);
    LoadString(ErrorTextStringId(code), errorFormat, sizeof errorFormat);
    if (text1 != nullptr || text2 != nullptr) {
        FormatErrorText(errorText, sizeof errorText, errorFormat, text1, text2);
    } else {
        std::snprintf(XApex::theirErrorParamString1, XApex::cParamStringSize, "%d", number);
        FormatErrorText(errorText, sizeof errorText, errorFormat, XApex::theirErrorParamString1, nullptr);
    }
    AppendBounded(prolog, sizeof prolog, errorText);
    // The dialog shows its message and title from the two parameters.
    SafeStringCopy(XApex::theirErrorParamString1, prolog, XApex::cParamStringSize);
    LoadString(captionId, XApex::theirErrorParamString2, cCaptionSize);

    // During start-up (settings loaded, the window not shown yet) the
    // warning waits for the first frame too: a box before the window would
    // keep the player from the game until answered (the sound engine's
    // notice on a machine without a sound device).
    if (warnshell::InDrawFrame() || warnshell::Starting()) {
        PendingWarnings().push_back(
            DeferredWarning{XApex::theirErrorParamString1, XApex::theirErrorParamString2, showSwitch});
        warnshell::RequestEngineWarning();
        return -2;
    }
    return EngineWarningWithShutoff(style);
}

void WarnErr::ForgetDeferredWarnings()
{
    PendingWarnings().clear();
}

int WarnErr::EngineWarningWithShutoff(uint32_t style)
{
    if (InScreenSaver())
        return -1;
    // The warnings put off show in turn, each with its own text; one
    // switched off meanwhile (the same warning answered before) shows no
    // more. The answer is the last one shown.
    if (!PendingWarnings().empty()) {
        int result = -1;
        while (!PendingWarnings().empty()) {
            const DeferredWarning warning = PendingWarnings().front();
            PendingWarnings().pop_front();
            if (warning.shutOff != nullptr && !*warning.shutOff)
                continue;
            SafeStringCopy(XApex::theirErrorParamString1, warning.text.c_str(), XApex::cParamStringSize);
            SafeStringCopy(XApex::theirErrorParamString2, warning.caption.c_str(), XApex::cParamStringSize);
            s_ShutOff = warning.shutOff;
            result = ShowWarningDialog(style);
        }
        return result;
    }
    return ShowWarningDialog(style);
}

int WarnErr::ShowWarningDialog(uint32_t style)
{
    EnterModal();
    intptr_t result = plat::RunModalDialog(plat::ProgramModule(), cWarningDialogId, MainWindow(), WarningDialogProc,
        static_cast<intptr_t>(style));
    LeaveModal();
    return static_cast<int>(result);
}

int WarnErr::SmartMessageBox(plat::WindowHandle owner, int textId, int captionId, uint32_t style, ...)
{
    if (InScreenSaver())
        return -1;
    char caption[cCaptionSize];
    char format[cSmartTextSize];
    char text[cSmartTextSize];
    LoadString(captionId, caption, sizeof caption);
    LoadString(textId, format, sizeof format);
    va_list args;
    va_start(args, style);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (g_DlgGlobals != nullptr)
        ++g_DlgGlobals->m_SkipTimerMsg;
    return plat::ShowMessageBox(owner, text, caption, style);
}

int WarnErr::CleanEndDialog(plat::WindowHandle dialog, intptr_t result)
{
    plat::Rect r;
    if (plat::GetWindowScreenRect(dialog, r)) {
        plat::WindowHandle main = MainWindow();
        plat::Point topLeft{r.left, r.top};
        plat::Point bottomRight{r.right, r.bottom};
        if (plat::ScreenToClientPoint(main, topLeft) && plat::ScreenToClientPoint(main, bottomRight)) {
            plat::Rect covered{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
            plat::InvalidateWindowArea(main, &covered, false);
        }
    }
    return plat::EndModalDialog(dialog, result) ? 1 : 0;
}

namespace {

plat::FontHandle s_DialogFont = nullptr;
int s_AnswerFlags = 0;

// The show switch reads true unless the player ticked the check box.
void StoreShowSwitch(plat::WindowHandle dialog)
{
    if (WarnErr::s_ShutOff != nullptr)
        *WarnErr::s_ShutOff = !plat::IsItemChecked(dialog, cCheckDontShow);
}

void MoveControlUp(plat::WindowHandle dialog, int id, int delta)
{
    plat::WindowHandle control = plat::GetDialogItem(dialog, id);
    plat::Rect r;
    if (!plat::GetWindowScreenRect(control, r))
        return;
    plat::Point corner{r.left, r.top};
    plat::ScreenToClientPoint(dialog, corner);
    plat::MoveWindowTo(control, corner.x, corner.y - delta, r.right - r.left, r.bottom - r.top, true);
}

void InitWarningDialog(plat::WindowHandle dialog, uint32_t style)
{
    const uint32_t answerType = style & 0xF;
    s_AnswerFlags = cFlagOnTop;
    if (answerType & 4)
        s_AnswerFlags |= cFlagYesNo;
    if (answerType & 1)
        s_AnswerFlags |= cFlagOkCancel;

    plat::SetItemChecked(dialog, cCheckDontShow, false);
    plat::SetDialogItemText(dialog, cStaticMessage, XApex::theirErrorParamString1);
    plat::SetWindowLabel(dialog, XApex::theirErrorParamString2);
    plat::PlaceWindow(dialog, plat::kTopMost, 0, 0, 0, 0,
        plat::swp::NoMove | plat::swp::NoSize | plat::swp::NoActivate);
    if (s_AnswerFlags & (cFlagYesNo | cFlagOkCancel)) {
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, plat::kIdOk), plat::kShowHide);
    } else {
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, plat::kIdYes), plat::kShowHide);
        plat::ShowOrHideWindow(plat::GetDialogItem(dialog, plat::kIdNo), plat::kShowHide);
    }
    if (s_AnswerFlags & cFlagOkCancel) {
        plat::SetDialogItemText(dialog, plat::kIdYes, "OK");
        plat::SetDialogItemText(dialog, plat::kIdNo, "Cancel");
    }

    // Fit the message: the static takes the height of its word-wrapped text
    // and the dialog and the controls below it move by the difference.
    plat::WindowHandle message = plat::GetDialogItem(dialog, cStaticMessage);
    plat::Rect client;
    plat::Rect screen;
    if (!plat::GetWindowClientRect(message, client) || !plat::GetWindowScreenRect(message, screen))
        return;
    plat::Rect measure = client;
    int textHeight = plat::MeasureWrappedText(s_DialogFont, XApex::theirErrorParamString1, measure);
    plat::Point corner{screen.left, screen.top};
    plat::ScreenToClientPoint(dialog, corner);
    plat::MoveWindowTo(message, corner.x, corner.y, client.right - client.left, textHeight + 4, true);
    const int delta = (client.bottom - client.top) - textHeight - 4;
    plat::Rect dialogRect;
    plat::GetWindowScreenRect(dialog, dialogRect);
    plat::PlaceWindow(dialog, nullptr, 0, 0, dialogRect.right - dialogRect.left,
        dialogRect.bottom - dialogRect.top - delta, plat::swp::NoMove | plat::swp::NoZOrder);
    for (int id : {plat::kIdYes, plat::kIdOk, plat::kIdNo, cCheckDontShow})
        MoveControlUp(dialog, id, delta);
}

} // namespace

intptr_t WarningDialogProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case plat::msg::SetFont:
        s_DialogFont = reinterpret_cast<plat::FontHandle>(wParam);
        return 0;
    case plat::msg::InitDialog:
        InitWarningDialog(dialog, static_cast<uint32_t>(lParam));
        return 1;
    case plat::msg::Paint:
        warnshell::PaintDialogPalette(dialog);
        return 0;
    case plat::msg::Command: {
        const int id = static_cast<int>(wParam & 0xFFFF);
        if (id == plat::kIdOk) {
            StoreShowSwitch(dialog);
            WarnErr::CleanEndDialog(dialog, plat::kIdOk);
            return 1;
        }
        if (id == plat::kIdYes) {
            int result = (s_AnswerFlags & cFlagOkCancel) ? plat::kIdOk : plat::kIdYes;
            StoreShowSwitch(dialog);
            WarnErr::CleanEndDialog(dialog, result);
            return 1;
        }
        if (id == plat::kIdCancel || id == plat::kIdNo) {
            int result = (id == plat::kIdNo && (s_AnswerFlags & cFlagOkCancel)) ? plat::kIdCancel : id;
            WarnErr::CleanEndDialog(dialog, result);
            return 1;
        }
        return 0;
    }
    case plat::msg::Close:
        StoreShowSwitch(dialog);
        WarnErr::CleanEndDialog(dialog, (s_AnswerFlags & cFlagYesNo) ? plat::kIdNo : plat::kIdCancel);
        return 1;
    }
    return 0;
}
