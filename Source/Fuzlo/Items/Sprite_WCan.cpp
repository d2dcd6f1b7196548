/*
 * Runs the can's pouring once per update, as a small state machine held in m_Pouring. RunUpdate
 * finds out who holds or moves the can, tests the sprites of the current area against SpoutZone,
 * and pushes the strip groups that start, continue and end the pour. Toys it reaches turn wet, and
 * a visible baby gets an event and is kept in m_PouredOnHead, which the head queries read until
 * the next update clears it.
 */
#include "Items/Sprite_WCan.h"

#include <algorithm>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Case.h"

Sprite_WCan::Sprite_WCan()
{
    SetAdjValue(eAdjVoda, cItemKind);
    m_Caseable = true;
}

bool Sprite_WCan::ShowStarterStrip(const XPoint& point)
{
    return roomart::ShowStrip(*this, cCanStrip, "RestingA", point);
}

bool Sprite_WCan::IsOnTopOfHead(const ZuraSprite& baby) const
{
    return IsPouringOnTopOfHead(dynamic_cast<const CharacterSprite*>(&baby));
}

bool Sprite_WCan::IsPouringOnTopOfHead(const CharacterSprite* chrz) const
{
    // The null test matters: with no baby poured on, a null argument would otherwise equal the
    // empty pointer and give true.
    return chrz != nullptr && m_PouredOnHead.Get() == chrz;
}

void Sprite_WCan::AddInHostExtraCode(Host& host)
{
    m_Pouring = false;
    ToySprite::AddInHostExtraCode(host);
}

// The zone is the lower half of the can, measured from its left edge. A can at (0, 0) that is 100
// wide and 80 high gives (0, 40, 25, 80) before pouring and (0, 40, 50, 80) while pouring.
XRect Sprite_WCan::SpoutZone(const XRect& can, bool pouring)
{
    const int w = can.right - can.left;
    const int h = can.bottom - can.top;
    return XRect(can.left, can.top + h / 2, can.left + (pouring ? w / 2 : w / 4), can.bottom);
}

bool Sprite_WCan::HiddenBehindChest(const ZuraSprite& chrz)
{
    const Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr || !chrz.GetIsBehind(*chest))
        return false;
    const XRect& r = chrz.GetDrawRect();
    const XRect& c = chest->GetDrawRect();
    const int overlapW = std::max(0, std::min(r.right, c.right) - std::max(r.left, c.left));
    const int overlapH = std::max(0, std::min(r.bottom, c.bottom) - std::max(r.top, c.top));
    // No overlap in one direction is no overlap at all.
    const bool overlaps = overlapW > 0 && overlapH > 0;
    const int coveredW = overlaps ? overlapW : 0;
    const int coveredH = overlaps ? overlapH : 0;
    // Both uncovered sizes must be under the margin. A character of 100 by 120 with an overlap of
    // 60 by 80 leaves 40 and 40 and is hidden; an overlap of 40 by 80 leaves 60 of its width and
    // it is not.
    return (r.right - r.left) - coveredW < cHiddenMargin && (r.bottom - r.top) - coveredH < cHiddenMargin;
}

void Sprite_WCan::PushPourGroup(const char* group)
{
    if (Filmstrip* strip = GetFilmstrip(); strip != nullptr)
        strip->PushGroup(group, false);
}

bool Sprite_WCan::StripPlayedOut() const
{
    const Filmstrip* strip = GetFilmstrip();
    return strip == nullptr || strip->GetDone();
}

void Sprite_WCan::RunUpdate()
{
    // Cleared before anything else, so an early return cannot leave last frame's baby in place.
    m_PouredOnHead = nullptr;
    ZuraSprite::RunUpdate();
    ZuraSprite* holder = GetGrabbing();
    // A character's script that moves the can is its holder too.
    auto* mover = dynamic_cast<ZuraSprite*>(GetShifting());
    const bool held = (holder != nullptr && holder == g_CursorSprite) || mover != nullptr;
    // A can let go stops at once, without the closing group.
    if (!held || !g_Oberon.HasHere()) {
        m_Pouring = false;
        UpdateFilmstripAndRect();
        return;
    }
    const XRect zone = SpoutZone(GetDrawRect(), m_Pouring);
    // A can whose strip has no pouring groups pours while something is
    // under its spout (nothing is queued to keep it going).
    const Filmstrip* strip = GetFilmstrip();
    const bool animated = strip != nullptr && strip->GetCommentIndex("PourB") >= 0;
    bool underSpout = false;
    zqvector<ZuraSprite*> all;
    g_Oberon.GetHere().GetHostList(all, Match(), 0);
    for (int32_t i = 0; i < all.GetSize(); ++i) {
        ZuraSprite* sprite = all[i];
        // The toy chest is built on the toy class but is no toy to pour on.
        if (sprite == nullptr || sprite == this || sprite == static_cast<const ZuraSprite*>(g_Case.Get())
            || !(sprite->GetIsChrz() || sprite->GetIsVoda()))
            continue;
        const XRect& r = sprite->GetDrawRect();
        if (!(r.left < zone.right && r.top < zone.bottom && zone.left < r.right && zone.top < r.bottom))
            continue;
        underSpout = true;
        // The first hit only starts the pour and ends the search; wetting and watering wait for a
        // later update, which tests the wider zone.
        if (!m_Pouring) {
            PushPourGroup("PourA");
            m_Pouring = true;
            PlayFoleySound(cPourFoley, -1);
            break;
        }
        if (StripPlayedOut())
            PushPourGroup("PourB");
        if (sprite->GetIsVoda()) {
            // Only a dry toy is changed; another liquid value stays as it is.
            if (sprite->GetAdjValue(eAdjLiquid) == 0)
                sprite->SetAdjValue(eAdjLiquid, 1);
        } else if (sprite->GetIsBaby() && !HiddenBehindChest(*sprite)) {
            if (auto* baby = dynamic_cast<CharacterSprite*>(sprite)) {
                baby->PushEvent(eEvent_Painted, this, holder != nullptr ? holder : mover);
                m_PouredOnHead = baby;
            }
        }
    }
    // With "PourB" in the strip, the pour ends when the queue has run out, since the loop above
    // refills it only while something is under the spout. Otherwise an empty zone ends it
    // directly.
    if (m_Pouring && (animated ? StripPlayedOut() : !underSpout)) {
        PushPourGroup("PourC");
        m_Pouring = false;
    }
    UpdateFilmstripAndRect();
}
