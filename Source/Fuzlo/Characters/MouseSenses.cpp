// What the mouse perceives and nudges: comfort, danger, steering, its nose
// touching things, what to be curious about, whether the room lets it out,
// its hole, and the toys it runs into. Every query searches the current
// room anew; nothing is cached.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "Characters/MouseSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/Sprite_Util.h"
#include "Platform/System/Clock.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Lair.h"

namespace {

// Rectangles overlap when each one's left is below the other's right and
// each one's top below the other's bottom.
bool MouseRectsOverlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The sums are made in 64 bits and clamped, so a point near the int limits cannot wrap round and
// turn the square inside out. For p = (100, 40) and half 15 the square runs from 85 to 115 across
// and from 25 to 55 down.
XRect MouseSquareAround(const XPoint& p, int half)
{
    return XRect(ClampToInt(int64_t{p.x} - half), ClampToInt(int64_t{p.y} - half), ClampToInt(int64_t{p.x} + half),
        ClampToInt(int64_t{p.y} + half));
}

// The current room's own sprites that pass the match.
void MouseRoomList(zqvector<ZuraSprite*>& list, const Match& match)
{
    if (g_Oberon.HasHere())
        g_Oberon.GetHere().GetHostList(list, match, 0);
}

} // namespace

// True means too close, not comfortable. The limit depends on the current fear, so one and the
// same distance can be acceptable now and too close later.
bool MouseSprite::ComputeComfort(ZuraSprite* sprite)
{
    const int d = GetRoundedDistance(GetSpriteLocation1(sprite), GetDrawPoint());
    return d < MapValue(100, 150, GetBrain(eMouseBiorhythm_Fear));
}

bool MouseSprite::IsSpriteTooCloseForComfort(ZuraSprite* sprite)
{
    if (sprite == nullptr) {
        zqvector<ZuraSprite*> pets;
        MouseRoomList(pets, FuzloMatch());
        for (int32_t i = 0; i < pets.GetSize(); ++i)
            if (ComputeComfort(pets[i]))
                return true;
        return false;
    }
    if (sprite == g_CursorSprite) {
        // Still: its last twenty recorded positions are all equal.
        const auto* cursor = dynamic_cast<CursorSprite*>(sprite);
        if (cursor != nullptr && cursor->m_IdleFrames >= CursorSprite::cWiggleSamples - 1)
            return false;
    }
    return ComputeComfort(sprite);
}

// Besides answering, this can raise the fear. Fear of 91 or more is danger with no pet about. From
// 50 to 90 one pet anywhere in the room is enough. Below 50 a pet must be within 200, awake, and
// have at least 20 in its brain 8.
bool MouseSprite::IsMouseInDanger()
{
    if (GetBrain(eMouseBiorhythm_Fear) >= 91)
        return true;
    zqvector<ZuraSprite*> pets;
    MouseRoomList(pets, FuzloMatch());
    for (int32_t i = 0; i < pets.GetSize(); ++i) {
        auto* pet = dynamic_cast<CharacterSprite*>(pets[i]);
        if (pet == nullptr)
            continue;
        bool danger = PositiveTrait(eMouseBiorhythm_Fear);
        if (!danger && GetRoundedDistance(GetSpriteLocation1(pet), GetDrawPoint()) <= 200) {
            zqvector<XBrain>& brains = pet->GetBiorhythms();
            const int age = brains.GetSize() > 8 ? brains[8].GetVal() : 0;
            danger = age >= 20 && !pet->AreWeAsleep();
        }
        if (!danger)
            continue;
        // Fear jumps to between 50 and 99, so later calls react to a pet at any distance until
        // fear drops below 50 again.
        if (!PositiveTrait(eMouseBiorhythm_Fear))
            SetBrain(eMouseBiorhythm_Fear, 50 + RandomDraw() % 50);
        return true;
    }
    return false;
}

