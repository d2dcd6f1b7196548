// The pet's working queries and small actions on the world around it: toys
// to sleep with, grab, knock off the chest or push away, a ledge to climb,
// the mouse holes and the mice, distances and the snub cone, list filters,
// other sprites' logged positions, family tests and the wait off stage after
// a change of room. Distances are in pixels, angles in 256ths of a turn; the
// pet's reach L is internal member 1.

#include <climits>
#include <cmath>
#include <cstdlib>

#include "Characters/MouseSprite.h"
#include "Characters/Personality.h"
#include "Characters/PetSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"

namespace {

// One draw of the project generator as the C library's, shifted right by 2.
int PetWorldDraw()
{
    // Callers take remainders of this value and use them as list indices and as offsets from an
    // edge, so it must not be negative.
    return static_cast<int>(plat::NextRandom() >> 2);
}

// The toys of the world in GetAllToys' order (recursive, the stricter test).
zqvector<XTSmartPtr<ZuraSprite*>> PetWorldToys(PetSprite& pet)
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    pet.GetAllToys(true, nullptr, toys, true, false);
    return toys;
}

// The sprite stands directly in an area.
bool PetWorldStandsInArea(const ZuraSprite& sprite)
{
    // Only the immediate host counts: a toy hosted by something other than an Area fails, even if
    // that host itself stands in a room.
    return dynamic_cast<Area*>(sprite.GetInHost()) != nullptr;
}

XRect PetWorldShellRect()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
}

// Keeps the list's entries that pass, in order; the new count.
template <class Keep>
int PetWorldFilter(zqvector<XTSmartPtr<ZuraSprite*>>& list, Keep keep)
{
    // kept is the next place to write and never runs ahead of i, so no entry is overwritten before
    // it has been read. With A, B, C, D and B refused, C moves to place 1, D to place 2 and the
    // list shrinks to 3. Null entries are handed to keep as well, so the test passed in has to
    // cope with them.
    int kept = 0;
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (keep(list[i].Get())) {
            if (kept != i)
                list[kept] = list[i].Get();
            ++kept;
        }
    }
    list.SetSize(kept);
    return kept;
}

} // namespace

ZuraSprite* PetSprite::FindSleepToy(const zqvector<ZuraSprite*>& list)
{
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        ZuraSprite* sprite = list[i];
        if (sprite != nullptr && sprite->GetGrabbing() == nullptr && !IsSpriteInStrongContainer1(sprite) &&
            GetSpriteHoldingSprite1(sprite) == nullptr)
            return sprite;
    }
    return nullptr;
}

bool PetSprite::GetIsEatableSizeObject(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // 52: an item kind the item classes give; only its number is known here.
    const int kind = sprite->GetAdjValue(eAdjVoda);
    // Kind 8 passes whether rooted or not; kind 52 passes only while rooted.
    return kind == 8 || (kind == 52 && sprite->GetRooted());
}

int PetSprite::DetermineDistance(XPoint a, XPoint b)
{
    // The coordinates are subtracted as doubles, because the difference of two far-apart ints may
    // not fit an int.
    const double dx = std::abs(static_cast<double>(a.x) - b.x);
    const double dy = std::abs(static_cast<double>(a.y) - b.y);
    // Points far apart give more than an int holds: the largest int.
    const double d = std::floor(std::sqrt(dx * dx + dy * dy) + 0.5);
    return d < static_cast<double>(INT_MAX) ? static_cast<int>(d) : INT_MAX;
}

