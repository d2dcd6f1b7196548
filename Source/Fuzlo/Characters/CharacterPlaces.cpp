// The places and things characters look for in the current room: the
// strongest territory mark of another character, holes, seats, the pillow
// under the feet, a door close by, what the user holds, and the toys they
// bring into the screen saver and give up again. Without a current room
// every search finds nothing.

#include <algorithm>
#include <cstdint>

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Items/Sprite_Perchlet_X1.h"
#include "Items/Sprite_Sudsvat_X1.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/ToySprite.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Door.h"

zqarray<TerritoryMarking, 2> CharacterSprite::s_TerritoryMarkings;

namespace {

constexpr int cPlacesHoleType = 31;
constexpr int cPlacesSeatType = 3;
constexpr int cPlacesToyType = 6;
constexpr int cPlacesNoPropType = 16;
// Adjective 8 (size) of a prop that stays, and adjective 4 (part) of one
// that is kept when given up.
constexpr int cPlacesKeptValue = 100;
// A pillow: adjective 8 at least this, adjective 23 at least that.
constexpr int cPlacesPillowSize = 100;
constexpr int cPlacesPillowSoft = 75;
constexpr int cPlacesDoorDistance = 75;
// The ball a pet carries a screen-saver prop at.
constexpr int cPlacesPropBall = 3;

Area* PlacesHere()
{
    return g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
}

// (rand() >> 2) modulo the count.
int PlacesPick(int count)
{
    return (plat::NextRandom() >> 2) % count;
}

// The current room's own holes, in host order.
int PlacesHoles(Area& here, zqvector<ZuraSprite*>& holes)
{
    return here.GetHostList(holes, AdjMatch(eAdjVoda, eTest_Equal, cPlacesHoleType), 0);
}

// lo <= v < hi, computed wide so that no bound overflows.
bool PlacesWithin(int64_t v, int64_t lo, int64_t hi)
{
    return lo <= v && v < hi;
}

} // namespace

// ---- territory ----

void CharacterSprite::SetTerritoryMarking(XPoint point, int strength)
{
    int slot = -1;
    for (int i = 0; i < s_TerritoryMarkings.GetSize() && slot < 0; ++i) {
        if (s_TerritoryMarkings[i].m_owner == 0)
            slot = i;
    }
    if (slot < 0) {
        slot = 0;
        for (int i = 1; i < s_TerritoryMarkings.GetSize(); ++i) {
            if (s_TerritoryMarkings[i].m_frameSet < s_TerritoryMarkings[slot].m_frameSet)
                slot = i;
        }
    }
    TerritoryMarking& mark = s_TerritoryMarkings[slot];
    mark.m_point = point;
    mark.m_strength = strength;
    mark.m_marked = true;
    mark.m_owner = GetSessionID();
    mark.m_frameSet = g_ShlGlobals->m_frameTick;
}

bool CharacterSprite::GetStrongestTerritoryMarking(XPoint* point)
{
    const XPoint here = GetSpriteLocation1(this);
    const TerritoryMarking* best = nullptr;
    int bestScore = 0;
    for (int i = 0; i < s_TerritoryMarkings.GetSize(); ++i) {
        const TerritoryMarking& mark = s_TerritoryMarkings[i];
        if (mark.m_owner == 0 || mark.m_owner == GetSessionID())
            continue;
        const int divisor = std::max(1, GetRoundedDistance(here, mark.m_point) / 10);
        const int score = std::max(1, mark.m_strength / divisor);
        if (best == nullptr || score > bestScore) {
            best = &mark;
            bestScore = score;
        }
    }
    if (best == nullptr)
        return false;
    if (point != nullptr)
        *point = best->m_point;
    return true;
}

// ---- holes ----

ZuraSprite* CharacterSprite::GetHoleToBuryInto()
{
    Area* here = PlacesHere();
    if (here == nullptr)
        return nullptr;
    zqvector<ZuraSprite*> holes;
    const int count = PlacesHoles(*here, holes);
    for (int i = 0; i < count; ++i) {
        if (holes[i]->GetAdjValue(eAdjSize) > 0)
            return holes[i];
    }
    // A single hole that is full is never chosen.
    return count >= 2 ? holes[PlacesPick(count)] : nullptr;
}

