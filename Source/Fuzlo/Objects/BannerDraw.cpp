// Drawing the banner: the font bar assembled from its three pieces, the
// text fitted to the bar and centred on it, and the pictures of picture
// banners loaded from data modules.

#include <algorithm>
#include <cstring>

#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XLibraryList.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Graphics/XStage.h"
#include "Objects/BannerSprite.h"
#include "Sound/CDxSound.h"
#include "World/Sprite_BBar_X1.h"

namespace {

// The transparent colour the bitmap of a picture banner is trimmed by.
constexpr int cPictureTrimIndex = 250;
// Font 0: the style word of banner text.
constexpr int32_t cBannerFont = 0;

int RectWidth(const XRect& r)
{
    return r.right - r.left;
}

int Height(const XRect& r)
{
    return r.bottom - r.top;
}

// r moved so that its centre lies on the centre of `on`.
XRect CentredOn(const XRect& r, const XRect& on)
{
    XRect moved = r;
    moved.Offset(XPoint((on.left + on.right) / 2 - (r.left + r.right) / 2,
        (on.top + on.bottom) / 2 - (r.top + r.bottom) / 2));
    return moved;
}

// The first frame of a font-bar group drawn with its top left corner at
// (x, y); a group the strip lacks draws nothing (an unknown index would read
// another piece's frame).
void DrawPiece(Filmstrip& bar, const char* group, int x, int y, XDrawPort* port)
{
    const short frame = bar.GetCommentIndex(group);
    if (frame < 0)
        return;
    const XRect bounds = bar.GetBounds(frame);
    const XRect at(x, y, x + RectWidth(bounds), y + Height(bounds));
    bar.DrawFilmstripImage(frame, port, &at, nullptr, BannerSprite::cTransparentIndex, false);
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A banner's text as a terminated copy that the drawing may write to.
struct BannerText {
    explicit BannerText(const Banner& banner)
    {
        std::memcpy(text, banner.m_Text, sizeof text);
        text[sizeof text - 1] = '\0';
    }
    char text[Banner::cTextSize];
};

} // namespace

void BannerSprite::draw_font_bar(const XRect*, const XRect* rect, XDrawPort* port, EStackDraw)
{
    if (m_FontBar == nullptr || rect == nullptr || port == nullptr)
        return;
    const XRect left = GetFontBarBounds("Left");
    const XRect right = GetFontBarBounds("Right");
    const XRect middle = GetFontBarBounds("Middle");
    const int lw = RectWidth(left);
    const int lh = Height(left);
    const int mw = RectWidth(middle);
    const int mh = Height(middle);
    const int end = rect->left + rect->right;

    DrawPiece(*m_FontBar, "Left", 0, rect->top, port);
    // "Right" stands where a piece as wide as "Left" would end at the
    // strip's right edge; the two end pieces are made one width.
    DrawPiece(*m_FontBar, "Right", end - lw, rect->top, port);
    if (mw <= 0)
        return;
    const int tileTop = rect->top + lh - mh;
    const int shellWidth = g_ShlGlobals != nullptr ? RectWidth(g_ShlGlobals->GetShlRect()) : 0;
    // The tiles are counted on the shell's width, but never reach past the
    // strip's own rectangle: in the frame in which the window grows (full
    // screen entered, the first window placed) the strip still stands where
    // the smaller window put it, and tiles drawn beyond its rectangle lie
    // outside everything the stage cleans when it moves, and stay.
    const int tiles = (std::min(shellWidth, RectWidth(*rect)) - lw - RectWidth(right)) / mw;
    for (int i = 0; i < tiles; ++i)
        DrawPiece(*m_FontBar, "Middle", lw + i * mw, tileTop, port);
    // Two tiles flush against the right end piece cover what the whole
    // tiles leave open.
    DrawPiece(*m_FontBar, "Middle", end - lw - mw, tileTop, port);
    DrawPiece(*m_FontBar, "Middle", end - lw - 2 * mw, tileTop, port);
}

void BannerSprite::AdjustTextAreaForButtonBar(XRect& area)
{
    // A bar resting in a lower corner takes its side of the strip; held,
    // elsewhere or absent, the margin stays free on both sides.
    const Sprite_BBar_X1* bar = g_BBar_X1.Get();
    const int corner = bar != nullptr && bar->GetGrabbing() == nullptr ? bar->get_draw_position() : -1;
    if (corner == eBBarQuadrant_LL) {
        area.left = std::max<int>(area.left, bar->GetDrawRect().right);
        area.right -= cButtonBarMargin;
    } else if (corner == eBBarQuadrant_LR) {
        area.left += cButtonBarMargin;
        area.right = std::min<int>(area.right, bar->GetDrawRect().left);
    } else {
        area.left += cButtonBarMargin;
        area.right -= cButtonBarMargin;
    }
}

XRect BannerSprite::GetTextAreaForDrawing(const XRect& rect) const
{
    const int mh = Height(GetFontBarBounds("Middle"));
    XRect area(rect.left, rect.bottom - mh - 6, rect.right, rect.bottom + 6);
    AdjustTextAreaForButtonBar(area);
    area.top -= 3;
    return area;
}

XRect BannerSprite::GetTextAreaForFitting(const XRect& rect) const
{
    const int mh = Height(GetFontBarBounds("Middle"));
    XRect area(rect.left + 4, rect.bottom - mh - 3 + 4, rect.right - 4, rect.bottom + 6 - 4);
    // No area reports shell mode 0, so this room for a corner never applies
    // today.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_shlMode == eShlModeNone)
        area.right -= 36;
    AdjustTextAreaForButtonBar(area);
    return area;
}

XRect BannerSprite::MeasureBannerText(XDrawPort& port, const char* text, int pointSize)
{
    return port.GetTextRect(text, cBannerFont, -pointSize);
}

int BannerSprite::GetNewPointSize(const Banner& banner)
{
    XDrawPort* screen = XDrawPort::theirScreenDrawPort;
    if (banner.m_Kind != 0 || screen == nullptr)
        return m_PointSize;
    const XRect area = GetTextAreaForFitting(GetDrawRect());
    const auto larger = [&](const XRect& r) { return RectWidth(r) > RectWidth(area) || Height(r) > Height(area); };
    const auto smaller = [&](const XRect& r) { return RectWidth(r) < RectWidth(area) && Height(r) < Height(area); };

    const BannerText copy(banner);
    const char* text = copy.text;
    const XRect first = MeasureBannerText(*screen, text, m_PointSize);
    if (larger(first)) {
        for (;;) {
            if (--m_PointSize < cMinPointSize) {
                m_PointSize = cMinPointSize;
                break;
            }
            if (smaller(MeasureBannerText(*screen, text, m_PointSize)))
                break;
        }
    } else if (smaller(first)) {
        for (;;) {
            if (++m_PointSize > cMaxPointSize) {
                m_PointSize = cMaxPointSize;
                break;
            }
            if (larger(MeasureBannerText(*screen, text, m_PointSize))) {
                --m_PointSize;
                break;
            }
        }
    }
    return m_PointSize;
}

bool BannerSprite::IsPictureModulePathSafe(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // Native absolute paths and network paths leave the program folder; a
    // single leading backslash is the program folder's own root.
    if (path[0] == '/' || (IsSeparator(path[0]) && IsSeparator(path[1])))
        return false;
    // Drive letters (and anything else a colon could name).
    if (std::strchr(path, ':') != nullptr)
        return false;
    // No ".." step anywhere.
    for (const char* part = path; *part != '\0';) {
        while (IsSeparator(*part))
            ++part;
        const char* end = part;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = end;
    }
    return true;
}

Filmstrip* BannerSprite::GetNewFilmstrip(Banner& banner)
{
    ForgetDrawings();
    delete GetFilmstrip();
    SetFilmstrip(nullptr);
    banner.m_Kind = -1;
    banner.m_Text[sizeof banner.m_Text - 1] = '\0';
    banner.m_Name[sizeof banner.m_Name - 1] = '\0';

    // Both texts come from banner tables, which add-ons supply: the module
    // must lie inside the program folder, and the bitmap is named within it.
    if (!IsPictureModulePathSafe(banner.m_Name) || !IsPictureModulePathSafe(banner.m_Text)) {
        CDxSound::dsprintf("BannerSprite: picture banner refused, path outside the program folder: %s %s\n",
            banner.m_Name, banner.m_Text);
        return nullptr;
    }
    // Opened as data only: none of the module's code runs.
    plat::ModuleHandle module = CShlGlobals::LoadAndCheckLibrary(banner.m_Name, true, -1, -1);
    if (module == nullptr)
        return nullptr;

    // The strip keeps its own copy of the list, and with it the module.
    XLibraryListSmall list(module, nullptr);
    auto* picture = new Filmstrip(&list);
    try {
        picture->LoadBMPFilmstrip(banner.m_Text, cPictureTrimIndex);
    } catch (ErrorType) {
        CDxSound::dsprintf("BannerSprite: picture %s not found in %s\n", banner.m_Text, banner.m_Name);
        delete picture;
        return nullptr;
    }
    picture->SetCurIndex(0);
    SetFilmstrip(picture);
    banner.m_Kind = 1;
    return picture;
}

void BannerSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    if (port == nullptr)
        return;
    const XRect rect = spriteRect != nullptr ? *spriteRect : GetDrawRect();
    // The strip's pixels change only with what the key holds: it is composed
    // once and then copied. Ports other than plain 8-bit ones are drawn into
    // straight away.
    if (port->GetDepth() != 8) {
        ComposeBanner(clip, rect, port, pass);
        return;
    }
    // A part of the strip (the stage's dirt over a strip that kept clean)
    // is copied from the whole strip's picture: within the part the two are
    // the same pixels, and the picture stays composed from part to part.
    const bool part = clip != nullptr && !(*clip == rect) && clip->left >= rect.left && clip->top >= rect.top &&
                      clip->right <= rect.right && clip->bottom <= rect.bottom;
    const XRect* composeClip = part ? &rect : clip;
    const ComposedKey key = MakeComposedKey(composeClip, rect, *port);
    Composed& composed = m_Composed[key.contentShown ? 1 : 0];
    if (!composed.valid || composed.picture == nullptr || !(key == composed.key))
        ComposePicture(composeClip, rect, *port, key, composed);
    if (!part) {
        m_DrawnKey = WithoutClip(key);
        m_DrawnValid = true;
    } else if (m_DrawnValid && !(WithoutClip(key) == m_DrawnKey)) {
        m_DrawnValid = false;
    }
    if (composed.picture == nullptr || composed.area.bottom <= composed.area.top)
        return;
    // Both ports take the same rectangle in the port's coordinates.
    XRect copied = composed.area;
    if (part) {
        copied.Intersect(composed.area, *clip);
        if (copied.right <= copied.left || copied.bottom <= copied.top)
            return;
    }
    composed.picture->XCopyBitsTransparent(port, &copied, &copied, cTransparentIndex);
}

