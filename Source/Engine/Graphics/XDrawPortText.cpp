// Text in draw ports: fonts chosen by a style word and a size code,
// measuring, drawing in a rectangle with colours and alignment, and the
// shrinking and cutting of a text too wide for its room.

#include <algorithm>
#include <cstring>

#include "Foundation/XApex.h"
#include "Graphics/XDrawPort.h"
#include "Platform/Draw/Font.h"

namespace {

// The palette-relative colour of a game palette entry (not translated).
constexpr plat::ColorRef cPaletteWhite = plat::kPaletteRelativeFlag | 0xFFFFFF;
constexpr plat::ColorRef cPaletteBlack = plat::kPaletteRelativeFlag;

int TextWidth(plat::FontHandle font, const char* text, size_t length)
{
    plat::TextExtent extent;
    plat::MeasureText(font, text, static_cast<int>(std::min<size_t>(length, 0x7FFFFFFF)), extent);
    return extent.width;
}

// A font made for one call, freed when the call ends.
struct OwnedFont {
    plat::FontHandle handle = nullptr;
    OwnedFont() = default;
    OwnedFont(const OwnedFont&) = delete;
    OwnedFont& operator=(const OwnedFont&) = delete;
    ~OwnedFont()
    {
        if (handle != nullptr)
            plat::DestroyFont(handle);
    }
};

// The context a port's text is drawn on, with the port's bitmap, a font and
// the text state put in; all of it is put back when it goes, and the text
// and background colours are left at palette white and palette black.
class TextDrawing {
public:
    TextDrawing(XDrawPort& port, plat::FontHandle font)
    {
        if (port.IsScreenPort()) {
            m_dc = XDrawPort::theirScreenDC;
        } else {
            m_dc = XDrawPort::theirDstWinGDC;
            if (m_dc != nullptr) {
                m_oldBitmap = plat::UseBitmap(m_dc, port.GetBitmap());
                m_restoreBitmap = true;
            }
        }
        if (m_dc != nullptr)
            m_oldFont = plat::UseFont(m_dc, font);
    }
    ~TextDrawing()
    {
        if (m_dc == nullptr)
            return;
        plat::SetContextTextColor(m_dc, cPaletteWhite);
        plat::SetContextBackColor(m_dc, cPaletteBlack);
        if (m_oldBackMode != 0)
            plat::SetContextBackMode(m_dc, m_oldBackMode);
        plat::UseFont(m_dc, m_oldFont);
        if (m_restoreBitmap)
            plat::UseBitmap(m_dc, m_oldBitmap);
    }
    TextDrawing(const TextDrawing&) = delete;
    TextDrawing& operator=(const TextDrawing&) = delete;

    plat::DcHandle Dc() const { return m_dc; }
    void TransparentBackground() { m_oldBackMode = plat::SetContextBackMode(m_dc, plat::kBackgroundTransparent); }

private:
    plat::DcHandle m_dc = nullptr;
    plat::BitmapHandle m_oldBitmap = nullptr;
    bool m_restoreBitmap = false;
    plat::FontHandle m_oldFont = nullptr;
    int m_oldBackMode = 0;
};

} // namespace

plat::FontHandle XDrawPort::GetHFont(int32_t style, int sizeCode)
{
    plat::FontSpec spec;
    spec.weight = (style & cTextStyleBold) != 0 ? 700 : 400;
    spec.italic = (style & cTextStyleItalic) != 0;
    switch (sizeCode) {
    case 0:
        spec.height = 12;
        spec.face = "SmallFonts";
        break;
    case 1:
        spec.height = 10;
        spec.face = "MS Sans Serif";
        break;
    case 2:
        spec.height = 15;
        spec.face = "MS Sans Serif";
        break;
    case 3:
        spec.height = 28;
        spec.face = "Times New Roman";
        break;
    default:
        if (sizeCode > 3 || sizeCode < -plat::kMaxFontHeight)
            return nullptr;   // no such size
        spec.height = -sizeCode;
        spec.face = spec.height <= 16 ? "MS Sans Serif" : "Times New Roman";
        break;
    }
    return plat::CreateTextFont(spec);
}

