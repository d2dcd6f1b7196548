#include "Shell/DiagnosticWindows.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Characters/CharacterSprite.h"
#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Platform/Files/ByteStream.h"
#include "Platform/Files/Module.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"

namespace {

constexpr int c_WatchTemplate = 112;

// What the two kinds of window share: their settings keys, and their place
// and minimised state, read when a window opens and saved when it goes. The
// place is 16 bytes (left, top, right, bottom, 32-bit little-endian each),
// the window's normal-position rectangle; the minimised value is 4 bytes,
// non-zero when the window was minimised.
namespace diagplace {

constexpr int cKeySize = 256;

void MakeKeys(int number, char (&location)[cKeySize], char (&minimized)[cKeySize])
{
    std::snprintf(location, cKeySize, "Watch Window %d Location", number);
    std::snprintf(minimized, cKeySize, "Watch Window %d Minimized", number);
}

void Read(const char* locationKey, const char* minimizedKey, XRect& rect, int32_t& minimized)
{
    uint8_t place[16] = {};
    g_DataFile.GetInstData(locationKey, place, sizeof place, cRegBinary, true);
    rect.left = plat::LoadLE<int32_t>(place);
    rect.top = plat::LoadLE<int32_t>(place + 4);
    rect.right = plat::LoadLE<int32_t>(place + 8);
    rect.bottom = plat::LoadLE<int32_t>(place + 12);
    uint8_t state[4] = {};
    g_DataFile.GetInstData(minimizedKey, state, sizeof state, cRegBinary, true);
    minimized = plat::LoadLE<int32_t>(state);
}

// Moves the window to the saved rectangle, then shows it: minimised when the
// saved value is positive, else without activation.
void Show(plat::WindowHandle window, const XRect& rect, int32_t minimized)
{
    // Sizes are taken wide: a saved rectangle is outside input, and one
    // without a width (or turned inside out) is not applied.
    const int64_t width = int64_t(rect.right) - rect.left;
    const int64_t height = int64_t(rect.bottom) - rect.top;
    if (width > 0 && width <= INT32_MAX && height > 0 && height <= INT32_MAX)
        plat::MoveWindowTo(window, rect.left, rect.top, int32_t(width), int32_t(height), false);
    plat::ShowOrHideWindow(window, minimized > 0 ? plat::show::ShowMinNoActive : plat::show::ShowNoActivate);
}

void SaveAndDestroy(plat::WindowHandle window, const char* locationKey, const char* minimizedKey)
{
    plat::WindowPlacement placement;
    if (plat::GetWindowPlacementRecord(window, placement)) {
        uint8_t place[16];
        plat::StoreLE<int32_t>(place, placement.normalRect.left);
        plat::StoreLE<int32_t>(place + 4, placement.normalRect.top);
        plat::StoreLE<int32_t>(place + 8, placement.normalRect.right);
        plat::StoreLE<int32_t>(place + 12, placement.normalRect.bottom);
        g_DataFile.SetInstData(locationKey, place, sizeof place, cRegBinary);
        uint8_t state[4];
        plat::StoreLE<int32_t>(state, plat::IsWindowMinimized(window) ? 1 : 0);
        g_DataFile.SetInstData(minimizedKey, state, sizeof state, cRegBinary);
    }
    plat::DestroyWindowObject(window);
}

} // namespace diagplace

plat::ModuleHandle ProgramModule()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_hInstance : plat::ProgramModule();
}

intptr_t WatchDlgProc(plat::WindowHandle, uint32_t, uintptr_t, intptr_t)
{
    return 0;
}

} // namespace

// ---- WatchWindow ----

WatchWindow::~WatchWindow()
{
    if (m_hWnd != nullptr)
        diagplace::SaveAndDestroy(m_hWnd, m_LocationKey, m_MinimizedKey);
    m_hWnd = nullptr;
}

void WatchWindow::InitWatchWindow(short number, int top)
{
    diagplace::MakeKeys(number, m_LocationKey, m_MinimizedKey);
    m_hWnd = plat::CreateModelessDialog(ProgramModule(), c_WatchTemplate, nullptr, WatchDlgProc, 0);
    if (m_hWnd == nullptr)
        return;
    XRect rect;
    int32_t minimized = 0;
    diagplace::Read(m_LocationKey, m_MinimizedKey, rect, minimized);
    if (top != -1) {
        const int64_t height = int64_t(rect.bottom) - rect.top;
        rect.top = top;
        rect.bottom = int(std::clamp<int64_t>(int64_t(top) + height, INT32_MIN, INT32_MAX));
    }
    m_Rect = rect;
    diagplace::Show(m_hWnd, rect, minimized);
}

void WatchWindow::SetLine(int line, const char* format, ...)
{
    if (line < 0 || line >= cLineCount)
        return;
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    plat::SetDialogItemText(m_hWnd, cFirstLineItem + line, text);
}

// ---- SliderWindow ----

int SliderRowCount(plat::WindowHandle dialog, CharacterSprite* character)
{
    if (character == nullptr)
        return 0;
    const int count = std::min<int>(character->GetBiorhythms().GetSize(), SliderWindow::cMaxSliders);
    int rows = 0;
    while (rows < count && plat::GetDialogItem(dialog, SliderWindow::cFirstSliderItem + rows) != nullptr &&
           plat::GetDialogItem(dialog, SliderWindow::cFirstNumberItem + rows) != nullptr)
        ++rows;
    return rows;
}