// The result is added to what the vector already holds, so calls for several sprites can be summed
// into one heading. With the mouse at (100, 100), the sprite at (130, 140) and length 10, the
// offset (30, 40) shrinks to (6, 8): a pull adds that, a push adds (-6, -8).
void MouseSprite::ModifyVector(XTPoint<int>* vector, ZuraSprite* sprite, MouseInterestLevel level, int length)
{
    if (vector == nullptr || sprite == nullptr)
        return;
    const XPoint to = GetSpriteLocation1(sprite);
    const XPoint me = GetDrawPoint();
    XPoint d(ClampToInt(int64_t{to.x} - me.x), ClampToInt(int64_t{to.y} - me.y));
    if (level != eMouseInterest_Pull)
        d = XPoint(ClampToInt(-int64_t{d.x}), ClampToInt(-int64_t{d.y}));
    NormalizeVector(d, length);
    vector->x = ClampToInt(int64_t{vector->x} + d.x);
    vector->y = ClampToInt(int64_t{vector->y} + d.y);
}

int MouseSprite::MouseToPtAngle(XTPoint<int>* point)
{
    if (point == nullptr)
        return ZuraSprite::cNoAngle;
    const XPoint me = GetDrawPoint();
    const double dx = static_cast<double>(me.x) - point->x;
    const double dy = static_cast<double>(me.y) - point->y;
    if (dx == 0 && dy == 0)
        return ZuraSprite::cNoAngle;
    // A full turn is 256 units, and the 64 added makes heading 0 point down the screen. A point
    // straight below gives -64 from atan2, plus 64 is 0; a point to the left gives 0 plus 64, so
    // 64.
    const int a = static_cast<int>(std::lround(std::atan2(dy, dx) * 256.0 / (2 * std::numbers::pi)));
    return ShortestAngle(a + 64);
}

bool MouseSprite::CollisionDetect(ZuraSprite* sprite)
{
    if (sprite == nullptr)
        return false;
    // GetMouseHole also moves the marker to its present place, so the draw point read for the hole
    // further down is current.
    ZuraSprite* marker = GetMouseHole();
    const bool cursor = sprite == g_CursorSprite;
    const bool hole = sprite == marker;
    // A cockroach touches things with its whole draw rectangle, tested against a two-unit square
    // at the sprite's location. For the cursor and the hole it uses the nose, like a mouse.
    if (m_isCockroach && !cursor && !hole)
        return MouseRectsOverlap(GetDrawRect(), MouseSquareAround(GetSpriteLocation1(sprite), 1));
    XPoint nose = BallPoint(cNoseBall);
    XRect noseBox;
    MakeFocusRect(&noseBox, &nose, 40, 40, 4);
    XRect target = sprite->GetDrawRect();
    if (cursor)
        target = MouseSquareAround(sprite->GetDrawPoint(), 15);
    else if (hole)
        target = MouseSquareAround(sprite->GetDrawPoint(), 5);
    return MouseRectsOverlap(noseBox, target);
}

// The categories are tried in a fixed order, and one whose sprites are all above the horizon is
// passed over like an empty one. A cockroach skips the second category and, where the shelf is
// present, settles for the chest instead of the cursor.
ZuraSprite* MouseSprite::GetNextCuriosity()
{
    // One found sprite at random when it is not above the horizon, else the
    // first of the list that is not; null when all are.
    const auto pick = [this](zqvector<ZuraSprite*>& found) -> ZuraSprite* {
        const int32_t n = found.GetSize();
        if (n == 0)
            return nullptr;
        ZuraSprite* chosen = found[RandomDraw() % n];
        if (!IsSpriteAboveHorizon1(chosen))
            return chosen;
        for (int32_t i = 0; i < n; ++i)
            if (!IsSpriteAboveHorizon1(found[i]))
                return found[i];
        return nullptr;
    };
    zqvector<ZuraSprite*> found;
    MouseRoomList(found, AdjMatch(eAdjEdible, eTest_AtLeast, 2));
    if (ZuraSprite* food = pick(found))
        return food;
    if (!m_isCockroach) {
        found.SetSize(0);
        MouseRoomList(found, AdjMatch(eAdjVoda, eTest_Equal, 31));
        if (ZuraSprite* item = pick(found))
            return item;
    }
    found.SetSize(0);
    GetSpritesHere(found, AdjMatch(eAdjType, eTest_Equal, 6), 0);
    if (ZuraSprite* toy = pick(found))
        return toy;
    if (m_isCockroach && IsShelfHere0())
        return g_Case.Get();
    return g_CursorSprite;
}

