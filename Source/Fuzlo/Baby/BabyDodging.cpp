// The baby's body among the things of the room: its leading hand may not
// pass through the foot of a dodgeable object (it is put back, may push a
// light one, and is drawn in front of or behind it by the side it came
// from), and every fourth tick its limbs knock loose toys aside.
#include <algorithm>

#include "Baby/BabySprite.h"
#include "Characters/GoalManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Match.h"
#include "Objects/SpriteHolders.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cDodgeEdgeMargin = 50;     // no dodging this near the shell's edges
constexpr int cDodgeContactSlack = 2;    // the contact lines' tolerance
constexpr int cDodgePushChance = 3;      // percent of dodges that push
constexpr int cDodgePushBelowHorizon = 75;
constexpr int cDodgeFacingViewer = 64;   // rotations within this face the viewer
constexpr int cHandBorderClamp = 10;
constexpr int cHandBorderAway = 97;
constexpr int cHandBorderFront = 32;
constexpr int cCollisionTicks = 4;
constexpr int cCollisionPillowBand = 25;
constexpr int cCollisionUseChance = 80;
constexpr int cCollisionBlockGoal = 21;  // the goal playBlocks
constexpr int cVodaBlock = 6;
constexpr int cVodaPillow = 37;
constexpr int cVodaBigPillow = 40;

bool DodgingInScreenSaver()
{
    return g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
}

// Free on the floor: the horizon flag, no ledge, no seat, directly in an
// area.
bool DodgingStandsFree(BabySprite& baby)
{
    return baby.m_obeyHorizon && baby.m_ledge.Get() == nullptr && baby.m_seatSprite.Get() == nullptr &&
           baby.GetInHostZura() == nullptr && baby.GetInHostArea() != nullptr;
}

// The lowest quarter of a rectangle begins here.
int DodgingFootBand(const XRect& r)
{
    return r.bottom - (r.bottom - r.top) / 4;
}

bool DodgingOverlaps(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int DodgingClampStep(int v)
{
    return std::clamp(v, -1, 1);
}

XPoint DodgingBallPoint(BabySprite& baby, int uBall)
{
    return baby.GetBallPoint(baby.MapFromUBall(static_cast<UBall>(uBall)));
}

} // namespace

XTPoint<int> BabySprite::GetHandBorderPoint()
{
    XPoint a;
    XPoint b;
    if (IsSpriteJuxtaposedWithShelf1(this, false)) {
        a = DodgingBallPoint(*this, GetIfPawIsInAir(static_cast<EBFF>(8)) ? 8 : 6);
        b = DodgingBallPoint(*this, GetIfPawIsInAir(static_cast<EBFF>(16)) ? 9 : 7);
    } else {
        a = DodgingBallPoint(*this, 6);
        b = DodgingBallPoint(*this, 7);
    }
    const int rotation = GetSpriteRotation1(this);
    if (rotation < -cDodgeFacingViewer || rotation > cDodgeFacingViewer)
        return a.y < b.y ? a : b;
    return b.y < a.y ? a : b;
}

