// What lies near the baby: the mouse holes and the mice, distances and the
// snub cone, the toys to knock out of the chest, bump or take, the ledge,
// table or couch under it, the item, book or instrument it was dropped at,
// and whether a sprite is in front of its face. The body width is the unit
// of distance; angles are in 256ths of a turn.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"

namespace {

// One die of the program's generator, as the C library's shifted by 2.
int BabyWorldDraw()
{
    return static_cast<int>(plat::NextRandom() >> 2);
}

XRect BabyWorldShell()
{
    // Without the shell globals the view is an empty rectangle at the origin, so callers need no
    // null check of their own.
    return g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect(0, 0, 0, 0);
}

// The toys of the whole area, nested hosts and the chest included, no
// treats, size at most 99.
zqvector<XTSmartPtr<ZuraSprite*>> BabyWorldAllToys(BabySprite& baby)
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    baby.GetAllToys(true, nullptr, toys, true, false);
    return toys;
}

bool BabyWorldInArea(const ZuraSprite& sprite)
{
    // Looks at the direct host alone: a toy inside a chest fails even though the chest stands in
    // the area. A sprite with no host fails too, since dynamic_cast of null gives null.
    return dynamic_cast<Area*>(sprite.GetInHost()) != nullptr;
}

// The sprites lying directly in the current area that pass the match.
zqvector<ZuraSprite*> BabyWorldHere(const Match& match)
{
    zqvector<ZuraSprite*> found;
    // With no current area the list stays empty, and the callers' loops simply find nothing.
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(found, match, 0);
    return found;
}

} // namespace

