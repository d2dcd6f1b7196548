// The world queries of a character: where sprites are and how far, who holds
// them, whether they lie in the toy chest, a container or above the horizon,
// which toys and characters are about, and which way the character faces.
// None of them changes the world.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Characters/CharacterSprite.h"
#include "Characters/PetSprite.h"
#include "Characters/StateMachine.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/SpriteHolders.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace {

// The item type of a hole, and of the things a stricter toy search leaves.
constexpr int cWorldHoleType = 31;
constexpr int cWorldNoToyType = 55;
// Compared with eAdjType, whereas the two constants above are compared with eAdjVoda.
constexpr int cWorldToyType = 6;
// A mouse waiting in its hole.
constexpr int cWorldMouseInHole = 1;

// Euclidean distance in floating point from 64-bit differences, rounded
// with halves away from zero.
int WorldRoundedDistance(XPoint a, XPoint b)
{
    const double dx = static_cast<double>(static_cast<int64_t>(a.x) - b.x);
    const double dy = static_cast<double>(static_cast<int64_t>(a.y) - b.y);
    return RoundToInt(std::sqrt(dx * dx + dy * dy));
}

// Turns the lack of a current area into a null pointer, which the queries below test before they
// use it.
Area* WorldHere()
{
    return g_Oberon.HasHere() ? &g_Oberon.GetHere() : nullptr;
}

bool WorldInChest(const ZuraSprite* sprite)
{
    // The chest is tested as well, since a sprite without a host would otherwise match a missing
    // chest.
    return sprite != nullptr && g_Case.Get() != nullptr && sprite->GetInHostZura() == g_Case.Get();
}

// Calls take on each live character within the host, nested hosts
// included, in the order of a recursive ChrzMatch listing (an entry, then
// what it holds), without making the listing.
template <class Take>
void AppendCharactersWithin(const Host& host, Take& take)
{
    const zqvector<ZuraSprite*>& contents = host.GetHostContents();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* entry = contents[i];
        if (entry == nullptr)
            continue;
        if (IsListedCharacter(entry))
            take(entry);
        // The descent does not depend on the entry being a character, so characters inside other
        // objects are reached too.
        if (entry->GetHostInit())
            AppendCharactersWithin(*entry, take);
    }
}

} // namespace

int CharacterSprite::GetRoundedDistance(XPoint a, XPoint b)
{
    return WorldRoundedDistance(a, b);
}

// A null sprite or one that is no StateMachine gives -1, because the cast yields null for both.
// The const_cast is there only to call GetCurState.
int CharacterSprite::CurrentStateOf(const ZuraSprite* sprite)
{
    auto* machine = dynamic_cast<const StateMachine*>(sprite);
    return machine != nullptr ? const_cast<StateMachine*>(machine)->GetCurState() : -1;
}

// ---- location and measures ----

XPoint CharacterSprite::GetSpriteLocation1(ZuraSprite* sprite)
{
    // No sprite means this character's own point, so the distance to a null sprite is 0 unless
    // this character itself lies in the closed chest.
    if (sprite == nullptr)
        return GetDrawPoint();
    if (IsShelfMinimized0() && WorldInChest(sprite)) {
        const CShlGlobals* shl = g_ShlGlobals;
        const bool atCentre = shl == nullptr || shl->m_shlMode == eShlModeNone || shl->m_locateShelvedAtChest == 0;
        // Without an adoption centre the chest stands in for it.
        if (atCentre && g_Adpt.Get() != nullptr)
            return g_Adpt->GetDrawPoint();
        return g_Case->GetDrawPoint();
    }
    return sprite->GetDrawPoint();
}

XRect CharacterSprite::GetSpriteDrawRect1(ZuraSprite* sprite)
{
    // Here a null sprite means the cursor, unlike in GetSpriteLocation1, where it means this
    // character.
    if (sprite == nullptr)
        return g_CursorSprite != nullptr ? g_CursorSprite->GetDrawRect() : XRect();
    if (IsShelfMinimized0() && WorldInChest(sprite)) {
        const XPoint p = GetSpriteLocation1(sprite);
        return XRect(p.x - 10, p.y - 10, p.x + 10, p.y + 10);
    }
    return sprite->GetDrawRect();
}