BannerSprite::ComposedKey BannerSprite::WithoutClip(ComposedKey key)
{
    key.clip = XRect();
    key.clipped = false;
    return key;
}

void BannerSprite::SettleDirt()
{
    m_DirtMayBeMoot = false;
    XDrawPort* port = g_Stage != nullptr ? g_Stage->GetDrawPort() : nullptr;
    if (m_DirtMarks != m_UpdateDirtMarks || !m_DrawnValid || port == nullptr || port->GetDepth() != 8 ||
        !(WithoutClip(MakeComposedKey(nullptr, GetDrawRect(), *port)) == m_DrawnKey))
        return;
    m_Dirty = false;
    m_BlitFull = false;
    m_DrawDirt.SetNull();
}

BannerSprite::ComposedKey BannerSprite::MakeComposedKey(const XRect* clip, const XRect& rect,
                                                        const XDrawPort& port) const
{
    ComposedKey key;
    key.rect = rect;
    key.clipped = clip != nullptr;
    key.clip = clip != nullptr ? *clip : XRect();
    const XRect bounds = port.GetBounds();
    key.portWidth = RectWidth(bounds);
    key.portHeight = Height(bounds);
    key.portOrigin = port.GetOrigin();
    key.shellWidth = g_ShlGlobals != nullptr ? RectWidth(g_ShlGlobals->GetShlRect()) : 0;
    key.fontBar = m_FontBar;
    key.contentShown = ContentShownAt(m_FlickerCount);
    key.kind = m_Banner.m_Kind;
    std::memcpy(key.text, m_Banner.m_Text, sizeof key.text);
    key.pointSize = m_PointSize;
    const Filmstrip* picture = GetFilmstrip();
    key.picture = picture;
    key.pictureFrame = picture != nullptr ? picture->GetCurIndex() : -1;
    const Sprite_BBar_X1* bar = g_BBar_X1.Get();
    if (bar != nullptr) {
        key.barCorner = bar->GetGrabbing() == nullptr ? bar->get_draw_position() : -2;
        key.barRect = bar->GetDrawRect();
    }
    return key;
}