XPoint PetSprite::GetHaulToPoint()
{
    const XRect r = PetWorldShellRect();
    // Both draws are made before the axes are looked at, so a call uses two random numbers
    // whatever the size of the rectangle.
    const int r1 = PetWorldDraw();
    const int r2 = PetWorldDraw();
    // An axis of 100 pixels or less has no inner band: its centre.
    const int64_t w = static_cast<int64_t>(r.right) - r.left - 100;
    const int64_t h = static_cast<int64_t>(r.bottom) - r.top - 100;
    // For an axis from 0 to 640 the band w is 540, so x lies between 50 and 589; a draw of 1000
    // leaves the remainder 460 and gives 510. The test for w > 0 also keeps the remainder from
    // dividing by zero.
    const int x = w > 0 ? static_cast<int>(r.left + 50 + r1 % w) : static_cast<int>((int64_t{r.left} + r.right) / 2);
    const int y = h > 0 ? static_cast<int>(r.top + 50 + r2 % h) : static_cast<int>((int64_t{r.top} + r.bottom) / 2);
    return XPoint(x, y);
}

bool PetSprite::InMySnubCone(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    const XPoint from = GetSpriteLocation1(this);
    const XPoint to = GetSpriteLocation1(sprite);
    int a = PtToPtAngle(&from, &to);
    // The special result 32767 is no usable angle and is replaced by 0 before it can enter the
    // subtraction.
    if (a == 32767)
        a = 0;
    // The difference is normalised before its size is taken, since facing and direction may lie on
    // either side of the point where angles wrap. The limit of 32 is an eighth of a turn to each
    // side, so the cone is a quarter turn wide: facing 50 with the sprite at 20 differs by 30 and
    // is inside.
    const int d = std::abs(NormalizeAngleFunc(GetSpriteRotation1(this) - a));
    return GetDistanceToSprite1(sprite) < 2 * m_Internals.m_Reach && d <= 32;
}

bool PetSprite::PutUtilityAtMouseHole()
{
    Sprite_Util* marker = GetMouseHoleMarker();
    if (marker == nullptr || (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) || !g_Oberon.HasHere())
        return false;
    const Area& here = g_Oberon.GetHere();
    const zqvector<Sprite_Lair*>& lairs = here.GetLairList();
    if (lairs.GetSize() == 0)
        return false;
    // The empty list was turned away above; without that test this remainder would divide by zero.
    const Sprite_Lair* lair = lairs[PetWorldDraw() % lairs.GetSize()];
    if (lair == nullptr)
        return false;
    const XRect box = lair->GetDrawRect();
    const XPoint c((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // The picture's centre only serves to ask for the horizon; its own height is not used for the
    // marker. A lair from 100 to 140 across with the horizon at 300 puts the marker at 120, 301.
    const int y = here.GetHorizonAt(c) + 1;
    const XRect shell = PetWorldShellRect();
    // The right and bottom edges lie outside the rectangle, the left and top edges inside.
    if (c.x < shell.left || c.x >= shell.right || y < shell.top || y >= shell.bottom)
        return false;
    marker->SetDrawPoint(XPoint(c.x, y));
    return true;
}

bool PetSprite::GetPointNearMouseHole(XPoint* p)
{
    Sprite_Util* marker = GetMouseHoleMarker();
    if (p == nullptr || marker == nullptr)
        return false;
    const XPoint hole = marker->GetDrawPoint();
    *p = XPoint(hole.x, hole.y + 50);
    const XRect shell = PetWorldShellRect();
    // left and right are the free pixels between the point and each side of the shell rectangle,
    // and a shift must be smaller than the room it goes into. With a shell from 0 to 640, a hole
    // at 100 and a reach of 50, the shift is 150: the 100 pixels on the left are too few, the 540
    // on the right suffice, and the point lands at 250. With no room on either side the answer is
    // false, but p already holds the point below the hole.
    const int64_t left = static_cast<int64_t>(p->x) - shell.left;
    const int64_t right = static_cast<int64_t>(shell.right) - p->x;
    const int d = 3 * m_Internals.m_Reach;
    if (d < left && d < right)
        p->x += PickFrom2(d, -d);
    else if (d < left)
        p->x -= d;
    else if (d < right)
        p->x += d;
    else
        return false;
    return true;
}

bool PetSprite::AreAnyMiceOut(bool strict)
{
    if (!g_Oberon.HasHere())
        return false;
    zqvector<ZuraSprite*> mice;
    mice.SetCapacity(5);
    g_Oberon.GetHere().GetHostList(mice, MiceMatch());
    for (int32_t i = 0; i < mice.GetSize(); ++i) {
        auto* mouse = dynamic_cast<MouseSprite*>(mice[i]);
        if (mouse == nullptr)
            continue;
        const int state = mouse->GetCurState();
        // The conditional covers the whole test: strict asks for neither 1 nor 2, otherwise only 1
        // is ruled out. A mouse in state 2 therefore counts as out only when strict is false.
        if (strict ? state != 1 && state != 2 : state != 1)
            return true;
    }
    return false;
}

void PetSprite::KnockRandomToyOffShelf()
{
    SwatToyOutOfChest(PetWorldToys(*this));
}

void PetSprite::BumpNearbyToys()
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys = PetWorldToys(*this);
    const XPoint me = GetSpriteLocation1(this);
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        // The null test must stay first, as the others use the toy. A toy 99 pixels away is
        // pushed, one at 100 is not.
        if (toy == nullptr || GetDistanceToSprite1(toy) >= 100 || !PetWorldStandsInArea(*toy) || !toy->GetGrabable())
            continue;
        const XPoint at = GetSpriteLocation1(toy);
        const double dx = static_cast<double>(at.x) - me.x;
        const double dy = static_cast<double>(at.y) - me.y;
        // The direction runs from the pet to the toy, so the toy moves away. This angle is in
        // radians as atan2 gives it, unlike the 256ths used for the pet's facing. A toy exactly on
        // the pet's spot has no direction and gets 0.
        toy->SetAngle(dx == 0.0 && dy == 0.0 ? 0.0 : std::atan2(dy, dx));
        toy->SetSpeed(5.0);
        toy->SetUsed(this);
    }
}

