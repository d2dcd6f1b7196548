// Drawing the banner: the font bar, the fitted text and the picture banners.
// Until the drawing is built the banner draws nothing, keeps its point size
// and loads no picture.

#include "Objects/BannerSprite.h"

#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"

void BannerSprite::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    draw_font_bar(clip, spriteRect, port, pass);
}

void BannerSprite::draw_font_bar(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

XRect BannerSprite::GetTextAreaForDrawing(const XRect& rect) const
{
    return rect;
}

XRect BannerSprite::GetTextAreaForFitting(const XRect& rect) const
{
    return rect;
}

void BannerSprite::AdjustTextAreaForButtonBar(XRect& area)
{
    area.left += cButtonBarMargin;
    area.right -= cButtonBarMargin;
}

XRect BannerSprite::MeasureBannerText(XDrawPort& port, const char* text, int pointSize)
{
    return port.GetTextRect(text, 0, -pointSize);
}

int BannerSprite::GetNewPointSize(const Banner&)
{
    return m_PointSize;
}

Filmstrip* BannerSprite::GetNewFilmstrip(Banner& banner)
{
    banner.m_Kind = -1;
    return nullptr;
}

bool BannerSprite::IsPictureModulePathSafe(const char*)
{
    return false;
}