bool BabySprite::PutUtilityAtMouseHole()
{
    if ((g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver) || !g_Oberon.HasHere())
        return false;
    const Area& here = g_Oberon.GetHere();
    const zqvector<Sprite_Lair*>& holes = here.GetLairList();
    if (holes.GetSize() == 0)
        return false;
    // The empty list was turned away above, so the modulo has no zero divisor.
    const Sprite_Lair* hole = holes[BabyWorldDraw() % holes.GetSize()];
    Sprite_Util* marker = m_utilSprite2.Get();
    if (hole == nullptr || marker == nullptr)
        return false;
    const XRect box = hole->GetDrawRect();
    XPoint point((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // Only x keeps the hole's centre; y becomes one below the horizon there. A hole drawn from
    // (100, 200) to (140, 260) has its centre at (120, 230); with the horizon at 250 the marker
    // goes to (120, 251).
    point.y = here.GetHorizonAt(point) + 1;
    // On failure the marker stays where it was, so a caller that ignores the result would go on
    // measuring from its previous place.
    if (!xrect::Inside(point, BabyWorldShell()))
        return false;
    marker->SetDrawPoint(point);
    return true;
}

bool BabySprite::AreAnyMiceOut(bool ignoreAtMouth)
{
    zqvector<ZuraSprite*> mice = BabyWorldHere(MiceMatch());
    for (int32_t i = 0; i < mice.GetSize(); ++i) {
        auto* mouse = dynamic_cast<MouseSprite*>(mice[i]);
        if (mouse == nullptr)
            continue;
        const int state = mouse->GetCurState();
        // State 1 counts as not out. State 2 counts as out unless ignoreAtMouth is set, so a lone
        // mouse in state 2 gives true for false and false for true.
        if (state != 1 && !(ignoreAtMouth && state == 2))
            return true;
    }
    return false;
}

bool BabySprite::GetPointNearMouseHole(XTPoint<int>* out)
{
    // Measures from the marker that PutUtilityAtMouseHole places, so that call has to succeed
    // first. The behaviours use the same sprite as m_locoDetourSprite, and moving it there changes
    // the answer here.
    const Sprite_Util* marker = m_utilSprite2.Get();
    if (out == nullptr || marker == nullptr)
        return false;
    // The output is written before the sides are checked: a false return from the last branch
    // still leaves it at the point 50 below the marker.
    const XPoint hole = marker->GetDrawPoint();
    *out = XTPoint<int>(hole.x, hole.y + 50);
    const XRect shell = BabyWorldShell();
    const int offset = 3 * m_internals.m_bodyWidth;
    const int64_t left = static_cast<int64_t>(hole.x) - shell.left;
    const int64_t right = static_cast<int64_t>(shell.right) - hole.x;
    // Steps three body widths to a side that has more than that much room within the view, with
    // PickFrom2 settling it when both do. With a body width of 80 and a view from 0 to 640, a hole
    // at x 100 has 100 on the left and 540 on the right, so the point goes to 340.
    if (left > offset && right > offset)
        out->x = hole.x + PickFrom2(offset, -offset);
    else if (left > offset)
        out->x = hole.x - offset;
    else if (right > offset)
        out->x = hole.x + offset;
    else
        return false;
    return true;
}

int BabySprite::DetermineDistance(XTPoint<int> a, XTPoint<int> b)
{
    // The squares in unsigned arithmetic: no signed overflow, and the sum
    // wraps as a 32-bit number only for points far outside any room.
    const auto dx = static_cast<uint32_t>(std::llabs(static_cast<int64_t>(a.x) - b.x));
    const auto dy = static_cast<uint32_t>(std::llabs(static_cast<int64_t>(a.y) - b.y));
    const uint32_t sum = dx * dx + dy * dy;
    // Adding 0.5 before the floor rounds to the nearest whole number: offsets of 3 and 5 sum to
    // 34, whose root 5.83 gives 6.
    return static_cast<int>(std::floor(std::sqrt(static_cast<double>(sum)) + 0.5));
}

bool BabySprite::InMySnubCone(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    const XPoint from = GetSpriteLocation1(this);
    const XPoint to = GetSpriteLocation1(sprite);
    int direction = PtToPtAngle(&from, &to);
    // 32767 lies outside the 256 units of a turn and stands for no direction; it is taken as 0.
    if (direction == 32767)
        direction = 0;
    const int off = std::abs(NormalizeAngleFunc(GetSpriteRotation1(this) - direction));
    // Both limits are strict. An offset of up to 32 units, an eighth of a turn, passes to either
    // side: rotation 10 against direction 40 is 30 off and passes, against 45 it is 35 off and
    // fails.
    return GetDistanceToSprite1(sprite) < 2 * m_internals.m_bodyWidth && off < 33;
}

void BabySprite::KnockRandomToyOffShelf()
{
    // No toy is chosen here; the whole list, nested toys included, goes to SwatToyOutOfChest.
    SwatToyOutOfChest(BabyWorldAllToys(*this));
}

void BabySprite::BumpNearbyToys()
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys = BabyWorldAllToys(*this);
    const XPoint me = GetSpriteLocation1(this);
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        // The reach is a fixed 100, not scaled by the body width. Toys inside another host are
        // left alone, as are those that cannot be grabbed.
        if (toy == nullptr || GetDistanceToSprite1(toy) >= 100 || !BabyWorldInArea(*toy) || !toy->GetGrabable())
            continue;
        const XPoint at = GetSpriteLocation1(toy);
        const float dx = static_cast<float>(static_cast<int64_t>(at.x) - me.x);
        const float dy = static_cast<float>(static_cast<int64_t>(at.y) - me.y);
        // The angle points from the baby to the toy, so the toy moves away from it. Unlike the
        // rotations elsewhere here it is in radians: a toy 30 right and 30 below gets about 0.785.
        // A toy exactly on the baby's point gets 0.
        toy->SetAngle(dx == 0.0f && dy == 0.0f ? 0.0 : static_cast<double>(std::atan2(dy, dx)));
        toy->SetSpeed(5.0);
        toy->SetUsed(this);
    }
}

