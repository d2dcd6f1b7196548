// The drawing helpers shared by the layer's widgets, captions, menus and
// message boxes: solid fills, lines, 3-D edges, focus frames, the widget
// fonts, text lines with their mnemonics, word wrapping, and drawing into a
// surface through a memory context.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/Draw/Font.h"
#include "Platform/Draw/GdiObjects.h"
#include "Platform/WindowSystem/WindowSystem.h"

namespace plat {
namespace winsys {

// Turns colours, rectangles and strings into drawing calls on a device context. Fills, lines,
// edges and focus dots all end in FillRectColor, which takes its brush from a map that keeps one
// brush per colour for later calls, so a caller must not destroy a brush it gets here. Text goes
// through DrawText1, which sets up the context before it draws. Font height and text width fall
// back to stock figures when the font cannot be measured. RenderInto runs a drawing callback on a
// temporary bitmap and copies the pixels into a surface.
BrushHandle BrushOf(ColorRef color)
{
    static std::map<ColorRef, BrushHandle> s_Brushes;
    auto it = s_Brushes.find(color);
    if (it != s_Brushes.end())
        return it->second;
    BrushHandle b = MakeSolidBrush(color);
    s_Brushes[color] = b;
    return b;
}

// x1 is exclusive: a line from 2 to 5 paints pixels 2, 3 and 4. VLine treats y1 the same way.
void HLine(DcHandle dc, int32_t x0, int32_t x1, int32_t y, ColorRef c)
{
    FillRectColor(dc, Rect{x0, y, x1, y + 1}, c);
}

void VLine(DcHandle dc, int32_t x, int32_t y0, int32_t y1, ColorRef c)
{
    FillRectColor(dc, Rect{x, y0, x + 1, y1}, c);
}

int32_t FontHeightOf(FontHandle font)
{
    FontMetrics m;
    return GetFontMetrics(font, m) ? m.height : kStockFontHeight;
}

// Font, colour and background mode are set on each call, because the context may still hold those
// of an earlier draw. The transparent mode keeps a fill painted beforehand, such as a selection
// bar, visible behind the letters.
void DrawText1(DcHandle dc, FontHandle font, const std::string& text, const Rect& r, uint32_t format, ColorRef color)
{
    UseFont(dc, font);
    SetContextTextColor(dc, color);
    SetContextBackMode(dc, kBackgroundTransparent);
    DrawTextInRect(dc, text.c_str(), int(text.size()), r, format);
}

std::vector<std::string> WrapText(FontHandle font, const std::string& text, int32_t width)
{
    return WrapText(text, width, [font](const std::string& s) -> int64_t { return TextWidth(font, s); });
}

// Fills lines greedily, measuring the joined string rather than adding up word widths. At one unit
// a character and a width of 5, "ab cd ef" gives "ab cd" and "ef".
std::vector<std::string> WrapText(const std::string& text, int64_t width,
                                  const std::function<int64_t(const std::string&)>& widthOf)
{
    std::vector<std::string> lines;
    std::string clean;
    for (char ch : text)
        if (ch != '\r')
            clean += ch;
    // A line feed ends a line; one at the very end starts none.
    if (!clean.empty() && clean.back() == '\n')
        clean.pop_back();
    // Text without any visible content or line feed gives no lines at all, while a lone line feed
    // passes this test and gives one empty line.
    if (clean.empty() && text.find('\n') == std::string::npos)
        return lines;
    size_t start = 0;
    for (;;) {
        size_t end = clean.find('\n', start);
        if (end == std::string::npos)
            end = clean.size();
        const std::string paragraph = clean.substr(start, end - start);
        std::string line;
        size_t p = 0;
        if (paragraph.empty())
            lines.emplace_back();
        while (p < paragraph.size()) {
            // The next word with the blanks before it.
            size_t wordEnd = p;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] == ' ')
                ++wordEnd;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ')
                ++wordEnd;
            std::string word = paragraph.substr(p, wordEnd - p);
            if (!line.empty() && widthOf(line + word) > width) {
                lines.push_back(line);
                line.clear();
                // The blanks that parted this word from the one before are dropped, so that the
                // new line starts with the word itself.
                const size_t skip = word.find_first_not_of(' ');
                word = skip == std::string::npos ? std::string() : word.substr(skip);
            }
            // A word wider than a line breaks inside, at least one
            // character to a line; what is left stays on the current line.
            while (widthOf(line + word) > width && word.size() > 1) {
                // Starting at 1 makes the loop advance even when a single character is too wide.
                // With a width of 3, "abcdefgh" gives "abc" and "def", and "gh" stays to be joined
                // by the next word.
                size_t fit = 1;
                while (fit < word.size() && widthOf(line + word.substr(0, fit + 1)) <= width)
                    ++fit;
                lines.push_back(line + word.substr(0, fit));
                line.clear();
                word = word.substr(fit);
            }
            line += word;
            p = wordEnd;
        }
        if (!line.empty())
            lines.push_back(line);
        if (end == clean.size())
            break;
        start = end + 1;
    }
    return lines;
}

