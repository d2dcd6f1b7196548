/*
 * Decides whether a dropped item stays on the wall and sets the state for either outcome. Dropped
 * takes the decision of HangsAfterDrop as a flag and hangs the item or makes it physical again.
 * That physical flag then links the rest: LeaveHost chooses its groups by it, SavePhysical stores
 * it and RestoredPhysical reads it back.
 */
#include "Items/Hanging.h"

#include <cstdint>

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Items/ToyValues.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace hanging {

namespace {
constexpr const char* cPhysicalValue = "Physical";

bool Overlaps(const XRect& s, const XRect& r)
{
    // Strict comparisons let rectangles touch: 0 to 10 and 10 to 20 do not overlap.
    return s.left < r.right && s.top < r.bottom && r.left < s.right && r.top < s.bottom;
}

int64_t AreaOf(const XRect& r)
{
    // Multiplied in 64 bits, as 70000 by 70000 would overflow a 32-bit int.
    return int64_t{r.right - r.left} * int64_t{r.bottom - r.top};
}

// The wall's rectangles lie in the room's art; `r` in the window, which
// shows the art scrolled by `clip`.
bool OnWall(const XRegion& wall, XRect r, const XPoint& clip)
{
    r.Offset(clip);
    const XRect& b = wall.GetBounds();
    if (r.left < b.left || r.top < b.top || r.right > b.right || r.bottom > b.bottom)
        return false;
    // Coverage is proved by summing areas: a 100 by 50 item needs 5000, which parts of 60 and 40
    // columns meet with 3000 and 2000. This holds while the wall's rectangles do not overlap one
    // another, since a shared part would count twice.
    const int64_t needed = AreaOf(r);
    int64_t covered = 0;
    for (int i = 0; i < wall.GetN() && covered < needed; ++i) {
        XRect common;
        common.Intersect(r, wall[i]);
        covered += AreaOf(common);
    }
    return covered >= needed;
}
} // namespace

void Hang(ToySprite& item, bool pushGroup)
{
    item.SetPhysical(false);
    item.SetAddY(cAddY);
    item.SetZNow(true);
    Filmstrip* strip = item.GetFilmstrip();
    if (pushGroup && strip != nullptr && strip->GetFilmstripLoaded() && strip->GetCommentIndex("HangingA") >= 0)
        strip->PushGroup("HangingA", false);
}

bool HangsAfterDrop(const ToySprite& item, const XRect& test, bool skipWall)
{
    if (item.GetSpeed() > cMaxSpeed)
        return false;
    if (g_Oberon.HasHere()) {
        zqvector<ZuraSprite*> sprites;
        g_Oberon.GetHere().GetHostList(sprites, Match(), 0);
        for (int32_t i = 0; i < sprites.GetSize(); ++i) {
            const ZuraSprite* s = sprites[i];
            if (s == nullptr || s == &item || s == g_CursorSprite)
                continue;
            const int type = s->GetAdjValue(eAdjType);
            if (type != 4 && type != 5 && Overlaps(s->GetDrawRect(), test))
                return false;
        }
    }
    if (skipWall)
        return true;
    // An item whose host is not an Area gets null here and does not hang.
    const auto* area = dynamic_cast<const Area*>(item.GetInHost());
    const XPoint clip = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset : XPoint(0, 0);
    return area != nullptr && OnWall(area->GetAdjRegion(static_cast<EAreaAdj>(cWallRegion)), test, clip);
}

void Dropped(ToySprite& item, bool hangs, const char* dropped, const char* resting)
{
    if (hangs) {
        // No group is pushed by Hang, because RunClicksDropped below is given "HangingA" itself.
        Hang(item, false);
        item.PlayFoleySound(cHangFoley, -1);
        item.ToySprite::RunClicksDropped("MountedA", "HangingA");
        return;
    }
    item.SetPhysical(true);
    item.SetAddY(0);
    item.ToySprite::RunClicksDropped(dropped, resting);
}

void LeaveHost(ToySprite& item, Host& host)
{
    // Reads the flag as the last drop left it, so call this before changing it.
    if (!item.GetPhysical())
        item.ToySprite::RemInHostExtraCode(host, "MountedA", "HangingA");
    else
        item.ToySprite::RemInHostExtraCode(host, "GrabbedA", "RestingA");
}

bool RestoredPhysical(const ToySprite& item)
{
    uint8_t value = 0;
    if (!toyvalues::Read(toyvalues::Key(item, cPhysicalValue), &value, 1) || value > 1)
        return false;
    return value == 1;
}

void SavePhysical(const ToySprite& item)
{
    const uint8_t value = item.GetPhysical() ? 1 : 0;
    toyvalues::SaveByRule(item, toyvalues::Key(item, cPhysicalValue), &value, 1);
}

XRect MarkerRect(const ToySprite& item, int frame, int after)
{
    const Filmstrip* strip = item.GetFilmstrip();
    if (strip == nullptr || !strip->GetFilmstripLoaded() || frame < 0 || frame + after >= strip->GetNumFrames())
        return XRect();
    const XRect shown = strip->GetBounds(frame);
    XRect marker = strip->GetBounds(frame + after);
    const XRect& draw = item.GetDrawRect();
    // With the shown frame's left at 30 and the item drawn at 200, the shift is 170, and a marker
    // at 45 lands at 215.
    marker.Offset(XPoint(draw.left - shown.left, draw.top - shown.top));
    return marker;
}

} // namespace hanging
