/*
 * Keeps the medicine dropper aimed while it is held and hands it over when it is dropped. The
 * settling, aiming and aligning go through utensil helpers shared with the spoon, with the
 * dropper's own balls and target kind passed in. A drop first looks for an item to receive the
 * dropper and falls back to the ordinary toy drop only when there is none.
 */
#include "Items/Sprite_Dropper.h"

#include "Figure/XOrbel.h"
#include "Graphics/Filmstrip.h"
#include "Items/Sprite_Spoon.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

Sprite_Dropper::Sprite_Dropper()
{
    SetAdjValue(eAdjVoda, cItemType);
    m_Holeable = true;
    m_Presable = true;
    m_Tubbable = true;
    SetSaveable(false);
    SetGrabCurs(5);
    m_MouthBall = cMouthBall;
    m_HandBall = cHandBall;
    m_Stretch = true;
    m_PreTiltAims[0] = 0;
    m_PreRotationAims[0] = 128;
    m_PreRollAims[0] = -64;
}

void Sprite_Dropper::SetMedicine(bool hasMedicine)
{
    m_HasMedicine = hasMedicine;
    if (XOrbel* figure = GetOrbel()) {
        // Each ball is checked against the loaded figure, since a figure may lack it; the flag
        // above is kept even with no figure.
        for (int ball : {0, 1})
            if (IsFigureBallOf(*figure, ball))
                figure->SetBallColor(ball, hasMedicine ? cFullColour : cEmptyColour);
    }
}

XPoint Sprite_Dropper::GetHoldPoint() const
{
    XOrbel* figure = GetOrbel();
    // The hand ball is the hold point only while no shift ball is set and the figure has that
    // ball; otherwise the plain sprite's hold point serves.
    if (GetShiftBall() < 0 && figure != nullptr && IsFigureBallOf(*figure, m_HandBall)) {
        auto* self = const_cast<Sprite_Dropper*>(this);
        return figure->GetBallPoint(self->GetCurBallState(), GetDrawRect(), m_HandBall);
    }
    return ZuraSprite::GetHoldPoint();
}

void Sprite_Dropper::RunUpdate()
{
    // The dropper settles before its base update, the spoon after.
    SettleUtensil(*this);
    ToySprite3D::RunUpdate();
    RunUpdateTugging();
}

void Sprite_Dropper::RunClicks()
{
    ZuraSprite::RunClicks();
}

void Sprite_Dropper::RunClicksDropped(const char* dropped, const char* resting)
{
    if (g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> items;
        g_Oberon.GetHere().GetHostList(items, AdjMatch(eAdjVoda, eTest_Equal, cTargetKind), 0);
        const XRect& mine = GetDrawRect();
        for (int32_t i = 0; i < items.GetSize(); ++i) {
            ZuraSprite* item = items[i];
            const XRect& r = item->GetDrawRect();
            // The comparisons are strict, so rectangles that merely share an edge do not count: a
            // dropper ending at x = 50 misses an item starting at 50.
            const bool overlaps = mine.left < r.right && mine.right > r.left && mine.top < r.bottom && mine.bottom > r.top;
            // An item that already had a dropper is passed over, so a second one can still reach
            // another item under it.
            if (!overlaps || item->m_ReceivedDropper)
                continue;
            PlayFoleySound(cFoleyGiven, -1);
            SetShouldIBeDeleted(true);
            item->m_ReceivedDropper = true;
            item->SetUsed(this);
            // Only the first match receives the dropper, and the base's drop handling is skipped
            // because the dropper is on its way out.
            return;
        }
    }
    ToySprite3D::RunClicksDropped(dropped, resting);
}

void Sprite_Dropper::InitToyResources()
{
    // Its own strip, sounds and banners; no away picture.
    LoadNamedArt("Sprite_Dropper", true);
    delete m_AwayFilmstrip;
    m_AwayFilmstrip = nullptr;
}

ZuraSprite* Sprite_Dropper::FindClosetSpriteToAimAt()
{
    if (!g_Oberon.HasHere())
        return nullptr;
    zqvector<ZuraSprite*> chrz;
    zqvector<ZuraSprite*> items;
    g_Oberon.GetHere().GetHostList(chrz, ChrzMatch(), cHostOpenOnly);
    g_Oberon.GetHere().GetHostList(items, AdjMatch(eAdjVoda, eTest_Equal, cTargetKind), 0);
    return AimAtNearest(*this, chrz, items);
}

void Sprite_Dropper::CustomAlignToPointsOrientation(int angle, int, int, int)
{
    AlignUtensilToAngle(*this, angle);
}

void Sprite_Dropper::AlignHeldToyToChrz(CharacterSprite* chrz)
{
    AlignUtensilToChrz(*this, chrz);
}

void Sprite_Dropper::GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn)
{
    WriteUtensilAttachBall(kind, other, 2, cHandBall, 2, ball, turn);
}