// Both ends go through GetSpriteLocation1, so two sprites in the closed chest share one point and
// are 0 apart.
int CharacterSprite::GetDistanceToSprite1(ZuraSprite* sprite)
{
    return WorldRoundedDistance(GetSpriteLocation1(sprite), GetSpriteLocation1(this));
}

int CharacterSprite::GetDistanceFromPointToSprite2(XPoint point, ZuraSprite* sprite)
{
    return WorldRoundedDistance(point, GetSpriteLocation1(sprite));
}

int CharacterSprite::GetDistanceFromSpriteToBall(ZuraSprite* sprite, int ball)
{
    return WorldRoundedDistance(GetSpriteLocation1(sprite), GetBallPoint(ball));
}

int CharacterSprite::GetAngleBetweenSprites2(ZuraSprite* a, ZuraSprite* b)
{
    const XPoint from = GetSpriteLocation1(a);
    const XPoint to = GetSpriteLocation1(b);
    const int angle = PtToPtAngle(&to, &from);
    // The cNoAngle marker becomes 0, so callers cannot tell a missing angle from a true angle of
    // 0.
    return angle == cNoAngle ? 0 : angle;
}

int CharacterSprite::GetSpriteSpeed1(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return 0;
    // A sprite held by the cursor takes its speed from the mouse: the distance between the first
    // two points of the mouse history, rounded, where a free sprite's own speed is truncated.
    if (IsSpriteBeingHeldByCursor1(sprite)) {
        if (g_ShlGlobals == nullptr)
            return 0;
        return WorldRoundedDistance(g_ShlGlobals->m_mouseHistory[0], g_ShlGlobals->m_mouseHistory[1]);
    }
    return TruncToInt(sprite->GetSpeed());
}

// Asks for the second of the three rotations only. Anything that is not a character, or null,
// counts as rotation 0.
int CharacterSprite::GetSpriteRotation1(ZuraSprite* sprite)
{
    if (sprite == nullptr || !sprite->GetIsChrz())
        return 0;
    int rotation = 0;
    sprite->GetXYZRotation(nullptr, &rotation, nullptr);
    return rotation;
}

// Rectangles that only touch do not overlap: one ending at 10 and one starting at 10 compare 10 <
// 10, which fails. A null sprite tests against the cursor's rectangle.
bool CharacterSprite::AmIOverlappingWithSprite1(ZuraSprite* sprite)
{
    const XRect mine = GetDrawRect();
    const XRect theirs = GetSpriteDrawRect1(sprite);
    // The intersection, non-empty.
    return std::max(mine.left, theirs.left) < std::min(mine.right, theirs.right)
        && std::max(mine.top, theirs.top) < std::min(mine.bottom, theirs.bottom);
}

// ---- holding ----

bool CharacterSprite::IsSpriteBeingHeldByCursor1(ZuraSprite* sprite)
{
    // The cursor sprite counts as held by itself.
    return sprite != nullptr && g_CursorSprite != nullptr
        && (sprite->GetGrabbing() == g_CursorSprite || sprite == g_CursorSprite);
}

bool CharacterSprite::IsSpriteBeingHeldByThisPetOrMouse2(ZuraSprite* sprite, ZuraSprite* holder)
{
    return sprite != nullptr && (IsThisAPet(holder) || IsThisAMouse(holder)) && holder->GetControlSprite() == sprite;
}

bool CharacterSprite::IsSpriteBeingHeldBySprite2(ZuraSprite* sprite, ZuraSprite* holder)
{
    // The null test keeps a null holder from being taken for the cursor when there is no cursor
    // sprite.
    if (holder != nullptr && holder == g_CursorSprite)
        return IsSpriteBeingHeldByCursor1(sprite);
    return IsSpriteBeingHeldByThisPetOrMouse2(sprite, holder);
}