XRect XDrawPort::GetTextRect(const char* text, int32_t style, int sizeCode)
{
    OwnedFont font;
    font.handle = GetHFont(style, sizeCode);
    if (font.handle == nullptr)
        RaiseEngineError(eErrGDI, "CreateFont");
    plat::TextExtent extent;
    plat::MeasureText(font.handle, text != nullptr ? text : "", -1, extent);
    return XRect(0, 0, extent.width, extent.height);
}

int XDrawPort::GetTextW(const char* text, int32_t style, int sizeCode)
{
    const XRect r = GetTextRect(text, style, sizeCode);
    return r.right - r.left;
}

int XDrawPort::GetTextH(const char* text, int32_t style, int sizeCode)
{
    const XRect r = GetTextRect(text, style, sizeCode);
    return r.bottom - r.top;
}

void XDrawPort::XDrawText(char* text, size_t textSize, const XRect* rect, int textColor, int backColor, int32_t style,
                          int sizeCode, int maxWidth)
{
    if (text == nullptr || textSize == 0 || rect == nullptr)
        return;
    XRect r = *rect;
    r.Offset(GetOrigin());
    OwnedFont font;
    font.handle = GetHFont(style, sizeCode);
    if (font.handle == nullptr)
        RaiseEngineError(eErrGDI, "CreateFont");

    TextDrawing drawing(*this, font.handle);
    const plat::DcHandle dc = drawing.Dc();
    if (dc == nullptr)
        return;
    plat::SetContextTextColor(dc, PaletteColorOf(textColor));
    if (backColor >= 0)
        plat::SetContextBackColor(dc, PaletteColorOf(backColor));
    else
        drawing.TransparentBackground();

    if (maxWidth != 0) {
        const int moved = CutTextToLength(dc, &font.handle, style, text, textSize, maxWidth);
        r.top += moved;
        r.bottom += moved;
    }

    uint32_t format = plat::textformat::Left;
    if ((style & cTextStyleCentered) != 0)
        format |= plat::textformat::Center;
    if ((style & cTextStyleRight) != 0)
        format |= plat::textformat::Right;
    const size_t length = strnlen(text, textSize);
    plat::DrawTextInRect(dc, text, static_cast<int>(std::min<size_t>(length, 0x7FFFFFFF)),
                         plat::Rect{r.left, r.top, r.right, r.bottom}, format);
}

int XDrawPort::CutTextToLength(plat::DcHandle dc, plat::FontHandle* font, int32_t style, char* text, size_t textSize,
                               int maxWidth)
{
    if (font == nullptr || text == nullptr || textSize == 0)
        return 0;
    // A buffer without a terminator gets one in its last byte.
    const size_t length = strnlen(text, textSize - 1);
    text[length] = '\0';
    if (TextWidth(*font, text, length) <= maxWidth)
        return 0;

    plat::FontHandle small = GetHFont(style, 0);
    if (small == nullptr)
        RaiseEngineError(eErrGDI, "CreateFont");
    plat::UseFont(dc, small);
    plat::DestroyFont(*font);
    *font = small;
    if (TextWidth(small, text, length) <= maxWidth)
        return 2;

    // The longest head that leaves room for the two dots; none at all when
    // not even one character fits, and never more than the buffer holds.
    const int room = TextWidth(small, "MM..", 4) - TextWidth(small, "MM", 2);
    size_t keep = 0;
    for (size_t n = length > 0 ? length - 1 : 0; n >= 1; --n) {
        if (TextWidth(small, text, n) <= maxWidth - room) {
            keep = n;
            break;
        }
    }
    keep = std::min(keep, textSize >= 3 ? textSize - 3 : 0);
    const size_t dots = std::min<size_t>(2, textSize - 1 - keep);
    std::memcpy(text + keep, "..", dots);
    text[keep + dots] = '\0';
    return 2;
}
