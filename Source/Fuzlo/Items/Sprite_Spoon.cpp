/*
 * Lets the spoon take up, carry and lose one spoonful of food, and keeps its figure aimed.
 * RunUpdate settles the toy and then, only while the player holds it, tries a dip and after that a
 * fling. Dip fills the spoon through SetFood; Fling, and a click on the food of a lying spoon,
 * empty it through MakeFoodBlob, which turns the spoonful into a blob. m_LastFoodFrame spaces the
 * dips out and is set by a fling too. The free functions work on any ToySprite3D, and the spoon's
 * overrides pass them its own values.
 */
#include "Items/Sprite_Spoon.h"

#include <cmath>
#include <numbers>

#include "Baby/BabySprite.h"
#include "Characters/CharacterSprite.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Items/Sprite_Bowl.h"
#include "Items/Sprite_FoodBlob.h"
#include "Items/Sprite_Food_Container.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

constexpr int cFarAway = 10000;

// Without the globals the tick is 0, the same as the starting m_LastFoodFrame, so the wait in
// RunUpdate does not run out and no dip happens.
int FrameTick()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

XPoint CursorPoint(int back)
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[back] : XPoint(0, 0);
}

int DrawPointDistance(const ZuraSprite& a, const ZuraSprite& b)
{
    const XPoint p = a.GetDrawPoint();
    const XPoint q = b.GetDrawPoint();
    // Widened to double before subtracting, so that points far apart cannot overflow an int.
    const double dx = static_cast<double>(p.x) - q.x;
    const double dy = static_cast<double>(p.y) - q.y;
    return RoundToInt(std::sqrt(dx * dx + dy * dy));
}

} // namespace

// ---- shared by the spoon and the dropper ----

ZuraSprite* AimAtNearest(ToySprite3D& toy, const zqvector<ZuraSprite*>& chrz, const zqvector<ZuraSprite*>& others)
{
    // The first character is a fallback at distance 10000: if none can be measured, it loses to
    // any sprite in others, yet it is still returned when others is empty.
    ZuraSprite* character = chrz.GetSize() > 0 ? chrz[0] : nullptr;
    int characterBest = cFarAway;
    for (int32_t i = 0; i < chrz.GetSize(); ++i) {
        auto* c = dynamic_cast<CharacterSprite*>(chrz[i]);
        // A character whose mouth cannot be measured is never the nearest.
        const int d = c != nullptr ? toy.GetToyDistFromChrzMouth(c) : -1;
        if (d >= 0 && d < characterBest) {
            characterBest = d;
            character = chrz[i];
        }
    }
    ZuraSprite* other = others.GetSize() > 0 ? others[0] : nullptr;
    int otherBest = cFarAway;
    for (int32_t i = 0; i < others.GetSize(); ++i) {
        const int d = DrawPointDistance(toy, *others[i]);
        if (d < otherBest) {
            otherBest = d;
            other = others[i];
        }
    }
    if (character != nullptr && other != nullptr)
        return characterBest < otherBest ? character : other;
    return character != nullptr ? character : other;
}

void AlignUtensilToAngle(ToySprite3D& toy, int angle)
{
    // Angles count 256 to a full turn, so 64 is a quarter turn. Tilt follows rotation at a fifth
    // of its size: 40 gives 8.
    const int a = -NormalizeAngleFunc(angle + 64);
    toy.GetFudger(rotation).SetAimTarget(a);
    toy.GetFudger(tilt).SetAimTarget(a / 5);
    toy.GetFudger(roll).SetAimTarget(0);
    toy.GetFudger(preTilt).Reset();
    toy.GetFudger(preRotation).Reset();
    toy.GetFudger(preRoll).Reset();
}