ZuraSprite* BabySprite::GetCloseToy(ZuraSprite* leaveOut)
{
    const int reach = 2 * m_internals.m_bodyWidth;
    zqvector<XTSmartPtr<ZuraSprite*>> toys = BabyWorldAllToys(*this);
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        if (toy == nullptr || IsSpriteInStrongContainer1(toy) || GetSpriteHoldingSprite1(toy) != nullptr)
            continue;
        // The draw is made for each toy in reach, so the result varies between calls and can be
        // null with a toy close by. With two eligible toys the first in the list is returned 90
        // times in 100, the second 9 times, and none once.
        if (!BabyWorldInArea(*toy) || GetDistanceToSprite1(toy) > reach || !percentChance(90))
            continue;
        // Compared after the draw, so the toy to leave out uses up a random number as well.
        if (toy != leaveOut)
            return toy;
    }
    return nullptr;
}

XTSmartPtr<Ledge*> BabySprite::GetLedgeNearby()
{
    XTSmartPtr<Ledge*> found;
    if (!g_Oberon.HasHere())
        return found;
    zqvector<XTSmartPtr<Ledge*>> ledges;
    g_Oberon.GetHere().GetLedgeList(ledges, false, false);
    const XPoint a = GetBallPoint(MapFromUBall(6));
    const XPoint b = GetBallPoint(MapFromUBall(8));
    for (int32_t i = 0; i < ledges.GetSize(); ++i) {
        Ledge* ledge = ledges[i].Get();
        if (ledge == nullptr)
            continue;
        const XRect r = ledge->GetBounds();
        const auto within = [&r](int x) {
            return x > static_cast<int64_t>(r.left) - 20 && x < static_cast<int64_t>(r.right) + 20;
        };
        // Both balls must be over the ledge, widened by 20 on each side, but only ball 8 is tested
        // for height. For a ledge from x 100 to 300 with its top at 400, x may run from 81 to 319
        // and ball 8's y from 251 to 399. The first match in list order wins.
        if (within(a.x) && within(b.x) && b.y > static_cast<int64_t>(r.top) - 150 && b.y < r.top) {
            found = ledge;
            break;
        }
    }
    return found;
}

XTSmartPtr<Ledge*> BabySprite::GetTableCouchNearby()
{
    // Ball 17 is also the seat ball that the arrival on a table or couch glides onto the place.
    return GetTableCouchAtPoint(GetBallPoint(MapFromUBall(17)));
}

XTSmartPtr<Ledge*> BabySprite::GetTableCouchAtPoint(const XPoint& p)
{
    XTSmartPtr<Ledge*> found;
    if (!g_Oberon.HasHere())
        return found;
    zqvector<XTSmartPtr<Ledge*>> ledges;
    g_Oberon.GetHere().GetTableCouchList(ledges);
    const XRect shell = BabyWorldShell();
    const int64_t scrollY = g_ShlGlobals != nullptr ? g_ShlGlobals->m_clipOffset.y : 0;
    for (int32_t i = 0; i < ledges.GetSize(); ++i) {
        Ledge* ledge = ledges[i].Get();
        // The arrival marks its ledge occupied on its first frame, which keeps that place from
        // being offered again.
        if (ledge == nullptr || ledge->GetOccupied())
            continue;
        const XRect r = ledge->GetBounds();
        // A place that reaches up to the room's top edge (the crib's do) is
        // cut by the view's top whenever the room is scrolled down; it
        // counts as in view when its sides and its bottom are.
        const bool reachesRoomTop = r.top + scrollY <= 0;
        // With the view's top at 0 and a scroll of 120, a place whose top is at -120 sums to 0 and
        // passes; one at -100 sums to 20 and fails as cut off.
        const bool inShell = shell.left <= r.left && r.right <= shell.right && r.bottom <= shell.bottom &&
                             (shell.top <= r.top || reachesRoomTop);
        if (xrect::Inside(p, r) && inShell) {
            found = ledge;
            break;
        }
    }
    return found;
}