// Looks for a room character whose control sprite is this one, passing over the asker, so a sprite
// held by this character alone gives false.
bool CharacterSprite::IsSpriteBeingHeldByAPetOrMouse1(ZuraSprite* sprite)
{
    if (sprite == nullptr || WorldHere() == nullptr)
        return false;
    return FindRoomCharacter([this, sprite](ZuraSprite* character) {
        return character != this && character->GetControlSprite() == sprite;
    }) != nullptr;
}

ZuraSprite* CharacterSprite::GetSpriteHoldingSprite1(ZuraSprite* sprite)
{
    return sprite == nullptr ? nullptr : GetSpriteHoldingThis(sprite);
}

// The cursor's load is the user's grab and a character's is its control sprite; other sprites hold
// nothing. A control sprite that is not a ZuraSprite also gives null.
ZuraSprite* CharacterSprite::GetWhatThisSpriteIsHolding1(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return nullptr;
    if (sprite == g_CursorSprite)
        return ZuraSprite::GetUserGrab();
    if (sprite->GetIsChrz())
        return dynamic_cast<ZuraSprite*>(sprite->GetControlSprite());
    return nullptr;
}

// A null sprite gives true when the control sprite is null, so callers that mean a real sprite
// must test for null themselves.
bool CharacterSprite::AmIAttachedToSprite1(ZuraSprite* sprite)
{
    return GetControlSprite() == sprite;
}

// ---- the toy chest ----

bool CharacterSprite::IsShelfHere0()
{
    Area* here = WorldHere();
    return g_Case.Get() != nullptr && here != nullptr && g_Case->GetInHostArea() == here;
}

// IsShelfHere0 must come first, as it proves g_Case set before its size is read. A true result
// thus lets callers use g_Case without a test of their own.
bool CharacterSprite::IsShelfMinimized0()
{
    return IsShelfHere0() && g_Case->GetSize() == cCaseClosed;
}

bool CharacterSprite::IsSpriteInShelf1(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // A mouse in its hole counts as put away.
    if (sprite->GetIsMice())
        return CurrentStateOf(sprite) == cWorldMouseInHole;
    return IsShelfHere0() && WorldInChest(sprite);
}

// Beside the chest means that the left or right edge lies within the chest's width and the bottom
// edge is near its height. For a chest from top 100 to bottom 200 and a sprite 40 high, the bottom
// must lie above 80 and below 200 in value. The loose test accepts any draw point with y over 150,
// whatever its x.
bool CharacterSprite::IsSpriteJuxtaposedWithShelf1(ZuraSprite* sprite, bool strict)
{
    if (sprite == nullptr || !IsShelfHere0())
        return false;
    const XRect r = sprite->GetDrawRect();
    const XRect c = g_Case->GetDrawRect();
    const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
    const bool across = (c.left <= r.left && r.left <= c.right) || (c.left <= r.right && r.right <= c.right);
    const bool level = static_cast<int64_t>(c.top) - h / 2 < r.bottom && r.bottom < c.bottom;
    if (across && level)
        return true;
    // Loosely, also below the chest's middle.
    return !strict && sprite->GetDrawPoint().y > (static_cast<int64_t>(c.top) + c.bottom) / 2;
}

// ---- containers ----

bool CharacterSprite::IsSpriteInContainer1(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    ZuraSprite* holder = GetSpriteHoldingThis(sprite);
    // Tested before the host, so a sprite in a character's grip is not contained, whatever its
    // host is.
    if (holder != nullptr && holder->GetIsChrz())
        return false;
    ZuraSprite* host = sprite->GetInHostZura();
    if (host != nullptr && !host->GetIsChrz())
        return true;
    // A planted seed counts as contained.
    return sprite->GetRooted();
}