ZuraSprite* PetSprite::GetCloseToy(ZuraSprite* except)
{
    const int reach = 2 * m_Internals.m_Reach;
    zqvector<XTSmartPtr<ZuraSprite*>> toys = PetWorldToys(*this);
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        if (toy == nullptr || IsSpriteInStrongContainer1(toy) || GetSpriteHoldingSprite1(toy) != nullptr)
            continue;
        // A toy at exactly twice the reach is still accepted, unlike the strict limit of the snub
        // cone. The chance is drawn for each toy that gets this far, so a near toy may be passed
        // over for a later one, and null can come back with toys in reach.
        if (!PetWorldStandsInArea(*toy) || GetDistanceToSprite1(toy) > reach || !percentChance(90))
            continue;
        if (toy->GetAdjValue(eAdjSize) == 100 || toy == except)
            continue;
        return toy;
    }
    return nullptr;
}

XTSmartPtr<Ledge*> PetSprite::GetLedgeNearby()
{
    XTSmartPtr<Ledge*> found;
    if (!g_Oberon.HasHere())
        return found;
    zqvector<XTSmartPtr<Ledge*>> ledges;
    g_Oberon.GetHere().GetLedgeList(ledges, false, false);
    // MapFromUBall answers 0 in this class, so the two points differ only for a pet that overrides
    // it.
    const XPoint a = GetBallPoint(MapFromUBall(6));
    const XPoint b = GetBallPoint(MapFromUBall(8));
    for (int32_t i = 0; i < ledges.GetSize(); ++i) {
        Ledge* ledge = ledges[i].Get();
        if (ledge == nullptr)
            continue;
        const XRect r = ledge->GetBounds();
        const auto within = [&r](int x) { return x > r.left - 20 && x < r.right + 20; };
        // Both paws must be within 20 pixels of the ledge's width, but only the second one's
        // height is tested. For a ledge from 200 to 300 with its top at 400, x may be 181 to 319
        // and b.y 251 to 399. The first ledge that fits wins, so the list's order decides between
        // overlapping ones.
        if (within(a.x) && within(b.x) && b.y > r.top - 150 && b.y < r.top) {
            found = ledge;
            break;
        }
    }
    return found;
}