namespace {

// The widgets' face at the stock height in the weight, made on first use and
// again whenever it was freed.
FontHandle KeptWidgetFont(FontHandle& kept, int32_t weight)
{
    // kept refers to the caller's static, so the new handle replaces the dead one for later calls
    // too.
    if (!IsLiveFont(kept)) {
        FontSpec spec;
        spec.face = "MS Sans Serif";
        spec.height = kStockFontHeight;
        spec.weight = weight;
        kept = CreateTextFont(spec);
    }
    return kept;
}

} // namespace

FontHandle WidgetFont()
{
    static FontHandle s_Font = nullptr;
    return KeptWidgetFont(s_Font, FontSpec().weight);
}

// Has a static of its own, since sharing one with WidgetFont would return whichever weight was
// made first.
FontHandle WidgetBoldFont()
{
    static FontHandle s_Font = nullptr;
    return KeptWidgetFont(s_Font, 700);
}

// The test comes before BrushOf, so an empty rectangle adds no brush to the map.
void FillRectColor(DcHandle dc, const Rect& r, ColorRef color)
{
    if (!IsEmpty(r))
        FillArea(dc, r, BrushOf(color));
}

void FillSysColor(DcHandle dc, const Rect& r, int sysColor)
{
    FillRectColor(dc, r, SystemColor(sysColor));
}

// Draws one ring, or two when thick. The light lines stop a pixel short, which gives the top right
// and bottom left corners to the dark lines: in a 10 by 10 square the top line covers x 0 to 8 and
// the right line takes x 9. Sunken edges swap the roles of shadow and highlight.
void DrawEdge3D(DcHandle dc, const Rect& r, bool raised, bool thick)
{
    if (IsEmpty(r))
        return;
    const ColorRef outerLight = raised ? SystemColor(syscolor::ButtonHighlight) : SystemColor(syscolor::ButtonShadow);
    const ColorRef outerDark = raised ? SystemColor(syscolor::WindowFrame) : SystemColor(syscolor::ButtonHighlight);
    const ColorRef innerLight = raised ? SystemColor(syscolor::ButtonFace) : SystemColor(syscolor::WindowFrame);
    const ColorRef innerDark = raised ? SystemColor(syscolor::ButtonShadow) : SystemColor(syscolor::ButtonFace);
    HLine(dc, r.left, r.right - 1, r.top, outerLight);
    VLine(dc, r.left, r.top, r.bottom - 1, outerLight);
    HLine(dc, r.left, r.right, r.bottom - 1, outerDark);
    VLine(dc, r.right - 1, r.top, r.bottom, outerDark);
    if (!thick)
        return;
    const Rect i{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    if (IsEmpty(i))
        return;
    HLine(dc, i.left, i.right - 1, i.top, innerLight);
    VLine(dc, i.left, i.top, i.bottom - 1, innerLight);
    HLine(dc, i.left, i.right, i.bottom - 1, innerDark);
    VLine(dc, i.right - 1, i.top, i.bottom, innerDark);
}

// Paints every second pixel from the top left, so a side 5 pixels wide gets dots at 0, 2 and 4.
// The dots are plain fills, so drawing the frame twice does not erase it.
void DrawFocusFrame(DcHandle dc, const Rect& r, int sysColor)
{
    if (IsEmpty(r))
        return;
    const ColorRef c = SystemColor(sysColor);
    for (int32_t x = r.left; x < r.right; x += 2) {
        FillRectColor(dc, Rect{x, r.top, x + 1, r.top + 1}, c);
        FillRectColor(dc, Rect{x, r.bottom - 1, x + 1, r.bottom}, c);
    }
    for (int32_t y = r.top; y < r.bottom; y += 2) {
        FillRectColor(dc, Rect{r.left, y, r.left + 1, y + 1}, c);
        FillRectColor(dc, Rect{r.right - 1, y, r.right, y + 1}, c);
    }
}

int32_t TextWidth(FontHandle font, const std::string& text)
{
    TextExtent extent;
    if (!MeasureText(font, text.c_str(), int(text.size()), extent))
        return int32_t(text.size()) * kDialogBaseX;
    return extent.width;
}

// "&File" gives "File" and the mnemonic 'f'; "A&&B" gives "A&B" and none. Only the first marked
// letter counts, and an ampersand at the very end is kept as text.
std::string StripMnemonic(const std::string& text, char* mnemonic)
{
    std::string out;
    if (mnemonic != nullptr)
        *mnemonic = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && mnemonic != nullptr && *mnemonic == 0) {
                char c = text[i];
                *mnemonic = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
            }
        }
        out += text[i];
    }
    return out;
}