// The steps run in order and the first that applies decides. Moving the character test down, for
// instance, would make a carried sprite that cannot be grabbed count as contained.
bool CharacterSprite::IsSpriteInStrongContainer1(ZuraSprite* sprite)
{
    // 1. Nothing.
    if (sprite == nullptr)
        return false;
    // 2. Carried by a character.
    ZuraSprite* holder = GetSpriteHoldingThis(sprite);
    if (holder != nullptr && holder->GetIsChrz())
        return false;
    // 3. A mouse: in its hole.
    if (sprite->GetIsMice())
        return CurrentStateOf(sprite) == cWorldMouseInHole;
    // 4. Nothing lets it be taken.
    if (!sprite->GetGrabable() && !sprite->GetNonGrabbableFlyingSprite())
        return true;
    // 5. In the closed chest here, or rooted.
    if ((IsShelfMinimized0() && WorldInChest(sprite)) || sprite->GetRooted())
        return true;
    // 6. Its host: a closed one holds it; an open one only for an asker of
    // the hole type.
    ZuraSprite* host = sprite->GetInHostZura();
    if (host == nullptr)
        return false;
    if (host->GetHostOpen() == eOpen_Closed)
        return true;
    return GetAdjValue(eAdjVoda) == cWorldHoleType;
}

bool CharacterSprite::IsSpriteInThisContainer2(ZuraSprite* sprite, ZuraSprite* container)
{
    return sprite != nullptr && container != nullptr && sprite->GetIsInside(*container);
}

// ---- the horizon ----

bool CharacterSprite::IsPointAboveHorizon1(XPoint point)
{
    Area* here = WorldHere();
    // Smaller y is higher up. A point exactly on the horizon is not above it, and without a
    // current area nothing is.
    return here != nullptr && point.y < here->GetHorizonAt(point);
}

bool CharacterSprite::IsSpriteAboveHorizon1(ZuraSprite* sprite)
{
    return sprite != nullptr && IsPointAboveHorizon1(GetSpriteLocation1(sprite));
}

// ---- searches ----

void CharacterSprite::FindByMatch(bool recurse, Host* host, const Match& match, zqvector<ZuraSprite*>& found)
{
    const int flags = recurse ? cHostRecurse : 0;
    // A given host is searched alone; the room and its characters are searched only when host is
    // null.
    if (host != nullptr) {
        host->GetHostList(found, match, flags);
        return;
    }
    Area* here = WorldHere();
    if (here == nullptr)
        return;
    here->GetHostList(found, match, flags);
    // Then what the characters of the room carry or hold.
    ForEachRoomCharacter([&](ZuraSprite* character) { character->GetHostList(found, match, 0); });
}

ZuraSprite* CharacterSprite::MyGet1ZuraByMatch(bool recurse, Host* host, const AdjMatch& match)
{
    zqvector<ZuraSprite*> found;
    FindByMatch(recurse, host, match, found);
    // An empty result must leave here, as the size is the divisor in the random pick below.
    if (found.GetSize() == 0)
        return nullptr;
    return found[(plat::NextRandom() >> 2) % found.GetSize()];
}

// The values are a flat run of triples, each an adjective, a test and an operand, closed by a
// single -1. With count 4, the triple at 0 is appended and the loop stops at 3, since 3 + 2 is not
// below 4.
ZuraSprite* CharacterSprite::MyGet1ZuraByAdjList(bool recurse, Host* host, const int* values, int count)
{
    if (count < 1 || values[count - 1] != -1) {
        CDxSound::dsprintf("MyGet1ZuraByAdj: the tests are not ended by -1");
        return nullptr;
    }
    AdjMatch match(eMatch_All);
    for (int i = 0; i + 2 < count; i += 3)
        match.Append(static_cast<EAdj>(values[i]), static_cast<ETest>(values[i + 1]), values[i + 2]);
    return MyGet1ZuraByMatch(recurse, host, match);
}

// Makes the same two tests as the first two entries of the AdjMatch in GetAllToys; a change to one
// must be made in the other.
bool IsListedToy(const ZuraSprite& entry)
{
    return entry.GetAdjValue(eAdjType) == cWorldToyType && entry.GetAdjValue(eAdjVoda) != cWorldHoleType;
}

