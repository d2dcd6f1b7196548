/*
 * Shows a start-up picture with a progress bar and a line of text drawn over it.
 * CreateSplashScreen prepares an off-screen copy of the picture, the text and a fitting font, and
 * creates the window last, because its paint handler draws from that shared state. Each paint
 * redraws the bar from the current gauge counts into the copy and then copies the asked-for part
 * to the window. DestroySplashScreen releases everything and resets the state, and it also cleans
 * up when the window cannot be made.
 */
#include "Dialogs/SplashScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Foundation/CDataFile.h"
#include "Foundation/CDlgGlobals.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/DibUtil.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Font.h"
#include "Platform/Draw/Gdi.h"
#include "Platform/Files/Module.h"
#include "Platform/Files/Paths.h"
#include "Platform/Input/Cursor.h"
#include "Platform/System/Clock.h"
#include "Platform/Widgets/Dialog.h"
#include "Platform/WindowSystem/Window.h"
#include "Platform/WindowSystem/WindowClass.h"
#include "Platform/WindowSystem/WindowMessages.h"
#include "Platform/WindowSystem/WindowState.h"

const char* const c_SplashTextFile = "cubbitsplash.txt";
const char* const c_SplashTextCountSetting = "Splash Screen Text Count";

namespace {

constexpr int cSplashBitmap = 503;
// The bitmap loaded by the next CreateSplashScreen; normally the built-in one, replaceable through
// SetSplashBitmapForTesting.
int s_SplashBitmapId = cSplashBitmap;
constexpr int cSplashDialog = 174;
constexpr int cTextWidth = cSplashTextRight - cSplashTextLeft;
// The file is read no further than this: far more than any list of texts.
constexpr size_t cMaxSplashFile = 1 << 20;

// What the splash draws with while it is up.
struct Splash {
    plat::BitmapHandle picture = nullptr;
    int width = 0, height = 0;
    plat::DcHandle memory = nullptr;
    plat::BitmapHandle canvas = nullptr;
    plat::BitmapHandle oldBitmap = nullptr;
    plat::PaletteHandle oldPalette = nullptr;
    plat::FontHandle font = nullptr;
    plat::FontHandle oldFont = nullptr;
    std::string text;
};
Splash s_Splash;

bool ScreenSaverMode()
{
    return g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
}

// Reads lines as a 256-byte line buffer would: up to 255 characters or
// through the line break; a line's text ends at a NUL.
class LineReader {
public:
    // Keeps only a view, so the text passed in must outlive the reader.
    explicit LineReader(std::string_view file) : m_File(file) {}
    bool Next(std::string& line)
    {
        if (m_At >= m_File.size())
            return false;
        // An overlong line comes out in pieces, each counting as a line of its own: 300 characters
        // give 255 and then 45 with the break. That shifts the number of every line after it.
        const size_t limit = std::min(m_File.size(), m_At + cMaxSplashText);
        size_t end = m_At;
        while (end < limit && m_File[end] != '\n')
            ++end;
        if (end < limit)
            ++end; // the break belongs to the line
        line.assign(m_File.substr(m_At, end - m_At));
        m_At = end;
        // Only the returned text is cut at the NUL. The position has already moved past the whole
        // piece, so the next call does not resume in its middle.
        const size_t nul = line.find('\0');
        if (nul != std::string::npos)
            line.resize(nul);
        return true;
    }

private:
    std::string_view m_File;
    size_t m_At = 0;
};

// The flag tells a file that is empty from one that could not be opened; only an opened file lets
// the caller touch the stored text count.
std::string ReadSplashFile(bool& opened)
{
    opened = false;
    if (g_ShlGlobals == nullptr)
        return {};
    // The folder of the program file: its name cut at the last separator.
    std::string folder = g_ShlGlobals->m_programFile;
    const size_t cut = folder.find_last_of("\\/");
    folder.resize(cut == std::string::npos ? 0 : cut);
    char path[2 * cMaxPath];
    std::snprintf(path, sizeof path, "%s\\resource\\%s", folder.c_str(), c_SplashTextFile);
    std::ifstream in(plat::NativePath(path), std::ios::binary);
    if (!in)
        return {};
    opened = true;
    std::string bytes;
    bytes.resize(cMaxSplashFile);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the limit makes the read end in a failed state, so the bytes are taken
    // from the count read and not from the stream's state.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

plat::FontHandle MakeSplashFont(const char* face, int height)
{
    plat::FontSpec spec;
    // In Windows font terms a negative height asks for the height of the characters and not of the
    // whole line cell.
    spec.height = -height;
    spec.face = face;
    return plat::CreateTextFont(spec);
}

// Makes the font just for measuring and destroys it again. A font that cannot be made or measured
// gives 0, which FitSplashFont takes as fitting, so its search ends there.
int MeasuredWidth(const std::string& text, const char* face, int height)
{
    plat::FontHandle font = MakeSplashFont(face, height);
    plat::TextExtent extent;
    const bool measured = font != nullptr && plat::MeasureText(font, text.c_str(), -1, extent);
    if (font != nullptr)
        plat::DestroyFont(font);
    return measured ? extent.width : 0;
}

// The bar and the text, drawn into the splash's own copy of the picture.
void PaintGauge()
{
    // An expected count of 0 means there is nothing to show yet, and it would be a division by
    // zero below.
    if (g_ShlGlobals == nullptr || g_ShlGlobals->m_gaugeExpected == 0 || s_Splash.memory == nullptr)
        return;
    const int left = cSplashTextLeft, top = cSplashTextTop, right = cSplashTextRight, bottom = cSplashTextBottom;
    plat::DcHandle dc = s_Splash.memory;
    // Wipes the earlier bar and text, since the canvas is kept from one paint to the next.
    plat::FillArea(dc, plat::Rect{left, top, right, bottom}, plat::WhiteBrush());
    const int64_t counted = g_ShlGlobals->m_gaugeCount;
    const int64_t expected = g_ShlGlobals->m_gaugeExpected;
    // The count is capped at the expected value so the bar cannot run past its end, and the
    // product is 64-bit so large counts do not overflow. In a bar 200 wide, 30 of 120 fills 50.
    const int x = left + static_cast<int>(std::min<int64_t>(counted, expected) * (right - left) / expected);
    plat::BrushHandle yellow = plat::MakeSolidBrush(plat::RgbColor(255, 255, 0));
    plat::FillArea(dc, plat::Rect{left, top, x, bottom}, yellow);
    // One column outside each end, a pixel shorter at top and bottom, rounds the bar off. The left
    // one appears with the first filled pixel, the right one only when the bar is full.
    if (x > left)
        plat::FillArea(dc, plat::Rect{left - 1, top + 1, left, bottom - 1}, yellow);
    if (x >= right)
        plat::FillArea(dc, plat::Rect{x, top + 1, x + 1, bottom - 1}, yellow);
    plat::DestroyBrush(yellow);
    // Drawn after the bar so the text lies over it. The background mode is put back because the
    // context lives on between paints.
    if (!s_Splash.text.empty()) {
        const int oldMode = plat::SetContextBackMode(dc, 1);
        plat::DrawTextInRect(dc, s_Splash.text.c_str(), -1, plat::Rect{left, top, right, bottom},
                             plat::textformat::SingleLine | plat::textformat::Center | plat::textformat::VCenter);
        plat::SetContextBackMode(dc, oldMode);
    }
}

} // namespace

// The first line holds the number of texts and the texts follow, one per line. A stored value
// below that number walks through them in order, and afterwards the tick picks one. With 3 texts,
// stored 0, 1 and 2 show them in turn and store 1, 2 and 3; stored 3 picks by tick and stores -1;
// a negative value keeps picking by tick and stores nothing.
SplashTextChoice ChooseSplashText(std::string_view file, int32_t stored, uint32_t tick)
{
    SplashTextChoice choice;
    LineReader reader(file);
    std::string line;
    if (!reader.Next(line))
        return choice;
    char* end = nullptr;
    const long count = std::strtol(line.c_str(), &end, 10);
    // Refuses a line without a leading number, a count below 1, which would break the remainder
    // below, and one too large for the 32-bit values derived from it. Text after the digits, such
    // as the line break, is ignored.
    if (end == line.c_str() || count < 1 || count > INT32_MAX)
        return choice;
    int64_t index;
    if (stored >= 0 && stored < count) {
        index = stored;
        choice.store = true;
        choice.next = stored + 1;
    } else {
        // A tick of 1000 with 3 texts gives index 1.
        index = static_cast<int64_t>(tick % static_cast<uint32_t>(count));
        if (stored >= count) {
            choice.store = true;
            choice.next = -1;
        }
    }
    // Skips the texts before the chosen one. If the file has fewer lines than it announces, the
    // text stays unset but the value to store is already decided, so the walk still moves on at
    // the next start.
    for (int64_t i = 0; i < index; ++i)
        if (!reader.Next(line))
            return choice;
    if (!reader.Next(line))
        return choice;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    choice.text = line;
    return choice;
}

// Starts with the larger face at 12 and, on the first step down, changes to the small one at 11.
// The lowest height is 4, at which the text may still be too wide. The face and the returned
// height belong together.
int FitSplashFont(const std::string& text, std::string& face)
{
    face = "MS Sans Serif";
    int height = 12;
    while (MeasuredWidth(text, face.c_str(), height) > cTextWidth && height - 1 > 3) {
        --height;
        face = "SmallFonts";
    }
    return height;
}

intptr_t SplashDlgProc(plat::WindowHandle dialog, uint32_t message, uintptr_t wParam, intptr_t)
{
    switch (message) {
    case plat::msg::InitDialog: return 1;
    case plat::msg::EraseBackground: {
        // Outside screen-saver mode erasing is left to the default handling. In that mode the
        // window is larger than the picture, and the surround must be black.
        if (!ScreenSaverMode())
            return 0;
        plat::Rect client;
        plat::GetWindowClientRect(dialog, client);
        plat::FillArea(reinterpret_cast<plat::DcHandle>(wParam), client, plat::BlackBrush());
        return 1;
    }
    case plat::msg::Paint: {
        plat::PaintInfo paint;
        plat::DcHandle dc = plat::BeginWindowPaint(dialog, paint);
        if (dc != nullptr) {
            // Only the part asked for is drawn, and so shown: a step of the
            // gauge repaints its bar, not the whole picture.
            plat::Rect area = paint.area;
            // An empty update area is taken as the whole window.
            if (area.left >= area.right || area.top >= area.bottom)
                plat::GetWindowClientRect(dialog, area);
            if (ScreenSaverMode())
                plat::FillArea(dc, area, plat::BlackBrush());
            plat::PaletteHandle old = nullptr;
            if (XDrawPort::theirPalette != nullptr) {
                old = plat::UsePalette(dc, XDrawPort::theirPalette, false);
                plat::ActivatePalette(dc);
            }
            // Brings the canvas up to date before the copy below, so each paint shows the counts
            // of that moment.
            PaintGauge();
            // In screen-saver mode the window covers the screen and the picture sits at its placed
            // position; otherwise the window is the picture and the offset is 0.
            const int x = ScreenSaverMode() && g_DlgGlobals != nullptr ? g_DlgGlobals->m_splashLeft : 0;
            const int y = ScreenSaverMode() && g_DlgGlobals != nullptr ? g_DlgGlobals->m_splashTop : 0;
            // The overlap of the asked-for area and the picture. With the picture at x 100 and an
            // area starting at 150, the copy starts at 150 in the window and at 50 in the canvas.
            const int left = std::max(area.left, x), top = std::max(area.top, y);
            const int right = std::min(area.right, x + s_Splash.width);
            const int bottom = std::min(area.bottom, y + s_Splash.height);
            if (s_Splash.memory != nullptr && left < right && top < bottom)
                plat::CopyPixels(dc, left, top, right - left, bottom - top, s_Splash.memory, left - x, top - y,
                                 plat::rop::Copy);
            if (XDrawPort::theirPalette != nullptr)
                plat::UsePalette(dc, old, false);
        }
        // Also reached when no drawing context was given, so every begin has its end.
        plat::EndWindowPaint(dialog, paint);
        return 1;
    }
    default: return 0;
    }
}

// An id of 0 brings back the built-in bitmap.
void SetSplashBitmapForTesting(int id)
{
    s_SplashBitmapId = id != 0 ? id : cSplashBitmap;
}

void CreateSplashScreen()
{
    // With a splash window already present this does nothing, so the state of the one on show is
    // not overwritten.
    if (g_DlgGlobals == nullptr || g_ShlGlobals == nullptr || g_DlgGlobals->m_hSplashWnd != nullptr)
        return;
    const plat::PaletteHandle palette = XDrawPort::theirPalette;
    // 1. The picture, or no splash at all.
    plat::BitmapHandle picture =
        LoadBitmapWithPalette(plat::ProgramModule(), plat::ResName::Number(s_SplashBitmapId), palette);
    plat::BitmapFacts facts;
    // Nothing has been stored yet at this point, so the picture is released here directly. Past
    // this check the shared state owns it.
    if (picture == nullptr || !plat::QueryBitmap(picture, facts) || facts.width <= 0 || facts.height <= 0) {
        if (picture != nullptr)
            plat::DestroyBitmap(picture);
        return;
    }
    Splash& s = s_Splash;
    s = Splash{};
    s.picture = picture;
    s.width = facts.width;
    s.height = facts.height;

    // 2. The splash's own copy of the picture, drawn on by the gauge.
    s.memory = plat::OpenMemoryContext(nullptr);
    if (palette != nullptr) {
        s.oldPalette = plat::UsePalette(s.memory, palette, false);
        plat::ActivatePalette(s.memory);
    }
    s.canvas = plat::CreateDisplayBitmap(s.memory, s.width, s.height);
    s.oldBitmap = plat::UseBitmap(s.memory, s.canvas);
    // The bar is painted onto this canvas, which leaves the loaded picture itself unchanged.
    DrawBitmap(s.memory, 0, 0, s.picture, plat::rop::Copy);

    // 3. This start's line of text.
    bool opened = false;
    const std::string file = ReadSplashFile(opened);
    if (opened) {
        // The default of 0 starts the walk through the texts at the first one when nothing is
        // stored.
        const int32_t stored = g_DataFile.GetInstZQInt(c_SplashTextCountSetting, 0, false);
        const SplashTextChoice choice = ChooseSplashText(file, stored, plat::Milliseconds());
        if (choice.store)
            g_DataFile.SetInstZQInt(c_SplashTextCountSetting, choice.next);
        s.text = choice.text;
    }

    // 4. The largest font at which the text fits the bar.
    std::string face;
    const int height = FitSplashFont(s.text, face);
    s.font = MakeSplashFont(face.c_str(), height);
    if (s.font != nullptr)
        s.oldFont = plat::UseFont(s.memory, s.font);

    // 5. The window, without owner.
    plat::WindowHandle window =
        plat::CreateModelessDialog(plat::ProgramModule(), cSplashDialog, nullptr, SplashDlgProc, cSplashBitmap);
    // The window handle in the globals is still null here, so the call releases just the drawing
    // objects.
    if (window == nullptr) {
        DestroySplashScreen();
        return;
    }
    CDlgGlobals& dlg = *g_DlgGlobals;
    dlg.m_hSplashWnd = window;
    // Borderless: the picture is the whole window.
    plat::SetWindowStyle(window, plat::GetWindowStyle(window) & ~(plat::ws::Caption | plat::ws::SysMenu));

    // 6. Placed centred, a little above the middle; in screen-saver mode the
    // window covers the screen and the picture lies where it would.
    const bool saver = ScreenSaverMode();
    // The screen's rectangle is moved to start at 0, 0, keeping only its width and height.
    const plat::Rect area = saver ? plat::Rect{0, 0, g_ShlGlobals->m_displayRect.right - g_ShlGlobals->m_displayRect.left,
                                               g_ShlGlobals->m_displayRect.bottom - g_ShlGlobals->m_displayRect.top}
                                  : plat::WorkArea();
    const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
    dlg.m_splashLeft = area.left + (areaWidth - s.width) / 2;
    // Three tenths of the free height go above the picture: a 400 by 300 picture in an area of 800
    // by 600 lands at 200, 90.
    dlg.m_splashTop = area.top + static_cast<int>((areaHeight - s.height) * 0.3);
    dlg.m_splashWidth = s.width;
    dlg.m_splashHeight = s.height;
    dlg.m_splashBarRect = XRect(cSplashTextLeft, cSplashTextTop, cSplashTextRight, cSplashTextBottom);
    // Left and right are equal, so the filled part starts with no width.
    dlg.m_splashFilledRect = XRect(cSplashTextLeft, cSplashTextTop, cSplashTextLeft, cSplashTextBottom);

    // 7. Shown with the wait cursor and the program's name.
    plat::SetCurrentCursor(plat::LoadSystemCursor(plat::idc::Wait));
    if (saver) {
        // Kept above other windows, except when debugging the screen saver, where it would cover
        // the debugger.
        plat::PlaceWindow(window, g_ShlGlobals->m_debugScreenSaver ? nullptr : plat::kTopMost, area.left, area.top,
                          areaWidth, areaHeight, plat::swp::NoActivate);
    } else {
        // No repaint is asked for here, since the whole window is invalidated and painted below
        // once it is visible.
        plat::MoveWindowTo(window, dlg.m_splashLeft, dlg.m_splashTop, s.width, s.height, false);
    }
    plat::SetWindowLabel(window, "Cubbit");
    plat::ShowOrHideWindow(window, plat::kShowNormal);
    plat::BringWindowToFront(window);
    plat::InvalidateWindowArea(window, nullptr, true);
    // Paints at once, without waiting for a message loop that may not run while the program is
    // still loading.
    plat::RepaintWindowNow(window);
}

// Can be called at any stage, also for a splash only partly built or already gone, because each
// handle is tested and the state is reset afterwards.
void DestroySplashScreen()
{
    Splash& s = s_Splash;
    if (s.memory != nullptr) {
        // The earlier objects go back first: Windows does not properly delete a font or bitmap
        // that is still selected into a context.
        plat::UseFont(s.memory, s.oldFont);
        plat::UseBitmap(s.memory, s.oldBitmap);
        if (XDrawPort::theirPalette != nullptr)
            plat::UsePalette(s.memory, s.oldPalette, false);
        plat::DestroyContext(s.memory);
    }
    if (s.font != nullptr)
        plat::DestroyFont(s.font);
    if (s.canvas != nullptr)
        plat::DestroyBitmap(s.canvas);
    if (s.picture != nullptr)
        plat::DestroyBitmap(s.picture);
    // Reset before the window goes, so a paint arriving during its destruction finds no context
    // and copies nothing.
    s = Splash{};
    if (g_DlgGlobals == nullptr || g_DlgGlobals->m_hSplashWnd == nullptr)
        return;
    plat::DestroyWindowObject(g_DlgGlobals->m_hSplashWnd);
    g_DlgGlobals->m_hSplashWnd = nullptr;
}