bool MouseSprite::TechnicalConstraintsOkay()
{
    if (!RoomAllowsMe())
        return false;
    if (IsMouseHoleCovered())
        return false;
    if (m_isCockroach) {
        if (g_ShlGlobals == nullptr || g_ShlGlobals->m_frameTick < cCockroachFrames)
            return false;
        // Taken in 64 bits: a first launch in the future gives a negative
        // count, and the cockroach stays in.
        const int64_t days = (plat::WallClockSeconds() - int64_t{g_ShlGlobals->m_timeFirstLaunched}) / 86400;
        // The division drops the part day: 604799 seconds count as 6 days and fail, 604800 count
        // as 7 and pass.
        if (days < cCockroachDays)
            return false;
    }
    return true;
}

int MouseSprite::GetNewMouseholeIndex()
{
    if (!g_Oberon.HasHere())
        return 0;
    const int32_t n = g_Oberon.GetHere().GetLairList().GetSize();
    // The early answer avoids a modulo by zero. The 0 it gives is no valid index into an empty
    // list, and GetMouseHole treats it as no lair.
    return n < 1 ? 0 : RandomDraw() % n;
}

// Each call places the marker anew from the current room and hole index, so get its position
// through this method rather than keep it from an earlier call.
ZuraSprite* MouseSprite::GetMouseHole()
{
    Sprite_Util* marker = m_holeMarker.Get();
    if (marker == nullptr)
        return nullptr;
    const Sprite_Lair* lair = nullptr;
    const bool saver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    if (!saver && g_Oberon.HasHere()) {
        // An index outside this room's list (the mouse came from another
        // room) counts as no lairs.
        const zqvector<Sprite_Lair*>& lairs = g_Oberon.GetHere().GetLairList();
        if (m_holeIndex >= 0 && m_holeIndex < lairs.GetSize())
            lair = lairs[m_holeIndex];
    }
    if (lair == nullptr) {
        const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
        marker->SetDrawPoint(XPoint(ClampToInt(int64_t{shell.left} - 25), ClampToInt((int64_t{shell.top} + shell.bottom) / 2)));
    } else {
        const XRect& r = lair->GetDrawRect();
        marker->SetDrawPoint(XPoint(ClampToInt((int64_t{r.left} + r.right) / 2), ClampToInt((int64_t{r.top} + r.bottom) / 2)));
    }
    return marker;
}

void MouseSprite::BumpAnyToys()
{
    if (m_isCockroach)
        return;
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    GetAllToys(false, nullptr, toys, false, false);
    // The box is drawn in on each side, so a toy must reach well into the mouse: a rectangle 60
    // wide leaves 40, or 30 in the mightComeOut state.
    const int shrink = GetCurState() == eMouseState_mightComeOut ? 15 : 10;
    const XRect& me = GetDrawRect();
    const XRect box(ClampToInt(int64_t{me.left} + shrink), ClampToInt(int64_t{me.top} + shrink),
        ClampToInt(int64_t{me.right} - shrink), ClampToInt(int64_t{me.bottom} - shrink));
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i].Get();
        // The toy the mouse is curious about is left alone, or the mouse would push its own goal
        // away on reaching it.
        if (toy == nullptr || toy == m_curiosity.Get() || GetSpriteHoldingThis(toy) != nullptr)
            continue;
        if (toy->GetAdjValue(eAdjSize) >= 100 || toy->GetInHostArea() == nullptr)
            continue;
        if (!MouseRectsOverlap(GetSpriteDrawRect1(toy), box))
            continue;
        if (!toy->GetRooted()) {
            XPoint push(0, 0);
            const int length = rand2(2, 10);
            // ProjectPoint starts from (0, 0), so the resulting point is itself the velocity. Its
            // direction is the mouse's heading give or take 40 of 256 units, about 56 degrees.
            ProjectPoint(push, GetCurBallState().GetRotation() + rand2(-40, 40), length);
            toy->SetVelocity(XTPoint<int>(push.x, push.y));
        }
        // This draw is independent of the push, so a rooted toy, which gets no velocity, can still
        // be used.
        if (percentChance(25))
            toy->SetUsed(this);
    }
}