void BabySprite::HandleDodging()
{
    // 1.
    if (DodgingInScreenSaver())
        return;
    // 2. Near the left, right or bottom edge the baby may pass through
    // things; the top is not tested.
    const XRect mine = GetDrawRect();
    const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
    if (!DodgingStandsFree(*this) || !g_Oberon.HasHere() || mine.left < shell.left + cDodgeEdgeMargin ||
        mine.right > shell.right - cDodgeEdgeMargin || mine.bottom > shell.bottom - cDodgeEdgeMargin) {
        m_previousDrawPoint = GetDrawPoint();
        return;
    }
    // 3.
    m_dodgeSide = 0;
    m_dodgedSprite = nullptr;
    m_spriteInPath = nullptr;
    XPoint hand = GetHandBorderPoint();
    // Whether the baby was put back since `hand` was worked out: the hand's
    // point follows the baby's draw point, and nothing else in the pass
    // moves the baby.
    bool moved = false;
    bool touching = false;
    // 4. The room's dodgeable things, screened in place (a DodgeMatch
    // listing of the room gives the same in the same order); the pass
    // holds them by smart pointers, as they are pushed and may react.
    Area& here = g_Oberon.GetHere();
    zqvector<XTSmartPtr<ZuraSprite*>> candidates;
    ForEachRoomEntry([&candidates](ZuraSprite* entry) {
        if (entry->GetDodgeable())
            candidates.Append(XTSmartPtr<ZuraSprite*>(entry));
    });
    for (int i = 0; i < candidates.GetSize(); ++i) {
        ZuraSprite* other = candidates[i].Get();
        if (other == nullptr || other == this || IsSpriteBeingHeldByCursor1(other) ||
            other->GetInHostArea() != &here || other->GetInHostZura() != nullptr)
            continue;
        // 4.1 - 4.5.
        const XRect sr = other->GetDrawRect();
        const int band = DodgingFootBand(sr);
        const bool inReach = sr.left < hand.x && hand.x < sr.right;
        bool fromBehind =
            hand.y >= band - cDodgeContactSlack && m_lastHandBorderPoint.y <= band + cDodgeContactSlack;
        bool fromFront =
            hand.y <= sr.bottom + cDodgeContactSlack && m_lastHandBorderPoint.y >= sr.bottom - cDodgeContactSlack;
        if (!fromBehind && !fromFront && sr.left <= hand.x && hand.x < sr.right && band <= hand.y &&
            hand.y < sr.bottom) {
            const int rotation = GetSpriteRotation1(this);
            fromBehind = rotation >= -cDodgeFacingViewer && rotation <= cDodgeFacingViewer;
            fromFront = !fromBehind;
        }
        const bool dodge = inReach && (fromBehind || fromFront);
        // 4.6. An object ahead, with the baby's own movement doubled.
        const XPoint here2 = GetDrawPoint();
        const int moveX = 2 * (here2.x - m_previousDrawPoint.x);
        if (sr.left + moveX < hand.x && hand.x < sr.right + moveX)
            m_spriteInPath = other;
        if (!dodge) {
            // 4.7. The pending push goes to the next object not dodged.
            if (m_pushStep.x != 0 || m_pushStep.y != 0) {
                other->SetVelocity(m_pushStep);
                m_pushStep = XTPoint<int>(0, 0);
            }
        } else {
            // 4.8.
            m_dodgedSprite = other;
            m_dodgeSide = fromFront ? 1 : 2;
            if (m_dodgeFirstSide == 0)
                m_dodgeFirstSide = m_dodgeSide;
            SetDrawPoint(m_previousDrawPoint);
            moved = true;
            if (!other->GetIsBaby() && other->GetBumpable() && percentChance(cDodgePushChance)) {
                const XPoint centre((sr.left + sr.right) / 2, (sr.top + sr.bottom) / 2);
                if (sr.bottom - here.GetHorizonAt(centre) > cDodgePushBelowHorizon) {
                    XPoint d(DodgingClampStep(hand.x - m_lastHandBorderPoint.x),
                        DodgingClampStep(hand.y - m_lastHandBorderPoint.y));
                    if ((d.y >= 1 && m_dodgeFirstSide == 1) || (d.y < 0 && m_dodgeFirstSide == 2))
                        d.y = 0;
                    const bool facesLeft = GetSpriteRotation1(this) > 0;
                    if ((d.x >= 1 && facesLeft) || (d.x < 0 && !facesLeft))
                        d.x = 0;
                    const XPoint at = other->GetDrawPoint();
                    other->SetDrawPoint(XPoint(at.x + d.x, at.y + d.y));
                    other->FixRects(false);
                    m_pushStep = d;
                }
            }
        }
        // 4.9.
        const bool contact = DodgingOverlaps(other->GetDrawRect(), GetDrawRect());
        touching = touching || dodge || contact;
        // 4.10. The depth follows the side of the run's first contact.
        if ((dodge || contact) && other->GetDodgeZFixable()) {
            bool behind = false;
            if (m_dodgeFirstSide == 2) {
                behind = true;
            } else if (m_dodgeFirstSide != 1) {
                if (moved) {
                    hand = GetHandBorderPoint();
                    moved = false;
                }
                behind = hand.y < other->GetDrawRect().bottom;
            }
            SetZFix(other, behind ? eZFix_Behind : eZFix_InFront);
            SetZNow(true);
        }
    }
    // 5.
    if (!touching)
        m_dodgeFirstSide = 0;
    // 6.
    m_lastHandBorderPoint = moved ? GetHandBorderPoint() : hand;
    m_previousDrawPoint = GetDrawPoint();
}