// Returns the size of the whole list, which with append includes the entries that were there
// before. The plain room search and the matched search must accept the same toys, or the result
// would depend on how it was asked for.
int CharacterSprite::GetAllToys(bool recurse, Host* host, zqvector<XTSmartPtr<ZuraSprite*>>& list, bool stricter,
    bool append)
{
    if (!append)
        list.RemoveAll();
    zqvector<ZuraSprite*> found;
    if (host == nullptr && !recurse) {
        // The room's own toys, then those the room's characters carry, as
        // FindByMatch lists them; screened in place, as the babies ask for
        // them several times a frame.
        const auto take = [&found, stricter](ZuraSprite* entry) {
            if (!IsListedToy(*entry))
                return;
            // The counterpart of the two stricter matches below: a size over 99 is refused here,
            // and at most 99 is accepted there.
            if (stricter && (entry->GetAdjValue(eAdjVoda) == cWorldNoToyType || entry->GetAdjValue(eAdjSize) > 99))
                return;
            found.Append(entry);
        };
        ForEachRoomEntry(take);
        ForEachRoomCharacter([&take](ZuraSprite* character) { ForEachEntryOf(*character, take); });
    } else {
        AdjMatch match(eMatch_All);
        match.Append(eAdjType, eTest_Equal, cWorldToyType);
        match.Append(eAdjVoda, eTest_NotEqual, cWorldHoleType);
        if (stricter) {
            match.Append(eAdjVoda, eTest_NotEqual, cWorldNoToyType);
            match.Append(eAdjSize, eTest_AtMost, 99);
        }
        FindByMatch(recurse, host, match, found);
    }
    // Room for all at once: a smart pointer moved by the list's growth
    // relinks itself.
    list.Reserve(list.GetSize() + found.GetSize());
    for (int32_t i = 0; i < found.GetSize(); ++i)
        list.Append(XTSmartPtr<ZuraSprite*>(found[i]));
    return list.GetSize();
}

// Adds to the list without emptying it, so the result is also true when only earlier entries are
// in it.
bool CharacterSprite::GetOtherChrzSprites(zqvector<XTSmartPtr<CharacterSprite*>>& list, int kind)
{
    Area* here = WorldHere();
    if (here == nullptr)
        return list.GetSize() > 0;
    // Shared by both searches: it leaves out the asker and whatever is not a character, whichever
    // way the entry was found.
    const auto take = [&](ZuraSprite* found) {
        if (found == this || !found->GetIsChrz())
            return;
        if (auto* character = dynamic_cast<CharacterSprite*>(found))
            list.Append(XTSmartPtr<CharacterSprite*>(character));
    };
    if (kind == -1) {
        // Asked every frame by each baby: the room walked in place, in the
        // order a recursive ChrzMatch listing gives.
        AppendCharactersWithin(*here, take);
    } else {
        zqvector<ZuraSprite*> found;
        here->GetHostList(found, AdjMatch(eAdjChrz, eTest_Equal, kind), cHostRecurse);
        for (int32_t i = 0; i < found.GetSize(); ++i)
            take(found[i]);
    }
    return list.GetSize() > 0;
}

// Prefers the partner, then takes the first character in listing order that is not dependent;
// distance plays no part. The partner is considered only if some other character is about, but is
// not itself looked up in that list. The unnamed argument is ignored.
bool CharacterSprite::GetOtherSuitableChrz(XTSmartPtr<CharacterSprite*>& result, int)
{
    zqvector<XTSmartPtr<CharacterSprite*>> others;
    if (GetOtherChrzSprites(others, -1)) {
        CharacterSprite* partner = m_Partner.Get();
        if (partner != nullptr && partner->GetIsChrz()) {
            result = partner;
            return true;
        }
        for (int32_t i = 0; i < others.GetSize(); ++i) {
            if (!others[i]->GetIsDependent()) {
                result = others[i].Get();
                return true;
            }
        }
    }
    result = nullptr;
    return false;
}