void BannerSprite::ComposePicture(const XRect* clip, const XRect& rect, XDrawPort& port, const ComposedKey& key,
                                  Composed& into)
{
    into.key = key;
    into.valid = true;
    // The rows the strip can touch: the strip, the text's or the picture's
    // place (which may reach below it), and a margin for glyphs that stand
    // out of their box; across the port's whole width, as the bar's end
    // pieces stand by the shell's edges.
    XRect covered = rect;
    const XRect area = GetTextAreaForDrawing(rect);
    if (key.contentShown && m_Banner.m_Kind == 0) {
        BannerText copy(m_Banner);
        covered.Union(CentredOn(MeasureBannerText(port, copy.text, m_PointSize), area));
    } else if (key.contentShown && m_Banner.m_Kind == 1 && GetFilmstrip() != nullptr) {
        const Filmstrip& picture = *GetFilmstrip();
        covered.Union(CentredOn(picture.GetBounds(picture.GetCurIndex()), area));
    }
    // In the port's own coordinates: the port's pixel (x, y) is (x - origin.x,
    // y - origin.y) there.
    constexpr int cGlyphMargin = 16;
    const XPoint origin = key.portOrigin;
    const int top = std::max(-origin.y, covered.top - cGlyphMargin);
    const int bottom = std::min(key.portHeight - origin.y, covered.bottom + cGlyphMargin);
    into.area = XRect(-origin.x, top, key.portWidth - origin.x, std::max(top, bottom));
    if (into.area.bottom <= into.area.top || into.area.right <= into.area.left) {
        into.picture.reset();
        return;
    }
    const XRect size(0, 0, RectWidth(into.area), Height(into.area));
    if (into.picture == nullptr || into.picture->GetBounds() != size) {
        into.picture = std::make_unique<XDrawPort>();
        into.picture->XInitPort(&size, 8, false, true, false);
    }
    unsigned char* bits = into.picture->GetBits();
    if (bits == nullptr) {
        into.picture.reset();
        return;
    }
    std::memset(bits, cTransparentIndex, size_t(into.picture->GetByteSize()));
    into.picture->CloseBits();
    // Drawn as into the port: the picture's origin puts the port's
    // coordinates onto its pixels, the first row covered at its top. The
    // bar's end pieces stand at fixed places, so the strip is not moved.
    into.picture->SetOrigin(origin.x, -top);
    ComposeBanner(clip, rect, into.picture.get(), eStackDraw_Normal);
}

void BannerSprite::ComposeBanner(const XRect* clip, const XRect& rect, XDrawPort* port, EStackDraw pass)
{
    draw_font_bar(clip, &rect, port, pass);
    const XRect area = GetTextAreaForDrawing(rect);

    if (!ContentShownAt(m_FlickerCount))
        return;

    if (m_Banner.m_Kind == 0) {
        BannerText copy(m_Banner);
        const XRect at = CentredOn(MeasureBannerText(*port, copy.text, m_PointSize), area);
        port->XDrawText(copy.text, sizeof copy.text, &at, cTextColor, -1, cBannerFont, -m_PointSize, 0);
    } else if (m_Banner.m_Kind == 1 && GetFilmstrip() != nullptr) {
        Filmstrip& picture = *GetFilmstrip();
        const XRect at = CentredOn(picture.GetBounds(picture.GetCurIndex()), area);
        picture.DrawFilmstripImage(port, &at, clip, cTransparentIndex, false);
    }
}