ZuraSprite* BabySprite::GetSpecialSpriteDroppedOn(EVoda kind)
{
    const zqvector<ZuraSprite*> found = BabyWorldHere(AdjMatch(eAdjVoda, eTest_Equal, kind));
    const XPoint me = GetSpriteLocation1(this);
    for (int32_t i = 0; i < found.GetSize(); ++i) {
        ZuraSprite* sprite = found[i];
        // Food must also have a nonzero edible value; other kinds skip this test.
        if (sprite == nullptr || (kind == cVodaFood && sprite->GetAdjValue(eAdjEdible) == 0))
            continue;
        const XPoint d = sprite->GetDrawPoint();
        // The box reaches far up and barely down, to catch a baby let go above the sprite: for a
        // sprite at (400, 500) it spans x 300 to 500 and y 300 to 510. The first match is
        // returned, not the nearest.
        const XRect drop(d.x - 100, d.y - 200, d.x + 100, d.y + 10);
        if (xrect::Inside(me, drop) && GetSpriteHoldingSprite1(sprite) == nullptr)
            return sprite;
    }
    return nullptr;
}

ZuraSprite* BabySprite::GetBookWeAreDroppedAt()
{
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    GetAllToys(false, nullptr, toys, false, false);
    const XRect me = GetDrawRect();
    ZuraSprite* best = nullptr;
    int bestDistance = 0;
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* book = toys[i].Get();
        if (book == nullptr || book->GetAdjValue(eAdjVoda) != 39 || IsSpriteInShelf1(book))
            continue;
        const XRect s = book->GetDrawRect();
        // Compares centres across and bottom edges down; dy is positive when the baby's bottom is
        // the lower one. With the baby's bottom at 500, a book's bottom at 420 gives 80 and
        // passes, one at 610 gives -110 and fails.
        const int64_t dx = std::llabs((static_cast<int64_t>(me.left) + me.right) / 2 -
                                      (static_cast<int64_t>(s.left) + s.right) / 2);
        const int64_t dy = static_cast<int64_t>(me.bottom) - s.bottom;
        if (!(dy > -100 && dy < 200 && dx < 200))
            continue;
        const int distance = GetDistanceToSprite1(book);
        // The strict comparison keeps the earlier book on a tie. bestDistance means nothing until
        // best is set.
        if (best == nullptr || distance < bestDistance) {
            best = book;
            bestDistance = distance;
        }
    }
    return best;
}

ZuraSprite* BabySprite::GetMusicalInstrumentNearby()
{
    const zqvector<ZuraSprite*> found = BabyWorldHere(AdjMatch(eAdjNiceNoisy, eTest_AtLeast, 1));
    if (found.GetSize() == 0)
        return nullptr;
    // The choice is among all matches lying directly in the area, with no distance test. The empty
    // case has returned already, so the upper bound is at least 0.
    return found[rand2(0, found.GetSize() - 1)];
}

bool BabySprite::IsSpriteInFrontOfMyFace(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    const XPoint target = GetSpriteLocation1(sprite);
    const XPoint face = GetBallPoint(MapFromUBall(1));
    const int distance = GetRoundedDistance(face, target);
    // Body and head turns add up and can pass half a turn, so the sum is brought back by one full
    // turn: 100 and 60 make 160, which becomes -96.
    int facing = GetSpriteRotation1(this) + GetFudger(headRotation).GetCurVal();
    if (facing > 128)
        facing -= 256;
    else if (facing < -128)
        facing += 256;
    // Facings within 28 units of the half turn are refused whatever the sprite's direction, as are
    // sprites more than 200 from the face.
    if (facing > 100 || facing < -100 || distance > 200)
        return false;
    int direction = PtToPtAngle(&face, &target);
    if (direction == 32767)
        direction = 0;
    // Up to 39 units, about 55 degrees, counts as in front: facing -96 against direction -60 is 36
    // off and passes.
    return std::abs(NormalizeAngleFunc(facing - direction)) < 40;
}