// A comparison for sorting an array of character pointers with the farthest first: distances 50
// and 80 give 1, which puts the 80 in front. s_DistanceSortReference must be set before the sort,
// as without it all entries compare equal.
int CharacterSprite::GetPetDistanceSort(const void* a, const void* b)
{
    CharacterSprite* reference = s_DistanceSortReference.Get();
    if (reference == nullptr)
        return 0;
    const int da = reference->GetDistanceToSprite1(*static_cast<CharacterSprite* const*>(a));
    const int db = reference->GetDistanceToSprite1(*static_cast<CharacterSprite* const*>(b));
    return da < db ? 1 : da > db ? -1 : 0;
}

// Resolves the three named tokens directly and takes a token of 100 or more as a session ID to
// look up. The result can be null in each case, for example when no other pet suits.
XSprite* CharacterSprite::GetSpritePtrFromGenericType(EScriptSpriteToken token) const
{
    switch (static_cast<int32_t>(token)) {
    case cursor:
        return g_CursorSprite;
    case shelf:
        return g_Case.Get();
    case otherPet: {
        XTSmartPtr<CharacterSprite*> other;
        const_cast<CharacterSprite*>(this)->GetOtherSuitableChrz(other, -1);
        return other.Get();
    }
    default:
        break;
    }
    if (static_cast<int32_t>(token) <= 99)
        return nullptr;
    // Only the low 16 bits take part in the comparison with the session IDs.
    const auto id = static_cast<int16_t>(static_cast<int32_t>(token));
    const zqvector<ZuraSprite*>& all = g_Oberon.GetFastList();
    for (int32_t i = 0; i < all.GetSize(); ++i) {
        if (all[i] != nullptr && all[i]->GetSessionID() == id)
            return all[i];
    }
    return nullptr;
}

int CharacterSprite::GetSpritesHere(zqvector<ZuraSprite*>& list, const Match& match, int flags)
{
    Area* here = WorldHere();
    // Without a current area the list is left as it came.
    return here == nullptr ? 0 : here->GetHostList(list, match, flags);
}

// ---- geometry ----

bool CharacterSprite::IsPointNearRect(XPoint point, int margin, const XRect& rect)
{
    // Widened so that adding or subtracting the margin cannot overflow near the ends of the int
    // range.
    const int64_t x = point.x;
    const int64_t y = point.y;
    // The rectangle grown by the margin, with its edges left out: for a left edge of 100 and a
    // margin of 10, x must be over 90.
    return rect.left < x + margin && rect.top < y + margin && rect.right > x - margin && rect.bottom > y - margin;
}

// Each axis is compared on its own, not the straight distance: (0, 0) and (30, 30) are not too far
// apart for a limit of 30, though about 42 apart.
bool CharacterSprite::ArePointsTooFarApart(XPoint a, XPoint b, int limit)
{
    return std::llabs(static_cast<int64_t>(a.x) - b.x) > limit || std::llabs(static_cast<int64_t>(a.y) - b.y) > limit;
}

// Continues the last step unchanged for the given number of frames: from 90 to 100, three frames
// ahead is 130. The sums are made in 64 bits and clamped only at the end.
XPoint CharacterSprite::GetTolvarFuturePoint(int frames, XPoint now, XPoint before)
{
    const int64_t x = now.x + (static_cast<int64_t>(now.x) - before.x) * frames;
    const int64_t y = now.y + (static_cast<int64_t>(now.y) - before.y) * frames;
    return XPoint(ClampToInt(x), ClampToInt(y));
}