void DrawLabel(DcHandle dc, FontHandle font, const std::string& text, const Rect& r, uint32_t format, ColorRef color,
               bool mnemonics)
{
    // The position of the underlined letter in the shown text.
    std::string shown;
    // Counted in the shown text, not the source: "Save &As" gives 5. It stays npos when no letter
    // is marked or mnemonics is false.
    size_t underline = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (mnemonics && text[i] == '&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != '&' && underline == std::string::npos)
                underline = shown.size();
        }
        shown += text[i];
    }
    const int32_t h = FontHeightOf(font);
    const int32_t y = r.top + (r.bottom - r.top - h) / 2;
    const Rect line{r.left, y, r.right, y + h};
    DrawText1(dc, font, shown, line, format, color);
    if (underline != std::string::npos && underline < shown.size()) {
        // The horizontal start is worked out again from the format, because the underline has to
        // sit under text that DrawText1 has placed.
        const int32_t width = TextWidth(font, shown);
        int32_t x = r.left;
        if (format & textformat::Center)
            x = r.left + (r.right - r.left - width) / 2;
        else if (format & textformat::Right)
            x = r.right - width;
        FontMetrics m;
        GetFontMetrics(font, m);
        // The underline runs between the widths of the text before and up to the letter, so it
        // follows the letter's real width.
        const int32_t x0 = x + TextWidth(font, shown.substr(0, underline));
        const int32_t x1 = x + TextWidth(font, shown.substr(0, underline + 1));
        HLine(dc, x0, x1, y + m.ascent + 1, color);
    }
}

void RenderInto(ScreenSurface& out, int32_t top, int32_t width, int32_t height, void (*draw)(DcHandle, void*),
                void* context)
{
    if (width <= 0 || height <= 0)
        return;
    BitmapHandle bitmap = CreateDisplayBitmap(nullptr, width, height);
    DcHandle dc = OpenMemoryContext(nullptr);
    // Either of the two may have failed, so whichever was made is freed before giving up.
    if (bitmap == nullptr || dc == nullptr) {
        if (bitmap != nullptr)
            DestroyBitmap(bitmap);
        if (dc != nullptr)
            DestroyContext(dc);
        return;
    }
    UseBitmap(dc, bitmap);
    draw(dc, context);
    BitmapFacts facts;
    if (QueryBitmap(bitmap, facts)) {
        // Rows that fall above or below the surface are skipped, so top may be negative.
        for (int32_t y = 0; y < height && top + y < out.height; ++y) {
            if (top + y < 0)
                continue;
            // In a bottom-up bitmap the first row is stored last: with a height of 18, row 0 is
            // stored row 17.
            const int32_t stored = facts.topDown ? y : facts.height - 1 - y;
            const auto* row = reinterpret_cast<const uint32_t*>(facts.bits + size_t(stored) * size_t(facts.rowBytes));
            for (int32_t x = 0; x < std::min(width, out.width); ++x)
                out.pixels[size_t(top + y) * size_t(out.pitch) + size_t(x)] = row[x] & 0x00FFFFFFu;
        }
    }
    // The bitmap is taken out of the context before either is destroyed.
    UseBitmap(dc, nullptr);
    DestroyContext(dc);
    DestroyBitmap(bitmap);
}

} // namespace winsys
} // namespace plat