ZuraSprite* CharacterSprite::GetHoleToDigUp()
{
    Area* here = PlacesHere();
    if (here == nullptr)
        return nullptr;
    zqvector<ZuraSprite*> holes;
    const int count = PlacesHoles(*here, holes);
    for (int i = 0; i < count; ++i) {
        if (holes[i]->GetHostSize(Match(), 0) > 0)
            return holes[i];
    }
    return nullptr;
}

// ---- seats, pillow, door, brush ----

ZuraSprite* CharacterSprite::GetChairNearby()
{
    return GetChairNearPoint(GetSpriteLocation1(this));
}

ZuraSprite* CharacterSprite::GetChairNearPoint(const XPoint& p)
{
    Area* here = PlacesHere();
    if (here == nullptr)
        return nullptr;
    const auto near = [&](XPoint s, int below) {
        return PlacesWithin(p.x, int64_t(s.x) - 100, int64_t(s.x) + 100) &&
               PlacesWithin(p.y, int64_t(s.y) - 200, int64_t(s.y) + below);
    };

    zqvector<ZuraSprite*> chairs;
    const int chairCount = here->GetHostList(chairs, PerchletMatch(), 0);
    for (int i = 0; i < chairCount; ++i) {
        auto* chair = dynamic_cast<Sprite_Perchlet_X1*>(chairs[i]);
        if (chair != nullptr && !chair->GetOccupied() && near(chair->GetSitAlignPoint(), 10))
            return chair;
    }
    zqvector<ZuraSprite*> seats;
    const int seatCount = here->GetHostList(seats, AdjMatch(eAdjVoda, eTest_Equal, cPlacesSeatType), 0);
    for (int i = 0; i < seatCount; ++i) {
        // Found by its item type, whatever class made it: a tub of another
        // class is free and seats where the tub does.
        auto* tub = dynamic_cast<Sprite_Sudsvat_X1*>(seats[i]);
        const bool occupied = tub != nullptr && tub->GetOccupied();
        const XPoint sit =
            tub != nullptr ? tub->GetSitAlignPoint() : Sprite_Sudsvat_X1::SitAlignPointAt(seats[i]->GetDrawPoint());
        if (!occupied && near(sit, -50))
            return seats[i];
    }
    return nullptr;
}

namespace {

// The first pillow of the room whose rectangle, widened, holds the feet.
ZuraSprite* PillowUnderFeet(CharacterSprite& me, Area& here, const XPoint& feet)
{
    AdjMatch soft(eAdjSize, eTest_AtLeast, cPlacesPillowSize);
    soft.Append(eAdjSoft, eTest_AtLeast, cPlacesPillowSoft);
    zqvector<ZuraSprite*> candidates;
    const int count = here.GetHostList(candidates, soft, 0);
    for (int i = 0; i < count; ++i) {
        const XRect b = me.GetSpriteDrawRect1(candidates[i]);
        if (PlacesWithin(feet.x, int64_t(b.left) - 40, int64_t(b.right) + 40) &&
            PlacesWithin(feet.y, int64_t(b.top) - 50, b.bottom))
            return candidates[i];
    }
    return nullptr;
}

} // namespace

ZuraSprite* CharacterSprite::GetPillowWeAreDroppedOn()
{
    Area* here = PlacesHere();
    if (here == nullptr)
        return nullptr;
    const XRect r = GetDrawRect();
    const XPoint p = GetSpriteLocation1(this);
    if (r.bottom < here->GetHorizonAt(p))
        return nullptr;
    return PillowUnderFeet(*this, *here, XPoint(p.x, r.bottom));
}

ZuraSprite* CharacterSprite::GetPillowUnderPoint(const XPoint& feet)
{
    Area* here = PlacesHere();
    if (here == nullptr || feet.y < here->GetHorizonAt(feet))
        return nullptr;
    return PillowUnderFeet(*this, *here, feet);
}

