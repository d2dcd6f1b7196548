/*
 * Gives a soft floor toy its starter look, lets it catch what is dropped over it, and keeps its
 * depth and strip current on each update. The drop test is more than a question: a catch starts
 * the used reaction from inside it, so it should be asked for real drops and not as a probe. The
 * adjectives are written after the strip has been shown, so a failed start leaves them alone.
 */
#include "Items/Sprite_Pill.h"

#include "Graphics/Filmstrip.h"
#include "Items/ItemHostHelpers.h"
#include "Objects/CursorSprite.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/RoomArt.h"

Sprite_Pill::Sprite_Pill()
{
    SetCaseable(true);
    m_Bumpable = false;
    m_Bumpuseable = true;
    m_Dodgeable = false;
    m_CatchesLedges = false;
}

bool Sprite_Pill::ShowStarterStrip(const XPoint& point)
{
    if (!roomart::ShowStrip(*this, cPillowStrip, "RestingA", point))
        return false;
    SetStarterAdjectives();
    return true;
}

void Sprite_Pill::SetStarterAdjectives()
{
    // Gives 0 to 10 for a non-negative draw, so mass lands in 35 to 45 and softness in 90 to 100.
    const auto r = [] { return (plat::NextRandom() >> 2) % 11; };
    SetAdjValue(eAdjVoda, cItemKind);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 10);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 35 + r());
    SetAdjValue(eAdjFriction, 30 + (plat::NextRandom() >> 2) % 5);
    SetAdjValue(eAdjChew, 75 + r());
    SetAdjValue(eAdjSoft, 90 + r());
    SetAdjValue(eAdjFuzzy, 15 + r());
    SetAdjValue(eAdjBounce, 15 + r());
}

EDrop Sprite_Pill::GetDropTest(const ZuraSprite& dropped) const
{
    const XRect& p = GetDrawRect();
    const XRect& s = dropped.GetDrawRect();
    // A pillow from 100 to 140 has its quarter line at 110. A sprite from 60 to 120 passes, since
    // 120 is below that line and its middle, 90, is above 140. Edges that merely touch do not
    // count.
    const bool overlap = p.left < s.right && p.top + (p.bottom - p.top) / 4 < s.bottom && s.left < p.right &&
                         s.top + (s.bottom - s.top) / 2 < p.bottom;
    if (!overlap || GetInHostArea() == nullptr)
        return 0;
    // Catching a drop is the pillow's used reaction: a change of its own
    // strip, not of what the test answers.
    const_cast<Sprite_Pill*>(this)->SetUsed(nullptr);
    return 1;
}

void Sprite_Pill::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    itemhost::PlayTakeOutOfCloset(*this, host, "TakeOutA", "GrabbedA");
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}

void Sprite_Pill::RunUpdate()
{
    ZuraSprite::RunUpdate();
    ZuraSprite* holder = GetGrabbing();
    // Set again on each update without a holder, so a pillow that is let go sinks back without any
    // work in the drop code.
    if (holder == nullptr)
        SetAddY(cLyingDepth);
    Filmstrip* strip = GetFilmstrip();
    // The held group is pushed again when the strip has run out, and just for the cursor or a
    // holder that shifts the pillow.
    if (strip != nullptr && strip->GetDone() && holder != nullptr &&
        (holder == g_CursorSprite || GetShifting() != nullptr) && strip->GetCommentIndex("GrabbedA") >= 0)
        strip->PushGroup("GrabbedA", false);
    UpdateFilmstripAndRect();
}