void BabySprite::SetHandBorderPoint(XRect objectRect, XTPoint<int> handPoint, int, int)
{
    const int line = m_dodgeFirstSide == 2 ? DodgingFootBand(objectRect) : objectRect.bottom;
    int d = line - handPoint.y;
    const int away = std::abs(GetSpriteRotation1(this));
    if (m_dodgeFirstSide == 2 && d > 0 && away >= cHandBorderAway)
        return;
    if (m_dodgeFirstSide == 1 && d < 0 && away < cHandBorderFront)
        return;
    d = std::clamp(d, -cHandBorderClamp, cHandBorderClamp);
    const XPoint at = GetDrawPoint();
    SetDrawPoint(XPoint(at.x, at.y + d));
}

void BabySprite::HandleCollisions()
{
    // 1.
    if (DodgingInScreenSaver())
        return;
    const int tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
    if (tick % cCollisionTicks != 0 || !DodgingStandsFree(*this) || AreWeAsleep() || !g_Oberon.HasHere())
        return;
    // 3.
    const GoalToken* active = m_goalManager != nullptr ? m_goalManager->GetActiveGoalToken() : nullptr;
    const bool busyWithBlocks = (active != nullptr && active->m_Index == cCollisionBlockGoal) ||
                                GetCurState() == eBabyState_DroppedAtBlocks;
    // 4. The limb box.
    XRect limbs;
    bool first = true;
    for (const int uBall : {6, 7, 8, 9, 2}) {
        const XPoint p = DodgingBallPoint(*this, uBall);
        if (first) {
            limbs = XRect(p.x, p.y, p.x, p.y);
            first = false;
        } else {
            limbs = XRect(std::min(limbs.left, p.x), std::min(limbs.top, p.y), std::max(limbs.right, p.x),
                std::max(limbs.bottom, p.y));
        }
    }
    const Area& here = g_Oberon.GetHere();
    // Who holds what, from one listing of the room for every toy.
    const SpriteHolders holders;
    // 2., 5.1 - 5.4. The toys the limbs hit, in the order GetAllToys lists
    // them. Of its list only the room's own toys can collide (what the
    // characters carry is in no area), so the room is screened in place
    // rather than listed; the hits are then kicked in turn, held by smart
    // pointers as a kick may make a toy react.
    zqvector<XTSmartPtr<ZuraSprite*>> hits;
    ForEachRoomEntry([&](ZuraSprite* toy) {
        if (!IsListedToy(*toy))
            return;
        const int kind = toy->GetAdjValue(eAdjVoda);
        if ((kind == cVodaBlock && busyWithBlocks) || toy == m_locomoteTarget.Get() ||
            toy == m_internals.m_spriteLink2.Get() || toy == m_targetSprite.Get() || toy->GetDodgeable() ||
            holders.HolderOf(toy) != nullptr || toy->GetInHostArea() == nullptr)
            return;
        if (!(here.GetHorizonAt(toy->GetDrawPoint()) < toy->GetDrawRect().bottom))
            return;
        const XRect kr = GetSpriteDrawRect1(toy);
        const int halfTop = kr.top + (kr.bottom - kr.top) / 2;
        XRect box = limbs;
        if (kind == cVodaPillow || kind == cVodaBigPillow)
            box.top = box.bottom - cCollisionPillowBand;
        bool hit = box.left < kr.right && box.top < kr.bottom && kr.left < box.right && halfTop < box.bottom;
        if (kind == cVodaBigPillow && GetCurState() != eBabyState_PerformLocomote)
            hit = false;
        if (hit)
            hits.Append(XTSmartPtr<ZuraSprite*>(toy));
    });
    // 5.
    for (int i = 0; i < hits.GetSize(); ++i) {
        ZuraSprite* toy = hits[i].Get();
        if (toy == nullptr)
            continue;
        // 5.5. Kicked off to one side of the baby's heading.
        if (!toy->GetRooted() && toy->GetBumpable()) {
            const int r = GetSpriteRotation1(this);
            const int a = GetAngleBetweenSprites2(this, toy);
            const int kick = NormalizeAngleFunc(r - a) < 1 ? rand2(-64, -40) : rand2(40, 64);
            const int direction = NormalizeAngleFunc(r + kick);
            const int speed = rand2(5, 15);
            XPoint v(0, 0);
            ProjectPoint(v, direction, speed);
            toy->SetVelocity(v);
        }
        // 5.6.
        if (toy->GetBumpuseable() && percentChance(cCollisionUseChance))
            toy->SetUsed(this);
    }
}