SliderWindow::SliderWindow()
{
    std::fill(std::begin(m_LastValue), std::end(m_LastValue), -1);
}

SliderWindow::~SliderWindow()
{
    if (m_hWnd != nullptr)
        diagplace::SaveAndDestroy(m_hWnd, m_LocationKey, m_MinimizedKey);
    m_hWnd = nullptr;
}

void SliderWindow::InitSliderWindow(short templateId, CharacterSprite* character, const char* title)
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return;
    diagplace::MakeKeys(templateId, m_LocationKey, m_MinimizedKey);
    m_pChar = character;
    m_hWnd = plat::CreateModelessDialog(ProgramModule(), templateId, nullptr, SliderDlgProc,
                                        reinterpret_cast<intptr_t>(this));
    if (m_hWnd == nullptr)
        return;
    if (title != nullptr)
        plat::SetWindowLabel(m_hWnd, title);
    XRect rect;
    int32_t minimized = 0;
    diagplace::Read(m_LocationKey, m_MinimizedKey, rect, minimized);
    diagplace::Show(m_hWnd, rect, minimized);
    plat::SetWindowUserData(m_hWnd, reinterpret_cast<intptr_t>(this));
}

void SliderWindow::UpdateSliders()
{
    if (m_hWnd == nullptr || m_pChar == nullptr)
        return;
    // m_LastValue has a hundred entries and the template its own rows: the
    // rows beyond either are never touched, however many biorhythms there
    // are.
    const int rows = SliderRowCount(m_hWnd, m_pChar);
    zqvector<XBrain>& biorhythms = m_pChar->GetBiorhythms();
    for (int i = 0; i < rows; ++i) {
        const int value = biorhythms[i].GetVal();
        if (value == m_LastValue[i])
            continue;
        plat::SetScrollPosition(plat::GetDialogItem(m_hWnd, cFirstSliderItem + i), plat::kScrollBarControl, value,
                                true);
        plat::SetDialogItemInt(m_hWnd, cFirstNumberItem + i, value, true);
        m_LastValue[i] = value;
    }
}

void SliderWindow::OnScroll(plat::WindowHandle dialog, uintptr_t wParam, plat::WindowHandle bar)
{
    const int row = plat::GetControlId(bar) - cFirstSliderItem;
    if (row < 0 || row >= SliderRowCount(dialog, m_pChar))
        return;
    bool ok = false;
    // The value comes from the number box, not from the character. Taken
    // wide: the player may have typed any number there.
    const int64_t shown = plat::GetDialogItemInt(dialog, cFirstNumberItem + row, &ok, true);
    int64_t value = shown;
    switch (plat::LowHalf(wParam)) {
    case plat::scroll::LineUp:
    case plat::scroll::LineDown:
    case plat::scroll::PageUp:
    case plat::scroll::PageDown: {
        const uint32_t code = plat::LowHalf(wParam);
        const bool down = code == plat::scroll::LineUp || code == plat::scroll::PageUp;
        const bool page = code == plat::scroll::PageUp || code == plat::scroll::PageDown;
        // A page moves by 10: nine steps, then one more. The move is refused
        // when the value is at or past its bound before a line move or after
        // the page's first nine steps.
        const int64_t first = page ? (down ? value - 9 : value + 9) : value;
        if (down ? first <= 0 : first >= 100) {
            plat::AlertBeep();
            return;
        }
        value = down ? first - 1 : first + 1;
        break;
    }
    case plat::scroll::ThumbTrack: value = int16_t(plat::HighHalf(wParam)); break;
    default: return;
    }
    if (value == shown)
        return;
    const int newValue = int(value);   // within shown +- 10, or a thumb position
    plat::SetScrollPosition(bar, plat::kScrollBarControl, newValue, true);
    plat::SetDialogItemInt(dialog, cFirstNumberItem + row, newValue, true);
    m_pChar->GetBiorhythms()[row].SetVal(newValue);
}

intptr_t SliderWindow::SliderDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == plat::msg::InitDialog) {
        auto* self = reinterpret_cast<SliderWindow*>(lParam);
        const int rows = self != nullptr ? SliderRowCount(dialog, self->m_pChar) : 0;
        for (int i = 0; i < rows; ++i) {
            plat::WindowHandle bar = plat::GetDialogItem(dialog, cFirstSliderItem + i);
            plat::SetScrollRange(bar, plat::kScrollBarControl, 0, 100, false);
            plat::SetScrollPosition(bar, plat::kScrollBarControl, 50, false);
            plat::SetDialogItemInt(dialog, cFirstNumberItem + i, -1, true);
        }
        return 0;
    }
    if (message == plat::msg::HScroll) {
        auto* self = reinterpret_cast<SliderWindow*>(plat::GetWindowUserData(dialog));
        if (self != nullptr)
            self->OnScroll(dialog, wParam, reinterpret_cast<plat::WindowHandle>(lParam));
    }
    return 0;
}