void AlignUtensilToChrz(ToySprite3D& toy, CharacterSprite* chrz)
{
    XPoint target;
    // With no character, or when the ball's point cannot be had, the aims stay as they were, but
    // the toy is still put in the hand below.
    if (chrz != nullptr && GetChrzBallPoint(*chrz, chrz->MapFromUBall(toy.GetSnapToUBall()), target)) {
        const XPoint cursor = CursorPoint(0);
        const int64_t dx = static_cast<int64_t>(target.x) - cursor.x;
        const int64_t dy = static_cast<int64_t>(cursor.y) - target.y;
        const int turn = std::clamp(toy.GetFudger(rotation).GetCurVal() + 128, 0, cTrigTableSize - 1);
        const int64_t dz = theCosTable[turn] / 5;
        const auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(dy * dy + dz * dz)));
        // When both legs are 0 there is no direction to take, so the old aims stay.
        if (!((d == 0 && dx == 0) || (dz == 0 && dy == 0))) {
            // d is a length and so not negative, which keeps the yaw between 0 and 128: equal dx
            // and d give 32, and a dx of 0 gives 64.
            const int yaw = RoundToInt(std::atan2(static_cast<double>(d), static_cast<double>(dx)) * 256.0 /
                                       (2.0 * std::numbers::pi));
            const int a = -NormalizeAngleFunc(yaw + 64);
            toy.GetFudger(rotation).SetAimTarget(a);
            toy.GetFudger(tilt).SetAimTarget(a / 5);
        }
    }
    toy.PutToyInHand();
}

void WriteUtensilAttachBall(E3DToyAttach kind, int other, int singledOut, int hand, int second, int* ball, int* turn)
{
    int b = hand;
    int t = 0;
    if (kind == 1) {
        b = other == singledOut ? hand : second;
        t = other == singledOut ? 64 : -64;
    }
    if (ball != nullptr)
        *ball = b;
    if (turn != nullptr)
        *turn = t;
}

void SettleUtensil(ToySprite3D& toy)
{
    // A held toy is left out because the align functions aim its tilt. Rotation is not touched and
    // keeps its last aim.
    if (toy.GetGrabbing() == nullptr && toy.GetSpeed() < Sprite_Spoon::cSettleSpeed) {
        toy.GetFudger(roll).SetAimTarget(0);
        toy.GetFudger(tilt).SetAimTarget(0);
    }
}

// ---- the spoon ----

Sprite_Spoon::Sprite_Spoon()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    SetGrabCurs(5);
    m_MouthBall = cMouthBall;
    m_HandBall = cHandBall;
    m_Stretch = true;
    m_PreTiltAims[0] = 0;
    m_PreRotationAims[0] = 128;
    m_PreRollAims[0] = -64;
}

// The range check has to come before GetBallPoint. On false, out is left untouched, so callers
// need their own fallback, as Fling and GetHoldPoint have.
bool Sprite_Spoon::FigureBall(int ball, XPoint& out)
{
    XOrbel* figure = GetOrbel();
    if (figure == nullptr || !IsFigureBallOf(*figure, ball))
        return false;
    out = figure->GetBallPoint(GetCurBallState(), GetDrawRect(), ball);
    return true;
}

void Sprite_Spoon::SetFood(const zqvector<TextureToLendOut>& textures, int colour, EFlavor flavour,
    WordConceptIndex wordConcept)
{
    SetAdjValue(eAdjFlavor, flavour);
    SetAdjValue(eAdjEdible, cEdibleFull);
    SetWordConceptIndex(wordConcept);
    if (textures.GetSize() == 0)
        return;
    m_LentTextures = textures;
    m_HasFood = true;
    m_FoodColor = colour;
    if (XOrbel* figure = GetOrbel()) {
        figure->MorphAddedOrbel(1, 100, true);
        for (int ball = cFirstFoodBall; ball <= cLastFoodBall; ++ball)
            if (IsFigureBallOf(*figure, ball))
                figure->SetBallColor(ball, colour);
    }
}

void Sprite_Spoon::ClearFood()
{
    m_HasFood = false;
    SetAdjValue(eAdjEdible, 0);
    if (XOrbel* figure = GetOrbel())
        figure->MorphAddedOrbel(1, 0, true);
    SetAdjValue(eAdjFlavor, cEmptyFlavour);
}

