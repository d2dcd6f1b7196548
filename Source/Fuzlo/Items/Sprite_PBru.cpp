/*
 * Paints whatever lies under the brush's tip, when it is used or on an update while held. Both
 * paths call Paint only when m_PaintCountdown is 0, and a successful painting starts the countdown
 * again. The colour is restored at setup and saved on destruction.
 */
#include "Items/Sprite_PBru.h"

#include "Graphics/Filmstrip.h"
#include "Items/PaintItems.h"

namespace {
// The countdown of a brush whose art has no "UsedA": the can's.
constexpr int cCountdownWithoutUsed = 14;
} // namespace

Sprite_PBru::Sprite_PBru()
{
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_PCanable = true;
    m_Presable = true;
}

Sprite_PBru::~Sprite_PBru()
{
    paint::SaveColor(*this, m_Color);
}

void Sprite_PBru::InitToyExtraCode(bool, Host*)
{
    SetColor(paint::RestoredColor(*this));
}

int Sprite_PBru::SetColor(int color)
{
    m_Color = color;
    if (paint::IsColor(color))
        paint::RecolorStrips(GetFilmstrip(), m_AwayFilmstrip, color);
    SetDirty(true);
    return color;
}

XPoint Sprite_PBru::GetPaintPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x + cTipOffset.x, p.y + cTipOffset.y);
}

void Sprite_PBru::Paint()
{
    // A miss leaves the countdown at 0, so a held brush tries again on its next update.
    if (!paint::PaintAt(*this, GetPaintPoint(), m_Color))
        return;
    const Filmstrip* strip = GetFilmstrip();
    const int used = strip != nullptr && strip->GetFilmstripLoaded() ? strip->GetCommentIndex("UsedA") : -1;
    m_PaintCountdown = used >= 0 ? strip->GetCommentCount(used) : cCountdownWithoutUsed;
    paint::AfterPainting(*this);
}

void Sprite_PBru::SetUsed(ZuraSprite* user)
{
    if (m_PaintCountdown == 0)
        Paint();
    ZuraSprite::SetUsed(user);
}

void Sprite_PBru::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // Counting down comes before the test, so a wait of 14 paints again on the 14th update after
    // the last painting.
    if (m_PaintCountdown > 0)
        --m_PaintCountdown;
    if (GetGrabbing() != nullptr && m_PaintCountdown == 0)
        Paint();
    UpdateFilmstripAndRect();
}