bool CharacterSprite::AreWeNearPetDoor()
{
    Area* here = PlacesHere();
    if (here == nullptr)
        return false;
    zqvector<ZuraSprite*> doors;
    const int count = here->GetHostList(doors, DoorMatch(), cHostRecurse);
    if (count == 0)
        return false;
    ZuraSprite* picked = doors[PlacesPick(count)];
    // Only a door object has a door rectangle; anything else of the door
    // kind is measured by its draw rectangle.
    auto* door = dynamic_cast<Sprite_Door*>(picked);
    const XRect r = door != nullptr ? door->GetDoorRect() : picked->GetDrawRect();
    const XPoint centre(static_cast<int>((int64_t(r.left) + r.right) / 2),
                        static_cast<int>((int64_t(r.top) + r.bottom) / 2));
    return GetRoundedDistance(GetSpriteLocation1(this), centre) < cPlacesDoorDistance;
}

bool CharacterSprite::IsUserHoldingBrush()
{
    ZuraSprite* held = GetWhatThisSpriteIsHolding1(g_CursorSprite);
    if (held == nullptr)
        return false;
    const int type = held->GetAdjValue(eAdjVoda);
    return type == 9 || type == 44 || type == 56 || type == 58;
}

// ---- screen-saver props and the back yard ----

ZuraSprite* CharacterSprite::GetNewSSProp()
{
    DownloadInfo& catalogue = DownloadInfo::GetToyInfo();
    const int count = catalogue.GetSize();
    if (count <= 0)
        return nullptr;
    const LoadInfo& entry = catalogue[PlacesPick(count)];
    CDxSound::dsprintf("GetNewSSProp: Attempting to choose toy %s", entry.itsName);

    // Anything the module makes that is no toy is deleted there.
    ToySprite* toy = XDownload::NewVoda(entry.itsDLLName, entry.itsItemIndex);
    if (toy == nullptr)
        return nullptr;
    try {
        toy->InitToy(true, nullptr);
    } catch (ErrorType code) {
        // A toy whose art or records fail stays out of the screen saver.
        CDxSound::dsprintf("GetNewSSProp: toy %s failed (error %d)", entry.itsName, static_cast<int>(code));
        XApex::ClearError();
        delete toy;
        return nullptr;
    }
    toy->AddLoadFlag(eLoadFlag_DontSave);

    const bool accepted = toy->GetAdjValue(eAdjType) == cPlacesToyType &&
                          toy->GetAdjValue(eAdjVoda) != cPlacesNoPropType &&
                          toy->GetAdjValue(eAdjSize) != cPlacesKeptValue && !toy->GetDontBringToScreenSaver();
    if (!accepted) {
        delete toy;
        return nullptr;
    }
    CDxSound::dsprintf("GetNewSSProp: picked toy %s", entry.itsName);
    g_Oberon.MoveZuraToHere(*toy, -1);
    if (GetIsFuzlo())
        AttachSprite(toy, MapFromUBall(cPlacesPropBall), false, 0, -1, nullptr, true, EStackMode(0));
    toy->SetUsed(this);
    return toy;
}

void CharacterSprite::ReturnSSProp()
{
    auto* prop = dynamic_cast<ZuraSprite*>(GetShiftSprite());
    if (prop == nullptr || prop->GetAdjValue(eAdjPart) == cPlacesKeptValue)
        return;
    DetachSprites(-1, cRandomAngle);
    CDxSound::dsprintf("ReturnSSProp: Killing %s", prop->GetSName());
    prop->SetShouldIBeDeleted(true);
}

void CharacterSprite::EnterBackyard()
{
    CShlGlobals& shl = *g_ShlGlobals;
    if (shl.m_currentCharacter.Get() == this) {
        XTSmartPtr<CharacterSprite*> other;
        GetOtherSuitableChrz(other, -1);
        shl.m_currentCharacter = other.Get();
    }
    SetShouldIBeDeleted(true);
}