Sprite_FoodBlob* Sprite_Spoon::MakeFoodBlob()
{
    // ClearFood leaves the textures, colour and word concept in place for the copy below. The
    // flavour is already 13 by then, so a caller that needs the spoonful's own flavour reads it
    // before this call, as Fling does.
    ClearFood();
    Sprite_FoodBlob* blob = BabySprite::MakeFoodBlob();
    if (blob == nullptr)
        return nullptr;
    blob->SetFood(m_LentTextures, m_FoodColor, GetAdjValue(eAdjFlavor), GetWordConceptIndex());
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*blob, -1);
    return blob;
}

XPoint Sprite_Spoon::GetHoldPoint() const
{
    XPoint hand;
    if (GetShiftBall() < 0 && const_cast<Sprite_Spoon*>(this)->FigureBall(m_HandBall, hand))
        return hand;
    return ZuraSprite::GetHoldPoint();
}

void Sprite_Spoon::RunUpdate()
{
    ToySprite3D::RunUpdate();
    SettleUtensil(*this);
    RunUpdateTugging();
    if (GetUserGrab() != this)
        return;
    if (static_cast<int64_t>(FrameTick()) - m_LastFoodFrame >= cDipWait)
        Dip();
    if (m_HasFood)
        Fling();
}

void Sprite_Spoon::Dip()
{
    XPoint tip;
    if (!g_Oberon.HasHere() || !FigureBall(cTipBall, tip))
        return;
    Area& here = g_Oberon.GetHere();
    zqvector<ZuraSprite*> bowls;
    here.GetHostList(bowls, BowlMatch(), cHostOpenOnly);
    bool taken = false;
    for (int32_t i = 0; i < bowls.GetSize() && !taken; ++i) {
        // Kind 8 is an adjective any module sets: only a real bowl is asked,
        // and only a food container gives food.
        auto* bowl = dynamic_cast<Sprite_Bowl*>(bowls[i]);
        if (bowl == nullptr || !bowl->IsThisAFoodContainer() || !xrect::Inside(tip, bowl->GetFoodRect()))
            continue;
        auto* container = dynamic_cast<Sprite_Food_Container*>(bowl);
        if (!m_HasFood) {
            // An empty container is passed over without a sound and without starting the wait.
            if (container == nullptr || !container->is_food_left())
                continue;
            SetFood(container->m_LentTextures, container->m_FoodColor, container->GetAdjValue(eAdjFlavor),
                container->GetWordConceptIndex());
            container->on_grab_food();
            taken = true;
        } else {
            // Giving food back only empties the spoon; nothing is added to the container.
            ClearFood();
        }
        bowl->PlayFoleySound(cFoleyUse, -1);
        m_LastFoodFrame = FrameTick();
    }
    // A spoon that is still full found no food container under its tip, and must not scoop over
    // what it carries.
    if (taken || m_HasFood)
        return;
    zqvector<ZuraSprite*> loose;
    here.GetHostList(loose, AdjMatch(eAdjVoda, eTest_Equal, cScoopKind), 0);
    for (int32_t i = 0; i < loose.GetSize(); ++i) {
        ZuraSprite* food = loose[i];
        if (food == this || !xrect::Inside(tip, food->GetDrawRect()))
            continue;
        // The food's values are taken before the piece is marked for deletion, and the break
        // limits a scoop to one piece.
        SetFood(food->m_LentTextures, food->m_FoodColor, food->GetAdjValue(eAdjFlavor), food->GetWordConceptIndex());
        m_LastFoodFrame = FrameTick();
        food->PlayFoleySound(cFoleyDrop, -1);
        food->SetShouldIBeDeleted(true);
        break;
    }
}