int PetSprite::RemoveSpritesWeDontKnowAbout(zqvector<XTSmartPtr<ZuraSprite*>>& list)
{
    Personality* personality = GetPersonality();
    if (personality == nullptr) {
        CDxSound::dsprintf("#### pet %d: no personality to sort out known sprites", GetSessionID());
        return list.GetSize();
    }
    return PetWorldFilter(list, [personality](ZuraSprite* sprite) {
        return personality->DoIKnowOfSprite(XTSmartPtr<ZuraSprite*>(sprite));
    });
}

int PetSprite::RemoveRootedSprites(zqvector<XTSmartPtr<ZuraSprite*>>& list)
{
    // Null entries are kept and counted, so a caller must still test each entry after the filter.
    return PetWorldFilter(list, [](ZuraSprite* sprite) { return sprite == nullptr || !sprite->GetRooted(); });
}

XRect PetSprite::GetSpriteDrawRectLog(ZuraSprite* sprite, int i)
{
    if (sprite == nullptr)
        return XRect();
    // An index below 0 or past the end of the log falls through to the current rectangle, so
    // callers needn't know how long the log is.
    if (i >= 0 && i < sprite->GetDrawRectLog().GetSize())
        return sprite->GetDrawRectLog()[i];
    return sprite->GetDrawRect();
}

XPoint PetSprite::GetSpriteDrawPointLog(ZuraSprite* sprite, int i)
{
    if (sprite == nullptr)
        return XPoint();
    if (i >= 0 && i < sprite->GetDrawRectLog().GetSize()) {
        const XRect& r = sprite->GetDrawRectLog()[i];
        return XPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    return sprite->GetDrawPoint();
}

bool PetSprite::AmIAChildToYou(ZuraSprite* other) const
{
    if (!IsThisAPet(other))
        return false;
    const auto* pet = dynamic_cast<const PetSprite*>(other);
    // AmIAnAdultToYou answers false in this class, so the result can be true only when the other
    // pet overrides it. That slot takes a plain pointer, hence the cast.
    return pet != nullptr && pet->AmIAnAdultToYou(const_cast<PetSprite*>(this));
}

bool PetSprite::MotherChildNotAllowed(bool motherAllowed, bool newbornAllowed, bool infantAllowed)
{
    // The tests build on one another, and a permission lifts only its own refusal: a newborn that
    // also answers GetIsInfant is still refused when newborns are allowed and infants are not.
    if (HasDependent() && !motherAllowed)
        return true;
    if (GetIsNewborn() && !newbornAllowed)
        return true;
    if (!GetIsInfant())
        return false;
    return !infantAllowed;
}

void PetSprite::SwitchToNewEnvironment()
{
    if (GetIsBehindPetDoor()) {
        EnterBackyard();
        return;
    }
    ResetCharacter();
    // The point is chosen inside the shell rectangle and stored in the internals before the pet is
    // placed outside it, so the place to come to is already known while it waits.
    const XPoint haul = GetHaulToPoint();
    m_Internals.m_HaulToX = haul.x;
    m_Internals.m_HaulToY = haul.y;
    // The pet waits off stage, 500 pixels left of the visible room: the
    // room's clip would pull it back to the edge.
    const XRect shell = PetWorldShellRect();
    // The horizon is asked for at the shell rectangle's top left corner. Without a current room
    // the rectangle's top stands in, so the random height below may then fall anywhere in its
    // whole height.
    const int horizon = g_Oberon.HasHere() ? g_Oberon.GetHere().GetHorizonAt(XPoint(shell.left, shell.top)) : shell.top;
    SetDrawPointUnclipped(XPoint(shell.left - 500, rand2(horizon, shell.bottom)));
    m_Mode = 14;
}