XPoint CharacterSprite::ProjectPointGivenRotation(XPoint point, int rotation, XPoint offset, bool setAims)
{
    const XPoint start = point;
    // offset.x runs along the rotation plus 64 and offset.y along the rotation itself. Each
    // projection moves point in place, so the second starts where the first ended.
    if (offset.x != 0)
        ProjectPoint(point, NormalizeAngleFunc(rotation + 64), offset.x);
    if (offset.y != 0)
        ProjectPoint(point, rotation, offset.y);
    const int a = PtToPtAngle(&point, &start);
    // With setAims the call also writes to this pet, placing its aim limits 32 on either side of
    // the angle between the start and the projected point. Without it the method only calculates.
    if (setAims && GetIsFuzlo()) {
        if (auto* pet = dynamic_cast<PetSprite*>(this)) {
            pet->m_AimLimitLow = NormalizeAngleFunc(a - 32);
            pet->m_AimLimitHigh = NormalizeAngleFunc(a + 32);
        }
    }
    return point;
}

void CharacterSprite::GetOrientationInfo(int ball, XPoint& ballPoint, ZuraSprite* target, XPoint& targetPoint,
    int& facing, XPoint& delta)
{
    const int r = GetSpriteRotation1(this);
    // The bands meet without gaps on whole rotations: -32 still gives 2, while -31 gives 1. What
    // lies outside the three named bands falls to 3.
    if (!IsSpriteInShelf1(target)) {
        if (r >= -96 && r <= -32)
            facing = 2;
        else if (r >= -31 && r <= 32)
            facing = 1;
        else if (r >= 33 && r <= 96)
            facing = 0;
        else
            facing = 3;
    } else {
        // For a target in the shelf the bands are different, so the same rotation can give another
        // facing: 70 gives 2 here but 0 above.
        if (r >= 64 && r <= 96)
            facing = 2;
        else if (r > 96 || r <= -96)
            facing = 1;
        else if (r >= -95 && r <= -64)
            facing = 0;
        else
            facing = 3;
    }
    ballPoint = GetBallPoint(ball);
    targetPoint = GetSpriteLocation1(target);
    // Points from the ball to the target, so a positive x means that the target has the larger x.
    delta = XPoint(targetPoint.x - ballPoint.x, targetPoint.y - ballPoint.y);
}

void CharacterSprite::SwatToyOutOfChest(const zqvector<XTSmartPtr<ZuraSprite*>>& toys)
{
    if (!IsShelfHere0())
        return;
    // The running behaviour is cut short before a toy is chosen, so this happens even when no toy
    // leaves the chest.
    ResetStack(eResetInterruptNow, 5);
    SupressNextAutoTransition();
    const int facing = GetSpriteRotation1(this);
    // A turn short of 75 to either side is pushed out to between 90 and 100 on that side; exactly
    // 0 and turns of 75 or more stay as they are. The local facing keeps the old rotation, which
    // the push below uses.
    if (facing > 0 && facing < 75)
        GetFudger(rotation).SetFudgerNow(rand2(90, 100));
    else if (facing > -75 && facing < 0)
        GetFudger(rotation).SetFudgerNow(rand2(-100, -90));
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr)
        return;
    XPoint push(0, 0);
    // Projecting from the origin makes a vector of length 25 along the facing, used as the chest's
    // velocity.
    ProjectPoint(push, facing, 25);
    chest->SetVelocity(XTPoint<int>(push.x, push.y));
    // At most one toy leaves per call. Each toy has one chance in ten of being passed over, so
    // even a chest with toys may give up none.
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        if (toy == nullptr || !percentChance(90))
            continue;
        // Skips toys that are no longer in the chest, and lets none out while it is closed.
        if (toy->GetInHost() != static_cast<Host*>(chest) || IsShelfMinimized0())
            continue;
        g_Oberon.MoveZuraToHere(*toy, -1);
        // Each component: the positive value, the negative one, then the pick.
        const auto component = [] {
            const int positive = rand2(35, 50);
            const int negative = rand2(-50, -35);
            return PickFrom2(negative, positive);
        };
        // Separate statements fix the order of the random draws, which C++ leaves open between
        // function arguments. Each component is 35 to 50 in size with either sign, so the toy
        // moves on both axes.
        const int vx = component();
        const int vy = component();
        toy->SetVelocity(XTPoint<int>(vx, vy));
        toy->SetUsed(this);
        return;
    }
}