void Sprite_Spoon::Fling()
{
    const XPoint now = CursorPoint(0);
    const XPoint before = CursorPoint(1);
    const double dx = static_cast<double>(now.x) - before.x;
    const double dy = static_cast<double>(now.y) - before.y;
    // The limit itself does not fling: a move of 120 by 90 measures 150 and keeps the food, while
    // 160 straight across throws it.
    if (RoundToInt(std::sqrt(dx * dx + dy * dy)) <= cFlingDistance)
        return;
    // Saved before MakeFoodBlob empties the spoon and sets its flavour to 13; the second SetFood
    // below gives the blob the saved values.
    const EFlavor flavour = GetAdjValue(eAdjFlavor);
    const int colour = m_FoodColor;
    const WordConceptIndex wordConcept = GetWordConceptIndex();
    XPoint tip;
    if (!FigureBall(cTipBall, tip))
        tip = GetDrawPoint();
    Sprite_FoodBlob* blob = MakeFoodBlob();
    // The new blob starts under the tip: the wait after a dip keeps the
    // empty spoon from scooping it straight back when the pointer rests
    // after the flick.
    m_LastFoodFrame = FrameTick();
    if (blob == nullptr)
        return;
    blob->SetFood(m_LentTextures, colour, flavour, wordConcept);
    blob->SetDrawPoint(tip);
    XPoint velocity(0, 0);
    // Only the direction comes from the cursor. The speed passed is fixed, so a faster flick does
    // not throw harder.
    ProjectPoint(velocity, PtToPtAngle(&before, &now), cFlingSpeed);
    blob->SetVelocity(XTPoint<int>(velocity.x, velocity.y));
    blob->PlayFoleySound(cFoleyDrop, -1);
}

void Sprite_Spoon::RunClicks()
{
    // True only on the frame the button goes down, so keeping it pressed does not take the food
    // again.
    const bool pressed = g_ShlGlobals != nullptr && g_ShlGlobals->m_leftButtonHistory[0] &&
                         !g_ShlGlobals->m_leftButtonHistory[1];
    if (m_HasFood && pressed && GetGrabbing() == nullptr && GetUserGrab() == nullptr && GetUserStop() == nullptr &&
        dynamic_cast<Area*>(GetInHost()) != nullptr && GetOrbel() != nullptr) {
        const int ball = GetOrbel()->HitTest(GetDrawRect(), GetCurBallState(), CursorPoint(0));
        // A hit on a lower ball is on the spoon itself and is left to ZuraSprite::RunClicks.
        if (ball >= cFirstFoodBall) {
            // Set before the blob is made, so the click is claimed even when no blob comes.
            SetUserStop(this);
            if (Sprite_FoodBlob* blob = MakeFoodBlob()) {
                blob->SetGrabbing(g_CursorSprite, nullptr);
                if (XCursor* cursor = XCursor::theirCursor) {
                    cursor->JumpCutToCursor(0, false);
                    cursor->PushTransitionToNeutral(blob->GetGrabCurs());
                }
            }
        }
    }
    ZuraSprite::RunClicks();
}

ZuraSprite* Sprite_Spoon::FindClosetSpriteToAimAt()
{
    if (!g_Oberon.HasHere())
        return nullptr;
    zqvector<ZuraSprite*> chrz;
    zqvector<ZuraSprite*> bowls;
    g_Oberon.GetHere().GetHostList(chrz, ChrzMatch(), cHostOpenOnly);
    g_Oberon.GetHere().GetHostList(bowls, BowlMatch(), 0);
    return AimAtNearest(*this, chrz, bowls);
}

void Sprite_Spoon::CustomAlignToPointsOrientation(int angle, int, int, int)
{
    // Only the angle counts: the three pre values are ignored, and the matching fudgers are reset.
    AlignUtensilToAngle(*this, angle);
}

void Sprite_Spoon::AlignHeldToyToChrz(CharacterSprite* chrz)
{
    AlignUtensilToChrz(*this, chrz);
}

void Sprite_Spoon::GetFreeBallToAttachTo(E3DToyAttach kind, int other, int* ball, int* turn)
{
    // With kind 1 the two holders end up on different balls: if the other has ball 1, this one
    // gets the hand ball 2 turned 64, otherwise ball 1 turned -64.
    WriteUtensilAttachBall(kind, other, 1, cHandBall, 1, ball, turn);
}
